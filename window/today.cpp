// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/today.h"

#include <QDate>
#include <QLocale>

namespace scores {

std::string shortDate(const QLocale& locale, const QDate& date) {
    // Qt gives a QString; toStdString turns it into UTF-8.
    return locale.toString(date, QLocale::ShortFormat).toStdString();
}

std::string todayShortDate() {
    // Uses the system locale and the local clock, so the text follows the user's settings.
    return shortDate(QLocale::system(), QDate::currentDate());
}

}  // namespace scores
