// SPDX-License-Identifier: GPL-3.0-or-later
// Things that stand where a program expects a regular file: a FIFO, a socket, a device node, a
// file far larger than any data file.
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace testing_support {

// A FIFO at path that nobody writes to: a blocking open for reading never returns.
inline bool makeFifo(const std::filesystem::path& path) {
    return ::mkfifo(path.c_str(), 0644) == 0;
}

// A Unix socket bound at path; the socket itself is closed, its name stays.
inline bool makeSocket(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// A character device that reads as endless zeros, for links to point at. As root, a node of our
// own in folder (the same device as /dev/zero), so that a write that wrongly replaced it could
// never touch the system's /dev; otherwise /dev/zero itself, which such a user cannot replace.
inline std::filesystem::path endlessDevice(const std::filesystem::path& folder) {
    if (::geteuid() == 0) {
        const std::filesystem::path own = folder / "zero-device";
        if (::mknod(own.c_str(), S_IFCHR | 0666, ::makedev(1, 5)) == 0) {
            return own;
        }
        return {};  // no room to make one: the caller skips the case
    }
    return "/dev/zero";
}

// The same for endless random bytes (/dev/urandom, device 1:9).
inline std::filesystem::path endlessRandomDevice(const std::filesystem::path& folder) {
    if (::geteuid() == 0) {
        const std::filesystem::path own = folder / "urandom-device";
        if (::mknod(own.c_str(), S_IFCHR | 0666, ::makedev(1, 9)) == 0) {
            return own;
        }
        return {};
    }
    return "/dev/urandom";
}

}  // namespace testing_support
