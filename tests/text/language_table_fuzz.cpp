// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes make a table whose every line can be read and is valid UTF-8 without line breaks.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/language_table.h"
#include "text/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const shell::LanguageTable table = shell::LanguageTable::fromBytes(bytes);
    for (int n = 0; n < table.lineCount(); ++n) {
        const std::string& line = table.lineAt(n);
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos ||
            !text_encoding::isValidUtf8(line)) {
            std::abort();
        }
    }
    try {
        table.lineAt(table.lineCount());
        std::abort();
    } catch (const shell::LanguageLineMissing&) {
    }
    return 0;
}
