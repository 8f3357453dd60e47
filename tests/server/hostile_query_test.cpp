// SPDX-License-Identifier: GPL-3.0-or-later
// The score server over HTTP against malformed and hostile requests: each is refused with 400,
// or 413/414/431 where a size limit is passed, and stores nothing; text that merely looks like SQL
// is an ordinary name and is stored as it stands.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <thread>

#include "running_score_server.h"
#include "server/score_http_server.h"

namespace {

using namespace score_server;

// Whether text holds a whole HTTP answer: its headers and as many bytes as they announce.
bool answerComplete(const std::string& text) {
    // "\r\n\r\n" ends the headers. The body length comes from Content-Length, whose value starts
    // 16 characters after the field name.
    const std::size_t end = text.find("\r\n\r\n");
    if (end == std::string::npos) {
        return false;
    }
    const std::size_t field = text.find("Content-Length: ");
    // Without Content-Length in the headers the answer never counts as complete, so reading goes
    // on until the server closes.
    if (field == std::string::npos || field > end) {
        return false;
    }
    // Reads at most 12 characters; stoul stops at the first non-digit, such as the CR.
    const std::size_t length = std::stoul(text.substr(field + 16, 12));
    return text.size() >= end + 4 + length;
}

// Sends bytes on a fresh connection and returns the status of the answer, or 0 when the
// server closed the connection without one.
int rawStatus(int port, const std::string& bytes) {
    // -1 means the socket could not be made or connected, unlike 0 for a connection closed without
    // an answer.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    // Ten-second send and receive timeouts keep a silent server from hanging the test.
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL stops a write to a connection the server already closed from raising
        // SIGPIPE and ending the test process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            break;  // the server may answer and close before reading everything
        }
        sent += static_cast<std::size_t>(n);
    }

    std::string answer;
    char buffer[4096];
    // Read until the server closes or the whole answer is in: the server may keep the
    // connection open for the next request.
    for (ssize_t n; !answerComplete(answer) && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // The status is the three digits after "HTTP/1.x ", characters 9 to 11. Anything shorter, or
    // anything that does not start that way, counts as no answer.
    if (answer.rfind("HTTP/1.", 0) != 0 || answer.size() < 12) {
        return 0;
    }
    return std::stoi(answer.substr(9, 3));
}

class HostileQueries : public score_testing::RunningScoreServer {
  protected:
    HostileQueries() : RunningScoreServer(10000, false) {}
    // Each request asks the server to close afterwards, so the read also ends at the close.
    int get(const std::string& target) {
        return rawStatus(port_, "GET " + target +
                                    " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                    "Connection: close\r\n\r\n");
    }
};

const std::string kUpload = "/upload_score.php?";
const std::string kScore = "score=)8AAAAIIJ";  // 100

// Builds an upload query with valid default fields. A case replaces one field with a bad value,
// and the value goes in exactly as given, with no escaping.
std::string upload(const std::string& naam, const std::string& lengte = "50",
                   const std::string& level = "1", const std::string& datum = "1-2-2024",
                   const std::string& score = ")8AAAAIIJ") {
    return kUpload + "naam=" + naam + "&lengte=" + lengte + "&level=" + level + "&datum=" + datum +
           "&score=" + score;
}

// Escapes every byte that is not a letter or digit as %XX in upper-case hex, so "'" becomes "%27"
// and a space "%20".
std::string percentEncoded(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The game's scramble of a score, with the letters "AAAA".
std::string scrambled(int score) {
    const std::string digits = std::to_string(score);
    std::string out = ")8AAAA";
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        out += static_cast<char>(*it + 25);
    }
    return out;
}

TEST_F(HostileQueries, AreRefusedAndStoreNothing) {
    struct Case {
        std::string what;
        std::string target;
        // Cases without a status expect 400.
        int status = 400;
    };
    // Number fields past int range, scores past 29 bits or negative, names over the length limit,
    // SQL-looking text in number fields, broken percent escapes, encoded control bytes, invalid
    // UTF-8 and repeated fields all get 400. Only an over-long target gets 414.
    const Case cases[] = {
        {"no query", "/upload_score.php", 400},
        {"empty query", kUpload, 400},
        {"no name", kUpload + "lengte=5&level=1&datum=d&" + kScore, 400},
        {"no score", kUpload + "naam=a&lengte=5&level=1&datum=d", 400},
        {"keys without values", kUpload + "naam&lengte&level&datum&score", 400},
        {"only separators", kUpload + "&&&===&&", 400},
        {"huge length", upload("a", "99999999999999999999999999")},
        {"length past int", upload("a", "2147483648")},
        {"huge level", upload("a", "50", "18446744073709551617")},
        {"huge score", upload("a", "50", "1", "d", ")8AAAA" + std::string(500, 'J'))},
        {"score past 29 bits", upload("a", "50", "1", "d", ")8AAAAQPMNNOQLN")},
        {"negative score", upload("a", "50", "1", "d", ")8AAAAIF")},
        {"name of 26 letters", upload(std::string(26, 'x'))},
        {"name of 2000 letters", upload(std::string(1900, 'x'))},
        {"SQL in the level", upload("a", "50", "1;DROP%20TABLE%20entries")},
        {"SQL in the length", upload("a", "1%20OR%201=1")},
        {"SQL in the score", upload("a", "50", "1", "d", "1');DELETE%20FROM%20entries;--")},
        {"SQL quote breaking out of the level", upload("a", "50", "1'%20OR%20'1'='1")},
        {"lone percent", upload("50%")},
        {"percent and one digit at the end", upload("a", "50", "1", "d%4")},
        {"percent with non-hex digits", upload("a%zz")},
        {"percent with a sign", upload("a%+1")},
        {"percent-encoded zero byte", upload("a%00b")},
        {"percent-encoded line break", upload("a%0D%0AX-Injected:%201")},
        {"overlong UTF-8", upload("%C0%AF")},
        {"UTF-16 surrogate in UTF-8", upload("%ED%A0%80")},
        {"Latin-1 byte", upload("caf%E9")},
        {"name twice", upload("a") + "&naam=b"},
        {"score twice", upload("a") + "&" + kScore},
        {"target past the limit", upload(std::string(3000, 'x')), 414},
        {"request line past the library's limit", upload(std::string(20000, 'x')), 414},
    };
    for (const Case& c : cases) {
        // get returns -1 when it cannot connect, so a server that stopped mid-run fails every
        // later case.
        EXPECT_EQ(get(c.target), c.status) << c.what;
    }
    // None of the refused requests stored a row.
    EXPECT_EQ(store_.count(), 0);
    // The server still serves after all of it.
    EXPECT_EQ(get(upload("still_here")), 200);
    // The one valid upload is the only row.
    EXPECT_EQ(store_.count(), 1);
}

TEST_F(HostileQueries, BrokenRequestsGetAnAnswerOrAClosedConnectionAndStoreNothing) {
    struct Case {
        std::string what;
        std::string bytes;
        int status;
    };
    const std::string ok = upload("a");
    // The 100 kB header passes a header-size limit and the POST body passes a body limit. A
    // request line without a protocol, and bytes that are not HTTP, get 400.
    const Case cases[] = {
        {"header line of 100 kB",
         "GET " + ok + " HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(100000, 'h') +
             "\r\nConnection: close\r\n\r\n",
         431},
        {"body past the limit",
         "POST " + ok + " HTTP/1.1\r\nContent-Length: 100000\r\n\r\n" + std::string(100000, 'b'),
         413},
        {"no protocol", "GET " + ok + "\r\n\r\n", 400},
        {"binary garbage", std::string("\x00\xFF\x16\x03\x01\r\n\r\n", 9), 400},
        {"line of 1 MB without a break", std::string(1 << 20, 'G'), 0},
    };
    for (const Case& c : cases) {
        const int status = rawStatus(port_, c.bytes);
        // A megabyte with no line break may be met by a close, or answered with 400 or 414, so any
        // of the three passes.
        if (c.status == 0) {
            EXPECT_TRUE(status == 0 || status == 400 || status == 414) << c.what << ": " << status;
        } else {
            EXPECT_EQ(status, c.status) << c.what;
        }
    }
    // None of these requests stored a row.
    EXPECT_EQ(store_.count(), 0);
}

TEST_F(HostileQueries, SqlInANameIsStoredLiterally) {
    const std::string names[] = {
        "'; DROP TABLE entries;--", "a' OR '1'='1", "x\"); DELETE FROM entries;", "1; --",
        "%' UNION SELECT 1--",
    };
    // Scores run from 101 to 105.
    int score = 100;
    for (const std::string& name : names) {
        // Each a better score than the last, so each becomes the best of its level.
        ++score;
        // Names are escaped in full, so quotes, semicolons and spaces arrive as data.
        EXPECT_EQ(get(upload(percentEncoded(name), "50", "2", "1-2-2024", scrambled(score))), 200)
            << name;
        const auto best = store_.best(2);
        ASSERT_TRUE(best);
        // The stored name equals the raw text byte for byte, and the score is the one just sent.
        EXPECT_EQ(best->name, name);
        EXPECT_EQ(best->score, score);
    }
    // Five uploads give five rows, so no name removed or added any row.
    EXPECT_EQ(store_.count(), 5);
}

}  // namespace
