#include "notes.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace audio_tools {
namespace {

// Inside a pattern, start counts from the pattern's beginning, and a negative length is a written
// duration still waiting for the track's gate. In TrackDef::notes, start counts from the beginning
// of the song and length is final and positive.
struct Note {
    int64_t start = 0;
    int64_t length = 0; // sounding length in ticks (after gate)
    int key = 60;
    int velocity = 90;
};

// The voices of a pattern sound together, so their notes share one list and one length, a whole
// number of bars.
struct Pattern {
    std::string name;
    int line = 0;
    int64_t length = 0;
    std::vector<Note> notes;
};

// The channel counts from 0, and -1 means that none was given and one will be assigned. The gate
// is the part of a written duration that sounds, used for notes with no length mark of their own.
struct TrackDef {
    std::string name;
    int channel = -1;
    int program = 0;
    bool drums = false;
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    int chorus = 0;
    double gate = 0.92;
    int transpose = 0;
    std::vector<Note> notes; // the whole arrangement, one pass
};

// One entry of a section's track line. A restBars of -1 means a rest that takes up whatever the
// other entries leave of the section.
struct Ref {
    std::string pattern; // empty: a rest of `restBars`
    int restBars = 0;
    int times = 1;
    int transpose = 0;
    int velocityPercent = 100;
};

// Each part is one line: a track name and its references. Parts all start at the section's
// beginning, so two lines for the same track sound on top of each other.
struct Section {
    std::string name;
    int bars = 0;
    int line = 0;
    std::vector<std::pair<std::string, std::vector<Ref>>> parts;
};

// Names for the General MIDI percussion keys. The map is built on the first call and shared by
// later ones.
const std::map<std::string, int>& DrumNames() {
    static const std::map<std::string, int> names = {
        {"kick", 36},      {"kick2", 35},     {"side", 37},      {"snare", 38},    {"clap", 39},
        {"tom_floor", 41}, {"hatc", 42},      {"tom_low", 43},   {"hatp", 44},     {"tom_mid", 45},
        {"hato", 46},      {"tom_high", 48},  {"crash", 49},     {"ride", 51},     {"tamb", 54},
        {"splash", 55},    {"cowbell", 56},   {"vibraslap", 58}, {"bongo_hi", 60}, {"bongo_lo", 61},
        {"conga_mute", 62}, {"conga_hi", 63}, {"conga_lo", 64},  {"timb_hi", 65},  {"timb_lo", 66},
        {"agogo_hi", 67},  {"agogo_lo", 68},  {"cabasa", 69},    {"maracas", 70},  {"whistle_s", 71},
        {"whistle_l", 72}, {"guiro_s", 73},   {"guiro_l", 74},   {"claves", 75},   {"wood_hi", 76},
        {"wood_lo", 77},   {"cuica_mute", 78}, {"cuica", 79},    {"tri_mute", 80}, {"tri", 81},
        {"shaker", 82},    {"jingle", 83},    {"chimes", 84},    {"castanets", 85}, {"surdo_mute", 86},
        {"surdo", 87}};
    return names;
}

[[noreturn]] void Fail(const std::string& where, int line, const std::string& msg) {
    throw std::runtime_error(where + ":" + std::to_string(line) + ": " + msg);
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream ls(line);
    std::vector<std::string> out;
    for (std::string w; ls >> w;) out.push_back(w);
    return out;
}

// Text left over after the number, as in "12x", throws inside the try on purpose, so it ends in
// the same message as a word with no number or one too large for int.
int ParseInt(const std::string& s, const std::string& where, int line) {
    try {
        size_t used = 0;
        int v = std::stoi(s, &used);
        if (used != s.size()) throw std::invalid_argument(s);
        return v;
    } catch (const std::exception&) {
        Fail(where, line, "expected a whole number, got '" + s + "'");
    }
}

double ParseDouble(const std::string& s, const std::string& where, int line) {
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        if (used != s.size()) throw std::invalid_argument(s);
        return v;
    } catch (const std::exception&) {
        Fail(where, line, "expected a number, got '" + s + "'");
    }
}

// Returns false when nothing is left from that index on, so a lone "v" or "n" is not taken for a
// number.
bool AllDigits(const std::string& s, size_t from) {
    return from < s.size() && std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(),
                                          [](char c) { return c >= '0' && c <= '9'; });
}

// "c4" is middle C (MIDI 60); "f#3", "bb2"; drum names; "n61" a raw key number.
int ParsePitch(const std::string& s, const std::string& where, int line) {
    // Note names are tried first but only taken if they end in a single octave digit. "clap" and
    // "crash" also begin with a note letter; they fail that test and fall through to the drum
    // names.
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'g') {
        static const int base[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
        int key = base[s[0] - 'a'];
        size_t i = 1;
        for (; i < s.size() && (s[i] == '#' || s[i] == 'b'); ++i) key += s[i] == '#' ? 1 : -1;
        size_t digits = i < s.size() && s[i] == '-' ? i + 1 : i;
        if (digits + 1 == s.size() && AllDigits(s, digits)) {
            // The octave may be negative, since octave -1 starts at key 0. "bb2" is 11 - 1 + 3 *
            // 12 = 46, and "f#3" is 5 + 1 + 4 * 12 = 54.
            key += (std::stoi(s.substr(i)) + 1) * 12;
            if (key < 0 || key > 127) Fail(where, line, "pitch out of range: " + s);
            return key;
        }
    }
    if (s.size() > 1 && s[0] == 'n' && AllDigits(s, 1)) {
        int key = std::stoi(s.substr(1));
        if (key > 127) Fail(where, line, "key out of range: " + s);
        return key;
    }
    auto it = DrumNames().find(s);
    if (it == DrumNames().end()) Fail(where, line, "unknown pitch or drum name '" + s + "'");
    return it->second;
}

// "8" eighth, "4." dotted quarter, "8t" triplet eighth, "2+8" a half tied to an eighth.
int64_t ParseDuration(const std::string& s, int ppq, const std::string& where, int line) {
    int64_t total = 0;
    std::stringstream ss(s);
    for (std::string part; std::getline(ss, part, '+');) {
        size_t i = 0;
        while (i < part.size() && part[i] >= '0' && part[i] <= '9') ++i;
        // No digits, or more than two, give 0, which the next test refuses; that also keeps the
        // division below from meeting a zero.
        int value = i > 0 && i <= 2 ? std::stoi(part.substr(0, i)) : 0;
        if (value != 1 && value != 2 && value != 4 && value != 8 && value != 16 && value != 32)
            Fail(where, line, "bad duration '" + s + "'");
        int64_t ticks = ppq * 4 / value;
        int64_t add = ticks;
        // Each dot adds half of the previous addition. With 480 ticks a quarter, "4." is 480 + 240
        // = 720 and "4.." is 840.
        for (; i < part.size() && part[i] == '.'; ++i) add /= 2, ticks += add;
        // The triplet mark comes after any dots and keeps two thirds: at 480 ticks a quarter, "8t"
        // is 240 * 2 / 3 = 160.
        if (i < part.size() && part[i] == 't') ticks = ticks * 2 / 3, ++i;
        if (i != part.size()) Fail(where, line, "bad duration '" + s + "'");
        total += ticks;
    }
    if (total <= 0) Fail(where, line, "bad duration '" + s + "'");
    return total;
}

// What carries over from token to token in a voice: the position in ticks from the pattern's
// start, and the last duration and velocity given.
struct VoiceState {
    int64_t pos = 0;
    int64_t duration;
    int velocity = 90;
};

void ParseVoice(const std::vector<std::string>& tokens, Pattern& pat, int64_t barTicks, int ppq,
                const std::string& where, int line, int64_t& voiceLength) {
    // Each voice starts afresh with a quarter note at velocity 90, whatever the voice before it
    // ended on. A duration then holds until the next one, so "c4:8 d4 e4" is three eighths.
    VoiceState st{0, ppq, 90};
    for (size_t i = 0; i < tokens.size(); ++i) {
        std::string tok = tokens[i];
        if (tok == "|") {
            // A bar line takes no time. It only asserts that the notes so far fill whole bars,
            // which finds a wrong duration near where it was written.
            if (st.pos % barTicks != 0) Fail(where, line, "bar check failed in pattern '" + pat.name + "'");
            continue;
        }
        // Only 'v' followed by nothing but digits sets the velocity, so the drum name "vibraslap"
        // still reaches the pitch parser. The lower limit is 1 because MIDI reads a note-on with
        // velocity 0 as a note-off.
        if (tok.size() > 1 && tok[0] == 'v' && AllDigits(tok, 1)) {
            st.velocity = std::clamp(std::stoi(tok.substr(1)), 1, 127);
            continue;
        }
        std::vector<std::string> pitches;
        if (tok[0] == '[') {
            std::string chord = tok.substr(1);
            // The line was split at spaces, so a chord may span several tokens. They are joined
            // again until the bracket closes, moving i past them.
            while (chord.find(']') == std::string::npos) {
                if (++i >= tokens.size()) Fail(where, line, "unclosed chord");
                chord += " " + tokens[i];
            }
            size_t close = chord.find(']');
            pitches = Words(chord.substr(0, close));
            // For "[c4 e4 g4]:2!" this leaves "x:2!", so chords and single notes share the code
            // below. The x is never looked up, because the pitches are already known.
            tok = "x" + chord.substr(close + 1); // keep the duration and marks
            if (pitches.empty()) Fail(where, line, "empty chord");
        }
        int accent = 0;
        double gate = -1;
        // Marks are taken off the end before the duration is split away, since they follow it.
        // Accents add up, so "c4!!" is 36 louder, and they affect this token only, leaving
        // st.velocity as it was.
        while (!tok.empty() && std::string("!?'_").find(tok.back()) != std::string::npos) {
            char c = tok.back();
            tok.pop_back();
            if (c == '!') accent += 18;
            else if (c == '?') accent -= 18;
            else if (c == '\'') gate = 0.45;
            else gate = 1.0;
        }
        std::string head = tok;
        if (auto colon = tok.find(':'); colon != std::string::npos) {
            head = tok.substr(0, colon);
            // Stored in the state, not in a local, so that later tokens without a duration inherit
            // it.
            st.duration = ParseDuration(tok.substr(colon + 1), ppq, where, line);
        }
        if (pitches.empty()) {
            if (head.empty()) Fail(where, line, "missing pitch in '" + tokens[i] + "'");
            // A rest adds no note, but the position still moves on below by its duration.
            if (head != "r") pitches.push_back(head);
        }
        for (const std::string& p : pitches) {
            Note n;
            n.start = st.pos;
            n.key = ParsePitch(p, where, line);
            n.velocity = std::clamp(st.velocity + accent, 1, 127);
            // The sign tells the two cases apart later. A duration of 480 is stored as -480 when
            // the track's gate is to apply, but as 216 with the short mark, which then stands
            // whatever the track says.
            n.length = gate < 0 ? -st.duration : static_cast<int64_t>(st.duration * gate); // negative: track gate
            pat.notes.push_back(n);
        }
        st.pos += st.duration;
    }
    voiceLength = st.pos;
}

// Leading white space is what ties a line to the pattern or section above it. An empty line does
// not count as indented, so callers that allow gaps test for it separately.
bool IsIndented(const std::string& raw) { return !raw.empty() && (raw[0] == ' ' || raw[0] == '\t'); }

// Splits "pan=40" at the first '='. A bare word such as "drums" gets an empty value, and a
// repeated key keeps its last one.
std::map<std::string, std::string> KeyValues(const std::vector<std::string>& words, size_t from,
                                             const std::string& where, int line) {
    std::map<std::string, std::string> kv;
    for (size_t i = from; i < words.size(); ++i) {
        auto eq = words[i].find('=');
        if (eq == std::string::npos) kv[words[i]] = "";
        else kv[words[i].substr(0, eq)] = words[i].substr(eq + 1);
        if (words[i].empty()) Fail(where, line, "empty option");
    }
    return kv;
}

// "name", "name*2+5@80" (repeat, semitones, velocity percent), "-2" (two bars' rest), "-" (rest of section).
Ref ParseRef(const std::string& s, const std::string& where, int line) {
    Ref r;
    // A leading '-' always means a rest, as a pattern name cannot begin with one; further in, it
    // transposes down.
    if (s[0] == '-') {
        if (s.size() == 1) r.restBars = -1;
        else if (AllDigits(s, 1)) r.restBars = std::stoi(s.substr(1));
        else Fail(where, line, "bad rest '" + s + "'");
        return r;
    }
    size_t i = 0;
    auto nameChar = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; };
    while (i < s.size() && nameChar(s[i])) ++i;
    r.pattern = s.substr(0, i);
    if (r.pattern.empty() || (r.pattern[0] >= '0' && r.pattern[0] <= '9'))
        Fail(where, line, "bad pattern reference '" + s + "'");
    // Each operator takes the digits after it, in whatever order they are written: "riff*2-5@80"
    // gives two times, five semitones down, at 80 percent. A repeated operator replaces the
    // earlier value.
    while (i < s.size()) {
        char op = s[i++];
        size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (from == i || std::string("*+-@").find(op) == std::string::npos)
            Fail(where, line, "bad pattern reference '" + s + "'");
        int v = std::stoi(s.substr(from, i - from));
        if (op == '*') r.times = v;
        else if (op == '+') r.transpose = v;
        else if (op == '-') r.transpose = -v;
        else r.velocityPercent = v;
    }
    if (r.times < 1) Fail(where, line, "repeat count must be at least 1");
    return r;
}

} // namespace

// The order of the stages matters: header, definitions, channels, layout, loop check, events. The
// layout needs all patterns and tracks, and the events need the final channels and body length.
Song ParseSong(const std::string& text, const std::string& where) {
    Song song;
    std::vector<TrackDef> tracks;
    std::map<std::string, Pattern> patterns;
    std::vector<Section> sections;
    // Section names in playing order, each with the line it came from for error messages.
    std::vector<std::pair<std::string, int>> order;
    double bpm = 120;
    int humanVel = 0, humanTicks = 0;
    double swing = 0;
    uint32_t seed = 1;

    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        for (std::string raw; std::getline(in, raw);) {
            // A comment starts at a '#' that begins a word; "f#4" is a note.
            for (size_t k = 0; k < raw.size(); ++k)
                if (raw[k] == '#' && (k == 0 || raw[k - 1] == ' ' || raw[k - 1] == '\t')) {
                    raw.erase(k);
                    break;
                }
            lines.push_back(raw);
        }
    }
    // Header lines first so the bar length is known before any pattern is read.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (IsIndented(lines[i])) continue;
        auto w = Words(lines[i]);
        if (w.empty()) continue;
        int ln = static_cast<int>(i + 1);
        if (w[0] == "tempo" && w.size() == 2) bpm = ParseDouble(w[1], where, ln);
        else if (w[0] == "meter" && w.size() == 2) song.beatsPerBar = ParseInt(w[1], where, ln);
    }
    if (bpm < 30 || bpm > 300) Fail(where, 0, "tempo out of range");
    if (song.beatsPerBar < 1 || song.beatsPerBar > 12) Fail(where, 0, "meter out of range");
    // A tempo of 120 gives 500000 microseconds a quarter. The range check above keeps this at
    // 2000000 or less, which fits the three bytes of the MIDI tempo event.
    song.tempoMicros = static_cast<uint32_t>(std::lround(60e6 / bpm));
    // A beat is always a quarter note here, so the meter sets only how many of them make a bar.
    const int64_t bar = static_cast<int64_t>(song.ppq) * song.beatsPerBar;

    // The loop has no step of its own: each branch leaves i at the next unread line, and patterns
    // and sections move it past their indented lines.
    for (size_t i = 0; i < lines.size();) {
        int ln = static_cast<int>(i + 1);
        auto w = Words(lines[i]);
        if (w.empty()) {
            ++i;
            continue;
        }
        if (IsIndented(lines[i])) Fail(where, ln, "indented line outside a pattern or section");
        const std::string& key = w[0];
        ++i;
        if (key == "tempo" || key == "meter") continue;
        if (key == "title") {
            // Taken from the raw line so that spacing inside the title survives; i has already
            // moved on, hence i - 1. With no text after the keyword, the erase below empties the
            // string.
            song.title = lines[i - 1].substr(lines[i - 1].find("title") + 5);
            song.title.erase(0, song.title.find_first_not_of(" \t"));
        } else if (key == "loop" && w.size() == 2) {
            if (w[1] != "yes" && w[1] != "no") Fail(where, ln, "loop is yes or no");
            song.loop = w[1] == "yes";
        } else if (key == "tail" && w.size() == 2) song.tailSeconds = ParseDouble(w[1], where, ln);
        else if (key == "level" && w.size() == 2) song.levelDb = ParseDouble(w[1], where, ln);
        else if (key == "humanize" && w.size() == 3) {
            humanVel = ParseInt(w[1], where, ln);
            humanTicks = ParseInt(w[2], where, ln);
        } else if (key == "swing" && w.size() == 2) swing = ParseDouble(w[1], where, ln);
        else if (key == "seed" && w.size() == 2) seed = static_cast<uint32_t>(ParseInt(w[1], where, ln));
        else if (key == "track" && w.size() >= 2) {
            // The text counts channels from 1 and the track stores them from 0. The options arrive
            // sorted by name, so none may depend on another having been read first.
            TrackDef t;
            t.name = w[1];
            for (auto& [k, v] : KeyValues(w, 2, where, ln)) {
                if (k == "drums") t.drums = true;
                else if (k == "program") t.program = ParseInt(v, where, ln);
                else if (k == "channel") t.channel = ParseInt(v, where, ln) - 1;
                else if (k == "volume") t.volume = ParseInt(v, where, ln);
                else if (k == "pan") t.pan = ParseInt(v, where, ln);
                else if (k == "reverb") t.reverb = ParseInt(v, where, ln);
                else if (k == "chorus") t.chorus = ParseInt(v, where, ln);
                else if (k == "gate") t.gate = ParseDouble(v, where, ln);
                else if (k == "transpose") t.transpose = ParseInt(v, where, ln);
                else Fail(where, ln, "unknown track option '" + k + "'");
            }
            // MIDI data bytes carry seven bits, so larger values cannot be sent. The channel has
            // its own check once numbers have been assigned.
            for (int v : {t.program, t.volume, t.pan, t.reverb, t.chorus})
                if (v < 0 || v > 127) Fail(where, ln, "track value out of 0..127");
            for (const TrackDef& other : tracks)
                if (other.name == t.name) Fail(where, ln, "track '" + t.name + "' defined twice");
            tracks.push_back(t);
        } else if (key == "pattern" && w.size() == 2) {
            Pattern p;
            p.name = w[1];
            p.line = ln;
            if (patterns.count(p.name)) Fail(where, ln, "pattern '" + p.name + "' defined twice");
            // Voices are collected before they are parsed because a "..." line extends the one
            // above. Its tokens join that voice, so duration, velocity and position carry on
            // across the break.
            std::vector<std::pair<std::vector<std::string>, int>> voices;
            while (i < lines.size() && (IsIndented(lines[i]) || Words(lines[i]).empty())) {
                auto vw = Words(lines[i]);
                int vl = static_cast<int>(i + 1);
                ++i;
                if (vw.empty()) continue;
                if (vw[0] == "...") {
                    if (voices.empty()) Fail(where, vl, "'...' continues no voice");
                    voices.back().first.insert(voices.back().first.end(), vw.begin() + 1, vw.end());
                } else {
                    voices.push_back({vw, vl});
                }
            }
            if (voices.empty()) Fail(where, ln, "pattern '" + p.name + "' is empty");
            for (auto& [tokens, vl] : voices) {
                int64_t len = 0;
                ParseVoice(tokens, p, bar, song.ppq, where, vl, len);
                if (len % bar != 0) Fail(where, vl, "voice of pattern '" + p.name + "' is not whole bars");
                // The first voice sets the length, which is still 0 at that point, and the later
                // ones must match it.
                if (p.length != 0 && len != p.length)
                    Fail(where, vl, "voices of pattern '" + p.name + "' differ in length");
                p.length = len;
            }
            patterns[p.name] = std::move(p);
        } else if (key == "section" && w.size() == 3) {
            Section s;
            s.name = w[1];
            s.bars = ParseInt(w[2], where, ln);
            s.line = ln;
            if (s.bars < 1) Fail(where, ln, "section needs at least one bar");
            while (i < lines.size() && (IsIndented(lines[i]) || Words(lines[i]).empty())) {
                auto pw = Words(lines[i]);
                ++i;
                if (pw.empty()) continue;
                std::vector<Ref> refs;
                // The line number passed on is i itself: it has already moved past this line,
                // which makes it the 1-based number. Track and pattern names are not checked here,
                // as they may be defined further down.
                for (size_t k = 1; k < pw.size(); ++k)
                    refs.push_back(ParseRef(pw[k], where, static_cast<int>(i)));
                s.parts.push_back({pw[0], refs});
            }
            for (const Section& other : sections)
                if (other.name == s.name) Fail(where, ln, "section '" + s.name + "' defined twice");
            sections.push_back(std::move(s));
        } else if (key == "song") {
            // Several song lines join up into one playing order.
            for (size_t k = 1; k < w.size(); ++k) order.push_back({w[k], ln});
        } else {
            Fail(where, ln, "unknown or malformed line '" + key + "'");
        }
    }
    if (tracks.empty()) Fail(where, 0, "no tracks");
    if (order.empty()) Fail(where, 0, "no song line");

    // Channels: drums on 10, the others in order, skipping 10.
    int nextChannel = 0;
    // Counting from 0, channel 9 is the percussion channel, and drum tracks all share it.
    // Automatic numbering runs from 0 to 8 and 10 to 15, so it has room for 15 melodic tracks.
    for (TrackDef& t : tracks) {
        if (t.drums) t.channel = 9;
        else if (t.channel < 0) {
            if (nextChannel == 9) ++nextChannel;
            t.channel = nextChannel++;
        }
        if (t.channel < 0 || t.channel > 15) Fail(where, 0, "too many tracks for 16 channels");
    }

    // The variation comes from the seed alone, so the same score gives the same notes each time.
    // Draws happen in layout order: adding a note changes the variation of the notes laid out
    // after it.
    uint32_t rng = seed * 2654435761u + 12345u;
    auto random = [&rng](int spread) {
        if (spread <= 0) return 0;
        rng = rng * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so they are shifted away. A spread of 3
        // takes the value modulo 7 and subtracts 3, giving -3 to 3. A spread of 0 returns earlier
        // and uses up no draw.
        return static_cast<int>((rng >> 8) % static_cast<uint32_t>(2 * spread + 1)) - spread;
    };

    int64_t pos = 0;
    for (const auto& entry : order) {
        const std::string& name = entry.first;
        int ln = entry.second;
        auto sec = std::find_if(sections.begin(), sections.end(), [&](const Section& s) { return s.name == name; });
        if (sec == sections.end()) Fail(where, ln, "unknown section '" + name + "'");
        int64_t secTicks = sec->bars * bar;
        for (const auto& part : sec->parts) {
            const std::string& trackName = part.first;
            const std::vector<Ref>& refs = part.second;
            auto track = std::find_if(tracks.begin(), tracks.end(), [&](const TrackDef& t) { return t.name == trackName; });
            if (track == tracks.end()) Fail(where, sec->line, "section '" + sec->name + "' uses unknown track '" + trackName + "'");
            // The length of the list played once, without an open rest. It decides below whether
            // the list repeats or is filled up with silence.
            int64_t listTicks = 0;
            bool fillsRest = false;
            for (const Ref& r : refs) {
                if (r.pattern.empty()) {
                    if (r.restBars < 0) fillsRest = true;
                    else listTicks += r.restBars * bar;
                    continue;
                }
                auto p = patterns.find(r.pattern);
                if (p == patterns.end()) Fail(where, sec->line, "unknown pattern '" + r.pattern + "'");
                listTicks += p->second.length * r.times;
            }
            if (fillsRest) {
                // In a section of 8 bars, a 2-bar pattern followed by "-" rests for the other 6.
                // Without the open rest, the 2-bar list plays four times, and a 3-bar list is
                // refused. The test for 0 comes before the modulo, so an empty list neither
                // divides by zero nor keeps the loop below from advancing.
                if (listTicks > secTicks) Fail(where, sec->line, "track '" + trackName + "' overruns section '" + sec->name + "'");
            } else if (listTicks == 0 || secTicks % listTicks != 0) {
                Fail(where, sec->line,
                     "track '" + trackName + "' does not fill section '" + sec->name + "' a whole number of times");
            }
            int64_t cursor = 0;
            while (cursor < secTicks) {
                for (const Ref& r : refs) {
                    if (r.pattern.empty()) {
                        // Rests only move the cursor.
                        cursor += r.restBars < 0 ? secTicks - listTicks : r.restBars * bar;
                        continue;
                    }
                    const Pattern& p = patterns.at(r.pattern);
                    if (track->drums && r.transpose != 0) Fail(where, sec->line, "drum patterns cannot be transposed");
                    for (int rep = 0; rep < r.times; ++rep) {
                        for (const Note& n : p.notes) {
                            Note out = n;
                            out.start = pos + cursor + n.start;
                            // A written 480 at a gate of 0.92 sounds for 441 ticks; a length
                            // already fixed by a mark is kept.
                            int64_t len = n.length < 0 ? static_cast<int64_t>(-n.length * track->gate) : n.length;
                            // Drum notes last a sixteenth at most, and the next line gives every
                            // note at least 20 ticks, however short its gate made it.
                            if (track->drums) len = std::min<int64_t>(len, song.ppq / 4);
                            out.length = std::max<int64_t>(len, 20);
                            // Swing delays only notes on the second eighth of a beat. At 480 ticks
                            // a quarter and a swing of 0.33, a note at 240 moves 79 ticks later,
                            // while one at 120 stays. The written position is tested, not the
                            // shifted one, and patterns of whole bars keep it in line with the
                            // beat.
                            if (swing > 0 && n.start % (song.ppq / 2) == 0 && (n.start / (song.ppq / 2)) % 2 == 1)
                                out.start += static_cast<int64_t>(swing * song.ppq / 2);
                            // An early note at the very start could fall before tick 0, so it is
                            // held there.
                            out.start = std::max<int64_t>(0, out.start + random(humanTicks));
                            // On drum tracks the key chooses the instrument, so transposing would
                            // swap one drum for another.
                            out.key = n.key + (track->drums ? 0 : r.transpose + track->transpose);
                            if (out.key < 0 || out.key > 127) Fail(where, sec->line, "transposed out of range");
                            // The percentage scales before the random part is added: 90 at 80
                            // percent is 72. This draw follows the one for the start time, an
                            // order that fixed seeds depend on.
                            out.velocity = std::clamp(n.velocity * r.velocityPercent / 100 + random(humanVel), 1, 127);
                            track->notes.push_back(out);
                        }
                        cursor += p.length;
                    }
                }
            }
        }
        pos += secTicks;
    }
    song.bodyTicks = pos;
    if (song.loop) {
        // FluidSynth starts notes on 64-frame blocks, timed in whole milliseconds: only a loop that
        // spans a whole number of both (28224 frames, 0.64 s at 44.1 kHz) renders its second pass
        // sample for sample like its first, which the seamless cut relies on.
        double frames = song.BodySeconds() * 44100.0;
        auto whole = static_cast<int64_t>(std::llround(frames));
        if (std::fabs(frames - static_cast<double>(whole)) > 0.01 || whole % 28224 != 0)
            Fail(where, 0, "loop length " + std::to_string(song.BodySeconds()) +
                               " s is not a multiple of 0.64 s; adjust the tempo or the bar count");
    }

    for (const TrackDef& t : tracks) {
        MidiTrack mt;
        mt.name = t.name;
        auto ch = static_cast<uint8_t>(t.channel);
        // Set-up events have tick 0 and order 0. BuildMidiFile recognises them by that pair, and
        // the stable sort keeps them in the sequence in which they are added here.
        auto cc = [&](uint8_t c, int v) { mt.events.push_back({0, 0, {static_cast<uint8_t>(0xB0 | ch), c, static_cast<uint8_t>(v)}}); };
        // The reset comes first so that it cannot undo the values that follow.
        cc(121, 0); // reset controllers
        if (!t.drums) {
            // The bank is selected before the program change, because a synthesiser applies the
            // bank when the program arrives.
            cc(0, 0);
            mt.events.push_back({0, 0, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(t.program)}});
        }
        cc(7, t.volume);
        cc(10, t.pan);
        cc(91, t.reverb);
        cc(93, t.chorus);
        cc(11, 127);
        // Same key on one channel: end the earlier note before the next one starts.
        std::vector<Note> notes = t.notes;
        // Sections append part by part and random shifts move starts, so the notes may be out of
        // order. The overlap search needs them sorted by start.
        std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.start < b.start; });
        std::map<int, size_t> lastByKey;
        for (size_t k = 0; k < notes.size(); ++k) {
            // A loop's notes end inside the pass so they never cut the next pass's first notes.
            if (song.loop) notes[k].length = std::clamp<int64_t>(song.bodyTicks - notes[k].start, 1, notes[k].length);
            auto it = lastByKey.find(notes[k].key);
            if (it != lastByKey.end()) {
                Note& prev = notes[it->second];
                // If a key starts at 0 for 480 ticks and again at 240, the first note is cut to
                // 240. Otherwise its late note-off would silence the second. Two notes with the
                // same start leave the first at 1 tick, so its note-off still follows its note-on.
                if (prev.start + prev.length > notes[k].start) prev.length = std::max<int64_t>(1, notes[k].start - prev.start);
            }
            lastByKey[notes[k].key] = k;
        }
        for (const Note& n : notes) {
            auto key = static_cast<uint8_t>(n.key);
            // At the same tick, order 1 sorts note-offs before note-ons of order 2, so a note that
            // ends where its key starts again does not stop the new one. Each note-on is followed
            // directly by its own note-off, which the pairing in BuildMidiFile uses.
            mt.events.push_back({n.start, 2, {static_cast<uint8_t>(0x90 | ch), key, static_cast<uint8_t>(n.velocity)}});
            mt.events.push_back({n.start + n.length, 1, {static_cast<uint8_t>(0x80 | ch), key, 0}});
        }
        song.tracks.push_back(std::move(mt));
    }
    return song;
}

Song ParseSongFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseSong(ss.str(), path);
}

namespace {

// MIDI's variable-length number: seven bits a byte, highest group first, with the top bit set on
// all but the last. The groups are gathered from the low end and written in reverse, so 480
// becomes 0x83 0x60. Ten bytes hold the 64 bits.
void PutVarLen(std::vector<uint8_t>& out, uint64_t v) {
    uint8_t buf[10];
    int n = 0;
    buf[n++] = static_cast<uint8_t>(v & 0x7f);
    while ((v >>= 7) != 0) buf[n++] = static_cast<uint8_t>(0x80 | (v & 0x7f));
    while (n > 0) out.push_back(buf[--n]);
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The id must have four characters, and the size counts the body alone, without these eight bytes.
void PutChunk(std::vector<uint8_t>& file, const char* id, const std::vector<uint8_t>& body) {
    file.insert(file.end(), id, id + 4);
    PutBe32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
}

// Takes its own copy of the events to sort. The sort is stable because set-up messages share both
// tick and order and must keep their sequence.
std::vector<uint8_t> EncodeTrack(std::vector<MidiEvent> events, int64_t endTick) {
    std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<uint8_t> body;
    int64_t last = 0;
    for (const MidiEvent& e : events) {
        // Times are stored as the distance from the previous event, which the sort keeps from
        // going negative.
        PutVarLen(body, static_cast<uint64_t>(e.tick - last));
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
        last = e.tick;
    }
    // The end marker is delayed until endTick, so the file lasts through the closing silence. If
    // an event lies beyond that tick, the marker follows it at once.
    PutVarLen(body, static_cast<uint64_t>(std::max<int64_t>(0, endTick - last)));
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    return body;
}

} // namespace

std::vector<uint8_t> BuildMidiFile(const Song& song, double headSeconds) {
    // A one-shot has no head, and the 0 also turns off the repetition further down. A loop gets
    // one second beyond its head, a one-shot its own tail.
    int64_t headTicks = song.loop ? static_cast<int64_t>(headSeconds / song.SecondsPerTick()) : 0;
    int64_t tailTicks = static_cast<int64_t>((song.loop ? 1.0 : song.tailSeconds) / song.SecondsPerTick());
    int64_t endTick = song.bodyTicks + headTicks + tailTicks;
    std::vector<uint8_t> file;
    std::vector<uint8_t> header;
    header.insert(header.end(), {0, 1}); // format 1
    // The extra track is the conductor, which carries tempo and meter ahead of the notes.
    uint16_t count = static_cast<uint16_t>(song.tracks.size() + 1);
    header.push_back(static_cast<uint8_t>(count >> 8));
    header.push_back(static_cast<uint8_t>(count & 0xff));
    header.push_back(static_cast<uint8_t>(song.ppq >> 8));
    header.push_back(static_cast<uint8_t>(song.ppq & 0xff));
    PutChunk(file, "MThd", header);

    std::vector<MidiEvent> conductor;
    uint32_t t = song.tempoMicros;
    // The tempo goes out as three bytes, highest first: 500000 is 07 A1 20.
    conductor.push_back({0, 0, {0xFF, 0x51, 0x03, static_cast<uint8_t>(t >> 16), static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(t)}});
    // The denominator is written as a power of two, so 2 stands for quarter notes.
    conductor.push_back({0, 0, {0xFF, 0x58, 0x04, static_cast<uint8_t>(song.beatsPerBar), 2, 24, 8}});
    PutChunk(file, "MTrk", EncodeTrack(conductor, endTick));

    for (const MidiTrack& track : song.tracks) {
        std::vector<MidiEvent> events = track.events;
        if (headTicks > 0) {
            // Repeat every note that starts inside the head, with its note-off wherever that falls.
            std::vector<std::pair<uint8_t, uint8_t>> open; // (status low nibble, key) of repeated notes
            for (const MidiEvent& e : track.events) {
                // The second pass goes on with the controllers and program already set. A note-on
                // at tick 0 has order 2 and is not skipped.
                if (e.tick == 0 && e.order == 0) continue; // set-up
                bool on = (e.bytes[0] & 0xF0) == 0x90;
                std::pair<uint8_t, uint8_t> id{static_cast<uint8_t>(e.bytes[0] & 0x0F), e.bytes[1]};
                bool keep = false;
                // Only the start decides. With a head of 5760 ticks, a note from 5700 to 6000 is
                // repeated whole, while one starting at 5760 is left out along with its note-off,
                // which finds no open entry.
                if (on && e.tick < headTicks) {
                    keep = true;
                    open.push_back(id);
                } else if (!on) {
                    auto it = std::find(open.begin(), open.end(), id);
                    if (it != open.end()) {
                        keep = true;
                        open.erase(it);
                    }
                }
                if (keep) {
                    MidiEvent copy = e;
                    // The copy goes into events while the loop reads track.events, so the
                    // insertion does not disturb the iteration. Notes ending at bodyTicks are
                    // still released before the copies start there, because of their order value.
                    copy.tick += song.bodyTicks;
                    events.push_back(copy);
                }
            }
        }
        PutChunk(file, "MTrk", EncodeTrack(events, endTick));
    }
    return file;
}

} // namespace audio_tools
