// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/class_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "online/challenge_code.h"
#include "online/query_parsing.h"
#include "server/admin_commands.h"

namespace score_server {

namespace {

// The page's words in one language. tag is the two-letter code used in lang attributes and in the
// lang query field.
struct Texts {
    const char* tag;
    const char* languageName;
    const char* classWord;
    const char* renews;
    const char* best;
    const char* all;
    const char* chart;
    const char* median;
    const char* csv;
    const char* none;
    const char* pupil;
    const char* level;
    const char* score;
    const char* length;
    const char* date;
    const char* time;
    const char* languages;
};

// textsOf and languageOfTag use the index of a row as its PageLanguage value, so the rows must
// stay in the order of that enumeration. languageOfTag checks exactly five rows.
constexpr Texts kTexts[] = {
    {"nl", "Nederlands", "Klas", "Deze pagina vernieuwt zich elke 15 seconden.",
     "Beste per niveau", "Alle spellen, nieuwste eerst", "Scores in de loop van de tijd",
     "mediaan", "Deze spellen als CSV downloaden", "Nog geen spellen.", "Leerling", "Niveau",
     "Score", "Gemiddelde lengte", "Datum", "Tijd", "Taal"},
    {"en", "English", "Class", "This page renews itself every 15 seconds.", "Best per level",
     "All games, newest first", "Scores over time", "median", "Download these games as CSV",
     "No games yet.", "Pupil", "Level", "Score", "Mean length", "Date", "Time", "Language"},
    {"de", "Deutsch", "Klasse", "Diese Seite erneuert sich alle 15 Sekunden.", "Beste je Stufe",
     "Alle Spiele, neueste zuerst", "Punkte im Lauf der Zeit", "Median",
     "Diese Spiele als CSV herunterladen", "Noch keine Spiele.", "Schüler", "Stufe", "Punkte",
     "Mittlere Länge", "Datum", "Uhrzeit", "Sprache"},
    {"es", "Español", "Clase", "Esta página se actualiza cada 15 segundos.", "Mejor por nivel",
     "Todas las partidas, las más recientes primero", "Puntuaciones a lo largo del tiempo",
     "mediana", "Descargar estas partidas en CSV", "Todavía no hay partidas.", "Alumno",
     "Nivel", "Puntuación", "Longitud media", "Fecha", "Hora", "Idioma"},
    {"fr", "Français", "Classe", "Cette page se met à jour toutes les 15 secondes.",
     "Meilleur par niveau", "Toutes les parties, les plus récentes d'abord",
     "Scores au fil du temps", "médiane", "Télécharger ces parties en CSV",
     "Pas encore de parties.", "Élève", "Niveau", "Score", "Longueur moyenne", "Date", "Heure",
     "Langue"},
};

const Texts& textsOf(PageLanguage language) { return kTexts[static_cast<int>(language)]; }

// Only the first two characters are lowercased and compared. A longer tag is accepted only when a
// '-' or '_' follows them: "EN-gb" and "de_AT" match, while "eng" does not.
std::optional<PageLanguage> languageOfTag(std::string_view tag) {
    std::string lower;
    for (const char c : tag.substr(0, 2)) {
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (tag.size() > 2 && tag[2] != '-' && tag[2] != '_') {
        return std::nullopt;
    }
    for (int i = 0; i < 5; ++i) {
        if (lower == kTexts[i].tag) {
            return static_cast<PageLanguage>(i);
        }
    }
    return std::nullopt;
}

std::string_view trim(std::string_view s) {
    // Strips spaces and tabs only.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// Seconds since the epoch of "YYYY-MM-DDTHH:MM:SSZ"; 0 when it is not that.
std::int64_t epochOf(const std::string& iso) {
    std::tm tm{};
    // The widths cap each field. A trailing "Z", or anything after the seconds, is not checked,
    // and timegm reads the fields as UTC.
    if (std::sscanf(iso.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                    &tm.tm_hour, &tm.tm_min, &tm.tm_sec) != 6) {
        return 0;
    }
    // struct tm counts years from 1900 and months from 0.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return static_cast<std::int64_t>(timegm(&tm));
}

// The date and the time of a stored game on the server's clock.
std::pair<std::string, std::string> localDateTime(const std::string& received) {
    // A received text that cannot be read becomes 0, which is shown as the epoch in the server's
    // local time.
    const std::time_t t = static_cast<std::time_t>(epochOf(received));
    std::tm local{};
    localtime_r(&t, &local);
    char date[16];
    char time[8];
    // date holds "YYYY-MM-DD" (10 characters and a zero byte in 16), and time holds "HH:MM".
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    std::strftime(time, sizeof time, "%H:%M", &local);
    return {date, time};
}

std::string number(double value) {
    char text[32];
    // Prints one decimal: 12.34 gives "12.3".
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Takes a copy, so the caller's order is left as it is. An even count averages the middle two: {9,
// 1, 4, 3} sorts to 1 3 4 9 and gives 3.5. There must be at least one score.
double median(std::vector<int> scores) {
    std::sort(scores.begin(), scores.end());
    const std::size_t n = scores.size();
    return n % 2 == 1 ? scores[n / 2] : (scores[n / 2 - 1] + scores[n / 2]) / 2.0;
}

// The colours of levels 1, 2 and 3, shared by the chart's marks, median lines and legend.
constexpr const char* kLevelColour[] = {"#1b7a2f", "#c25400", "#6a2c91"};

std::string gameRows(const std::vector<ClassGame>& games) {
    std::string rows;
    for (const ClassGame& g : games) {
        const auto [date, time] = localDateTime(g.received);
        // Only the name comes from a player and is escaped; the numbers and the strftime output
        // need no escaping.
        rows += "<tr><td>" + escapeHtml(g.name) + "</td><td class=\"n\">" +
                std::to_string(g.level) + "</td><td class=\"n\">" + std::to_string(g.score) +
                "</td><td class=\"n\">" + std::to_string(g.length) + "</td><td>" + date +
                "</td><td>" + time + "</td></tr>\n";
    }
    return rows;
}

std::string table(const Texts& t, const std::string& caption, const std::string& rows) {
    // The caption and the headings come from kTexts and go in unescaped.
    return "<table>\n<caption>" + caption + "</caption>\n<thead><tr><th scope=\"col\">" +
           t.pupil + "</th><th scope=\"col\">" + t.level + "</th><th scope=\"col\">" + t.score +
           "</th><th scope=\"col\">" + t.length + "</th><th scope=\"col\">" + t.date +
           "</th><th scope=\"col\">" + t.time + "</th></tr></thead>\n<tbody>\n" + rows +
           "</tbody>\n</table>\n";
}

}  // namespace

PageLanguage pageLanguage(std::string_view lang, std::string_view acceptLanguage) {
    // An explicit lang of exactly two characters wins. "en-GB" in lang is passed over, and the
    // Accept-Language header decides.
    if (const auto chosen = languageOfTag(lang); chosen && lang.size() == 2) {
        return *chosen;
    }
    // The first language of the list that the page knows, by order of quality.
    std::optional<PageLanguage> best;
    double bestQuality = 0;
    // A known language replaces the best only with a strictly higher quality, so among equal
    // qualities the first in the list wins and q=0 is never chosen. For "xx, fr;q=0.5, de;q=0.8":
    // xx is unknown, fr takes 0.5, and de beats it with 0.8.
    while (!acceptLanguage.empty()) {
        const std::size_t comma = acceptLanguage.find(',');
        std::string_view item = acceptLanguage.substr(0, comma);
        acceptLanguage = comma == std::string_view::npos ? std::string_view{}
                                                         : acceptLanguage.substr(comma + 1);
        double quality = 1;
        if (const std::size_t semicolon = item.find(';'); semicolon != std::string_view::npos) {
            const std::string_view parameter = trim(item.substr(semicolon + 1));
            item = item.substr(0, semicolon);
            // Only a parameter that starts with "q=" sets the quality; any other leaves it at 1.
            if (parameter.rfind("q=", 0) == 0) {
                quality = std::atof(std::string(parameter.substr(2)).c_str());
            }
        }
        const auto language = languageOfTag(trim(item));
        if (language && quality > bestQuality) {
            best = language;
            bestQuality = quality;
        }
    }
    // Falls back to English when no item names a known language.
    return best.value_or(PageLanguage::English);
}

std::string scoreChartSvg(const std::vector<ClassGame>& games, PageLanguage language) {
    const Texts& t = textsOf(language);
    constexpr int kWidth = 960, kHeight = 380, kLeft = 90, kRight = 250, kTop = 20, kBottom = 40;
    // The plot area is 620 by 320 pixels and starts at (90, 20); the 250 pixels on the right hold
    // the legend.
    const int plotWidth = kWidth - kLeft - kRight;
    const int plotHeight = kHeight - kTop - kBottom;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) +
                      "\" viewBox=\"0 0 " + std::to_string(kWidth) + " " +
                      std::to_string(kHeight) + "\" role=\"img\" aria-label=\"" + t.chart +
                      "\">\n<title>" + t.chart + "</title>\n";
    svg += "<rect x=\"" + std::to_string(kLeft) + "\" y=\"" + std::to_string(kTop) +
           "\" width=\"" + std::to_string(plotWidth) + "\" height=\"" +
           std::to_string(plotHeight) + "\" fill=\"#fff\" stroke=\"#444\"/>\n";
    // An empty list gives only the empty frame.
    if (games.empty()) {
        return svg + "</svg>\n";
    }
    std::int64_t first = epochOf(games.front().received), last = first;
    // low and high start at 0, so the range always includes zero: scores from 40 to 90 give low 0
    // and high 90.
    int low = 0, high = 0;
    for (const ClassGame& g : games) {
        first = std::min(first, epochOf(g.received));
        last = std::max(last, epochOf(g.received));
        low = std::min(low, g.score);
        high = std::max(high, g.score);
    }
    // Since low ≤ 0 ≤ high, equal ends happen only when every score is 0; raising high to 1 keeps
    // the division in y finite.
    if (high == low) {
        high = low + 1;
    }
    // Time runs left to right from the first game received to the last. When all games share one
    // second, every mark sits in the middle.
    const auto x = [&](const ClassGame& g) {
        return last == first ? kLeft + plotWidth / 2.0
                             : kLeft + plotWidth * double(epochOf(g.received) - first) /
                                           double(last - first);
    };
    // Higher scores sit higher. With low 0 and high 90, a score of 45 gives 20 + 320 × 0.5 = 180.
    const auto y = [&](double score) {
        return kTop + plotHeight * (1.0 - (score - low) / double(high - low));
    };
    // The axis: the lowest and highest score, and zero where the scores cross it.
    for (const int tick : {low, high}) {
        // The 6 pixels lower the baseline of the 18-pixel text so that it centres on the score's
        // height.
        svg += "<text x=\"" + std::to_string(kLeft - 8) + "\" y=\"" + number(y(tick) + 6) +
               "\" text-anchor=\"end\" font-size=\"18\">" + std::to_string(tick) + "</text>\n";
    }
    // Only levels 1 to 3 are drawn; a game of any other level gets no mark.
    for (int level = 1; level <= 3; ++level) {
        std::vector<int> scores;
        const char* colour = kLevelColour[level - 1];
        for (const ClassGame& g : games) {
            if (g.level != level) {
                continue;
            }
            scores.push_back(g.score);
            const std::string cx = number(x(g)), cy = number(y(g.score));
            // Each level its own shape as well as its own colour.
            if (level == 1) {
                svg += "<circle cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"6\" fill=\"" + colour +
                       "\"/>\n";
            } else if (level == 2) {
                // The square is centred on the point: its corner sits 6 pixels left of it and 6
                // above, with sides of 12.
                svg += "<rect x=\"" + number(x(g) - 6) + "\" y=\"" + number(y(g.score) - 6) +
                       "\" width=\"12\" height=\"12\" fill=\"" + colour + "\"/>\n";
            } else {
                // A triangle with its apex 7 pixels above the point, 14 pixels wide and 12 tall.
                svg += "<path d=\"M" + cx + " " + number(y(g.score) - 7) + " l7 12 h-14 z\" fill=\"" +
                       colour + "\"/>\n";
            }
        }
        // A level without games gets neither a median line nor a legend row. The other levels keep
        // the row of their level number, at 24 pixels per level.
        if (scores.empty()) {
            continue;
        }
        const double m = median(scores);
        // The dashed line spans the whole plot width at the height of the level's median.
        svg += "<line x1=\"" + std::to_string(kLeft) + "\" x2=\"" +
               std::to_string(kLeft + plotWidth) + "\" y1=\"" + number(y(m)) + "\" y2=\"" +
               number(y(m)) + "\" stroke=\"" + colour +
               "\" stroke-width=\"2\" stroke-dasharray=\"8 6\"/>\n";
        // The legend: one row per level, beside the plot, so that equal medians stay legible.
        svg += "<text x=\"" + std::to_string(kLeft + plotWidth + 14) + "\" y=\"" +
               std::to_string(kTop + 24 * level) + "\" font-size=\"18\" fill=\"" + colour + "\">" +
               t.level + " " + std::to_string(level) + ": " + t.median + " " + number(m) +
               "</text>\n";
    }
    return svg + "</svg>\n";
}

std::string classPageHtml(const std::string& code, const std::string& key,
                          const std::vector<ClassGame>& games, PageLanguage language) {
    const Texts& t = textsOf(language);
    // The code is escaped here, so the title is used as it is below.
    const std::string title = std::string(t.classWord) + " " + escapeHtml(code);
    std::string html = std::string("<!DOCTYPE html>\n<html lang=\"") + t.tag +
                       "\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<meta http-equiv=\"refresh\" content=\"15\">\n<title>" +
                       title + " - Brixel</title>\n" +
                       "<style>\n"
                       "body{font-family:sans-serif;font-size:26px;margin:0.6em 1em;color:#111}\n"
                       "h1{font-size:1.8em;margin:0.2em 0}h2{font-size:1.3em;margin:0.8em 0 0.3em}\n"
                       "table{border-collapse:collapse}\n"
                       "caption{text-align:left;font-weight:bold;font-size:1.3em;"
                       "margin:0.8em 0 0.3em}\n"
                       "th,td{padding:0.15em 0.7em;border-bottom:1px solid #999;text-align:left}\n"
                       "td.n{text-align:right}nav a{margin-right:0.8em}\n"
                       "svg{max-width:100%;height:auto}\n"
                       "</style>\n</head>\n<body>\n";
    html += std::string("<nav aria-label=\"") + t.languages + "\">";
    // One link per language. Each carries the key, so switching language keeps the page open, and
    // "&amp;" is the escaped separator inside the attribute.
    for (const Texts& other : kTexts) {
        html += std::string("<a href=\"/class/") + escapeHtml(code) + "?key=" + escapeHtml(key) +
                "&amp;lang=" + other.tag + "\" hreflang=\"" + other.tag + "\" lang=\"" +
                other.tag + "\">" + other.languageName + "</a>";
    }
    html += "</nav>\n<h1>" + title + "</h1>\n<p>" + t.renews + "</p>\n";
    // With no games the page ends after the notice, without tables, chart or CSV link.
    if (games.empty()) {
        return html + "<p>" + t.none + "</p>\n</body>\n</html>\n";
    }
    // The best of each level: the highest score, the earliest of equal ones.
    std::vector<ClassGame> best;
    for (int level = 1; level <= 3; ++level) {
        const ClassGame* top = nullptr;
        for (const ClassGame& g : games) {
            // A smaller id wins a tie. Levels without games are left out, so best holds at most
            // three rows, in level order.
            if (g.level == level && (top == nullptr || g.score > top->score ||
                                     (g.score == top->score && g.id < top->id))) {
                top = &g;
            }
        }
        if (top != nullptr) {
            best.push_back(*top);
        }
    }
    // The page shows the best table, then the chart, then every game in the order given, and last
    // the CSV link.
    html += table(t, t.best, gameRows(best));
    html += "<h2>" + std::string(t.chart) + "</h2>\n" + scoreChartSvg(games, language);
    html += table(t, t.all, gameRows(games));
    // The CSV address is the page's path with ".csv" and the same key, which answer recognises.
    html += "<p><a href=\"/class/" + escapeHtml(code) + ".csv?key=" + escapeHtml(key) + "\">" +
            t.csv + "</a></p>\n</body>\n</html>\n";
    return html;
}

std::string classCsv(const std::vector<ClassGame>& games) {
    // Its columns differ from those of the list command: received comes first, and there is no
    // code column, since every row has the class's code.
    std::string csv = "received,level,name,score,length,date\r\n";
    for (const ClassGame& g : games) {
        csv += csvField(g.received) + ',' + std::to_string(g.level) + ',' + csvField(g.name) +
               ',' + std::to_string(g.score) + ',' + std::to_string(g.length) + ',' +
               csvField(g.date) + "\r\n";
    }
    return csv;
}

// Claims every path under "/class/"; answer decides what is found there.
bool ClassPages::serves(std::string_view path) { return path.rfind("/class/", 0) == 0; }

HttpAnswer ClassPages::answer(std::string_view path, std::string_view query,
                              std::string_view acceptLanguage) {
    // Every refusal gives this same answer, so a wrong key, an unknown code and a malformed path
    // look alike to the client.
    static const HttpAnswer kNotFound{404, "text/plain; charset=utf-8", "Not found\n"};
    std::string_view name = path.substr(std::string_view("/class/").size());
    bool csv = false;
    // The "> 4" requires something before the suffix, so "/class/.csv" is not cut down to an empty
    // name.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".csv") {
        csv = true;
        name.remove_suffix(4);
    }
    const auto code = game::normaliseChallengeCode(name);
    const QueryFields fields = parseQuery(query);
    const auto key = fields.find("key");
    // *code != name refuses any path that is not already in normalised form, so each class has one
    // address. Anything but exactly one key field is refused, and the key is checked only for a
    // well-formed code.
    if (!code || code->empty() || *code != name || key == fields.end() ||
        fields.count("key") != 1 || !book_.keyMatches(*code, key->second)) {
        return kNotFound;
    }
    try {
        // Reads at most ClassBook::kGamesShown games, newest first.
        const std::vector<ClassGame> games = book_.games(*code);
        if (csv) {
            return {200, "text/csv; charset=utf-8", classCsv(games)};
        }
        // An absent lang becomes the empty string, which leaves the choice to Accept-Language.
        const auto lang = fields.find("lang");
        return {200, "text/html; charset=utf-8",
                classPageHtml(*code, key->second, games,
                              pageLanguage(lang != fields.end() ? lang->second : std::string(),
                                           acceptLanguage))};
    } catch (const StoreError&) {
        // A read failure answers 500 with a short message, and the SQLite error does not reach the
        // client.
        return {500, "text/plain; charset=utf-8", "The games of this class cannot be read.\n"};
    }
}

}  // namespace score_server
