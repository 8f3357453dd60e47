// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class QDate;
class QLocale;

namespace scores {

// A date in the locale's short date format, as UTF-8.
std::string shortDate(const QLocale& locale, const QDate& date);

// Today's date in the user's short date format.
std::string todayShortDate();

}  // namespace scores
