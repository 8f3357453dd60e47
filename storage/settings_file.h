// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "storage/ini_document.h"

namespace scores {

// A write to the settings file that the file system refused. what() is "Unable to write to "
// followed by the file's path; the file is then as it was before the write.
class SettingsWriteError : public std::runtime_error {
  public:
    explicit SettingsWriteError(const std::string& path);
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The INI settings file, read and written key by key (the rules of IniDocument). Every read
// looks at the file as it is on disk; a file, section or key that is missing reads as the
// default. Every write is on disk when it returns and replaces the file all or nothing, so a
// crash or a refused write never leaves a half-written file.
class SettingsFile {
  public:
    // Several writes applied to the file as one replacement.
    class Batch {
      public:
        void writeText(std::string_view section, std::string_view key, std::string_view value);
        void writeInteger(std::string_view section, std::string_view key, std::int32_t value);

      private:
        friend class SettingsFile;
        explicit Batch(IniDocument& document) : document_(document) {}
        IniDocument& document_;
    };

    // The settings file holds a few kilobytes. A larger one, or a name that is not a regular
    // file (a FIFO, a device, a folder), reads as empty and is never written over, so that
    // nothing in it is lost: every write then throws SettingsWriteError.
    static constexpr std::size_t kMaxSettingsBytes = std::size_t{1} << 20;

    explicit SettingsFile(std::string path);

    const std::string& path() const { return path_; }
    bool exists() const;

    // The whole file as it is now; empty when it is missing, cannot be read, is not a regular
    // file or holds more than kMaxSettingsBytes.
    IniDocument read() const;

    std::string readText(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
    // The stored value when it is the decimal text of a signed 32-bit integer (optional sign,
    // leading zeros), else the fallback.
    std::int32_t readInteger(std::string_view section, std::string_view key,
                             std::int32_t fallback) const;

    // Throw SettingsWriteError when the file cannot be read whole (see kMaxSettingsBytes) or
    // replaced.
    void writeText(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, std::int32_t value);

    // Runs edits on the file's current content and writes the result in one replacement.
    // Nothing is written when edits throws or changes nothing.
    void update(const std::function<void(Batch&)>& edits);

  private:
    std::string path_;
};

}  // namespace scores
