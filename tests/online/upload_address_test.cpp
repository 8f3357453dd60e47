#include "online/upload_address.h"

#include <gtest/gtest.h>

#include "genetics/seeded_random.h"
#include "online/query_value_encoding.h"
#include "online/score_scramble.h"
#include "support/recording_url_opener.h"
#include "support/scripted_random.h"

namespace {

using scores::UploadEntry;
using testing_support::RecordingUrlOpener;
using testing_support::ScriptedRandom;

constexpr const char* kBase = "http://scores.school.lan:8642/brixel/";

UploadEntry row(std::string name, std::string date = "1-2-2024") {
    return {"12345", "87", "2", std::move(name), std::move(date)};
}

// Letters A, O, D, H.
void scriptLetters(ScriptedRandom& random) {
    random.integer(15, 0).integer(15, 14).integer(15, 3).integer(15, 7);
}

TEST(UploadAddress, CarriesRowOneInOrderWithTheNameAndDateMadeSafe) {
    struct Case {
        std::string name;
        std::string date;
        std::string naam;   // as sent
        std::string datum;  // as sent
    };
    const Case cases[] = {
        {"Q. Plantmeier", "1-2-2024", "Q._Plantmeier", "1-2-2024"},
        {"  two  blanks ", "12/03/2024", "__two__blanks_", "12/03/2024"},
        {"Tom & Jerry", "1.2.2024", "Tom_%26_Jerry", "1.2.2024"},
        {"a=b", "1-2-2024", "a%3Db", "1-2-2024"},
        // A name that tries to bring its own score along stays one value.
        {"x&score=)8AAAAR", "1-2-2024", "x%26score%3D)8AAAAR", "1-2-2024"},
        {"50%+?#", "1-2-2024", "50%25%2B%3F%23", "1-2-2024"},
        {"tab\there\n", "1-2-2024", "tab%09here%0A", "1-2-2024"},
        {"Zo\xC3\xAB \xC3\x87"
         "elik",
         "1-2-2024", "Zo%C3%AB_%C3%87elik", "1-2-2024"},
        {"nobody", "3 Mar 2024", "nobody", "3%20Mar%202024"},
        {"nobody", "2024&level=3", "nobody", "2024%26level%3D3"},
    };
    for (const Case& c : cases) {
        ScriptedRandom random;
        scriptLetters(random);
        EXPECT_EQ(scores::uploadAddress(kBase, row(c.name, c.date), random),
                  std::string(kBase) + "upload_score.php?naam=" + c.naam +
                      "&lengte=87&level=2&datum=" + c.datum + "&score=)8AODHNMLKJ")
            << c.name;
    }
}

TEST(UploadAddress, ScrambleReversesTheScoreAndRaisesEachCharacterBy25) {
    struct Case {
        std::string score;
        std::string tail;
    };
    const Case cases[] = {
        {"0", "I"}, {"100", "IIJ"}, {"536870911", "JJRIPQOLN"}, {"-7", "PF"}, {"", ""},
    };
    for (const Case& c : cases) {
        ScriptedRandom random;
        random.integer(15, 14).integer(15, 14).integer(15, 0).integer(15, 1);
        EXPECT_EQ(scores::scrambleScore(c.score, random), ")8OOAB" + c.tail) << c.score;
    }
}

TEST(UploadAddress, EveryValueIsEncodedIncludingLengthLevelAndScore) {
    ScriptedRandom random;
    scriptLetters(random);
    // Cells edited by hand in the settings file still cannot break the query.
    const UploadEntry odd{"1\x7F", "8&7", "2#", "n", "d"};
    EXPECT_EQ(scores::uploadAddress(kBase, odd, random),
              std::string(kBase) +
                  "upload_score.php?naam=n&lengte=8%267&level=2%23&datum=d"
                  "&score=)8AODH%98J");
}

TEST(UploadAddress, TwoUploadsOfOneRowDifferOnlyInTheFourLetters) {
    genetics::SeededRandom random(20240601);
    const UploadEntry entry = row("Q. Plantmeier");
    const std::string first = scores::uploadAddress(kBase, entry, random);
    std::string second;
    for (int attempt = 0; attempt < 20; ++attempt) {
        second = scores::uploadAddress(kBase, entry, random);
        if (second != first) {
            break;
        }
    }
    ASSERT_NE(first, second);
    ASSERT_EQ(first.size(), second.size());
    const std::size_t letters = first.find("score=)8") + 8;
    for (std::size_t i = 0; i < first.size(); ++i) {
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
    EXPECT_EQ(scores::uploadAddress(" http://10.0.0.5:8642 ", row("a"), random),
              "http://10.0.0.5:8642/upload_score.php?naam=a&lengte=87&level=2&datum=1-2-2024"
              "&score=)8AODHNMLKJ");

    ScriptedRandom untouched;  // no draw is made without a server
    RecordingUrlOpener opener;
    scores::uploadBestScore("", row("a"), untouched, opener);
    scores::uploadBestScore("  \t", row("a"), untouched, opener);
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST(UploadAddress, UploadOpensTheAddressOnce) {
    ScriptedRandom random;
    scriptLetters(random);
    RecordingUrlOpener opener;
    scores::uploadBestScore(kBase, row("Zo\xC3\xAB"), random, opener);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].toStdString(),
              std::string(kBase) +
                  "upload_score.php?naam=Zo%C3%AB&lengte=87&level=2&datum=1-2-2024"
                  "&score=)8AODHNMLKJ");
}

TEST(UploadAddress, AClassChallengeCodeTravelsAsTheLastField) {
    ScriptedRandom random;
    scriptLetters(random);
    EXPECT_EQ(scores::uploadAddress(kBase, row("Ann"), random, "CLASS7"),
              std::string(kBase) +
                  "upload_score.php?naam=Ann&lengte=87&level=2&datum=1-2-2024&score=)8AODHNMLKJ"
                  "&code=CLASS7");
    ScriptedRandom without;
    scriptLetters(without);
    EXPECT_EQ(scores::uploadAddress(kBase, row("Ann"), without, ""),
              std::string(kBase) +
                  "upload_score.php?naam=Ann&lengte=87&level=2&datum=1-2-2024&score=)8AODHNMLKJ")
        << "no code, no field";
}

TEST(QueryValueEncoding, KeepsOrdinaryCharactersAndEscapesTheRest) {
    EXPECT_EQ(scores::encodeQueryValue("AZaz09-._~!$'()*,;:@/"), "AZaz09-._~!$'()*,;:@/");
    EXPECT_EQ(scores::encodeQueryValue(std::string("\0\x1F \x7F\x80\xFF", 6)),
              "%00%1F%20%7F%80%FF");
}

}  // namespace
