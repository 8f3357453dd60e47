// SPDX-License-Identifier: GPL-3.0-or-later
// From the game's upload to the online field: the score server runs on 127.0.0.1, the address
// the game builds is fetched as a browser would, and the next download fills the field.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

// Every printable ASCII character, and names in other scripts, reach the server's store as
// typed (blanks as "_"): the game's address is fetched as a browser fetches it and the level's
// best game is read back from the store.
TEST(OnlineEndToEnd, EveryNameIsStoredAsTyped) {
    QTemporaryDir programDir;
    ASSERT_TRUE(programDir.isValid());
    ScoreStore store(programDir.filePath("server.sqlite").toStdString());
    RateLimiter uploads(1000000);
    ScoreService service(store, uploads);
    ScoreHttpServer server(service);
    const int port = server.bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.run(); });
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    std::vector<std::string> names = {"Zo\xC3\xAB", "\xE5\xBC\xA0\xE4\xBC\x9F",
                                      "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "\xF0\x9F\x8C\xB1 sprout",
                                      "caf\xC3\xA9 \xC3\x87"
                                      "elik"};
    for (char c = 0x20; c < 0x7F; ++c) {
        names.push_back(std::string("a") + c + "b");
    }
    genetics::SeededRandom random(genetics::SeededRandom::clockSeed());
    int score = 1000;
    for (const std::string& name : names) {
        testing_support::RecordingUrlOpener browser;
        ++score;  // each game beats the one before, so it is the level's best
        scores::uploadBestScore(base, {std::to_string(score), "88", "1", name, "1-6-2024"}, random,
                                browser);
        ASSERT_EQ(browser.opened.size(), 1);
        const QUrl strict(browser.opened[0], QUrl::StrictMode);
        EXPECT_TRUE(strict.isValid()) << name << ": " << strict.errorString().toStdString();
        const Fetched page = fetch(browser.opened[0]);
        EXPECT_EQ(page.status, 200) << name << ": " << page.body.toStdString();
        const std::optional<ScoreEntry> best = store.best(1);
        ASSERT_TRUE(best.has_value()) << name;
        std::string typed = name;
        std::replace(typed.begin(), typed.end(), ' ', '_');
        EXPECT_EQ(best->name, typed);
        EXPECT_EQ(best->score, score) << name;
    }

    server.stop();
    serving.join();
}

}  // namespace
