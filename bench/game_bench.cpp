// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of what the player waits for: one next-generation step of each kind with the whole
// field drawn, the field drawing alone, and the data read at start-up. Run with
// bench/run-all.sh, or alone (see README.md).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <QGuiApplication>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/memory_score_board.h"
#include "bench/painting_front_end.h"
#include "game/game_session.h"
#include "genetics/founder.h"
#include "genetics/seeded_random.h"
#include "media/rtf/rtf_reader.h"
#include "sound/sound_bank.h"
#include "storage/high_score_table.h"
#include "storage/settings_file.h"
#include "text/language_table.h"

namespace {

// The data files beside the program, as the build lays them out.
const std::string kProgramDirectory = BRIXEL_PROGRAM_DIR "/";

// A session as the main window holds it, with the English texts, drawing for real.
struct Game {
    Game() { language.load(kProgramDirectory + "en_lang.txt"); }

    shell::LanguageTable language;
    bench::PaintingFrontEnd ui;
    bench::MemoryScoreBoard board;
    genetics::SeededRandom random{20240611};
    genetics::Plant founder = genetics::buildFounderPlant();
    game::GameSession session{ui, language, board, random, founder};
};

// Clicks the tallest plants that flower (not green) on the field, as a player would; green
// plants only when too few flower.
void pickTallest(game::GameSession& session, int count) {
    std::vector<int> order;
    for (int slot = 1; slot <= genetics::kFieldSlots; ++slot) {
        order.push_back(slot);
    }
    const genetics::PlantResults& results = session.plantResults();
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const bool aGreen = results[a].colour == genetics::FlowerColour::Green;
        const bool bGreen = results[b].colour == genetics::FlowerColour::Green;
        return aGreen != bGreen ? bGreen : results[a].length > results[b].length;
    });
    for (int i = 0; i < count; ++i) {
        session.toggleSelection(25 * order[static_cast<std::size_t>(i)]);
    }
}

// Plays from the start up to the given generation on display (0..3), picking four plants in
// each generation; returns false when the game ended on an all-green field on the way.
bool playTo(Game& game, int generation) {
    game.session.resetGame();
    game.session.startGame();
    for (int g = 0; g < generation; ++g) {
        if (game.session.generation() != g || game.session.controls().startShown) {
            return false;
        }
        pickTallest(game.session, 4);
        game.session.advanceGeneration();
    }
    return game.session.generation() == generation && !game.session.controls().startShown;
}

// Times one click on the next-generation button from the given generation, with `picks`
// plants picked first (not timed). The counter game_overs tells how many of the steps hit an
// all-green field (the game-over rule, a shorter way).
void timeAdvance(benchmark::State& state, int from, int picks) {
    Game game;
    std::int64_t gameOvers = 0;
    for (auto _ : state) {
        while (!playTo(game, from)) {
        }
        pickTallest(game.session, picks);
        const auto start = std::chrono::steady_clock::now();
        game.session.advanceGeneration();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (game.session.controls().startShown) {
            ++gameOvers;
        }
    }
    state.counters["game_overs"] =
        benchmark::Counter(static_cast<double>(gameOvers), benchmark::Counter::kAvgIterations);
}

// Generation 0 to 1: four plants selfed into twenty, evaluated and drawn.
void BM_AdvanceToGeneration1(benchmark::State& state) {
    timeAdvance(state, 0, 4);
}
BENCHMARK(BM_AdvanceToGeneration1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Generation 2 to 3: as above, then the message box (answered at once), the new hint and the
// cleared selection markers.
void BM_AdvanceToGeneration3(benchmark::State& state) {
    timeAdvance(state, 2, 4);
}
BENCHMARK(BM_AdvanceToGeneration3)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The final step: two plants crossed into twenty hybrids, evaluated, drawn, scored, the
// verdict boxes (answered at once), the field saved and painted back, the high-score entry (in
// memory) and the field drawn again as the game ends.
void BM_FinalStep(benchmark::State& state) {
    timeAdvance(state, 3, 2);
}
BENCHMARK(BM_FinalStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A field of generation 3: twenty plants of length 190 to 209 in four families, every colour,
// a defect over every fifth plant.
game::FieldView tallField() {
    game::FieldView view;
    const genetics::FlowerColour colours[] = {
        genetics::FlowerColour::Red, genetics::FlowerColour::Yellow, genetics::FlowerColour::Orange,
        genetics::FlowerColour::Green};
    for (int slot = 1; slot <= genetics::kFieldSlots; ++slot) {
        const int family = (slot - 1) / 5;
        view.names[slot] =
            std::string(1, static_cast<char>('C' + family)) + "12" + std::to_string((slot - 1) % 5);
        genetics::PlantResult& r = view.results[slot];
        r.length = 190 + (slot * 7) % 20;
        r.colour = colours[family];
        r.defects = slot % 5 == 0 ? 1 : 0;
        r.sameFamily = (slot - 1) % 5 != 0;
    }
    return view;
}

void BM_DrawField(benchmark::State& state) {
    QImage field(bench::kFieldWidth, bench::kFieldHeight, QImage::Format_RGB32);
    game::FieldPainter painter(field, bench::defectPicture());
    const game::FieldView view = tallField();
    for (auto _ : state) {
        painter.drawField(view);
        benchmark::DoNotOptimize(field.constBits());
    }
    state.SetItemsProcessed(state.iterations() * genetics::kFieldSlots);
}
BENCHMARK(BM_DrawField)->Unit(benchmark::kMicrosecond);

// The same field with twenty names not drawn before, as every new generation brings: the names
// are shaped anew.
void BM_DrawFieldNewNames(benchmark::State& state) {
    QImage field(bench::kFieldWidth, bench::kFieldHeight, QImage::Format_RGB32);
    game::FieldPainter painter(field, bench::defectPicture());
    game::FieldView view = tallField();
    std::int64_t serial = 0;
    for (auto _ : state) {
        for (int slot = 1; slot <= genetics::kFieldSlots; ++slot) {
            std::string name = "C";
            name += std::to_string(serial++);
            view.names[slot] = name;
        }
        painter.drawField(view);
        benchmark::DoNotOptimize(field.constBits());
    }
    state.SetItemsProcessed(state.iterations() * genetics::kFieldSlots);
}
BENCHMARK(BM_DrawFieldNewNames)->Unit(benchmark::kMicrosecond);

// --- The data read at start-up ------------------------------------------------------------

void BM_LoadSounds(benchmark::State& state) {
    shell::SoundBank bank;
    for (auto _ : state) {
        bank.load(kProgramDirectory);
        benchmark::DoNotOptimize(bank.image("cow.wav").data());
    }
}
BENCHMARK(BM_LoadSounds)->Unit(benchmark::kMicrosecond);

void BM_LoadLanguage(benchmark::State& state) {
    shell::LanguageTable table;
    for (auto _ : state) {
        table.load(kProgramDirectory + "en_lang.txt");
        benchmark::DoNotOptimize(table.lineCount());
    }
}
BENCHMARK(BM_LoadLanguage)->Unit(benchmark::kMicrosecond);

void BM_LoadExplanation(benchmark::State& state) {
    QTextDocument document;
    const QString path = QString::fromStdString(kProgramDirectory + "en_tekst.rtf");
    for (auto _ : state) {
        if (!rtf::loadRtfFile(path, document)) {
            state.SkipWithError("the explanation cannot be read");
            break;
        }
        benchmark::DoNotOptimize(document.characterCount());
    }
}
BENCHMARK(BM_LoadExplanation)->Unit(benchmark::kMicrosecond);

// One paragraph of many runs, the bold switched on and off between every two letters: the time
// grows with the number of runs, not with its square.
void BM_ReadParagraphOfRuns(benchmark::State& state) {
    std::string text = "{\\rtf1\\ansi ";
    for (int i = 0; i < state.range(0); ++i) {
        text += i % 2 == 0 ? "\\b ab" : "\\b0 ab";
    }
    text += "}";
    QTextDocument document;
    for (auto _ : state) {
        rtf::readRtf(text, document);
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadParagraphOfRuns)
    ->Arg(2000)
    ->Arg(8000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

// A settings file with the default high-score list and a language, in a folder of its own.
class SettingsFolder {
  public:
    SettingsFolder()
        : folder_(std::filesystem::temp_directory_path() /
                  ("brixel-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
        scores::SettingsFile settings(path());
        scores::HighScoreTable table(settings, [] { return std::string("11-6-2024"); });
        table.load();  // writes the default list
        settings.writeText("general", "language", "en_");
        settings.writeInteger("sound", "type", 1);
    }
    ~SettingsFolder() { std::filesystem::remove_all(folder_); }
    std::string path() const { return (folder_ / "brixel.ini").string(); }

  private:
    std::filesystem::path folder_;
};

// What start-up reads from the settings: the language, the sound choice and the high-score list.
void BM_ReadSettings(benchmark::State& state) {
    const SettingsFolder folder;
    scores::SettingsFile settings(folder.path());
    for (auto _ : state) {
        benchmark::DoNotOptimize(settings.readText("general", "language", "en_"));
        benchmark::DoNotOptimize(settings.readInteger("sound", "type", 1));
        scores::HighScoreTable table(settings, [] { return std::string("11-6-2024"); });
        table.load();
        benchmark::DoNotOptimize(table.bestScore());
    }
}
BENCHMARK(BM_ReadSettings)->Unit(benchmark::kMicrosecond);

// All of it, in the order of the start-up sequence.
void BM_LoadStartUpData(benchmark::State& state) {
    const SettingsFolder folder;
    scores::SettingsFile settings(folder.path());
    shell::SoundBank bank;
    shell::LanguageTable table;
    QTextDocument document;
    for (auto _ : state) {
        bank.load(kProgramDirectory);
        const std::string prefix = settings.readText("general", "language", "en_");
        table.load(kProgramDirectory + prefix + "lang.txt");
        const auto explanation = rtf::loadRtfFile(
            QString::fromStdString(kProgramDirectory + prefix + "tekst.rtf"), document);
        benchmark::DoNotOptimize(settings.readInteger("sound", "type", 1));
        scores::HighScoreTable scores(settings, [] { return std::string("11-6-2024"); });
        scores.load();
        benchmark::DoNotOptimize(explanation.ok);
    }
}
BENCHMARK(BM_LoadStartUpData)->Unit(benchmark::kMicrosecond);

}  // namespace

// Text on the field and in the explanation needs fonts, and fonts need a QGuiApplication.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
