// SPDX-License-Identifier: GPL-3.0-or-later
// How long a WAV file's sound lasts by its header, read before anything is decoded (plain C++).
#pragma once

#include <string_view>

namespace shell {

// The game's sounds last a few seconds; a longer one is not played (a small compressed file at a
// low rate would otherwise decode to hundreds of megabytes, for seconds of work).
inline constexpr int kMaxDecodedSeconds = 60;

// Whether the image's header says, before anything is decoded, that its sound lasts longer than
// kMaxDecodedSeconds (by the data chunk's length, the block size and the rate). An image whose
// header cannot say (no format or data chunk, a zero rate or block size) is not too long by this
// test. Never reads outside the image.
bool wavImageTooLong(std::string_view image);

}  // namespace shell
