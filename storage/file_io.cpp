// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace scores {
namespace {

std::atomic<unsigned> temporaryCounter{0};

// A new file is named after the file it replaces: "<name>.tmp-<process id>-<count>".
constexpr std::string_view kTemporaryMark = ".tmp-";

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// Whether entry is the name of a new file for the file called name.
bool isTemporaryOf(std::string_view entry, std::string_view name) {
    if (!entry.starts_with(name) || !entry.substr(name.size()).starts_with(kTemporaryMark)) {
        return false;
    }
    const std::string_view numbers = entry.substr(name.size() + kTemporaryMark.size());
    const std::size_t dash = numbers.find('-');
    return dash != std::string_view::npos && isDigits(numbers.substr(0, dash)) &&
           isDigits(numbers.substr(dash + 1));
}

// Removes the new files that writers of target left behind when they were killed part-way, so
// that they neither pile up nor keep taking space on a full disk. A writer holds a lock on its
// new file until it is renamed or removed: a file whose lock can be taken has no writer any
// more. A file system without locks keeps its files.
void removeAbandonedTemporaries(const std::string& target) {
    const std::string folder = folderOf(target);
    const std::string name = nameOf(target);
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (!isTemporaryOf(entry->d_name, name)) {
            continue;
        }
        const int fd = ::openat(::dirfd(listing), entry->d_name,
                                O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        struct stat opened {};
        struct stat named {};
        // Only the file that was locked is removed, should the name have changed hands since.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(::dirfd(listing), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            ::unlinkat(::dirfd(listing), entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(listing);
}

// Creates a new, empty file for target and takes its writer's lock. Returns its descriptor, or
// minus the errno value of the failure.
int createTemporary(const std::string& target, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target + std::string(kTemporaryMark) + std::to_string(::getpid()) + '-' +
                    std::to_string(temporaryCounter.fetch_add(1));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST) {
                return -errno;
            }
            continue;
        }
        // Without locks (a file system may have none) the file is written all the same.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        // Another writer may have taken the file for abandoned between its creation and the
        // lock, and removed it: then start over under a new name.
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        return fd;
    }
    return -EEXIST;
}

// The file that a write must replace: the target of a symbolic link, else the path itself.
std::string writeTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) {
            return resolved;
        }
    }
    return path;
}

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Makes a rename in the folder durable. Best effort: some file systems refuse to sync a folder.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

int replaceFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string target = writeTarget(path);
    struct stat old {};
    const bool hadOld = ::stat(target.c_str(), &old) == 0;
    // Only a regular file or nothing is replaced: a folder, FIFO, socket or device node (the
    // name itself or what a link leads to) stays what it is.
    if (hadOld && !S_ISREG(old.st_mode)) {
        return S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    }
    if (!hadOld && errno != ENOENT) {
        return errno;
    }
    // A file that nobody may write (marked read-only) is left as it is, though replacing it
    // through the folder would be allowed.
    if (hadOld && (old.st_mode & 0222) == 0) {
        return EACCES;
    }

    removeAbandonedTemporaries(target);
    std::string temporary;
    const int fd = createTemporary(target, temporary);
    if (fd < 0) {
        return -fd;
    }
    if (hadOld) {
        ::fchmod(fd, old.st_mode & 07777);
    }

    int error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    // The lock goes with the last descriptor of the file: this one keeps it until the file has
    // its final name, so that no other writer takes it for abandoned.
    const int lockHolder = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
    }
    if (lockHolder >= 0) {
        ::close(lockHolder);
    }
    if (error != 0) {
        return error;
    }
    syncFolder(folderOf(target));
    return 0;
}

}  // namespace scores
