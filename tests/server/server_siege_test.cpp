// SPDX-License-Identifier: GPL-3.0-or-later
// The server program under attack on 127.0.0.1: thousands of connections that send one header
// byte every few seconds and one connection that floods header lines, all at once, while an
// honest client lists and uploads on fresh connections as the game does. Every honest request is
// answered, and the server's memory stays small. The honest latencies are printed (the load
// script and the benchmarks are where speed is judged).
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "raw_client.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The server program's path comes from the build, and the test runs it as a separate process.
const QString kProgram = QStringLiteral(BRIXEL_SCORE_SERVER);

#if defined(__SANITIZE_ADDRESS__)
// True when built with AddressSanitizer, detected by GCC's macro or Clang's __has_feature. The
// memory ceiling is then not checked.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// 2000 slow connections each receive one byte every 2 s.
constexpr int kSlowConnections = 2000;
constexpr auto kSlowByteEvery = 2s;
// Longer than the server's 10 s request deadline, so slow connections should be ended during the
// test, which slowReplaced checks.
constexpr auto kSiege = 12s;  // longer than the server's request deadline (10 s)
// 64 MiB, compared with VmRSS, which is in KiB.
constexpr long kMaxResidentKiB = 64 * 1024;

// Port 0 lets the server pick a free port, read back from the banner. The high rate keeps honest
// uploads from being refused by the limit.
int startServer(QProcess& process, const QString& database) {
    process.start(kProgram,
                  {"--port", "0", "--database", database, "--uploads-per-second", "10000"});
    if (!process.waitForStarted(10000)) {
        return 0;
    }
    QString banner;
    for (int i = 0; i < 100 && !banner.contains('\n'); ++i) {
        process.waitForReadyRead(100);
        banner += QString::fromUtf8(process.readAllStandardOutput());
    }
    const auto match = QRegularExpression("http://127\\.0\\.0\\.1:(\\d+)/").match(banner);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// Reads the VmRSS line from the Linux /proc status file. stol skips the spaces after "VmRSS:" and
// stops at the unit. Returns -1 when the line is not found.
long residentKiB(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// A non-blocking connection to the port, or -1.
int connectTo(int port) {
    // Non-blocking, so thousands of connects do not each wait for the handshake. EINPROGRESS means
    // the connection is still being made, and the descriptor is kept.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
        errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the server closed fd (an answer or the end of the connection is waiting).
bool answeredOrClosed(int fd) {
    char buffer[512];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    // Data (n > 0), end of stream (n == 0) or an error other than "no data yet" all count as ended
    // by the server. errno is read only when n is negative.
    return n > 0 || n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
}

// Takes the values by copy, so sorting leaves the caller's vector as it was. The index p times
// size is clamped to the last element: with 200 values, 0.99 gives index 198, and 1 gives 200,
// clamped to 199, the maximum.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

TEST(ScoreServerSiege, HonestClientsAreAnsweredWhileSlowAndFloodingConnectionsAreOpen) {
    rlimit files{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    // Raises the soft open-file limit to the hard limit, then skips the test if that still leaves
    // no room for 2000 slow sockets plus 200 more.
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < kSlowConnections + 200) {
        GTEST_SKIP() << "this process may open only " << files.rlim_cur << " files";
    }

    QTemporaryDir dir;
    QProcess server;
    const int port = startServer(server, dir.filePath("scores.sqlite"));
    ASSERT_GT(port, 0);
    const qint64 pid = server.processId();

    std::atomic<bool> done{false};
    // slowReplaced counts slow connections the server ended. floods counts flooding connections
    // opened. maxResident is the largest resident size seen.
    std::atomic<long> slowReplaced{0};
    std::atomic<long> floods{0};
    std::atomic<long> maxResident{0};

    // The slow ones: a request begun, then one byte of a header line every kSlowByteEvery; a
    // connection the server ends is opened again.
    std::thread slow([&] {
        std::vector<int> fds(kSlowConnections, -1);
        for (int& fd : fds) {
            fd = connectTo(port);
        }
        // Gives the non-blocking connects time to finish before the first bytes are sent on them.
        std::this_thread::sleep_for(200ms);
        for (int fd : fds) {
            ::send(fd, "GET /thehighscore.php HTTP/1.1\r\nX-Slow: ", 40, MSG_NOSIGNAL);
        }
        // 2 s / 2000 = 1 ms per step, so one pass over every connection takes kSlowByteEvery.
        const auto step = kSlowByteEvery / kSlowConnections;
        std::size_t next = 0;
        // sleep_until on a target that advances by step keeps the pace even when a step runs late.
        auto at = Clock::now();
        while (!done) {
            int& fd = fds[next];
            next = (next + 1) % fds.size();
            // A connection that failed to open, or that the server answered or closed, is replaced
            // by a new one carrying the same unfinished request.
            if (fd < 0 || answeredOrClosed(fd)) {
                if (fd >= 0) {
                    ::close(fd);
                    ++slowReplaced;
                }
                fd = connectTo(port);
                if (fd >= 0) {
                    ::send(fd, "GET /thehighscore.php HTTP/1.1\r\nX-Slow: ", 40, MSG_NOSIGNAL);
                }
            } else {
                ::send(fd, "s", 1, MSG_NOSIGNAL);
            }
            at += step;
            std::this_thread::sleep_until(at);
        }
        for (int f : fds) {
            if (f >= 0) {
                ::close(f);
            }
        }
    });

    // The flood: header lines as fast as the server takes them, on one connection at a time.
    std::thread flood([&] {
        // 2000 header lines of 27 bytes each, about 54 kB per send.
        std::string lines;
        for (int i = 0; i < 2000; ++i) {
            lines += "X-Flood: yyyyyyyyyyyyyyyy\r\n";
        }
        // When sending on a connection stops succeeding, the loop opens a new one and counts it.
        while (!done) {
            score_testing::RawConnection c(port);
            c.send("GET /thehighscore.php HTTP/1.1\r\n");
            ++floods;
            while (!done && c.send(lines)) {
            }
        }
    });

    std::thread watch([&] {
        while (!done) {
            // Samples every 100 ms. A missing VmRSS gives -1, which never raises the maximum.
            maxResident = std::max(maxResident.load(), residentKiB(pid));
            std::this_thread::sleep_for(100ms);
        }
    });

    std::this_thread::sleep_for(1s);  // the siege in place
    std::vector<double> listMs, uploadMs;
    int unanswered = 0;
    const auto end = Clock::now() + kSiege;
    for (int i = 0; Clock::now() < end; ++i) {
        // Alternates a list (even i) and an upload (odd i), each on a fresh connection with
        // Connection: close.
        const bool upload = i % 2 == 1;
        const std::string target = upload ? "/upload_score.php?naam=honest" + std::to_string(i) +
                                                "&lengte=50&level=1&datum=1-2-2024&score=)8AAAAIIJ"
                                          : "/thehighscore.php";
        const auto start = Clock::now();
        score_testing::RawConnection c(port);
        c.send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        // An answer missing after 5 s, or any status but 200, counts as unanswered.
        const auto a = c.answer(5s);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!a || a->status != 200) {
            ++unanswered;
        } else {
            (upload ? uploadMs : listMs).push_back(ms);
        }
        std::this_thread::sleep_for(20ms);
    }
    // Ends all three helper threads. They are joined before their counters are read.
    done = true;
    slow.join();
    flood.join();
    watch.join();

    std::printf(
        "siege: %d slow connections (%ld opened again after the server ended them), %ld flooding "
        "connections; honest list: %zu, p50 %.1f ms, p99 %.1f ms, max %.1f ms; honest upload: "
        "%zu, p50 %.1f ms, p99 %.1f ms, max %.1f ms; unanswered %d; server resident at most %ld "
        "KiB\n",
        kSlowConnections, slowReplaced.load(), floods.load(), listMs.size(),
        percentile(listMs, 0.5), percentile(listMs, 0.99), percentile(listMs, 1), uploadMs.size(),
        percentile(uploadMs, 0.5), percentile(uploadMs, 0.99), percentile(uploadMs, 1), unanswered,
        maxResident.load());
    EXPECT_EQ(unanswered, 0);
    EXPECT_GT(listMs.size(), 50u);
    EXPECT_GT(uploadMs.size(), 50u);
    // Shows the server's request deadline ended at least one slow connection during the siege.
    EXPECT_GT(slowReplaced.load(), 0) << "the slow connections were never ended";
    if (!kSanitized) {
        EXPECT_LT(maxResident.load(), kMaxResidentKiB);
    }
    // After the siege the server must still stop cleanly with exit code 0.
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(10000));
    EXPECT_EQ(server.exitCode(), 0);
}

}  // namespace
