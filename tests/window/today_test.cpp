// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include "window/today.h"

namespace {

TEST(Today, WritesTheLocaleShortDate) {
    // A day above twelve keeps day and month apart in each expected text, so a locale that swapped
    // their order would fail the check.
    const QDate date(2005, 1, 31);
    EXPECT_EQ(scores::shortDate(QLocale(QLocale::Dutch, QLocale::Netherlands), date), "31-01-2005");
    EXPECT_EQ(scores::shortDate(QLocale(QLocale::English, QLocale::UnitedStates), date), "1/31/05");
    EXPECT_EQ(scores::shortDate(QLocale(QLocale::German, QLocale::Germany), date), "31.01.05");
}

}  // namespace
