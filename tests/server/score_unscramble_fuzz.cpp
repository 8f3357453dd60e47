// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz entry for the score unscramble on its own: any bytes as the "score" value. What it
// accepts, the game's scramble gives back byte for byte with the same four letters; and any
// bytes as a score text come back whole from the unscramble of their scramble.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "genetics/random_source.h"
#include "online/score_scramble.h"
#include "online/score_unscramble.h"

namespace {

void require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// Draws the four letters from the given text, 'A' giving 0.
class LettersFrom : public genetics::RandomSource {
  public:
    explicit LettersFrom(std::string_view letters) : letters_(letters) {}
    int uniformInt(int n) override {
        const int value = next_ < letters_.size() ? letters_[next_] - 'A' : 0;
        ++next_;
        return value >= 0 && value < n ? value : 0;
    }
    double uniformReal() override { return 0.0; }

  private:
    std::string_view letters_;
    std::size_t next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const auto score = score_server::unscrambleScore(bytes);
    const bool wellFormed =
        bytes.size() > 6 && bytes.substr(0, 2) == ")8" &&
        bytes.substr(2, 4).find_first_not_of("ABCDEFGHIJKLMNO") == std::string_view::npos;
    require(score.has_value() == wellFormed);
    if (score) {
        LettersFrom letters(bytes.substr(2, 4));
        require(scores::scrambleScore(*score, letters) == bytes);
    }

    if (!bytes.empty()) {
        LettersFrom letters("ODAJ");
        const std::string scrambled = scores::scrambleScore(bytes, letters);
        require(scrambled.substr(0, 6) == ")8ODAJ");
        require(score_server::unscrambleScore(scrambled) == std::string(bytes));
    }
    return 0;
}
