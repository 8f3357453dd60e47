// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the store from --database, and the operator's log lines of the stores.
#include "server/game_store.h"

#include <cstdio>

#include "server/postgres_store.h"
#include "server/score_store.h"

namespace score_server {

bool isPostgresConnection(const std::string& database) {
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0 ||
           database.find('=') != std::string::npos;
}

std::unique_ptr<GameStore> openGameStore(const std::string& database) {
    if (isPostgresConnection(database)) {
        return std::make_unique<PostgresStore>(database);
    }
    return std::make_unique<ScoreStore>(database);
}

void logLine(const char* level, const std::string& text) {
    // One write per line, so that lines of several threads do not mix.
    const std::string line = std::string(level) + ": " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace score_server
