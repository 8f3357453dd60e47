// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The registered classes of the score server and their games, in the server's database (its
// own connection, so that a teacher's page never waits behind the uploads).
//
// A class is a challenge code with a secret key. The key is 128 random bits, shown once as 32
// hexadecimal digits when the class is registered or its key replaced; the database keeps only
// its SHA-256. Games uploaded under a code are stored whether or not the code is registered;
// only a registered code has a page, and only with its key.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/score_store.h"

struct sqlite3;

namespace score_server {

// One game of a class as its page shows it.
struct ClassGame {
    std::int64_t id = 0;
    int level = 0;
    int score = 0;
    int length = 0;  // the final mean length of the hybrids
    std::string name;
    std::string date;      // as the player's game wrote it
    std::string received;  // when the server stored it, "YYYY-MM-DDTHH:MM:SSZ" (UTC)
};

class ClassBook {
  public:
    // Opens the database at path (the server's, made by ScoreStore first) and adds the table of
    // classes where it is missing. Throws StoreError.
    explicit ClassBook(const std::string& path);
    ~ClassBook();
    ClassBook(const ClassBook&) = delete;
    ClassBook& operator=(const ClassBook&) = delete;

    // Registers a normalised code with a new key and returns the key; nullopt when the code is
    // registered already and replace is false. With replace, the old key stops working.
    std::optional<std::string> registerClass(const std::string& code, bool replace);
    // The registered codes, in order.
    std::vector<std::string> codes();
    // True when code is registered and key is its key.
    bool keyMatches(const std::string& code, const std::string& key);
    // The newest games stored under code (at most limit), newest first: one indexed query.
    std::vector<ClassGame> games(const std::string& code, int limit = kGamesShown);

    static constexpr int kGamesShown = 2000;

  private:
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

// 32 hexadecimal digits from the system's random source (getrandom). Throws StoreError when
// there is none.
std::string newClassKey();

}  // namespace score_server
