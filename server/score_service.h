#pragma once

#include <string>
#include <string_view>

#include "server/rate_limiter.h"
#include "server/score_store.h"

namespace score_server {

// What a handler answers.
struct HttpAnswer {
    int status = 200;
    std::string contentType;
    std::string body;
};

// The two pages of the score server, apart from the transport.
class ScoreService {
  public:
    ScoreService(ScoreStore& store, RateLimiter& uploads);

    // upload_score.php: query is the raw query text of the request, client the caller's
    // address. Stores a valid entry and answers a short HTML page saying what was stored (200),
    // what was wrong (400), that the client sends too fast (429) or that storing failed (500).
    HttpAnswer upload(std::string_view query, const std::string& client);

    // thehighscore.php: plain text, a heading line, then one line per level 1..3 with the best
    // entry (score, name, length, date), an empty line for a level without entries. query is
    // the raw query text: with "code=..." the entries of games played with that class challenge
    // code (400 for a code that is not one), otherwise those played without a code.
    HttpAnswer list(std::string_view query = {});

  private:
    ScoreStore& store_;
    RateLimiter& uploads_;
};

// The list line of one entry.
std::string listLine(const ScoreEntry& entry);

// text with "&", "<", ">", '"' and "'" as HTML character references.
std::string escapeHtml(std::string_view text);

}  // namespace score_server
