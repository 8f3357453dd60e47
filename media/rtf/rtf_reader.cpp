// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/rtf/rtf_reader.h"

#include "files/bounded_file.h"
#include "text/text_encoding.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QUrl>
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "media/rtf/rtf_code_page.h"
#include "media/rtf/rtf_control_words.h"

namespace rtf {
namespace {

// Limits that keep hostile input cheap.
constexpr int kMaxDepth = 256;             // deeper groups are read as part of the deepest one kept
// Entries past this many are dropped, so higher \cfN indexes read as automatic.
constexpr std::size_t kMaxColours = 4096;  // colour table entries
// \tx stops beyond this count are ignored.
constexpr std::size_t kMaxTabs = 32;       // tab stops of one paragraph
// Counts decoded bytes, from hex pairs or \bin. A picture that would pass it is marked tooLarge
// and not shown.
constexpr std::size_t kMaxPictureBytes = 32u << 20;  // one picture's data
// Checked from the image header before decoding; 5000 x 5000 is the largest square that passes.
constexpr qint64 kMaxPicturePixels = 25'000'000;     // one decoded picture
// Larger files are refused by readBounded in loadRtfFile.
constexpr qint64 kMaxFileBytes = 64 << 20;           // a file to read
// Indents, spacing and tab stops are clamped to plus or minus this many twips before use.
constexpr int kMaxTwips = 31680;                     // 22 inches, for indents and spacing
constexpr int kDefaultHalfPoints = 24;               // 12 points
// 720 twips, half an inch, become 720 / 15 = 48 pixels.
constexpr double kTwipsPerPixel = 15.0;              // 1440 twips per inch at 96 pixels per inch

using Word = ControlWord;

// The destination decides where a group's text goes: into the document, nowhere, the font or
// colour table, the style being defined, or the picture data.
enum class Dest { Text, Skip, FontTable, ColourTable, StyleSheet, Picture };

// Compared as a whole with the state of the run being built. Any difference starts a new run with
// its own QTextCharFormat.
struct CharState {
    int font = -1;  // font table number; -1 is the document's default font (\deff)
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    int vertical = 0;    // 1 superscript, -1 subscript
    int foreground = 0;  // colour table index; 0 is automatic
    int background = 0;

    bool operator==(const CharState&) const = default;
};

// Compared with blockState_ on each output, so that any change marks the current block for
// reformatting.
struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int left = 0;  // twips
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
    // A positive value is a least height, a negative one an exact height of its magnitude, and 0
    // the default.
    int lineSpacing = 0;
    bool lineMultiple = false;
    // The \sN number. In a style sheet entry it names the slot that tableSeparator stores the
    // style under.
    int style = 0;
    std::vector<int> tabs;  // twips

    bool operator==(const ParaState&) const = default;
};

// Each '{' pushes a copy of the enclosing group's state and each '}' pops it, so formats set
// inside a group end with that group.
struct GroupState {
    Dest dest = Dest::Text;
    // A skipped group that shows one of its inner destinations (\object shows \result, \upr
    // shows \ud) goes back to this destination there.
    std::optional<Dest> revealTo;
    CharState character;
    ParaState paragraph;
    int unicodeSkip = 1;  // \ucN
};

// codePage 0 defers to the document's code page. The invented symbol code pages are set by name in
// tableSeparator.
struct Font {
    QString name;
    int codePage = 0;
    QFont::StyleHint hint = QFont::AnyStyle;
};

struct Style {
    CharState character;
    ParaState paragraph;
};

enum class PictureKind { Unknown, Png, Jpeg, Other };

struct Picture {
    PictureKind kind = PictureKind::Unknown;
    std::string data;
    // The first hex digit of a byte, waiting for its second; -1 when none is waiting.
    int pendingNibble = -1;
    // Set once the data would pass kMaxPictureBytes. Later data is ignored and the picture is
    // dropped.
    bool tooLarge = false;
    int width = 0;  // \picw, pixels for bitmaps
    int height = 0;
    int goalWidth = 0;  // \picwgoal, twips
    int goalHeight = 0;
    int scaleX = 100;
    int scaleY = 100;
    // stack_.size() when \pict was read. closeGroup finishes the picture when it leaves a group at
    // that size.
    std::size_t depth = 0;  // the group depth that holds the picture
};

// Takes long long, so a parameter outside int's range is clamped before it is narrowed.
int clampInt(long long v, long long lo, long long hi) {
    return static_cast<int>(std::clamp(v, lo, hi));
}

double twipsToPixels(int twips) {
    return twips / kTwipsPerPixel;
}

bool isLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

class Reader {
  public:
    // Holds only a view of the input, so the input must outlive run. run clears the document
    // before filling it.
    Reader(std::string_view input, QTextDocument& document) : in_(input), document_(document) {}

    void run();

  private:
    // Input.
    void controlWord();
    void controlSymbol(unsigned char c);
    void word(std::string_view name, bool hasParameter, int parameter);
    void skipBinary(int count);

    // Groups.
    void openGroup();
    void closeGroup();
    // Never empty while reading: run pushes the base state first and closeGroup never pops it.
    GroupState& state() { return stack_.back(); }

    // Text.
    void textByte(unsigned char c, bool escaped);
    void output(QStringView text);
    void emitUnicode(int value);
    bool consumeSkipped();
    void flushBytes();
    void flushRun();
    int currentCodePage() const;
    bool inSymbolFont() const;

    // Paragraphs and formats.
    void paragraphBreak();
    void applyBlockFormat(const ParaState& paragraph);
    QTextCharFormat charFormat(const CharState& s) const;
    QTextBlockFormat blockFormat(const ParaState& p) const;
    std::optional<QColor> colour(int index) const;

    // Tables.
    void fontTableWord(Word w, bool hasParameter, int parameter);
    void tableSeparator();
    void characterWord(Word w, bool hasParameter, int parameter);
    void paragraphWord(Word w, bool hasParameter, int parameter);
    void pictureWord(Word w, int parameter);
    void picturePoint(unsigned char c);
    void finishPicture();

    std::string_view in_;
    std::size_t pos_ = 0;
    QTextDocument& document_;
    QTextCursor cursor_;
    CodePageDecoder decoder_;

    std::vector<GroupState> stack_;
    // Once it is non-zero, every '{' increments it and every '}' decrements it before the kept
    // stack is touched. Braces stay matched, and the deepest kept group's state stays in force.
    std::size_t overflowDepth_ = 0;  // groups beyond kMaxDepth, counted but not kept
    // Set by \rtf read directly inside the top-level group.
    bool sawRtfGroup_ = false;
    bool finished_ = false;
    // Set by \*, then used by the next control word or cleared by a brace.
    bool starPending_ = false;
    int skipCount_ = 0;         // \uc fallback characters still to skip
    char16_t pendingHigh_ = 0;  // a high surrogate waiting for its low half

    // Set by \ansi, \mac, \pc, \pca and \ansicpg. A font with its own code page overrides it.
    int documentCodePage_ = kCodePageWestern;
    int defaultFont_ = 0;
    std::map<int, Font> fonts_;
    // The font number whose table entry later words fill in.
    int fontBeingDefined_ = 0;
    // The name text of the entry being read, up to its ';'.
    QString fontName_;
    // Indexed by \cf and \cb. Each entry is the colour given before one ';', or nullopt when no
    // component was set.
    std::vector<std::optional<QColor>> colours_;
    int red_ = 0, green_ = 0, blue_ = 0;
    // Tells an entry that set some component apart from one that set none, since both could be
    // black.
    bool colourSet_ = false;
    std::map<int, Style> styles_;

    std::string bytes_;  // \'hh and 8-bit bytes waiting to be decoded together
    // The code page that bytes_ was collected under; bytes of a different one flush bytes_ first.
    int bytesCodePage_ = 0;
    QString run_;
    // The character state shared by every character in run_.
    CharState runState_;
    // The paragraph state to apply to the current block; blockDirty_ means it is not yet applied.
    // It starts dirty, so the first block gets a format even when the state is the default.
    ParaState blockState_;
    bool blockDirty_ = true;
    // True when the last thing inserted was a block break, so that run can drop an empty final
    // paragraph.
    bool lastBlockFromPar_ = false;

    std::optional<Picture> picture_;
    int pictureCount_ = 0;
};

void Reader::run() {
    document_.clear();
    cursor_ = QTextCursor(&document_);
    stack_.reserve(64);
    // The base state, used outside every group; it is never popped.
    stack_.emplace_back();
    cursor_.movePosition(QTextCursor::Start);
    // One edit block for the whole reading: outside one, every insertion lays its paragraph out
    // again, which makes a paragraph of many runs take time in the square of their number.
    cursor_.beginEditBlock();
    while (pos_ < in_.size() && !finished_) {
        const auto c = static_cast<unsigned char>(in_[pos_++]);
        // Reads byte by byte. A control word consumes its name, its parameter and one delimiting
        // space from pos_.
        switch (c) {
            case '{':
                openGroup();
                break;
            case '}':
                closeGroup();
                break;
            case '\\':
                controlWord();
                break;
            case '\r':
            case '\n':
            // Raw line ends and NUL bytes are ignored. Only the break words and an escaped line
            // end start a paragraph.
            case '\0':
                break;
            default:
                textByte(c, false);
                break;
        }
    }
    // A file that ends early still closes its groups, so an open picture or font entry is
    // finished.
    while (stack_.size() > 1 || overflowDepth_ > 0) {
        closeGroup();
    }
    if (picture_) {
        finishPicture();
    }
    flushBytes();
    flushRun();
    if (blockDirty_) {
        applyBlockFormat(blockState_);
    }
    // A closing \par ends the last paragraph; it does not start an empty one.
    if (lastBlockFromPar_ && document_.blockCount() > 1 && cursor_.block().length() == 1) {
        cursor_.deletePreviousChar();
    }
    cursor_.endEditBlock();
}

void Reader::openGroup() {
    // Bytes collected so far are decoded with the font of the group they were written in.
    flushBytes();
    skipCount_ = 0;
    // The base state counts toward kMaxDepth, so the 256th nested '{' is only counted. Words
    // inside it then change the deepest kept group's state.
    if (stack_.size() >= static_cast<std::size_t>(kMaxDepth) || overflowDepth_ > 0) {
        ++overflowDepth_;
        return;
    }
    GroupState inner = state();
    starPending_ = false;
    if (inner.dest == Dest::StyleSheet) {
        // Each style starts from the plain formats.
        inner.character = CharState{};
        inner.paragraph = ParaState{};
    }
    stack_.push_back(std::move(inner));
}

void Reader::closeGroup() {
    flushBytes();
    skipCount_ = 0;
    starPending_ = false;
    // Braces past kMaxDepth are undone first, matching the counting in openGroup.
    if (overflowDepth_ > 0) {
        --overflowDepth_;
        return;
    }
    if (stack_.size() <= 1) {
        return;  // an unbalanced closing brace
    }
    // The picture ends with the group that held \pict, before that group's state is popped.
    if (picture_ && stack_.size() == picture_->depth) {
        finishPicture();
    }
    if (state().dest == Dest::FontTable && !fontName_.isEmpty()) {
        tableSeparator();  // a font entry without its ';'
    }
    stack_.pop_back();
    // Once the top-level \rtf group closes, the stack is back to the base and reading stops. A
    // file without an \rtf group is read to the end.
    if (stack_.size() == 1 && sawRtfGroup_) {
        finished_ = true;  // whatever follows the document's own group is not part of it
    }
}

void Reader::controlWord() {
    // A backslash at the very end of the input is ignored.
    if (pos_ >= in_.size()) {
        return;
    }
    const auto first = static_cast<unsigned char>(in_[pos_]);
    // A non-letter after the backslash is a one-byte control symbol, such as \' or \{.
    if (!isLetter(first)) {
        ++pos_;
        controlSymbol(first);
        return;
    }
    const std::size_t start = pos_;
    while (pos_ < in_.size() && isLetter(static_cast<unsigned char>(in_[pos_]))) {
        ++pos_;
    }
    const std::string_view name = in_.substr(start, pos_ - start);
    bool negative = false;
    bool hasParameter = false;
    long long value = 0;
    // '-' is a sign only when a digit follows, so "\li-" has no parameter.
    if (pos_ + 1 < in_.size() && in_[pos_] == '-' &&
        isDigit(static_cast<unsigned char>(in_[pos_ + 1]))) {
        negative = true;
        ++pos_;
    }
    while (pos_ < in_.size() && isDigit(static_cast<unsigned char>(in_[pos_]))) {
        hasParameter = true;
        // The cap keeps a long digit string from overflowing. The clamp below then narrows to int,
        // so a parameter of 99999999999 becomes INT32_MAX.
        value = std::min<long long>(value * 10 + (in_[pos_] - '0'), 1LL << 40);
        ++pos_;
    }
    // One space ends a control word and belongs to it; any further spaces are text.
    if (pos_ < in_.size() && in_[pos_] == ' ') {
        ++pos_;
    }
    // A word with no digits gets parameter 0 with hasParameter false. Callers check hasParameter
    // where 0 and no parameter differ, as \b does.
    const int parameter = clampInt(negative ? -value : value, INT32_MIN, INT32_MAX);
    word(name, hasParameter, parameter);
}

void Reader::controlSymbol(unsigned char c) {
    if (c == '*') {
        // Makes the next control word decide whether its group is skipped; see word.
        starPending_ = true;
        return;
    }
    if (c == '\'') {
        // \' takes up to two hex digits: "\'4" followed by a non-hex byte gives byte 4, and no
        // digit gives nothing.
        int byte = 0;
        int digits = 0;
        while (digits < 2 && pos_ < in_.size()) {
            const int v = text_encoding::hexDigitValue(static_cast<unsigned char>(in_[pos_]));
            if (v < 0) {
                break;
            }
            byte = byte * 16 + v;
            ++digits;
            ++pos_;
        }
        if (digits > 0) {
            // Escaped, so the byte is text even when it is ';' in a table, and never hex data in a
            // picture.
            textByte(static_cast<unsigned char>(byte), true);
        }
        return;
    }
    flushBytes();
    if (state().dest == Dest::Picture || consumeSkipped()) {
        return;
    }
    switch (c) {
        case '\\':
        case '{':
        case '}':
            // An escaped brace or backslash goes through textByte, so it joins the text of the
            // current destination, font names included.
            textByte(c, true);
            break;
        case '~':
            output(u"\u00A0");
            break;
        case '_':
            output(u"\u2011");
            break;
        case '-':
            output(u"\u00AD");
            break;
        case '\r':
        case '\n':
            // An escaped line end acts like \par.
            if (state().dest == Dest::Text) {
                paragraphBreak();
            }
            break;
        case '\t':
            output(u"\t");
            break;
        default:
            break;  // \| \: and the other formula and index symbols
    }
}

bool Reader::consumeSkipped() {
    if (skipCount_ > 0) {
        --skipCount_;
        return true;
    }
    return false;
}

void Reader::skipBinary(int count) {
    // A negative count reads as 0 and a count past the input stops at its end, so pos_ never
    // passes in_.size().
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), in_.size() - pos_);
    // The raw bytes of \binN are picture data inside a picture group and are skipped anywhere
    // else; they are never parsed as RTF.
    if (picture_ && state().dest == Dest::Picture && !picture_->tooLarge) {
        if (picture_->data.size() + n > kMaxPictureBytes) {
            picture_->tooLarge = true;
        } else {
            picture_->data.append(in_.substr(pos_, n));
        }
    }
    pos_ += n;
}

void Reader::word(std::string_view name, bool hasParameter, int parameter) {
    const Word known = lookupControlWord(name);

    // Every word except \bin ends the pending byte run before it acts.
    if (known != Word::Bin) {
        flushBytes();
    }
    if (known == Word::Bin) {
        skipBinary(hasParameter ? parameter : 0);
        // The whole \bin data counts as a single fallback character.
        if (skipCount_ > 0) {
            --skipCount_;
        }
        return;
    }
    if (consumeSkipped()) {
        return;
    }
    GroupState& s = state();
    if (starPending_) {
        starPending_ = false;
        // {\* ...} is shown only where we know the destination and show it.
        if (known != Word::ShpPict && known != Word::Ud) {
            s.dest = Dest::Skip;
            return;
        }
    }
    if (s.dest == Dest::Skip) {
        if (s.revealTo && (known == Word::Result || known == Word::Ud)) {
            s.dest = *s.revealTo;
            s.revealTo.reset();
        }
        return;
    }
    if (known == Word::Unknown) {
        return;  // unknown control words are ignored; their text still shows
    }
    const Word w = known;
    if (s.dest == Dest::Picture) {
        pictureWord(w, parameter);
        return;
    }

    switch (w) {
        case Word::Rtf:
            // Size 2 means the word sits in a group opened directly from the base state.
            if (stack_.size() == 2) {
                sawRtfGroup_ = true;
            }
            return;
        case Word::Ansi:
            documentCodePage_ = kCodePageWestern;
            return;
        case Word::Mac:
            documentCodePage_ = 10000;
            return;
        case Word::Pc:
            documentCodePage_ = 437;
            return;
        case Word::Pca:
            documentCodePage_ = 850;
            return;
        case Word::Ansicpg:
            // \ansicpg0 or a negative value falls back to 1252.
            documentCodePage_ = parameter > 0 ? parameter : kCodePageWestern;
            return;
        case Word::Deff:
            defaultFont_ = parameter;
            return;
        case Word::FontTable:
            s.dest = Dest::FontTable;
            return;
        case Word::ColourTable:
            s.dest = Dest::ColourTable;
            // A new colour table replaces any earlier one.
            colours_.clear();
            colourSet_ = false;
            red_ = green_ = blue_ = 0;
            return;
        case Word::StyleSheet:
            s.dest = Dest::StyleSheet;
            return;
        case Word::Pict:
            // A picture inside a font table, colour table or style sheet is skipped whole.
            if (s.dest != Dest::Text) {
                s.dest = Dest::Skip;
                return;
            }
            // Text before the picture is inserted first, so the image lands after it.
            flushRun();
            picture_ = Picture{};
            picture_->depth = stack_.size();
            s.dest = Dest::Picture;
            return;
        case Word::NonShpPict:
        case Word::FldInst:
        case Word::SkipDestination:
            s.dest = Dest::Skip;
            return;
        case Word::Object:
        case Word::Upr:
            s.revealTo = s.dest;
            s.dest = Dest::Skip;
            return;
        case Word::ShpPict:
        case Word::Field:
        case Word::FldRslt:
        case Word::Result:
        case Word::Ud:
        case Word::PnText:
        case Word::ListText:
            return;  // shown as the text around them
        case Word::U:
            if (hasParameter) {
                emitUnicode(parameter);
                skipCount_ = s.unicodeSkip;
            }
            return;
        case Word::Uc:
            s.unicodeSkip = clampInt(parameter, 0, 16);
            return;
        default:
            break;
    }

    // Inside the font and colour tables, the remaining words only fill the table entry; formatting
    // words do nothing there.
    switch (s.dest) {
        case Dest::FontTable:
            fontTableWord(w, hasParameter, parameter);
            return;
        case Dest::ColourTable:
            if (w == Word::Red) {
                red_ = clampInt(parameter, 0, 255);
                colourSet_ = true;
            } else if (w == Word::Green) {
                green_ = clampInt(parameter, 0, 255);
                colourSet_ = true;
            } else if (w == Word::Blue) {
                blue_ = clampInt(parameter, 0, 255);
                colourSet_ = true;
            }
            return;
        default:
            break;
    }

    switch (w) {
        case Word::Par:
        case Word::Page:
        case Word::Sect:
        case Word::Row:
            // At this point the destination is body text or a style sheet, and in a style sheet
            // these words do nothing.
            if (s.dest == Dest::Text) {
                paragraphBreak();
            }
            return;
        case Word::Line:
            output(u"\u2028");
            return;
        case Word::Tab:
        case Word::Cell:
            output(u"\t");
            return;
        case Word::Emdash:
            output(u"\u2014");
            return;
        case Word::Endash:
            output(u"\u2013");
            return;
        case Word::Bullet:
            output(u"\u2022");
            return;
        case Word::Lquote:
            output(u"\u2018");
            return;
        case Word::Rquote:
            output(u"\u2019");
            return;
        case Word::Ldblquote:
            output(u"\u201C");
            return;
        case Word::Rdblquote:
            output(u"\u201D");
            return;
        case Word::Emspace:
            output(u"\u2003");
            return;
        case Word::Enspace:
            output(u"\u2002");
            return;
        case Word::Qmspace:
            output(u"\u2005");
            return;
        case Word::Zwj:
            output(u"\u200D");
            return;
        case Word::Zwnj:
            output(u"\u200C");
            return;
        default:
            break;
    }
    // Both are called for each remaining word, and each ignores words it does not handle. In a
    // style sheet they fill the state that tableSeparator stores.
    characterWord(w, hasParameter, parameter);
    paragraphWord(w, hasParameter, parameter);
}

void Reader::fontTableWord(Word w, bool hasParameter, int parameter) {
    switch (w) {
        case Word::F:
            // An entry that ended without ';' is stored before the next \f starts.
            if (!fontName_.isEmpty()) {
                tableSeparator();
            }
            fontBeingDefined_ = hasParameter ? parameter : 0;
            // A font number defined again starts over from an empty entry.
            fonts_[fontBeingDefined_] = Font{};
            fontName_.clear();
            return;
        case Word::Fcharset:
            // A charset with no code page of its own gives 0, so the document's code page applies.
            fonts_[fontBeingDefined_].codePage = codePageOfCharset(parameter);
            return;
        case Word::Froman:
            fonts_[fontBeingDefined_].hint = QFont::Serif;
            return;
        case Word::Fswiss:
            fonts_[fontBeingDefined_].hint = QFont::SansSerif;
            return;
        case Word::Fmodern:
            fonts_[fontBeingDefined_].hint = QFont::Monospace;
            return;
        case Word::Fscript:
            fonts_[fontBeingDefined_].hint = QFont::Cursive;
            return;
        case Word::Fdecor:
            fonts_[fontBeingDefined_].hint = QFont::Decorative;
            return;
        default:
            return;
    }
}

// A ';' in a table ends its entry.
void Reader::tableSeparator() {
    switch (state().dest) {
        case Dest::FontTable: {
            Font& font = fonts_[fontBeingDefined_];
            font.name = fontName_.trimmed();
            const QString lower = font.name.toLower();
            // Matched on the trimmed, lower-cased name, so "Wingdings 2" counts. This runs at ';',
            // after \fcharset, and overrides the code page that \fcharset set.
            if (lower.startsWith(u"wingdings") || lower.startsWith(u"webdings")) {
                font.codePage = kCodePageWingdings;
            } else if (lower == u"symbol") {
                font.codePage = kCodePageSymbol;
            }
            fontName_.clear();
            return;
        }
        case Dest::ColourTable:
            if (colours_.size() < kMaxColours) {
                // "{\colortbl;\red255\green0\blue0;}" gives [nullopt, red]: index 0 is automatic
                // and \cf1 is red.
                colours_.push_back(colourSet_ ? std::optional<QColor>(QColor(red_, green_, blue_))
                                              : std::nullopt);
            }
            red_ = green_ = blue_ = 0;
            colourSet_ = false;
            return;
        case Dest::StyleSheet:
            // Stored under the \sN number in the current paragraph state, which each entry's group
            // starts at 0. A later entry with the same number replaces it.
            styles_[state().paragraph.style] = Style{state().character, state().paragraph};
            return;
        default:
            return;
    }
}

void Reader::characterWord(Word w, bool hasParameter, int parameter) {
    CharState& c = state().character;
    // A switch word with no parameter or a non-zero one turns the format on; \b0 turns it off.
    const bool on = !hasParameter || parameter != 0;
    switch (w) {
        case Word::Plain:
            // Also resets the font to -1, so text goes back to the \deff font.
            c = CharState{};
            return;
        case Word::F:
            c.font = parameter;
            return;
        case Word::Fs:
            // Sizes are in half points, so \fs24 is 12 points. \fs with no parameter goes back to
            // the default.
            c.halfPoints = hasParameter ? clampInt(parameter, 2, 1000) : kDefaultHalfPoints;
            return;
        case Word::B:
            c.bold = on;
            return;
        case Word::I:
            c.italic = on;
            return;
        case Word::Ul:
            c.underline = on;
            return;
        case Word::UlNone:
            c.underline = false;
            return;
        case Word::Strike:
            c.strike = on;
            return;
        case Word::Hidden:
            c.hidden = on;
            return;
        case Word::Cf:
            // An index into colours_; colour() turns 0 and out-of-range indexes into automatic.
            c.foreground = parameter;
            return;
        case Word::Cb:
        case Word::Highlight:
            c.background = parameter;
            return;
        case Word::Super:
            c.vertical = on ? 1 : 0;
            return;
        case Word::Sub:
            c.vertical = on ? -1 : 0;
            return;
        case Word::NoSuperSub:
            c.vertical = 0;
            return;
        default:
            return;
    }
}

void Reader::paragraphWord(Word w, bool hasParameter, int parameter) {
    GroupState& s = state();
    ParaState& p = s.paragraph;
    // Clamped once for every word below, so \li99999 becomes 31680.
    const int twips = clampInt(parameter, -kMaxTwips, kMaxTwips);
    switch (w) {
        case Word::Pard:
            // Also drops the tab stops and the style number.
            p = ParaState{};
            return;
        case Word::Ql:
            p.alignment = Qt::AlignLeft;
            return;
        case Word::Qc:
            p.alignment = Qt::AlignHCenter;
            return;
        case Word::Qr:
            p.alignment = Qt::AlignRight;
            return;
        case Word::Qj:
            p.alignment = Qt::AlignJustify;
            return;
        case Word::Li:
            p.left = twips;
            return;
        case Word::Ri:
            p.right = twips;
            return;
        case Word::Fi:
            p.first = twips;
            return;
        case Word::Sb:
            // Negative space before or after a paragraph is treated as 0.
            p.before = std::max(twips, 0);
            return;
        case Word::Sa:
            p.after = std::max(twips, 0);
            return;
        case Word::Sl:
            p.lineSpacing = twips;
            return;
        case Word::SlMult:
            p.lineMultiple = !hasParameter || parameter != 0;
            return;
        case Word::Tx:
            // Stops at 0 or below are dropped, and so is any stop past kMaxTabs.
            if (p.tabs.size() < kMaxTabs && twips > 0) {
                p.tabs.push_back(twips);
            }
            return;
        case Word::S: {
            const int number = hasParameter ? parameter : 0;
            const auto style = styles_.find(number);
            // In body text, \sN replaces the current formats with the stored style's. In a style
            // sheet it only records the number the entry is stored under. An unknown number
            // changes only p.style.
            if (s.dest == Dest::Text && style != styles_.end()) {
                s.character = style->second.character;
                p = style->second.paragraph;
            }
            p.style = number;
            return;
        }
        default:
            return;
    }
}

void Reader::pictureWord(Word w, int parameter) {
    Picture& pic = *picture_;
    switch (w) {
        // The blip kind decides whether finishPicture decodes the data; only PNG and JPEG are
        // shown.
        case Word::PngBlip:
            pic.kind = PictureKind::Png;
            return;
        case Word::JpegBlip:
            pic.kind = PictureKind::Jpeg;
            return;
        case Word::OtherBlip:
            pic.kind = PictureKind::Other;
            return;
        case Word::PicW:
            // \picw and \pich are recorded, but the shown size comes from the goal size or from
            // the image itself.
            pic.width = clampInt(parameter, 0, 100000);
            return;
        case Word::PicH:
            pic.height = clampInt(parameter, 0, 100000);
            return;
        case Word::PicWGoal:
            pic.goalWidth = clampInt(parameter, 0, kMaxTwips * 10);
            return;
        case Word::PicHGoal:
            pic.goalHeight = clampInt(parameter, 0, kMaxTwips * 10);
            return;
        case Word::PicScaleX:
            // Percentages, kept between 1 and 1000.
            pic.scaleX = clampInt(parameter, 1, 1000);
            return;
        case Word::PicScaleY:
            pic.scaleY = clampInt(parameter, 1, 1000);
            return;
        default:
            return;
    }
}

void Reader::picturePoint(unsigned char c) {
    Picture& pic = *picture_;
    const int v = text_encoding::hexDigitValue(c);
    // Whitespace and other non-hex bytes between digits are skipped without breaking a pair.
    if (v < 0 || pic.tooLarge) {
        return;
    }
    if (pic.pendingNibble < 0) {
        pic.pendingNibble = v;
        return;
    }
    if (pic.data.size() >= kMaxPictureBytes) {
        pic.tooLarge = true;
        return;
    }
    // The digits "a" then "b" give 10 * 16 + 11 = 171.
    pic.data.push_back(static_cast<char>(pic.pendingNibble * 16 + v));
    pic.pendingNibble = -1;
}

void Reader::finishPicture() {
    // picture_ is emptied first, so every early return below leaves nothing to finish again.
    Picture pic = std::move(*picture_);
    picture_.reset();
    // Other blip kinds, oversized data and empty data are dropped; nothing is inserted in their
    // place.
    if (pic.tooLarge || (pic.kind != PictureKind::Png && pic.kind != PictureKind::Jpeg) ||
        pic.data.empty()) {
        return;
    }
    QByteArray bytes(pic.data.data(), static_cast<qsizetype>(pic.data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, pic.kind == PictureKind::Png ? "png" : "jpeg");
    // size() reads only the image header, so the pixel limit is checked before decoding takes
    // memory.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPicturePixels) {
        return;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        return;
    }
    // Goal sizes are in twips: \picwgoal1440 gives 96 pixels, and \picscalex50 then halves that to
    // 48.
    double width = pic.goalWidth > 0 ? twipsToPixels(pic.goalWidth) : image.width();
    double height = pic.goalHeight > 0 ? twipsToPixels(pic.goalHeight) : image.height();
    width = width * pic.scaleX / 100.0;
    height = height * pic.scaleY / 100.0;

    // A running count gives each picture its own resource name, so several images in one document
    // do not replace each other.
    const QUrl name(QStringLiteral("rtf-picture:%1").arg(++pictureCount_));
    document_.addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(std::max(width, 1.0));
    format.setHeight(std::max(height, 1.0));
    flushRun();
    // The image may be the first thing in its block, so the block's format is settled before the
    // image is inserted.
    if (!(blockState_ == state().paragraph)) {
        blockState_ = state().paragraph;
        blockDirty_ = true;
    }
    if (blockDirty_) {
        applyBlockFormat(blockState_);
    }
    cursor_.insertImage(format);
    lastBlockFromPar_ = false;
}

int Reader::currentCodePage() const {
    const CharState& c = stack_.back().character;
    // Font -1 means the \deff font. A font whose code page is 0, or no such font, uses the
    // document's code page.
    const auto font = fonts_.find(c.font < 0 ? defaultFont_ : c.font);
    if (font != fonts_.end() && font->second.codePage != 0) {
        return font->second.codePage;
    }
    return documentCodePage_;
}

bool Reader::inSymbolFont() const {
    const int cp = currentCodePage();
    return cp == kCodePageSymbol || cp == kCodePageWingdings;
}

void Reader::textByte(unsigned char c, bool escaped) {
    const Dest dest = state().dest;
    if (dest == Dest::Picture) {
        // Inside a picture, unescaped bytes are hex digits and escaped ones are dropped.
        if (!escaped) {
            picturePoint(c);
        }
        return;
    }
    if (dest == Dest::Skip) {
        return;
    }
    if (c == ';' && !escaped &&
        (dest == Dest::FontTable || dest == Dest::ColourTable || dest == Dest::StyleSheet)) {
        flushBytes();
        tableSeparator();
        return;
    }
    // Bytes below 0x80 outside symbol fonts are output directly as the same code unit rather than
    // buffered. Pending bytes are flushed first to keep the order.
    if (c < 0x80 && !inSymbolFont()) {
        flushBytes();
        if (consumeSkipped()) {
            return;
        }
        const char16_t ch = c == '\t' ? u'\t' : static_cast<char16_t>(c);
        // Raw control characters other than tab are dropped.
        if (ch < 0x20 && ch != u'\t') {
            return;
        }
        output(QStringView(&ch, 1));
        return;
    }
    if (consumeSkipped()) {
        return;
    }
    const int cp = currentCodePage();
    // Bytes of one code page are decoded together so that multi-byte characters stay whole; a
    // switch to another code page ends the batch.
    if (!bytes_.empty() && cp != bytesCodePage_) {
        flushBytes();
    }
    bytesCodePage_ = cp;
    bytes_.push_back(static_cast<char>(c));
}

void Reader::flushBytes() {
    if (bytes_.empty()) {
        return;
    }
    const QString text = decoder_.decode(bytes_, bytesCodePage_);
    bytes_.clear();
    output(text);
}

void Reader::emitUnicode(int value) {
    flushBytes();
    long long v = value;
    if (v < 0) {
        v += 65536;
    }
    // Values still negative after that, or past the Unicode range, give U+FFFD.
    if (v < 0 || v > 0x10FFFF) {
        output(u"\uFFFD");
        return;
    }
    if (v < 0x20 && v != '\t') {
        return;  // control characters are not text
    }
    // A value above 0xFFFF becomes one character, stored as a surrogate pair in the QString.
    if (v > 0xFFFF) {
        const char32_t cp = static_cast<char32_t>(v);
        output(QString::fromUcs4(&cp, 1));
        return;
    }
    const auto unit = static_cast<char16_t>(v);
    if (QChar::isHighSurrogate(unit)) {
        if (pendingHigh_ != 0) {
            pendingHigh_ = 0;
            output(u"\uFFFD");
        }
        pendingHigh_ = unit;
        return;
    }
    // A low surrogate completes a waiting high one; on its own it gives U+FFFD.
    if (QChar::isLowSurrogate(unit)) {
        if (pendingHigh_ != 0) {
            const char16_t pair[2] = {pendingHigh_, unit};
            pendingHigh_ = 0;
            output(QStringView(pair, 2));
        } else {
            output(u"\uFFFD");
        }
        return;
    }
    output(QStringView(&unit, 1));
}

void Reader::output(QStringView text) {
    GroupState& s = state();
    // Output of anything else while a high surrogate waits turns that surrogate into U+FFFD before
    // the text. pendingHigh_ is cleared first, so the inner call does not recurse again.
    if (pendingHigh_ != 0) {
        pendingHigh_ = 0;
        output(u"\uFFFD");
    }
    switch (s.dest) {
        case Dest::Text:
            break;
        case Dest::FontTable:
            // In the font table, text is the font's name.
            fontName_.append(text);
            return;
        // Colour tables, style sheets and skipped groups drop their text.
        default:
            return;
    }
    // Hidden text is dropped, not kept as invisible text.
    if (s.character.hidden) {
        return;
    }
    // The block's format follows the paragraph state at its latest text. It is applied when the
    // run is flushed or the paragraph ends.
    if (!(s.paragraph == blockState_)) {
        blockState_ = s.paragraph;
        blockDirty_ = true;
    }
    // A change of character format ends the current run, so each run is inserted with a single
    // format.
    if (!run_.isEmpty() && !(runState_ == s.character)) {
        flushRun();
    }
    if (run_.isEmpty()) {
        runState_ = s.character;
    }
    run_.append(text);
}

void Reader::flushRun() {
    // The block format is applied even when there is no text, so a change made before a picture or
    // break takes effect.
    if (blockDirty_) {
        applyBlockFormat(blockState_);
    }
    if (run_.isEmpty()) {
        return;
    }
    cursor_.insertText(run_, charFormat(runState_));
    run_.clear();
    lastBlockFromPar_ = false;
}

void Reader::paragraphBreak() {
    flushBytes();
    if (pendingHigh_ != 0) {
        // An empty output turns a waiting high surrogate into U+FFFD before the break.
        output(u"");
    }
    flushRun();
    // The paragraph takes the formats in force at its end.
    blockState_ = state().paragraph;
    // The block being ended takes the paragraph state in force now, even if that state changed
    // after its last text.
    applyBlockFormat(blockState_);
    CharState mark = state().character;
    mark.hidden = false;
    // The new block starts with the same formats. Its character format has hidden cleared, so the
    // block mark itself is never hidden.
    cursor_.insertBlock(blockFormat(blockState_), charFormat(mark));
    // The new block already carries blockState_, so nothing is pending.
    blockDirty_ = false;
    lastBlockFromPar_ = true;
}

void Reader::applyBlockFormat(const ParaState& paragraph) {
    cursor_.setBlockFormat(blockFormat(paragraph));
    blockDirty_ = false;
}

std::optional<QColor> Reader::colour(int index) const {
    // Index 0 is automatic, and indexes out of range, including those past a capped table, give no
    // colour and leave Qt's default.
    if (index <= 0 || static_cast<std::size_t>(index) >= colours_.size()) {
        return std::nullopt;
    }
    return colours_[static_cast<std::size_t>(index)];
}

QTextCharFormat Reader::charFormat(const CharState& s) const {
    QTextCharFormat f;
    const auto font = fonts_.find(s.font < 0 ? defaultFont_ : s.font);
    // Symbol and Wingdings fonts set no family: their bytes were already turned into Unicode
    // characters.
    if (font != fonts_.end() && !font->second.name.isEmpty() &&
        font->second.codePage != kCodePageSymbol && font->second.codePage != kCodePageWingdings) {
        f.setFontFamilies(QStringList{font->second.name});
        f.setFontStyleHint(font->second.hint);
    }
    f.setFontPointSize(s.halfPoints / 2.0);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    f.setFontStrikeOut(s.strike);
    // Superscript takes a positive vertical, subscript a negative one, and 0 leaves the alignment
    // unset.
    if (s.vertical > 0) {
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    } else if (s.vertical < 0) {
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    }
    if (const auto c = colour(s.foreground)) {
        f.setForeground(*c);
    }
    if (const auto c = colour(s.background)) {
        f.setBackground(*c);
    }
    return f;
}

QTextBlockFormat Reader::blockFormat(const ParaState& p) const {
    QTextBlockFormat f;
    f.setAlignment(p.alignment);
    f.setLeftMargin(twipsToPixels(p.left));
    f.setRightMargin(twipsToPixels(p.right));
    f.setTextIndent(twipsToPixels(p.first));
    f.setTopMargin(twipsToPixels(p.before));
    f.setBottomMargin(twipsToPixels(p.after));
    if (p.lineSpacing > 0 && p.lineMultiple) {
        // In multiple mode, 240 counts as a single line: \sl360\slmult1 gives 150 percent, clamped
        // to between 50 and 500.
        f.setLineHeight(std::clamp(p.lineSpacing * 100.0 / 240.0, 50.0, 500.0),
                        QTextBlockFormat::ProportionalHeight);
    } else if (p.lineSpacing > 0) {
        // A positive spacing without \slmult is a least line height; a negative one is a fixed
        // height of its magnitude.
        f.setLineHeight(twipsToPixels(p.lineSpacing), QTextBlockFormat::MinimumHeight);
    } else if (p.lineSpacing < 0) {
        f.setLineHeight(twipsToPixels(-p.lineSpacing), QTextBlockFormat::FixedHeight);
    }
    // Qt measures tab stops from the start of the paragraph's first line, RTF from the margin.
    const int firstLineStart = p.left + p.first;
    QList<QTextOption::Tab> tabs;
    // With \li720\fi-360 the first line starts at 360 twips, and the label's tab lands 360 / 15 =
    // 24 pixels on, where the other lines begin.
    if (p.first < 0) {
        // A hanging indent: the list label's tab goes to the text's own indent.
        tabs.append(QTextOption::Tab(twipsToPixels(-p.first), QTextOption::LeftTab));
    }
    for (const int t : p.tabs) {
        // Stops at or before the first line's start are dropped. With \li720\fi-360, \tx1440
        // becomes (1440 - 360) / 15 = 72 pixels.
        if (t > firstLineStart) {
            tabs.append(QTextOption::Tab(twipsToPixels(t - firstLineStart), QTextOption::LeftTab));
        }
    }
    if (!tabs.isEmpty()) {
        f.setTabPositions(tabs);
    }
    return f;
}

}  // namespace

void readRtf(std::string_view bytes, QTextDocument& document) {
    // The Reader lives only for this call; run clears the document and fills it again.
    Reader(bytes, document).run();
}

LoadResult loadRtfFile(const QString& path, QTextDocument& document) {
    LoadResult result;
    // The path is encoded with the platform's file name encoding for readBounded.
    const files::BoundedRead file = files::readBounded(QFile::encodeName(path).toStdString(),
                                                       static_cast<std::size_t>(kMaxFileBytes));
    if (!file.ok()) {
        // Every read failure gives this same message.
        result.error = QStringLiteral("Cannot open file %1").arg(path);
        return result;
    }
    // Parsing itself never fails: any readable file loads, and malformed input gives whatever text
    // the reader recovered.
    readRtf(file.bytes, document);
    result.ok = true;
    return result;
}

}  // namespace rtf
