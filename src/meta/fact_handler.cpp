/*
 * Keeps a list of short facts and a record of the IDs already shown as two JSON files, decides
 * when another fact is due, and draws one at random from those not yet shown. Check compares the
 * stored time with the clock, PickFact draws an ID and writes the tracker back, and MarkFactShown
 * stores the time that the next Check measures from. Reads go through ReadFile, which replaces a
 * missing or broken file on the way, so even a plain read can write to disk. The records read are
 * not kept between calls: the files are the state, and rewrites_ tells PickFact when both were
 * replaced during its reads.
 */
#include "meta/fact_handler.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "host/core/log.h"
#include "host/core/random.h"
#include "host/json/json_serializer.h"
#include "host/platform/application.h"
#include "host/platform/atomic_file.h"
#include "core/player_data.h"

using host::Log;

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Callers that need a record to write or change copy it into a Facts first.
const std::vector<Fact>& FactHandler::BuiltInFacts() {
    static const std::vector<Fact> facts = [] {
        const char* texts[] = {
            "Millions of Maya people live in Mexico, Guatemala, Belize and Honduras today, and many still "
            "speak "
            "a Mayan language.",
            "About thirty Mayan languages are spoken today, among them K'iche', Q'eqchi' and Yucatec Maya.",
            "Maya scribes wrote with hundreds of glyphs: some stood for whole words, others for syllables.",
            "The Maya wrote numbers with three signs: a dot for one, a bar for five and a shell for zero.",
            "The Maya counted in twenties rather than tens, perhaps using fingers and toes alike.",
            "Maya astronomers used a sign for zero many centuries before zero reached Europe.",
            "The ancient Maya played a ballgame with a heavy rubber ball, striking it with their hips.",
            "At Chichén Itzá the great ballcourt has stone rings set high in its walls. Sending the ball "
            "through one was very rare.",
            "The Maya made rubber balls by mixing the sap of rubber trees with the juice of morning glory "
            "vines.",
            "In the Popol Vuh, a sacred book of the K'iche' Maya, the first true people were shaped from "
            "maize dough.",
            "The Popol Vuh tells how the Hero Twins outwitted the lords of the underworld in a ballgame.",
            "Cacao beans were valuable enough to be used as money in Maya markets.",
            "The Maya drank chocolate frothy and unsweetened, sometimes spiced with chili.",
            "Maya pots more than 1,500 years old carry the glyphs for kakaw, telling us they once held "
            "chocolate.",
            "Only four Maya books survived the Spanish conquest. Three are named after the cities that keep "
            "them: Dresden, Madrid and Paris.",
            "Maya books were painted on bark paper coated with fine plaster and folded like a screen.",
            "The Dresden Codex holds tables that follow the planet Venus and warn of eclipses.",
            "The Maya ran two calendars side by side, of 260 and 365 days. The same pair of dates comes back "
            "every 52 years.",
            "The Maya year of 365 days had 18 months of 20 days, plus 5 extra days thought to be unlucky.",
            "The Long Count calendar counts the days since a starting date in the year 3114 BC.",
            "In December 2012 a great cycle of the Long Count came to an end. For the Maya it was a new "
            "start, "
            "not the end of the world.",
            "On spring and autumn evenings at Chichén Itzá, shadows on the steps of El Castillo look like a "
            "serpent gliding down.",
            "El Castillo has 91 steps on each of its four sides. With the top platform that makes 365, one "
            "for "
            "each day of the year.",
            "The temples of Tikal rise above the rainforest roof. Temple IV is about 65 metres tall.",
            "La Danta at El Mirador is one of the largest pyramids in the world by volume.",
            "Maya cities were joined by raised roads of white plaster called sacbeob, meaning white roads.",
            "The longest known Maya road runs about 100 kilometres, from Cobá to Yaxuná.",
            "Maya blue, a paint made from indigo and clay, has kept its bright colour for over a thousand "
            "years.",
            "King Pakal ruled the city of Palenque for 68 years. His tomb was found deep inside a pyramid in "
            "1952.",
            "King Pakal was buried wearing a mask made of hundreds of pieces of jade.",
            "To the Maya, green jade was more precious than gold.",
            "Some Maya nobles had small discs of jade set into their front teeth.",
            "Chaak was the Maya god of rain and lightning, often shown holding an axe.",
            "K'uk'ulkan, the Feathered Serpent, was honoured in the great cities of Chichén Itzá and "
            "Mayapán.",
            "The Maya built their cities with stone tools and without carts or pack animals: people carried "
            "every "
            "load.",
            "The north of the Yucatán has almost no rivers. Deep sinkholes called cenotes gave water and "
            "were "
            "sacred places.",
            "Divers in the Sacred Cenote of Chichén Itzá have found offerings of jade, gold, pottery and "
            "incense.",
            "The Hieroglyphic Stairway of Copán carries more than 2,000 glyphs, the longest Maya text known.",
            "Some Maya painters signed their work: their names appear on painted vases.",
            "The murals of Bonampak show a royal court in bright colour, with musicians, dancers and a "
            "battle.",
            "Classic Maya lands were not one empire but many rival kingdoms, each ruled by its own holy "
            "lord.",
            "A Maya field called a milpa grows maize, beans and squash together. The beans climb the maize "
            "stalks.",
            "The Maya traded jade, salt, obsidian and feathers far and wide, by forest path and by sea "
            "canoe.",
            "The last independent Maya kingdom, Nojpetén on a lake island, held out against Spain until "
            "1697.",
        };
        std::vector<Fact> list;
        // An ID is the text's place in the array, counted from 1, and trackers on disk store only
        // IDs. A text put in front would turn the old fact 1 into fact 2, and a saved tracker
        // would then mean other facts, so new texts belong at the end. A readable Facts.json keeps
        // its own list; a changed array reaches only a newly written file.
        int id = 1;
        for (const char* text : texts)
            list.push_back({text, id++});
        return list;
    }();
    return facts;
}

std::string FactHandler::FolderFor(const std::string& factPath) {
    std::string base = host::Application::persistentDataPath();
    // Trailing slashes go because factPath brings its own leading one: "/data/" and
    // "/Resources/FactsList/" give "/data/Resources/FactsList/". A factPath without a leading
    // slash would run into the last folder's name, as "/data" and "Facts" give "/dataFacts/".
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    std::string folder = base + factPath;
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// Turns the record into JSON and writes it as one file under FolderPath(). Exceptions end here as
// a log line and false, so callers need no try block, but one that ignores the result goes on as
// if the data were saved.
template <class T> bool FactHandler::WriteFile(const std::string& name, const T& record) {
    const std::string path = FolderPath() + name;
    try {
        std::error_code ec;
        // The error code is taken only to keep this call from throwing for a folder error. It is
        // not looked at: success is decided by whether the write below throws.
        std::filesystem::create_directories(FolderPath(), ec);
        host::AtomicFile::Write(path, host::json::Serializer().Write(record, name) + "\n");
        return true;
    } catch (const std::exception& e) {
        Log::Error("The fact file " + path + " could not be written: " + e.what());
        return false;
    }
}

void FactHandler::InitData() {
    // Counted before the writes and whatever their outcome, so PickFact notices the run even if
    // only one of the files could be replaced.
    ++rewrites_;
    if (WriteFile(kFactsFile, Facts{BuiltInFacts()})) Log::Info("New List of Facts Created");
    if (WriteFile(kTrackerFile, FactTracker{})) Log::Info("New FactTracker list created.");
}

namespace {
// ReadFile picks the Validate overload by record type. Throwing here sends a well-formed file down
// the same path as one that can't be parsed, so a fact list with no entries is replaced by the
// built-in facts.
void Validate(const Facts& facts) {
    if (facts.FactsList.empty()) throw std::runtime_error("it holds no facts");
}
// An empty tracker is the normal start of a cycle, so there is nothing to reject.
void Validate(const FactTracker&) {}

// The pointer only carries the type, so that overload resolution can choose the default content.
// ReadFile passes null, and neither overload may dereference it.
Facts Fresh(const Facts*) {
    return Facts{FactHandler::BuiltInFacts()};
}
FactTracker Fresh(const FactTracker*) {
    return FactTracker{};
}
} // namespace

// Loads one record and falls back in two ways. A missing file goes through InitData, which resets
// both files, and is then read like any other; a broken one is replaced alone. An empty result
// means the replacement could not be written, and the caller supplies a default from memory.
template <class T> std::optional<T> FactHandler::ReadFile(const std::string& name) {
    const std::string path = FolderPath() + name;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Log::Error("File not found at path: " + path);
        Log::Info("Creating new file at path: " + path);
        InitData();
        // Looks again because InitData reports no failure to its caller: if the file is still
        // absent, it could not be written.
        if (!std::filesystem::exists(path, ec)) return std::nullopt;
    }
    try {
        const std::string text = host::ReadWholeFile(path);
        const host::json::Value root = host::json::Parse(text, path);
        // A file holding just an array or a number can be valid JSON yet has no named fields to
        // read, so it is treated as broken.
        if (!root.IsObject()) throw std::runtime_error("it holds no JSON object");
        T record{};
        host::json::Serializer().ReadInto(root, record, path);
        Validate(record);
        return record;
    } catch (const std::exception& e) {
        // Only this file starts afresh: a broken fact list keeps the cycle, a broken cycle the facts.
        Log::Error("The fact file " + path + " could not be read (" + e.what() +
                   "), so a new one is written");
        T fresh = Fresh(static_cast<const T*>(nullptr));
        // Calling WriteFile rather than InitData leaves the other file alone and rewrites_
        // unchanged, so PickFact doesn't read again for this case.
        if (!WriteFile(name, fresh)) return std::nullopt;
        return fresh;
    }
}

Facts FactHandler::ReadFacts() {
    if (auto facts = ReadFile<Facts>(kFactsFile)) return std::move(*facts);
    return Facts{BuiltInFacts()}; // the folder cannot be written: the facts still show
}

// Without a writable folder each call starts from an empty tracker, so the cycle isn't remembered
// and a fact may repeat early.
FactTracker FactHandler::ReadTracker() {
    if (auto tracker = ReadFile<FactTracker>(kTrackerFile)) return std::move(*tracker);
    return FactTracker{};
}

std::vector<int> FactHandler::GetFactIDs() {
    std::vector<int> ids;
    // Binding the loop to a member of the temporary Facts keeps the whole temporary alive until
    // the loop ends. IDs come out in file order, with duplicates kept.
    for (const Fact& f : ReadFacts().FactsList)
        ids.push_back(f.ID);
    return ids;
}

std::vector<int> FactHandler::GetShowedFactIDs() {
    return ReadTracker().ListOfIdsOfShowedFacts;
}

std::optional<Fact> FactHandler::LoadFact(int id) {
    for (Fact& f : ReadFacts().FactsList)
        if (f.ID == id) return std::move(f);
    return std::nullopt;
}

void FactHandler::SaveFactTracker(const FactTracker* tracker) {
    WriteFile(kTrackerFile, tracker ? *tracker : FactTracker{});
}

void FactHandler::StoreNow() {
    PlayerData::SetString(kLastShowedFactTimeKey, host::Clock::Now().ToIso());
}

// Sets isFactAvailable for the caller to read. Only the first branch writes the stored time; the
// others leave it, so a due fact stays due on later checks until MarkFactShown runs.
void FactHandler::Check() {
    if (!PlayerData::HasKey(kLastShowedFactTimeKey)) {
        // A fresh install (or a progress reset): new files, and a fact at once.
        InitData();
        lastShowedFactTime = host::Clock::Now();
        PlayerData::SetString(kLastShowedFactTimeKey, lastShowedFactTime.ToIso());
        isFactAvailable = true;
        return;
    }
    const std::string stored = PlayerData::GetString(kLastShowedFactTimeKey, "");
    const std::optional<host::DateTime> last = host::DateTime::Parse(stored);
    if (!last) {
        Log::Warning("The time of the last fact '" + stored + "' could not be read, so a fact is due now");
        // No elapsed time can be worked out, and infinity is at least as large as whatever
        // interval is set. lastShowedFactTime keeps its earlier value.
        differenceInSeconds = std::numeric_limits<double>::infinity();
        isFactAvailable = true;
        return;
    }
    lastShowedFactTime = *last;
    differenceInSeconds =
        static_cast<double>(host::Clock::Now().ToEpochSeconds() - lastShowedFactTime.ToEpochSeconds());
    // A time ahead of the clock (the device's clock was turned back) would hold facts back for as long
    // as it was turned: count it as due.
    if (differenceInSeconds < 0) {
        Log::Warning("The time of the last fact " + stored + " lies in the future, so a fact is due now");
        isFactAvailable = true;
        return;
    }
    // The interval itself counts as passed: with timeBetweenFacts at 10, a difference of 9 is too
    // early and 10 is due.
    isFactAvailable = differenceInSeconds >= timeBetweenFacts;
}

// Draws from the facts the tracker doesn't list, then saves the tracker with the new ID. It
// doesn't look at isFactAvailable or touch the stored time; the caller pairs it with Check and
// MarkFactShown.
std::optional<Fact> FactHandler::PickFact() {
    // Reading either file may rewrite both (one was missing); then the other one read before is
    // stale, and a fact of the old list could be picked that the new file no longer has.
    const int rewritesBefore = rewrites_;
    FactTracker tracker = ReadTracker();
    Facts facts = ReadFacts();
    if (rewrites_ != rewritesBefore) {
        // For example, the tracker is read with IDs 2 and 4, then Facts.json turns out to be
        // missing. InitData empties the tracker on disk, while the local copy still lists 2 and 4.
        tracker = ReadTracker();
        facts = ReadFacts();
    }
    std::vector<int> all;
    for (const Fact& f : facts.FactsList)
        all.push_back(f.ID);
    std::vector<int>& shown = tracker.ListOfIdsOfShowedFacts;

    // Holds each unshown ID once. With facts 1 to 5 and 2 and 4 shown it becomes 1, 3, 5. An ID
    // repeated in the file gets no better odds, and a shown ID that is no longer in the list has
    // no effect.
    std::vector<int> remaining;
    for (int id : all)
        if (std::find(shown.begin(), shown.end(), id) == shown.end() &&
            std::find(remaining.begin(), remaining.end(), id) == remaining.end())
            remaining.push_back(id);
    if (remaining.empty()) {
        // Every fact has been shown: a new cycle.
        shown.clear();
        // The whole list is open again, including the fact that ended the old cycle, so that one
        // can come up twice in a row.
        for (int id : all)
            if (std::find(remaining.begin(), remaining.end(), id) == remaining.end()) remaining.push_back(id);
    }
    if (remaining.empty()) return std::nullopt;

    // The count is passed as the upper bound, which relies on Range leaving that bound out: three
    // remaining IDs need an index of 0, 1 or 2. The check above keeps the range from being empty.
    const int id =
        remaining[static_cast<std::size_t>(host::Random::Range(0, static_cast<int>(remaining.size())))];
    // Appended at the end, so the last entry is the newest pick, which the inspection code relies
    // on. It is saved before the fact is returned, so a picked fact counts as shown even if the
    // caller doesn't display it.
    shown.push_back(id);
    SaveFactTracker(&tracker);
    for (const Fact& f : facts.FactsList)
        if (f.ID == id) return f;
    return std::nullopt;
}

// Stores only the player data key and the flag. lastShowedFactTime and differenceInSeconds keep
// their old values until the next Check.
void FactHandler::MarkFactShown() {
    isFactAvailable = false;
    StoreNow();
}
