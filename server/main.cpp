// The Brixel score server: parses its options, opens the database and serves until SIGINT or
// SIGTERM, then answers the requests under way and closes the database.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "server/rate_limiter.h"
#include "server/score_http_server.h"
#include "server/score_service.h"
#include "server/score_store.h"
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

    try {
        ScoreStore store(options.database);
        RateLimiter uploads(options.uploadsPerSecond);
        ScoreService service(store, uploads);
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
        std::printf("%s: serving http://%s:%d/ with the database %s\n", program.c_str(),
                    options.address.c_str(), port, options.database.c_str());
        std::fflush(stdout);

        const bool ok = server.run();
        pthread_kill(watcher.native_handle(), SIGTERM);  // wakes the watcher if run() failed
        watcher.join();
        std::printf("%s: stopped; %lld games stored\n", program.c_str(),
                    static_cast<long long>(store.count()));
        return ok ? 0 : 1;
    } catch (const StoreError& e) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), e.what());
        return 1;
    }
}
