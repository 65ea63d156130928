#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "host/json/json_reader.h"
#include "host/json/json_value.h"

// The level map builds one button per entry of the art's layout; a gap, a double or a button off
// its tile would show on the map as a missing or unreachable level.
namespace {

struct Spot {
    int tile = 0, x = 0, y = 0;
};

int Int(const host::json::Value& object, const char* name) {
    const host::json::Value* v = object.Find(name);
    if (!v || !v->IsNumber()) throw std::runtime_error(std::string("no number '") + name + "'");
    return std::stoi(v->NumberText());
}

class MapLayout : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(std::string(MASKFALL_SOURCE_DIR) + "/data/art/Backgrounds/MapLevels.json");
        ASSERT_TRUE(in) << "the map layout is missing";
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const host::json::Value root = host::json::Parse(text, "MapLevels.json");
        tileWidth = Int(root, "tileWidth");
        tileHeight = Int(root, "tileHeight");
        tiles = Int(root, "tiles");
        for (const auto& entry : root.Find("levels")->AsArray()) {
            const int level = Int(entry, "level");
            EXPECT_EQ(spots.count(level), 0u) << "level " << level << " is listed twice";
            spots[level] = {Int(entry, "tile"), Int(entry, "x"), Int(entry, "y")};
        }
    }
    int tileWidth = 0, tileHeight = 0, tiles = 0;
    std::map<int, Spot> spots;
};

TEST_F(MapLayout, HasOneButtonForEachOfTheHundredLevels) {
    ASSERT_EQ(spots.size(), 100u);
    EXPECT_EQ(spots.begin()->first, 1);
    EXPECT_EQ(spots.rbegin()->first, 100);
}

TEST_F(MapLayout, PutsEveryButtonWhollyOnItsOwnTile) {
    const int half = 80; // a button is 160 px wide
    for (const auto& [level, s] : spots) {
        EXPECT_EQ(s.tile, (level - 1) / 10 + 1) << "level " << level;
        // Tile k spans y = (tiles - k) * height to (tiles - k + 1) * height from the map's top.
        const int top = (tiles - s.tile) * tileHeight;
        EXPECT_GE(s.x - half, 0) << "level " << level;
        EXPECT_LE(s.x + half, tileWidth) << "level " << level;
        EXPECT_GE(s.y - half, top) << "level " << level;
        EXPECT_LE(s.y + half, top + tileHeight) << "level " << level;
    }
}

TEST_F(MapLayout, ClimbsTheMapWithRoomBetweenNeighbours) {
    for (int level = 2; level <= 100; ++level) {
        const Spot& a = spots[level - 1];
        const Spot& b = spots[level];
        // The road leads up the map, so the avatar walks up to the next level.
        EXPECT_LT(b.y, a.y) << "level " << level;
        // Buttons with their stars must not overlap.
        EXPECT_GE(std::hypot(b.x - a.x, b.y - a.y), 190.0) << "levels " << level - 1 << " and " << level;
    }
}

} // namespace
