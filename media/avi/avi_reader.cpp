// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/avi/avi_reader.h"

#include "files/bounded_file.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

namespace avi {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Reads a little-endian 32-bit value. The caller must already know that at + 4 bytes are present,
// as chunksOf and the size checks before each call ensure.
std::uint32_t u32(Bytes b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}
std::uint16_t u16(Bytes b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
// Compares the four letters of a chunk or form id. The string's terminating fifth entry is not
// compared.
bool isId(Bytes b, std::size_t at, const char (&id)[5]) {
    return std::equal(id, id + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

// A chunk's four-letter id and a view of its payload inside the caller's bytes; the bytes must
// outlive it.
struct Chunk {
    std::array<char, 4> id;
    Bytes data;
};

// The chunks of a chunk list; nothing when one runs past the end. A missing pad byte after the
// last chunk is tolerated.
std::optional<std::vector<Chunk>> chunksOf(Bytes list) {
    std::vector<Chunk> chunks;
    std::size_t at = 0;
    // Fewer than 8 bytes left cannot hold a chunk header, so such trailing bytes end the list
    // without failing.
    while (at + 8 <= list.size()) {
        const std::uint32_t size = u32(list, at + 4);
        // Written as a subtraction so that a huge size cannot overflow a sum. The loop condition
        // at + 8 <= list.size() keeps the subtraction from going below zero.
        if (size > list.size() - at - 8) {
            return std::nullopt;
        }
        Chunk c;
        std::copy_n(list.begin() + static_cast<std::ptrdiff_t>(at), 4, c.id.begin());
        c.data = list.subspan(at + 8, size);
        chunks.push_back(c);
        // Chunks start on even offsets: a 5-byte chunk at 0 moves at to 8 + 5 + 1 = 14. A pad byte
        // that would reach past the end just ends the loop.
        at += 8 + std::size_t{size} + (size & 1);
    }
    return chunks;
}

bool is(const Chunk& c, const char (&id)[5]) {
    return std::equal(id, id + 4, c.id.begin());
}
bool isList(const Chunk& c, const char (&kind)[5]) {
    // Matches a LIST chunk whose payload starts with the given four-letter kind; callers skip
    // those four bytes to reach the inner chunks.
    return is(c, "LIST") && c.data.size() >= 4 && isId(c.data, 0, kind);
}

enum class Coding { Rgb8, Rgb16, Rgb24, Rgb32, Rle8 };

// Filled from "strf" by bitmapFormat, then given its frame time by headerFormat.
struct Format {
    int width = 0;
    // The sign of the header's height is kept in topDown instead.
    int height = 0;  // rows, always positive
    bool topDown = false;
    Coding coding = Coding::Rgb8;
    std::array<std::uint32_t, 256> palette{};
    std::int64_t microsecondsPerFrame = 0;
};

// The alpha byte of every pixel this reader produces, so pixels read as 0xFFRRGGBB.
constexpr std::uint32_t kOpaque = 0xFF000000u;

std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return kOpaque | r << 16 | g << 8 | b;
}

// The stream format from "strf" (a BITMAPINFOHEADER and its palette).
std::optional<Format> bitmapFormat(Bytes strf) {
    // 40 bytes is the smallest header that holds every field read below, up to the colour count at
    // offset 32.
    if (strf.size() < 40) {
        return std::nullopt;
    }
    const std::uint32_t headerSize = u32(strf, 0);
    const auto width = static_cast<std::int32_t>(u32(strf, 4));
    const auto height = static_cast<std::int32_t>(u32(strf, 8));
    const std::uint16_t bits = u16(strf, 14);
    const std::uint32_t compression = u32(strf, 16);
    const std::uint32_t colours = u32(strf, 32);
    // A headerSize past the end would put the palette outside strf. Width and height are each
    // bounded by kMaxSide, and a negative height is allowed as the top-down form.
    if (headerSize < 40 || headerSize > strf.size() || width <= 0 || width > kMaxSide ||
        height == 0 || height < -kMaxSide || height > kMaxSide) {
        return std::nullopt;
    }
    Format f;
    f.width = width;
    f.height = height < 0 ? -height : height;
    // A negative header height means rows are stored top row first: height -100 gives height 100
    // with topDown true.
    f.topDown = height < 0;
    if (compression == 0 && bits == 8) {
        f.coding = Coding::Rgb8;
    } else if (compression == 0 && bits == 16) {
        f.coding = Coding::Rgb16;
    } else if (compression == 0 && bits == 24) {
        f.coding = Coding::Rgb24;
    } else if (compression == 0 && bits == 32) {
        f.coding = Coding::Rgb32;
    } else if (compression == 1 && bits == 8 && !f.topDown) {
        f.coding = Coding::Rle8;
    } else {
        return std::nullopt;
    }
    if (bits == 8) {
        // The palette follows the header at 4 bytes per entry, read as blue, green, red and an
        // unused byte. A strf of 40 + 1024 bytes with headerSize 40 has 256 entries present.
        const std::size_t present = (strf.size() - headerSize) / 4;
        // A colour count of 0 means as many entries as are present, at most 256. A stated count
        // above 256 or above the entries present refuses the format.
        std::size_t count = colours == 0 ? std::min<std::size_t>(256, present) : colours;
        if (count > 256 || count > present) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = headerSize + 4 * i;
            f.palette[i] = rgb(strf[at + 2], strf[at + 1], strf[at]);
        }
        // Indices beyond the palette give opaque black rather than a zero pixel.
        std::fill(f.palette.begin() + static_cast<std::ptrdiff_t>(count), f.palette.end(), kOpaque);
    }
    return f;
}

// The header list: exactly one stream, a video stream with a bitmap format.
std::optional<Format> headerFormat(Bytes hdrl) {
    // Skips the four-byte "hdrl" kind that isList found at the start of the payload.
    const auto chunks = chunksOf(hdrl.subspan(4));
    if (!chunks) {
        return std::nullopt;
    }
    std::int64_t aviMicroseconds = 0;
    bool haveMainHeader = false;
    std::vector<Bytes> streams;
    for (const Chunk& c : *chunks) {
        if (is(c, "avih")) {
            if (c.data.size() < 56) {
                return std::nullopt;
            }
            // The main header's first field, microseconds per frame. Zero leaves the stream
            // header's scale and rate to decide.
            aviMicroseconds = u32(c.data, 0);
            haveMainHeader = true;
        } else if (isList(c, "strl")) {
            streams.push_back(c.data.subspan(4));
        }
    }
    // Zero or several "strl" lists refuse the clip, so a second stream of any kind refuses it too.
    if (!haveMainHeader || streams.size() != 1) {
        return std::nullopt;
    }
    const auto streamChunks = chunksOf(streams[0]);
    if (!streamChunks) {
        return std::nullopt;
    }
    Bytes strh;
    Bytes strf;
    bool haveStrh = false;
    bool haveStrf = false;
    for (const Chunk& c : *streamChunks) {
        // Only the first "strh" and the first "strf" count; repeats are ignored.
        if (is(c, "strh") && !haveStrh) {
            strh = c.data;
            haveStrh = true;
        } else if (is(c, "strf") && !haveStrf) {
            strf = c.data;
            haveStrf = true;
        }
    }
    // Needs at least 48 bytes of stream header, which covers the scale and rate read at offsets 20
    // and 24. The stream type must be "vids".
    if (!haveStrh || !haveStrf || strh.size() < 48 || !isId(strh, 0, "vids")) {
        return std::nullopt;
    }
    auto format = bitmapFormat(strf);
    if (!format) {
        return std::nullopt;
    }
    const std::uint32_t scale = u32(strh, 20);
    const std::uint32_t rate = u32(strh, 24);
    format->microsecondsPerFrame = aviMicroseconds;
    if (aviMicroseconds == 0 && scale != 0 && rate != 0) {
        // A frame lasts scale / rate seconds: scale 1 and rate 25 give 1 * 1000000 / 25 = 40000
        // microseconds. The 64-bit product cannot overflow for a 32-bit scale.
        format->microsecondsPerFrame = std::int64_t{scale} * 1000000 / rate;
    }
    if (format->microsecondsPerFrame <= 0) {
        // A clip that states no usable frame time plays at 100000 microseconds, ten frames a
        // second.
        format->microsecondsPerFrame = 100000;
    }
    return format;
}

// The frame chunks of the "movi" list in order, looking into "rec " lists.
bool collectFrames(Bytes list, std::vector<Bytes>& frames, int depth) {
    const auto chunks = chunksOf(list);
    // depth is 0 for "movi" and grows by one for each "rec " level. A third nested level refuses
    // the clip, which bounds the recursion.
    if (!chunks || depth > 2) {
        return false;
    }
    for (const Chunk& c : *chunks) {
        if (isList(c, "rec ")) {
            if (!collectFrames(c.data.subspan(4), frames, depth + 1)) {
                return false;
            }
        } else if (c.id[0] == '0' && c.id[1] == '0' && c.id[2] == 'd' &&
                   (c.id[3] == 'b' || c.id[3] == 'c')) {
            frames.push_back(c.data);
        }
    }
    return true;
}

class Decoder {
  public:
    // indices_ holds one palette index per pixel and lives across frames, since RLE8 frames draw
    // over the indices of the frame before. It starts as all zeros.
    explicit Decoder(const Format& f)
        : f_(f), indices_(static_cast<std::size_t>(f.width) * f.height, 0) {}

    // The next frame from its chunk data, or nothing when the data cannot be one.
    std::optional<std::vector<std::uint32_t>> frame(Bytes data) {
        // An empty chunk repeats the previous frame. An empty first chunk falls through to the
        // decoders, which give a frame of one colour.
        if (data.empty() && !last_.empty()) {
            return last_;
        }
        bool ok = true;
        switch (f_.coding) {
            case Coding::Rle8:
                decodeRle8(data);
                // RLE8 never refuses a chunk; its result is the updated indices turned into
                // colours.
                last_ = paletted();
                break;
            default:
                // decodeDib writes last_ itself and refuses a chunk too short for the whole frame.
                ok = decodeDib(data);
        }
        if (!ok) {
            return std::nullopt;
        }
        return last_;
    }

  private:
    std::size_t stride() const {
        const int bits = f_.coding == Coding::Rgb8    ? 8
                         : f_.coding == Coding::Rgb16 ? 16
                         : f_.coding == Coding::Rgb24 ? 24
                                                      : 32;
        // Rows are padded to 4 bytes: width 3 at 24 bits takes (72 + 31) / 32 * 4 = 12 bytes, 9 of
        // them pixels and 3 padding.
        return (static_cast<std::size_t>(f_.width) * bits + 31) / 32 * 4;
    }

    bool decodeDib(Bytes data) {
        const std::size_t rowBytes = stride();
        if (data.empty()) {
            // An empty first chunk gives a frame of palette entry 0 for 8-bit clips and opaque
            // black otherwise.
            last_.assign(indices_.size(), f_.coding == Coding::Rgb8 ? f_.palette[0] : kOpaque);
            return true;
        }
        // Only full-size data is read; bytes beyond the last row are ignored.
        if (data.size() < rowBytes * static_cast<std::size_t>(f_.height)) {
            return false;
        }
        last_.resize(indices_.size());
        for (int row = 0; row < f_.height; ++row) {
            // Rows are stored bottom row first unless topDown, while last_ keeps the top row
            // first. With height 4 and bottom-up storage, stored row 0 is written to y = 3.
            const int y = f_.topDown ? row : f_.height - 1 - row;
            const Bytes line = data.subspan(rowBytes * static_cast<std::size_t>(row), rowBytes);
            std::uint32_t* out = &last_[static_cast<std::size_t>(y) * f_.width];
            for (int x = 0; x < f_.width; ++x) {
                const auto i = static_cast<std::size_t>(x);
                switch (f_.coding) {
                    case Coding::Rgb8:
                        out[x] = f_.palette[line[i]];
                        break;
                    case Coding::Rgb16: {
                        const std::uint16_t v = u16(line, 2 * i);
                        const auto five = [](std::uint32_t c) { return c << 3 | c >> 2; };
                        // Bits 10-14, 5-9 and 0-4 hold red, green and blue. five widens 5 bits to
                        // 8 by repeating the top bits, so 31 becomes 255 and 0 stays 0.
                        out[x] = rgb(five(v >> 10 & 31), five(v >> 5 & 31), five(v & 31));
                        break;
                    }
                    case Coding::Rgb24:
                        out[x] = rgb(line[3 * i + 2], line[3 * i + 1], line[3 * i]);
                        break;
                    default:
                        // 32-bit pixels are read as blue, green and red; the fourth byte is
                        // ignored.
                        out[x] = rgb(line[4 * i + 2], line[4 * i + 1], line[4 * i]);
                }
            }
        }
        return true;
    }

    void put(std::int64_t x, std::int64_t y, std::uint8_t value) {
        // Points past the right or top edge are dropped. x and y start at 0 and only grow, so they
        // are never negative. y counts up from the bottom row, hence the flip to height - 1 - y.
        if (x < f_.width && y < f_.height) {
            indices_[static_cast<std::size_t>((f_.height - 1 - y) * f_.width + x)] = value;
        }
    }

    // RLE8 draws on the indices of the frame before. Bytes past the end, or drawing past the
    // frame's edges, end or clip the drawing; they do not refuse the clip.
    void decodeRle8(Bytes d) {
        std::int64_t x = 0;
        std::int64_t y = 0;
        std::size_t at = 0;
        // Each operation takes two bytes. The loop ends when fewer than two remain or the drawing
        // has moved past the last row.
        while (at + 1 < d.size() && y < f_.height) {
            const std::uint8_t count = d[at];
            const std::uint8_t value = d[at + 1];
            at += 2;
            if (count > 0) {
                for (int i = 0; i < count; ++i) {
                    put(x + i, y, value);
                }
                // A run moves x even past the right edge, and put clips the rest of that line.
                x += count;
            } else if (value == 0) {  // end of line
                x = 0;
                ++y;
            } else if (value == 1) {  // end of bitmap
                return;
            } else if (value == 2) {  // delta
                if (at + 1 >= d.size()) {
                    return;
                }
                // A delta moves right by its first byte and up by its second. A delta cut off by
                // the end of the data ends the frame.
                x += d[at];
                y += d[at + 1];
                at += 2;
            } else {  // literal of `value` indices, padded to a word
                // A literal that runs past the data draws only the bytes present; at then passes
                // the end and the loop stops. The pad keeps operations on even offsets, so 3
                // literal indices take 4 bytes.
                const std::size_t n = std::min<std::size_t>(value, d.size() - at);
                for (std::size_t i = 0; i < n; ++i) {
                    put(x + static_cast<std::int64_t>(i), y, d[at + i]);
                }
                x += value;
                at += value + (value & 1);
            }
        }
    }

    // Maps each index through the palette, where entries past the stated colour count are opaque
    // black.
    std::vector<std::uint32_t> paletted() const {
        std::vector<std::uint32_t> out(indices_.size());
        std::transform(indices_.begin(), indices_.end(), out.begin(),
                       [this](std::uint8_t i) { return f_.palette[i]; });
        return out;
    }

    // A reference, so the Format must outlive the Decoder, as the optional in readClip does.
    const Format& f_;
    std::vector<std::uint8_t> indices_;
    std::vector<std::uint32_t> last_;
};

}  // namespace

std::optional<Clip> readClip(Bytes bytes) {
    if (bytes.size() < 12 || !isId(bytes, 0, "RIFF") || !isId(bytes, 8, "AVI ")) {
        return std::nullopt;
    }
    const std::uint32_t riffSize = u32(bytes, 4);
    // riffSize counts the bytes after the 8-byte RIFF header, the form type included. It may be
    // smaller than the file, and any bytes after it are ignored.
    if (riffSize < 4 || riffSize > bytes.size() - 8) {
        return std::nullopt;
    }
    // Skips the 12 bytes of RIFF header and form type; the 4 subtracted are the form type already
    // counted in riffSize.
    const auto top = chunksOf(bytes.subspan(12, riffSize - 4));
    if (!top) {
        return std::nullopt;
    }
    std::optional<Format> format;
    std::vector<Bytes> frameData;
    bool haveMovi = false;
    for (const Chunk& c : *top) {
        // Only the first "hdrl" and the first "movi" are read, and a failing header refuses the
        // clip at once.
        if (isList(c, "hdrl") && !format) {
            format = headerFormat(c.data);
            if (!format) {
                return std::nullopt;
            }
        } else if (isList(c, "movi") && !haveMovi) {
            haveMovi = true;
            if (!collectFrames(c.data.subspan(4), frameData, 0)) {
                return std::nullopt;
            }
        }
    }
    if (!format || frameData.empty()) {
        return std::nullopt;
    }
    // Each side is at most 2048, so one frame has at most 4194304 pixels. Two such frames total
    // exactly kMaxTotalPixels and pass; a third refuses the clip.
    const std::int64_t framePixels = std::int64_t{format->width} * format->height;
    if (framePixels * static_cast<std::int64_t>(frameData.size()) > kMaxTotalPixels) {
        return std::nullopt;
    }
    Clip clip;
    clip.width = format->width;
    clip.height = format->height;
    clip.microsecondsPerFrame = format->microsecondsPerFrame;
    // One Decoder serves the whole clip and takes the frames in file order, because RLE8 frames
    // and empty chunks depend on the frame before.
    Decoder decoder(*format);
    for (const Bytes data : frameData) {
        // Any frame that cannot be decoded refuses the whole clip; no partial clip is returned.
        auto frame = decoder.frame(data);
        if (!frame) {
            return std::nullopt;
        }
        clip.frames.push_back(std::move(*frame));
    }
    return clip;
}

std::optional<Clip> readClipFile(const std::string& path) {
    const files::BoundedRead file =
        files::readBounded(path, static_cast<std::size_t>(kMaxFileBytes));
    if (!file.ok()) {
        return std::nullopt;
    }
    // The read bytes are viewed as unsigned bytes; the span is used only while file is alive.
    const auto* first = reinterpret_cast<const std::uint8_t*>(file.bytes.data());
    return readClip(std::span<const std::uint8_t>(first, file.bytes.size()));
}

}  // namespace avi
