// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace shell {

// A data file that could not be read; what() is the text shown to the player.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The file does not exist, is not a regular file, cannot be opened for reading, or is being
// written. what() is "Cannot open file <path>".
class FileOpenError : public FileError {
  public:
    explicit FileOpenError(const std::filesystem::path& path);
};

// The file was opened but its bytes could not all be read. what() is "Cannot read file <path>".
class FileReadError : public FileError {
  public:
    explicit FileReadError(const std::filesystem::path& path);
};

// The whole content of a file, byte for byte, read in one go.
//
// While the file is open others may read it but not write it: the file is opened read-only and
// a shared advisory lock (flock LOCK_SH) is held until it is closed. A program that holds or
// asks for the exclusive lock to write the file is kept out while we read; a file that is
// exclusively locked right now counts as one that cannot be opened. (Linux has no mandatory
// locks: a writer that takes no lock at all is not stopped.)
//
// The file is read with files::readBounded: never blocking, regular files only, bytes counted as
// they come. Throws FileOpenError when the file cannot be opened or is not a regular file (a
// FIFO, a device, a folder), FileReadError when the read fails or it holds more than
// kMaxFileImageBytes (the data files beside the program are
// sounds of a few seconds; a larger file is not read, so that it cannot take the memory).
inline constexpr std::size_t kMaxFileImageBytes = 16 << 20;
std::string loadFileImage(const std::filesystem::path& path);

}  // namespace shell
