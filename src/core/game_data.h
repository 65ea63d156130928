#pragma once

#include <cstdint>
#include <string>

#include "host/json/ordered_map.h"

// The player's record: four independent maps. Each lists its keys in the order they were first
// written, which is the order the save file shows them in.
class GameDataClass {
public:
    host::json::OrderedMap<std::string, bool> boolData;
    host::json::OrderedMap<std::string, float> floatData;
    host::json::OrderedMap<std::string, std::int32_t> intData;
    host::json::OrderedMap<std::string, std::string> stringData;

    template <class V> void Describe(V& v) {
        v.Field("boolData", boolData);
        v.Field("floatData", floatData);
        v.Field("intData", intData);
        v.Field("stringData", stringData);
    }

    friend bool operator==(const GameDataClass&, const GameDataClass&) = default;
};
