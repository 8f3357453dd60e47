// SPDX-License-Identifier: GPL-3.0-or-later
// settings_saver <folder> <descriptor>: saves the high-score table and the settings of
// <folder>/brixel.ini over and over until it is killed, for the tests that kill it part-way.
//
// It loads the table, whose row 1 must be a saver generation (saver_generations.h), and writes
// "ready" and a newline to the descriptor. Then, for each next generation g: it enters g's row
// into the table (which saves the table), writes the sound setting, writes the language, and
// writes the decimal g and a newline to the descriptor once all three are on disk.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "saver_generations.h"
#include "storage/high_score_table.h"
#include "storage/settings_file.h"

namespace {

namespace saver = scores_testing::saver;

void report(int fd, const std::string& line) {
    const std::string text = line + "\n";
    // Short enough to go through a pipe in one piece.
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        std::exit(5);
    }
}

int run(const std::string& folder, int fd) {
    scores::SettingsFile settings(folder + "/brixel.ini");
    int g = 0;
    scores::HighScoreTable table(settings, [&g] { return saver::dateOf(g); });
    table.load();
    saver::Row best;
    for (int column = 1; column <= 5; ++column) {
        best[column - 1] = table.cell(column, 1);
    }
    const std::optional<int> start = saver::generationOfRow(best);
    if (!start) {
        std::fprintf(stderr, "row 1 of %s is no saver row\n", settings.path().c_str());
        return 3;
    }
    g = *start;
    report(fd, "ready");
    for (;;) {
        ++g;
        if (table.insert(saver::scoreOf(g), saver::nameOf(g), saver::lengthOf(g),
                         saver::levelOf(g)) != 1) {
            std::fprintf(stderr, "generation %d did not enter at row 1\n", g);
            return 4;
        }
        settings.writeInteger("sound", "type", saver::soundOf(g));
        settings.writeText("general", "language", saver::languageOf(g));
        report(fd, std::to_string(g));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: settings_saver <folder> <descriptor>\n");
        return 2;
    }
    try {
        return run(argv[1], std::atoi(argv[2]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
