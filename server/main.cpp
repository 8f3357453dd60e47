// The Brixel score server: parses its options, opens the database and serves until SIGINT or
// SIGTERM, then answers the requests under way and closes the database.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/game_store.h"
#include "server/rate_limiter.h"
#include "server/score_http_server.h"
#include "server/score_service.h"
#include "server/server_options.h"

using namespace score_server;

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "brixel-score-server";
    const ParsedOptions parsed =
        parseServerOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(),
                     serverUsage(program).c_str());
        return 2;
    }
    const ServerOptions& options = parsed.options;
    if (options.help) {
        std::fputs(serverUsage(program).c_str(), stdout);
        return 0;
    }

    // The signals are taken by one thread that waits for them; every other thread, the
    // server's workers included, has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // Every connection is an open file: room for many, slow ones included.
    raiseOpenFileLimit();

    try {
        const std::unique_ptr<GameStore> store = openGameStore(options.database);
        RateLimiter uploads(options.uploadsPerSecond);
        ScoreService service(*store, uploads);
        ScoreHttpServer server(service);
        const int port = server.bind(options.address, options.port);
        if (port < 0) {
            std::fprintf(stderr, "%s: cannot listen on %s port %d\n", program.c_str(),
                         options.address.c_str(), options.port);
            return 1;
        }

        std::thread watcher([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            server.stop();
        });
        // The connection string of a PostgreSQL database may hold a password: not shown.
        const std::string database = isPostgresConnection(options.database)
                                         ? std::string("on PostgreSQL")
                                         : "with the database " + options.database;
        std::printf("%s: serving http://%s:%d/ %s\n", program.c_str(), options.address.c_str(),
                    port, database.c_str());
        std::fflush(stdout);

        const bool ok = server.run();
        pthread_kill(watcher.native_handle(), SIGTERM);  // wakes the watcher if run() failed
        watcher.join();
        long long stored = -1;
        try {
            stored = static_cast<long long>(store->count());
        } catch (const StoreError&) {
        }
        if (stored >= 0) {
            std::printf("%s: stopped; %lld games stored\n", program.c_str(), stored);
        } else {
            std::printf("%s: stopped\n", program.c_str());
        }
        return ok ? 0 : 1;
    } catch (const StoreError& e) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), e.what());
        return 1;
    }
}
