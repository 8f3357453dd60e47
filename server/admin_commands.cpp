// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/admin_commands.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "online/challenge_code.h"
#include "server/class_book.h"
#include "server/game_store.h"

namespace score_server {

namespace {

// Carries the process exit code with the message: runAdminCommand returns exitCode, and for 2 (a
// wrong command line) it also prints the usage after the message; 1 is used for database and file
// failures.
struct CommandError : std::runtime_error {
    CommandError(int code, const std::string& message)
        : std::runtime_error(message), exitCode(code) {}
    int exitCode;
};

// The parsed command line of one command. database starts at the default file name and is replaced
// by --database, code holds the normalised form of --code, and positional collects every argument
// that does not start with "--".
struct CommandLine {
    std::string database = "brixel-scores.sqlite";
    std::optional<std::string> code;
    bool all = false;
    bool newKey = false;
    bool listClasses = false;
    std::string url;
    std::vector<std::string> positional;
};

// arguments[0] is the command name and is skipped. takesCode, takesAll and classOptions say which
// options this command accepts; an option it does not accept falls through to the "unknown option"
// error with exit code 2.
CommandLine parse(const std::vector<std::string>& arguments, bool takesCode, bool takesAll,
                  bool classOptions = false) {
    CommandLine line;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        // Splits "--name=value" at its first '='. An option without '=' takes its value from the
        // next argument through takeValue, so "--database x.sqlite" and "--database=x.sqlite" read
        // the same.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        // Advancing i consumes the next argument, so the loop does not see it again: for "list
        // --code ab12", i moves from 1 to 2 and the loop ends.
        const auto takeValue = [&]() -> std::string {
            if (value) {
                return *value;
            }
            if (i + 1 == arguments.size()) {
                throw CommandError(2, name + " needs a value");
            }
            return arguments[++i];
        };
        if (name == "--database") {
            line.database = takeValue();
            // Refuses "--database=" and an empty next argument, which would otherwise reach
            // sqlite3_open_v2 as an empty path.
            if (line.database.empty()) {
                throw CommandError(2, "--database needs a value");
            }
        } else if (name == "--code" && takesCode) {
            const std::string text = takeValue();
            const auto normalised = game::normaliseChallengeCode(text);
            // A text that does not normalise, or normalises to nothing, is a command-line error.
            // Otherwise the normalised form is what reset and list compare with the code column.
            if (!normalised || normalised->empty()) {
                throw CommandError(2, "--code: \"" + text + "\" is not up to 12 letters and digits");
            }
            line.code = *normalised;
        } else if (name == "--all" && takesAll && !value) {
            line.all = true;
        } else if (name == "--new-key" && classOptions && !value) {
            line.newKey = true;
        } else if (name == "--list" && classOptions && !value) {
            line.listClasses = true;
        } else if (name == "--url" && classOptions) {
            line.url = takeValue();
        } else if (name.rfind("--", 0) == 0) {
            // Quotes arguments[i] rather than name, so the message shows any "=value" the user
            // wrote.
            throw CommandError(2, "unknown option for " + arguments[0] + ": " + arguments[i]);
        } else {
            line.positional.push_back(arguments[i]);
        }
    }
    return line;
}

// A connection to an existing database, closed on every path.
class Database {
  public:
    // create is used only for the target of a backup; every other use opens a file that must
    // already exist. Connection texts that isPostgresConnection accepts are refused before any
    // file is touched.
    explicit Database(const std::string& path, bool create = false) : path_(path) {
        if (isPostgresConnection(path)) {
            throw CommandError(1,
                               "these commands work on an SQLite file; on PostgreSQL use its own "
                               "tools: pg_dump -Fc for a backup, psql for a list (SELECT ... FROM "
                               "entries), and for a reset DELETE FROM entries WHERE code = '...'; "
                               "NOTIFY brixel_entries; (the running servers then read their lists "
                               "again); class pages are for an SQLite server");
        }
        int flags = SQLITE_OPEN_READWRITE;
        if (create) {
            flags |= SQLITE_OPEN_CREATE;
        } else {
            // Checking with stat first gives a specific message for a missing path or for
            // something that is not a regular file, instead of SQLite's generic open error.
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0) {
                throw CommandError(1, "no database at " + path);
            }
            if (!S_ISREG(st.st_mode)) {
                throw CommandError(1, path + " is not a database file");
            }
        }
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            // sqlite3_open_v2 returns a handle even when it fails, unless it cannot allocate one,
            // so the handle is closed here before the throw; the destructor does not run for a
            // constructor that throws.
            const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw CommandError(1, "cannot open " + path + ": " + message);
        }
        // Waits up to 10 seconds for a lock held by a running server before a statement reports
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db_, 10000);
    }
    ~Database() { sqlite3_close(db_); }
    // Copying is deleted so that one handle is never closed twice.
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* get() const { return db_; }
    // Every database failure exits with code 1, naming the file and SQLite's latest message on
    // this connection.
    [[noreturn]] void fail(const std::string& what) const {
        throw CommandError(1, what + " in " + path_ + ": " + sqlite3_errmsg(db_));
    }
    void exec(const char* sql) const {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            fail(std::string("cannot run \"") + sql + "\"");
        }
    }
    // The games table must be there: a file that is not the server's database is left alone.
    void requireGames() const {
        sqlite3_stmt* s = nullptr;
        // Only prepares the statement and never steps it: preparation fails when the entries table
        // does not exist, which tells the server's database from any other SQLite file.
        if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM entries", -1, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            throw CommandError(1, path_ + " holds no games (" + sqlite3_errmsg(db_) + ")");
        }
        sqlite3_finalize(s);
    }
    bool hasCodeColumn() const {
        sqlite3_stmt* s = nullptr;
        // Any failure, including a failed prepare that leaves s null, reads as "no code column";
        // callers then treat every game as having no code.
        sqlite3_prepare_v2(db_,
                           "SELECT count(*) FROM pragma_table_info('entries') WHERE name = 'code'",
                           -1, &s, nullptr);
        const bool has = s != nullptr && sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) > 0;
        sqlite3_finalize(s);
        return has;
    }

  private:
    std::string path_;
    sqlite3* db_ = nullptr;
};

// A prepared statement, finalised on every path.
class Statement {
  public:
    // A failed prepare throws through db.fail, so every Statement that exists holds a prepared
    // statement.
    Statement(const Database& db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &s_, nullptr) != SQLITE_OK) {
            db.fail("cannot read the games");
        }
    }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return s_; }
    void bind(int index, const std::string& text) const {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so text may go away before the
        // statement is stepped.
        sqlite3_bind_text(s_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    // True for a row, false at the end.
    bool step() const {
        // Any result other than a row or the end ends the command with exit code 1.
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc != SQLITE_DONE) {
            db_.fail("cannot read the games");
        }
        return false;
    }
    std::string text(int column) const {
        // A NULL column reads as an empty string. The length comes from sqlite3_column_bytes, read
        // after the text, so embedded zero bytes are kept.
        const unsigned char* t = sqlite3_column_text(s_, column);
        return t != nullptr ? std::string(reinterpret_cast<const char*>(t),
                                          static_cast<std::size_t>(sqlite3_column_bytes(s_, column)))
                            : std::string();
    }

  private:
    const Database& db_;
    sqlite3_stmt* s_ = nullptr;
};

// Gives "1 game", "0 games" and "3 games".
std::string games(long long n) { return std::to_string(n) + (n == 1 ? " game" : " games"); }

long long countGames(const Database& db) {
    // count(*) always yields one row, so one step is enough before column 0 is read.
    Statement count(db, "SELECT count(*) FROM entries");
    count.step();
    return sqlite3_column_int64(count.get(), 0);
}

int backup(const CommandLine& line, std::ostream& out) {
    if (line.positional.size() != 1) {
        throw CommandError(2, "backup needs one file to write: backup FILE");
    }
    const std::string& file = line.positional.front();
    // An existing FILE is never overwritten; the copy needs a new name.
    if (::access(file.c_str(), F_OK) == 0) {
        throw CommandError(1, file + " exists already; name a new file for the copy");
    }
    Database source(line.database);
    source.requireGames();
    // The copy is made beside its final name and renamed into place once it is whole, so an
    // interrupted backup never leaves a file that looks like a good one.
    const std::string partial = file + ".partial";
    ::unlink(partial.c_str());
    long long copied = 0;
    try {
        // target lives inside the try block, so its connection is closed before the catch removes
        // the file.
        Database target(partial, true);
        // When sqlite3_backup_init fails, its error is left on the destination connection, which
        // is why target reports it.
        sqlite3_backup* b = sqlite3_backup_init(target.get(), "main", source.get(), "main");
        if (b == nullptr) {
            target.fail("cannot start the copy");
        }
        int rc;
        // Copies 256 pages per step. SQLITE_BUSY or SQLITE_LOCKED means another connection holds a
        // lock, so the loop waits 20 ms and tries again; it ends on SQLITE_DONE or on any other
        // error.
        while ((rc = sqlite3_backup_step(b, 256)) == SQLITE_OK || rc == SQLITE_BUSY ||
               rc == SQLITE_LOCKED) {
            if (rc != SQLITE_OK) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        // Finished before the result is checked, so the backup's resources are released on both
        // outcomes.
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE) {
            target.fail("cannot copy the database");
        }
        // One file that stands on its own, whatever journal the server uses.
        target.exec("PRAGMA journal_mode=DELETE");
        // Counts the games in the copy, not in the source, so the report states what FILE holds.
        copied = countGames(target);
    } catch (...) {
        ::unlink(partial.c_str());
        throw;
    }
    // Only a whole, counted copy reaches its final name; if the rename fails, the partial file
    // goes too.
    if (::rename(partial.c_str(), file.c_str()) != 0) {
        ::unlink(partial.c_str());
        throw CommandError(1, "cannot write " + file);
    }
    out << "backup: " << games(copied) << " copied from " << line.database << " to " << file
        << "\n";
    return 0;
}

int reset(const CommandLine& line, std::ostream& out) {
    // Demands exactly one of --all and --code. all == code.has_value() is true both when neither
    // is given (false == false) and when both are (true == true).
    if (!line.positional.empty() || line.all == line.code.has_value()) {
        throw CommandError(2, "reset needs either --code CODE (one class's games) or --all");
    }
    Database db(line.database);
    db.requireGames();
    // Without a code column no game can carry a code, so nothing is removed and the database is
    // not written.
    if (line.code && !db.hasCodeColumn()) {
        out << "reset: removed 0 games of code " << *line.code << " from " << line.database << "\n";
        return 0;
    }
    // BEGIN IMMEDIATE takes the write lock at once. The wait for a running server therefore
    // happens here under the busy timeout, and the delete and its count belong to one transaction.
    db.exec("BEGIN IMMEDIATE");
    long long removed = 0;
    try {
        Statement remove(db, line.all ? "DELETE FROM entries" : "DELETE FROM entries WHERE code = ?1");
        if (line.code) {
            remove.bind(1, *line.code);
        }
        remove.step();
        // sqlite3_changes counts the rows this DELETE removed, and it is read before COMMIT.
        removed = sqlite3_changes(db.get());
        db.exec("COMMIT");
    } catch (...) {
        // The result of ROLLBACK is ignored, so the original error is the one rethrown.
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    out << "reset: removed " << games(removed)
        << (line.all ? std::string(" (every code)") : " of code " + *line.code) << " from "
        << line.database << "\n";
    return 0;
}

int list(const CommandLine& line, std::ostream& out) {
    if (!line.positional.empty()) {
        throw CommandError(2, "list takes no file: list [--code CODE]");
    }
    Database db(line.database);
    db.requireGames();
    // Without a code column the query selects '' in its place, so every row still has seven
    // fields. --code then selects no rows through "WHERE 0", and the output is the header alone.
    const bool codes = db.hasCodeColumn();
    std::string sql = std::string("SELECT date, level, name, score, length, ") +
                      (codes ? "code" : "''") + ", received FROM entries";
    if (line.code) {
        sql += codes ? " WHERE code = ?1" : " WHERE 0";
    }
    sql += " ORDER BY id";
    Statement rows(db, sql);
    // Binds only when the query holds the ?1 placeholder, that is, with --code on a database that
    // has the column.
    if (line.code && codes) {
        rows.bind(1, *line.code);
    }
    // Uses RFC 4180 line ends (CRLF). The text columns pass through csvField, while level, score
    // and length are written as SQLite gives them. The whole text is built first and then written
    // once.
    std::string csv = "date,level,name,score,length,code,received\r\n";
    while (rows.step()) {
        csv += csvField(rows.text(0)) + ',' + rows.text(1) + ',' + csvField(rows.text(2)) + ',' +
               rows.text(3) + ',' + rows.text(4) + ',' + csvField(rows.text(5)) + ',' +
               csvField(rows.text(6)) + "\r\n";
    }
    out << csv;
    return 0;
}

int registerClass(const CommandLine& line, std::ostream& out) {
    {
        // This connection only checks that the file exists and holds the entries table. Its scope
        // closes it before ClassBook opens its own connection, which adds the classes table.
        Database db(line.database);
        db.requireGames();
    }
    ClassBook book(line.database);
    if (line.listClasses) {
        // --list cannot be combined with a code or with --new-key.
        if (!line.positional.empty() || line.newKey) {
            throw CommandError(2, "class --list takes nothing else");
        }
        for (const std::string& code : book.codes()) {
            out << code << "\n";
        }
        return 0;
    }
    if (line.positional.size() != 1) {
        throw CommandError(2, "class needs one code: class CODE [--new-key] [--url URL]");
    }
    const std::string& text = line.positional.front();
    const auto code = game::normaliseChallengeCode(text);
    if (!code || code->empty()) {
        throw CommandError(2, "class: \"" + text + "\" is not up to 12 letters and digits");
    }
    // Returns nullopt only when the code is registered already and --new-key was not given. The
    // key printed below is not stored, only its hash.
    const auto key = book.registerClass(*code, line.newKey);
    if (!key) {
        throw CommandError(1, "class " + *code +
                                  " is registered already; its key is kept only as a hash. "
                                  "class " + *code + " --new-key makes a new one (the old "
                                  "address then stops working)");
    }
    std::string base = line.url;
    if (base.empty()) {
        // The buffer keeps "localhost" if gethostname fails. Passing one byte less than its size
        // leaves the last zero byte in place, so the name stays terminated even when it is cut
        // short.
        char host[256] = "localhost";
        ::gethostname(host, sizeof host - 1);
        base = std::string("http://") + host + ":8642/";
    }
    if (base.back() != '/') {
        base += '/';
    }
    out << (line.newKey ? "class " + *code + ": new key; the old address no longer opens the page\n"
                        : "class " + *code + " registered\n")
        << "Open its page (keep this address to yourself; it is shown only now):\n"
        << base << "class/" << *code << "?key=" << *key << "\n";
    return 0;
}

}  // namespace

bool isAdminCommand(const std::vector<std::string>& arguments) {
    // runAdminCommand sends every first argument other than backup, reset and class to list, so a
    // caller must check with this first.
    return !arguments.empty() &&
           (arguments[0] == "backup" || arguments[0] == "reset" || arguments[0] == "list" ||
            arguments[0] == "class");
}

int runAdminCommand(const std::vector<std::string>& arguments, const std::string& program,
                    std::ostream& out, std::ostream& err) {
    try {
        // Each command gets only its own options beside --database: reset takes --code and --all,
        // class takes --list, --new-key and --url, list takes --code, and backup takes none.
        const std::string& command = arguments.at(0);
        if (command == "backup") {
            return backup(parse(arguments, false, false), out);
        }
        if (command == "reset") {
            return reset(parse(arguments, true, true), out);
        }
        if (command == "class") {
            return registerClass(parse(arguments, false, false, true), out);
        }
        return list(parse(arguments, true, false), out);
    } catch (const StoreError& e) {
        err << program << ": " << e.what() << "\n";
        return 1;
    } catch (const CommandError& e) {
        err << program << ": " << e.what() << "\n";
        // Only a wrong command line is followed by the usage text.
        if (e.exitCode == 2) {
            err << adminCommandsUsage();
        }
        return e.exitCode;
    }
}

std::string adminCommandsUsage() {
    return "Commands (each also takes --database PATH; safe while a server runs):\n"
           "  backup FILE                 copy every game into the new database file FILE\n"
           "  reset --code CODE | --all   remove the games of one class code, or every game\n"
           "  list [--code CODE]          print the games as CSV: date, level, name, score,\n"
           "                              length, code, received\n"
           "  class CODE [--url URL]      register a class: prints the address of its page,\n"
           "                              /class/CODE?key=KEY (URL: this server's address)\n"
           "  class CODE --new-key        replace the key of a class's page\n"
           "  class --list                list the registered classes\n";
}

std::string csvField(const std::string& text) {
    std::string value = text;
    // The apostrophe goes in before the quoting test, so "=SUM(A1)" becomes "'=SUM(A1)" and "-1,5"
    // becomes "'-1,5" wrapped in quotes.
    if (!value.empty() && (value[0] == '=' || value[0] == '+' || value[0] == '-' ||
                           value[0] == '@' || value[0] == '\t' || value[0] == '\r')) {
        value.insert(value.begin(), '\'');
    }
    if (value.find_first_of(",\"\r\n") == std::string::npos) {
        return value;
    }
    // A quoted field doubles every quote inside it: say "hi" becomes say ""hi"" wrapped in quotes.
    std::string quoted = "\"";
    for (const char c : value) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

}  // namespace score_server
