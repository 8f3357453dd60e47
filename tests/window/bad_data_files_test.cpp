// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a program folder with one thing wrong at a time: a sound file, the language
// file, an explanation file, the settings file, a picture or the animation missing, empty,
// garbage, too large, read-only, or something that is no file (a FIFO, a link to an endless
// device, a folder); each case runs under a time limit, so one that hangs fails alone. Each case
// checks the error boxes shown (the file-open error where a file is missing, the list-index error
// where a language line is missing, the write error for a read-only settings file, nothing where
// nothing is named), that the window goes on working (the high-score list opens, the levels change
// and, when the start-up got through, a game starts and advances), and that nothing stored in
// "brixel.ini" is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>

#include "media/wav/wav_length.h"
#include "sound/sound_bank.h"
#include "support/hang_guard.h"
#include "support/modal_answerer.h"
#include "support/odd_files.h"
#include "window/main_window_fixture.h"

namespace {

using testing_support::ModalAnswerer;
using namespace window_testing;

std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

// Printable junk in lines, some of them looking like INI lines.
std::string garbageText(unsigned seed) {
    std::mt19937 random(seed);
    const char* pieces[] = {"[",  "]",     "=", "score",    "namen",     "0",  "[datum]",
                            "  ", "x=y=z", ";", "[general", "language=", "\t", "9999999999999",
                            "-",  "é"};
    std::string text;
    for (int line = 0; line < 200; ++line) {
        for (int i = 0; i < 6; ++i) {
            text += pieces[random() % std::size(pieces)];
        }
        text += line % 7 == 0 ? "\r\n" : "\n";
    }
    return text;
}

void writeFile(const ProgramFolder& folder, const QString& name, const std::string& bytes) {
    QFile file(folder.file(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
}

// The bytes of a regular file (links followed); empty for anything else, which is never opened.
std::string readFile(const QString& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path.toStdString(), error)) {
        return {};
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

std::filesystem::path pathOf(const ProgramFolder& folder, const QString& name) {
    return folder.file(name).toStdString();
}

// A FIFO that nobody writes to in place of the file: an open that waits for a writer never
// returns.
void replaceWithFifo(const ProgramFolder& folder, const QString& name) {
    QFile::remove(folder.file(name));
    ASSERT_TRUE(testing_support::makeFifo(pathOf(folder, name))) << name.toStdString();
}

// A link to an endless device (zeros, or random bytes) in place of the file.
void replaceWithDeviceLink(const ProgramFolder& folder, const QString& name, bool random) {
    QFile::remove(folder.file(name));
    const std::filesystem::path programFolder = folder.path().toStdString();
    const std::filesystem::path device = random
                                             ? testing_support::endlessRandomDevice(programFolder)
                                             : testing_support::endlessDevice(programFolder);
    if (device.empty()) {
        GTEST_SKIP() << "no device node can be made here";
    }
    std::filesystem::create_symlink(device, pathOf(folder, name));
}

void replaceWithFolder(const ProgramFolder& folder, const QString& name) {
    QFile::remove(folder.file(name));
    ASSERT_TRUE(std::filesystem::create_directory(pathOf(folder, name)));
}

// The file made size bytes long (sparse: it takes no room on the disk), its start kept.
void growTo(const ProgramFolder& folder, const QString& name, std::uintmax_t size) {
    std::filesystem::resize_file(pathOf(folder, name), size);
}

// A WAV file in mu-law at 4000 Hz whose data lasts a second more than the sounds may.
std::string overlongWav() {
    const std::uint32_t rate = 4000;
    const std::uint32_t data = rate * (shell::kMaxDecodedSeconds + 1);
    auto le16 = [](std::uint32_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
    auto le32 = [&](std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); };
    const std::string format =
        le16(7) + le16(1) + le32(rate) + le32(rate) + le16(1) + le16(8) + le16(0);
    const std::string body = "WAVEfmt " + le32(static_cast<std::uint32_t>(format.size())) + format +
                             "data" + le32(data) + std::string(data, '\x55');
    return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
}

// The English language file followed by tens of megabytes of further lines.
void writeHugeLanguageFile(const ProgramFolder& folder) {
    const QString path = folder.file(QStringLiteral("en_lang.txt"));
    std::string bytes = readFile(path);
    const std::string filler = std::string(100, 'x') + "\r\n";
    bytes.reserve(bytes.size() + 40 * 1000 * 1000);
    while (bytes.size() < 40u * 1000 * 1000) {
        bytes += filler;
    }
    writeFile(folder, QStringLiteral("en_lang.txt"), bytes);
}

// The first n lines of the English language file.
void cutLanguageFile(const ProgramFolder& folder, int n) {
    const QString path = folder.file(QStringLiteral("en_lang.txt"));
    const auto table = shell::LanguageTable::fromBytes(readFile(path));
    std::string bytes;
    for (int i = 0; i < n; ++i) {
        bytes += table.lineAt(i) + "\r\n";
    }
    writeFile(folder, QStringLiteral("en_lang.txt"), bytes);
}

const std::string kStoredTable =
    "[opbrengst]\n0=150\n1=140\n2=130\n3=120\n4=110\n5=100\n6=99\n7=98\n8=97\n9=96\n"
    "[namen]\n0=Ada\n1=Bert\n2=Cees\n3=Dirk\n4=Els\n5=Fien\n6=Gijs\n7=Hans\n8=Ilse\n9=Joop\n"
    "[level]\n0=3\n1=2\n2=1\n3=1\n4=1\n5=1\n6=1\n7=1\n8=1\n9=1\n"
    "[score]\n0=1073734323\n1=1073735323\n2=1073736323\n3=1073737323\n4=1073738323\n"
    "5=1073739323\n6=1073740323\n7=1073741323\n8=1073741803\n9=1073741803\n"
    "[datum]\n0=1-1-2020\n1=1-1-2020\n2=1-1-2020\n3=1-1-2020\n4=1-1-2020\n5=1-1-2020\n"
    "6=1-1-2020\n7=1-1-2020\n8=1-1-2020\n9=1-1-2020\n";

const std::string kNonNumericScores =
    "[score]\n0=abc\n1=12.5\n2=\n3=-\n4=0x1F\n5=99999999999999999999\n6= 7\n7=+\n8=1e9\n9=NaN\n"
    "[opbrengst]\n0=long\n1=\n[level]\n0=three\n";

// What must hold for "brixel.ini" after the run.
enum class Stored {
    Anything,   // written by the program as it likes (it had no file)
    Unchanged,  // byte for byte as before
    Kept,       // every line that was there is still there, in order
    NotAFile,   // what stands there (a FIFO, a link to a device, a folder) is still there
};

struct Case {
    std::string name;
    std::function<void(const ProgramFolder&)> damage;
    // The texts of the error boxes expected, in order; "{dir}" stands for the program folder.
    // When the start-up cannot get through (plays false), the first is expected first and
    // every later one must be a missing language line.
    std::vector<std::string> errors = {};
    bool plays = true;
    Stored stored = Stored::Anything;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const auto& sound : shell::SoundBank::kFileNames) {
        const QString name = QString::fromLatin1(sound.data(), static_cast<int>(sound.size()));
        const std::string file(sound);
        all.push_back({file + " missing",
                       [name](const ProgramFolder& f) { QFile::remove(f.file(name)); },
                       {"Cannot open file {dir}" + file},
                       false});
        all.push_back(
            {file + " empty", [name](const ProgramFolder& f) { writeFile(f, name, ""); }});
        all.push_back({file + " garbage", [name](const ProgramFolder& f) {
                           writeFile(f, name, "RIFF" + randomBytes(5000, 1));
                       }});
    }
    all.push_back({"cow.wav of 8 GiB",
                   [](const ProgramFolder& f) {
                       std::filesystem::resize_file(f.file(QStringLiteral("cow.wav")).toStdString(),
                                                    std::uintmax_t{8} << 30);
                   },
                   {"Cannot read file {dir}cow.wav"},
                   false});
    const QString lang = QStringLiteral("en_lang.txt");
    all.push_back({"language file missing",
                   [lang](const ProgramFolder& f) { QFile::remove(f.file(lang)); },
                   {"Cannot open file {dir}en_lang.txt"},
                   false});
    all.push_back({"language file of 53 lines",
                   [](const ProgramFolder& f) { cutLanguageFile(f, 53); },
                   {"List index out of bounds (53)"}});
    all.push_back({"language file of binary garbage",
                   [lang](const ProgramFolder& f) { writeFile(f, lang, randomBytes(1 << 16, 2)); },
                   {"List index out of bounds ("},
                   false});
    all.push_back({"language file of 40 MB", writeHugeLanguageFile});
    for (const char* text : {"tekst.rtf", "tekst2.rtf", "tekst3.rtf"}) {
        const QString name = QStringLiteral("en_") + QLatin1String(text);
        const std::string file = "en_" + std::string(text);
        // The level-1 text is loaded at the start and again when level 1 is chosen.
        std::vector<std::string> errors = {"Cannot open file {dir}" + file};
        if (file == "en_tekst.rtf") {
            errors.push_back(errors.front());
        }
        all.push_back({file + " missing",
                       [name](const ProgramFolder& f) { QFile::remove(f.file(name)); }, errors});
        all.push_back({file + " garbage", [name](const ProgramFolder& f) {
                           writeFile(f, name, "{\\rtf1" + randomBytes(20000, 3));
                       }});
    }
    const QString ini = QStringLiteral("brixel.ini");
    all.push_back({"brixel.ini garbage",
                   [ini](const ProgramFolder& f) { writeFile(f, ini, garbageText(4)); },
                   {},
                   true,
                   Stored::Kept});
    all.push_back({"brixel.ini binary",
                   [ini](const ProgramFolder& f) { writeFile(f, ini, randomBytes(4096, 5)); },
                   {},
                   true,
                   Stored::Kept});
    all.push_back({"brixel.ini with scores that are not numbers",
                   [ini](const ProgramFolder& f) { writeFile(f, ini, kNonNumericScores); },
                   {},
                   true,
                   Stored::Kept});
    all.push_back({"brixel.ini read-only",
                   [ini](const ProgramFolder& f) {
                       writeFile(f, ini, kStoredTable);
                       ASSERT_EQ(::chmod(f.file(ini).toLocal8Bit().constData(), 0444), 0);
                   },
                   {"Unable to write to {dir}brixel.ini"},
                   true,
                   Stored::Unchanged});
    all.push_back({"dna2.avi garbage", [](const ProgramFolder& f) {
                       writeFile(f, QStringLiteral("dna2.avi"), "RIFF" + randomBytes(100000, 6));
                   }});

    // Things that are no data file, or far too large for one: each is refused as the kind
    // refuses a missing file, without waiting and without reading more than the kind's bound.
    const QString cow = QStringLiteral("cow.wav");
    const QString rtf = QStringLiteral("en_tekst.rtf");
    const std::vector<std::string> rtfErrors(2, "Cannot open file {dir}en_tekst.rtf");
    all.push_back({"cow.wav a FIFO",
                   [cow](const ProgramFolder& f) { replaceWithFifo(f, cow); },
                   {"Cannot open file {dir}cow.wav"},
                   false});
    all.push_back({"cow.wav a link to an endless device",
                   [cow](const ProgramFolder& f) { replaceWithDeviceLink(f, cow, true); },
                   {"Cannot open file {dir}cow.wav"},
                   false});
    all.push_back({"cow.wav a folder",
                   [cow](const ProgramFolder& f) { replaceWithFolder(f, cow); },
                   {"Cannot open file {dir}cow.wav"},
                   false});
    all.push_back({"cow.wav lasting more than a minute",
                   [cow](const ProgramFolder& f) { writeFile(f, cow, overlongWav()); },
                   {"Cannot read file {dir}cow.wav"},
                   false});
    all.push_back({"language file a FIFO",
                   [lang](const ProgramFolder& f) { replaceWithFifo(f, lang); },
                   {"Cannot open file {dir}en_lang.txt"},
                   false});
    all.push_back({"language file a link to an endless device",
                   [lang](const ProgramFolder& f) { replaceWithDeviceLink(f, lang, false); },
                   {"Cannot open file {dir}en_lang.txt"},
                   false});
    all.push_back({"language file a folder",
                   [lang](const ProgramFolder& f) { replaceWithFolder(f, lang); },
                   {"Cannot open file {dir}en_lang.txt"},
                   false});
    all.push_back({"en_tekst.rtf a FIFO",
                   [rtf](const ProgramFolder& f) { replaceWithFifo(f, rtf); }, rtfErrors});
    all.push_back({"en_tekst.rtf a link to an endless device",
                   [rtf](const ProgramFolder& f) { replaceWithDeviceLink(f, rtf, false); },
                   rtfErrors});
    all.push_back({"en_tekst.rtf a folder",
                   [rtf](const ProgramFolder& f) { replaceWithFolder(f, rtf); }, rtfErrors});
    all.push_back({"en_tekst.rtf of 80 MiB",
                   [rtf](const ProgramFolder& f) { growTo(f, rtf, std::uintmax_t{80} << 20); },
                   rtfErrors});
    all.push_back({"brixel.ini a FIFO",
                   [ini](const ProgramFolder& f) { replaceWithFifo(f, ini); },
                   {"Unable to write to {dir}brixel.ini"},
                   true,
                   Stored::NotAFile});
    all.push_back({"brixel.ini a link to an endless device",
                   [ini](const ProgramFolder& f) { replaceWithDeviceLink(f, ini, false); },
                   {"Unable to write to {dir}brixel.ini"},
                   true,
                   Stored::NotAFile});
    all.push_back({"brixel.ini a link to an endless random device",
                   [ini](const ProgramFolder& f) { replaceWithDeviceLink(f, ini, true); },
                   {"Unable to write to {dir}brixel.ini"},
                   true,
                   Stored::NotAFile});
    all.push_back({"brixel.ini a folder",
                   [ini](const ProgramFolder& f) { replaceWithFolder(f, ini); },
                   {"Unable to write to {dir}brixel.ini"},
                   true,
                   Stored::NotAFile});
    all.push_back({"brixel.ini over 1 MiB",
                   [ini](const ProgramFolder& f) {
                       writeFile(f, ini, kStoredTable + std::string(1 << 20, ';') + "\n");
                   },
                   {"Unable to write to {dir}brixel.ini"},
                   true,
                   Stored::Unchanged});
    // The pictures and the clip: refused in silence, as a missing one is.
    for (const char* name : {"logo.jpg", "icon.svg", "about_logo.jpg", "glyph_start.svg",
                             "flag_en.svg", "notice_cow.svg", "biohazard.bmp", "dna2.avi"}) {
        const QString file = QString::fromLatin1(name);
        all.push_back({std::string(name) + " a FIFO",
                       [file](const ProgramFolder& f) { replaceWithFifo(f, file); }});
        all.push_back({std::string(name) + " a link to an endless device",
                       [file](const ProgramFolder& f) { replaceWithDeviceLink(f, file, false); }});
    }
    for (const char* name : {"logo.jpg", "dna2.avi"}) {
        const QString file = QString::fromLatin1(name);
        all.push_back({std::string(name) + " of 80 MiB", [file](const ProgramFolder& f) {
                           growTo(f, file, std::uintmax_t{80} << 20);
                       }});
    }
    return all;
}

std::string withFolder(std::string text, const ProgramFolder& folder) {
    const auto at = text.find("{dir}");
    if (at != std::string::npos) {
        text.replace(at, 5, folder.path().toStdString());
    }
    return text;
}

std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        end = end == std::string::npos ? bytes.size() : end;
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

class BadDataFile : public testing::TestWithParam<Case> {};

TEST_P(BadDataFile, IsReportedAsNamedAndTheWindowGoesOn) {
    const Case& c = GetParam();
    ProgramFolder folder;
    c.damage(folder);
    if (IsSkipped()) {
        return;
    }
    // A read that waits for ever fails this case instead of holding up the run.
    const testing_support::HangGuard guard(c.name, std::chrono::seconds(60));
    const QString iniPath = folder.file(QStringLiteral("brixel.ini"));
    const std::string iniBefore = readFile(iniPath);
    struct stat iniStatBefore {};
    ::lstat(iniPath.toLocal8Bit().constData(), &iniStatBefore);

    Shown shown;
    std::vector<std::string> errors;
    const auto answer = answerAll(shown);
    ModalAnswerer answerer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box != nullptr && box->icon() == QMessageBox::Critical) {
            errors.push_back(box->text().toStdString());
        }
        answer(modal);
    });

    Window w(folder);
    EXPECT_TRUE(w.form->isVisible());
    // The menu: the high-score list (with the animation) and the three levels.
    w.c().highscore1->trigger();
    w.c().level_2->trigger();
    w.c().level_3->trigger();
    w.c().Level_1->trigger();

    // A game: start, select all, the next generation.
    QTest::mouseClick(w.c().startbtn, Qt::LeftButton);
    if (c.plays) {
        ASSERT_TRUE(w.c().advance->isVisible());
        ASSERT_EQ(w.form->session().generation(), 0);
        QTest::mouseClick(w.c().selall, Qt::LeftButton);
        QTest::mouseClick(w.c().advance, Qt::LeftButton);
        EXPECT_EQ(w.form->session().generation(), 1);
    }

    // Closing: the question is answered Yes, and the sound setting is written.
    answerer.setAnswer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box != nullptr && box->icon() == QMessageBox::Critical) {
            errors.push_back(box->text().toStdString());
        }
        if (box != nullptr && box->button(QMessageBox::Yes) != nullptr) {
            box->button(QMessageBox::Yes)->click();
        } else {
            answer(modal);
        }
    });
    w.form->close();
    QApplication::processEvents();
    EXPECT_FALSE(w.form->isVisible());

    // The error boxes.
    if (c.plays) {
        ASSERT_EQ(errors.size(), c.errors.size()) << (errors.empty() ? "" : errors.front());
        for (std::size_t i = 0; i < errors.size(); ++i) {
            EXPECT_EQ(errors[i].rfind(withFolder(c.errors[i], folder), 0), 0u) << errors[i];
        }
    } else {
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].rfind(withFolder(c.errors[0], folder), 0), 0u) << errors[0];
        for (std::size_t i = 1; i < errors.size(); ++i) {
            EXPECT_EQ(errors[i].rfind("List index out of bounds (", 0), 0u) << errors[i];
        }
    }

    // What was stored.
    const std::string iniAfter = readFile(iniPath);
    if (c.stored == Stored::NotAFile) {
        struct stat iniStatAfter {};
        ASSERT_EQ(::lstat(iniPath.toLocal8Bit().constData(), &iniStatAfter), 0);
        EXPECT_EQ(iniStatAfter.st_mode, iniStatBefore.st_mode);
        EXPECT_EQ(iniStatAfter.st_ino, iniStatBefore.st_ino);
        return;
    }
    EXPECT_FALSE(iniAfter.empty());
    if (c.stored == Stored::Unchanged) {
        EXPECT_EQ(iniAfter, iniBefore);
    } else if (c.stored == Stored::Kept) {
        const auto before = linesOf(iniBefore);
        const auto after = linesOf(iniAfter);
        std::size_t found = 0;
        for (const std::string& line : after) {
            if (found < before.size() && line == before[found]) {
                ++found;
            }
        }
        EXPECT_EQ(found, before.size())
            << "lost line: " << before[std::min(found, before.size() - 1)];
    }
}

INSTANTIATE_TEST_SUITE_P(OneAtATime, BadDataFile, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char ch : info.param.name) {
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

}  // namespace
