// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/font_warm_up.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringList>

namespace {

// The thread must not touch the toolkit's font database without an application: Qt ends the
// process when it is asked for fonts before a QGuiApplication exists.
TEST(FontWarmUp, WithoutAnApplicationReadsTheConfigurationOnly) {
    shell::FontWarmUp fonts;
    fonts.finish();
    fonts.finish();  // a second wait is harmless
    SUCCEED();
}

TEST(FontWarmUp, EndsWithoutBeingToldWhenDestroyed) {
    { shell::FontWarmUp fonts; }
    SUCCEED();
}

// Made before the application, as main() does: the fonts the window asks for on the main
// thread while the database is being filled on the other one are those of a plain start.
TEST(FontWarmUp, TheMainThreadMeasuresTextWhileTheDatabaseIsFilled) {
    shell::FontWarmUp fonts;
    int argc = 1;
    char name[] = "font_warm_up_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    fonts.applicationMade();

    QFont sans(QStringLiteral("Liberation Sans"));
    sans.setPixelSize(13);
    const QFontMetrics metrics(sans);
    EXPECT_GT(metrics.horizontalAdvance(QStringLiteral("volgende generatie")), 50);
    EXPECT_EQ(QFontInfo(sans).family(), QStringLiteral("Liberation Sans"));
    fonts.finish();
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Liberation Sans")));
}

}  // namespace
