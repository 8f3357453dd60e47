// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <map>
#include <memory>
#include <string_view>

class QStringDecoder;

namespace rtf {

// Code page numbers as RTF names them (\ansicpgN, or derived from a font's \fcharsetN).
inline constexpr int kCodePageWestern = 1252;
inline constexpr int kCodePageUtf8 = 65001;
// Not a real code page: the byte values of a symbol font (Symbol, Wingdings), mapped to Unicode.
inline constexpr int kCodePageSymbol = -2;
inline constexpr int kCodePageWingdings = -3;

// The code page that a font's \fcharsetN stands for; 0 when the charset says nothing of its own
// (ANSI, default), so that the document's code page applies.
int codePageOfCharset(int charset);

// Turns 8-bit text of a code page into Unicode. Windows-1252 is decoded by our own table; other
// code pages through the platform's converters when it has them, else as Windows-1252.
class CodePageDecoder {
  public:
    CodePageDecoder();
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    QString decode(std::string_view bytes, int codePage);

  private:
    QStringDecoder* converterFor(int codePage);

    std::map<int, std::unique_ptr<QStringDecoder>> converters_;
};

}  // namespace rtf
