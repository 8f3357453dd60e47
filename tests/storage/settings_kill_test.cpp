// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "saver_generations.h"
#include "scratch_folder.h"
#include "storage/high_score_table.h"
#include "storage/ini_document.h"
#include "storage/score_code.h"
#include "storage/settings_file.h"

namespace {

namespace saver = scores_testing::saver;
using scores::HighScoreTable;
using scores::SettingsFile;
using scores_testing::readBytes;
using scores_testing::ScratchFolder;
using scores_testing::writeBytes;

// Which generation the table (row 1), the sound setting and the language of the file carry.
struct Generations {
    int table = 0;
    int sound = 0;
    int language = 0;
    bool operator==(const Generations&) const = default;
};

std::string describe(const Generations& g) {
    return "table " + std::to_string(g.table) + ", sound " + std::to_string(g.sound) +
           ", language " + std::to_string(g.language);
}

// The exact bytes of the file in state g: rows g.table down to g.table - 9, then the settings.
// Written once as the first file; every save edits its values in place, so the file always is
// this text for some state.
std::string fileOf(const Generations& g) {
    scores::IniDocument document;
    for (int n = 0; n < 10; ++n) {
        const int rowGeneration = g.table - n;
        const std::string key = std::to_string(n);
        document.set("namen", key, saver::nameOf(rowGeneration));
        document.set("score", key,
                     *scores::encodeScore(std::to_string(saver::scoreOf(rowGeneration))));
        document.set("level", key, std::to_string(saver::levelOf(rowGeneration)));
        document.set("opbrengst", key, std::to_string(saver::lengthOf(rowGeneration)));
        document.set("datum", key, saver::dateOf(rowGeneration));
    }
    document.set("sound", "type", std::to_string(saver::soundOf(g.sound)));
    document.set("general", "language", saver::languageOf(g.language));
    return document.bytes();
}

// The states a saver may have left the file in when it was killed: it started from `from`, and
// lastReported is the last generation it had reported complete, if any. The writes of the
// generation after that come in the order table, sound, language.
std::vector<Generations> statesAfterKill(const Generations& from, std::optional<int> lastReported) {
    const Generations base =
        lastReported ? Generations{*lastReported, *lastReported, *lastReported} : from;
    const int next = base.table + 1;
    return {
        base, {next, base.sound, base.language}, {next, next, base.language}, {next, next, next}};
}

// Reads the file the way the game does and tells what is wrong with it, if anything; `state`
// receives the generations it holds.
std::string checkFile(const std::string& path, const std::vector<Generations>& allowed,
                      Generations& state) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size == 0) {
        return "the file is missing or empty";
    }
    SettingsFile settings(path);
    HighScoreTable table(settings, [] { return std::string("unused"); });
    table.load();
    std::optional<int> first;
    for (int r = 1; r <= 10; ++r) {
        saver::Row row;
        for (int column = 1; column <= 5; ++column) {
            row[column - 1] = table.cell(column, r);
        }
        const std::optional<int> g = saver::generationOfRow(row);
        if (!g) {
            std::string cells;
            for (const std::string& cell : row) {
                cells += " [" + cell + "]";
            }
            return "row " + std::to_string(r) + " is no saved row:" + cells;
        }
        if (!first) {
            first = g;
        } else if (*g != *first - (r - 1)) {
            return "row " + std::to_string(r) + " holds generation " + std::to_string(*g) +
                   " under row 1's generation " + std::to_string(*first);
        }
    }
    state.table = *first;
    state.sound = settings.readInteger("sound", "type", -1);
    const std::optional<int> language =
        saver::generationOfLanguage(settings.readText("general", "language", ""));
    if (!language) {
        return "the language is no saved value";
    }
    state.language = *language;
    if (std::find(allowed.begin(), allowed.end(), state) == allowed.end()) {
        std::string text = "the file holds " + describe(state) + "; possible were:";
        for (const Generations& g : allowed) {
            text += " (" + describe(g) + ")";
        }
        return text;
    }
    if (readBytes(path) != fileOf(state)) {
        return "the bytes differ from the file of " + describe(state);
    }
    return {};
}

// The names in the folder other than brixel.ini; every one must be a new file of a write.
std::vector<std::string> leftovers(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "brixel.ini") {
            names.push_back(name);
        }
    }
    return names;
}

bool isNewFileName(const std::string& name) {
    const std::string mark = "brixel.ini.tmp-";
    if (!name.starts_with(mark)) {
        return false;
    }
    const std::string numbers = name.substr(mark.size());
    const std::size_t dash = numbers.find('-');
    return dash != std::string::npos && dash > 0 && dash + 1 < numbers.size() &&
           numbers.find_first_not_of("0123456789-") == std::string::npos &&
           numbers.find('-', dash + 1) == std::string::npos;
}

// One run of the saver: started, killed while it is saving, reaped.
struct SaverRun {
    std::optional<int> lastReported;  // the last generation it had fully written
    bool killed = false;              // it died of the SIGKILL and of nothing else
    std::string failure;              // what went wrong around it
};

// Reads from fd until pending holds `lines` whole lines (true) or the pipe ends (false).
bool awaitLines(int fd, std::string& pending, int lines) {
    char buffer[256];
    while (std::count(pending.begin(), pending.end(), '\n') < lines) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

// The saver is killed `delay` after it has reported `generations` complete generations.
SaverRun runAndKill(const std::string& folder, int generations, std::chrono::microseconds delay) {
    SaverRun run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        run.failure = "no pipe";
        return run;
    }
    const std::string descriptor = std::to_string(fds[1]);
    std::vector<std::string> arguments = {SETTINGS_SAVER, folder, descriptor};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::fcntl(fds[1], F_SETFD, 0);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        run.failure = "no process";
        return run;
    }

    std::string pending;
    // "ready", then one line per generation.
    if (awaitLines(fds[0], pending, 1 + generations)) {
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
    } else {
        run.failure = "the saver stopped before it was ready";
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!run.killed && run.failure.empty()) {
        run.failure = "the saver ended by itself, status " + std::to_string(status);
    }

    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    std::istringstream lines(pending);
    std::string line;
    while (std::getline(lines, line)) {
        if (line != "ready") {
            run.lastReported = std::stoi(line);
        }
    }
    return run;
}

// Kills a process that saves the table and the settings in a loop at random moments: the file
// always reads back whole, as the state before or after one of its writes, and the new files
// of killed writes do not pile up.
TEST(SettingsFileKilled, FileIsAlwaysTheOldOrTheNewOne) {
    constexpr int kKills = 200;
    constexpr unsigned kSeed = 20260512;
    // About the time that the three writes of one generation take on a disk that syncs.
    constexpr int kLongestDelayMicroseconds = 20000;

    ScratchFolder folder;
    const std::string path = folder.file("brixel.ini");
    Generations state{10, 10, 10};
    writeBytes(path, fileOf(state));

    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> delays(0, kLongestDelayMicroseconds);
    // One saver in four is killed only after a complete generation, so that savers which did
    // write show that they cleared up after the ones before them.
    std::bernoulli_distribution afterAGeneration(0.25);
    int kills = 0;
    int killsAfterAWrite = 0;
    int killsMidGeneration = 0;
    int killsLeavingANewFile = 0;
    int generations = 0;
    std::size_t leftoverCount = 0;
    for (int round = 0; round < kKills; ++round) {
        const int wholeGenerations = afterAGeneration(random) ? 1 : 0;
        const SaverRun run = runAndKill(folder.path().string(), wholeGenerations,
                                        std::chrono::microseconds(delays(random)));
        ASSERT_TRUE(run.failure.empty()) << "round " << round << ": " << run.failure;
        ASSERT_TRUE(run.killed);
        ++kills;

        const std::vector<Generations> allowed = statesAfterKill(state, run.lastReported);
        Generations found;
        const std::string fault = checkFile(path, allowed, found);
        ASSERT_EQ(fault, "") << "round " << round << " (seed " << kSeed << ")";
        generations += found.table - state.table;
        if (found != allowed.front() && found != allowed.back()) {
            ++killsMidGeneration;
        }
        state = found;

        const std::vector<std::string> names = leftovers(folder.path());
        for (const std::string& name : names) {
            ASSERT_TRUE(isNewFileName(name)) << "round " << round << " left " << name;
        }
        // A saver that got as far as one complete write removed what the ones before it left.
        if (run.lastReported) {
            ++killsAfterAWrite;
            ASSERT_LE(names.size(), 1u) << "round " << round;
        } else {
            ASSERT_LE(names.size(), leftoverCount + 1) << "round " << round;
        }
        if (names.size() > 0) {
            ++killsLeavingANewFile;
        }
        leftoverCount = names.size();
    }

    // The next game, here or in a program started later, goes on from the last state, and its
    // first write leaves nothing else behind.
    SettingsFile settings(path);
    const int next = state.table + 1;
    HighScoreTable table(settings, [next] { return saver::dateOf(next); });
    table.load();
    EXPECT_EQ(table.insert(saver::scoreOf(next), saver::nameOf(next), saver::lengthOf(next),
                           saver::levelOf(next)),
              1);
    EXPECT_TRUE(leftovers(folder.path()).empty());
    Generations after;
    EXPECT_EQ(checkFile(path, {{next, state.sound, state.language}}, after), "");

    std::printf(
        "%d kills (seed %u): %d generations saved, %d kills after a complete generation, "
        "%d kills between the writes of a generation, %d kills leaving a new file "
        "behind\n",
        kills, kSeed, generations, killsAfterAWrite, killsMidGeneration, killsLeavingANewFile);
    RecordProperty("kills", kills);
}

}  // namespace
