// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// SHA-256 (FIPS 180-4) of a byte string, for keeping the class pages' keys as hashes only.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace score_server {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);

// The digest as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace score_server
