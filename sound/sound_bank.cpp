// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/sound_bank.h"

#include <algorithm>
#include <stdexcept>

#include "media/file/file_image.h"
#include "media/wav/wav_length.h"

namespace shell {

void SoundBank::load(const std::filesystem::path& programDirectory) {
    for (std::size_t i = 0; i < kFileNames.size(); ++i) {
        const std::filesystem::path path = programDirectory / kFileNames[i];
        std::string image = loadFileImage(path);
        // Checked before the image is stored, so a file that is too long never replaces what its
        // slot held.
        if (wavImageTooLong(image)) {
            throw FileReadError(path);  // it would decode to more than the sounds may take
        }
        images_[i] = std::move(image);
    }
}

// Both image and setImage throw through indexOf for an unknown name before they touch images_.
const std::string& SoundBank::image(std::string_view fileName) const {
    return images_[indexOf(fileName)];
}

void SoundBank::setImage(std::string_view fileName, std::string image) {
    images_[indexOf(fileName)] = std::move(image);
}

// A linear search over the fifteen names; the position found is the index into images_, so
// "ding2.wav" gives 3.
std::size_t SoundBank::indexOf(std::string_view fileName) {
    const auto found = std::find(kFileNames.begin(), kFileNames.end(), fileName);
    if (found == kFileNames.end()) {
        throw std::out_of_range("no sound named " + std::string(fileName));
    }
    return static_cast<std::size_t>(found - kFileNames.begin());
}

}  // namespace shell
