#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/json/json_codec.h"

namespace Vorlane::Game::Common {

class GameState;

// ---- the board's enumerations (32-bit, written by name) ------------------------------------------

enum class BlockType : std::int32_t {
    Block1 = 0,
    Block2 = 1,
    Block3 = 2,
    Block4 = 3,
    Block5 = 4,
    Block6 = 5,
    RandomBlock = 6,
    Empty = 7,
    Ball = 8,
    Stone = 9,
    Collectable = 10,
};

inline constexpr host::json::EnumValue<BlockType> kBlockTypeValues[] = {
    {BlockType::Block1, "Block1"},
    {BlockType::Block2, "Block2"},
    {BlockType::Block3, "Block3"},
    {BlockType::Block4, "Block4"},
    {BlockType::Block5, "Block5"},
    {BlockType::Block6, "Block6"},
    {BlockType::RandomBlock, "RandomBlock"},
    {BlockType::Empty, "Empty"},
    {BlockType::Ball, "Ball"},
    {BlockType::Stone, "Stone"},
    {BlockType::Collectable, "Collectable"},
};
constexpr host::json::EnumInfo<BlockType> DescribeEnum(BlockType) {
    return {"BlockType", kBlockTypeValues};
}

enum class BlockerType : std::int32_t {
    None = 0,
    Ice = 1,
};

inline constexpr host::json::EnumValue<BlockerType> kBlockerTypeValues[] = {
    {BlockerType::None, "None"},
    {BlockerType::Ice, "Ice"},
};
constexpr host::json::EnumInfo<BlockerType> DescribeEnum(BlockerType) {
    return {"BlockerType", kBlockerTypeValues};
}

enum class BoosterType : std::int32_t {
    HorizontalBomb = 0,
    VerticalBomb = 1,
    Dynamite = 2,
    ColorBomb = 3,
};

inline constexpr host::json::EnumValue<BoosterType> kBoosterTypeValues[] = {
    {BoosterType::HorizontalBomb, "HorizontalBomb"},
    {BoosterType::VerticalBomb, "VerticalBomb"},
    {BoosterType::Dynamite, "Dynamite"},
    {BoosterType::ColorBomb, "ColorBomb"},
};
constexpr host::json::EnumInfo<BoosterType> DescribeEnum(BoosterType) {
    return {"BoosterType", kBoosterTypeValues};
}

enum class ColorBlockType : std::int32_t {
    ColorBlock1 = 0,
    ColorBlock2 = 1,
    ColorBlock3 = 2,
    ColorBlock4 = 3,
    ColorBlock5 = 4,
    ColorBlock6 = 5,
};

inline constexpr host::json::EnumValue<ColorBlockType> kColorBlockTypeValues[] = {
    {ColorBlockType::ColorBlock1, "ColorBlock1"}, {ColorBlockType::ColorBlock2, "ColorBlock2"},
    {ColorBlockType::ColorBlock3, "ColorBlock3"}, {ColorBlockType::ColorBlock4, "ColorBlock4"},
    {ColorBlockType::ColorBlock5, "ColorBlock5"}, {ColorBlockType::ColorBlock6, "ColorBlock6"},
};
constexpr host::json::EnumInfo<ColorBlockType> DescribeEnum(ColorBlockType) {
    return {"ColorBlockType", kColorBlockTypeValues};
}

enum class LimitType : std::int32_t {
    Moves = 0,
    Time = 1,
};

inline constexpr host::json::EnumValue<LimitType> kLimitTypeValues[] = {
    {LimitType::Moves, "Moves"},
    {LimitType::Time, "Time"},
};
constexpr host::json::EnumInfo<LimitType> DescribeEnum(LimitType) {
    return {"LimitType", kLimitTypeValues};
}

// ColorBlockType N is the colour of BlockType N.
constexpr BlockType ToBlockType(ColorBlockType color) {
    return static_cast<BlockType>(static_cast<std::int32_t>(color));
}
constexpr ColorBlockType ToColorBlockType(BlockType block) {
    return static_cast<ColorBlockType>(static_cast<std::int32_t>(block));
}
constexpr bool IsColorBlock(BlockType type) {
    return static_cast<std::int32_t>(type) >= 0 && static_cast<std::int32_t>(type) <= 5;
}

// The written name of a board enumeration value ("Block3").
template <class E> std::string NameOf(E value) {
    return host::json::EnumName(value);
}

// ---- records -------------------------------------------------------------------------------------

// A board coordinate: x is the column from the left, y the row from the top.
struct TileDef {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr TileDef() = default;
    constexpr TileDef(std::int32_t x, std::int32_t y) : x(x), y(y) {}

    friend constexpr bool operator==(const TileDef&, const TileDef&) = default;

    template <class V> void Describe(V& v) {
        v.Field("x", x);
        v.Field("y", y);
    }
};

// One cell of a level file. A bare LevelTile (an element without "$type") makes no board entity.
struct LevelTile {
    BlockerType blockerType = BlockerType::None;

    virtual ~LevelTile() = default;

    template <class V> void Describe(V& v) { v.Field("blockerType", blockerType); }
};

struct BlockTile : LevelTile {
    BlockType type = BlockType::Block1;

    template <class V> void Describe(V& v) {
        LevelTile::Describe(v);
        v.Field("type", type);
    }
};

struct BoosterTile : LevelTile {
    BoosterType type = BoosterType::HorizontalBomb;

    template <class V> void Describe(V& v) {
        LevelTile::Describe(v);
        v.Field("type", type);
    }
};

// "$type" names: "Vorlane.Game.Common.BlockTile", "Vorlane.Game.Common.BoosterTile" (and
// "Vorlane.Game.Common.LevelTile" for a bare cell).
const host::json::TypeRegistry<LevelTile>& JsonTypes(const LevelTile*);

// A level's goal. The completion rules belong to the goal and score rules (GameState).
struct Goal {
    virtual ~Goal() = default;
    virtual bool IsComplete(const GameState& state) const = 0;
    // "Reach 500 points", "Collect 20 Block3", "Collect 10 Ice".
    virtual std::string ToString() const = 0;
};

struct ReachScoreGoal : Goal {
    std::int32_t score = 0;

    bool IsComplete(const GameState& state) const override;
    std::string ToString() const override;

    template <class V> void Describe(V& v) { v.Field("score", score); }
};

// With blockType Collectable it asks for collectables brought to the bottom of the board.
struct CollectBlockGoal : Goal {
    std::int32_t amount = 0;
    BlockType blockType = BlockType::Block1;

    bool IsComplete(const GameState& state) const override;
    std::string ToString() const override;

    template <class V> void Describe(V& v) {
        v.Field("amount", amount);
        v.Field("blockType", blockType);
    }
};

struct CollectBlockerGoal : Goal {
    std::int32_t amount = 0;
    BlockerType blockerType = BlockerType::None;

    bool IsComplete(const GameState& state) const override;
    std::string ToString() const override;

    template <class V> void Describe(V& v) {
        v.Field("amount", amount);
        v.Field("blockerType", blockerType);
    }
};

// "$type" names: "Vorlane.Game.Common.ReachScoreGoal", "...CollectBlockGoal", "...CollectBlockerGoal".
// Goal is abstract, so a goal element without "$type" fails the load.
const host::json::TypeRegistry<Goal>& JsonTypes(const Goal*);

// One level's definition, read from "Levels/" + number. Nothing here checks that `tiles` holds
// width x height usable cells or that `availableColors` is not empty; board construction relies on it.
struct Level {
    std::map<BoosterType, bool> availableBoosters;
    std::vector<ColorBlockType> availableColors;
    bool awardBoostersWithRemainingMoves = false;
    BoosterType awardedBoosterType = BoosterType::HorizontalBomb;
    std::int32_t collectableChance = 0;
    std::vector<std::unique_ptr<Goal>> goals;
    std::int32_t height = 0;
    std::int32_t id = 0;
    std::int32_t limit = 0;
    LimitType limitType = LimitType::Moves;
    std::int32_t penalty = 0;
    std::int32_t score1 = 0;
    std::int32_t score2 = 0;
    std::int32_t score3 = 0;
    // Row by row from the top-left cell: column x of row y is element y * width + x.
    std::vector<std::unique_ptr<LevelTile>> tiles;
    std::int32_t width = 0;

    template <class V> void Describe(V& v) {
        v.Field("availableBoosters", availableBoosters);
        v.Field("availableColors", availableColors);
        v.Field("awardBoostersWithRemainingMoves", awardBoostersWithRemainingMoves);
        v.Field("awardedBoosterType", awardedBoosterType);
        v.Field("collectableChance", collectableChance);
        v.Field("goals", goals);
        v.Field("height", height);
        v.Field("id", id);
        v.Field("limit", limit);
        v.Field("limitType", limitType);
        v.Field("penalty", penalty);
        v.Field("score1", score1);
        v.Field("score2", score2);
        v.Field("score3", score3);
        v.Field("tiles", tiles);
        v.Field("width", width);
    }
};

// The resources path of a level file: "Levels/" + the number in decimal ("Levels/12").
std::string LevelPath(int levelNumber);

} // namespace Vorlane::Game::Common
