// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The server's own commands for what a teacher does with the database, safe while a server runs
// on it (SQLite's locking and online backup; nothing is moved or copied by hand):
//   backup FILE                  a consistent copy of every game, in a new file FILE
//   reset --code CODE | --all    removes the games of one class code, or every game
//   list [--code CODE]           the games as CSV on standard output
//   class CODE [--new-key] [--url URL], class --list
//                                registers a class's page and prints its address with its key
// Each takes --database PATH as the server does (default brixel-scores.sqlite) and refuses to
// make a database where there is none.
//
// Exit codes: 0 done; 1 the database or the file failed (the message names it); 2 the command
// line was wrong (the message says how).

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace score_server {

// True when arguments[0] names one of the commands.
bool isAdminCommand(const std::vector<std::string>& arguments);

// Runs the command that arguments[0] names. out takes the command's output (the CSV of list,
// the one-line report of the others), err its error messages, each prefixed with program.
int runAdminCommand(const std::vector<std::string>& arguments, const std::string& program,
                    std::ostream& out, std::ostream& err);

// The part of --help that describes the commands.
std::string adminCommandsUsage();

// One CSV field (RFC 4180): quoted when it holds a comma, a quote or a line break; a text that
// a spreadsheet would take for a formula (its first character "=", "+", "-", "@", a tab or a
// carriage return) gets a leading apostrophe so that it opens as the text it is.
std::string csvField(const std::string& text);

}  // namespace score_server
