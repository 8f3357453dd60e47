// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz entry for the score server's request handling: the bytes are a query as it arrives
// after "upload_score.php?", read by the query parser, checked, stored in a database in memory
// and listed back; the same bytes as the query of "thehighscore.php?" (a class's code); and a
// scrambled score for the unscramble.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "online/challenge_code.h"
#include "online/query_parsing.h"
#include "online/score_unscramble.h"
#include "server/score_service.h"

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
    // Every list has its heading and three level lines: no stored text may add lines.
    const auto fourLines = [](const std::string& body) {
        std::size_t lines = 0;
        for (const char c : body) {
            lines += c == '\n' ? 1 : 0;
        }
        return lines == 4;
    };
    const auto list = service.list();
    if (!fourLines(list.body)) {
        __builtin_trap();
    }
    // A game stored under a class's code reaches its class's list and never the plain one: seen
    // on a store of its own, where it is the only game.
    const auto fields = score_server::parseQuery(bytes);
    if (answer.status == 200 && fields.count("code") == 1) {
        const auto code = game::normaliseChallengeCode(fields.find("code")->second);
        if (code && !code->empty()) {
            score_server::ScoreStore ownStore(":memory:");
            score_server::RateLimiter ownUploads(10000);
            score_server::ScoreService own(ownStore, ownUploads);
            const std::string classQuery = "code=" + *code;
            const auto emptyPlain = own.list();
            const auto emptyClass = own.list(classQuery);
            if (own.upload(bytes, "127.0.0.1").status != 200 ||
                own.list().body != emptyPlain.body ||
                own.list(classQuery).body == emptyClass.body) {
                __builtin_trap();
            }
        }
    }
    // Asked for a class's list, the server answers with a list or refuses the query.
    const auto classList = service.list(bytes);
    if (classList.status == 200 ? !fourLines(classList.body) : classList.status != 400) {
        __builtin_trap();
    }
    return 0;
}
