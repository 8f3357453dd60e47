// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/upload_address.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <string>
#include <vector>

#include "genetics/seeded_random.h"
#include "online/query_value_encoding.h"
#include "online/score_scramble.h"
#include "support/recording_url_opener.h"
#include "support/scripted_random.h"

namespace {

using scores::UploadEntry;
using testing_support::RecordingUrlOpener;
using testing_support::ScriptedRandom;

// Every expected address below is built by appending to this base, so its trailing slash is what
// separates it from "upload_score.php" in those strings.
constexpr const char* kBase = "http://scores.school.lan:8642/brixel/";

// Fields go in the order the address carries them after the name: score "12345", length "87",
// level "2", then name and date. Only name and date vary, and the date has a default so most cases
// need just a name.
UploadEntry row(std::string name, std::string date = "1-2-2024") {
    return {"12345", "87", "2", std::move(name), std::move(date)};
}

// Letters A, O, D, H.
void scriptLetters(ScriptedRandom& random) {
    // Each call queues one answer for a draw below 15. The answers 0, 14, 3 and 7 become the
    // letters after "%298", which fixes the whole address so it can be compared as a string.
    random.integer(15, 0).integer(15, 14).integer(15, 3).integer(15, 7);
}

// The score "12345" reversed is "54321", and raising each digit by 25 gives "NMLKJ". That is why
// every expected address ends in "%298AODHNMLKJ"; "%29" is the escaped ")" of the scramble's
// prefix.
TEST(UploadAddress, CarriesRowOneInOrderWithTheNameAndDateMadeSafe) {
    struct Case {
        std::string name;
        std::string date;
        std::string naam;   // as sent
        std::string datum;  // as sent
    };
    // Spaces in the name become underscores, while the date turns them into "%20", so the two
    // fields are made safe differently. Every other reserved or non-ASCII byte is percent-escaped
    // in both.
    const Case cases[] = {
        {"Q. Plantmeier", "1-2-2024", "Q._Plantmeier", "1-2-2024"},
        {"  two  blanks ", "12/03/2024", "__two__blanks_", "12%2F03%2F2024"},
        {"Tom & Jerry", "1.2.2024", "Tom_%26_Jerry", "1.2.2024"},
        {"a=b", "1-2-2024", "a%3Db", "1-2-2024"},
        // A name that tries to bring its own score along stays one value.
        {"x&score=)8AAAAR", "1-2-2024", "x%26score%3D%298AAAAR", "1-2-2024"},
        {"50%+?#", "1-2-2024", "50%25%2B%3F%23", "1-2-2024"},
        {"tab\there\n", "1-2-2024", "tab%09here%0A", "1-2-2024"},
        {"Zo\xC3\xAB \xC3\x87"
         "elik",
         "1-2-2024", "Zo%C3%AB_%C3%87elik", "1-2-2024"},
        {"nobody", "3 Mar 2024", "nobody", "3%20Mar%202024"},
        {"nobody", "2024&level=3", "nobody", "2024%26level%3D3"},
    };
    for (const Case& c : cases) {
        // A fresh script per case is needed, since each address uses up the four queued draws.
        ScriptedRandom random;
        scriptLetters(random);
        EXPECT_EQ(scores::uploadAddress(kBase, row(c.name, c.date), random),
                  std::string(kBase) + "upload_score.php?naam=" + c.naam +
                      "&lengte=87&level=2&datum=" + c.datum + "&score=%298AODHNMLKJ")
            << c.name;
    }
}

TEST(UploadAddress, ScrambleReversesTheScoreAndRaisesEachCharacterBy25) {
    struct Case {
        std::string score;
        std::string tail;
    };
    // Worked case: "100" reversed is "001"; '0' plus 25 is 'I' and '1' plus 25 is 'J', giving
    // "IIJ". The minus sign is raised too, so "-7" becomes "PF", and an empty score adds nothing
    // after the six fixed characters.
    const Case cases[] = {
        {"0", "I"}, {"100", "IIJ"}, {"536870911", "JJRIPQOLN"}, {"-7", "PF"}, {"", ""},
    };
    for (const Case& c : cases) {
        ScriptedRandom random;
        // Draws 14, 14, 0 and 1 give the letters "OOAB" that follow ")8" in each expected result.
        random.integer(15, 14).integer(15, 14).integer(15, 0).integer(15, 1);
        EXPECT_EQ(scores::scrambleScore(c.score, random), ")8OOAB" + c.tail) << c.score;
    }
}

TEST(UploadAddress, EveryValueIsEncodedIncludingLengthLevelAndScore) {
    ScriptedRandom random;
    scriptLetters(random);
    // Cells edited by hand in the settings file still cannot break the query.
    const UploadEntry odd{"1\x7F", "8&7", "2#", "n", "d"};
    // "&" in the length and "#" in the level are escaped as "%26" and "%23", so neither can start
    // a new field or a fragment.
    EXPECT_EQ(scores::uploadAddress(kBase, odd, random),
              std::string(kBase) +
                  "upload_score.php?naam=n&lengte=8%267&level=2%23&datum=d"
                  "&score=%298AODH%98J");
}

TEST(UploadAddress, TwoUploadsOfOneRowDifferOnlyInTheFourLetters) {
    // A real seeded generator is used so that the letters actually vary between calls.
    genetics::SeededRandom random(20240601);
    const UploadEntry entry = row("Q. Plantmeier");
    const std::string first = scores::uploadAddress(kBase, entry, random);
    std::string second;
    // Two calls may draw the same four letters, so up to twenty more addresses are built until one
    // differs.
    for (int attempt = 0; attempt < 20; ++attempt) {
        second = scores::uploadAddress(kBase, entry, random);
        if (second != first) {
            break;
        }
    }
    ASSERT_NE(first, second);
    ASSERT_EQ(first.size(), second.size());
    // "score=%298" is ten characters long, so adding 10 gives the index of the first of the four
    // drawn letters.
    const std::size_t letters = first.find("score=%298") + 10;
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Outside the four letters both addresses match byte for byte; inside them any draw below
        // 15 maps to 'A' through 'O'.
        if (i < letters || i >= letters + 4) {
            EXPECT_EQ(first[i], second[i]) << "at " << i;
        } else {
            EXPECT_GE(second[i], 'A');
            EXPECT_LE(second[i], 'O');
        }
    }
}

TEST(UploadAddress, AddsTheFolderSlashAndSkipsWithoutAServer) {
    ScriptedRandom random;
    scriptLetters(random);
    // Surrounding blanks are trimmed, and the missing slash before "upload_score.php" is added.
    EXPECT_EQ(scores::uploadAddress(" http://10.0.0.5:8642 ", row("a"), random),
              "http://10.0.0.5:8642/upload_score.php?naam=a&lengte=87&level=2&datum=1-2-2024"
              "&score=%298AODHNMLKJ");

    ScriptedRandom untouched;  // no draw is made without a server
    RecordingUrlOpener opener;
    // An empty or all-blank server address ends the upload before any draw, so the unscripted
    // generator is never asked and nothing is opened.
    scores::uploadBestScore("", row("a"), untouched, opener);
    scores::uploadBestScore("  \t", row("a"), untouched, opener);
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST(UploadAddress, UploadOpensTheAddressOnce) {
    ScriptedRandom random;
    scriptLetters(random);
    RecordingUrlOpener opener;
    // The name's two UTF-8 bytes reach the opener already escaped as "%C3%AB".
    scores::uploadBestScore(kBase, row("Zo\xC3\xAB"), random, opener);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].toStdString(),
              std::string(kBase) +
                  "upload_score.php?naam=Zo%C3%AB&lengte=87&level=2&datum=1-2-2024"
                  "&score=%298AODHNMLKJ");
}

TEST(UploadAddress, AClassChallengeCodeTravelsAsTheLastField) {
    ScriptedRandom random;
    scriptLetters(random);
    // The challenge code is appended after the score as "&code=".
    EXPECT_EQ(scores::uploadAddress(kBase, row("Ann"), random, "CLASS7"),
              std::string(kBase) +
                  "upload_score.php?naam=Ann&lengte=87&level=2&datum=1-2-2024&score=%298AODHNMLKJ"
                  "&code=CLASS7");
    ScriptedRandom without;
    scriptLetters(without);
    // An empty code leaves the field out entirely rather than sending "&code=".
    EXPECT_EQ(scores::uploadAddress(kBase, row("Ann"), without, ""),
              std::string(kBase) +
                  "upload_score.php?naam=Ann&lengte=87&level=2&datum=1-2-2024&score=%298AODHNMLKJ")
        << "no code, no field";
}

TEST(QueryValueEncoding, KeepsOnlyTheUnreservedCharactersAndEscapesEveryOtherByte) {
    const std::string unreserved =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Each of the 256 byte values is checked on its own. For example, byte 0x2F is outside the
    // unreserved set, so byte >> 4 picks '2' and byte & 0x0F picks 'F', giving "%2F".
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const std::string expected = unreserved.find(c) != std::string::npos
                                         ? std::string(1, c)
                                         : std::string{'%', kHex[byte >> 4], kHex[byte & 0x0F]};
        EXPECT_EQ(scores::encodeQueryValue(std::string(1, c)), expected) << "byte " << byte;
    }
    // Quote and bar are escaped with upper-case hex as well.
    EXPECT_EQ(scores::encodeQueryValue("a\"b|c"), "a%22b%7Cc");
}

// Every address built passes the strictest parser a desktop opener uses: a name of any printable
// ASCII character or of non-ASCII letters is never turned down for its characters.
TEST(UploadAddress, IsAStrictlyValidAddressWhateverTheName) {
    std::vector<std::string> names = {"Zo\xC3\xAB", "\xE5\xBC\xA0\xE4\xBC\x9F",
                                      "\xF0\x9F\x8C\xB1 sprout",
                                      "caf\xC3\xA9 \xC3\x87"
                                      "elik"};
    // Each printable ASCII character from space to '~' is placed between two letters, adding 95
    // names.
    for (char c = 0x20; c < 0x7F; ++c) {
        names.push_back(std::string("a") + c + "b");
    }
    for (const std::string& name : names) {
        ScriptedRandom random;
        scriptLetters(random);
        const QString address =
            QString::fromStdString(scores::uploadAddress(kBase, row(name), random, "C1"));
        // StrictMode makes QUrl reject any character that should have been escaped.
        const QUrl url(address, QUrl::StrictMode);
        EXPECT_TRUE(url.isValid()) << name << ": " << url.errorString().toStdString();
        // A fully encoded round trip that equals the input shows that QUrl found nothing left to
        // escape or normalise.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), address) << name;
    }
}

TEST(UploadAddress, UploadAnswersTheOpenersRefusal) {
    ScriptedRandom random;
    scriptLetters(random);
    RecordingUrlOpener opener;
    opener.refusal = QStringLiteral("no browser");
    // The opener's refusal text is passed back unchanged as the upload's result.
    EXPECT_EQ(scores::uploadBestScore(kBase, row("a"), random, opener),
              QStringLiteral("no browser"));
    ScriptedRandom again;
    scriptLetters(again);
    opener.refusal.clear();
    // With no refusal, the result is an empty string.
    EXPECT_TRUE(scores::uploadBestScore(kBase, row("a"), again, opener).isEmpty());
    // Both calls reached the opener, so the refused attempt is recorded as well.
    EXPECT_EQ(opener.opened.size(), 2);
}

}  // namespace
