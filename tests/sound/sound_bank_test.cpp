// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "media/file/file_image.h"
#include "sound/sound_bank.h"
#include "support/wav_files.h"

namespace {

using shell::SoundBank;
using sound_test::TempDir;
using sound_test::writeFile;

void writeAll(const std::filesystem::path& dir, const std::string& tag) {
    for (const std::string_view name : SoundBank::kFileNames) {
        writeFile(dir / name, tag + std::string(name));
    }
}

TEST(SoundBank, HoldsEachFileUnderItsName) {
    TempDir dir;
    writeAll(dir.path(), "image of ");
    SoundBank bank;
    bank.load(dir.path());
    for (const std::string_view name : SoundBank::kFileNames) {
        EXPECT_EQ(bank.image(name), "image of " + std::string(name));
    }
}

TEST(SoundBank, ReadsInTheFixedOrder) {
    EXPECT_EQ(SoundBank::kFileNames,
              (std::array<std::string_view, 15>{
                  "cow.wav", "cow2.wav", "cooool.wav", "ding2.wav", "goodbye.wav", "hmm.wav",
                  "money.wav", "mp_load.wav", "ohdear.wav", "o-oh.wav", "sheep.wav", "siren.wav",
                  "trumpet.wav", "yeahyeah.wav", "charge.wav"}));
}

// A missing file stops the loading with "Cannot open file <path>"; the images read before it
// are in the bank, it and the later ones are not. Sounds that are never played count too.
TEST(SoundBank, AMissingFileStopsTheLoadingThere) {
    for (const std::string_view missing : {"cow.wav", "goodbye.wav", "siren.wav", "charge.wav"}) {
        TempDir dir;
        writeAll(dir.path(), "");
        std::filesystem::remove(dir.path() / missing);
        SoundBank bank;
        try {
            bank.load(dir.path());
            ADD_FAILURE() << "no error without " << missing;
        } catch (const shell::FileOpenError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + (dir.path() / missing).string());
        }
        bool before = true;
        for (const std::string_view name : SoundBank::kFileNames) {
            before = before && name != missing;
            EXPECT_EQ(bank.image(name), before ? std::string(name) : "") << missing << " " << name;
        }
    }
}

// A language change reads the files again: the new contents replace the old; when a file is
// missing then, the images from it on stay as they were.
TEST(SoundBank, LoadingAgainReplacesTheImages) {
    TempDir dir;
    writeAll(dir.path(), "old ");
    SoundBank bank;
    bank.load(dir.path());
    writeAll(dir.path(), "new ");
    bank.load(dir.path());
    EXPECT_EQ(bank.image("cow.wav"), "new cow.wav");
    EXPECT_EQ(bank.image("charge.wav"), "new charge.wav");

    writeAll(dir.path(), "third ");
    std::filesystem::remove(dir.path() / "money.wav");
    EXPECT_THROW(bank.load(dir.path()), shell::FileOpenError);
    EXPECT_EQ(bank.image("hmm.wav"), "third hmm.wav");
    EXPECT_EQ(bank.image("money.wav"), "new money.wav");
    EXPECT_EQ(bank.image("charge.wav"), "new charge.wav");
}

TEST(SoundBank, KnowsOnlyItsFifteenNames) {
    SoundBank bank;
    EXPECT_THROW(bank.image("moo.wav"), std::out_of_range);
    EXPECT_THROW(bank.image("COW.WAV"), std::out_of_range);
    EXPECT_THROW(bank.setImage("", "x"), std::out_of_range);
    EXPECT_EQ(bank.image("cow.wav"), "");
}

}  // namespace
