// SPDX-License-Identifier: GPL-3.0-or-later
// The score server over HTTP, in this process on 127.0.0.1.
#include "server/score_http_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "running_score_server.h"

namespace {

using namespace score_server;

// Runs the score server over HTTP in this process and drives it with a client, checking both
// pages, escaped echoes, refusals, bounds and the per-client upload limit through status codes,
// headers and bodies. The fixture is RunningScoreServer built with 5, which matches the five
// uploads the limit test expects to pass before a 429. The tests read the fixture's store_ count
// to see what was written, and step its now_ clock so no test has to sleep. The two life tests
// build store, limiter, service and server by hand to check bind, run and stop in either order.
class ScoreServerHttp : public score_testing::RunningScoreServer {
  protected:
    ScoreServerHttp() : RunningScoreServer(5) {}
};

// The score is sent in the game's scrambled form and the server reads it back as 12345, which both
// the upload answer and the list show.
TEST_F(ScoreServerHttp, StoresAnUploadAndListsTheBestPerLevel) {
    auto c = client();
    auto stored = c.Get(
        "/upload_score.php?naam=Q._Plantmeier&lengte=87&level=2&datum=1-2-2024"
        "&score=)8ABCDNMLKJ");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 200);
    EXPECT_NE(stored->body.find("12345 by Q._Plantmeier"), std::string::npos) << stored->body;
    EXPECT_EQ(stored->get_header_value("Content-Type"), "text/html; charset=utf-8");

    auto list = c.Get("/thehighscore.php");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
    EXPECT_EQ(list->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    // The list is a heading followed by one line per level; only level 2 holds a game, so the
    // lines for levels 1 and 3 are empty.
    EXPECT_EQ(list->body,
              "Brixel online top scores: score, name, length, date\n"
              "\n"
              "12345  Q._Plantmeier  87  1-2-2024\n"
              "\n");
}

// Every problem found is listed in the 400 body, here two of them, and the store's count stays 0
// to show that a refused upload writes nothing.
TEST_F(ScoreServerHttp, RefusesAWrongUploadWith400SayingWhyAndStoresNothing) {
    auto c = client();
    auto refused =
        c.Get("/upload_score.php?naam=%3Cscript%3E&lengte=87&level=9&datum=d&score=12345");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_NE(refused->body.find("<li>level: not 1, 2 or 3</li>"), std::string::npos);
    EXPECT_NE(refused->body.find("<li>score: not in the game&#39;s scrambled form</li>"),
              std::string::npos);
    EXPECT_EQ(store_.count(), 0);
}

// %3Cb%3E%26 decodes to <b>& and %22x%22 to "x"; the answer must show them as entities and hold no
// raw <b> tag.
TEST_F(ScoreServerHttp, EchoedTextsAreEscaped) {
    auto c = client();
    auto stored =
        c.Get("/upload_score.php?naam=%3Cb%3E%26&lengte=1&level=1&datum=%22x%22&score=)8AAAAI");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 200);
    EXPECT_NE(stored->body.find("&lt;b&gt;&amp;"), std::string::npos) << stored->body;
    EXPECT_NE(stored->body.find("&quot;x&quot;"), std::string::npos) << stored->body;
    EXPECT_EQ(stored->body.find("<b>"), std::string::npos);
}

// Five uploads pass, and the sixth at the same instant gets 429 while the list stays readable; one
// second later an upload passes again, so six games are stored.
TEST_F(ScoreServerHttp, LimitsUploadsPerClient) {
    auto c = client();
    const std::string upload = "/upload_score.php?naam=a&lengte=1&level=1&datum=d&score=)8AAAAI";
    for (int i = 0; i < 5; ++i) {
        auto r = c.Get(upload.c_str());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
    }
    auto sixth = c.Get(upload.c_str());
    ASSERT_TRUE(sixth);
    EXPECT_EQ(sixth->status, 429);
    auto list = c.Get("/thehighscore.php");  // reading the list is not limited
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
    // Moving the fixture's clock gives the client its allowance back without any real wait.
    now_ += std::chrono::seconds(1);
    auto later = c.Get(upload.c_str());
    ASSERT_TRUE(later);
    EXPECT_EQ(later->status, 200);
    EXPECT_EQ(store_.count(), 6);
}

// A name of kMaxTargetBytes alone, plus the path, is over the bound (414); a 64 KiB body gets 413;
// a path that only starts like a known page gets 404; none of these stores anything.
TEST_F(ScoreServerHttp, BoundsRequestsAndKnowsOnlyItsTwoPages) {
    auto c = client();
    const std::string longName(ScoreHttpServer::kMaxTargetBytes, 'n');
    auto tooLong = c.Get(("/upload_score.php?naam=" + longName).c_str());
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->status, 414);

    auto big = c.Post("/upload_score.php", std::string(64 * 1024, 'x'), "text/plain");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);

    auto other = c.Get("/upload_score.phpx");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
    EXPECT_EQ(store_.count(), 0);
}

// Port 0 asks for any free port, and bind returns the one it got; run blocks, so it runs on its
// own thread until stop.
TEST(ScoreHttpServerLife, BindsToAnAddressGivenByName) {
    ScoreStore store(":memory:");
    RateLimiter uploads(5);
    ScoreService service(store, uploads);
    ScoreHttpServer server(service);
    const int port = server.bind("localhost", 0);
    ASSERT_GT(port, 0);
    std::thread runner([&] { server.run(); });
    httplib::Client c("127.0.0.1", port);
    c.set_connection_timeout(5);
    c.set_read_timeout(5);
    const auto list = c.Get("/thehighscore.php");
    server.stop();
    runner.join();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
}

// Stop comes right after the runner thread starts, so it may land before or after run begins; all
// twenty rounds must still join. Stopping before run makes run return at once, with true.
TEST(ScoreHttpServerLife, StopBeforeOrRightAfterRunEndsRun) {
    ScoreStore store(":memory:");
    RateLimiter uploads(5);
    ScoreService service(store, uploads);
    for (int round = 0; round < 20; ++round) {
        ScoreHttpServer server(service);
        ASSERT_GT(server.bind("127.0.0.1", 0), 0);
        std::thread runner([&] { server.run(); });
        server.stop();
        runner.join();
    }
    ScoreHttpServer stoppedFirst(service);
    ASSERT_GT(stoppedFirst.bind("127.0.0.1", 0), 0);
    stoppedFirst.stop();
    EXPECT_TRUE(stoppedFirst.run());
}

}  // namespace
