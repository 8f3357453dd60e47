// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string_view>

class QTextDocument;

// A reader of Rich Text Format into a QTextDocument, for the explanation texts that lie beside
// the program. It reads what WordPad, Word and LibreOffice write: groups with a state stack, the
// font, colour and style tables, character formats (\b \i \ul \strike \f \fs \cf \highlight \cb
// \super \sub \v), paragraph formats (\ql \qc \qr \qj \li \ri \fi \sb \sa \sl \tx, \pard, \sN
// styles), \par \line \tab, list labels (\pntext, \listtext), field results, \'hh escapes decoded
// by the document's or the font's code page, \uN with \ucN, \bin, and PNG or JPEG pictures (also
// inside \shppict, while \nonshppict fallbacks are skipped). Ignorable destinations ({\* ...})
// and the destinations that are not shown (headers, footnotes, document information, ...) are
// skipped.
//
// The reader never fails on its input: malformed, truncated or hostile bytes give whatever text
// can be recovered, in time and memory proportional to the input. Unbalanced braces are
// tolerated, numbers are clamped, and groups nested deeper than 256 levels are read as part of
// the group that holds them.
namespace rtf {

// The outcome of loading a file. When the file cannot be read, `ok` is false, `error` holds the
// message for the user, "Cannot open file <path>", and the document is left as it was.
struct LoadResult {
    bool ok = false;
    QString error;

    explicit operator bool() const { return ok; }
};

// Replaces the whole contents of `document` (text, formats, picture resources) by the rich text in
// `bytes`. Bytes that hold no RTF at all are shown as text.
void readRtf(std::string_view bytes, QTextDocument& document);

// Reads the file at `path` whole, then readRtf. Reading the file is the only thing that can fail.
[[nodiscard]] LoadResult loadRtfFile(const QString& path, QTextDocument& document);

}  // namespace rtf
