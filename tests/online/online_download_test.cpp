// SPDX-License-Identifier: GPL-3.0-or-later
// The download of the online list against servers on 127.0.0.1: real answers, error answers,
// a closed port, servers that never answer or answer too slowly, too much and redirect chains.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "online/download_to_file.h"
#include "online/online_top_scores.h"
#include "support/canned_http_server.h"
#include "support/hang_guard.h"
#include "support/local_http_server.h"
#include "support/odd_files.h"

namespace {

using scores::DownloadLimits;
using scores::OnlineTopScores;
using testing_support::CannedHttpServer;
using testing_support::LocalHttpServer;

// A listening socket on 127.0.0.1 that accepts nothing: connections complete in the kernel and
// then hear nothing back. closedPort() gives a port on which nothing listens.
class SilentListener {
  public:
    // Port 0 lets the kernel choose a free port, and getsockname reads back the one it chose. With
    // listen called but accept never called, clients complete their connection in the kernel's
    // queue (up to the backlog of 8) and then wait for a reply that never comes.
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 8);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        // sin_port is in network byte order, hence ntohs before it is kept as a plain int.
        port_ = ntohs(addr.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    int port() const { return port_; }

    // A listener is opened only to learn a free port. It is closed when gone is destroyed on
    // return, so the port had a listener a moment ago and has none now, and a connection to it is
    // refused instead of hanging.
    static int closedPort() {
        SilentListener gone;
        return gone.port();  // closed again when gone ends
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// Each test gets its own temporary folder, holding thehighscore.txt with known bytes, and a new
// model, so expectUntouched can compare against a fixed starting state.
class OnlineDownload : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The known contents let a test tell that a failed download left the old file byte for
        // byte.
        writeFile("old list\n");
    }

    QString listPath() const { return dir_.filePath("thehighscore.txt"); }

    void writeFile(const QByteArray& bytes) {
        QFile file(listPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray fileBytes() const {
        QFile file(listPath());
        // "(none)" stands in for a missing or unreadable file and can never equal the expected
        // list contents.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    // The temporary folder is where the model writes the list. The result names the levels whose
    // fields were filled and is empty when nothing was taken.
    std::vector<int> refresh(const std::string& base, DownloadLimits limits = {}) {
        return model_.refresh(base, dir_.path(), limits);
    }
    void expectUntouched() {
        EXPECT_EQ(model_.field(1), "???");
        EXPECT_EQ(model_.field(2), "???");
        EXPECT_EQ(model_.field(3), "???");
        EXPECT_EQ(fileBytes(), "old list\n");
        // Nothing is left behind beside the list.
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList({"thehighscore.txt"}));
    }

    QTemporaryDir dir_;
    OnlineTopScores model_;
};

LocalHttpServer listServer(const std::string& body) {
    return LocalHttpServer([body](httplib::Server& s) {
        s.Get("/brixel/thehighscore.php", [body](const httplib::Request&, httplib::Response& r) {
            r.set_content(body, "text/plain");
        });
    });
}

TEST_F(OnlineDownload, ThreeLinesFillLevelsOneAndTwoAndReplaceTheFile) {
    const std::string body = "Brixel online top scores\n900  ann  80  1-1-2024\n700  bo  90  x\n";
    LocalHttpServer server = listServer(body);
    EXPECT_EQ(refresh(server.address("/brixel/")), std::vector<int>({1, 2}));
    EXPECT_EQ(model_.field(1), "900  ann  80  1-1-2024");
    EXPECT_EQ(model_.field(2), "700  bo  90  x");
    EXPECT_EQ(model_.field(3), "???");
    EXPECT_EQ(fileBytes().toStdString(), body);
}

TEST_F(OnlineDownload, AnEmptyLineTwoLeavesLevelTwo) {
    LocalHttpServer server = listServer("head\r\none\r\n\r\nthree\r\n");
    EXPECT_EQ(refresh(server.address("/brixel")), std::vector<int>({1, 3}));
    EXPECT_EQ(model_.field(1), "one");
    EXPECT_EQ(model_.field(2), "???");
    EXPECT_EQ(model_.field(3), "three");
}

TEST_F(OnlineDownload, FailuresLeaveTheFieldsAndTheOldFile) {
    LocalHttpServer server([](httplib::Server& s) {
        s.Get("/brixel/thehighscore.php", [](const httplib::Request&, httplib::Response& r) {
            r.status = 500;
            r.set_content("head\nerror page\nline\nline\n", "text/plain");
        });
        // The answer is "head\n" (5 bytes) plus 65536 x's plus "\n", 65542 bytes in all, over the
        // 64 KiB bound by 6 bytes.
        s.Get("/big/thehighscore.php", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("head\n" + std::string(64 * 1024, 'x') + "\n", "text/plain");
        });
    });
    // Answers a list whose bytes would be shown if they were taken.
    const std::string list = "head\nann 900\nbo 700\n";
    // The canned reply always carries the same 20-byte list, whatever the status line or
    // Content-Length claims. "/cut/" therefore promises 100 bytes and ends after 20.
    const auto answer = [&list](const std::string& statusLine, std::size_t length) {
        return "HTTP/1.1 " + statusLine +
               "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(length) +
               "\r\nConnection: close\r\n\r\n" + list;
    };
    // Raw replies are sent as given, so status lines and lengths that a normal server would not
    // produce can be served.
    CannedHttpServer hostile({
        {"/cut/thehighscore.php", answer("200 OK", 100)},
        {"/choices/thehighscore.php", answer("300 Multiple Choices", list.size())},
        {"/nowhere/thehighscore.php", answer("302 Found", list.size())},
    });
    // The listener must live for the whole loop so that the "never answers" base keeps hanging
    // rather than being refused.
    SilentListener silent;
    const std::string bases[] = {
        server.address("/elsewhere/"),  // 404
        server.address("/brixel/"),     // 500 with a body
        server.address("/big/"),        // more than 64 KiB
        hostile.address("/cut/"),       // 20 bytes of the 100 promised, then the end
        hostile.address("/choices/"),   // a redirect that is not followed
        hostile.address("/nowhere/"),   // a redirect to no Location
        "http://127.0.0.1:" + std::to_string(SilentListener::closedPort()) + "/",
        "http://127.0.0.1:" + std::to_string(silent.port()) + "/",  // never answers
        "ftp://127.0.0.1/",
        "not an address",
    };
    // The 400 ms overall bound keeps the silent listener case short. Every base must fill nothing
    // and change neither the fields nor the file.
    for (const std::string& base : bases) {
        DownloadLimits limits;
        limits.totalWait = std::chrono::milliseconds(400);
        EXPECT_TRUE(refresh(base, limits).empty()) << base;
        expectUntouched();
    }
}

TEST_F(OnlineDownload, ASlowTrickleIsCutOffByTheOverallBound) {
    std::atomic<bool> done{false};
    LocalHttpServer server([&done](httplib::Server& s) {
        s.Get("/thehighscore.php", [&done](const httplib::Request&, httplib::Response& r) {
            // The provider is called again after each write. Each call sleeps 20 ms and then sends
            // one byte, so data keeps arriving and no single read waits long.
            r.set_chunked_content_provider("text/plain", [&done](size_t, httplib::DataSink& sink) {
                // One byte every 20 ms: each read arrives in time, the whole never does.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // done is set only after refresh has returned, so the next call ends the chunked
                // answer instead of writing again.
                if (done) {
                    sink.done();
                    return true;
                }
                return sink.write("x", 1);
            });
        });
    });
    DownloadLimits limits;
    // At one byte per 20 ms, about 15 bytes arrive in 300 ms, and only the overall bound can end
    // the download.
    limits.totalWait = std::chrono::milliseconds(300);
    EXPECT_TRUE(refresh(server.address(), limits).empty());
    done = true;
    expectUntouched();
}

TEST_F(OnlineDownload, FollowsAtMostThreeRedirects) {
    LocalHttpServer server([](httplib::Server& s) {
        // The single digit after "hop" is the number of redirects still to come: hopN redirects to
        // hop(N-1) until hop0 serves the list.
        s.Get(R"(/hop(\d)/thehighscore\.php)", [](const httplib::Request& q, httplib::Response& r) {
            const int hop = std::stoi(q.matches[1]);
            if (hop == 0) {
                r.set_content("head\nafter redirects\nb\n", "text/plain");
            } else {
                r.set_redirect("/hop" + std::to_string(hop - 1) + "/thehighscore.php");
            }
        });
    });
    // hop4 needs four redirects, one more than allowed, so nothing is taken. hop3 then needs
    // exactly three and succeeds.
    EXPECT_TRUE(refresh(server.address("/hop4/")).empty());
    expectUntouched();
    EXPECT_EQ(refresh(server.address("/hop3/")), std::vector<int>({1, 2}));
    EXPECT_EQ(model_.field(1), "after redirects");
}

TEST_F(OnlineDownload, ABodyOfExactly64KiBIsAccepted) {
    std::string body = "head\nfirst\nsecond\n";
    body += std::string(64 * 1024 - body.size(), 'z');
    LocalHttpServer server = listServer(body);
    EXPECT_EQ(refresh(server.address("/brixel/")), std::vector<int>({1, 2, 3}));
    EXPECT_EQ(fileBytes().size(), 64 * 1024);
}

TEST_F(OnlineDownload, ALaterFailureKeepsTheTextsOfTheLastList) {
    {
        // The block stops the server once the first list is in. The failing refresh below must
        // then keep what that list left in the model and the file.
        LocalHttpServer server = listServer("head\na\nb\nc\n");
        refresh(server.address("/brixel/"));
    }
    EXPECT_TRUE(
        refresh("http://127.0.0.1:" + std::to_string(SilentListener::closedPort()) + "/").empty());
    EXPECT_EQ(model_.field(1), "a");
    EXPECT_EQ(model_.field(2), "b");
    EXPECT_EQ(model_.field(3), "c");
    EXPECT_EQ(fileBytes(), "head\na\nb\nc\n");
}

// An empty base means no download is tried at all, and nothing changes.
TEST_F(OnlineDownload, NoServerSetMeansNoDownload) {
    EXPECT_TRUE(refresh("").empty());
    expectUntouched();
}

TEST(DownloadToFile, AFolderThatCannotTakeTheFileIsAFailure) {
    LocalHttpServer server = listServer("head\na\nb\n");
    EXPECT_FALSE(
        scores::downloadToFile(QString::fromStdString(server.address("/brixel/thehighscore.php")),
                               "/nonexistent-folder/thehighscore.txt"));
}

// The list is written only over a regular file or nothing, and read only from a regular file:
// a FIFO, a link to one or a folder in its place stays as it is, and nothing waits on it.
TEST(DownloadToFile, WhatIsNoFileIsNeitherReplacedNorRead) {
    LocalHttpServer server = listServer("head\na\nb\nc\n");
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    ASSERT_TRUE(testing_support::makeFifo(folder / "fifo"));
    // The link points at the FIFO, so a check that follows links still finds no regular file
    // there.
    std::filesystem::create_symlink(folder / "fifo", folder / "link to fifo");
    std::filesystem::create_directory(folder / "folder");
    // Opening a FIFO blocks until its other end is opened, so a call that did so would wait here.
    // The guard bounds the loop to 30 seconds.
    const testing_support::HangGuard guard("the list in place of no file", std::chrono::seconds(30));
    for (const char* name : {"fifo", "link to fifo", "folder"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_FALSE(scores::downloadToFile(
            QString::fromStdString(server.address("/brixel/thehighscore.php")), path))
            << name;
        OnlineTopScores model;
        EXPECT_TRUE(model.applyFile(path).empty()) << name;
    }
    // Afterwards each entry keeps its own kind, so none was replaced by a downloaded file.
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "fifo"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link to fifo"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "folder"));
}

}  // namespace
