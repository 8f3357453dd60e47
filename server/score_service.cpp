#include "server/score_service.h"

#include <future>

#include "online/challenge_code.h"
#include "online/query_parsing.h"
#include "server/upload_validation.h"

namespace score_server {

namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kText = "text/plain; charset=utf-8";

HttpAnswer page(int status, const std::string& title, const std::string& content) {
    return {status, kHtml,
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
                "</title></head>\n<body><h1>" + title + "</h1>\n" + content + "</body></html>\n"};
}

HttpAnswer storedPage(const ScoreEntry& e) {
    return page(200, "Score stored",
                "<p>Level " + std::to_string(e.level) + ": " + std::to_string(e.score) + " by " +
                    escapeHtml(e.name) + ", length " + std::to_string(e.length) + ", " +
                    escapeHtml(e.date) + ".</p>\n");
}

HttpAnswer failedPage() {
    return page(500, "Score not stored", "<p>The server could not store the score.</p>\n");
}

// The list answer of one code (empty: the games without a code).
std::shared_ptr<const HttpAnswer> listAnswer(const std::string& code,
                                             const std::array<std::optional<ScoreEntry>, 3>& best) {
    std::string body =
        code.empty() ? "Brixel online top scores: score, name, length, date\n"
                     : "Brixel online top scores of code " + code + ": score, name, length, date\n";
    for (const auto& entry : best) {
        if (entry) {
            body += listLine(*entry);
        }
        body += '\n';
    }
    return std::make_shared<const HttpAnswer>(HttpAnswer{200, kText, std::move(body)});
}

}  // namespace

ScoreService::ScoreService(ScoreStore& store, RateLimiter& uploads)
    : store_(store), uploads_(uploads), emptyPlainList_(listAnswer({}, {})) {
    reloadLists();
    writer_ = std::thread([this] { writeLoop(); });
}

// Read and replaced under the boards' lock: a group stored meanwhile is noted after it, and
// noting a game the store already gave changes nothing.
void ScoreService::reloadLists() {
    const std::lock_guard lock(boardsMutex_);
    std::unordered_map<std::string, Board> boards;
    for (ScoreEntry& entry : store_.allBest()) {
        Board& board = boards[entry.code];
        board.best.at(static_cast<std::size_t>(entry.level - 1)) = std::move(entry);
    }
    for (auto& [code, board] : boards) {
        board.answer = listAnswer(code, board.best);
    }
    boards_.swap(boards);
}

ScoreService::~ScoreService() {
    {
        const std::lock_guard lock(pendingMutex_);
        closing_ = true;
    }
    pendingChanged_.notify_all();
    writer_.join();
}

ScoreService::Checked ScoreService::check(std::string_view query, const std::string& client) {
    if (!uploads_.allow(client)) {
        if (log_ != nullptr) {
            log_->refused("too many uploads from one address");
        }
        return {page(429, "Too many uploads",
                     "<p>Too many uploads from this computer; wait a moment and try again.</p>\n"),
                {}};
    }
    UploadCheck check = checkUpload(parseQuery(query));
    if (!percentEscapesValid(query)) {
        check.problems.insert(check.problems.begin(),
                              "query: a \"%\" not followed by two hexadecimal digits");
    }
    if (!check.ok()) {
        if (log_ != nullptr) {
            // The problems name the fields, never what was in them.
            std::string reason = "wrong fields";
            for (const std::string& problem : check.problems) {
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
    return {std::nullopt, std::move(check.entry)};
}

void ScoreService::upload(std::string_view query, const std::string& client, Completion done) {
    Checked checked = check(query, client);
    if (checked.refusal) {
        done(std::move(*checked.refusal));
        return;
    }
    {
        const std::lock_guard lock(pendingMutex_);
        pending_.push_back({{std::move(checked.entry), client}, std::move(done)});
    }
    pendingChanged_.notify_one();
}

HttpAnswer ScoreService::upload(std::string_view query, const std::string& client) {
    std::promise<HttpAnswer> answer;
    std::future<HttpAnswer> result = answer.get_future();
    upload(query, client, [&answer](HttpAnswer a) { answer.set_value(std::move(a)); });
    return result.get();
}

// Takes every upload waiting, stores them together, renews the lists, then answers each.
void ScoreService::writeLoop() {
    std::vector<Pending> group;
    std::vector<ScoreStore::Upload> uploads;
    for (;;) {
        {
            std::unique_lock lock(pendingMutex_);
            pendingChanged_.wait(lock, [this] { return closing_ || !pending_.empty(); });
            if (pending_.empty()) {
                return;  // closing, and nothing left to store
            }
            group.swap(pending_);
        }
        uploads.clear();
        for (Pending& p : group) {
            uploads.push_back(std::move(p.upload));
        }
        bool stored = true;
        try {
            store_.addAll(uploads);
        } catch (const StoreError& e) {
            stored = false;
            if (log_ != nullptr) {
                log_->error("could not store " + std::to_string(uploads.size()) +
                            (uploads.size() == 1 ? " game: " : " games: ") + e.what());
            }
        }
        if (stored) {
            noteStored(uploads);
        }
        for (std::size_t i = 0; i < group.size(); ++i) {
            group[i].done(stored ? storedPage(uploads[i].entry) : failedPage());
        }
        group.clear();
    }
}

// The boards after games stored in this order: a game replaces the best of its level when it
// scored more (of equal scores the earlier one stays).
void ScoreService::noteStored(const std::vector<ScoreStore::Upload>& stored) {
    std::vector<std::string> changed;
    const std::lock_guard lock(boardsMutex_);
    for (const ScoreStore::Upload& upload : stored) {
        const ScoreEntry& entry = upload.entry;
        Board& board = boards_[entry.code];
        auto& best = board.best.at(static_cast<std::size_t>(entry.level - 1));
        if (!best || entry.score > best->score) {
            best = entry;
            changed.push_back(entry.code);
        } else if (!board.answer) {
            changed.push_back(entry.code);
        }
    }
    for (const std::string& code : changed) {
        Board& board = boards_[code];
        board.answer = listAnswer(code, board.best);
    }
}

std::shared_ptr<const HttpAnswer> ScoreService::sharedList(std::string_view query) {
    std::string code;
    if (!query.empty()) {
        const QueryFields fields = parseQuery(query);
        if (fields.count("code") > 1) {
            return std::make_shared<const HttpAnswer>(
                HttpAnswer{400, kText, "code: given more than once\n"});
        }
        if (fields.count("code") == 1) {
            const auto normalised = game::normaliseChallengeCode(fields.find("code")->second);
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
    return code.empty() ? emptyPlainList_ : listAnswer(code, {});
}

HttpAnswer ScoreService::list(std::string_view query) {
    return *sharedList(query);
}

std::string listLine(const ScoreEntry& entry) {
    return std::to_string(entry.score) + "  " + entry.name + "  " + std::to_string(entry.length) +
           "  " + entry.date;
}
std::string escapeHtml(std::string_view text) {
    std::string out;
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
