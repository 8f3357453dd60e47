// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/query_parsing.h"

#include "text/text_encoding.h"

namespace score_server {

std::string decodeQueryText(std::string_view text) {
    const auto digit = [](char c) {
        return text_encoding::hexDigitValue(static_cast<unsigned char>(c));
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // '+' becomes a blank only when written plainly, so "%2B" still decodes to a literal '+'.
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && digit(text[i + 1]) >= 0 &&
                   digit(text[i + 2]) >= 0) {
            // High digit first: "%41" gives 4 * 16 + 1 = 65, 'A'; i then skips the two digits.
            out += static_cast<char>(digit(text[i + 1]) * 16 + digit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

bool percentEscapesValid(std::string_view text) {
    for (std::size_t i = text.find('%'); i != std::string_view::npos; i = text.find('%', i + 1)) {
        // Fewer than two characters after the '%' also fail, so a trailing "%" or "%4" makes the
        // text invalid.
        if (i + 2 >= text.size() ||
            text_encoding::hexDigitValue(static_cast<unsigned char>(text[i + 1])) < 0 ||
            text_encoding::hexDigitValue(static_cast<unsigned char>(text[i + 2])) < 0) {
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
        // Without '&' the rest is the last piece and query becomes empty, ending the loop; "a&&b"
        // yields an empty piece that is skipped.
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (piece.empty()) {
            continue;
        }
        // Only the first '=' splits, so "k=a=b" gives key "k" and value "a=b"; decoding comes
        // after the split, so an escaped "%3D" never splits.
        const std::size_t eq = piece.find('=');
        if (eq == std::string_view::npos) {
            // fields is a multimap, so repeated keys are all kept in order: "a=1&a=2" gives two
            // entries.
            fields.emplace(decodeQueryText(piece), std::string{});
        } else {
            fields.emplace(decodeQueryText(piece.substr(0, eq)),
                           decodeQueryText(piece.substr(eq + 1)));
        }
    }
    return fields;
}

std::string_view queryOf(std::string_view target) {
    const std::size_t hash = target.find('#');
    // The fragment is cut first, so a '?' inside it is not taken as the query start: "/p#x?y"
    // gives empty.
    target = target.substr(0, hash);
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos) {
        return {};
    }
    return target.substr(question + 1);
}

}  // namespace score_server
