// SPDX-License-Identifier: GPL-3.0-or-later
// Bounded, non-blocking reads of regular files.
#include "files/bounded_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace files {
namespace {

// Closes the descriptor (and so drops its lock) on every way out.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { ::close(fd_); }
    int fd() const { return fd_; }

  private:
    int fd_;
};

BoundedRead failure(ReadStatus status, int error) {
    BoundedRead result;
    result.status = status;
    result.error = error;
    return result;
}

}  // namespace

BoundedRead readBounded(const std::string& path, std::size_t limit, ShareLock lock) {
    // A first look by name: a FIFO or a device is refused without being opened at all (opening
    // some devices has effects of its own).
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) {
        const int error = errno;
        return failure(
            error == ENOENT || error == ENOTDIR ? ReadStatus::Missing : ReadStatus::CannotOpen,
            error);
    }
    if (!S_ISREG(named.st_mode)) {
        return failure(ReadStatus::NotRegular, 0);
    }

    // The name may have been swapped since: O_NONBLOCK keeps an open of a FIFO from waiting for
    // a writer, and the descriptor is checked again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        return failure(error == ENOENT ? ReadStatus::Missing : ReadStatus::CannotOpen, error);
    }
    const Descriptor file(fd);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        return failure(ReadStatus::CannotOpen, errno);
    }
    if (!S_ISREG(opened.st_mode)) {
        return failure(ReadStatus::NotRegular, 0);
    }
    if (lock == ShareLock::Yes) {
        // Readers share the lock; a writer holding the exclusive one makes the open fail rather
        // than the program wait.
        int locked;
        do {
            locked = ::flock(fd, LOCK_SH | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            return failure(ReadStatus::CannotOpen, errno);
        }
    }

    BoundedRead result;
    // The size is only a hint for the first allocation; what counts is what the reads give.
    const std::size_t wanted = limit + 1;
    const std::size_t hint =
        opened.st_size > 0 ? static_cast<std::size_t>(opened.st_size) + 1 : std::size_t{4096};
    result.bytes.resize(std::min(wanted, hint));
    std::size_t done = 0;
    while (done < wanted) {
        if (done == result.bytes.size()) {
            result.bytes.resize(std::min(wanted, std::max<std::size_t>(done * 2, 4096)));
        }
        const ssize_t got = ::read(fd, result.bytes.data() + done, result.bytes.size() - done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return failure(ReadStatus::ReadFailed, errno);
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    if (done > limit) {
        result.bytes.resize(limit);
        result.status = ReadStatus::TooLarge;
        return result;
    }
    result.bytes.resize(done);
    result.status = ReadStatus::Read;
    return result;
}

bool mayReplaceWithFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return errno == ENOENT;
    }
    return S_ISREG(info.st_mode);
}

}  // namespace files
