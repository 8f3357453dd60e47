// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/text_prefix.h"

namespace game {

std::string firstCharacters(std::string_view text, std::size_t count) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character; only lead bytes are counted.
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (!continuation) {
            // The cut falls at the lead byte of character count+1: "héllo" with count 2 gives the
            // three bytes of "hé", and count 0 gives an empty text.
            if (characters == count) {
                return std::string(text.substr(0, i));
            }
            ++characters;
        }
    }
    return std::string(text);
}

}  // namespace game
