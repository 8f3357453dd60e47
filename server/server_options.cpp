// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/server_options.h"

#include <charconv>

#include "server/admin_commands.h"
#include "server/client_address.h"

namespace score_server {

namespace {

// Accepts the text only when the whole of it is a decimal int within low..high. std::from_chars
// takes no leading '+' or space, so "+80" and " 80" fail while "080" gives 80. out is left
// untouched on failure.
bool parseInt(const std::string& text, int low, int high, int& out) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < low ||
        value > high) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace

ParsedOptions parseServerOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    ServerOptions& o = parsed.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::string value;
        bool hasValue = false;
        // Only an argument starting with "--" is split, at its first '='. So "--port=80" becomes
        // name "--port" and value "80", while "-h=1" stays whole and is reported as unknown.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            hasValue = true;
        }
        // --help and --version take no value. One given with '=' is dropped, as in "--help=yes".
        if (name == "--help" || name == "-h") {
            o.help = true;
            continue;
        }
        if (name == "--version") {
            o.version = true;
            continue;
        }
        if (name != "--address" && name != "--port" && name != "--database" &&
            name != "--uploads-per-second" && name != "--trusted-proxy") {
            // The message quotes the whole argument, value included. Parsing stops at the first
            // error, and the options read so far are left in place.
            parsed.error = "unknown option: " + arguments[i];
            return parsed;
        }
        if (!hasValue) {
            if (i + 1 == arguments.size()) {
                parsed.error = name + " needs a value";
                return parsed;
            }
            // The next argument is taken as the value whatever it looks like, so "--address
            // --port" sets the address to "--port".
            value = arguments[++i];
        }
        // A repeated option overwrites the earlier value, except --trusted-proxy, which adds one
        // address per use.
        if (name == "--address") {
            if (value.empty()) {
                parsed.error = "--address needs a value";
                return parsed;
            }
            o.address = value;
        } else if (name == "--port") {
            // Port 0 is accepted here; the usage text says it picks a free port.
            if (!parseInt(value, 0, 65535, o.port)) {
                parsed.error = "--port must be a number from 0 to 65535";
                return parsed;
            }
        } else if (name == "--database") {
            if (value.empty()) {
                parsed.error = "--database needs a value";
                return parsed;
            }
            o.database = value;
        } else if (name == "--trusted-proxy") {
            // An empty result from canonicalAddress is taken to mean the text is not an address.
            // The canonical form, not the text as given, is what gets stored.
            const std::string address = canonicalAddress(value);
            if (address.empty()) {
                parsed.error = "--trusted-proxy: \"" + value + "\" is not an IPv4 or IPv6 address";
                return parsed;
            }
            o.trustedProxies.push_back(address);
        } else if (!parseInt(value, 1, 1000000, o.uploadsPerSecond)) {
            parsed.error = "--uploads-per-second must be a number from 1 to 1000000";
            return parsed;
        }
    }
    return parsed;
}

// The same program name heads both usage lines. The admin commands' own usage text sits between
// the options and the closing notes.
std::string serverUsage(const std::string& program) {
    return "Usage: " + program + " [options]\n       " + program +
           " backup|reset|list ... [--database PATH]\n"
           "The Brixel score server: keeps the games uploaded by the players and serves the best\n"
           "of each level.\n"
           "  GET /upload_score.php?naam=..&lengte=..&level=..&datum=..&score=..[&code=..]\n"
           "                                   store a game (played with a class challenge code)\n"
           "  GET /thehighscore.php            the best per level of the games without a code\n"
           "  GET /thehighscore.php?code=..    the best per level of the games with that code\n"
           "\n"
           "Options:\n"
           "  --address ADDRESS           address to listen on (default 127.0.0.1; 0.0.0.0 for\n"
           "                              every network of this computer)\n"
           "  --port PORT                 port to listen on (default 8642; 0 picks a free one)\n"
           "  --database PATH|CONNECTION  SQLite database file (default brixel-scores.sqlite),\n"
           "                              or a PostgreSQL database: a postgresql:// URI or a\n"
           "                              connection string (\"host=db dbname=brixel\"), for\n"
           "                              several server processes on one database\n"
           "  --uploads-per-second N      uploads allowed per client address and second\n"
           "                              (default 5; counted by each server process)\n"
           "  --trusted-proxy ADDRESS     a reverse proxy whose X-Forwarded-For names the client\n"
           "                              (its last address counts; may be given again)\n"
           "  --help                      show this text\n"
           "  --version                   show the server's version\n"
           "\n" +
           adminCommandsUsage() +
           "\n"
           "Stop it with Ctrl+C or SIGTERM; every stored game is kept. Never move or copy the\n"
           "database file by hand while a server may run on it: use backup, then reset.\n";
}

}  // namespace score_server
