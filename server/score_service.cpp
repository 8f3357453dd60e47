#include "server/score_service.h"

#include "online/challenge_code.h"
#include "online/query_parsing.h"
#include "server/upload_validation.h"

namespace score_server {

namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";

HttpAnswer page(int status, const std::string& title, const std::string& content) {
    return {status, kHtml,
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
                "</title></head>\n<body><h1>" + title + "</h1>\n" + content + "</body></html>\n"};
}

}  // namespace

ScoreService::ScoreService(ScoreStore& store, RateLimiter& uploads)
    : store_(store), uploads_(uploads) {}

HttpAnswer ScoreService::upload(std::string_view query, const std::string& client) {
    if (!uploads_.allow(client)) {
        return page(429, "Too many uploads",
                    "<p>Too many uploads from this computer; wait a moment and try again.</p>\n");
    }
    UploadCheck check = checkUpload(parseQuery(query));
    if (!percentEscapesValid(query)) {
        check.problems.insert(check.problems.begin(),
                              "query: a \"%\" not followed by two hexadecimal digits");
    }
    if (!check.ok()) {
        std::string items;
        for (const std::string& problem : check.problems) {
            items += "<li>" + escapeHtml(problem) + "</li>\n";
        }
        return page(400, "Score not stored", "<ul>\n" + items + "</ul>\n");
    }
    try {
        store_.add(check.entry, client);
    } catch (const StoreError&) {
        return page(500, "Score not stored", "<p>The server could not store the score.</p>\n");
    }
    const ScoreEntry& e = check.entry;
    return page(200, "Score stored",
                "<p>Level " + std::to_string(e.level) + ": " + std::to_string(e.score) + " by " +
                    escapeHtml(e.name) + ", length " + std::to_string(e.length) + ", " +
                    escapeHtml(e.date) + ".</p>\n");
}

HttpAnswer ScoreService::list(std::string_view query) {
    const QueryFields fields = parseQuery(query);
    std::string code;
    if (fields.count("code") > 1) {
        return {400, "text/plain; charset=utf-8", "code: given more than once\n"};
    }
    if (fields.count("code") == 1) {
        const auto normalised = game::normaliseChallengeCode(fields.find("code")->second);
        if (!normalised || !percentEscapesValid(query)) {
            return {400, "text/plain; charset=utf-8", "code: not up to 12 letters and digits\n"};
        }
        code = *normalised;
    }
    std::string body =
        code.empty() ? "Brixel online top scores: score, name, length, date\n"
                     : "Brixel online top scores of code " + code + ": score, name, length, date\n";
    try {
        for (int level = 1; level <= 3; ++level) {
            if (const auto entry = store_.best(level, code)) {
                body += listLine(*entry);
            }
            body += '\n';
        }
    } catch (const StoreError&) {
        return {500, "text/plain; charset=utf-8", "The score list cannot be read.\n"};
    }
    return {200, "text/plain; charset=utf-8", body};
}

std::string listLine(const ScoreEntry& entry) {
    return std::to_string(entry.score) + "  " + entry.name + "  " + std::to_string(entry.length) +
           "  " + entry.date;
}

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace score_server
