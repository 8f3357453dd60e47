// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace scores_testing {

// Moves this process, the first time it is called, into a mount namespace of its own whose
// mounts no other process sees, and whose mounts do not reach the host's. Returns an empty text,
// or why that is not allowed here (a sandbox may refuse it; it needs CAP_SYS_ADMIN).
inline std::string enterPrivateMounts() {
    static const std::string failure = []() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0) {
            return std::string("unshare(CLONE_NEWNS) failed: ") + std::strerror(errno);
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return std::string("making the mounts private failed: ") + std::strerror(errno);
        }
        return {};
    }();
    return failure;
}

// A mount on a folder, seen by this process alone, undone at the end of its life.
class PrivateMount {
  public:
    // A tmpfs of `bytes` bytes on folder.
    static PrivateMount tmpfs(const std::string& folder, std::size_t bytes) {
        PrivateMount mount(folder);
        if (mount.failure_.empty()) {
            const std::string options = "size=" + std::to_string(bytes);
            mount.attempt("mounting a tmpfs", "tmpfs", "tmpfs", 0, options.c_str());
        }
        return mount;
    }

    // The folder mounted over itself, read-only.
    static PrivateMount readOnly(const std::string& folder) {
        PrivateMount mount(folder);
        if (mount.failure_.empty()) {
            mount.attempt("binding the folder", folder.c_str(), nullptr, MS_BIND, nullptr);
        }
        if (mount.failure_.empty()) {
            mount.setReadOnly(true);
        }
        return mount;
    }

    PrivateMount(PrivateMount&& other) noexcept
        : folder_(std::move(other.folder_)),
          failure_(std::move(other.failure_)),
          mounted_(other.mounted_) {
        other.mounted_ = false;
    }
    PrivateMount& operator=(PrivateMount&&) = delete;
    ~PrivateMount() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
    }

    // Empty when the mount is in place, else why it is not.
    const std::string& failure() const { return failure_; }

    // Makes a bind mount read-only or writable again.
    void setReadOnly(bool readOnly) {
        attempt(readOnly ? "making the folder read-only" : "making the folder writable", nullptr,
                nullptr, MS_REMOUNT | MS_BIND | (readOnly ? MS_RDONLY : 0), nullptr);
    }

  private:
    explicit PrivateMount(std::string folder)
        : folder_(std::move(folder)), failure_(enterPrivateMounts()) {}

    void attempt(const char* what, const char* source, const char* type, unsigned long flags,
                 const char* options) {
        if (::mount(source, folder_.c_str(), type, flags, options) != 0) {
            failure_ = std::string(what) + " failed: " + std::strerror(errno);
        } else if ((flags & MS_REMOUNT) == 0) {
            mounted_ = true;
        }
    }

    std::string folder_;
    std::string failure_;
    bool mounted_ = false;
};

}  // namespace scores_testing
