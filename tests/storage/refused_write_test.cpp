// SPDX-License-Identifier: GPL-3.0-or-later
// Writes that the disk refuses: a full disk, a disk short of room for the new file, a file size
// limit and a read-only folder. Every write reports "Unable to write to <path>", the file keeps
// what it held, and the game goes on: the table in memory holds the new entry, reads still
// work, and the writes succeed again once there is room.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "private_mount.h"
#include "scratch_folder.h"
#include "storage/high_score_table.h"
#include "storage/settings_file.h"

namespace {

using scores::HighScoreTable;
using scores::SettingsFile;
using scores::SettingsWriteError;
using scores_testing::FileSizeLimit;
using scores_testing::PrivateMount;
using scores_testing::readBytes;
using scores_testing::ScratchFolder;
using scores_testing::writeBytes;

constexpr const char* kToday = "12-12-2026";
constexpr std::size_t kTmpfsBytes = 64 * 1024;

std::string today() {
    return kToday;
}

std::size_t pageSize() {
    return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Writes zeros to path until the disk is full. Returns the bytes written.
std::size_t fillWith(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw std::runtime_error("cannot create " + path);
    }
    const std::vector<char> page(pageSize(), 0);
    std::size_t size = 0;
    for (;;) {
        const ssize_t written = ::write(fd, page.data(), page.size());
        if (written < 0) {
            const int error = errno;
            ::close(fd);
            if (error != ENOSPC) {
                throw std::runtime_error(std::string("filling the disk: ") + std::strerror(error));
            }
            return size;
        }
        size += static_cast<std::size_t>(written);
    }
}

// A place for brixel.ini that can be made to refuse writes (fill) and to take them again
// (makeRoom).
class Disk {
  public:
    virtual ~Disk() = default;
    // Empty when the disk is usable here, else why not.
    virtual std::string failure() const { return {}; }
    virtual std::string folder() const = 0;
    virtual void fill() = 0;
    virtual void makeRoom() = 0;
};

// A tmpfs of 64 KiB, filled up to `sparePages` free pages.
class SmallTmpfs : public Disk {
  public:
    explicit SmallTmpfs(std::size_t sparePages)
        : mount_(PrivateMount::tmpfs(scratch_.path().string(), kTmpfsBytes)),
          sparePages_(sparePages) {}
    std::string failure() const override { return mount_.failure(); }
    std::string folder() const override { return scratch_.path().string(); }
    void fill() override {
        const std::size_t size = fillWith(filler());
        if (::truncate(filler().c_str(), static_cast<off_t>(size - sparePages_ * pageSize())) !=
            0) {
            throw std::runtime_error("cannot shorten the filler");
        }
    }
    void makeRoom() override { std::filesystem::remove(filler()); }

  private:
    std::string filler() const { return scratch_.file("filler"); }

    ScratchFolder scratch_;
    PrivateMount mount_;
    std::size_t sparePages_;
};

// An ordinary folder, but no file of this process may grow beyond a few bytes.
class SizeLimited : public Disk {
  public:
    std::string folder() const override { return scratch_.path().string(); }
    void fill() override { limit_.emplace(64); }
    void makeRoom() override { limit_.reset(); }

  private:
    ScratchFolder scratch_;
    std::optional<FileSizeLimit> limit_;
};

// A folder mounted over itself, read-only while it is "full".
class ReadOnlyFolder : public Disk {
  public:
    std::string failure() const override { return failure_; }
    std::string folder() const override { return scratch_.path().string(); }
    void fill() override {
        mount_.emplace(PrivateMount::readOnly(folder()));
        if (!mount_->failure().empty()) {
            throw std::runtime_error(mount_->failure());
        }
    }
    void makeRoom() override {
        mount_->setReadOnly(false);
        if (!mount_->failure().empty()) {
            throw std::runtime_error(mount_->failure());
        }
    }

  private:
    ScratchFolder scratch_;
    std::optional<PrivateMount> mount_;
    // Whether this process may mount here at all, found out before anything is stored.
    std::string failure_ = scores_testing::enterPrivateMounts();
};

struct DiskKind {
    const char* name;
    std::function<std::unique_ptr<Disk>()> make;
};

const DiskKind kFullTmpfs{"FullTmpfs", [] { return std::make_unique<SmallTmpfs>(0); }};
const DiskKind kTmpfsOnePageLeft{"TmpfsWithOnePageLeft",
                                 [] { return std::make_unique<SmallTmpfs>(1); }};
const DiskKind kFileSizeLimit{"FileSizeLimit", [] { return std::make_unique<SizeLimited>(); }};
const DiskKind kReadOnlyFolder{"ReadOnlyFolder", [] { return std::make_unique<ReadOnlyFolder>(); }};

void PrintTo(const DiskKind& kind, std::ostream* out) {
    *out << kind.name;
}

std::string nameOf(const testing::TestParamInfo<DiskKind>& info) {
    return info.param.name;
}

void expectRefused(const std::function<void()>& write, const std::string& path,
                   const std::string& what) {
    try {
        write();
        ADD_FAILURE() << what << " was not refused";
    } catch (const SettingsWriteError& error) {
        EXPECT_STREQ(error.what(), ("Unable to write to " + path).c_str()) << what;
        EXPECT_EQ(error.path(), path) << what;
    }
}

// The names in folder that a write of brixel.ini could have made.
std::vector<std::string> settingsFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("brixel.ini")) {
            names.push_back(name);
        }
    }
    return names;
}

// Comments by hand that make the file span more than one page, so that on a disk with one page
// left its new copy runs out of room part-way.
std::string handNotes() {
    std::string notes;
    for (int line = 0; line < 100; ++line) {
        notes += "; notes kept by hand, line " + std::to_string(line) +
                 ", to be kept whatever happens\n";
    }
    return notes;
}

class RefusedWrites : public testing::TestWithParam<DiskKind> {};

TEST_P(RefusedWrites, ReportThePathLoseNothingAndTheGameGoesOn) {
    const std::unique_ptr<Disk> disk = GetParam().make();
    if (!disk->failure().empty()) {
        GTEST_SKIP() << "this sandbox does not allow the mount: " << disk->failure();
    }
    const std::string path = disk->folder() + "/brixel.ini";
    writeBytes(path, handNotes() + "[sound]\ntype=1\n\n[general]\nlanguage=nl_\n");
    SettingsFile settings(path);
    HighScoreTable table(settings, today);
    table.load();
    ASSERT_EQ(table.insert(700, "Cleo", 150, 3), 1);
    const std::string stored = readBytes(path);
    ASSERT_GT(stored.size(), pageSize());

    disk->fill();
    expectRefused([&] { table.insert(5000, "Ann", 140, 2); }, path, "saving the table");
    expectRefused([&] { settings.writeInteger("sound", "type", 0); }, path, "the sound setting");
    expectRefused([&] { settings.writeText("general", "language", "de_"); }, path, "the language");
    expectRefused(
        [&] {
            settings.update([](SettingsFile::Batch& batch) {
                batch.writeInteger("sound", "type", 0);
                batch.writeText("general", "language", "de_");
            });
        },
        path, "a batch");
    EXPECT_EQ(readBytes(path), stored);
    EXPECT_EQ(settingsFilesIn(disk->folder()), std::vector<std::string>{"brixel.ini"});

    // The game goes on: the table shows the new entry, and the file reads as before.
    EXPECT_EQ(table.cell(4, 1), "Ann");
    EXPECT_EQ(table.cell(4, 2), "Cleo");
    EXPECT_EQ(table.bestScore(), 5000);
    EXPECT_EQ(settings.readInteger("sound", "type", -1), 1);
    EXPECT_EQ(settings.readText("general", "language", ""), "nl_");
    HighScoreTable reread(settings, today);
    reread.load();
    EXPECT_EQ(reread.cell(4, 1), "Cleo");

    // With room again, the next entry saves the whole table, the refused entry with it.
    disk->makeRoom();
    EXPECT_EQ(table.insert(4000, "Bob", 130, 1), 2);
    settings.writeInteger("sound", "type", 0);
    HighScoreTable after(settings, today);
    after.load();
    EXPECT_EQ(after.cell(4, 1), "Ann");
    EXPECT_EQ(after.cell(1, 1), "5000");
    EXPECT_EQ(after.cell(4, 2), "Bob");
    EXPECT_EQ(after.cell(4, 3), "Cleo");
    EXPECT_EQ(settings.readInteger("sound", "type", -1), 0);
    EXPECT_EQ(settings.readText("general", "language", ""), "nl_");
    EXPECT_TRUE(readBytes(path).starts_with(handNotes()));
    EXPECT_EQ(settingsFilesIn(disk->folder()), std::vector<std::string>{"brixel.ini"});
}

INSTANTIATE_TEST_SUITE_P(Disks, RefusedWrites,
                         testing::Values(kFullTmpfs, kTmpfsOnePageLeft, kFileSizeLimit,
                                         kReadOnlyFolder),
                         nameOf);

class RefusedFirstStart : public testing::TestWithParam<DiskKind> {};

TEST_P(RefusedFirstStart, ShowsTheDefaultListAndTheNextSaveStoresIt) {
    const std::unique_ptr<Disk> disk = GetParam().make();
    if (!disk->failure().empty()) {
        GTEST_SKIP() << "this sandbox does not allow the mount: " << disk->failure();
    }
    const std::string path = disk->folder() + "/brixel.ini";
    disk->fill();
    SettingsFile settings(path);
    HighScoreTable table(settings, today);
    expectRefused([&] { table.load(); }, path, "the first start");
    EXPECT_TRUE(settingsFilesIn(disk->folder()).empty());
    for (int r = 1; r <= 10; ++r) {
        EXPECT_EQ(table.cell(0, r), "[" + std::to_string(r) + "]");
        EXPECT_EQ(table.cell(1, r), "100");
        EXPECT_EQ(table.cell(2, r), std::to_string(101 - r));
        EXPECT_EQ(table.cell(4, r), "nobody");
        EXPECT_EQ(table.cell(5, r), kToday);
    }
    EXPECT_EQ(settings.readText("general", "language", "en_"), "en_");

    disk->makeRoom();
    EXPECT_EQ(table.insert(250, "Ann", 140, 2), 1);
    HighScoreTable after(settings, today);
    after.load();
    EXPECT_EQ(after.cell(4, 1), "Ann");
    EXPECT_EQ(after.cell(1, 2), "100");
    EXPECT_EQ(after.cell(2, 2), "100");
    EXPECT_EQ(after.cell(2, 10), "92");
    EXPECT_EQ(after.cell(5, 10), kToday);
}

// A tmpfs with one page left takes a first start's small file, so it is no case here.
INSTANTIATE_TEST_SUITE_P(Disks, RefusedFirstStart,
                         testing::Values(kFullTmpfs, kFileSizeLimit, kReadOnlyFolder), nameOf);

// A writer killed part-way may leave a new file that takes the last of the disk: the next write
// removes it before it writes, so it is not refused for want of room.
TEST(FullDisk, AbandonedNewFileMakesWayForTheNextWrite) {
    ScratchFolder folder;
    const PrivateMount mount = PrivateMount::tmpfs(folder.path().string(), kTmpfsBytes);
    if (!mount.failure().empty()) {
        GTEST_SKIP() << "this sandbox does not allow the mount: " << mount.failure();
    }
    const std::string path = folder.file("brixel.ini");
    writeBytes(path, "[sound]\ntype=1\n");
    fillWith(folder.file("brixel.ini.tmp-4242-0"));

    SettingsFile settings(path);
    settings.writeInteger("sound", "type", 0);
    EXPECT_EQ(readBytes(path), "[sound]\ntype=0\n");
    EXPECT_EQ(settingsFilesIn(folder.path().string()), std::vector<std::string>{"brixel.ini"});
}

}  // namespace
