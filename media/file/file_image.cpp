// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/file/file_image.h"

#include "files/bounded_file.h"

namespace shell {

FileOpenError::FileOpenError(const std::filesystem::path& path)
    : FileError("Cannot open file " + path.string()) {}

FileReadError::FileReadError(const std::filesystem::path& path)
    : FileError("Cannot read file " + path.string()) {}

// ShareLock::Yes asks readBounded for the shared lock that the header describes, held while the
// bytes are read.
std::string loadFileImage(const std::filesystem::path& path) {
    files::BoundedRead file =
        files::readBounded(path.string(), kMaxFileImageBytes, files::ShareLock::Yes);
    // A size or read failure throws FileReadError, and any status other than Read, TooLarge or
    // ReadFailed throws FileOpenError.
    switch (file.status) {
        case files::ReadStatus::Read:
            return std::move(file.bytes);
        case files::ReadStatus::TooLarge:
        case files::ReadStatus::ReadFailed:
            throw FileReadError(path);
        default:
            throw FileOpenError(path);
    }
}

}  // namespace shell
