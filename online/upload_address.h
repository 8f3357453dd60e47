// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string>

#include "genetics/random_source.h"
#include "online/url_opener.h"

namespace scores {

// The cells of the high-score table's best row that the upload sends, as the grid shows them.
struct UploadEntry {
    std::string score;   // column 1
    std::string length;  // column 2
    std::string level;   // column 3
    std::string name;    // column 4
    std::string date;    // column 5
};

// The score server's folder with a final "/" (added when missing); empty when no server is set
// (an empty or blank setting).
std::string serverFolder(const std::string& baseAddress);

// The address that submits entry: serverFolder(baseAddress) + "upload_score.php?naam=...
// &lengte=...&level=...&datum=...&score=..." with the name's blanks as "_", the score scrambled
// (four letters drawn from random) and every value passed through encodeQueryValue; then
// "&code=..." when a class challenge code is given. Empty, with nothing drawn, when no server
// is set.
std::string uploadAddress(const std::string& baseAddress, const UploadEntry& entry,
                          genetics::RandomSource& random, const std::string& code = {});

// Builds the address and hands it to opener; does nothing when no server is set. Returns the
// opener's answer: empty when the address was handed over (or no server is set), else why the
// opener turned it down.
QString uploadBestScore(const std::string& baseAddress, const UploadEntry& entry,
                        genetics::RandomSource& random, UrlOpener& opener,
                        const std::string& code = {});

}  // namespace scores
