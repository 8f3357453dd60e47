// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz entry for the score server's request reading: the bytes are what a connection sends,
// given to the reader in pieces (the first byte chooses their size), one request after another
// as the transport does. Whatever comes, the reader takes no more than it is given, keeps its
// bounds, refuses only with the statuses it names, and makes progress.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/request_reader.h"

using score_server::RequestReader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    RequestReader reader;
    std::size_t start = 0;  // bytes taken
    std::size_t end = 0;    // bytes arrived
    while (start < bytes.size()) {
        if (end == start || reader.state() == RequestReader::State::Reading) {
            if (end == bytes.size()) {
                break;  // the reader waits for more than there is
            }
            end = std::min(bytes.size(), end + piece);
        }
        const std::size_t taken = reader.read(bytes.substr(start, end - start));
        if (taken > end - start) {
            __builtin_trap();
        }
        start += taken;
        switch (reader.state()) {
            case RequestReader::State::Reading:
                // Waiting for more: never with more header than the bound unread.
                if (end - start > RequestReader::kMaxHeaderBytes + RequestReader::kMaxBodyBytes) {
                    __builtin_trap();
                }
                break;
            case RequestReader::State::Refused: {
                const int status = reader.refusal();
                if (status != 400 && status != 413 && status != 414 && status != 431) {
                    __builtin_trap();
                }
                return 0;
            }
            case RequestReader::State::Complete:
                if (reader.target().empty() ||
                    reader.target().size() > RequestReader::kMaxTargetBytes) {
                    __builtin_trap();
                }
                reader.next();
                break;
        }
    }
    return 0;
}
