// SPDX-License-Identifier: GPL-3.0-or-later
// The score server program as a school's IT person runs it: what it says in its log, a
// database file moved away under it, a store that fails, a clean stop, and a reverse proxy in
// front of it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sqlite3.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <string>
#include <thread>
#include <vector>

#include "server/client_address.h"

namespace {

// The server program's path comes from the build, and each test runs it as a separate process.
const QString kProgram = QStringLiteral(BRIXEL_SCORE_SERVER);

// A valid upload of the given name (score 1000 in the game's scrambled form).
std::string upload(const std::string& name) {
    // Only the name varies. These fields are accepted with 200 in these tests, and a caller may
    // append more, such as &code=.
    return "/upload_score.php?naam=" + name + "&lengte=120&level=1&datum=13-12-2026&score=)8AAAAIIJ";
}

// Runs the server for one test: it starts the program on a free port, reads that port from the
// banner, and kills the process on destruction if the test left it running.
class ServerProgram {
  public:
    explicit ServerProgram(const QStringList& arguments) {
        // Port 0 is added to the caller's arguments, so the server picks a free port itself.
        process_.start(kProgram, arguments + QStringList{"--port", "0"});
        EXPECT_TRUE(process_.waitForStarted(10000));
        QString banner;
        // Reads standard output in waits of up to 100 ms, at most 100 times, until the first
        // banner line is complete.
        for (int i = 0; i < 100 && !banner.contains('\n'); ++i) {
            process_.waitForReadyRead(100);
            banner += QString::fromUtf8(process_.readAllStandardOutput());
        }
        const auto match = QRegularExpression("http://127\\.0\\.0\\.1:(\\d+)/").match(banner);
        port_ = match.hasMatch() ? match.captured(1).toInt() : 0;
        // On failure the message shows the banner and all the error output so far.
        EXPECT_GT(port_, 0) << banner.toStdString() << log();
    }
    ~ServerProgram() {
        // Only a process still running is killed, so a test that already stopped or killed it is
        // not waited on again.
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    int port() const { return port_; }
    // Opens a new connection for each call and returns the HTTP status, or -1 when no reply came
    // within the timeouts.
    int get(const std::string& target, const httplib::Headers& headers = {}) {
        httplib::Client client("127.0.0.1", port_);
        client.set_read_timeout(5);
        const auto reply = client.Get(target.c_str(), headers);
        return reply ? reply->status : -1;
    }
    // Everything the program wrote to its standard error so far.
    const std::string& log() {
        // The short wait lets fresh output arrive. log_ gathers everything, because
        // readAllStandardError hands each byte out only once.
        process_.waitForReadyRead(50);
        log_ += process_.readAllStandardError().toStdString();
        return log_;
    }
    // Waits up to five seconds for text in the log.
    bool logSays(const std::string& text) {
        // Each log call waits at most 50 ms, so 100 of them bound the search at about five
        // seconds. The search ends as soon as the text appears.
        for (int i = 0; i < 100; ++i) {
            if (log().find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    void kill() {
        // An abrupt stop, used where a test needs what is on disk without a clean shutdown.
        process_.kill();
        EXPECT_TRUE(process_.waitForFinished(20000));
    }
    void stop() {
        // terminate asks for a normal stop. The log call afterwards gathers what the program wrote
        // while stopping.
        process_.terminate();
        EXPECT_TRUE(process_.waitForFinished(20000));
        log();
    }

  private:
    QProcess process_;
    int port_ = 0;
    std::string log_;
};

// Returns the first column of each row that sql yields, as text, from the file opened read-only.
std::vector<std::string> column(const std::string& database, const char* sql) {
    std::vector<std::string> values;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sql;
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        values.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

// At two uploads per second per client, the first valid upload is stored and the three right after
// it get 429. The level 7 upload fails validation with 400 before any rate check is seen.
TEST(ServerOperations, SaysWhereItServesSumsUpRefusalsAndNeverNamesAPupil) {
    QTemporaryDir dir;
    const QString database = dir.filePath("scores.sqlite");
    ServerProgram server({"--database", database, "--uploads-per-second", "2"});
    EXPECT_TRUE(server.logSays("info: serving http://127.0.0.1:"));
    EXPECT_NE(server.log().find("with the database " + database.toStdString() +
                                "; 2 uploads per second and client"),
              std::string::npos);
    // Level 7 is outside 1 to 3, which the log must name as a wrong field.
    EXPECT_EQ(server.get("/upload_score.php?naam=Zoltan&lengte=120&level=7&datum=d&score=x"), 400);
    EXPECT_EQ(server.get(upload("Zoltan")), 200);
    EXPECT_EQ(server.get(upload("Zoltan")), 429);
    EXPECT_EQ(server.get(upload("Zoltan")), 429);
    EXPECT_EQ(server.get(upload("Zoltan")), 429);
    server.stop();
    const std::string log = server.log();
    // The first refusal for a reason is logged at once. The next two are held for a summary, which
    // only the stop writes, as 2 uploads.
    EXPECT_NE(log.find("info: refused 1 upload in the last 0 s: too many uploads from one address"),
              std::string::npos) << log;
    EXPECT_NE(log.find("info: refused 2 uploads in the last 0 s: too many uploads from one address"),
              std::string::npos) << "the rest of a burst is told at the stop\n" << log;
    EXPECT_NE(log.find("refused 1 upload in the last 0 s: wrong fields (level: not 1, 2 or 3"),
              std::string::npos) << log;
    // Only the one accepted upload is counted as stored.
    EXPECT_NE(log.find("info: stopped; 1 games stored; the database is checkpointed"),
              std::string::npos) << log;
    // The pupil's name must appear nowhere in the log, neither in refusals nor in stop messages.
    EXPECT_EQ(log.find("Zoltan"), std::string::npos) << "no pupil's name in the log";
}

TEST(ServerOperations, AFailedStoreIsLoggedAtOnceWithSqlitesReason) {
    QTemporaryDir dir;
    const std::string database = dir.filePath("scores.sqlite").toStdString();
    {
        // A database whose every insert fails, as on a damaged or full disk.
        ServerProgram first({"--database", QString::fromStdString(database)});
        // The first run creates the database and its entries table. Its stop releases the file, so
        // the trigger can be added to the table.
        first.stop();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
        // The trigger aborts every insert into entries with its own message, which must then reach
        // the server's log.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE INSERT ON entries"
                               " BEGIN SELECT RAISE(ABORT, 'the disk says no'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ServerProgram server({"--database", QString::fromStdString(database)});
    // A store that fails is answered with 500, so the game is not told its score was kept.
    EXPECT_EQ(server.get(upload("Ann")), 500);
    EXPECT_TRUE(server.logSays("error: could not store 1 game: "));
    EXPECT_NE(server.log().find("the disk says no"), std::string::npos) << server.log();
    EXPECT_EQ(server.log().find("Ann"), std::string::npos);
}

TEST(ServerOperations, ADatabaseMovedAwayKeepsEveryAcknowledgedGameAndStoresStop) {
    QTemporaryDir dir;
    const std::string database = dir.filePath("scores.sqlite").toStdString();
    const std::string moved = dir.filePath("scores-2026.sqlite").toStdString();
    ServerProgram server({"--database", QString::fromStdString(database)});
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        ASSERT_EQ(server.get(upload(name)), 200);
    }
    // Moved by hand, the way the README says never to: the log beside it stays behind.
    ASSERT_EQ(std::rename(database.c_str(), moved.c_str()), 0);
    // After the rename, the server must notice that its file is gone from the path it was given
    // and warn about it.
    EXPECT_TRUE(server.logSays("warning: the database file " + database + " was moved"))
        << server.log();
    // The server refuses to store rather than write a new file at the old path.
    EXPECT_EQ(server.get(upload("f")), 500) << "no game goes where no one will look";
    EXPECT_TRUE(server.logSays("error: could not store 1 game"));
    // Even a crash now loses nothing: the moved file was given the games at once.
    server.kill();
    // After SIGKILL, the moved file, read directly, holds the five acknowledged games in upload
    // order.
    EXPECT_EQ(column(moved, "SELECT name FROM entries ORDER BY id"),
              (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

// Runs the program with arguments to its end; its exit code.
int runProgram(const QStringList& arguments, std::string* output = nullptr) {
    // Waits up to 20 s for the command to end. If output is given, it gets standard output
    // followed by standard error.
    QProcess process;
    process.start(kProgram, arguments);
    EXPECT_TRUE(process.waitForFinished(20000));
    if (output != nullptr) {
        *output = (process.readAllStandardOutput() + process.readAllStandardError()).toStdString();
    }
    return process.exitCode();
}

// The backup, list and reset commands run as separate processes on the file the server has open.
// The server's class list must then follow the reset.
TEST(ServerOperations, TheCommandsWorkOnTheDatabaseOfARunningServerAndItsListsFollow) {
    QTemporaryDir dir;
    const QString database = dir.filePath("scores.sqlite");
    ServerProgram server({"--database", database});
    // The code parameter puts Ann in class BIO3A. Bob's upload has no code.
    ASSERT_EQ(server.get(upload("Ann") + "&code=BIO3A"), 200);
    ASSERT_EQ(server.get(upload("Bob")), 200);
    httplib::Client client("127.0.0.1", server.port());
    EXPECT_NE(client.Get("/thehighscore.php?code=BIO3A")->body.find("Ann"), std::string::npos);

    std::string said;
    ASSERT_EQ(runProgram({"backup", dir.filePath("copy.sqlite"), "--database", database}, &said), 0)
        << said;
    ASSERT_EQ(runProgram({"list", "--database", database}, &said), 0) << said;
    // The list is comma separated, and Ann's row must carry the class code BIO3A.
    EXPECT_NE(said.find(",1,Ann,100,120,BIO3A,"), std::string::npos) << said;
    ASSERT_EQ(runProgram({"reset", "--code", "BIO3A", "--database", database}, &said), 0) << said;
    EXPECT_NE(said.find("removed 1 game of code BIO3A"), std::string::npos) << said;

    // Polls up to 50 times, 100 ms apart (about five seconds), because the running server may show
    // the old list for a short while after the reset.
    bool followed = false;
    for (int i = 0; i < 50 && !followed; ++i) {
        followed = client.Get("/thehighscore.php?code=BIO3A")->body.find("Ann") == std::string::npos;
        if (!followed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    EXPECT_TRUE(followed) << "the class's list still shows a removed game";
    // The reset removed only BIO3A's games, so Bob, who has no code, stays on the overall list.
    EXPECT_NE(client.Get("/thehighscore.php")->body.find("Bob"), std::string::npos);
    // The class code still takes new uploads after its reset.
    EXPECT_EQ(server.get(upload("Cas") + "&code=BIO3A"), 200);
    EXPECT_NE(client.Get("/thehighscore.php?code=BIO3A")->body.find("Cas"), std::string::npos);
    server.stop();
    // The backup was made before the reset and before Cas, so it holds exactly Ann and Bob.
    EXPECT_EQ(column(dir.filePath("copy.sqlite").toStdString(), "SELECT name FROM entries ORDER BY id"),
              (std::vector<std::string>{"Ann", "Bob"}));
}

// The class command prints a page address carrying a 32-hex-digit key. That address opens the
// page, in Dutch here because of the Accept-Language header.
TEST(ServerOperations, AClassPageOpensOnlyWithItsKey) {
    QTemporaryDir dir;
    const QString database = dir.filePath("scores.sqlite");
    ServerProgram server({"--database", database});
    ASSERT_EQ(server.get(upload("Ann") + "&code=BIO3A"), 200);
    std::string said;
    // The code is given in lower case, yet the printed address carries BIO3A.
    ASSERT_EQ(runProgram({"class", "bio3a", "--database", database, "--url",
                          "http://127.0.0.1:" + QString::number(server.port())},
                         &said),
              0)
        << said;
    const auto address = QRegularExpression("/class/BIO3A\\?key=[0-9a-f]{32}")
                             .match(QString::fromStdString(said));
    ASSERT_TRUE(address.hasMatch()) << said;
    httplib::Client client("127.0.0.1", server.port());
    const auto page = client.Get(address.captured(0).toStdString().c_str(),
                                 {{"Accept-Language", "nl-NL,nl;q=0.9"}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<html lang=\"nl\">"), std::string::npos);
    EXPECT_NE(page->body.find("Ann"), std::string::npos);
    // A wrong key and a class that does not exist must get the same 404 and the same body, so a
    // reply does not show whether a class exists.
    const auto wrong = client.Get("/class/BIO3A?key=00000000000000000000000000000000");
    const auto unknown = client.Get("/class/NOSUCH");
    ASSERT_TRUE(wrong && unknown);
    EXPECT_EQ(wrong->status, 404);
    EXPECT_EQ(unknown->status, 404);
    EXPECT_EQ(wrong->body, unknown->body);
}

TEST(TrustedProxies, OnlyATrustedPeersLastForwardedAddressCounts) {
    score_server::TrustedProxies proxies;
    ASSERT_TRUE(proxies.add("10.0.0.1"));
    ASSERT_TRUE(proxies.add("::ffff:10.0.0.2"));
    // A host name is refused, since only an address can be trusted.
    ASSERT_FALSE(proxies.add("proxy.school"));
    const struct {
        const char* peer;
        const char* forwardedFor;
        const char* client;
    } cases[] = {
        {"10.0.0.1", "192.168.5.7", "192.168.5.7"},
        {"10.0.0.1", "1.2.3.4, 192.168.5.7", "192.168.5.7"},  // the client's own claim first
        {"10.0.0.1", "192.168.5.7 ,  fe80::1 ", "fe80::1"},
        {"10.0.0.2", "192.168.5.8", "192.168.5.8"},
        {"10.0.0.1", "", "10.0.0.1"},
        {"10.0.0.1", "not an address", "10.0.0.1"},
        {"10.0.0.1", "192.168.5.7, unknown", "10.0.0.1"},
        {"10.0.0.3", "192.168.5.7", "10.0.0.3"},  // not trusted: its header counts for nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(proxies.client(c.peer, c.forwardedFor), c.client)
            << c.peer << " / " << c.forwardedFor;
    }
    // With no proxy added, the header is never used.
    EXPECT_EQ(score_server::TrustedProxies().client("10.0.0.1", "192.168.5.7"), "10.0.0.1");
}

TEST(TrustedProxies, BehindATrustedProxyEachPupilHasTheirOwnLimitAndAddress) {
    QTemporaryDir dir;
    const std::string database = dir.filePath("scores.sqlite").toStdString();
    {
        ServerProgram trusting({"--database", QString::fromStdString(database),
                                "--uploads-per-second", "1", "--trusted-proxy", "127.0.0.1"});
        for (int pupil = 1; pupil <= 10; ++pupil) {
            EXPECT_EQ(trusting.get(upload("p" + std::to_string(pupil)),
                                   {{"X-Forwarded-For", "6.6.6.6, 192.168.1." + std::to_string(pupil)}}),
                      200)
                << pupil;
        }
        EXPECT_EQ(trusting.get(upload("again"), {{"X-Forwarded-For", "192.168.1.1"}}), 429);
        EXPECT_NE(trusting.log().find("trusted proxies: 127.0.0.1"), std::string::npos);
    }
    {
        // A sender that is not trusted cannot name anyone.
        ServerProgram wary({"--database", QString::fromStdString(database),
                            "--uploads-per-second", "1", "--trusted-proxy", "10.9.9.9"});
        EXPECT_EQ(wary.get(upload("x1"), {{"X-Forwarded-For", "192.168.1.50"}}), 200);
        EXPECT_EQ(wary.get(upload("x2"), {{"X-Forwarded-For", "192.168.1.51"}}), 429);
    }
    // Ten forwarded uploads plus x1 make eleven rows. The stored client is the forwarded address
    // when the peer is trusted, and the peer otherwise.
    const auto clients = column(database, "SELECT client FROM entries ORDER BY id");
    ASSERT_EQ(clients.size(), 11u);
    EXPECT_EQ(clients[0], "192.168.1.1");
    EXPECT_EQ(clients[9], "192.168.1.10");
    EXPECT_EQ(clients[10], "127.0.0.1");
}

}  // namespace
