// SPDX-License-Identifier: GPL-3.0-or-later
// The order of the calls that replace a file: the new file is written and flushed to disk before
// it is renamed over the old one, and the folder is flushed after the rename. Power lost at any
// point then leaves the old file or the whole new one, never an empty one. This program puts its
// own fsync() and rename() in front of the C library's to record them; they pass every call on.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "storage/file_io.h"

namespace {

bool recording = false;
std::vector<std::string> calls;

std::string pathOfDescriptor(int fd) {
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    return length < 0 ? "?" : std::string(target, static_cast<std::size_t>(length));
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    if (recording) {
        struct stat info {};
        ::fstat(fd, &info);
        calls.push_back(
            "fsync " + pathOfDescriptor(fd) +
            (S_ISREG(info.st_mode) ? " " + std::to_string(info.st_size) + " bytes" : ""));
    }
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    if (recording) {
        calls.push_back(std::string("rename ") + from + " -> " + to);
    }
    return real(from, to);
}

namespace {

using scores_testing::readBytes;
using scores_testing::ScratchFolder;
using scores_testing::writeBytes;

TEST(ReplaceFileAtomically, WritesAndFlushesTheNewFileThenRenamesItThenFlushesTheFolder) {
    ScratchFolder folder;
    const std::string folderPath = std::filesystem::canonical(folder.path()).string();
    const std::string path = folderPath + "/brixel.ini";
    writeBytes(path, "[sound]\ntype=0\n");
    const std::string bytes = "[sound]\ntype=1\n[namen]\n0=Ann\n";

    calls.clear();
    recording = true;
    const int error = scores::replaceFileAtomically(path, bytes);
    recording = false;
    ASSERT_EQ(error, 0);
    EXPECT_EQ(readBytes(path), bytes);

    ASSERT_EQ(calls.size(), 3u) << testing::PrintToString(calls);
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid()) + "-";
    EXPECT_TRUE(calls[0].starts_with("fsync " + temporary)) << calls[0];
    EXPECT_TRUE(calls[0].ends_with(" " + std::to_string(bytes.size()) + " bytes")) << calls[0];
    EXPECT_TRUE(calls[1].starts_with("rename " + temporary)) << calls[1];
    EXPECT_TRUE(calls[1].ends_with(" -> " + path)) << calls[1];
    EXPECT_EQ(calls[2], "fsync " + folderPath);
}

}  // namespace
