// SPDX-License-Identifier: GPL-3.0-or-later
// The uploaded games in PostgreSQL through libpq: the schema, group inserts that notify the other
// server processes, and the watching connection that hears them.
#include "server/postgres_store.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

namespace score_server {

namespace {

// The advisory lock under which one process at a time creates or updates the schema.
constexpr const char* kSchemaLock = "1651668076";

// Strips trailing newlines and spaces, then folds each run of newlines, tabs and spaces into one
// space and drops leading blanks: "a\n\tb \n" becomes "a b". A null message gives "".
std::string trimmed(const char* message) {
    std::string text = message != nullptr ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    // One line: libpq's messages run over several, indented with tabs.
    std::string line;
    for (const char c : text) {
        const bool blank = c == '\n' || c == '\t' || c == ' ';
        if (!blank || (!line.empty() && line.back() != ' ')) {
            line += blank ? ' ' : c;
        }
    }
    return line;
}

// Milliseconds as seconds with one decimal: 1500 ms gives "1.5 s".
std::string seconds(std::chrono::milliseconds ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms.count()) / 1000.0);
    return text;
}

// The database a connection string names, without its password: "dbname on host:port".
std::string describe(const std::string& connection) {
    // PQconninfoParse reads both the URI and the keyword=value forms; on failure it allocates
    // error, which is freed once it has been copied.
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connection.c_str(), &error);
    if (options == nullptr) {
        const std::string message = trimmed(error);
        PQfreemem(error);
        throw StoreError("score store: not a valid PostgreSQL connection string: " + message);
    }
    std::string dbname;
    std::string host;
    std::string port;
    std::string user;
    // The option array ends with a null keyword; the password is never read, so it cannot reach a
    // message.
    for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
        const std::string keyword = o->keyword;
        const std::string value = o->val != nullptr ? o->val : "";
        if (keyword == "dbname") {
            dbname = value;
        } else if (keyword == "host") {
            host = value;
        } else if (keyword == "port") {
            port = value;
        } else if (keyword == "user") {
            user = value;
        }
    }
    PQconninfoFree(options);
    // For example dbname games, user srv and host db give "database games as srv on db"; empty
    // fields become "(default)" and "(default host)".
    std::string text = "database " + (dbname.empty() ? std::string("(default)") : dbname);
    if (!user.empty()) {
        text += " as " + user;
    }
    text += " on " + (host.empty() ? std::string("(default host)") : host);
    if (!port.empty()) {
        text += " port " + port;
    }
    return text;
}

// text as an element of an array literal: in double quotes, with '"' and '\\' escaped.
void appendArrayText(std::string& array, const std::string& text, bool first) {
    // first leaves out the leading comma; the caller passes true only for the first element of a
    // column.
    if (!first) {
        array += ',';
    }
    array += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            array += '\\';
        }
        array += c;
    }
    array += '"';
}

// Parses leading decimal digits and stops at the first other character, so "41 45" gives 41; text
// without digits leaves 0.
std::int64_t toInt64(const char* text) {
    std::int64_t value = 0;
    std::from_chars(text, text + std::char_traits<char>::length(text), value);
    return value;
}

// One row of (id, level, score, name, length, date, code).
ScoreEntry rowEntry(PGresult* result, int row) {
    // Text columns are copied by the length PQgetlength reports, not up to a NUL.
    const auto text = [&](int column) {
        return std::string(PQgetvalue(result, row, column),
                           static_cast<std::size_t>(PQgetlength(result, row, column)));
    };
    ScoreEntry entry;
    entry.id = toInt64(PQgetvalue(result, row, 0));
    entry.level = static_cast<int>(toInt64(PQgetvalue(result, row, 1)));
    entry.score = static_cast<int>(toInt64(PQgetvalue(result, row, 2)));
    entry.name = text(3);
    entry.length = static_cast<int>(toInt64(PQgetvalue(result, row, 4)));
    entry.date = text(5);
    entry.code = text(6);
    return entry;
}

constexpr const char* kColumns = "id, level, score, name, length, date, code";

// SQLSTATEs after which the database (or this server of it) is out of reach for now: connection
// exceptions, an operator's shutdown or restart, a standby that refuses writes (after a
// fail-over the connection must go to the new primary).
bool unavailableState(const char* state) {
    if (state == nullptr) {
        return false;
    }
    const std::string s = state;
    // Class 08 covers connection exceptions, 57P operator intervention, 25006 a read-only
    // transaction and 53300 too many connections.
    return s.rfind("08", 0) == 0 || s.rfind("57P", 0) == 0 || s == "25006" || s == "53300";
}

}  // namespace

// The eventfd wakes the watching thread out of poll() when watch() stops it.
PostgresStore::PostgresStore(const std::string& connection)
    : connection_(connection), target_(describe(connection)) {
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
        throw StoreError("score store: cannot make an eventfd");
    }
    // Each of the kConnections writers has its own lock and connection, so addAll() calls on
    // different writers run at once; only the first connects here, the others on first use.
    for (std::size_t i = 0; i < kConnections; ++i) {
        writers_.push_back(std::make_unique<Writer>());
        writers_.back()->role = kConnections == 1 ? std::string("main connection")
                                                  : "connection " + std::to_string(i + 1) + " of " +
                                                        std::to_string(kConnections);
    }
    try {
        createSchema(*writers_.front());
    } catch (const StoreError& e) {
        // A destructor does not run for a constructor that throws, so the first connection and the
        // eventfd are released here.
        if (writers_.front()->link.conn != nullptr) {
            PQfinish(writers_.front()->link.conn);
        }
        ::close(wakeFd_);
        // Starting needs the database: a first failure is no outage to wait out.
        throw StoreError(e.what());
    }
}

PostgresStore::~PostgresStore() {
    // The watching thread is stopped first, so it is no longer polling wakeFd_ or calling watcher_
    // when they are closed.
    watch({});
    ::close(wakeFd_);
    for (const auto& writer : writers_) {
        if (writer->link.conn != nullptr) {
            PQfinish(writer->link.conn);
        }
    }
}

// Takes the first writer whose mutex is free at once; when every writer is busy, it waits on one
// chosen in turn by nextWriter_. The lock moves into the returned Taken and is held until that
// goes out of scope.
PostgresStore::Taken PostgresStore::take() {
    for (const auto& writer : writers_) {
        std::unique_lock lock(writer->mutex, std::try_to_lock);
        if (lock.owns_lock()) {
            return {*writer, std::move(lock)};
        }
    }
    Writer& writer = *writers_[nextWriter_++ % writers_.size()];
    return {writer, std::unique_lock(writer.mutex)};
}

pg_conn* PostgresStore::connectedWriter(Writer& writer) {
    // The watching thread raises epoch_ when it reconnects after a loss; a writer that sees a new
    // epoch drops its connection and opens a new one, which after a fail-over reaches the new
    // primary.
    const int epoch = epoch_.load();
    if (writer.epoch != epoch) {
        writer.epoch = epoch;
        if (writer.link.conn != nullptr) {
            PQfinish(writer.link.conn);
            writer.link.conn = nullptr;
        }
    }
    return connected(writer.link, writer.role.c_str());
}

pg_conn* PostgresStore::connected(Link& link, const char* role) {
    // An open connection in state OK is reused as it is; a broken one is closed before anything
    // else.
    if (link.conn != nullptr && PQstatus(link.conn) == CONNECTION_OK) {
        return link.conn;
    }
    if (link.conn != nullptr) {
        PQfinish(link.conn);
        link.conn = nullptr;
    }
    const auto now = std::chrono::steady_clock::now();
    // Within the back-off no attempt is made: the call fails at once with StoreUnavailable, saying
    // how long is left.
    if (now < link.nextAttempt) {
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(link.nextAttempt - now);
        throw StoreUnavailable("score store: PostgreSQL " + target_ +
                               " is out of reach; next attempt in " + seconds(wait));
    }
    // Defaults of the server's own (its name in pg_stat_activity, a bounded wait for the
    // connection, keep-alives that find a vanished host within a minute); the connection string
    // comes last and overrides them.
    const char* keywords[] = {"application_name",
                              "connect_timeout",
                              "keepalives_idle",
                              "keepalives_interval",
                              "keepalives_count",
                              "dbname",
                              nullptr};
    const char* values[] = {"brixel-score-server", "5",    "30", "10", "3",
                            connection_.c_str(),   nullptr};
    // expand_dbname of 1 makes libpq read the dbname value as a whole connection string, whose
    // settings override the defaults listed before it.
    link.conn = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(link.conn) != CONNECTION_OK) {
        const std::string message = trimmed(PQerrorMessage(link.conn));
        PQfinish(link.conn);
        link.conn = nullptr;
        // Each failure waits out the current back-off and doubles it for the next attempt, up to
        // kLastBackOff. The warning is logged only for a link already marked lost, so a first
        // failure at start is only thrown.
        const auto wait = link.backOff;
        link.nextAttempt = now + wait;
        link.backOff = std::min(link.backOff * 2, std::chrono::milliseconds(kLastBackOff));
        const std::string text =
            "score store: cannot connect to PostgreSQL " + target_ + " (" + role + "): " + message;
        if (link.lost) {
            logLine("warning", text + "; next attempt in " + seconds(wait));
        }
        throw StoreUnavailable(text);
    }
    // Server notices go to the operator's log as warnings, one line each.
    PQsetNoticeProcessor(
        link.conn, [](void*, const char* message) { logLine("warning", trimmed(message)); },
        nullptr);
    // A new session has no prepared statements, so prepared is cleared and addAll() prepares
    // again.
    link.backOff = kFirstBackOff;
    link.nextAttempt = {};
    link.prepared = false;
    if (link.lost) {
        logLine("info", std::string("score store: connected to PostgreSQL ") + target_ +
                            " again (" + role + ")");
        link.lost = false;
    }
    return link.conn;
}

// Sorts a failed statement: a broken connection, an unavailable SQLSTATE, or a libpq error without
// SQLSTATE drops the connection and throws StoreUnavailable; anything else throws StoreError and
// keeps the connection. Both paths throw and clear result.
void PostgresStore::fail(Link& link, const char* role, const char* what, PGresult* result) {
    std::string message =
        trimmed(result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(link.conn));
    if (message.empty()) {
        message = trimmed(PQerrorMessage(link.conn));
    }
    const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // An error without a SQLSTATE is libpq's own: the connection broke under the statement.
    const bool unavailable = PQstatus(link.conn) != CONNECTION_OK || unavailableState(state) ||
                             (result != nullptr && state == nullptr);
    PQclear(result);
    if (!unavailable) {
        throw StoreError(std::string("score store: ") + what + ": " + message);
    }
    PQfinish(link.conn);
    link.conn = nullptr;
    link.lost = true;
    // The back-off is reset and nextAttempt cleared, so the next call tries to connect at once.
    link.backOff = kFirstBackOff;
    link.nextAttempt = {};
    logLine("error", "score store: lost the connection to PostgreSQL " + target_ + " (" + role +
                         "): " + message + "; connecting again");
    throw StoreUnavailable(std::string("score store: ") + what + ": PostgreSQL " + target_ +
                           " is out of reach: " + message);
}

void PostgresStore::createSchema(Writer& writer) {
    const std::lock_guard lock(writer.mutex);
    pg_conn* conn = connectedWriter(writer);
    // One script of several statements: the advisory lock, held until COMMIT, makes processes that
    // start together create or update the schema one after the other; client_min_messages hides
    // the notices of the IF NOT EXISTS clauses, which the notice processor would otherwise log.
    const std::string script =
        std::string(
            "SET client_min_messages = warning;"
            "BEGIN;"
            "SELECT pg_advisory_xact_lock(") +
        kSchemaLock +
        ");"
        "CREATE TABLE IF NOT EXISTS entries ("
        " id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
        " level INTEGER NOT NULL CHECK (level BETWEEN 1 AND 3),"
        " score INTEGER NOT NULL,"
        " name TEXT NOT NULL,"
        " length INTEGER NOT NULL,"
        " date TEXT NOT NULL,"
        " client TEXT NOT NULL,"
        " received TIMESTAMPTZ NOT NULL DEFAULT now());"
        "ALTER TABLE entries ADD COLUMN IF NOT EXISTS code TEXT NOT NULL DEFAULT '';"
        "CREATE INDEX IF NOT EXISTS entries_by_code_level_score"
        " ON entries (code, level, score DESC, id);"
        "COMMIT;";
    // PQexec returns the result of the last statement, or that of the first one that fails.
    PGresult* result = PQexec(conn, script.c_str());
    if (PQresultStatus(result) != PGRES_COMMAND_OK) {
        fail(writer.link, writer.role.c_str(), "create the table of entries", result);
    }
    PQclear(result);
}

std::vector<std::int64_t> PostgresStore::addAll(const std::vector<Upload>& uploads) {
    std::vector<std::int64_t> ids;
    // An empty group stores nothing and takes no connection.
    if (uploads.empty()) {
        return ids;
    }
    // The columns as seven array parameters: one statement, prepared once per connection,
    // whatever the size of the group.
    std::string columns[7];
    for (std::string& column : columns) {
        column = "{";
    }
    for (const Upload& upload : uploads) {
        const ScoreEntry& e = upload.entry;
        for (const std::string* text : {&e.name, &e.date, &e.code, &upload.client}) {
            // Parameters go to libpq as NUL-terminated strings, so a NUL would cut the text short;
            // the whole group is refused before anything is sent.
            if (text->find('\0') != std::string::npos) {
                throw StoreError("score store: PostgreSQL keeps no text with a NUL byte");
            }
        }
        // A column still holding only "{" means this is the first row. For two games named a and
        // b"c, the name column ends as {"a","b\"c"}.
        const bool first = columns[0].size() == 1;
        const char* comma = first ? "" : ",";
        columns[0] += comma + std::to_string(e.level);
        columns[1] += comma + std::to_string(e.score);
        appendArrayText(columns[2], e.name, first);
        columns[3] += comma + std::to_string(e.length);
        appendArrayText(columns[4], e.date, first);
        appendArrayText(columns[5], upload.client, first);
        appendArrayText(columns[6], e.code, first);
    }
    const char* parameters[7];
    for (int c = 0; c < 7; ++c) {
        columns[c] += '}';
        parameters[c] = columns[c].c_str();
    }
    ids.reserve(uploads.size());

    // The array texts are built before a writer is taken, so its lock is held only for the
    // database round trips.
    Taken taken = take();
    Writer& writer = taken.writer;
    pg_conn* conn = connectedWriter(writer);
    // The backend PID is kept with the group in own_ so it can be matched to the NOTIFY this
    // statement sends; a notification carries the PID of the session that sent it.
    const int backend = PQbackendPID(conn);
    if (!writer.link.prepared) {
        // unnest turns the seven arrays into rows; the told CTE sends "min max" of the new ids on
        // the channel, and the cross join with its single row makes it run without changing the
        // rows returned. The notification is delivered at commit, and the ids come back ascending.
        const std::string sql =
            std::string(
                "WITH stored AS (INSERT INTO entries"
                " (level, score, name, length, date, client, code)"
                " SELECT * FROM unnest($1::integer[], $2::integer[], $3::text[],"
                " $4::integer[], $5::text[], $6::text[], $7::text[]) RETURNING id),"
                " told AS (SELECT pg_notify('") +
            kChannel +
            "', min(id) || ' ' || max(id)) FROM stored)"
            " SELECT stored.id FROM stored CROSS JOIN told ORDER BY stored.id";
        PGresult* result = PQprepare(conn, "brixel_store", sql.c_str(), 7, nullptr);
        if (PQresultStatus(result) != PGRES_COMMAND_OK) {
            fail(writer.link, writer.role.c_str(), "prepare the statement that stores entries",
                 result);
        }
        PQclear(result);
        writer.link.prepared = true;
    }
    PGresult* result = PQexecPrepared(conn, "brixel_store", 7, parameters, nullptr, nullptr, 0);
    // A row count other than the size of the group is treated as a failure too.
    if (PQresultStatus(result) != PGRES_TUPLES_OK ||
        PQntuples(result) != static_cast<int>(uploads.size())) {
        fail(writer.link, writer.role.c_str(), "store entries", result);
    }
    for (int r = 0; r < PQntuples(result); ++r) {
        ids.push_back(toInt64(PQgetvalue(result, r, 0)));
    }
    PQclear(result);

    // Kept for the watching thread, which hears of this group too.
    if (watching_.load()) {
        std::vector<ScoreEntry> entries;
        entries.reserve(uploads.size());
        // The ids are paired with the uploads by position.
        for (std::size_t i = 0; i < uploads.size(); ++i) {
            entries.push_back(uploads[i].entry);
            entries.back().id = ids[i];
        }
        const std::lock_guard ownLock(ownMutex_);
        // At most kMostOwnGroups groups are kept, the oldest dropped first; a dropped group's
        // notification no longer matches, so its games are read back from the database by id
        // range.
        if (own_.size() >= kMostOwnGroups) {
            own_.pop_front();
        }
        own_.push_back(OwnGroup{backend, ids.front(), ids.back(), std::move(entries)});
    }
    return ids;
}

// Removes and returns the group stored on this backend with exactly this id range, or nothing, so
// each kept group is told once.
std::optional<std::vector<ScoreEntry>> PostgresStore::takeOwnGroup(int backend, std::int64_t low,
                                                                   std::int64_t high) {
    const std::lock_guard lock(ownMutex_);
    for (auto group = own_.begin(); group != own_.end(); ++group) {
        if (group->backend == backend && group->low == low && group->high == high) {
            std::vector<ScoreEntry> entries = std::move(group->entries);
            own_.erase(group);
            return entries;
        }
    }
    return std::nullopt;
}

// For the watching connection: failures throw a plain StoreError and leave the connection to
// watchLoop() instead of fail().
std::vector<ScoreEntry> PostgresStore::allBestOn(pg_conn* conn) {
    // DISTINCT ON keeps the first row of each (code, level) in the given order: the highest score,
    // and of equal scores the lowest id.
    const std::string sql = std::string("SELECT DISTINCT ON (code, level) ") + kColumns +
                            " FROM entries ORDER BY code, level, score DESC, id";
    PGresult* result = PQexec(conn, sql.c_str());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        PQclear(result);
        throw StoreError("score store: read the best entries: " + trimmed(PQerrorMessage(conn)));
    }
    std::vector<ScoreEntry> found;
    for (int r = 0; r < PQntuples(result); ++r) {
        found.push_back(rowEntry(result, r));
    }
    PQclear(result);
    return found;
}

// Runs the same query as allBestOn() on a writer's connection, where a failure goes through
// fail().
std::vector<ScoreEntry> PostgresStore::allBest() {
    Taken taken = take();
    pg_conn* conn = connectedWriter(taken.writer);
    const std::string sql = std::string("SELECT DISTINCT ON (code, level) ") + kColumns +
                            " FROM entries ORDER BY code, level, score DESC, id";
    PGresult* result = PQexec(conn, sql.c_str());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        fail(taken.writer.link, taken.writer.role.c_str(), "read the best entries", result);
    }
    std::vector<ScoreEntry> found;
    for (int r = 0; r < PQntuples(result); ++r) {
        found.push_back(rowEntry(result, r));
    }
    PQclear(result);
    return found;
}

std::optional<ScoreEntry> PostgresStore::best(int level, const std::string& code) {
    Taken taken = take();
    pg_conn* conn = connectedWriter(taken.writer);
    const std::string sql = std::string("SELECT ") + kColumns +
                            " FROM entries WHERE level = $1::integer AND code = $2"
                            " ORDER BY score DESC, id LIMIT 1";
    const std::string levelText = std::to_string(level);
    const char* parameters[] = {levelText.c_str(), code.c_str()};
    // Parameters are sent as text; $1 is cast to integer on the server.
    PGresult* result = PQexecParams(conn, sql.c_str(), 2, nullptr, parameters, nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        fail(taken.writer.link, taken.writer.role.c_str(), "read the best entry", result);
    }
    std::optional<ScoreEntry> found;
    // No row for this level and code gives an empty optional.
    if (PQntuples(result) > 0) {
        found = rowEntry(result, 0);
    }
    PQclear(result);
    return found;
}

std::int64_t PostgresStore::count() {
    Taken taken = take();
    pg_conn* conn = connectedWriter(taken.writer);
    PGresult* result = PQexec(conn, "SELECT count(*) FROM entries");
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        fail(taken.writer.link, taken.writer.role.c_str(), "count the entries", result);
    }
    const std::int64_t n = toInt64(PQgetvalue(result, 0, 0));
    PQclear(result);
    return n;
}

// Reads every id in the range, including games of groups already told or stored by this process;
// the Watcher contract allows telling a game twice.
std::vector<ScoreEntry> PostgresStore::entriesBetween(pg_conn* conn, std::int64_t from,
                                                      std::int64_t to) {
    const std::string sql =
        std::string("SELECT ") + kColumns + " FROM entries WHERE id BETWEEN $1 AND $2 ORDER BY id";
    const std::string fromText = std::to_string(from);
    const std::string toText = std::to_string(to);
    const char* parameters[] = {fromText.c_str(), toText.c_str()};
    PGresult* result = PQexecParams(conn, sql.c_str(), 2, nullptr, parameters, nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        PQclear(result);
        throw StoreError("score store: read the new entries: " + trimmed(PQerrorMessage(conn)));
    }
    std::vector<ScoreEntry> found;
    for (int r = 0; r < PQntuples(result); ++r) {
        found.push_back(rowEntry(result, r));
    }
    PQclear(result);
    return found;
}

void PostgresStore::watch(Watcher watcher) {
    const std::lock_guard lock(watchMutex_);
    // A running thread is stopped first: the flag is set and the eventfd written to wake its
    // poll(). Once the thread has joined, the counter is read back to zero so the next thread's
    // poll() does not wake at once.
    if (watchThread_.joinable()) {
        stopWatching_ = true;
        const std::uint64_t one = 1;
        (void)!::write(wakeFd_, &one, sizeof one);
        watchThread_.join();
        std::uint64_t drained = 0;
        (void)!::read(wakeFd_, &drained, sizeof drained);
        stopWatching_ = false;
    }
    watcher_ = std::move(watcher);
    // watching_ is set before the thread starts; while it is false, addAll() keeps no groups and
    // the kept ones are dropped.
    watching_ = static_cast<bool>(watcher_);
    if (!watching_) {
        const std::lock_guard ownLock(ownMutex_);
        own_.clear();
    }
    if (watcher_) {
        watchThread_ = std::thread([this] { watchLoop(); });
    }
}

// Connects, LISTENs, tells everything, then tells each group as its notification comes; on a
// broken connection starts over after the back-off.
void PostgresStore::watchLoop() {
    // The watching connection has its own Link, apart from the writers, with its own back-off and
    // lost flag.
    Link link;
    bool first = true;
    // Waits for the socket (or only for the stop) up to timeout; false when asked to stop.
    const auto wait = [this](int socket, int timeoutMs) {
        // poll() returns on the eventfd, on input on the socket, or after the timeout (-1 waits
        // without end); a socket of -1 leaves only the eventfd to watch.
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {socket, POLLIN, 0}};
        ::poll(fds, socket >= 0 ? 2 : 1, timeoutMs);
        return !stopWatching_.load();
    };
    const auto broken = [&](const std::string& message) {
        if (link.conn != nullptr) {
            PQfinish(link.conn);
            link.conn = nullptr;
        }
        // Only the first loss in a run is logged; link.lost stays true until connected() succeeds
        // again.
        if (!link.lost) {
            logLine("error", "score store: lost the connection to PostgreSQL " + target_ +
                                 " (watching connection): " + message +
                                 "; connecting again, the lists may miss games stored by other "
                                 "processes until then");
        }
        link.lost = true;
    };
    while (!stopWatching_) {
        pg_conn* conn = nullptr;
        try {
            conn = connected(link, "watching connection");
        } catch (const StoreError&) {
            link.lost = true;
            // Waits until the back-off ends, at least 1 ms, then tries again, unless asked to
            // stop.
            const auto now = std::chrono::steady_clock::now();
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(link.nextAttempt - now);
            if (!wait(-1, static_cast<int>(std::max<std::int64_t>(left.count(), 1)))) {
                break;
            }
            continue;
        }
        // LISTEN comes before the full read, so a game stored after the read is sure to arrive as
        // a notification; one stored between LISTEN and the read may be told twice, which is
        // allowed.
        PGresult* listen = PQexec(conn, (std::string("LISTEN ") + kChannel).c_str());
        const bool listening = PQresultStatus(listen) == PGRES_COMMAND_OK;
        PQclear(listen);
        std::vector<ScoreEntry> all;
        {
            // Groups kept from before are in what is read now, or come again as notifications.
            const std::lock_guard ownLock(ownMutex_);
            own_.clear();
        }
        try {
            if (!listening) {
                throw StoreError(trimmed(PQerrorMessage(conn)));
            }
            all = allBestOn(conn);
        } catch (const StoreError& e) {
            broken(e.what());
            // broken() leaves the back-off as it is, so the next attempt is scheduled here.
            link.nextAttempt = std::chrono::steady_clock::now() + link.backOff;
            continue;
        }
        // A reconnect raises epoch_ so that every writer reconnects too; the first connection does
        // not raise it.
        if (!first) {
            ++epoch_;
        }
        first = false;
        // With whole true, this list replaces everything told before, covering games missed while
        // disconnected.
        watcher_(all, true);

        // Notifications that came in during a query are queued by libpq already: they are
        // taken before waiting for the socket again.
        bool open = true;
        while (open && !stopWatching_) {
            // low and high gather one id range over every foreign notification of this batch:
            // groups 41-45 and 50-52 read ids 41 to 52. high stays 0 when none came.
            std::int64_t low = std::numeric_limits<std::int64_t>::max();
            std::int64_t high = 0;
            bool everything = false;
            std::vector<ScoreEntry> known;
            while (PGnotify* note = PQnotifies(conn)) {
                const std::string payload = note->extra != nullptr ? note->extra : "";
                const int backend = note->be_pid;
                PQfreemem(note);
                const auto space = payload.find(' ');
                // A payload without a space makes the whole list be read again, which also covers
                // any ranges of the same batch.
                if (space == std::string::npos) {
                    everything = true;  // games changed by hand: read them all again
                    continue;
                }
                const std::int64_t from = toInt64(payload.c_str());
                const std::int64_t to = toInt64(payload.c_str() + space + 1);
                // A group this process stored is told from memory, without a query.
                if (auto entries = takeOwnGroup(backend, from, to)) {
                    known.insert(known.end(), entries->begin(), entries->end());
                    continue;
                }
                low = std::min(low, from);
                high = std::max(high, to);
            }
            // When everything is read again, the own groups are left out, because the full list
            // covers them.
            if (!known.empty() && !everything) {
                watcher_(known, false);
            }
            if (everything) {
                try {
                    all = allBestOn(conn);
                } catch (const StoreError& e) {
                    broken(e.what());
                    break;
                }
                watcher_(all, true);
                // continue drains notifications that came in during the query before waiting
                // again.
                continue;
            }
            if (high > 0) {
                std::vector<ScoreEntry> entries;
                try {
                    entries = entriesBetween(conn, low, high);
                } catch (const StoreError& e) {
                    broken(e.what());
                    break;
                }
                watcher_(entries, false);
                continue;
            }
            // Blocks until the socket has input or a stop is asked for; PQconsumeInput() then
            // reads that input so the next PQnotifies() can return it.
            if (!wait(PQsocket(conn), -1)) {
                break;
            }
            if (PQconsumeInput(conn) == 0 || PQstatus(conn) != CONNECTION_OK) {
                broken(trimmed(PQerrorMessage(conn)));
                open = false;
            }
        }
    }
    // On a stop, the watching connection, if still open, is closed here.
    if (link.conn != nullptr) {
        PQfinish(link.conn);
    }
}

}  // namespace score_server
