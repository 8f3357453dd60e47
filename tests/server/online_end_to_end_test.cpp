// From the game's upload to the online field: the score server runs on 127.0.0.1, the address
// the game builds is fetched as a browser would, and the next download fills the field.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <thread>

#include "genetics/seeded_random.h"
#include "online/online_top_scores.h"
#include "online/upload_address.h"
#include "server/score_http_server.h"
#include "support/recording_url_opener.h"

namespace {

using namespace score_server;

struct Fetched {
    int status = 0;
    QByteArray body;
};

// What a browser would get for address, waited for at most 10 s.
Fetched fetch(const QString& address) {
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(address, QUrl::StrictMode)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) {
        loop.exec();
    }
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

TEST(OnlineEndToEnd, AnUploadedBestRowAppearsInItsLevelsField) {
    QTemporaryDir programDir;
    ASSERT_TRUE(programDir.isValid());
    ScoreStore store(programDir.filePath("server.sqlite").toStdString());
    RateLimiter uploads(5);
    ScoreService service(store, uploads);
    ScoreHttpServer server(service);
    const int port = server.bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.run(); });
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    scores::OnlineTopScores fields;
    fields.refresh(base, programDir.path());  // an empty server: nothing to show yet
    EXPECT_EQ(fields.field(2), "???");

    genetics::SeededRandom random(genetics::SeededRandom::clockSeed());
    testing_support::RecordingUrlOpener browser;
    scores::uploadBestScore(base, {"4321", "88", "2", "Zo\xC3\xAB & co", "1-6-2024"}, random,
                            browser);
    ASSERT_EQ(browser.opened.size(), 1);
    const Fetched page = fetch(browser.opened[0]);
    EXPECT_EQ(page.status, 200) << page.body.toStdString();
    EXPECT_TRUE(page.body.contains("4321 by Zo\xC3\xAB_&amp;_co")) << page.body.toStdString();

    EXPECT_EQ(fields.refresh(base, programDir.path()), std::vector<int>({2}));
    EXPECT_EQ(fields.field(1), "???");
    EXPECT_EQ(fields.field(2).toStdString(), "4321  Zo\xC3\xAB_&_co  88  1-6-2024");
    EXPECT_EQ(fields.field(3), "???");

    server.stop();
    serving.join();
}

}  // namespace
