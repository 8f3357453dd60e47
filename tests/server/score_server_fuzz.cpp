// Fuzz entry for the score server's request handling: the bytes are a query as it arrives
// after "upload_score.php?", read by the query parser, checked, stored in a database in memory
// and listed back; and a scrambled score for the unscramble.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/query_parsing.h"
#include "server/score_service.h"
#include "server/score_unscramble.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static score_server::ScoreStore store(":memory:");
    static score_server::RateLimiter uploads(10000);
    static score_server::ScoreService service(store, uploads);

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto unscrambled = score_server::unscrambleScore(bytes);
    if (unscrambled && unscrambled->size() + 6 != bytes.size()) {
        __builtin_trap();
    }
    score_server::parseQuery(score_server::queryOf(bytes));
    const auto answer = service.upload(bytes, "127.0.0.1");
    if (answer.status != 200 && answer.status != 400 && answer.status != 429) {
        __builtin_trap();
    }
    // A query with a broken "%" escape is never stored.
    if (answer.status == 200 && !score_server::percentEscapesValid(bytes)) {
        __builtin_trap();
    }
    const auto list = service.list();
    // Every list has its heading and three level lines: no stored text may add lines.
    std::size_t lines = 0;
    for (const char c : list.body) {
        lines += c == '\n' ? 1 : 0;
    }
    if (lines != 4) {
        __builtin_trap();
    }
    return 0;
}
