// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/rtf/rtf_code_page.h"

#include <QStringDecoder>
#include <array>
#include <string>

#include "text/text_encoding.h"

namespace rtf {
namespace {

// Produces one UTF-16 unit per input byte, looked up in the Windows-1252 table of text_encoding,
// so the output is as long as the input.
QString decodeWindows1252(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes) {
        out.append(QChar(static_cast<char16_t>(
            text_encoding::windows1252CodePoint(static_cast<unsigned char>(c)))));
    }
    return out;
}

// The Symbol font: Greek letters where Latin ones are typed, and the signs that lists and
// formulas use; the rest stays as the byte's Windows-1252 character.
char16_t symbolCharacter(unsigned char b) {
    static constexpr std::array<char16_t, 26> kUpper = {
        0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399,
        0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1,
        0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396};
    static constexpr std::array<char16_t, 26> kLower = {
        0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9,
        0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1,
        0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6};
    if (b >= 'A' && b <= 'Z') {
        // A letter indexes the tables by its distance from 'A' or 'a', so 'C' takes slot 2 of
        // kUpper.
        return kUpper[b - 'A'];
    }
    if (b >= 'a' && b <= 'z') {
        return kLower[b - 'a'];
    }
    switch (b) {
        case 0xA3:
            return 0x2264;  // less than or equal
        case 0xA5:
            return 0x221E;  // infinity
        case 0xAC:
            return 0x2190;  // arrows
        case 0xAD:
            return 0x2191;
        case 0xAE:
            return 0x2192;
        case 0xAF:
            return 0x2193;
        case 0xB0:
            return 0x00B0;  // degree
        case 0xB1:
            return 0x00B1;  // plus-minus
        case 0xB3:
            return 0x2265;  // greater than or equal
        case 0xB4:
            return 0x00D7;  // times
        case 0xB7:
            return 0x2022;  // bullet
        case 0xB8:
            return 0x00F7;  // divide
        case 0xB9:
            return 0x2260;  // not equal
        case 0xBB:
            return 0x2248;  // almost equal
        case 0xD6:
            return 0x221A;  // square root
        case 0xE5:
            return 0x2211;  // sum
        default:
            return static_cast<char16_t>(text_encoding::windows1252CodePoint(b));
    }
}

// Wingdings: the bullets and marks that list labels use.
char16_t wingdingsCharacter(unsigned char b) {
    switch (b) {
        case 0x6C:
            return 0x25CF;  // black circle
        case 0x6E:
            return 0x25A0;  // black square
        case 0x71:
            return 0x2751;  // shadowed square
        case 0x75:
            return 0x25C6;  // black diamond
        case 0x76:
            return 0x2756;  // diamond with a cross
        case 0x9F:
            return 0x2022;  // small bullet
        case 0xA7:
            return 0x25AA;  // small square
        case 0xD8:
            return 0x27A2;  // arrowhead
        case 0xFB:
            return 0x2717;  // ballot x
        case 0xFC:
            return 0x2713;  // check mark
        default:
            return static_cast<char16_t>(text_encoding::windows1252CodePoint(b));
    }
}

// Gives the names handed to QStringDecoder. Any code page not listed, 1252 included, gets nullptr,
// and decode then reads it with its own Windows-1252 table.
const char* converterName(int codePage) {
    switch (codePage) {
        case 437:
            return "IBM437";
        case 850:
            return "IBM850";
        case 866:
            return "IBM866";
        case 874:
            return "windows-874";
        case 932:
            return "Shift_JIS";
        case 936:
            return "GBK";
        case 949:
            return "windows-949";
        case 950:
            return "Big5";
        case 1250:
            return "windows-1250";
        case 1251:
            return "windows-1251";
        case 1253:
            return "windows-1253";
        case 1254:
            return "windows-1254";
        case 1255:
            return "windows-1255";
        case 1256:
            return "windows-1256";
        case 1257:
            return "windows-1257";
        case 1258:
            return "windows-1258";
        case 10000:
            return "macintosh";
        case 28591:
            return "ISO-8859-1";
        default:
            return nullptr;
    }
}

}  // namespace

// Charset 2 maps to the invented kCodePageSymbol rather than a real code page. Wingdings has no
// charset here and is found by font name in the reader's font table.
int codePageOfCharset(int charset) {
    switch (charset) {
        case 2:
            return kCodePageSymbol;
        case 77:
            return 10000;
        case 128:
            return 932;
        case 129:
            return 949;
        case 134:
            return 936;
        case 136:
            return 950;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 163:
            return 1258;
        case 177:
            return 1255;
        case 178:
            return 1256;
        case 186:
            return 1257;
        case 204:
            return 1251;
        case 222:
            return 874;
        case 238:
            return 1250;
        case 255:
            return 437;
        default:
            return 0;
    }
}

CodePageDecoder::CodePageDecoder() = default;
CodePageDecoder::~CodePageDecoder() = default;

// Converters are made on first use and kept per code page. A code page with no name, or one whose
// converter is not valid, is stored as null, so later calls return null without trying again.
QStringDecoder* CodePageDecoder::converterFor(int codePage) {
    auto it = converters_.find(codePage);
    if (it == converters_.end()) {
        std::unique_ptr<QStringDecoder> converter;
        if (const char* name = converterName(codePage)) {
            converter = std::make_unique<QStringDecoder>(name);
            // isValid is false when the platform has no converter for that name.
            if (!converter->isValid()) {
                converter.reset();
            }
        }
        it = converters_.emplace(codePage, std::move(converter)).first;
    }
    return it->second.get();
}

QString CodePageDecoder::decode(std::string_view bytes, int codePage) {
    // Symbol fonts map byte by byte with no state, and each byte gives exactly one UTF-16 unit.
    if (codePage == kCodePageSymbol || codePage == kCodePageWingdings) {
        QString out;
        out.reserve(static_cast<qsizetype>(bytes.size()));
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            out.append(
                QChar(codePage == kCodePageSymbol ? symbolCharacter(b) : wingdingsCharacter(b)));
        }
        return out;
    }
    if (codePage == kCodePageUtf8) {
        // UTF-8 is decoded directly, without a cached converter.
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    if (QStringDecoder* converter = converterFor(codePage)) {
        // Each call starts from a clean state, so a character cut at the end of one call cannot
        // spill into the next. A multi-byte character must arrive within one call, as the reader's
        // bytes_ buffer arranges.
        converter->resetState();
        return converter->decode(
            QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    // Windows-1252 and any code page without a platform converter end up here.
    return decodeWindows1252(bytes);
}

}  // namespace rtf
