// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace score_server {

// How the server was asked to run.
struct ServerOptions {
    std::string address = "127.0.0.1";
    int port = 8642;
    std::string database = "brixel-scores.sqlite";
    int uploadsPerSecond = 5;
    // Proxies whose X-Forwarded-For names the client, as canonical addresses.
    std::vector<std::string> trustedProxies;
    bool help = false;
    bool version = false;
};

// The options from the command line's arguments (without the program name): --address A,
// --port N, --database PATH, --uploads-per-second N, --trusted-proxy ADDRESS (repeatable),
// --help, --version, each also as --name=value.
// Nothing but error set when they are wrong.
struct ParsedOptions {
    ServerOptions options;
    std::string error;
};
ParsedOptions parseServerOptions(const std::vector<std::string>& arguments);

// The text --help prints.
std::string serverUsage(const std::string& program);

}  // namespace score_server
