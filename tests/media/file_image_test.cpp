// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "media/file/file_image.h"
#include "support/wav_files.h"

namespace {

using shell::FileOpenError;
using shell::loadFileImage;
using sound_test::TempDir;
using sound_test::writeFile;

// Gives the FileOpenError message, or a fixed text when the load succeeds; any other exception
// leaves the test.
std::string openErrorOf(const std::filesystem::path& path) {
    try {
        loadFileImage(path);
    } catch (const FileOpenError& e) {
        return e.what();
    }
    return "no FileOpenError";
}

// Holds a lock of its own on a file through a separate descriptor, as another program would.
class Locker {
  public:
    // flock locks belong to this open file description, so the loader's own separate open meets
    // them as a foreign lock; a failure is reported but construction goes on.
    Locker(const std::filesystem::path& path, int how) : fd_(::open(path.c_str(), O_RDWR)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, how | LOCK_NB), 0);
    }
    Locker(const Locker&) = delete;
    Locker& operator=(const Locker&) = delete;
    // Closing the descriptor drops the lock.
    ~Locker() { ::close(fd_); }

  private:
    int fd_;
};

TEST(LoadFileImage, ReturnsEveryByteOfTheFile) {
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 70000; ++i) {
        bytes.push_back(static_cast<char>((i * 37 + i / 256) & 0xFF));  // NULs and 0xFF included
    }
    writeFile(dir.path() / "sound.wav", bytes);
    EXPECT_EQ(loadFileImage(dir.path() / "sound.wav"), bytes);

    writeFile(dir.path() / "empty.wav", "");
    // An empty file gives an empty image, not an error.
    EXPECT_EQ(loadFileImage(dir.path() / "empty.wav"), "");
}

TEST(LoadFileImage, AFileLargerThanTheLimitIsNotRead) {
    TempDir dir;
    const auto atLimit = dir.path() / "long.wav";
    // A file of exactly kMaxFileImageBytes is still read in full.
    writeFile(atLimit, std::string(shell::kMaxFileImageBytes, 'a'));
    EXPECT_EQ(loadFileImage(atLimit).size(), shell::kMaxFileImageBytes);

    // One byte more, and a file of 8 GiB (sparse: it takes no room on the disk).
    for (const std::uintmax_t size :
         {std::uintmax_t{shell::kMaxFileImageBytes} + 1, std::uintmax_t{8} << 30}) {
        // Grows the same file; both sizes must throw FileReadError, not FileOpenError, naming the
        // path.
        std::filesystem::resize_file(atLimit, size);
        try {
            loadFileImage(atLimit);
            ADD_FAILURE() << size << " bytes were read";
        } catch (const shell::FileReadError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot read file " + atLimit.string());
        }
    }
}

TEST(LoadFileImage, WhatCannotBeOpenedGivesTheToolkitMessage) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "folder.wav");
    // A missing file, a directory and a file in a missing folder all give the same open message.
    for (const std::filesystem::path& path : {dir.path() / "missing.wav", dir.path() / "folder.wav",
                                              dir.path() / "no such folder" / "cow.wav"}) {
        EXPECT_EQ(openErrorOf(path), "Cannot open file " + path.string());
    }
}

TEST(LoadFileImage, AFileBeingWrittenCannotBeOpened) {
    TempDir dir;
    const auto path = dir.path() / "cow.wav";
    writeFile(path, "moo");
    {
        // The exclusive lock lasts to the end of this block; once it is gone, the same file loads.
        const Locker writer(path, LOCK_EX);
        EXPECT_EQ(openErrorOf(path), "Cannot open file " + path.string());
    }
    EXPECT_EQ(loadFileImage(path), "moo");
}

TEST(LoadFileImage, OtherReadersDoNotStopIt) {
    TempDir dir;
    const auto path = dir.path() / "cow.wav";
    writeFile(path, "moo");
    // A shared lock held elsewhere does not stop the load.
    const Locker reader(path, LOCK_SH);
    EXPECT_EQ(loadFileImage(path), "moo");
}

}  // namespace
