// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/rtf/rtf_reader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <string>

namespace {

// Parses into a fresh document and returns toRawText, which keeps paragraph ends as U+2029 and
// line breaks as U+2028 instead of newlines, so the expected strings can tell them apart.
QString read(const std::string& rtf) {
    QTextDocument doc;
    rtf::readRtf(rtf, doc);
    return doc.toRawText();
}

// The character format of the first character of `text` in the document.
QTextCharFormat formatOf(const QTextDocument& doc, const QString& text) {
    const QTextCursor found = doc.find(text);
    EXPECT_FALSE(found.isNull()) << "no \"" << text.toStdString() << "\" in the document";
    // The cursor needs a non-const document but only reads a format here.
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    // find selects the first match, and a cursor's charFormat is that of the character before its
    // position, hence selectionStart() + 1 for the match's first character.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

QTextBlockFormat blockOf(const QTextDocument& doc, const QString& text) {
    const QTextCursor found = doc.find(text);
    EXPECT_FALSE(found.isNull()) << "no \"" << text.toStdString() << "\" in the document";
    // The format of the block holding the first match only.
    return found.block().blockFormat();
}

QStringList paragraphs(const QTextDocument& doc) {
    QStringList out;
    // One entry per block, empty blocks included.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        out << b.text();
    }
    return out;
}

// Lower-case hex digits, the form picture data takes in RTF text.
std::string hex(const QByteArray& bytes) {
    return bytes.toHex().toStdString();
}

QByteArray encodedImage(const char* format, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // save fills bytes only if the format can be written; otherwise the array stays empty.
    image.save(&buffer, format);
    return bytes;
}

// The pictures in the document, by their format.
QList<QTextImageFormat> pictures(const QTextDocument& doc) {
    QList<QTextImageFormat> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Inline pictures are fragments with an image format; their text is the object
            // replacement character.
            if (f.isImageFormat()) {
                out << f.toImageFormat();
            }
        }
    }
    return out;
}

// --- Text and characters ---------------------------------------------------------------------

struct TextCase {
    const char* name;
    std::string rtf;
    QString expected;  // raw text: paragraphs joined by U+2029
};

class RtfText : public testing::TestWithParam<TextCase> {};

// Each TextCase runs as its own parameterised test, named in failure output by its name field.
TEST_P(RtfText, GivesTheText) {
    EXPECT_EQ(read(GetParam().rtf), GetParam().expected) << GetParam().name;
}

// The separator toRawText puts between blocks.
const QString P = QString(QChar(0x2029));

INSTANTIATE_TEST_SUITE_P(
    Snippets, RtfText,
    testing::Values(
        TextCase{"plain", R"({\rtf1\ansi Hello world})", "Hello world"},
        TextCase{"control word delimiter space is eaten", R"({\rtf1 \b bold\b0  text})",
                 "bold text"},
        TextCase{"escaped braces and backslash", R"({\rtf1 a\{b\}c\\d})", "a{b}c\\d"},
        TextCase{"line breaks in the file are not text", "{\\rtf1 one\r\ntwo\nthree}",
                 "onetwothree"},
        TextCase{"paragraphs", R"({\rtf1 one\par two\par three})", "one" + P + "two" + P + "three"},
        TextCase{"a final par ends the last paragraph", R"({\rtf1 one\par two\par })",
                 "one" + P + "two"},
        TextCase{"an empty paragraph in between stays", R"({\rtf1 one\par\par two})",
                 "one" + P + P + "two"},
        TextCase{"backslash newline is a paragraph", "{\\rtf1 one\\\ntwo}", "one" + P + "two"},
        TextCase{"line and tab", R"({\rtf1 a\line b\tab c})",
                 QString("a") + QChar(0x2028) + "b\tc"},
        TextCase{"hex escapes in Windows-1252",
                 R"({\rtf1\ansi\ansicpg1252 caf\'e9 \'80 \'93q\'94})",
                 QString::fromUtf8("café € “q”")},
        TextCase{"upper-case hex", R"({\rtf1\ansi gro\'DF})", QString::fromUtf8("groß")},
        TextCase{"another code page", R"({\rtf1\ansi\ansicpg1250 \'b9\'e6})",
                 QString::fromUtf8("ąć")},
        TextCase{
            "the font's charset decides",
            R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1\fcharset204 Arial Cyr;}}\f1 \'c0\'e1\f0 \'c0})",
            QString::fromUtf8("АбÀ")},
        TextCase{"unicode with one fallback character", R"({\rtf1 \u233?t\u233?})",
                 QString::fromUtf8("été")},
        TextCase{"fallback is a hex escape", R"({\rtf1 \u8226\'95 item})",
                 QString::fromUtf8("• item")},
        TextCase{"uc0 skips nothing", R"({\rtf1\uc0 \u233 e})", QString::fromUtf8("ée")},
        TextCase{"uc2 skips two", R"({\rtf1\uc2 \u12354\'82\'a0!})", QString::fromUtf8("あ!")},
        TextCase{"uc is scoped to its group", R"({\rtf1 {\uc2 \u233 xy}\u233 xy})",
                 QString::fromUtf8("ééy")},
        TextCase{"negative unicode", R"({\rtf1 \u-4064?})", QString(QChar(0xF020))},
        TextCase{"surrogate pair", R"({\rtf1 \u-10179?\u-8704?})", QString::fromUtf8("😀")},
        TextCase{"lone surrogate", R"({\rtf1 \u-10179?x})", QString::fromUtf8("\uFFFDx")},
        TextCase{"named characters",
                 R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})",
                 QString::fromUtf8("—–•‘’“”")},
        TextCase{"control symbols", R"({\rtf1 a\~b\_c\-d})",
                 QString::fromUtf8("a\u00A0b\u2011c\u00ADd")},
        TextCase{"unknown words are ignored, their text is not", R"({\rtf1 \foo12 a\barbaz b})",
                 "ab"},
        TextCase{"ignorable destination", R"({\rtf1 a{\*\unknown secret {nested}}b})", "ab"},
        TextCase{"document information", R"({\rtf1{\info{\title T}{\author A}}text})", "text"},
        TextCase{"headers and footnotes", R"({\rtf1{\header H}a{\footnote F}b})", "ab"},
        TextCase{"field result shown, instruction not",
                 R"({\rtf1 {\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})", "link"},
        TextCase{"unstarred field instruction", R"({\rtf1 {\field{\fldinst PAGE}{\fldrslt 7}}})",
                 "7"},
        TextCase{"object shows its result", R"({\rtf1 {\object{\*\objdata 0102}{\result R}}})",
                 "R"},
        TextCase{"upr shows the unicode part", R"({\rtf1 {\upr{ansi}{\*\ud{uni}}}})", "uni"},
        TextCase{
            "list label of WordPad in Symbol",
            R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}{\pntext\f1\'b7\tab}{\*\pn\pnlvlblt{\pntxtb\'b7}}Item})",
            QString::fromUtf8("•\tItem")},
        TextCase{
            "list label of Word in Wingdings",
            R"({\rtf1{\fonttbl{\f3\fcharset2 Wingdings;}}{\listtext\pard\plain\f3 \'a7\tab}Item})",
            QString::fromUtf8("▪\tItem")},
        TextCase{"table cells and rows", R"({\rtf1 \trowd\intbl a\cell b\cell\row c})",
                 "a\tb\t" + P + "c"},
        TextCase{"hidden text", R"({\rtf1 a{\v hidden}b})", "ab"},
        TextCase{"binary data is skipped whatever it holds",
                 std::string("{\\rtf1 a{\\*\\x\\bin4 }}\\}}b}"), "ab"},
        TextCase{"nonshppict fallback is skipped",
                 R"({\rtf1 a{\nonshppict{\pict\wmetafile8 0102}}b})", "ab"},
        TextCase{"text after the document is ignored", R"({\rtf1 in}out)", "in"},
        TextCase{"not RTF at all", "just text", "just text"}));

// --- Malformed input ---------------------------------------------------------------------------

TEST(RtfMalformed, NeverCrashesAndKeepsWhatItCan) {
    struct Case {
        std::string rtf;
        QString expected;
    };
    const Case cases[] = {
        {R"({\rtf1 {\b bold)", "bold"},  // truncated, groups never closed
        {R"({\rtf1 a}}}}b)", "a"},       // extra closing braces end the document
        {R"(}}}{\rtf1 x})", "x"},        // closing braces before the start
        {R"({\rtf1 tail\)", "tail"},     // a backslash at the very end
        {R"({\rtf1 tail\')", "tail"},    // an escape without digits
        {R"({\rtf1 a\'zb})", "azb"},     // an escape with bad digits
        {R"({\rtf1 a\'4)", "a"},         // one hex digit at the end: byte 4 dropped
        {R"({\rtf1 \u)", ""},            // a word without its number
        {R"({\rtf1 \u99999999999999999999 x})", QString::fromUtf8("\uFFFD")},  // huge number
        {R"({\rtf1 \uc99999999\u233 abc} d)", QString::fromUtf8("é")},  // skipping stops at }
        {R"({\rtf1 \bin999999999 abc})", ""},      // binary length beyond the end
        {R"({\rtf1 \bin-5 abc})", "abc"},          // negative binary length
        {std::string("{\\rtf1 a\0b}", 11), "ab"},  // a zero byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.rtf), c.expected) << c.rtf;
    }
}

TEST(RtfMalformed, HugeNumbersAreClamped) {
    QTextDocument doc;
    rtf::readRtf(
        R"({\rtf1 \fs99999999999999 \li-99999999999 \sb999999999 \cf99999 \f-7 \s123456 big})",
        doc);
    // Each oversized or out-of-range value is limited or dropped, and the text survives.
    EXPECT_EQ(doc.toPlainText(), "big");
    const QTextCharFormat f = formatOf(doc, "big");
    // \fs counts half-points, so the clamp is 500 points whatever the number.
    EXPECT_LE(f.fontPointSize(), 500.0);
    // Twips become pixels by dividing by 15 (1440 twips an inch, 96 pixels an inch); margins must
    // stay within ±31680 twips, that is ±2112 pixels.
    EXPECT_GE(blockOf(doc, "big").leftMargin(), -31680 / 15.0);
    EXPECT_LE(blockOf(doc, "big").topMargin(), 31680 / 15.0);
}

TEST(RtfMalformed, DeepNestingIsCutOffNotFollowed) {
    const std::string deep =
        "{\\rtf1 " + std::string(200000, '{') + "deep" + std::string(200000, '}') + "after}";
    EXPECT_EQ(read(deep), "deepafter");
    // The same with the groups never closed and the input ending inside them.
    EXPECT_EQ(read("{\\rtf1 " + std::string(100000, '{') + "open"), "open");
}

// --- Character formats -------------------------------------------------------------------------

TEST(RtfFormats, CharacterFormatsFollowTheGroups) {
    QTextDocument doc;
    rtf::readRtf(
        R"({\rtf1 {\b bold}{\i italic}{\ul under}{\strike struck}{\b\i both\b0  italiconly}normal})",
        doc);
    // \b0 is delimited by one space and the second space is text, giving both italiconly.
    EXPECT_EQ(doc.toPlainText(), "bolditalicunderstruckboth italiconlynormal");
    EXPECT_EQ(formatOf(doc, "bold").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(doc, "italic").fontItalic());
    EXPECT_TRUE(formatOf(doc, "under").fontUnderline());
    EXPECT_TRUE(formatOf(doc, "struck").fontStrikeOut());
    EXPECT_EQ(formatOf(doc, "both").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(doc, "both").fontItalic());
    EXPECT_EQ(formatOf(doc, "italiconly").fontWeight(), QFont::Normal);
    EXPECT_TRUE(formatOf(doc, "italiconly").fontItalic());
    const QTextCharFormat normal = formatOf(doc, "normal");
    EXPECT_EQ(normal.fontWeight(), QFont::Normal);
    EXPECT_FALSE(normal.fontItalic());
    EXPECT_FALSE(normal.fontUnderline());
    EXPECT_FALSE(normal.fontStrikeOut());
}

TEST(RtfFormats, PlainAndUlnoneReset) {
    QTextDocument doc;
    rtf::readRtf(R"({\rtf1 \b\i\ul\fs40 a\plain b\ul c\ulnone d})", doc);
    EXPECT_EQ(formatOf(doc, "a").fontPointSize(), 20.0);
    const QTextCharFormat b = formatOf(doc, "b");
    EXPECT_EQ(b.fontWeight(), QFont::Normal);
    EXPECT_FALSE(b.fontItalic());
    EXPECT_EQ(b.fontPointSize(), 12.0);
    EXPECT_TRUE(formatOf(doc, "c").fontUnderline());
    EXPECT_FALSE(formatOf(doc, "d").fontUnderline());
}

TEST(RtfFormats, FontsSizesAndColours) {
    QTextDocument doc;
    rtf::readRtf(
        R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\fmodern\fcharset0 Courier New;}}
{\colortbl;\red255\green0\blue0;\red0\green128\blue0;}
default {\f1\fs18 mono} {\cf1 red} {\cf2\highlight1 greenonred} {\cf0 auto} {\cb2 shaded}
{\super up}{\sub down}})",
        doc);
    // \deff0 makes font 0, Arial, the default for text before any \f.
    EXPECT_EQ(formatOf(doc, "default").fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(formatOf(doc, "default").fontPointSize(), 12.0);
    const QTextCharFormat mono = formatOf(doc, "mono");
    EXPECT_EQ(mono.fontFamilies().toStringList(), QStringList{"Courier New"});
    // \fmodern gives the Monospace style hint; \fs18 is 9 points.
    EXPECT_EQ(mono.fontStyleHint(), QFont::Monospace);
    EXPECT_EQ(mono.fontPointSize(), 9.0);
    // Entry 0 is the empty first entry of the colour table; \cf1 and \cf2 take red and green, and
    // \highlight1 gives the red background.
    EXPECT_EQ(formatOf(doc, "red").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatOf(doc, "greenonred").foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(formatOf(doc, "greenonred").background().color(), QColor(255, 0, 0));
    // \cf0 is the automatic colour, so no foreground brush is set at all.
    EXPECT_FALSE(formatOf(doc, "auto").hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(formatOf(doc, "shaded").background().color(), QColor(0, 128, 0));
    // \super and \sub map to Qt's superscript and subscript alignment.
    EXPECT_EQ(formatOf(doc, "up").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(formatOf(doc, "down").verticalAlignment(), QTextCharFormat::AlignSubScript);
}

TEST(RtfFormats, ColourIndexOutsideTheTableIsAutomatic) {
    QTextDocument doc;
    rtf::readRtf(R"({\rtf1{\colortbl;\red1\green2\blue3;}{\cf7 x}{\cf-1 y}})", doc);
    // The table has entries 0 and 1 only; \cf7 and \cf-1 fall outside and are treated as
    // automatic.
    EXPECT_FALSE(formatOf(doc, "x").hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(formatOf(doc, "y").hasProperty(QTextFormat::ForegroundBrush));
}

// --- Paragraph formats -------------------------------------------------------------------------

TEST(RtfFormats, ParagraphAlignmentIndentsAndSpacing) {
    QTextDocument doc;
    rtf::readRtf(R"({\rtf1 \qc centred\par\pard\qr right\par\pard\qj justified\par
\pard\li720\ri360\fi-360\sb120\sa240 indented\par\pard left})",
                 doc);
    // Each \pard resets the paragraph format, so left has the default alignment and margin.
    EXPECT_EQ(paragraphs(doc), (QStringList{"centred", "right", "justified", "indented", "left"}));
    EXPECT_EQ(blockOf(doc, "centred").alignment(), Qt::AlignHCenter);
    EXPECT_EQ(blockOf(doc, "right").alignment(), Qt::AlignRight);
    EXPECT_EQ(blockOf(doc, "justified").alignment(), Qt::AlignJustify);
    const QTextBlockFormat ind = blockOf(doc, "indented");
    // Twips over 15: \li720 is 48, \ri360 24, \fi-360 -24, \sb120 8 and \sa240 16 pixels.
    EXPECT_DOUBLE_EQ(ind.leftMargin(), 48.0);
    EXPECT_DOUBLE_EQ(ind.rightMargin(), 24.0);
    EXPECT_DOUBLE_EQ(ind.textIndent(), -24.0);
    EXPECT_DOUBLE_EQ(ind.topMargin(), 8.0);
    EXPECT_DOUBLE_EQ(ind.bottomMargin(), 16.0);
    ASSERT_EQ(ind.tabPositions().size(), 1);  // the hanging indent's own tab stop
    // The one stop sits at 24 pixels, the 360 twips of the hanging indent.
    EXPECT_DOUBLE_EQ(ind.tabPositions()[0].position, 24.0);
    const QTextBlockFormat left = blockOf(doc, "left");
    EXPECT_EQ(left.alignment(), Qt::AlignLeft);
    EXPECT_DOUBLE_EQ(left.leftMargin(), 0.0);
}

TEST(RtfFormats, AParagraphTakesTheFormatInForceAtItsEnd) {
    QTextDocument doc;
    // In {\qc a}\par the group closes before \par, so a is left-aligned; in {\qc b\par} the \par
    // comes first, so b is centred; c after the group is left-aligned again.
    rtf::readRtf(R"({\rtf1 {\qc a}\par {\qc b\par}c})", doc);
    EXPECT_EQ(blockOf(doc, "a").alignment(), Qt::AlignLeft);
    EXPECT_EQ(blockOf(doc, "b").alignment(), Qt::AlignHCenter);
    EXPECT_EQ(blockOf(doc, "c").alignment(), Qt::AlignLeft);
}

TEST(RtfFormats, ParagraphStyleIsApplied) {
    QTextDocument doc;
    rtf::readRtf(R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Times New Roman;}}
{\colortbl;\red0\green0\blue255;}
{\stylesheet{\ql\fs20 Normal;}{\s1\qc\sb240\b\f1\fs36\cf1 heading 1;}{\*\cs10 \additive Default;}}
\pard\plain\s1 Title\par\pard\plain Body})",
                 doc);
    // \s1 after \plain brings style 1's \qc, \sb240 (16 pixels), bold, \f1 Times New Roman, \fs36
    // (18 points) and \cf1 blue.
    const QTextCharFormat title = formatOf(doc, "Title");
    EXPECT_EQ(title.fontWeight(), QFont::Bold);
    EXPECT_EQ(title.fontPointSize(), 18.0);
    EXPECT_EQ(title.fontFamilies().toStringList(), QStringList{"Times New Roman"});
    EXPECT_EQ(title.foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(blockOf(doc, "Title").alignment(), Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(blockOf(doc, "Title").topMargin(), 16.0);
    EXPECT_EQ(formatOf(doc, "Body").fontWeight(), QFont::Normal);
    EXPECT_EQ(doc.toPlainText(), "Title\nBody");  // style names are not text
}

TEST(RtfFormats, LineSpacingAndTabStops) {
    QTextDocument doc;
    rtf::readRtf(R"({\rtf1 \sl360\slmult1\tx1440\tx2880 a\tab b})", doc);
    // \sl360 with \slmult1 is 360 / 240 = 1.5 lines, 150 percent; \tx2880 is 2880 / 15 = 192
    // pixels and \tx1440 is 96.
    const QTextBlockFormat f = blockOf(doc, "a");
    EXPECT_EQ(f.lineHeightType(), QTextBlockFormat::ProportionalHeight);
    EXPECT_DOUBLE_EQ(f.lineHeight(), 150.0);
    ASSERT_EQ(f.tabPositions().size(), 2);
    EXPECT_DOUBLE_EQ(f.tabPositions()[1].position, 192.0);
}

// --- Pictures ----------------------------------------------------------------------------------

TEST(RtfPictures, PngAndJpegAreShownAtTheirGoalSize) {
    for (const char* format : {"png", "jpeg"}) {
        const QByteArray image = encodedImage(format, QSize(8, 4), Qt::red);
        const std::string blip = std::string(format) == "png" ? "\\pngblip" : "\\jpegblip";
        QTextDocument doc;
        rtf::readRtf("{\\rtf1 before{\\pict" + blip + "\\picw8\\pich4\\picwgoal1500\\pichgoal750 " +
                         hex(image) + "}after}",
                     doc);
        // The picture stands in the text as an object replacement character, removed before
        // comparing.
        EXPECT_EQ(doc.toPlainText().remove(QChar::ObjectReplacementCharacter), "beforeafter");
        const auto found = pictures(doc);
        ASSERT_EQ(found.size(), 1) << format;
        // The goal sizes are twips, apart from the 8 by 4 pixels of \picw and \pich: 1500 and 750
        // twips give 100 by 50 pixels on screen.
        EXPECT_DOUBLE_EQ(found[0].width(), 100.0);
        EXPECT_DOUBLE_EQ(found[0].height(), 50.0);
        // Each picture's name is the URL of its image resource in the document.
        const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(found[0].name()));
        ASSERT_TRUE(resource.canConvert<QImage>()) << format;
        // The stored image keeps its own 8 by 4 pixels; only the shown size follows the goal.
        EXPECT_EQ(resource.value<QImage>().size(), QSize(8, 4));
    }
}

TEST(RtfPictures, ShppictIsShownAndItsFallbackSkipped) {
    const QByteArray png = encodedImage("png", QSize(3, 3), Qt::blue);
    QTextDocument doc;
    // The picprop group inside \pict is skipped, and the metafile under nonshppict is never shown.
    rtf::readRtf("{\\rtf1 {\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn a}{\\sv b}}}\\pngblip " +
                     hex(png) + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}x}",
                 doc);
    const auto found = pictures(doc);
    ASSERT_EQ(found.size(), 1);
    EXPECT_DOUBLE_EQ(found[0].width(), 3.0);  // no goal size: the picture's own
    EXPECT_EQ(doc.toPlainText().remove(QChar::ObjectReplacementCharacter), "x");
}

TEST(RtfPictures, BinaryPictureData) {
    const QByteArray png = encodedImage("png", QSize(2, 5), Qt::green);
    QTextDocument doc;
    // \bin takes exactly png.size() raw bytes after its delimiting space; \picscalex200 doubles
    // the width from 2 to 4 while the height keeps its 5.
    rtf::readRtf("{\\rtf1 {\\pict\\pngblip\\picscalex200\\bin" + std::to_string(png.size()) + " " +
                     png.toStdString() + "}}",
                 doc);
    const auto found = pictures(doc);
    ASSERT_EQ(found.size(), 1);
    EXPECT_DOUBLE_EQ(found[0].width(), 4.0);
    EXPECT_DOUBLE_EQ(found[0].height(), 5.0);
}

TEST(RtfPictures, BrokenOrUnsupportedPicturesAreLeftOut) {
    const QByteArray png = encodedImage("png", QSize(2, 2), Qt::green);
    // Each case must leave no picture: wrong bytes for the blip, a metafile, no format word, and
    // only the first 10 bytes of the PNG data.
    const std::string cases[] = {
        "{\\rtf1 a{\\pict\\pngblip 0102030405}b}",                      // not a PNG
        "{\\rtf1 a{\\pict\\wmetafile8 " + hex(png) + "}b}",             // a format we do not show
        "{\\rtf1 a{\\pict " + hex(png) + "}b}",                         // no format given
        "{\\rtf1 a{\\pict\\pngblip " + hex(png).substr(0, 20) + "}b}",  // cut short
    };
    for (const std::string& c : cases) {
        QTextDocument doc;
        rtf::readRtf(c, doc);
        EXPECT_TRUE(pictures(doc).isEmpty()) << c;
        // The group of a refused picture adds no text, so a and b stay joined.
        EXPECT_EQ(doc.toPlainText(), "ab") << c;
    }
}

TEST(RtfPictures, ATruncatedPictureAtTheEndDoesNoHarm) {
    const QByteArray png = encodedImage("png", QSize(2, 2), Qt::green);
    QTextDocument doc;
    // The braces never close, but all the hex data is present, so the picture is still added at
    // the end of input.
    rtf::readRtf("{\\rtf1 a{\\pict\\pngblip " + hex(png), doc);
    EXPECT_EQ(pictures(doc).size(), 1);
}

// --- A file written by LibreOffice ---------------------------------------------------------------

TEST(RtfLibreOffice, ReadsWhatLibreOfficeWrites) {
    QTextDocument doc;
    ASSERT_TRUE(rtf::loadRtfFile(BRIXEL_FIXTURES "/libreoffice_sample.rtf", doc));
    // List labels come as text followed by a tab; the numbered ones keep their leading space.
    EXPECT_EQ(paragraphs(doc),
              (QStringList{
                  "Crossing plants",
                  "Plain text with bold, italic, underlined and struck words, and red text.",
                  QString::fromUtf8("Accents: café, Größe, año, élève; euro €; Greek αβγ."),
                  QString::fromUtf8("•\tFirst bullet"), QString::fromUtf8("•\tSecond bullet"),
                  " 1.\tFirst step", " 2.\tSecond step",
                  QString("A picture: ") + QChar::ObjectReplacementCharacter, "Large and mono."}));
    // The heading's style: Liberation Serif 24 points, bold, centred, space around it.
    const QTextCharFormat heading = formatOf(doc, "Crossing");
    EXPECT_EQ(heading.fontPointSize(), 24.0);
    EXPECT_EQ(heading.fontWeight(), QFont::Bold);
    EXPECT_EQ(heading.fontFamilies().toStringList(), QStringList{"Liberation Serif"});
    EXPECT_EQ(blockOf(doc, "Crossing").alignment(), Qt::AlignHCenter);
    // 16 pixels is 240 twips of space before the heading.
    EXPECT_DOUBLE_EQ(blockOf(doc, "Crossing").topMargin(), 16.0);
    // Character formats of the body text.
    EXPECT_EQ(formatOf(doc, "bold").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(doc, "italic").fontItalic());
    EXPECT_TRUE(formatOf(doc, "underlined").fontUnderline());
    EXPECT_TRUE(formatOf(doc, "struck").fontStrikeOut());
    EXPECT_EQ(formatOf(doc, "red text").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatOf(doc, "Plain").fontWeight(), QFont::Normal);
    EXPECT_EQ(formatOf(doc, "Plain").fontPointSize(), 12.0);
    EXPECT_EQ(formatOf(doc, "Large").fontPointSize(), 20.0);
    EXPECT_EQ(formatOf(doc, "mono").fontFamilies().toStringList(), QStringList{"Liberation Mono"});
    // Paragraph formats: right-aligned, the list's hanging indent, line spacing.
    EXPECT_EQ(blockOf(doc, "Accents").alignment(), Qt::AlignRight);
    const QTextBlockFormat item = blockOf(doc, "First bullet");
    // 709 and -283 twips, divided by 15, give about 47.27 and -18.87 pixels.
    EXPECT_NEAR(item.leftMargin(), 709 / 15.0, 1e-9);
    EXPECT_NEAR(item.textIndent(), -283 / 15.0, 1e-9);
    EXPECT_EQ(blockOf(doc, "Plain").lineHeightType(), QTextBlockFormat::ProportionalHeight);
    // Line spacing of 115 percent, kept as a proportional height.
    EXPECT_NEAR(blockOf(doc, "Plain").lineHeight(), 115.0, 1e-9);
    // The picture: the PNG of \shppict at 1000 % of its 6 x 4 pixels; the metafile fallback not.
    const auto found = pictures(doc);
    ASSERT_EQ(found.size(), 1);
    // 6 by 4 pixels at 1000 percent is 60 by 40.
    EXPECT_DOUBLE_EQ(found[0].width(), 60.0);
    EXPECT_DOUBLE_EQ(found[0].height(), 40.0);
    // Nothing of the tables, the document information or the page styles shows.
    EXPECT_FALSE(doc.toPlainText().contains("Normal"));
    EXPECT_FALSE(doc.toPlainText().contains("Sample"));
    EXPECT_FALSE(doc.toPlainText().contains("Default Page Style"));
}

// --- The document and the file -----------------------------------------------------------------

TEST(RtfDocument, ReadingReplacesThePreviousContents) {
    QTextDocument doc;
    rtf::readRtf(R"({\rtf1 {\b old}\par old})", doc);
    // The second read clears both the text and the bold format of the first.
    rtf::readRtf(R"({\rtf1 new})", doc);
    EXPECT_EQ(doc.toPlainText(), "new");
    EXPECT_EQ(formatOf(doc, "new").fontWeight(), QFont::Normal);
}

TEST(RtfFile, LoadsAFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.rtf");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({\rtf1\ansi caf\'e9})");
    f.close();
    QTextDocument doc;
    const rtf::LoadResult result = rtf::loadRtfFile(path, doc);
    // LoadResult tests true on success and then carries an empty error; \'e9 is read as é under
    // \ansi.
    EXPECT_TRUE(result);
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("café"));
}

TEST(RtfFile, AFileThatCannotBeReadLeavesTheDocumentAndSaysSo) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("nl_tekst.rtf");
    const QString directory = dir.path();
    for (const QString& path : {missing, directory}) {
        QTextDocument doc;
        // Earlier content shows that a failed load leaves the document as it was.
        rtf::readRtf(R"({\rtf1 previous})", doc);
        const rtf::LoadResult result = rtf::loadRtfFile(path, doc);
        EXPECT_FALSE(result);
        // A missing file and a directory fail with the same message.
        EXPECT_EQ(result.error, "Cannot open file " + path);
        EXPECT_EQ(doc.toPlainText(), "previous");
    }
}

}  // namespace
