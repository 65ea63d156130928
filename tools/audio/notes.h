// The game's text note format (data/audio/music/*.txt) and its conversion to a Standard MIDI File.
// The format is described in data/audio/README.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audio_tools {

struct MidiEvent {
    int64_t tick = 0;
    // Sort key inside one tick: set-up messages first, then note-offs, then note-ons.
    int order = 0;
    std::vector<uint8_t> bytes;
};

struct MidiTrack {
    std::string name;
    std::vector<MidiEvent> events;
};

struct Song {
    std::string title;
    int ppq = 480;
    uint32_t tempoMicros = 500000;
    int beatsPerBar = 4;
    bool loop = true;
    double tailSeconds = 3.0;
    double levelDb = -20.0; // RMS of a loop over its whole length; of a jingle over its loudest 0.4 s
    int64_t bodyTicks = 0; // one pass of the arrangement
    std::vector<MidiTrack> tracks;

    double SecondsPerTick() const { return tempoMicros / 1e6 / ppq; }
    double BodySeconds() const { return static_cast<double>(bodyTicks) * SecondsPerTick(); }
};

// Throws std::runtime_error("file:line: message") on malformed input.
Song ParseSong(const std::string& text, const std::string& nameForErrors);
Song ParseSongFile(const std::string& path);

// Writes one pass of the arrangement. A loop is followed by the notes of its first `headSeconds` once
// more, so the render holds the start of the loop as it sounds after the end (see CutLoop); a jingle
// by its tail.
std::vector<uint8_t> BuildMidiFile(const Song& song, double headSeconds);

} // namespace audio_tools
