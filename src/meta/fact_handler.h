#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/core/object.h"
#include "host/core/time.h"

// One short fact about the Maya.
struct Fact {
    std::string FactText;
    int ID = 0; // from 1
    template <class V> void Describe(V& v) {
        v.Field("FactText", FactText);
        v.Field("ID", ID);
    }
};

// "Facts.json": every fact, in order.
struct Facts {
    std::vector<Fact> FactsList;
    template <class V> void Describe(V& v) { v.Field("FactsList", FactsList); }
};

// "FactTracker.json": the IDs shown in the current cycle, in the order shown.
struct FactTracker {
    std::vector<int> ListOfIdsOfShowedFacts;
    template <class V> void Describe(V& v) { v.Field("ListOfIdsOfShowedFacts", ListOfIdsOfShowedFacts); }
};

// Picks the Mayan fact the level map shows: at most one per `timeBetweenFacts`, every fact once in
// random order before any comes again. The facts and the cycle's shown IDs live in two JSON files in
// the save folder; the time of the last fact is the player data key "lastShowedFactTime".
//
// A missing file makes both files start afresh (the built-in facts, an empty cycle). A file that
// cannot be read is logged and only that file is written anew, so a broken fact list never costs the
// cycle. When the folder cannot be written at all, the built-in facts are used from memory.
class FactHandler : public host::Component {
public:
    static constexpr const char* kLastShowedFactTimeKey = "lastShowedFactTime";
    static constexpr const char* kFactsFile = "Facts.json";
    static constexpr const char* kTrackerFile = "FactTracker.json";
    static constexpr const char* kFactPath = "/Resources/FactsList/";

    // What a new picker starts with (the scripts change it for their own runs).
    static inline double defaultTimeBetweenFacts = 10;

    double timeBetweenFacts = defaultTimeBetweenFacts; // seconds
    // Appended to the persistent data folder.
    std::string factPath = kFactPath;
    bool isFactAvailable = false; // what the last Check found
    host::DateTime lastShowedFactTime;
    double differenceInSeconds = 0; // seconds since the last fact, as of the last Check

    // Whether a fact is due; the first check of a fresh install writes the fact files and says yes.
    void Check();
    std::vector<int> GetFactIDs();
    std::vector<int> GetShowedFactIDs();
    std::optional<Fact> LoadFact(int id);
    // Writes "FactTracker.json" (an empty tracker for null).
    void SaveFactTracker(const FactTracker* tracker);

    // The next fact of the cycle, recorded in the tracker (a new cycle starts once all were shown);
    // none only when there is no fact at all.
    std::optional<Fact> PickFact();
    // A fact was shown now: none is due until the interval has passed again.
    void MarkFactShown();

    // Writes both files anew: the built-in facts and an empty tracker.
    void InitData();
    // The folder of the two files, ending with '/'.
    std::string FolderPath() const { return FolderFor(factPath); }
    // The persistent data folder with `factPath` appended, ending with '/'.
    static std::string FolderFor(const std::string& factPath);

    // The facts a new fact file starts with.
    static const std::vector<Fact>& BuiltInFacts();

private:
    Facts ReadFacts();
    FactTracker ReadTracker();
    template <class T> std::optional<T> ReadFile(const std::string& name);
    template <class T> bool WriteFile(const std::string& name, const T& record);
    void StoreNow();
    int rewrites_ = 0; // InitData runs so far
};
