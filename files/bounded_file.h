// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the program reads a file from outside: bounded in size, never blocking, regular
// files only.
#pragma once

#include <cstddef>
#include <string>

namespace files {

// How a bounded read ended.
enum class ReadStatus {
    Read,        // bytes holds the whole file
    Missing,     // nothing by that name (ENOENT, or a link that leads nowhere)
    CannotOpen,  // the name exists but cannot be opened (permissions, a lock held by a writer)
    NotRegular,  // a folder, FIFO, socket or device node, itself or behind a link; never opened
                 // for a FIFO's sake, so a read never waits for a writer
    TooLarge,    // more than the bound: bytes holds the first `limit` bytes
    ReadFailed,  // the read itself failed part-way (I/O error); bytes is empty
};

struct BoundedRead {
    ReadStatus status = ReadStatus::CannotOpen;
    int error = 0;  // the errno value behind Missing, CannotOpen and ReadFailed, else 0
    std::string bytes;

    bool ok() const { return status == ReadStatus::Read; }
};

// Whether to take the shared advisory lock (flock LOCK_SH) for the time of the read: a file that
// a writer holds the exclusive lock of then counts as one that cannot be opened.
enum class ShareLock { No, Yes };

// Reads the file at path, at most limit bytes of it. A symbolic link is followed (a link to a
// regular file reads as that file). The file is opened without blocking (O_NONBLOCK), and
// anything that is not a regular file is refused, checked both before the open and on the open
// descriptor. The bytes are counted as they come, up to limit + 1, so a file that grows, lies
// about its size or never ends costs at most limit + 1 bytes of memory and reading.
BoundedRead readBounded(const std::string& path, std::size_t limit, ShareLock lock = ShareLock::No);

// Whether a write may put a new file at path: true when nothing is there (or a link leads to a
// missing name) or when the name, links followed, is a regular file. A folder, FIFO, socket or
// device node is never replaced by a file.
bool mayReplaceWithFile(const std::string& path);

}  // namespace files
