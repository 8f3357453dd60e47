// SPDX-License-Identifier: GPL-3.0-or-later
// The Brixel score server: parses its options, opens the database and serves until SIGINT or
// SIGTERM, then answers the requests under way and closes the database.
#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/admin_commands.h"
#include "server/class_book.h"
#include "server/class_page.h"
#include "server/client_address.h"
#include "server/game_store.h"
#include "server/rate_limiter.h"
#include "server/score_http_server.h"
#include "server/score_service.h"
#include "server/score_store.h"
#include "server/server_log.h"
#include "server/server_options.h"

using namespace score_server;

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "brixel-score-server";
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (isAdminCommand(arguments)) {
        return runAdminCommand(arguments, program, std::cout, std::cerr);
    }
    const ParsedOptions parsed = parseServerOptions(arguments);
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
    if (options.version) {
        std::printf("brixel-score-server %s\n", BRIXEL_VERSION);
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

    ServerLog log;
    try {
        const std::unique_ptr<GameStore> store = openGameStore(options.database);
        // The SQLite store's own cares: a file moved away, another process's changes, the
        // checkpoint at the stop, and the class pages (kept in the same file).
        ScoreStore* const file = dynamic_cast<ScoreStore*>(store.get());
        std::unique_ptr<ClassBook> classes;
        std::unique_ptr<ClassPages> classPages;
        if (file != nullptr) {
            classes = std::make_unique<ClassBook>(options.database);
            classPages = std::make_unique<ClassPages>(*classes);
        }
        RateLimiter uploads(options.uploadsPerSecond);
        ScoreService service(*store, uploads);
        service.setLog(&log);
        ScoreHttpServer server(service);
        TrustedProxies proxies;
        for (const std::string& proxy : options.trustedProxies) {
            proxies.add(proxy);
        }
        server.trustProxies(proxies);
        if (classPages) {
            server.serveClassPages(*classPages);
        }
        const int port = server.bind(options.address, options.port);
        if (port < 0) {
            std::fprintf(stderr, "%s: cannot listen on %s port %d\n", program.c_str(),
                         options.address.c_str(), options.port);
            log.error("cannot listen on " + options.address + " port " + std::to_string(options.port));
            return 1;
        }

        std::thread watcher([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            server.stop();
        });
        // Every two seconds: the refusals of the last minute are told, a database file moved
        // away under the server is noticed (and the games so far written into it), and the
        // lists follow what the teacher's commands changed.
        std::mutex tickMutex;
        std::condition_variable tickWake;
        bool stopped = false;
        std::thread ticker([&] {
            bool told = false;
            std::unique_lock lock(tickMutex);
            while (!tickWake.wait_for(lock, std::chrono::seconds(2), [&] { return stopped; })) {
                log.tick();
                if (file == nullptr) {
                    continue;
                }
                try {
                    if (file->changedElsewhere()) {
                        service.reloadLists();
                    }
                } catch (const StoreError& e) {
                    log.error(std::string("could not read the lists again: ") + e.what());
                }
                if (!told && !file->inPlace()) {
                    told = true;
                    log.warning("the database file " + options.database +
                                " was moved, replaced or deleted; the games stored so far are in"
                                " the moved file; uploads are refused until the server is"
                                " restarted");
                }
            }
        });
        // The connection string of a PostgreSQL database may hold a password: not shown.
        const std::string database = isPostgresConnection(options.database)
                                         ? std::string("on PostgreSQL")
                                         : "with the database " + options.database;
        std::printf("%s: serving http://%s:%d/ %s\n", program.c_str(), options.address.c_str(),
                    port, database.c_str());
        std::fflush(stdout);
        std::string proxyList;
        for (const std::string& proxy : options.trustedProxies) {
            proxyList += (proxyList.empty() ? "" : ", ") + proxy;
        }
        log.info("serving http://" + options.address + ":" + std::to_string(port) + "/ " +
                 database + "; " +
                 std::to_string(options.uploadsPerSecond) +
                 " uploads per second and client; at most " +
                 std::to_string(server.maxConnections()) + " connections; trusted proxies: " +
                 (proxyList.empty() ? std::string("none") : proxyList));

        const bool ok = server.run();
        pthread_kill(watcher.native_handle(), SIGTERM);  // wakes the watcher if run() failed
        watcher.join();
        {
            const std::lock_guard lock(tickMutex);
            stopped = true;
        }
        tickWake.notify_all();
        ticker.join();
        log.flushRefusals();
        const bool inPlace = file == nullptr || file->inPlace();
        const bool checkpointed = file != nullptr && inPlace && file->checkpoint();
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
        log.info("stopped" + (stored >= 0 ? "; " + std::to_string(stored) + " games stored" : "") +
                 (file == nullptr  ? std::string()
                  : checkpointed   ? "; the database is checkpointed"
                  : inPlace        ? "; the database could not be checkpointed"
                                   : "; the database file had been moved away"));
        return ok ? 0 : 1;
    } catch (const StoreError& e) {
        log.error(e.what());
        return 1;
    }
}
