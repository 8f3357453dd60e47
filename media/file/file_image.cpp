#include "media/file/file_image.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace shell {

FileOpenError::FileOpenError(const std::filesystem::path& path)
    : FileError("Cannot open file " + path.string()) {}

FileReadError::FileReadError(const std::filesystem::path& path)
    : FileError("Cannot read file " + path.string()) {}

namespace {

// Closes the descriptor (and so drops its lock) on every way out.
class OpenFile {
  public:
    explicit OpenFile(int fd) : fd_(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { ::close(fd_); }
    int fd() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

std::string loadFileImage(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw FileOpenError(path);
    }
    const OpenFile file(fd);

    // Readers share the lock; a writer holding the exclusive one makes the open fail rather than
    // the program wait.
    int locked;
    do {
        locked = ::flock(fd, LOCK_SH | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        throw FileOpenError(path);
    }

    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        throw FileOpenError(path);
    }
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxFileImageBytes) {
        throw FileReadError(path);
    }

    std::string image(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    // One read takes the whole file; the loop only covers a read the kernel cuts short.
    while (done < image.size()) {
        const ssize_t got = ::read(fd, image.data() + done, image.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            throw FileReadError(path);
        }
        done += static_cast<std::size_t>(got);
    }
    return image;
}

}  // namespace shell
