#pragma once

// The fuzz entry functions, shared by the libFuzzer binaries (fuzz_*.cpp) and the corpus replay in
// the normal test build. Each returns 0; a broken invariant aborts so the fuzzer keeps the input.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/level.h"
#include "host/json/json_serializer.h"
#include "core/game_data.h"
#include "core/game_configuration.h"

namespace maskfall::fuzz {

inline void Check(bool ok, const char* invariant) {
    if (!ok) {
        std::fprintf(stderr, "fuzz invariant broken: %s\n", invariant);
        std::abort();
    }
}

inline bool AllAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Any text either fails with a positioned error or parses to a value that writes as ASCII and
// reads back to the same value.
inline int JsonReaderTarget(const std::uint8_t* data, std::size_t size) {
    host::json::Value value;
    try {
        value = host::json::Parse(AsText(data, size), "fuzz");
    } catch (const host::json::Error& e) {
        Check(e.line() >= 1 && e.column() >= 1, "a parse error has a position");
        return 0;
    }
    const std::string written = host::json::Write(value);
    Check(AllAscii(written), "written text is ASCII");
    host::json::Value again;
    try {
        again = host::json::Parse(written, "rewritten");
    } catch (const host::json::Error&) {
        Check(false, "written text parses");
    }
    Check(again == value, "a round trip keeps the value");
    Check(host::json::Write(again) == written, "writing is stable");
    return 0;
}

// A record that loads writes without error, and what it writes loads to the same text again.
template <class T> std::string LoadAndRewrite(const std::uint8_t* data, std::size_t size, bool& loaded) {
    const host::json::Serializer serializer;
    loaded = false;
    T record;
    try {
        record = serializer.Read<T>(AsText(data, size), "fuzz");
    } catch (const host::json::Error&) {
        return {};
    }
    loaded = true;
    const std::string written = serializer.Write(record);
    Check(AllAscii(written), "written record is ASCII");
    try {
        const T again = serializer.Read<T>(written, "rewritten");
        Check(serializer.Write(again) == written, "a record round trip is stable");
    } catch (const host::json::Error&) {
        Check(false, "a written record loads");
    }
    return written;
}

inline int LevelLoaderTarget(const std::uint8_t* data, std::size_t size) {
    using namespace Vorlane::Game::Common;
    bool loaded = false;
    LoadAndRewrite<Level>(data, size, loaded);
    if (!loaded) return 0;
    const Level level = host::json::Serializer().Read<Level>(AsText(data, size), "fuzz");
    for (const auto& tile : level.tiles)
        Check(tile != nullptr, "cells are never empty");
    for (const auto& goal : level.goals) {
        Check(goal != nullptr, "goals are never empty");
        Check(!goal->ToString().empty(), "a goal has a text");
    }
    return 0;
}

inline int ConfigLoaderTarget(const std::uint8_t* data, std::size_t size) {
    using namespace Vorlane::Game::Common;
    bool loaded = false;
    LoadAndRewrite<GameConfiguration>(data, size, loaded);
    if (!loaded) return 0;
    const auto config = host::json::Serializer().Read<GameConfiguration>(AsText(data, size), "fuzz");
    for (const auto& entry : config.tileScoreOverrides)
        Check(entry != nullptr, "overrides are never empty");
    (void)config.GetScore(BlockType::Block1);
    (void)config.GetScore(BoosterType::ColorBomb);
    (void)config.GetBlockerScore(BlockerType::Ice);
    (void)config.GetZoomLevel(1080, 1920);
    return 0;
}

// The save file is read the way the store reads it: a JSON null is "no record", anything else is
// read into a fresh record. What loads writes as ASCII and loads back to the same record.
inline int SaveLoaderTarget(const std::uint8_t* data, std::size_t size) {
    const host::json::Serializer serializer;
    GameDataClass record;
    try {
        const host::json::Value root = host::json::Parse(AsText(data, size), "fuzz");
        if (root.IsNull()) return 0;
        serializer.ReadInto(root, record, "fuzz");
    } catch (const host::json::Error&) {
        return 0;
    }
    const std::string written = serializer.Write(record);
    Check(AllAscii(written), "a written save is ASCII");
    try {
        GameDataClass again;
        serializer.ReadInto(host::json::Parse(written, "rewritten"), again, "rewritten");
        Check(serializer.Write(again) == written, "a save round trip is stable");
        Check(again.intData == record.intData && again.stringData == record.stringData &&
                  again.boolData == record.boolData,
              "a save round trip keeps every key and value");
    } catch (const host::json::Error&) {
        Check(false, "a written save loads");
    }
    return 0;
}

// Takes fixed-size values and short strings off the front of the fuzzer's bytes; zeros once empty.
class ByteSource {
public:
    ByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return size_ == 0; }
    template <class T> T Take() {
        T value{};
        const std::size_t n = sizeof(T) < size_ ? sizeof(T) : size_;
        std::memcpy(&value, data_, n);
        data_ += n, size_ -= n;
        return value;
    }
    // Valid UTF-8 whatever the bytes: controls and quotes as they come, bytes above 0x7f as U+0080..U+00FF.
    std::string String() {
        std::size_t n = Take<std::uint8_t>() % 24;
        std::string s;
        for (; n > 0 && size_ > 0; --n) {
            const std::uint8_t b = Take<std::uint8_t>();
            if (b < 0x80) {
                s += static_cast<char>(b);
            } else {
                s += static_cast<char>(0xC0 | (b >> 6));
                s += static_cast<char>(0x80 | (b & 0x3F));
            }
        }
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// The other direction: records the game can hold (any key, any finite float, any int, any string,
// valid UTF-8 or not) are written as the store writes them and must load back as the same record.
// A float at the edge of its range, written as shortest text, once loaded as "out of range".
inline int SaveWriterTarget(const std::uint8_t* data, std::size_t size) {
    ByteSource in(data, size);
    GameDataClass record;
    while (!in.empty()) {
        const auto kind = in.Take<std::uint8_t>();
        const std::string key = in.String();
        switch (kind % 4) {
        case 0:
            record.boolData.insert_or_assign(key, (in.Take<std::uint8_t>() & 1) != 0);
            break;
        case 1: {
            const float value = in.Take<float>();
            if (std::isfinite(value))
                record.floatData.insert_or_assign(key, value); // the store refuses others
            break;
        }
        case 2:
            record.intData.insert_or_assign(key, in.Take<std::int32_t>());
            break;
        default:
            record.stringData.insert_or_assign(key, in.String());
        }
    }
    const host::json::Serializer serializer;
    const std::string written = serializer.Write(record) + "\n";
    Check(AllAscii(written), "a written save is ASCII");
    GameDataClass again;
    try {
        serializer.ReadInto(host::json::Parse(written, "written"), again, "written");
    } catch (const host::json::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        Check(false, "what the store writes loads");
    }
    Check(again.intData == record.intData && again.boolData == record.boolData &&
              again.stringData == record.stringData,
          "ints, switches and texts come back");
    Check(again.floatData.size() == record.floatData.size(), "every float comes back");
    for (const auto& [key, value] : record.floatData) {
        const float* back = again.floatData.Get(key);
        Check(back && std::memcmp(back, &value, sizeof value) == 0, "a float comes back bit for bit");
    }
    Check(serializer.Write(again) + "\n" == written, "a written save writes the same again");
    return 0;
}

} // namespace maskfall::fuzz
