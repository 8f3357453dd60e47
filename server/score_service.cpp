// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/score_service.h"

#include <algorithm>
#include <future>

#include "online/challenge_code.h"
#include "online/query_parsing.h"
#include "server/upload_validation.h"

namespace score_server {

namespace {

// Both types carry a charset so browsers do not have to guess the encoding of names, which the
// store keeps as any bytes.
constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kText = "text/plain; charset=utf-8";

// Wraps content in a whole HTML document whose title is also its heading. Title and content go in
// unescaped, so callers escape any text that came from a client, as storedPage and check do.
HttpAnswer page(int status, const std::string& title, const std::string& content) {
    return {status, kHtml,
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
                "</title></head>\n<body><h1>" + title + "</h1>\n" + content + "</body></html>\n"};
}

// Built from the checked entry as it was handed to the store, not read back from it. Name and date
// came from the query, so they are escaped; the numbers come from to_string.
HttpAnswer storedPage(const ScoreEntry& e) {
    return page(200, "Score stored",
                "<p>Level " + std::to_string(e.level) + ": " + std::to_string(e.score) + " by " +
                    escapeHtml(e.name) + ", length " + std::to_string(e.length) + ", " +
                    escapeHtml(e.date) + ".</p>\n");
}

HttpAnswer failedPage() {
    return page(500, "Score not stored", "<p>The server could not store the score.</p>\n");
}

// Chosen over failedPage in writeLoop when the store throws StoreUnavailable, which is caught
// before StoreError, so the client learns that trying again may work.
HttpAnswer unavailablePage() {
    return page(503, "Score not stored",
                "<p>The server cannot reach its database just now; try again in a moment.</p>\n");
}

// Whether a game shows before the best one so far: a higher score, or of equal scores the one
// stored first.
bool ranksBefore(const ScoreEntry& entry, const ScoreEntry& best) {
    // Equal scores fall back to the smaller id, as the store's ORDER BY score DESC, id ASC does,
    // so memory and a reload pick the same game. Example: two games of 500 with ids 7 and 4: id 4
    // ranks first. A game told twice has the same id, ranks before nothing and changes nothing.
    return entry.score > best.score || (entry.score == best.score && entry.id < best.id);
}

// The list answer of one code (empty: the games without a code).
std::shared_ptr<const HttpAnswer> listAnswer(const std::string& code,
                                             const std::array<std::optional<ScoreEntry>, 3>& best) {
    std::string body =
        code.empty() ? "Brixel online top scores: score, name, length, date\n"
                     : "Brixel online top scores of code " + code + ": score, name, length, date\n";
    // One line per level 1..3, in order, so level n is always on line n+1 of the body.
    for (const auto& entry : best) {
        if (entry) {
            body += listLine(*entry);
        }
        // Added for an empty level too, which keeps the line positions fixed.
        body += '\n';
    }
    // Shared and const, so connections can keep sending an answer while note() puts a new one in
    // its board.
    return std::make_shared<const HttpAnswer>(HttpAnswer{200, kText, std::move(body)});
}

}  // namespace

ScoreService::ScoreService(GameStore& store, RateLimiter& uploads)
    : store_(store), uploads_(uploads), emptyPlainList_(listAnswer({}, {})) {
    // Every best game is read before the watch is set. The writers start last because writeLoop
    // calls note() and needs boards_ filled.
    note(store_.allBest(), true);
    store_.watch(
        [this](const std::vector<ScoreEntry>& entries, bool whole) { note(entries, whole); });
    // At least one writer runs, even when the store reports 0 writers.
    for (std::size_t i = 0; i < std::max<std::size_t>(1, store_.writers()); ++i) {
        writers_.emplace_back([this] { writeLoop(); });
    }
}

ScoreService::~ScoreService() {
    {
        const std::lock_guard lock(pendingMutex_);
        // Set under the lock so that a writer's wait predicate cannot miss it. Writers still drain
        // pending_ before they return.
        closing_ = true;
    }
    pendingChanged_.notify_all();
    for (std::thread& writer : writers_) {
        writer.join();
    }
    // Cleared only after every writer is joined; the callback captures this.
    store_.watch({});
}

ScoreService::Checked ScoreService::check(std::string_view query, const std::string& client) {
    // The rate limit is asked before any parsing, so malformed uploads count against the address
    // too.
    if (!uploads_.allow(client)) {
        if (log_ != nullptr) {
            log_->refused("too many uploads from one address");
        }
        return {page(429, "Too many uploads",
                     "<p>Too many uploads from this computer; wait a moment and try again.</p>\n"),
                {}};
    }
    UploadCheck check = checkUpload(parseQuery(query));
    // A bad escape is put first among the problems.
    if (!percentEscapesValid(query)) {
        check.problems.insert(check.problems.begin(),
                              "query: a \"%\" not followed by two hexadecimal digits");
    }
    if (!check.ok()) {
        if (log_ != nullptr) {
            // The problems name the fields, never what was in them.
            std::string reason = "wrong fields";
            for (const std::string& problem : check.problems) {
                // 12 is the length of "wrong fields", so the first problem opens the bracket.
                // Example: problems "name" and "score" give "wrong fields (name; score)".
                reason += (reason.size() == 12 ? " (" : "; ") + problem;
            }
            log_->refused(reason + ")");
        }
        std::string items;
        for (const std::string& problem : check.problems) {
            items += "<li>" + escapeHtml(problem) + "</li>\n";
        }
        return {page(400, "Score not stored", "<ul>\n" + items + "</ul>\n"), {}};
    }
    // No refusal means the entry is ready to store.
    return {std::nullopt, std::move(check.entry)};
}

void ScoreService::upload(std::string_view query, const std::string& client, Completion done) {
    Checked checked = check(query, client);
    if (checked.refusal) {
        // A refusal is answered on the calling thread and never reaches a writer.
        done(std::move(*checked.refusal));
        return;
    }
    {
        const std::lock_guard lock(pendingMutex_);
        pending_.push_back({{std::move(checked.entry), client}, std::move(done)});
    }
    // Notified after the lock is released; one writer is enough to take the whole queue.
    pendingChanged_.notify_one();
}

HttpAnswer ScoreService::upload(std::string_view query, const std::string& client) {
    std::promise<HttpAnswer> answer;
    std::future<HttpAnswer> result = answer.get_future();
    // Capturing the promise by reference works because result.get() does not return before
    // set_value has run, at once for a refusal or later on a writer thread.
    upload(query, client, [&answer](HttpAnswer a) { answer.set_value(std::move(a)); });
    return result.get();
}

// Takes every upload waiting, stores them together, renews the lists, then answers each.
void ScoreService::writeLoop() {
    // Kept outside the loop so their capacity is reused from one group to the next.
    std::vector<Pending> group;
    std::vector<GameStore::Upload> uploads;
    std::vector<ScoreEntry> stored;
    for (;;) {
        {
            std::unique_lock lock(pendingMutex_);
            pendingChanged_.wait(lock, [this] { return closing_ || !pending_.empty(); });
            // Empty after waking means closing_ is set. A writer leaves only when nothing waits,
            // so uploads queued before destruction are still stored and answered.
            if (pending_.empty()) {
                return;  // closing, and nothing left to store
            }
            // Takes every waiting upload at once. group was cleared at the end of the last round,
            // so pending_ is left empty.
            group.swap(pending_);
        }
        uploads.clear();
        for (Pending& p : group) {
            uploads.push_back(std::move(p.upload));
        }
        std::optional<HttpAnswer> failure;
        std::vector<std::int64_t> ids;
        try {
            // One call for the whole group: on failure every upload in it gets the same error
            // page.
            ids = store_.addAll(uploads);
        } catch (const StoreUnavailable& e) {
            failure = unavailablePage();
            logFailure(uploads.size(), e.what());
        } catch (const StoreError& e) {
            failure = failedPage();
            logFailure(uploads.size(), e.what());
        }
        if (!failure) {
            stored.clear();
            for (std::size_t i = 0; i < uploads.size(); ++i) {
                stored.push_back(uploads[i].entry);
                // An id the store did not return becomes 0.
                stored.back().id = i < ids.size() ? ids[i] : 0;
            }
            // The lists are renewed before any completion runs, so a client that gets its stored
            // page and then asks for the list sees its game.
            note(stored, false);
        }
        for (std::size_t i = 0; i < group.size(); ++i) {
            group[i].done(failure ? *failure : storedPage(uploads[i].entry));
        }
        group.clear();
    }
}

// At once, then one line a second at most, with the uploads refused since the last one.
void ScoreService::logFailure(std::size_t uploads, const std::string& what) {
    const std::lock_guard lock(failureLogMutex_);
    unloggedFailures_ += uploads;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastFailureLog_ < std::chrono::seconds(1)) {
        return;
    }
    lastFailureLog_ = now;
    const std::string line = "could not store " + std::to_string(unloggedFailures_) +
                             (unloggedFailures_ == 1 ? " game: " : " games: ") + what;
    if (log_ != nullptr) {
        log_->error(line);
    } else {
        logLine("error", line);
    }
    unloggedFailures_ = 0;
}

// A game replaces the best of its level when it ranks before it; telling a game twice changes
// nothing. A whole telling replaces the boards (games stored meanwhile, here or elsewhere, are
// told again after it: their notifications come later on the watching connection).
void ScoreService::reloadLists() { note(store_.allBest(), true); }

void ScoreService::note(const std::vector<ScoreEntry>& entries, bool whole) {
    std::vector<std::string> changed;
    const std::lock_guard lock(boardsMutex_);
    if (whole) {
        // Built aside and swapped in under the lock, so a list never sees a half-built map. Codes
        // missing from entries lose their board.
        std::unordered_map<std::string, Board> fresh;
        for (const ScoreEntry& entry : entries) {
            fresh[entry.code].best.at(static_cast<std::size_t>(entry.level - 1)) = entry;
        }
        boards_.swap(fresh);
        for (auto& [code, board] : boards_) {
            board.answer = listAnswer(code, board.best);
        }
        return;
    }
    for (const ScoreEntry& entry : entries) {
        if (entry.level < 1 || entry.level > 3) {
            continue;
        }
        // A code seen for the first time gets an empty board here.
        Board& board = boards_[entry.code];
        auto& best = board.best.at(static_cast<std::size_t>(entry.level - 1));
        if (!best || ranksBefore(entry, *best)) {
            best = entry;
            changed.push_back(entry.code);
        } else if (!board.answer) {
            changed.push_back(entry.code);
        }
    }
    // Answers are rebuilt after all entries are taken in, so a code with several new bests is
    // rebuilt only with its final bests.
    for (const std::string& code : changed) {
        Board& board = boards_[code];
        board.answer = listAnswer(code, board.best);
    }
}

std::shared_ptr<const HttpAnswer> ScoreService::sharedList(std::string_view query) {
    std::string code;
    if (!query.empty()) {
        const QueryFields fields = parseQuery(query);
        // Checked before the lookup, so a query that repeats the field is refused, whatever its
        // values.
        if (fields.count("code") > 1) {
            return std::make_shared<const HttpAnswer>(
                HttpAnswer{400, kText, "code: given more than once\n"});
        }
        if (fields.count("code") == 1) {
            const auto normalised = game::normaliseChallengeCode(fields.find("code")->second);
            // Escapes are checked only when a code is given; a list without a code ignores the
            // rest of the query.
            if (!normalised || !percentEscapesValid(query)) {
                return std::make_shared<const HttpAnswer>(
                    HttpAnswer{400, kText, "code: not up to 12 letters and digits\n"});
            }
            code = *normalised;
        }
    }
    {
        const std::lock_guard lock(boardsMutex_);
        const auto found = boards_.find(code);
        if (found != boards_.end()) {
            return found->second.answer;
        }
    }
    // A valid code without games gets a fresh list of three empty lines. The list without a code
    // uses the one built once in the constructor.
    return code.empty() ? emptyPlainList_ : listAnswer(code, {});
}

HttpAnswer ScoreService::list(std::string_view query) {
    // Copies the shared answer for callers that want their own.
    return *sharedList(query);
}

std::string listLine(const ScoreEntry& entry) {
    // Two spaces separate the fields; name and date go out unescaped, as the list is plain text.
    return std::to_string(entry.score) + "  " + entry.name + "  " + std::to_string(entry.length) +
           "  " + entry.date;
}
std::string escapeHtml(std::string_view text) {
    std::string out;
    // Reserves only the unescaped size; each of the five characters grows by 3 to 5 bytes.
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
