// SPDX-License-Identifier: GPL-3.0-or-later
// The server program killed (SIGKILL) while clients upload as fast as they can, then started
// again on the same database: every upload that was answered with 200 is still there, the
// database opens and the server goes on storing.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sqlite3.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

// The server program's path comes from the build as BRIXEL_SCORE_SERVER, and each round starts it
// as a separate process.
const QString kProgram = QStringLiteral(BRIXEL_SCORE_SERVER);

// Starts the server on a free port of 127.0.0.1 and returns the port, or 0.
int startServer(QProcess& process, const QString& database) {
    // Port 0 lets the server pick a free port, which is read back from its banner. The high upload
    // rate keeps the per-client limit from refusing this flood.
    process.start(kProgram,
                  {"--port", "0", "--database", database, "--uploads-per-second", "10000"});
    if (!process.waitForStarted(10000)) {
        return 0;
    }
    QString banner;
    // Reads standard output in waits of up to 100 ms, at most 100 times (about ten seconds), until
    // the banner's first line is complete.
    for (int i = 0; i < 100 && !banner.contains('\n'); ++i) {
        process.waitForReadyRead(100);
        banner += QString::fromUtf8(process.readAllStandardOutput());
    }
    // The port is the number in the first loopback address of the banner. With no match the
    // function returns 0, which the caller treats as a failed start.
    const auto match = QRegularExpression("http://127\\.0\\.0\\.1:(\\d+)/").match(banner);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The names of every stored entry, read from the database file itself.
std::multiset<std::string> storedNames(const std::string& database) {
    std::multiset<std::string> names;
    sqlite3* db = nullptr;
    // Opened read-only, so checking the names never writes to the database under test.
    EXPECT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT name FROM entries", -1, &statement, nullptr),
              SQLITE_OK);
    // The null check keeps a failed prepare from stepping a null statement. The result is then
    // empty, and the EXPECT above has already failed.
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        names.insert(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return names;
}

// Six rounds share one file and one set of acknowledged names, so each round checks again every
// name answered 200 in earlier rounds as well.
TEST(ScoreServerKill, EveryAcknowledgedUploadSurvivesAKillDuringUploads) {
    constexpr int kRounds = 6;
    constexpr int kClients = 6;
    constexpr int kMaxUploadsPerClient = 3000;
    QTemporaryDir dir;
    const QString database = dir.filePath("scores.sqlite");
    // A fixed seed gives the same kill points on every run.
    std::mt19937 random(20261212);
    std::set<std::string> acknowledged;

    for (int round = 0; round < kRounds; ++round) {
        QProcess server;
        const int port = startServer(server, database);
        ASSERT_GT(port, 0) << "round " << round;

        // Kill once a random number of uploads has been acknowledged in this round.
        const int killAfter = std::uniform_int_distribution<int>(10, 300)(random);
        // answered counts 200 replies in this round. finished counts client threads that have
        // returned, for any reason.
        std::atomic<int> answered{0};
        std::atomic<int> finished{0};
        std::mutex lock;
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&, c] {
                // The destructor counts the thread on every way out of the lambda, including the
                // early return once the server is gone.
                struct Done {
                    std::atomic<int>& count;
                    ~Done() { ++count; }
                } done{finished};
                httplib::Client client("127.0.0.1", port);
                client.set_connection_timeout(2);
                client.set_read_timeout(5);
                for (int i = 0; i < kMaxUploadsPerClient; ++i) {
                    // Names are unique over rounds, clients and uploads. Round 2, client 4, upload
                    // 17 gives r2c4u17, so a stored count of exactly 1 means nothing was lost or
                    // stored twice.
                    const std::string name = "r" + std::to_string(round) + "c" + std::to_string(c) +
                                             "u" + std::to_string(i);
                    const std::string target = "/upload_score.php?naam=" + name +
                                               "&lengte=5&level=" + std::to_string(1 + i % 3) +
                                               "&datum=d&score=)8AAAAIIJ";
                    const auto reply = client.Get(target.c_str());
                    // No reply means the connection failed or timed out, as every request does
                    // after the kill, and the client stops.
                    if (!reply) {
                        return;  // the server is gone
                    }
                    if (reply->status == 200) {
                        // All client threads share the acknowledged set, so each insert is made
                        // under the lock.
                        const std::lock_guard guard(lock);
                        acknowledged.insert(name);
                        ++answered;
                    }
                }
            });
        }
        // Waits in 1 ms steps until enough uploads are acknowledged, the server has exited by
        // itself, or every client has returned, so the wait cannot hang.
        while (answered < killAfter && server.state() == QProcess::Running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (finished == kClients) {
                break;
            }
        }
        ::kill(static_cast<pid_t>(server.processId()), SIGKILL);
        // The clients are joined only after the SIGKILL: their next request then fails and each
        // thread returns.
        for (std::thread& t : clients) {
            t.join();
        }
        ASSERT_TRUE(server.waitForFinished(10000));
        // SIGKILL gives the server no chance to stop by itself, which QProcess reports as a crash
        // exit.
        EXPECT_EQ(server.exitStatus(), QProcess::CrashExit);
        // Fails when the wait above ended early because the server or every client stopped before
        // the kill point.
        EXPECT_GE(answered, killAfter) << "round " << round;
        std::printf("round %d: killed after %d acknowledged uploads\n", round, answered.load());

        // Read straight from the file after the kill, so only what the server had written to disk
        // counts.
        const std::multiset<std::string> stored = storedNames(database.toStdString());
        for (const std::string& name : acknowledged) {
            EXPECT_EQ(stored.count(name), 1u) << name << " was answered 200 but is lost";
        }
    }

    // Started once more on the database that was killed under it six times: it serves.
    QProcess server;
    // A seventh start on the file killed six times must still open it, store an upload and list
    // it.
    const int port = startServer(server, database);
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    const auto stored = client.Get(
        "/upload_score.php?naam=after&lengte=1&level=1&datum=d"
        "&score=)8AAAAIIIIJ");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 200);
    const auto list = client.Get("/thehighscore.php");
    ASSERT_TRUE(list);
    // The list must show this upload with 10000 before its name.
    EXPECT_NE(list->body.find("10000  after"), std::string::npos) << list->body;
    // terminate asks for a normal stop, after which the new entry must also be in the file.
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(10000));
    EXPECT_EQ(storedNames(database.toStdString()).count("after"), 1u);
    // killAfter is at least 10, so six rounds that each reach their kill point acknowledge at
    // least 60 distinct names.
    EXPECT_GE(acknowledged.size(), 60u);
}

}  // namespace
