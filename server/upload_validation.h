// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "online/query_parsing.h"
#include "server/score_entry.h"

namespace score_server {

// The bounds of an upload's fields.
inline constexpr int kMaxScore = (1 << 29) - 1;
inline constexpr int kMaxLength = 1000;
inline constexpr int kMaxNameCharacters = 25;
inline constexpr int kMaxDateCharacters = 20;

// What an upload carried: the entry when every field is right, otherwise one line per problem.
struct UploadCheck {
    ScoreEntry entry;
    std::vector<std::string> problems;
    bool ok() const { return problems.empty(); }
};

// Checks the fields of an upload (naam, lengte, level, datum, score): each present exactly
// once; level 1..3; score in the scrambled form and 0..2^29 - 1 once unscrambled; length a whole
// number -1000..1000; name 1..25 characters and date 1..20, both UTF-8 without control
// characters; code, when present, at most once and a class challenge code (up to 12 letters
// and digits, kept upper-case; an empty one is no code). Other fields are ignored.
UploadCheck checkUpload(const QueryFields& fields);

}  // namespace score_server
