// SPDX-License-Identifier: GPL-3.0-or-later
// The score server's transport on 127.0.0.1: requests sent together are answered in order, the
// bounds of a request (its header block, its fields, its body, its time) are kept with the
// proper status and a closed connection, idle and surplus connections are closed.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "raw_client.h"
#include "running_score_server.h"
#include "server/score_http_server.h"

namespace {

using namespace std::chrono_literals;
using score_server::ScoreHttpServer;
using score_testing::RawConnection;

// ")8AAAA" and the score's digits backwards, each raised by 25.
std::string uploadTarget(const std::string& name, int score) {
    // Worked example: score 109 gives the digits "109", reversed "901", and each raised by 25
    // gives "RIJ", so the target ends in "score=)8AAAARIJ". The name is pasted in unescaped, so
    // callers pass names without '&', '#' or spaces.
    const std::string digits = std::to_string(score);
    std::string scrambled = ")8AAAA";
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        scrambled += static_cast<char>(*it + 25);
    }
    return "/upload_score.php?naam=" + name +
           "&lengte=50&level=1&datum=1-2-2024&score=" + scrambled;
}

// Builds a whole GET request. Each entry in fields must end in CRLF, and the final CRLF closes the
// header block, so requests built here can be joined back to back in one buffer.
std::string get(const std::string& target, const std::string& fields = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields + "\r\n";
}

// Each test gets a running server on port_ and its store_, which the tests count. The default
// Limits are used unless a subclass passes its own.
class Transport : public score_testing::RunningScoreServer {
  protected:
    explicit Transport(ScoreHttpServer::Limits limits = {})
        : RunningScoreServer(10000, false, limits) {}
};

// All thirteen requests go out in one send and the answers are read one at a time. Reading them in
// send order shows that the server neither reorders nor drops a request that shares a read buffer
// with others.
TEST_F(Transport, AnswersRequestsSentTogetherInOrder) {
    RawConnection c(port_);
    ASSERT_TRUE(c.connected());
    std::string together;
    for (int i = 0; i < 10; ++i) {
        together += get(uploadTarget("p" + std::to_string(i), 100 + i));
    }
    together += get("/thehighscore.php");
    together += get("/nothing-here");
    together += get(uploadTarget("last", 5));
    ASSERT_TRUE(c.send(together));
    for (int i = 0; i < 10; ++i) {
        const auto a = c.answer();
        ASSERT_TRUE(a) << i;
        EXPECT_EQ(a->status, 200);
        // The i-th answer names player i, so a swapped or repeated answer fails here.
        EXPECT_NE(a->body.find(" by p" + std::to_string(i) + ","), std::string::npos) << a->body;
    }
    const auto list = c.answer();
    ASSERT_TRUE(list);
    // The list is asked for after the ten uploads, so it must already hold the last one: p9 with
    // 100 + 9 = 109, length 50, date 1-2-2024.
    EXPECT_NE(list->body.find("\n109  p9  50  1-2-2024\n"), std::string::npos) << list->body;
    const auto missing = c.answer();
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    const auto last = c.answer();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->status, 200);
    // Ten uploads plus "last" make 11 rows; the list and the 404 add none.
    EXPECT_EQ(store_.count(), 11);
}

// Each case gets a fresh connection, because a refused case closes its own.
TEST_F(Transport, KeepsTheBoundsOfARequest) {
    struct Case {
        std::string what;
        std::string bytes;
        int status;  // of the first answer; the connection is closed after any but 200
    };
    std::string fields64, fields65, manySmall;
    // 63 X- fields plus Host make 64, which passes; fields65 adds one more field and must get 431.
    for (int i = 0; i < 63; ++i) {
        fields64 += "X-" + std::to_string(i) + ": 1\r\n";  // with Host: 64 fields
    }
    fields65 = fields64 + "X-More: 1\r\n";
    // Each field is about 157 bytes (name, ": ", 150 v's, CRLF), so 60 of them come to about 9400
    // bytes. That stays under the field count but goes past 8 KiB.
    for (int i = 0; i < 60; ++i) {
        manySmall += "X-" + std::to_string(i) + ": " + std::string(150, 'v') + "\r\n";
    }
    const std::string list = "/thehighscore.php";
    // A body of 10 bytes is accepted and one of 1025 is refused. The chunk size "800" is
    // hexadecimal for 2048 bytes, so the chunked case goes past the bound without any
    // Content-Length.
    const Case cases[] = {
        {"64 fields", get(list, fields64), 200},
        {"65 fields", get(list, fields65), 431},
        {"a header block past 8 KiB in 60 fields", get(list, manySmall), 431},
        {"one field of 9000 bytes", get(list, "X-Long: " + std::string(9000, 'h') + "\r\n"), 431},
        {"a request line of 20000 bytes", get("/thehighscore.php?" + std::string(20000, 'q')), 414},
        {"a body on GET within the bound", get(list, "Content-Length: 10\r\n") + "0123456789", 200},
        {"a body past the bound", get(list, "Content-Length: 1025\r\n") + std::string(1025, 'b'),
         413},
        {"a huge Content-Length", get(list, "Content-Length: 99999999999999\r\n"), 413},
        {"a Content-Length past 64 bits", get(list, "Content-Length: 999999999999999999999999\r\n"),
         400},
        {"two Content-Lengths", get(list, "Content-Length: 1\r\nContent-Length: 2\r\n") + "xy",
         400},
        {"a chunked body past the bound",
         get(list, "Transfer-Encoding: chunked\r\n") + "800\r\n" + std::string(2048, 'c') +
             "\r\n0\r\n\r\n",
         413},
        {"a field without a colon", get(list, "Broken field\r\n"), 400},
        {"HTTP/2 preface", "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        RawConnection connection(port_);
        ASSERT_TRUE(connection.connected());
        // The result of send is not checked: a server that refuses early may close before every
        // byte is taken, and only its answer is judged.
        connection.send(c.bytes);
        const auto a = connection.answer();
        ASSERT_TRUE(a) << c.what;
        EXPECT_EQ(a->status, c.status) << c.what;
        // Any refusal must both announce "Connection: close" in the head and actually close within
        // 5 s.
        if (c.status != 200) {
            EXPECT_NE(a->head.find("Connection: close"), std::string::npos) << c.what;
            EXPECT_TRUE(connection.closedWithin(5s)) << c.what;
        } else {
            // Still open, and the next request on it is read from where the body ended.
            connection.send(get(list));
            const auto next = connection.answer();
            ASSERT_TRUE(next) << c.what;
            EXPECT_EQ(next->status, 200) << c.what;
        }
    }
    // No case is an upload, so the store stays empty.
    EXPECT_EQ(store_.count(), 0);
}

TEST_F(Transport, AMillionHeaderFieldsAreRefusedWithoutGrowth) {
    RawConnection c(port_);
    ASSERT_TRUE(c.connected());
    // The flood is about 5 MB of "a:b" lines.
    std::string flood = "GET /thehighscore.php HTTP/1.1\r\n";
    for (int i = 0; i < 1000000; ++i) {
        flood += "a:b\r\n";
    }
    flood += "\r\n";
    // The server refuses after the first 8 KiB and stops reading soon after: not every byte goes.
    std::thread sender([&] { c.send(flood); });
    const auto a = c.answer();
    sender.join();
    // The answer may be lost if the connection is reset while bytes are still unread, so its
    // status is checked only when one arrives.
    if (a) {
        EXPECT_EQ(a->status, 431);
    }
    // A new connection after the flood shows the server still answers normally.
    RawConnection after(port_);
    after.send(get("/thehighscore.php"));
    const auto list = after.answer();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
}

class ShortTransport : public Transport {
  protected:
    // These short times let the timeouts below show within seconds.
    ShortTransport() : Transport({600ms, 400ms, 2s, 0}) {}
};

// The request is 101 bytes, so sending one byte every 100 ms would take about 10 s. The loop stops
// at the first answer, which must be a 408 arriving before the whole request is sent.
TEST_F(ShortTransport, ARequestNotWholeInTimeGets408AndAClosedConnection) {
    RawConnection slow(port_);
    ASSERT_TRUE(slow.connected());
    // A byte every 100 ms: each read is quick, the request as a whole is not.
    const std::string request =
        get("/thehighscore.php", "X-Slow: " + std::string(40, 's') + "\r\n");
    const auto start = std::chrono::steady_clock::now();
    std::optional<score_testing::RawAnswer> a;
    for (std::size_t i = 0; i < request.size() && !a; ++i) {
        slow.send(request.substr(i, 1));
        a = slow.answer(100ms);
    }
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 408);
    // Well under the roughly 10 s the full trickle would take, so the 408 came from the request's
    // overall time and not from its end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_TRUE(slow.closedWithin(5s));
}

// After a 200 the connection stays open. With no further request, no answer may arrive within 5 s
// (no 408), and the connection must then be closed within 1 s.
TEST_F(ShortTransport, AnIdleKeptAliveConnectionIsClosedWithoutAWord) {
    RawConnection c(port_);
    ASSERT_TRUE(c.connected());
    c.send(get("/thehighscore.php"));
    const auto a = c.answer();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 200);
    EXPECT_FALSE(c.answer(5s));
    EXPECT_TRUE(c.closedWithin(1s));
}

class CappedTransport : public Transport {
  protected:
    // The last value, 8, matches the eight stalled connections the test below opens.
    CappedTransport() : Transport({10s, 5s, 10s, 8}) {}
};

// Eight connections each send part of a request line and stall, filling every place. The 20 ms
// pauses make the server see them in vector order, oldest first.
TEST_F(CappedTransport, AtTheCapTheConnectionLongestWithoutARequestMakesRoom) {
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 8; ++i) {
        slow.push_back(std::make_unique<RawConnection>(port_));
        ASSERT_TRUE(slow.back()->connected());
        slow.back()->send("GET /thehigh");
        std::this_thread::sleep_for(20ms);  // in this order on the server
    }
    // Each of the three complete requests must still be served, so the server has to close a
    // stalled connection to make room for it. Each honest connection closes when it leaves scope.
    for (int i = 0; i < 3; ++i) {
        RawConnection honest(port_);
        honest.send(get("/thehighscore.php"));
        const auto a = honest.answer(5s);
        ASSERT_TRUE(a) << i;
        EXPECT_EQ(a->status, 200);
    }
    // The first slow ones made the room; the last one still waits for its request.
    EXPECT_TRUE(slow.front()->closedWithin(2s));
    slow.back()->send("score.php HTTP/1.1\r\n\r\n");
    const auto late = slow.back()->answer(5s);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->status, 200);
}

}  // namespace
