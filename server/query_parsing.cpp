/*
 * Parses URL query strings. queryOf cuts the query out of a request target, and parseQuery splits
 * it into name and value pairs. Each name and value is decoded by decodeQueryText, which turns '+'
 * into a space and complete %XX escapes into bytes. percentEscapesValid lets a caller check
 * beforehand that every '%' starts a complete escape.
 */
#include "server/query_parsing.h"

namespace score_server {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

// A '%' without two hex digits after it is copied as it stands, so "100%" stays "100%", while
// "a%41+b" becomes "aA b".
std::string decodeQueryText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

bool percentEscapesValid(std::string_view text) {
    // Text without '%' passes; "%4" at the end or "%zz" fails.
    for (std::size_t i = text.find('%'); i != std::string_view::npos; i = text.find('%', i + 1)) {
        if (i + 2 >= text.size() || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0) {
            return false;
        }
    }
    return true;
}

QueryFields parseQuery(std::string_view query) {
    QueryFields fields;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        // Empty pieces, as from "a=1&&b" or a trailing '&', add nothing.
        if (piece.empty()) {
            continue;
        }
        // Only the first '=' splits, so "a=b=c" gives name "a" and value "b=c"; a piece without
        // '=' gets an empty value.
        const std::size_t eq = piece.find('=');
        if (eq == std::string_view::npos) {
            fields.emplace(decodeQueryText(piece), std::string{});
        } else {
            fields.emplace(decodeQueryText(piece.substr(0, eq)),
                           decodeQueryText(piece.substr(eq + 1)));
        }
    }
    return fields;
}

std::string_view queryOf(std::string_view target) {
    // The fragment is cut first, so "/x?a=1#f" gives "a=1" and "/x#f?a" gives an empty query.
    const std::size_t hash = target.find('#');
    target = target.substr(0, hash);
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos) {
        return {};
    }
    return target.substr(question + 1);
}

}  // namespace score_server
