// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/settings_file.h"

#include <sys/stat.h>

#include "files/bounded_file.h"
#include "storage/decimal_text.h"
#include "storage/file_io.h"

namespace scores {

SettingsWriteError::SettingsWriteError(const std::string& path)
    : std::runtime_error("Unable to write to " + path), path_(path) {}

void SettingsFile::Batch::writeText(std::string_view section, std::string_view key,
                                    std::string_view value) {
    // Only the in-memory document changes here. Nothing reaches disk until update serializes it
    // after all of the batch's edits have returned.
    document_.set(section, key, value);
}

void SettingsFile::Batch::writeInteger(std::string_view section, std::string_view key,
                                       std::int32_t value) {
    // The value is stored as plain decimal text, which is the form readInteger parses back.
    document_.set(section, key, std::to_string(value));
}

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {}

bool SettingsFile::exists() const {
    // Any successful stat counts, whatever kind of entry the name is, so a folder or FIFO at the
    // path also reports true.
    struct stat info {};
    return ::stat(path_.c_str(), &info) == 0;
}

IniDocument SettingsFile::read() const {
    // A failed or oversized read gives an empty document instead of throwing, so every reader
    // falls back to its defaults.
    const files::BoundedRead file = files::readBounded(path_, kMaxSettingsBytes);
    if (!file.ok()) {
        return {};
    }
    return IniDocument::parse(file.bytes);
}

std::string SettingsFile::readText(std::string_view section, std::string_view key,
                                   std::string_view fallback) const {
    // Each call rereads and reparses the whole file, so reading several keys reads the file
    // several times.
    return read().value(section, key).value_or(std::string(fallback));
}

std::int32_t SettingsFile::readInteger(std::string_view section, std::string_view key,
                                       std::int32_t fallback) const {
    const std::optional<std::string> text = read().value(section, key);
    if (!text) {
        return fallback;
    }
    // Text that is present but is not a signed 32-bit decimal also falls back.
    return parseInt32(*text).value_or(fallback);
}

void SettingsFile::writeText(std::string_view section, std::string_view key,
                             std::string_view value) {
    // A one-key write goes through update, so it keeps the same rule of reading the whole file and
    // replacing it in one go.
    update([&](Batch& batch) { batch.writeText(section, key, value); });
}

void SettingsFile::writeInteger(std::string_view section, std::string_view key,
                                std::int32_t value) {
    update([&](Batch& batch) { batch.writeInteger(section, key, value); });
}

void SettingsFile::update(const std::function<void(Batch&)>& edits) {
    const files::BoundedRead file = files::readBounded(path_, kMaxSettingsBytes);
    // A missing file is allowed and starts from an empty document. Any other failed read, such as
    // an oversized file, throws before edits run.
    if (!file.ok() && file.status != files::ReadStatus::Missing) {
        // Whatever is there could not be read whole (or is no file), so it must not be replaced.
        throw SettingsWriteError(path_);
    }
    const std::string& before = file.bytes;
    IniDocument document = IniDocument::parse(before);
    Batch batch(document);
    edits(batch);
    const std::string after = document.bytes();
    // The write is skipped when the reserialized document matches the file byte for byte, for
    // example when the edits set values that are already stored.
    if (after == before) {
        return;
    }
    // A nonzero result means the replacement failed. Throwing here keeps the earlier content, as
    // the all-or-nothing replacement requires.
    if (replaceFileAtomically(path_, after) != 0) {
        throw SettingsWriteError(path_);
    }
}

}  // namespace scores
