// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's class page: registering a class, the key checks, the page's content and
// language, the CSV, and the hash its keys are kept as.
#include "server/class_page.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "server/admin_commands.h"
#include "server/sha256.h"
#include "storage/scratch_folder.h"

namespace {

using namespace score_server;

TEST(Sha256, GivesTheStandardDigests) {
    // The inputs are empty, three bytes, 56 bytes whose padding needs a second 64-byte block, and
    // a million bytes, each with its well-known digest in lower-case hex.
    const std::pair<std::string, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [text, digest] : cases) {
        EXPECT_EQ(sha256Hex(text), digest) << text.size() << " bytes";
    }
}

std::string runCommand(std::vector<std::string> arguments, int expectedExit = 0) {
    std::ostringstream out;
    std::ostringstream err;
    // Fails the test when the exit code differs, printing the error stream.
    EXPECT_EQ(runAdminCommand(arguments, "brixel-score-server", out, err), expectedExit)
        << err.str();
    // Both streams are joined so callers can search either one for a message.
    return out.str() + err.str();
}

class ClassPage : public ::testing::Test {
  protected:
    void SetUp() override {
        ScoreStore store(database);
        store.add({1, 500, 80, "<script>alert(1)</script>", "1-12-2026", "BIO3A"}, "10.0.0.1");
        store.add({1, 900, 85, "Ann & \"Bo\"", "1-12-2026", "BIO3A"}, "10.0.0.2");
        store.add({3, -40, 60, "Cas", "1-12-2026", "BIO3A"}, "10.0.0.3");
        store.add({2, 999, 99, "Other class", "1-12-2026", "BIO3B"}, "10.0.0.4");
        store.add({2, 999, 99, "No class", "1-12-2026", ""}, "10.0.0.5");
    }
    // The key in the address that "class CODE" prints.
    std::string registerClass(const std::string& code, bool newKey = false) {
        // Registers the code with a base address for the printed link; --new-key asks for a fresh
        // key.
        std::vector<std::string> arguments{"class", code, "--database", database, "--url",
                                           "http://school:8642"};
        if (newKey) {
            arguments.push_back("--new-key");
        }
        const std::string said = runCommand(arguments);
        const std::string address = "http://school:8642/class/" + code + "?key=";
        std::string upper = address;
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        // The address names the code as it is kept: upper case.
        const std::string kept = address.substr(0, 25) + upper.substr(25, code.size()) + "?key=";
        const std::size_t at = said.find(kept);
        EXPECT_NE(at, std::string::npos) << said;
        if (at == std::string::npos) {
            return {};
        }
        // The key is the 32 characters after "?key=", all lower-case hex, and the line must end
        // right after them.
        const std::string key = said.substr(at + kept.size(), 32);
        EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << said;
        EXPECT_EQ(said.substr(at + kept.size() + 32, 1), "\n") << said;
        return key;
    }

    scores_testing::ScratchFolder folder;
    std::string database = folder.file("scores.sqlite");
};

TEST_F(ClassPage, OnlyTheRightKeyOfARegisteredCodeOpensItAndEveryRefusalLooksTheSame) {
    const std::string key = registerClass("bio3a");
    const std::string otherKey = registerClass("BIO3B");
    // Registering a code again without --new-key is refused with exit 1.
    runCommand({"class", "BIO3A", "--database", database}, 1);
    // Both registered codes are listed in upper case, one per line.
    EXPECT_EQ(runCommand({"class", "--list", "--database", database}), "BIO3A\nBIO3B\n");

    ClassBook book(database);
    ClassPages pages(book);
    // The third argument is the browser's language list, empty here.
    EXPECT_EQ(pages.answer("/class/BIO3A", "key=" + key, "").status, 200);
    EXPECT_EQ(pages.answer("/class/BIO3A.csv", "key=" + key, "").status, 200);
    // A request without a key is the reference refusal that every bad request below must match.
    const HttpAnswer refused = pages.answer("/class/BIO3A", "", "");
    EXPECT_EQ(refused.status, 404);
    // The cases are: a well-formed key that was never issued, another class's key, the key given
    // twice, the path in lower case, an unknown code, no code, an empty key and a percent-escaped
    // letter in the path.
    for (const auto& [path, query] : std::vector<std::pair<std::string, std::string>>{
             {"/class/BIO3A", "key=" + std::string(32, '0')},
             {"/class/BIO3A", "key=" + otherKey},
             {"/class/BIO3A", "key=" + key + "&key=" + key},
             {"/class/bio3a", "key=" + key},
             {"/class/NOSUCH", "key=" + key},
             {"/class/", "key=" + key},
             {"/class/BIO3A.csv", "key="},
             {"/class/%42IO3A", "key=" + key},
         }) {
        const HttpAnswer a = pages.answer(path, query, "");
        EXPECT_EQ(a.status, refused.status) << path << "?" << query;
        EXPECT_EQ(a.body, refused.body) << path << "?" << query;
        // Matching status, body and content type mean a refusal gives no hint of which check
        // failed.
        EXPECT_EQ(a.contentType, refused.contentType) << path << "?" << query;
    }

    // --new-key replaces the key, so the old one stops working at once.
    const std::string newKey = registerClass("BIO3A", true);
    EXPECT_NE(newKey, key);
    EXPECT_EQ(pages.answer("/class/BIO3A", "key=" + key, "").status, 404) << "the old key is gone";
    EXPECT_EQ(pages.answer("/class/BIO3A", "key=" + newKey, "").status, 200);
}

TEST_F(ClassPage, ShowsTheClassGamesEscapedWithTheBestOnTopAndNoOtherClass) {
    const std::string key = registerClass("BIO3A");
    ClassBook book(database);
    ClassPages pages(book);
    // Rows come from BIO3A only: its two level-1 games and its level-3 game.
    const std::string html = pages.answer("/class/BIO3A", "key=" + key, "").body;
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    // Special characters in names are written as HTML entities, so the script tag never reaches
    // the page as markup.
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(html.find("Ann &amp; &quot;Bo&quot;"), std::string::npos);
    EXPECT_EQ(html.find("Other class"), std::string::npos);
    EXPECT_EQ(html.find("No class"), std::string::npos);
    // The page reloads itself every 15 seconds.
    EXPECT_NE(html.find("<meta http-equiv=\"refresh\" content=\"15\">"), std::string::npos);
    EXPECT_NE(html.find("<th scope=\"col\">Pupil</th>"), std::string::npos);
    EXPECT_NE(html.find("<svg"), std::string::npos);
    // Best per level first: Ann's 900 at level 1 comes before the list of every game.
    EXPECT_LT(html.find("Ann &amp;"), html.find("All games, newest first"));
    // The page links to its own CSV with the same key.
    EXPECT_NE(html.find("/class/BIO3A.csv?key=" + key), std::string::npos);
}

TEST_F(ClassPage, SpeaksTheLanguageAskedForOrTheBrowsersFirstKnownOne) {
    // Each case pairs a requested language with an Accept-Language header. "fr;q=0.5, es;q=0.9"
    // gives Spanish, "nl-BE" counts as Dutch, and with no known entry the answer is English. A
    // known requested language wins over the header, while an unknown one like "xx" falls back to
    // it.
    const std::pair<std::pair<const char*, const char*>, PageLanguage> cases[] = {
        {{"", "de-DE,de;q=0.9,en;q=0.8"}, PageLanguage::German},
        {{"", "fr;q=0.5, es;q=0.9"}, PageLanguage::Spanish},
        {{"", "ja, nl-BE;q=0.3"}, PageLanguage::Dutch},
        {{"", "ja, zh"}, PageLanguage::English},
        {{"", ""}, PageLanguage::English},
        {{"fr", "de"}, PageLanguage::French},
        {{"xx", "es"}, PageLanguage::Spanish},
    };
    for (const auto& [request, want] : cases) {
        EXPECT_EQ(pageLanguage(request.first, request.second), want)
            << request.first << " / " << request.second;
    }
    const std::string key = registerClass("BIO3A");
    ClassBook book(database);
    ClassPages pages(book);
    const std::string german = pages.answer("/class/BIO3A", "key=" + key, "de").body;
    EXPECT_NE(german.find("<html lang=\"de\">"), std::string::npos);
    EXPECT_NE(german.find("Mittlere Länge"), std::string::npos);
    const std::string french =
        pages.answer("/class/BIO3A", "key=" + key + "&lang=fr", "de").body;
    EXPECT_NE(french.find("Longueur moyenne"), std::string::npos);
}

TEST_F(ClassPage, CsvHoldsTheClassGamesNewestFirstAsStored) {
    const std::string key = registerClass("BIO3A");
    ClassBook book(database);
    ClassPages pages(book);
    const HttpAnswer csv = pages.answer("/class/BIO3A.csv", "key=" + key, "");
    EXPECT_EQ(csv.contentType, "text/csv; charset=utf-8");
    std::istringstream lines(csv.body);
    std::string line;
    std::vector<std::string> rows;
    while (std::getline(lines, line)) {
        ASSERT_FALSE(line.empty());
        // Each line ends in CR before getline's LF, so every record ends with CRLF.
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        rows.push_back(line.substr(line.find(',') + 1));  // without the time received
    }
    // Cas was added last of the three, so it comes on top. The CSV keeps names unescaped and
    // quotes only the one that contains quotes; other-class games are absent.
    EXPECT_EQ(rows, (std::vector<std::string>{"level,name,score,length,date",
                                              "3,Cas,-40,60,1-12-2026",
                                              "1,\"Ann & \"\"Bo\"\"\",900,85,1-12-2026",
                                              "1,<script>alert(1)</script>,500,80,1-12-2026"}));
}

}  // namespace
