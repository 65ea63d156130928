// The Mayan fact picker: the two files in the save folder, the interval, the cycle without repeats,
// and what happens to missing, broken and unwritable files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "host/core/random.h"
#include "host/json/json_serializer.h"
#include "meta/fact_handler.h"
#include "core/player_data.h"
#include "meta/save_fixture.h"

namespace {

namespace fs = std::filesystem;

class FactPicker : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        MakeStore();
        handler = host::GameObject::Create("LevelScene")->AddComponent<FactHandler>();
        folder = dir + "/Resources/FactsList/";
    }
    std::string FactsPath() const { return folder + "Facts.json"; }
    std::string TrackerPath() const { return folder + "FactTracker.json"; }
    void Write(const std::string& path, const std::string& text) const {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    // A fact file of our own with the given IDs ("Fact N" each).
    void WriteFacts(const std::vector<int>& ids) const {
        Facts facts;
        for (int id : ids)
            facts.FactsList.push_back({"Fact " + std::to_string(id), id});
        Write(FactsPath(), host::json::Serializer().Write(facts) + "\n");
    }
    void WriteTracker(const std::vector<int>& ids) const {
        Write(TrackerPath(), host::json::Serializer().Write(FactTracker{ids}) + "\n");
    }
    std::vector<int> Tracker() const {
        return host::json::Serializer()
            .Read<FactTracker>(Read(TrackerPath()), "tracker")
            .ListOfIdsOfShowedFacts;
    }
    void StoreLastFact(const std::string& when) { PlayerData::SetString("lastShowedFactTime", when); }

    FactHandler* handler = nullptr;
    std::string folder;
};

TEST_F(FactPicker, AFreshInstallWritesBothFilesAndHasAFactDueAtOnce) {
    handler->Check();
    EXPECT_TRUE(handler->isFactAvailable);
    EXPECT_EQ(PlayerData::GetString("lastShowedFactTime"), "2026-03-05T14:07:09");
    EXPECT_TRUE(Logged("New List of Facts Created"));
    EXPECT_TRUE(Logged("New FactTracker list created."));

    // The files as the serializer writes them: pretty, members in order, one line end.
    const std::string tracker = Read(TrackerPath());
    EXPECT_EQ(tracker, "{\n    \"ListOfIdsOfShowedFacts\": []\n}\n");
    const std::string facts = Read(FactsPath());
    EXPECT_TRUE(facts.starts_with("{\n    \"FactsList\": [\n        {\n            \"FactText\": \""))
        << facts;
    EXPECT_TRUE(facts.ends_with("}\n"));
    const auto& builtIn = FactHandler::BuiltInFacts();
    ASSERT_GE(builtIn.size(), 30u);
    std::vector<int> expectedIds;
    for (std::size_t i = 0; i < builtIn.size(); ++i)
        expectedIds.push_back(static_cast<int>(i) + 1);
    EXPECT_EQ(handler->GetFactIDs(), expectedIds) << "IDs 1 to N in file order";
    EXPECT_EQ(handler->LoadFact(3)->FactText, builtIn[2].FactText);
    for (const Fact& f : builtIn) {
        EXPECT_FALSE(f.FactText.empty());
        EXPECT_LE(f.FactText.size(), 140u) << "too long for the popup: " << f.FactText;
    }

    // What the map does next: show one; the tracker then holds exactly that one.
    const auto fact = handler->PickFact();
    handler->MarkFactShown();
    ASSERT_TRUE(fact.has_value());
    EXPECT_EQ(Tracker(), std::vector<int>{fact->ID});
    EXPECT_FALSE(handler->isFactAvailable);
}

TEST_F(FactPicker, AFactIsDueOnceTheIntervalHasPassed) {
    handler->Check(); // files and key exist from here on
    struct Case {
        const char* lastFact; // the clock reads 2026-03-05T14:07:09
        double interval;
        bool due;
    };
    const Case cases[] = {
        {"2026-03-05T14:07:04", 10, false}, // 5 s
        {"2026-03-05T14:07:00", 10, false}, // 9 s
        {"2026-03-05T14:06:59", 10, true},  // exactly 10 s
        {"2026-03-04T14:07:09", 10, true},  // a day
        {"2026-03-05T14:07:09", 0, true},   // no interval at all
        {"2026-03-05T13:07:10", 3600, false},
        {"2026-03-05T13:07:09", 3600, true},
        // The device's clock was turned back after a fact: not held back until it catches up.
        {"2027-01-01T00:00:00", 10, true},
        // Not a time at all.
        {"yesterday", 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastFact);
        StoreLastFact(c.lastFact);
        handler->timeBetweenFacts = c.interval;
        handler->Check();
        EXPECT_EQ(handler->isFactAvailable, c.due);
    }
    handler->timeBetweenFacts = 10;
    StoreLastFact("2026-03-05T14:07:04");
    handler->Check();
    EXPECT_DOUBLE_EQ(handler->differenceInSeconds, 5);
    EXPECT_EQ(handler->lastShowedFactTime.ToIso(), "2026-03-05T14:07:04");
}

TEST_F(FactPicker, ShowingAFactRestartsTheInterval) {
    handler->Check();
    handler->PickFact();
    handler->MarkFactShown();
    host::Clock::AdvanceVirtual(5);
    handler->Check();
    EXPECT_FALSE(handler->isFactAvailable);
    host::Clock::AdvanceVirtual(5);
    handler->Check();
    EXPECT_TRUE(handler->isFactAvailable);
}

// A whole cycle shows every fact once; the pick after the last starts a new cycle with one ID.
TEST_F(FactPicker, ACycleShowsEveryFactOnceThenStartsAgain) {
    handler->Check();
    const std::vector<int> all = handler->GetFactIDs();
    std::vector<int> picked;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto fact = handler->PickFact();
        ASSERT_TRUE(fact.has_value());
        picked.push_back(fact->ID);
        EXPECT_EQ(Tracker(), picked);
    }
    std::vector<int> sorted = picked;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, all) << "each fact exactly once";
    EXPECT_NE(picked, all) << "the order is random, not the file's";

    const auto next = handler->PickFact();
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(Tracker(), std::vector<int>{next->ID});
}

// The new cycle draws from every fact again, the one shown last included.
TEST_F(FactPicker, TheNewCycleMayBeginWithTheLastFactOfTheOldOne) {
    handler->Check();
    WriteFacts({1, 2});
    std::set<int> firstOfNewCycle;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        host::Random::Seed(seed);
        WriteTracker({1, 2});
        firstOfNewCycle.insert(handler->PickFact()->ID);
    }
    EXPECT_EQ(firstOfNewCycle, (std::set<int>{1, 2}));
}

// IDs in the tracker that the facts do not have change nothing; doubled IDs in either file count once.
TEST_F(FactPicker, UnknownAndRepeatedIdsDoNotBendTheChoice) {
    handler->Check();
    WriteFacts({5, 6, 7, 7});
    WriteTracker({99, 6, 6, -1});
    std::set<int> seen;
    for (int i = 0; i < 2; ++i)
        seen.insert(handler->PickFact()->ID);
    EXPECT_EQ(seen, (std::set<int>{5, 7}));
    const int third = handler->PickFact()->ID;
    EXPECT_EQ(Tracker(), std::vector<int>{third}) << "the third pick started a new cycle";
}

TEST_F(FactPicker, LoadFactFindsTheFirstFactWithTheIdOrNone) {
    handler->Check();
    Facts facts;
    facts.FactsList = {{"first", 4}, {"second", 4}, {"other", 9}};
    Write(FactsPath(), host::json::Serializer().Write(facts));
    EXPECT_EQ(handler->LoadFact(4)->FactText, "first");
    EXPECT_EQ(handler->LoadFact(9)->FactText, "other");
    EXPECT_FALSE(handler->LoadFact(5).has_value());
}

// A missing file (either one) makes both start afresh, with the two log lines that name it.
TEST_F(FactPicker, AMissingFileRecreatesBothFiles) {
    for (const bool trackerMissing : {true, false}) {
        SCOPED_TRACE(trackerMissing ? "tracker missing" : "facts missing");
        handler->Check();
        WriteFacts({101, 102, 103}); // IDs the built-in list does not have
        WriteTracker({102});
        const std::string missing = trackerMissing ? TrackerPath() : FactsPath();
        fs::remove(missing);
        log.clear();
        const auto fact = handler->PickFact();
        ASSERT_TRUE(fact.has_value());
        ASSERT_TRUE(handler->LoadFact(fact->ID).has_value()) << "picked from the list that was replaced";
        EXPECT_EQ(handler->LoadFact(fact->ID)->FactText, fact->FactText);
        EXPECT_TRUE(Logged("File not found at path: " + missing));
        EXPECT_TRUE(Logged("Creating new file at path: " + missing));
        EXPECT_EQ(handler->GetFactIDs().size(), FactHandler::BuiltInFacts().size())
            << "the built-in facts are back";
        EXPECT_EQ(Tracker(), std::vector<int>{fact->ID}) << "the cycle restarted";
    }
}

// A file that cannot be read is logged with its path and the reason and written anew; the other
// file is left alone, so a broken fact list does not cost the cycle.
TEST_F(FactPicker, ABrokenFileIsReplacedAloneAndNamedInTheLog) {
    const char* brokenFacts[] = {
        "{ \"FactsList\": [",                              // cut short
        "not json",                                        //
        "null",                                            // no record
        "[]",                                              // not an object
        "{\"FactsList\": []}",                             // no facts to show
        "{\"FactsList\": [{\"FactText\": 5, \"ID\": 1}]}", // a member of the wrong kind
        "",                                                // empty
    };
    for (const char* text : brokenFacts) {
        SCOPED_TRACE(text);
        handler->Check();
        WriteTracker({3, 4});
        Write(FactsPath(), text);
        log.clear();
        const auto fact = handler->PickFact();
        ASSERT_TRUE(fact.has_value());
        EXPECT_TRUE(Logged("The fact file " + FactsPath() + " could not be read")) << log.back();
        EXPECT_EQ(handler->GetFactIDs().size(), FactHandler::BuiltInFacts().size());
        const std::vector<int> tracker = Tracker();
        ASSERT_EQ(tracker.size(), 3u) << "the cycle was kept";
        EXPECT_EQ(tracker[0], 3);
        EXPECT_EQ(tracker[1], 4);
        EXPECT_NE(fact->ID, 3);
        EXPECT_NE(fact->ID, 4);
        PlayerData::DeleteKey("lastShowedFactTime");
    }
    for (const char* text : {"{", "{\"ListOfIdsOfShowedFacts\": \"2\"}", "[1, 2]"}) {
        SCOPED_TRACE(text);
        handler->Check();
        WriteFacts({1, 2, 3});
        Write(TrackerPath(), text);
        log.clear();
        const auto fact = handler->PickFact();
        ASSERT_TRUE(fact.has_value());
        EXPECT_TRUE(Logged("The fact file " + TrackerPath() + " could not be read"));
        EXPECT_EQ(handler->GetFactIDs(), (std::vector<int>{1, 2, 3})) << "our own facts were kept";
        EXPECT_EQ(Tracker(), std::vector<int>{fact->ID});
        PlayerData::DeleteKey("lastShowedFactTime");
    }
}

// When the folder cannot be written at all, facts still come from the built-in list and nothing throws.
TEST_F(FactPicker, AnUnwritableFolderStillGivesFacts) {
    Write(dir + "/Resources", "a file where the folder should be");
    handler->Check();
    EXPECT_TRUE(handler->isFactAvailable);
    const auto fact = handler->PickFact();
    ASSERT_TRUE(fact.has_value());
    EXPECT_FALSE(fact->FactText.empty());
    EXPECT_TRUE(Logged("could not be written"));
}

// The progress reset deletes the key: the next check starts the cycle over.
TEST_F(FactPicker, DeletingTheTimeKeyRestartsTheCycle) {
    handler->Check();
    handler->PickFact();
    handler->PickFact();
    handler->MarkFactShown();
    ASSERT_EQ(Tracker().size(), 2u);
    PlayerData::DeleteKey("lastShowedFactTime");
    handler->Check();
    EXPECT_TRUE(handler->isFactAvailable);
    EXPECT_TRUE(Tracker().empty());
}

} // namespace
