#include "server/score_store.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using score_server::ScoreEntry;
using score_server::ScoreStore;

class TempFolder {
  public:
    TempFolder() {
        path_ =
            std::filesystem::temp_directory_path() /
            ("brixel-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string file(const char* name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

void expectEntry(const std::optional<ScoreEntry>& got, const ScoreEntry& want) {
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->level, want.level);
    EXPECT_EQ(got->score, want.score);
    EXPECT_EQ(got->length, want.length);
    EXPECT_EQ(got->name, want.name);
    EXPECT_EQ(got->date, want.date);
}

TEST(ScoreStore, BestPerLevelIsTheHighestScoreAndTheEarliestOfEqualOnes) {
    ScoreStore store(":memory:");
    store.add({1, 500, 80, "first", "d1"}, "10.0.0.1");
    store.add({1, 900, 81, "second", "d2"}, "10.0.0.2");
    store.add({1, 900, 82, "third", "d3"}, "10.0.0.3");
    store.add({3, 10, -5, "only", "d4"}, "10.0.0.1");
    expectEntry(store.best(1), {1, 900, 81, "second", "d2"});
    EXPECT_FALSE(store.best(2).has_value());
    expectEntry(store.best(3), {3, 10, -5, "only", "d4"});
    EXPECT_EQ(store.count(), 4);
}

TEST(ScoreStore, KeepsTextsAsTheyCameAndEntriesAcrossReopening) {
    TempFolder folder;
    const std::string path = folder.file("scores.sqlite");
    const ScoreEntry odd{2, 7, 1, "Robert'); DROP TABLE entries;--", "1-1-2024\xC3\xA9"};
    {
        ScoreStore store(path);
        EXPECT_EQ(store.journalMode(), "wal");
        EXPECT_EQ(store.synchronousLevel(), 2) << "an acknowledged game must survive a power cut";
        store.add(odd, "127.0.0.1");
        store.add({2, 6, 1, std::string("nul\0byte", 8), "d"}, "127.0.0.1");
    }
    ScoreStore reopened(path);
    EXPECT_EQ(reopened.count(), 2);
    expectEntry(reopened.best(2), odd);
}

TEST(ScoreStore, AFolderThatDoesNotExistIsAnError) {
    EXPECT_THROW(ScoreStore("/nonexistent-folder/scores.sqlite"), score_server::StoreError);
}

}  // namespace
