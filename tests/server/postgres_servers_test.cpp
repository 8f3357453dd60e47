// SPDX-License-Identifier: GPL-3.0-or-later
// Several server programs on one PostgreSQL database: a game stored through one shows in the
// other's list; PostgreSQL stopped and started again under running servers (503 and a log line
// meanwhile, nothing acknowledged lost, service back by itself); a server killed under load
// (every acknowledged upload stored).
#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <signal.h>

#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "postgres_cluster.h"

namespace {

using Clock = std::chrono::steady_clock;
using score_testing::PostgresCluster;

// Path of the score server program under test, taken from the BRIXEL_SCORE_SERVER macro that the
// build defines.
const QString kProgram = QStringLiteral(BRIXEL_SCORE_SERVER);

// A server program on a free port of 127.0.0.1.
struct Server {
    // The separate server process; its standard output gives the port and its standard error holds
    // the log lines the outage test reads.
    QProcess process;
    // Zero until start reads a port from the banner; every client uses it.
    int port = 0;

    // Passing port 0 lets the program pick a free port, which is learned from its banner; the
    // upload allowance of 100000 a second keeps the rate limit from refusing the tests' bursts.
    bool start(const std::string& database) {
        process.start(kProgram, {"--port", "0", "--database", QString::fromStdString(database),
                                 "--uploads-per-second", "100000"});
        if (!process.waitForStarted(10000)) {
            return false;
        }
        // Reads standard output in waits of up to 100 ms each, at most 200 of them (about 20 s),
        // until a whole line has come.
        QString banner;
        for (int i = 0; i < 200 && !banner.contains('\n'); ++i) {
            process.waitForReadyRead(100);
            banner += QString::fromUtf8(process.readAllStandardOutput());
        }
        const auto match = QRegularExpression("http://127\\.0\\.0\\.1:(\\d+)/").match(banner);
        port = match.hasMatch() ? match.captured(1).toInt() : 0;
        return port > 0;
    }
    // A process that is still running is asked to end, then killed if it has not finished within
    // 10 s; one that was already killed by a test is left alone.
    ~Server() {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(10000)) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
    }
    // Each call makes a new client with its own connection; a dead server therefore shows as an
    // empty result within these timeouts, not as a hang.
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port);
        c.set_connection_timeout(5);
        c.set_read_timeout(10);
        return c;
    }
};

// The scrambled form of a score, as the game sends it.
std::string scrambled(int score) {
    // The digits are appended last to first, each raised by 25 after a fixed prefix: 1020 gives
    // "IKIJ" after ")8AAAA".
    std::string digits = std::to_string(score);
    std::string text = ")8AAAA";
    for (auto c = digits.rbegin(); c != digits.rend(); ++c) {
        text += static_cast<char>(*c + 25);
    }
    return text;
}

// The name goes into the query as it is, not percent-encoded, so callers pass plain letters and
// digits; lengte and datum are fixed because no test checks them, and the code is left out when it
// is empty.
std::string uploadTarget(const std::string& name, int level, int score,
                         const std::string& code = {}) {
    return "/upload_score.php?naam=" + name + "&lengte=5&level=" + std::to_string(level) +
           "&datum=d&score=" + scrambled(score) + (code.empty() ? "" : "&code=" + code);
}

// The names of every stored game.
std::multiset<std::string> storedNames(const std::string& database) {
    // A multiset, so a game stored twice counts twice and the tests can require exactly one row
    // per acknowledged name.
    std::multiset<std::string> names;
    // Reads the entries table straight from PostgreSQL, bypassing both servers, so a row counts
    // only if it really reached the database.
    PGconn* conn = PQconnectdb(database.c_str());
    EXPECT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    PGresult* result = PQexec(conn, "SELECT name FROM entries");
    EXPECT_EQ(PQresultStatus(result), PGRES_TUPLES_OK) << PQerrorMessage(conn);
    for (int r = 0; r < PQntuples(result); ++r) {
        names.insert(PQgetvalue(result, r, 0));
    }
    PQclear(result);
    PQfinish(conn);
    return names;
}

// Each test gets its own fixture, so each gets its own throwaway cluster and a fresh database, and
// no test sees another's rows.
class PostgresServers : public testing::Test {
  protected:
    void SetUp() override {
        // Without PostgreSQL the test is skipped, not failed.
        if (!cluster_.problem().empty()) {
            GTEST_SKIP() << cluster_.problem();
        }
        database_ = cluster_.newDatabase();
    }
    PostgresCluster cluster_;
    std::string database_;
};

TEST_F(PostgresServers, AGameStoredThroughOneShowsInTheOthersList) {
    Server a;
    Server b;
    ASSERT_TRUE(a.start(database_));
    ASSERT_TRUE(b.start(database_));
    httplib::Client clients[2] = {a.client(), b.client()};
    std::vector<double> delays;
    // Scores rise with i (1000 + i), so each game beats every earlier one on its level and must
    // appear in the list; i % 2 picks the uploading server and the other one is polled.
    for (int i = 0; i < 20; ++i) {
        // Each game the best so far, uploaded in turn to each server, with a code every third.
        const std::string name = "g" + std::to_string(i);
        const std::string code = i % 3 == 2 ? "K" + std::to_string(i) : "";
        const auto stored = clients[i % 2].Get(uploadTarget(name, 1 + i % 3, 1000 + i, code));
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->status, 200) << stored->body;
        const auto began = Clock::now();
        const std::string list =
            code.empty() ? "/thehighscore.php" : "/thehighscore.php?code=" + code;
        bool shown = false;
        while (!shown && Clock::now() - began < std::chrono::seconds(10)) {
            const auto other = clients[1 - i % 2].Get(list);
            ASSERT_TRUE(other);
            // The two blanks on each side match the list's "score  name  length  date" line
            // format, so "g1" does not match inside "g10".
            shown = other->body.find("  " + name + "  ") != std::string::npos;
            if (!shown) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        EXPECT_TRUE(shown) << name << " never reached the other server's list";
        delays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
    }
    std::sort(delays.begin(), delays.end());
    // With 20 delays, index 10 is taken as the median.
    std::printf("a game in the other server's list after: median %.1f ms, longest %.1f ms\n",
                delays[delays.size() / 2], delays.back());
    // One row per upload: no game was lost and none was stored twice by the two servers.
    EXPECT_EQ(storedNames(database_).size(), 20u);
}

TEST_F(PostgresServers, AnOutageAnswers503ThenServiceResumesWithNothingAcknowledgedLost) {
    Server a;
    Server b;
    ASSERT_TRUE(a.start(database_));
    ASSERT_TRUE(b.start(database_));
    httplib::Client ca = a.client();
    std::set<std::string> acknowledged;
    int unavailable = 0;
    int other = 0;
    // Sorts each answer: 200 records the name as acknowledged, 503 counts as unavailable, and
    // anything else counts as other, including no answer at all, which returns 0.
    const auto upload = [&](const std::string& name, int score) {
        const auto reply = ca.Get(uploadTarget(name, 2, score));
        if (!reply) {
            ++other;
            return 0;
        }
        if (reply->status == 200) {
            acknowledged.insert(name);
        } else if (reply->status == 503) {
            ++unavailable;
        } else {
            ++other;
        }
        return reply->status;
    };
    ASSERT_EQ(upload("before", 10), 200);

    // A fast shutdown ends the servers' sessions while both programs keep running.
    ASSERT_TRUE(cluster_.stop());
    for (int i = 0; i < 20; ++i) {
        // About a second of outage: every upload must be refused with 503 and not with a dropped
        // connection or another error.
        EXPECT_EQ(upload("during" + std::to_string(i), 20 + i), 503) << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(cluster_.start());

    // Back within the longest back-off of reconnection and then some.
    const auto began = Clock::now();
    int status = 0;
    // The server is not restarted, so it has to reconnect by itself; the loop tries every 50 ms
    // for up to 30 s and stops at the first 200.
    for (int i = 0; status != 200 && Clock::now() - began < std::chrono::seconds(30); ++i) {
        status = upload("after" + std::to_string(i), 1000 + i);
        if (status != 200) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ASSERT_EQ(status, 200);
    // No answer was ever missing or other than 200 or 503, before, during or after the outage.
    EXPECT_EQ(other, 0);
    // At least 20, because the 503s while PostgreSQL comes back up are counted too.
    EXPECT_GE(unavailable, 20);

    // The other server, which stored nothing meanwhile, shows the game stored after the outage.
    std::string best;
    // The retry loop stops at its first 200, so exactly one "after" name is acknowledged, and its
    // score of 1000 or more beats the "before" game's 10 on level 2.
    for (const std::string& name : acknowledged) {
        if (name.rfind("after", 0) == 0) {
            best = name;
        }
    }
    httplib::Client cb = b.client();
    bool shown = false;
    for (int i = 0; i < 1000 && !shown; ++i) {
        const auto list = cb.Get("/thehighscore.php");
        ASSERT_TRUE(list);
        shown = list->body.find("  " + best + "  ") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(shown) << best;

    const std::multiset<std::string> stored = storedNames(database_);
    for (const std::string& name : acknowledged) {
        EXPECT_EQ(stored.count(name), 1u) << name << " was answered 200 but is lost";
    }
    // The program is stopped first so that all of its standard error has been written before it is
    // read.
    a.process.terminate();
    ASSERT_TRUE(a.process.waitForFinished(10000));
    const QString log = QString::fromUtf8(a.process.readAllStandardError());
    // MultilineOption lets ^ match at the start of every log line, not only the first.
    EXPECT_TRUE(log.contains(
        QRegularExpression("^error: could not store", QRegularExpression::MultilineOption)))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QRegularExpression("^info: .*connected to PostgreSQL",
                                                QRegularExpression::MultilineOption)))
        << log.toStdString();
}

// Server b runs through all the rounds; each round starts a new server a and kills it with SIGKILL
// under load.
TEST_F(PostgresServers, EveryAcknowledgedUploadSurvivesAKillOfOneServerUnderLoad) {
    constexpr int kRounds = 3;
    constexpr int kClients = 4;
    constexpr int kMaxUploadsPerClient = 3000;
    Server b;
    ASSERT_TRUE(b.start(database_));
    std::set<std::string> acknowledged;
    for (int round = 0; round < kRounds; ++round) {
        Server a;
        ASSERT_TRUE(a.start(database_)) << round;
        // Round 0 kills after 50 acknowledged uploads, round 1 after 130 and round 2 after 210, so
        // the kill lands at different points of the load.
        const int killAfter = 50 + 80 * round;
        std::atomic<int> answeredByA{0};
        std::atomic<bool> aGone{false};
        std::mutex lock;
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            // Half the clients upload to the server that is killed, half to the one that stays.
            const int port = c % 2 == 0 ? a.port : b.port;
            // The threads share acknowledged (guarded by lock), answeredByA and aGone by
            // reference; names carry the round, client and index, so every upload's name is unique
            // across the test.
            clients.emplace_back([&, c, port] {
                httplib::Client client("127.0.0.1", port);
                client.set_connection_timeout(2);
                client.set_read_timeout(10);
                for (int i = 0; i < kMaxUploadsPerClient; ++i) {
                    // Clients of b stop once a is gone, so the round ends.
                    if (port == b.port && aGone) {
                        return;
                    }
                    const std::string name = "r" + std::to_string(round) + "c" + std::to_string(c) +
                                             "u" + std::to_string(i);
                    const auto reply = client.Get(uploadTarget(name, 1 + i % 3, i));
                    // Clients of a stop at their first failed request, which follows the kill.
                    if (!reply) {
                        return;  // the server is gone
                    }
                    if (reply->status == 200) {
                        const std::lock_guard guard(lock);
                        acknowledged.insert(name);
                        if (port == a.port) {
                            ++answeredByA;
                        }
                    }
                }
            });
        }
        const auto began = Clock::now();
        // Waits up to 60 s for enough acknowledged uploads to a; the EXPECT_GE after the join
        // reports a round that never got there.
        while (answeredByA < killAfter && Clock::now() - began < std::chrono::seconds(60)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::kill(static_cast<pid_t>(a.process.processId()), SIGKILL);
        // Set only after the kill, so b stays under load until then.
        aGone = true;
        for (std::thread& t : clients) {
            t.join();
        }
        ASSERT_TRUE(a.process.waitForFinished(10000));
        // CrashExit confirms the process died from the signal and did not shut down cleanly.
        EXPECT_EQ(a.process.exitStatus(), QProcess::CrashExit);
        EXPECT_GE(answeredByA, killAfter) << round;
        std::printf("round %d: killed after %d acknowledged uploads to it\n", round,
                    answeredByA.load());

        const std::multiset<std::string> stored = storedNames(database_);
        // acknowledged grows over the rounds, so each round checks every upload acknowledged so
        // far, by either server.
        for (const std::string& name : acknowledged) {
            EXPECT_EQ(stored.count(name), 1u) << name << " was answered 200 but is lost";
        }
    }
    // The server that stayed goes on storing.
    const auto reply = b.client().Get(uploadTarget("last", 1, 900000));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    const auto list = b.client().Get("/thehighscore.php");
    ASSERT_TRUE(list);
    EXPECT_NE(list->body.find("900000  last"), std::string::npos) << list->body;
}

}  // namespace
