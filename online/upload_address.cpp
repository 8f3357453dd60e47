// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/upload_address.h"

#include <QString>
#include <algorithm>

#include "online/query_value_encoding.h"
#include "online/score_scramble.h"

namespace scores {

std::string serverFolder(const std::string& baseAddress) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const auto first = std::find_if_not(baseAddress.begin(), baseAddress.end(), blank);
    // base() turns the reverse iterator into one past the last non-blank character; for an empty
    // or all-blank setting the two iterators meet or cross.
    const auto last = std::find_if_not(baseAddress.rbegin(), baseAddress.rend(), blank).base();
    if (first >= last) {
        return {};
    }
    std::string folder(first, last);
    // folder is not empty here, so back() is valid; an address already ending in "/" is left as it
    // is.
    if (folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

std::string uploadAddress(const std::string& baseAddress, const UploadEntry& entry,
                          genetics::RandomSource& random, const std::string& code) {
    const std::string folder = serverFolder(baseAddress);
    if (folder.empty()) {
        return {};
    }
    std::string name = entry.name;
    // "Ann Lee" is sent as "Ann_Lee", not with a %20 escape.
    std::replace(name.begin(), name.end(), ' ', '_');
    const std::string score = scrambleScore(entry.score, random);
    // Every value is escaped, the scrambled score included: its ")8" goes out as "%298", since ')'
    // is escaped and digits are not.
    std::string address =
        folder + "upload_score.php?naam=" + encodeQueryValue(name) +
        "&lengte=" + encodeQueryValue(entry.length) + "&level=" + encodeQueryValue(entry.level) +
        "&datum=" + encodeQueryValue(entry.date) + "&score=" + encodeQueryValue(score);
    if (!code.empty()) {
        address += "&code=" + encodeQueryValue(code);
    }
    return address;
}

QString uploadBestScore(const std::string& baseAddress, const UploadEntry& entry,
                        genetics::RandomSource& random, UrlOpener& opener,
                        const std::string& code) {
    const std::string address = uploadAddress(baseAddress, entry, random, code);
    if (address.empty()) {
        return {};
    }
    return opener.open(QString::fromStdString(address));
}

}  // namespace scores
