// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace score_server {

using QueryFields = std::multimap<std::string, std::string>;

// The text of a query with its "%XX" escapes decoded and "+" read as a blank; a "%" that is not
// followed by two hex digits stays as it is.
std::string decodeQueryText(std::string_view text);

// Whether every "%" in the text starts an escape of two hex digits, as a query must be written.
bool percentEscapesValid(std::string_view text);

// The fields of a query ("a=1&b=2", without the "?"): split at "&", each at its first "=",
// keys and values decoded. Empty pieces are skipped; a piece without "=" has an empty value.
QueryFields parseQuery(std::string_view query);

// The query part of a request target ("/path?query#fragment" gives "query").
std::string_view queryOf(std::string_view target);

}  // namespace score_server
