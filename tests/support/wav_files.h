// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// WAV images and folders made by the tests themselves.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace sound_test {

inline void putLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// A canonical WAV image: RIFF header, "fmt " chunk, "data" chunk holding pcm. dataLength, when
// given, is what the header claims the data chunk holds.
inline std::string wavImage(int rate, int channels, int bits, const std::string& pcm,
                            std::uint16_t formatTag = 1, long dataLength = -1) {
    const std::uint32_t claimed = dataLength < 0 ? static_cast<std::uint32_t>(pcm.size())
                                                 : static_cast<std::uint32_t>(dataLength);
    const int blockAlign = channels * bits / 8;
    std::string out = "RIFF";
    putLe(out, 36 + claimed, 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4);
    putLe(out, formatTag, 2);
    putLe(out, static_cast<std::uint32_t>(channels), 2);
    putLe(out, static_cast<std::uint32_t>(rate), 4);
    putLe(out, static_cast<std::uint32_t>(rate * blockAlign), 4);
    putLe(out, static_cast<std::uint32_t>(blockAlign), 2);
    putLe(out, static_cast<std::uint32_t>(bits), 2);
    out += "data";
    putLe(out, claimed, 4);
    out += pcm;
    return out;
}

inline std::string pcm16(const std::vector<std::int16_t>& samples) {
    std::string out;
    for (const std::int16_t s : samples) {
        putLe(out, static_cast<std::uint16_t>(s), 2);
    }
    return out;
}

// count 16-bit samples of a pattern that depends on seed, never silent and never repeating
// within the sound, so a search for it in recorded output finds this sound and nothing else.
inline std::string markedPcm(std::size_t count, std::uint32_t seed) {
    std::vector<std::int16_t> samples;
    std::uint32_t x = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < count; ++i) {
        x = x * 1664525u + 1013904223u;
        const auto value = static_cast<std::int16_t>(static_cast<int>((x >> 16) % 20000) - 10000);
        samples.push_back(value == 0 ? std::int16_t{1} : value);
    }
    return pcm16(samples);
}

// The "data" chunk of a WAV file as it is stored.
inline std::string dataChunk(const std::string& image) {
    std::size_t at = 12;
    while (at + 8 <= image.size()) {
        const std::string id = image.substr(at, 4);
        std::uint32_t length = 0;
        for (int i = 3; i >= 0; --i) {
            length = (length << 8) | static_cast<unsigned char>(image[at + 4 + i]);
        }
        if (id == "data") {
            return image.substr(at + 8, length);
        }
        at += 8 + length + (length & 1);
    }
    throw std::runtime_error("no data chunk");
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A fresh folder, removed with its contents at the end of the test.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brixel-sound-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            hadOld_ = true;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        if (hadOld_) {
            ::setenv(name_.c_str(), old_.c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }

  private:
    std::string name_;
    std::string old_;
    bool hadOld_ = false;
};

}  // namespace sound_test
