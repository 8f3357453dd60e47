// SPDX-License-Identifier: GPL-3.0-or-later
// The bounded reader against what may stand where a data file should be: FIFOs, devices (also
// behind links), folders, sockets, files larger than the bound. Every read that could block is
// under a time limit.
#include "files/bounded_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/hang_guard.h"
#include "support/odd_files.h"

namespace {

using files::ReadStatus;
using namespace std::chrono_literals;

class Folder {
  public:
    // mkdtemp replaces the six X characters in name's own buffer and creates the folder under that
    // unique name, so each test gets a fresh folder of its own.
    Folder() {
        std::string name = (std::filesystem::temp_directory_path() / "bounded-XXXXXX").string();
        path_ = ::mkdtemp(name.data());
    }
    // remove_all takes the folder with whatever the test made in it (files, links, FIFOs,
    // sockets); a link is removed itself, not the thing it leads to.
    ~Folder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Binary mode, so the NUL, the 0xFF and the CR LF of kBytes reach the disk unchanged; the
// temporary stream is closed at the end of the statement, so the file is complete before any read.
void write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The bound passed to every readBounded call here; the cases of exactly 1000 and 1001 bytes sit on
// either side of it.
constexpr std::size_t kLimit = 1000;

struct Case {
    const char* name;
    // Puts something at the path; returns false when it cannot be made here (the case is
    // skipped).
    std::function<bool(const std::filesystem::path& folder, const std::filesystem::path& at)> make;
    ReadStatus status;
    // Compared with BoundedRead::bytes in every case, so a refused read must also leave its bytes
    // empty.
    std::string bytes;  // what is read (for TooLarge: the first kLimit bytes)
};

// Lets gtest print a failing parameter by its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

// 506 bytes. The length 6 is given because the literal holds a NUL that would otherwise end the
// string after "a".
const std::string kBytes = std::string("a\0b\xFF\r\n", 6) + std::string(500, 'x');

const Case kCases[] = {
    {"a regular file",
     [](auto&, auto& at) {
         write(at, kBytes);
         return true;
     },
     ReadStatus::Read, kBytes},
    {"an empty file",
     [](auto&, auto& at) {
         write(at, "");
         return true;
     },
     ReadStatus::Read, ""},
    {"a file of the bound",
     [](auto&, auto& at) {
         write(at, std::string(kLimit, 'b'));
         return true;
     },
     ReadStatus::Read, std::string(kLimit, 'b')},
    {"a file one byte over the bound",
     [](auto&, auto& at) {
         // 1001 bytes: the read reports TooLarge and keeps the first 1000 'c' bytes, so the 'd'
         // must never be read.
         write(at, std::string(kLimit, 'c') + "d");
         return true;
     },
     ReadStatus::TooLarge, std::string(kLimit, 'c')},
    {"a sparse file of 8 GiB",
     [](auto&, auto& at) {
         write(at, "e");
         // 8 << 30 = 8,589,934,592 bytes, added as a hole that reads as zeros, so the expected
         // bytes are "e" and 999 NULs.
         std::filesystem::resize_file(at, std::uintmax_t{8} << 30);
         return true;
     },
     ReadStatus::TooLarge, "e" + std::string(kLimit - 1, '\0')},
    {"a link to a regular file",
     [](auto& folder, auto& at) {
         write(folder / "real", kBytes);
         // The link is followed: it reads as the regular file it leads to.
         std::filesystem::create_symlink(folder / "real", at);
         return true;
     },
     ReadStatus::Read, kBytes},
    {"nothing", [](auto&, auto&) { return true; }, ReadStatus::Missing, ""},
    {"a link that leads nowhere",
     [](auto& folder, auto& at) {
         // A link that leads nowhere counts as Missing, like no file at all, not as NotRegular.
         std::filesystem::create_symlink(folder / "gone", at);
         return true;
     },
     ReadStatus::Missing, ""},
    {"a folder", [](auto&, auto& at) { return std::filesystem::create_directory(at); },
     ReadStatus::NotRegular, ""},
    {"a FIFO", [](auto&, auto& at) { return testing_support::makeFifo(at); },
     ReadStatus::NotRegular, ""},
    {"a link to a FIFO",
     [](auto& folder, auto& at) {
         // create_symlink does not need its target to exist, so the link can be made before the
         // FIFO; if the FIFO cannot be made, the case is skipped.
         std::filesystem::create_symlink(folder / "fifo", at);
         return testing_support::makeFifo(folder / "fifo");
     },
     ReadStatus::NotRegular, ""},
    {"a socket", [](auto&, auto& at) { return testing_support::makeSocket(at); },
     ReadStatus::NotRegular, ""},
    {"a link to an endless device",
     [](auto& folder, auto& at) {
         const auto device = testing_support::endlessDevice(folder);
         std::filesystem::create_symlink(device, at);
         // An empty device path means no such device is at hand; the link is made all the same,
         // but the case is then skipped.
         return !device.empty();
     },
     ReadStatus::NotRegular, ""},
    {"a link to an endless random device",
     [](auto& folder, auto& at) {
         const auto device = testing_support::endlessRandomDevice(folder);
         std::filesystem::create_symlink(device, at);
         return !device.empty();
     },
     ReadStatus::NotRegular, ""},
};

class BoundedRead : public testing::TestWithParam<Case> {};

TEST_P(BoundedRead, ReadsOnlyRegularFilesAndAtMostTheBound) {
    const Case& c = GetParam();
    Folder folder;
    const auto at = folder.path() / "data.file";
    // make runs before the guard, so only the read itself is under the time limit.
    if (!c.make(folder.path(), at)) {
        GTEST_SKIP() << "cannot make " << c.name << " here";
    }
    // Puts the read under a 20-second limit, named after the case, so a FIFO or device that blocks
    // cannot hang the run.
    const testing_support::HangGuard guard(std::string("reading ") + c.name, 20s);
    const files::BoundedRead read = files::readBounded(at.string(), kLimit);
    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(read.bytes, c.bytes);
    // ok() must agree with the status: true for Read, false for every other status, TooLarge
    // included.
    EXPECT_EQ(read.ok(), c.status == ReadStatus::Read);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BoundedRead, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p) {
                                 // gtest test names take only letters, digits and '_', so "a link
                                 // to a FIFO" becomes "a_link_to_a_FIFO". The cast is there
                                 // because isalnum is undefined for a negative char.
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

TEST(BoundedRead, AFileLockedByAWriterCannotBeOpenedWhenTheLockIsAskedFor) {
    Folder folder;
    const auto at = folder.path() / "locked";
    write(at, "x");
    const int writer = ::open(at.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    // LOCK_NB makes the test fail at once rather than wait if the lock cannot be taken.
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(files::readBounded(at.string(), kLimit, files::ShareLock::Yes).status,
              ReadStatus::CannotOpen);
    // Without ShareLock::Yes the same locked file reads normally.
    EXPECT_EQ(files::readBounded(at.string(), kLimit).bytes, "x");
    ::close(writer);
    EXPECT_EQ(files::readBounded(at.string(), kLimit, files::ShareLock::Yes).bytes, "x");
}

TEST(MayReplaceWithFile, OnlyARegularFileOrNothing) {
    Folder folder;
    const auto& f = folder.path();
    write(f / "file", "x");
    std::filesystem::create_symlink(f / "file", f / "link to file");
    std::filesystem::create_symlink(f / "gone", f / "link to nothing");
    std::filesystem::create_directory(f / "folder");
    ASSERT_TRUE(testing_support::makeFifo(f / "fifo"));
    std::filesystem::create_symlink(f / "fifo", f / "link to fifo");
    // A link to a device is refused like the device itself.
    std::filesystem::create_symlink("/dev/null", f / "link to a device");
    EXPECT_TRUE(files::mayReplaceWithFile((f / "file").string()));
    EXPECT_TRUE(files::mayReplaceWithFile((f / "link to file").string()));
    EXPECT_TRUE(files::mayReplaceWithFile((f / "missing").string()));
    EXPECT_TRUE(files::mayReplaceWithFile((f / "link to nothing").string()));
    EXPECT_FALSE(files::mayReplaceWithFile((f / "folder").string()));
    EXPECT_FALSE(files::mayReplaceWithFile((f / "fifo").string()));
    EXPECT_FALSE(files::mayReplaceWithFile((f / "link to fifo").string()));
    EXPECT_FALSE(files::mayReplaceWithFile((f / "link to a device").string()));
}

}  // namespace
