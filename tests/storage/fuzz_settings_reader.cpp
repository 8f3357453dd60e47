// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a settings file: parsing gives the bytes back, lookups never fail, and a write
// changes the value written and nothing that can be read under another name.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "storage/ini_document.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

constexpr std::string_view kSections[] = {"general", "sound", "namen", "score", "a", "A"};
constexpr std::string_view kKeys[] = {"language", "type", "0", "9", "k", "K"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    scores::IniDocument document = scores::IniDocument::parse(bytes);
    require(document.bytes() == bytes);

    // The last byte picks the key to write; the value is a slice of the input itself.
    const unsigned pick = size > 0 ? data[size - 1] : 0u;
    const std::string_view section = kSections[pick % 6];
    const std::string_view key = kKeys[(pick / 6) % 6];
    const std::string_view value = bytes.substr(0, std::min<std::size_t>(size, 24));

    std::optional<std::string> before[6][6];
    for (int s = 0; s < 6; ++s) {
        for (int k = 0; k < 6; ++k) {
            before[s][k] = document.value(kSections[s], kKeys[k]);
        }
    }
    document.set(section, key, value);
    scores::IniDocument reread = scores::IniDocument::parse(document.bytes());
    const std::optional<std::string> written = reread.value(section, key);
    require(written.has_value());

    // What was set comes back, up to line breaks and the reading of bytes as Windows-1252.
    scores::IniDocument clean;
    clean.set(section, key, value);
    require(written == clean.value(section, key));

    for (int s = 0; s < 6; ++s) {
        for (int k = 0; k < 6; ++k) {
            if (!(sameName(kSections[s], section) && sameName(kKeys[k], key))) {
                require(reread.value(kSections[s], kKeys[k]) == before[s][k]);
            }
        }
    }
    return 0;
}
