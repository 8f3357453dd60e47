// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The teacher's class page: GET /class/CODE?key=KEY shows every game of a registered class,
// newest first, with the best per level on top and a chart of the scores over time; GET
// /class/CODE.csv?key=KEY gives the same games as CSV. A wrong or missing key and an unknown
// code get the same 404, so codes cannot be probed. The page is plain HTML (no script), renews
// itself every 15 seconds, and speaks the five languages of the game: the one named by
// "lang=" in the query, else the first of the request's Accept-Language that it knows, else
// English.

#include <string>
#include <string_view>
#include <vector>

#include "server/class_book.h"
#include "server/score_service.h"

namespace score_server {

enum class PageLanguage { Dutch, English, German, Spanish, French };

// The language of a request: lang (a two-letter code, may be empty) wins over acceptLanguage.
PageLanguage pageLanguage(std::string_view lang, std::string_view acceptLanguage);

// The page of a class's games (newest first), for the key that opened it.
std::string classPageHtml(const std::string& code, const std::string& key,
                          const std::vector<ClassGame>& games, PageLanguage language);
// The chart: the scores per level as dots over time, with each level's median.
std::string scoreChartSvg(const std::vector<ClassGame>& games, PageLanguage language);
// The games as CSV (RFC 4180, UTF-8): received, level, name, score, length, date.
std::string classCsv(const std::vector<ClassGame>& games);

class ClassPages {
  public:
    explicit ClassPages(ClassBook& book) : book_(book) {}

    // True for a path this serves ("/class/...").
    static bool serves(std::string_view path);
    // The answer to GET path?query with the request's Accept-Language header.
    HttpAnswer answer(std::string_view path, std::string_view query,
                      std::string_view acceptLanguage);

  private:
    ClassBook& book_;
};

}  // namespace score_server
