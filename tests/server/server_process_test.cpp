// SPDX-License-Identifier: GPL-3.0-or-later
// The server program itself: its options, and a shutdown by signal that keeps every entry.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "server/score_store.h"

namespace {

// The server program's path comes from the build, and each test runs it as a separate process.
const QString kProgram = QStringLiteral(BRIXEL_SCORE_SERVER);

struct Finished {
    int exitCode;
    QString out;
    QString err;
};

// Waits up to 30 s for the end, then returns the exit code and both outputs decoded as UTF-8.
Finished runToEnd(const QStringList& arguments) {
    QProcess process;
    process.start(kProgram, arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(ScoreServerProgram, HelpAndWrongOptions) {
    const Finished help = runToEnd({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--port")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("--uploads-per-second"));
    EXPECT_TRUE(help.out.contains("--version"));

    const Finished version = runToEnd({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The version output must be exactly one line: the program name, two dot-separated numbers and
    // a newline.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^brixel-score-server \\d+\\.\\d+\n$"))
                    .match(version.out)
                    .hasMatch())
        << version.out.toStdString();

    // Each must end with exit code 2 and a usage text on standard error. The cases are a port
    // above 65535, an option missing its value, an unknown option, a zero upload rate and an empty
    // database path.
    const QStringList wrong[] = {
        {"--port", "70000"},        {"--port"},      {"--colour", "red"},
        {"--uploads-per-second=0"}, {"--database="},
    };
    for (const QStringList& arguments : wrong) {
        const Finished run = runToEnd(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("Usage")) << run.err.toStdString();
    }
}

TEST(ScoreServerProgram, ABusyPortIsReported) {
    httplib::Server occupier;
    const int port = occupier.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    QTemporaryDir dir;
    const Finished run =
        runToEnd({"--port", QString::number(port), "--database", dir.filePath("scores.sqlite")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("cannot listen")) << run.err.toStdString();
}

TEST(ScoreServerProgram, StopsCleanlyOnASignalKeepingEveryEntry) {
    // Each signal gets a fresh database and server. A normal exit with code 0 shows the signal led
    // to a clean stop rather than a crash.
    for (const int signal : {SIGTERM, SIGINT}) {
        QTemporaryDir dir;
        const QString database = dir.filePath("scores.sqlite");
        QProcess process;
        process.start(kProgram, {"--port", "0", "--database", database});
        ASSERT_TRUE(process.waitForStarted(10000));
        QString banner;
        for (int i = 0; i < 100 && !banner.contains('\n'); ++i) {
            process.waitForReadyRead(100);
            banner += QString::fromUtf8(process.readAllStandardOutput());
        }
        // The port is the number in the first loopback address of the banner.
        const auto match = QRegularExpression("http://127\\.0\\.0\\.1:(\\d+)/").match(banner);
        ASSERT_TRUE(match.hasMatch()) << banner.toStdString();

        httplib::Client client("127.0.0.1", match.captured(1).toInt());
        client.set_read_timeout(5);
        // Four uploads with levels 1, 2, 3, 1 for p0 to p3.
        for (int i = 0; i < 4; ++i) {
            const std::string upload = "/upload_score.php?naam=p" + std::to_string(i) +
                                       "&lengte=1&level=" + std::to_string(1 + i % 3) +
                                       "&datum=d&score=)8AAAAI";
            auto r = client.Get(upload.c_str());
            ASSERT_TRUE(r);
            EXPECT_EQ(r->status, 200);
        }
        ::kill(static_cast<pid_t>(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        // The stop message on standard output must count the four stored games.
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardOutput()).contains("4 games stored"));

        // Reopened through the server's own store class after the process has ended.
        score_server::ScoreStore reopened(database.toStdString());
        EXPECT_EQ(reopened.count(), 4);
        ASSERT_TRUE(reopened.best(2).has_value());
        // p1 is the only upload at level 2, so it must be that level's best.
        EXPECT_EQ(reopened.best(2)->name, "p1");
    }
}

}  // namespace
