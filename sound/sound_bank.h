// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace shell {

// The fifteen sound effects held in memory, each the complete image of its WAV file (header
// included), so that playing a sound never touches a file.
class SoundBank {
  public:
    // The files in the order they are read.
    static constexpr std::array<std::string_view, 15> kFileNames{
        "cow.wav",   "cow2.wav",  "cooool.wav",  "ding2.wav",    "goodbye.wav",
        "hmm.wav",   "money.wav", "mp_load.wav", "ohdear.wav",   "o-oh.wav",
        "sheep.wav", "siren.wav", "trumpet.wav", "yeahyeah.wav", "charge.wav"};

    // Reads every file from programDirectory, in the order above, replacing the images held.
    // A file that cannot be read stops the loading there with its FileError ("Cannot open file
    // <path>"; "Cannot read file <path>" for one larger than kMaxFileImageBytes or whose header
    // says its sound lasts longer than kMaxDecodedSeconds): the images read before it are the new
    // ones, it and those after it keep what they held (nothing, on the first load).
    void load(const std::filesystem::path& programDirectory);

    // The image of one of kFileNames; empty while not loaded. Throws std::out_of_range for a
    // name that is not one of them.
    const std::string& image(std::string_view fileName) const;

    // Puts an image in place without a file (for banks built in memory).
    void setImage(std::string_view fileName, std::string image);

  private:
    static std::size_t indexOf(std::string_view fileName);

    std::array<std::string, kFileNames.size()> images_;
};

}  // namespace shell
