// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/upload_validation.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include "online/challenge_code.h"
#include "online/score_unscramble.h"
#include "text/text_encoding.h"

namespace score_server {

namespace {

// A whole number in decimal with an optional sign and nothing else.
std::optional<std::int64_t> wholeNumber(const std::string& text) {
    // Texts longer than 12 characters are refused before parsing. This keeps every accepted value
    // far inside std::int64_t and rejects long zero-padded texts such as "0000000000001".
    if (text.empty() || text.size() > 12) {
        return std::nullopt;
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars accepts '-' but not '+', so one leading '+' is skipped unless it stands
    // alone or comes before '-'. "+5" gives 5, while "+" and "+-5" fail.
    if (*first == '+' && first + 1 != last && first[1] != '-') {
        ++first;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc{} || end != last) {
        return std::nullopt;
    }
    return value;
}

// The number of characters of a UTF-8 text without control characters; -1 otherwise.
int characterCount(const std::string& text) {
    if (!text_encoding::isValidUtf8(text)) {
        return -1;
    }
    int count = 0;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            return -1;
        }
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é", which is two
        // bytes, counts as one character.
        if ((c & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

// The single value of key, or a problem noted.
const std::string* single(const QueryFields& fields, const char* key,
                          std::vector<std::string>& problems) {
    // A key given twice is a problem, not a choice between its values. A null return tells the
    // caller to skip the rest of that field's checks.
    const auto count = fields.count(key);
    if (count == 0) {
        problems.push_back(std::string(key) + ": missing");
        return nullptr;
    }
    if (count > 1) {
        problems.push_back(std::string(key) + ": given more than once");
        return nullptr;
    }
    return &fields.find(key)->second;
}

void checkText(const std::string& text, const char* key, int maxCharacters,
               std::vector<std::string>& problems, std::string& out) {
    const int count = characterCount(text);
    // Checks run in this order: invalid text, then empty, then too long. out is set only when all
    // of them pass.
    if (count < 0) {
        problems.push_back(std::string(key) + ": not UTF-8 text without control characters");
    } else if (count == 0) {
        problems.push_back(std::string(key) + ": empty");
    } else if (count > maxCharacters) {
        problems.push_back(std::string(key) + ": longer than " + std::to_string(maxCharacters) +
                           " characters");
    } else {
        out = text;
    }
}

}  // namespace

UploadCheck checkUpload(const QueryFields& fields) {
    UploadCheck check;
    auto& problems = check.problems;

    // Every field is checked even after an earlier one has a problem, so problems lists all of the
    // upload's problems at once.
    if (const std::string* name = single(fields, "naam", problems)) {
        checkText(*name, "naam", kMaxNameCharacters, problems, check.entry.name);
    }
    if (const std::string* length = single(fields, "lengte", problems)) {
        const auto value = wholeNumber(*length);
        if (!value || *value < -kMaxLength || *value > kMaxLength) {
            problems.push_back("lengte: not a whole number from -1000 to 1000");
        } else {
            check.entry.length = static_cast<int>(*value);
        }
    }
    if (const std::string* level = single(fields, "level", problems)) {
        if (*level != "1" && *level != "2" && *level != "3") {
            problems.push_back("level: not 1, 2 or 3");
        } else {
            // After the exact match above, the text is a single digit, so "2" gives 2.
            check.entry.level = (*level)[0] - '0';
        }
    }
    if (const std::string* date = single(fields, "datum", problems)) {
        checkText(*date, "datum", kMaxDateCharacters, problems, check.entry.date);
    }
    if (const std::string* scrambled = single(fields, "score", problems)) {
        const auto text = unscrambleScore(*scrambled);
        if (!text) {
            problems.push_back("score: not in the game's scrambled form");
        } else if (text->find_first_not_of("0123456789") != std::string::npos) {
            problems.push_back("score: not a whole number once unscrambled");
        } else {
            // Leading zeros are stripped, keeping one digit for an all-zero text: "000" becomes
            // "0" and "007" becomes "7". This way wholeNumber's 12-character limit applies only to
            // the significant digits.
            const std::size_t firstDigit = std::min(text->find_first_not_of('0'), text->size() - 1);
            const auto value = wholeNumber(text->substr(firstDigit));
            // The unscrambled text holds only digits, so no sign can reach wholeNumber and only
            // the upper bound needs checking.
            if (!value || *value > kMaxScore) {
                problems.push_back("score: not from 0 to 536870911");
            } else {
                check.entry.score = static_cast<int>(*value);
            }
        }
    }
    // code is optional: when no code field is given, check.entry.code stays as the default
    // ScoreEntry holds it.
    const auto codes = fields.count("code");
    if (codes > 1) {
        problems.push_back("code: given more than once");
    } else if (codes == 1) {
        if (const auto code = game::normaliseChallengeCode(fields.find("code")->second)) {
            check.entry.code = *code;
        } else {
            problems.push_back("code: not up to 12 letters and digits");
        }
    }
    return check;
}

}  // namespace score_server
