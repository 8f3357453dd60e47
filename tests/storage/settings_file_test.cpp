// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "storage/file_io.h"
#include "storage/settings_file.h"
#include "support/hang_guard.h"
#include "support/odd_files.h"

namespace {

using scores::SettingsFile;
using scores::SettingsWriteError;
using scores_testing::readBytes;
using scores_testing::ScratchFolder;
using scores_testing::writeBytes;
using namespace std::chrono_literals;

// Collects the plain names of a folder's entries, sorted so a test can compare them with a fixed
// list whatever the directory order; a leftover temporary file or an unwanted new folder shows up
// as an extra name.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The message a refused write must carry, checked together with the exception's path.
void expectRefused(const std::function<void()>& write, const std::string& path) {
    try {
        write();
        // This is reached only when write() returns normally; any exception other than
        // SettingsWriteError propagates and fails the test by itself.
        ADD_FAILURE() << "the write to " << path << " was not refused";
    } catch (const SettingsWriteError& error) {
        // Both the message and path() must carry exactly the path given to SettingsFile, e.g.
        // "Unable to write to /tmp/x/brixel.ini".
        EXPECT_STREQ(error.what(), ("Unable to write to " + path).c_str());
        EXPECT_EQ(error.path(), path);
    }
}

TEST(SettingsFile, MissingFileReadsAsDefaultsAndIsCreatedByTheFirstWrite) {
    ScratchFolder folder;
    SettingsFile settings(folder.file("brixel.ini"));
    // Before any write the file is absent, and each read hands back the default it was given.
    EXPECT_FALSE(settings.exists());
    EXPECT_EQ(settings.readText("general", "language", "en_"), "en_");
    EXPECT_EQ(settings.readInteger("sound", "type", 1), 1);

    settings.writeText("general", "language", "nl_");
    settings.writeInteger("sound", "type", 0);
    EXPECT_TRUE(settings.exists());
    // A new file gets its sections in the order of their first write, one blank line between them,
    // LF endings and no spaces around '='.
    EXPECT_EQ(readBytes(settings.path()), "[general]\nlanguage=nl_\n\n[sound]\ntype=0\n");
    // Fresh SettingsFile objects read the disk again, so this checks what was stored rather than
    // anything kept in settings.
    EXPECT_EQ(SettingsFile(settings.path()).readText("general", "language", "en_"), "nl_");
    EXPECT_EQ(SettingsFile(settings.path()).readInteger("sound", "type", 1), 0);
    // Only the settings file remains: the write leaves no temporary file next to it.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"brixel.ini"});
}

TEST(SettingsFile, ReadsIntegersOnlyFromIntegerText) {
    struct Case {
        const char* stored;
        std::int32_t value;
    };
    // A value must fit std::int32_t and may carry a sign, leading zeros, blanks around it or
    // double quotes; one past the maximum, trailing text, hex, an empty value or two numbers all
    // give the default -99.
    const Case cases[] = {
        {"42", 42},
        {"-7", -7},
        {"+0012", 12},
        {"  5  ", 5},
        {"\"6\"", 6},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", -99},
        {"12abc", -99},
        {"0x10", -99},
        {"", -99},
        {"1 2", -99},
    };
    ScratchFolder folder;
    SettingsFile settings(folder.file("brixel.ini"));
    for (const Case& c : cases) {
        // Each case overwrites the whole file directly, past SettingsFile, so the read sees only
        // this one value.
        writeBytes(settings.path(), std::string("[sound]\ntype=") + c.stored + "\n");
        EXPECT_EQ(settings.readInteger("sound", "type", -99), c.value) << c.stored;
    }
    // INT32_MIN is stored as plain decimal text, which the table above shows reads back.
    settings.writeInteger("sound", "type", INT32_MIN);
    EXPECT_EQ(readBytes(settings.path()), "[sound]\ntype=-2147483648\n");
}

TEST(SettingsFile, WriteKeepsTheRestOfTheFileByteForByte) {
    ScratchFolder folder;
    const std::string path = folder.file("brixel.ini");
    // A hand-made file with CRLF endings, a comment line, a non-ASCII byte, and a section and key
    // spelled in other case with spaces around '='.
    writeBytes(path,
               "; written by hand \xE9\r\n[Sound]\r\nType = 1\r\n\r\n[namen]\r\n0=Jos\xE9\r\n");
    SettingsFile settings(path);
    // Section and key match without regard to case: the existing "Type = 1" line is edited,
    // keeping its spelling and spacing, and only the value changes.
    settings.writeInteger("sound", "type", 0);
    settings.writeText("general", "language", "de_");
    // A new section is appended after a blank line and takes the file's CRLF endings.
    EXPECT_EQ(readBytes(path),
              "; written by hand \xE9\r\n[Sound]\r\nType = 0\r\n\r\n[namen]\r\n0=Jos\xE9\r\n"
              "\r\n[general]\r\nlanguage=de_\r\n");
    // readText hands the single stored byte back as a two-byte sequence, while the bytes on disk
    // stay as they were.
    EXPECT_EQ(settings.readText("namen", "0", ""), "Jos\xC3\xA9");
}

TEST(SettingsFile, BatchIsOneReplacementOrNothing) {
    ScratchFolder folder;
    const std::string path = folder.file("brixel.ini");
    writeBytes(path, "[a]\nk=1\n");
    SettingsFile settings(path);

    // All three writes land in one replacement: an existing key changes in place, a new key in an
    // existing section goes at the end of that section, and a new section goes at the end of the
    // file.
    settings.update([](SettingsFile::Batch& batch) {
        batch.writeText("a", "k", "2");
        batch.writeText("b", "j", "x");
        batch.writeInteger("a", "n", 3);
    });
    EXPECT_EQ(readBytes(path), "[a]\nk=2\nn=3\n\n[b]\nj=x\n");

    // An exception thrown inside the batch propagates out of update, the file keeps its bytes, and
    // no temporary file stays behind.
    EXPECT_THROW(settings.update([](SettingsFile::Batch& batch) {
        batch.writeText("a", "k", "lost");
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(readBytes(path), "[a]\nk=2\nn=3\n\n[b]\nj=x\n");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"brixel.ini"});

    // A batch that writes nothing does not create the file.
    SettingsFile absent(folder.file("absent.ini"));
    absent.update([](SettingsFile::Batch&) {});
    EXPECT_FALSE(absent.exists());
}

TEST(SettingsFile, WriteKeepsPermissionsAndFollowsALink) {
    ScratchFolder folder;
    const std::string target = folder.file("real.ini");
    const std::string link = folder.file("brixel.ini");
    writeBytes(target, "[a]\nk=1\n");
    // Mode 0640 is checked afterwards, showing the replacement carries over the target's
    // permission bits.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    std::filesystem::create_symlink(target, link);

    // The write goes through the link to its target; the link itself must still be a link
    // afterwards.
    SettingsFile(link).writeText("a", "k", "2");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readBytes(target), "[a]\nk=2\n");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(SettingsFile, RefusedWriteLeavesTheOldFileUntouched) {
    ScratchFolder folder;
    const std::string path = folder.file("brixel.ini");
    // The old file has a known size, so the limit below can be set to exactly that size.
    std::string old = "; keep me\r\n[namen]\r\n";
    for (int n = 0; n < 10; ++n) {
        old += std::to_string(n) + "=Jos\xE9\r\n";
    }
    writeBytes(path, old);
    SettingsFile settings(path);
    {
        // The new file is larger than any file may grow now: its write fails part-way.
        scores_testing::FileSizeLimit limit(old.size());
        // A 200-byte value makes the new content longer than the limit, so the write fails
        // part-way and must be refused as a whole.
        expectRefused([&] { settings.writeText("namen", "0", std::string(200, 'x')); }, path);
        // The batch gives all ten keys longer values, so it also passes the limit and the whole
        // update is refused.
        expectRefused(
            [&] {
                settings.update([](SettingsFile::Batch& batch) {
                    for (int n = 0; n < 10; ++n) {
                        batch.writeText("namen", std::to_string(n), "Zo\xC3\xAB Zo\xC3\xAB");
                    }
                });
            },
            path);
    }
    // Once the limit's scope has ended, the original bytes are intact and no partial new file
    // remains.
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"brixel.ini"});
    // A refused write leaves the object usable: without the limit the same SettingsFile writes and
    // reads as usual.
    settings.writeText("namen", "0", "Ann");
    EXPECT_EQ(settings.readText("namen", "0", ""), "Ann");
}

TEST(SettingsFile, AReadOnlyFileIsNotReplacedThoughTheFolderIsWritable) {
    ScratchFolder folder;
    const std::string path = folder.file("brixel.ini");
    const std::string old = "[sound]\ntype=0\n";
    // Each mode denies the owner write access; the folder stays writable, so a rename over the
    // file would still be allowed by the system, yet the write must be refused.
    for (const mode_t mode : {0444, 0400, 0}) {
        writeBytes(path, old);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        SettingsFile settings(path);
        expectRefused([&] { settings.writeInteger("sound", "type", 1); }, path);
        // Restoring 0600 lets the check read the file even after mode 0, and lets the next round
        // overwrite it.
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        EXPECT_EQ(readBytes(path), old) << std::oct << mode;
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"brixel.ini"});
    }
    // Writable by its group only still counts as writable.
    writeBytes(path, old);
    // The owner bits lack write and only the group bits grant it; unlike the three modes above,
    // this write is accepted.
    ASSERT_EQ(::chmod(path.c_str(), 0460), 0);
    SettingsFile(path).writeInteger("sound", "type", 1);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(readBytes(path), "[sound]\ntype=1\n");
}

// Runs what in a child process, as the user nobody when this process is root (root may read
// any file), and gives back the text it returns.
std::string inUnprivilegedChild(const std::function<std::string()>& what) {
    // The child's text comes back over this pipe; the parent reads until end of file, which
    // arrives when the child has exited and its write end is closed.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        constexpr uid_t kNobody = 65534;
        std::string result;
        // The order matters: once the uid is no longer root, the process could not change its
        // groups or gid any more.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
             ::setresuid(kNobody, kNobody, kNobody) != 0)) {
            result = "cannot become the user nobody";
        } else {
            result = what();
        }
        // _exit skips the exit handlers and test teardown copied into the child; status 0 tells
        // the parent the whole result was written.
        const ssize_t written = ::write(pipeEnds[1], result.data(), result.size());
        ::_exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string result;
    char buffer[512];
    ssize_t got = 0;
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        result.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Any abnormal end of the child, including a short write of its text, is reported along with
    // whatever text did arrive.
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "the child process failed: " + result;
    }
    return result;
}

// A brixel.ini that its user may write but not read (say, root's file left by a run under
// sudo) is not replaced by a file holding only the new key: the high scores in it would go.
TEST(SettingsFile, AFileThatCannotBeReadIsNotReplaced) {
    ScratchFolder folder;
    // With 0777 the user nobody may create and rename files here, so the refusal below cannot come
    // from the folder.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);  // nobody may make files in it
    const std::string path = folder.file("brixel.ini");
    const std::string old = "[namen]\n0=Ann\n1=Bo\n[punten]\n0=900\n1=700\n";
    writeBytes(path, old);
    // Root's own file for the user nobody; for any other user, a file without read permission.
    ASSERT_EQ(::chmod(path.c_str(), ::geteuid() == 0 ? 0600 : 0200), 0);
    const std::string outcome = inUnprivilegedChild([&]() -> std::string {
        // These checks confirm the setup inside the child: the folder is writable but the file
        // cannot be opened for reading, so a refusal can only come from the unreadable file.
        if (::access(folder.path().c_str(), W_OK | X_OK) != 0) {
            return "the folder is not writable";
        }
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return "the file is readable";
        }
        try {
            // The expected outcome is SettingsWriteError, whose message becomes the child's
            // result.
            SettingsFile(path).writeInteger("sound", "type", 1);
            return "the write was not refused";
        } catch (const SettingsWriteError& error) {
            return error.what();
        }
    });
    EXPECT_EQ(outcome, "Unable to write to " + path);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    // Back in the parent, 0600 allows reading the file to confirm every score survived.
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"brixel.ini"});
}

TEST(SettingsFile, RefusedWhenTheFolderIsMissingOrThePathIsAFolder) {
    ScratchFolder folder;
    const std::string inMissingFolder = folder.file("gone/brixel.ini");
    // A missing parent folder is not created; the write is refused instead.
    expectRefused([&] { SettingsFile(inMissingFolder).writeText("a", "k", "v"); }, inMissingFolder);
    EXPECT_FALSE(std::filesystem::exists(folder.file("gone")));

    // Something that cannot be read is never replaced.
    const std::string aFolder = folder.file("brixel.ini");
    std::filesystem::create_directory(aFolder);
    writeBytes(folder.file("brixel.ini/inside"), "x");
    SettingsFile settings(aFolder);
    // exists() is true for a folder at the path, yet reads give the default because it cannot be
    // read as settings.
    EXPECT_TRUE(settings.exists());
    EXPECT_EQ(settings.readText("a", "k", "default"), "default");
    expectRefused([&] { settings.writeText("a", "k", "v"); }, aFolder);
    EXPECT_TRUE(std::filesystem::is_directory(aFolder));
    EXPECT_EQ(namesIn(aFolder), std::vector<std::string>{"inside"});
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"brixel.ini"});
}

// What cannot be read whole (more than the bound) or is no file at all (a FIFO, a socket, a
// device, also behind a link) reads as the defaults, without waiting, and is never written over:
// every write is refused and the thing stays as it was.
TEST(SettingsFile, NeitherReadsNorReplacesAnOversizedFileOrOneThatIsNotAFile) {
    struct Case {
        const char* name;
        std::function<bool(const std::filesystem::path& folder, const std::string& at)> make;
    };
    // The header lines plus kMaxSettingsBytes semicolons put the file over the bound; the content
    // is a comment, so only its size keeps it from being read.
    const std::string oversized = "[a]\nk=1\n" + std::string(SettingsFile::kMaxSettingsBytes, ';');
    const Case cases[] = {
        {"a file one byte over the bound",
         [&](auto&, auto& at) {
             writeBytes(at, oversized);
             return true;
         }},
        {"a FIFO", [](auto&, auto& at) { return testing_support::makeFifo(at); }},
        {"a link to a FIFO",
         [](auto& folder, auto& at) {
             std::filesystem::create_symlink(folder / "fifo", at);
             // The link is made first and points nowhere until the FIFO is created behind it.
             return testing_support::makeFifo(folder / "fifo");
         }},
        {"a socket", [](auto&, auto& at) { return testing_support::makeSocket(at); }},
        {"a link to an endless device",
         [](auto& folder, auto& at) {
             const auto device = testing_support::endlessDevice(folder);
             std::filesystem::create_symlink(device, at);
             // An empty path means no suitable device was found, and the case counts as not made.
             return !device.empty();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string path = folder.file("brixel.ini");
        if (!c.make(folder.path(), path)) {
            ADD_FAILURE() << "cannot make " << c.name;
            continue;
        }
        struct stat before {};
        // lstat describes the entry itself, not a link's target, so mode and inode show whether
        // the name was replaced.
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);
        const auto namesBefore = namesIn(folder.path());
        {
            // Reading a FIFO or an endless device could block or never end; the guard bounds the
            // whole block at 20 seconds.
            const testing_support::HangGuard guard(std::string("settings in ") + c.name, 20s);
            SettingsFile settings(path);
            EXPECT_EQ(settings.readText("a", "k", "default"), "default");
            expectRefused([&] { settings.writeText("a", "k", "2"); }, path);
        }
        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        // The same inode shows the entry was neither renamed over nor made again.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(namesIn(folder.path()), namesBefore);
        // Only the oversized case is a regular file, and its bytes must be unchanged.
        if (S_ISREG(before.st_mode)) {
            EXPECT_EQ(readBytes(path), oversized);
        }
    }
}

// The write itself, asked directly, replaces only a regular file or nothing.
TEST(ReplaceFileAtomically, LeavesAFolderFifoOrSocketAsItIs) {
    ScratchFolder folder;
    const std::filesystem::path f = folder.path();
    std::filesystem::create_directory(f / "folder");
    ASSERT_TRUE(testing_support::makeFifo(f / "fifo"));
    ASSERT_TRUE(testing_support::makeSocket(f / "socket"));
    std::filesystem::create_symlink(f / "fifo", f / "link to fifo");
    // The result is an errno code: EISDIR for a folder, EINVAL for a FIFO, a socket or a link to a
    // FIFO, and 0 when the file was written.
    EXPECT_EQ(scores::replaceFileAtomically((f / "folder").string(), "x"), EISDIR);
    for (const char* name : {"fifo", "socket", "link to fifo"}) {
        EXPECT_EQ(scores::replaceFileAtomically((f / name).string(), "x"), EINVAL) << name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(f / "folder"));
    EXPECT_TRUE(std::filesystem::is_fifo(f / "fifo"));
    EXPECT_TRUE(std::filesystem::is_socket(f / "socket"));
    EXPECT_TRUE(std::filesystem::is_symlink(f / "link to fifo"));
    // Every refused call leaves no temporary file behind.
    EXPECT_EQ(namesIn(f), (std::vector<std::string>{"fifo", "folder", "link to fifo", "socket"}));
    // A missing name and a regular file are written.
    EXPECT_EQ(scores::replaceFileAtomically((f / "new").string(), "y"), 0);
    EXPECT_EQ(readBytes((f / "new").string()), "y");
}

TEST(SettingsFile, TemporaryFilesOfInterruptedWritesAreRemovedByTheNextWrite) {
    ScratchFolder folder;
    const std::string path = folder.file("brixel.ini");
    writeBytes(path, "[sound]\ntype=1\n");
    // What writers killed part-way leave behind: new files under the name a write gives them.
    writeBytes(folder.file("brixel.ini.tmp-4242-0"), "[sound]\nty");
    writeBytes(folder.file("brixel.ini.tmp-1-17"), "");
    // One that a writer is still filling (it holds the lock a writer takes on its new file).
    const std::string busy = folder.file("brixel.ini.tmp-77-3");
    writeBytes(busy, "[sound]\n");
    // An exclusive flock on a separate descriptor stands for a writer still at work; LOCK_NB makes
    // the setup fail at once rather than wait.
    const int busyFd = ::open(busy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busyFd, 0);
    ASSERT_EQ(::flock(busyFd, LOCK_EX | LOCK_NB), 0);
    // Files that only look alike belong to someone else.
    const std::vector<std::string> others = {"brixel.ini.bak", "brixel.ini.tmp-12-",
                                             "brixel.ini.tmp-notes", "brixel.ini.tmp-1-2-3",
                                             "other.ini.tmp-3-4"};
    for (const std::string& name : others) {
        writeBytes(folder.file(name), "x");
    }

    SettingsFile settings(path);
    EXPECT_EQ(settings.readInteger("sound", "type", 9), 1);
    settings.writeInteger("sound", "type", 0);
    EXPECT_EQ(readBytes(path), "[sound]\ntype=0\n");
    std::vector<std::string> expected = others;
    expected.push_back("brixel.ini");
    expected.push_back("brixel.ini.tmp-77-3");
    std::sort(expected.begin(), expected.end());
    // Both unlocked leftovers are gone; the locked one and every look-alike remain.
    EXPECT_EQ(namesIn(folder.path()), expected);
    EXPECT_EQ(readBytes(busy), "[sound]\n");

    // Once its writer is gone, its file goes with the next write too.
    ::close(busyFd);
    // Closing the descriptor released the lock, so this write removes that file as well.
    settings.writeInteger("sound", "type", 1);
    expected.erase(std::find(expected.begin(), expected.end(), "brixel.ini.tmp-77-3"));
    EXPECT_EQ(namesIn(folder.path()), expected);
}

}  // namespace
