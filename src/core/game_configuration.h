#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/level.h"
#include "host/json/json_codec.h"

namespace Vorlane::Game::Common {

enum class CoinIcon : std::int32_t {
    VerySmall = 0,
    Small = 1,
    MediumSmall = 2,
    MediumLarge = 3,
    Large = 4,
    VeryLarge = 5,
};

inline constexpr host::json::EnumValue<CoinIcon> kCoinIconValues[] = {
    {CoinIcon::VerySmall, "VerySmall"},
    {CoinIcon::Small, "Small"},
    {CoinIcon::MediumSmall, "MediumSmall"},
    {CoinIcon::MediumLarge, "MediumLarge"},
    {CoinIcon::Large, "Large"},
    {CoinIcon::VeryLarge, "VeryLarge"},
};
constexpr host::json::EnumInfo<CoinIcon> DescribeEnum(CoinIcon) {
    return {"CoinIcon", kCoinIconValues};
}

// One shop row as the configuration describes it; the shop itself does not read these.
struct IapItem {
    bool bestValue = false;
    CoinIcon coinIcon = CoinIcon::VerySmall;
    std::int32_t discount = 0;
    bool mostPopular = false;
    std::int32_t numCoins = 0;
    std::string storeId;

    template <class V> void Describe(V& v) {
        v.Field("bestValue", bestValue);
        v.Field("coinIcon", coinIcon);
        v.Field("discount", discount);
        v.Field("mostPopular", mostPopular);
        v.Field("numCoins", numCoins);
        v.Field("storeId", storeId);
    }
};

// Camera zoom and UI blend for one exact screen size in pixels.
struct ResolutionOverride {
    float canvasScalingMatch = 0;
    std::int32_t height = 0;
    std::string name;
    std::int32_t width = 0;
    float zoomLevel = 0;

    template <class V> void Describe(V& v) {
        v.Field("canvasScalingMatch", canvasScalingMatch);
        v.Field("height", height);
        v.Field("name", name);
        v.Field("width", width);
        v.Field("zoomLevel", zoomLevel);
    }
};

// Points for one kind of board entity; the concrete kinds say which enumeration `type` is.
struct TileScoreOverride {
    std::int32_t score = 0;

    virtual ~TileScoreOverride() = default;
    // "Block3: 20"
    virtual std::string ToString() const = 0;

    template <class V> void Describe(V& v) { v.Field("score", score); }
};

struct BlockScore : TileScoreOverride {
    BlockType type = BlockType::Block1;

    std::string ToString() const override;
    template <class V> void Describe(V& v) {
        v.Field("type", type);
        TileScoreOverride::Describe(v);
    }
};

struct BlockerScore : TileScoreOverride {
    BlockerType type = BlockerType::None;

    std::string ToString() const override;
    template <class V> void Describe(V& v) {
        v.Field("type", type);
        TileScoreOverride::Describe(v);
    }
};

struct BoosterScore : TileScoreOverride {
    BoosterType type = BoosterType::HorizontalBomb;

    std::string ToString() const override;
    template <class V> void Describe(V& v) {
        v.Field("type", type);
        TileScoreOverride::Describe(v);
    }
};

// "$type" names: "Vorlane.Game.Common.BlockScore", "...BlockerScore", "...BoosterScore".
const host::json::TypeRegistry<TileScoreOverride>& JsonTypes(const TileScoreOverride*);

// The game-wide tuning, read from "game_configuration".
struct GameConfiguration {
    std::int32_t maxLives = 0;
    std::int32_t timeToNextLife = 0; // seconds
    std::int32_t livesRefillCost = 0;
    std::int32_t initialCoins = 0;
    std::int32_t numExtraMoves = 0;
    std::int32_t extraMovesCost = 0;
    std::int32_t numExtraTime = 0; // seconds
    std::int32_t extraTimeCost = 0;
    std::int32_t defaultTileScore = 0;
    float defaultZoomLevel = 0;
    float defaultCanvasScalingMatch = 0;
    std::string adsGameIdIos;
    std::string adsGameIdAndroid;
    bool adsTestMode = false;
    std::int32_t rewardedAdCoins = 0;
    std::map<BoosterType, std::int32_t> boosterNeededMatches = {
        {BoosterType::HorizontalBomb, 5},
        {BoosterType::VerticalBomb, 5},
        {BoosterType::Dynamite, 6},
        {BoosterType::ColorBomb, 7},
    };
    std::vector<IapItem> iapItems;
    std::map<BoosterType, std::int32_t> ingameBoosterAmount = {
        {BoosterType::HorizontalBomb, 1},
        {BoosterType::VerticalBomb, 1},
        {BoosterType::Dynamite, 1},
        {BoosterType::ColorBomb, 1},
    };
    std::map<BoosterType, std::int32_t> ingameBoosterCost = {
        {BoosterType::HorizontalBomb, 100},
        {BoosterType::VerticalBomb, 100},
        {BoosterType::Dynamite, 100},
        {BoosterType::ColorBomb, 100},
    };
    std::vector<ResolutionOverride> resolutionOverrides;
    std::vector<std::unique_ptr<TileScoreOverride>> tileScoreOverrides;
    // Where the daily reward's internet time comes from: any reliable https:// server whose replies
    // carry a standard "Date" header (an operator may point it at their own).
    std::string timeServerUrl = "https://www.google.com/";

    // Points for destroying a board entity: the board passes a block's or a booster's type; any
    // other entity scores GetDefaultScore(). The first matching override in list order wins.
    int GetScore(BlockType blockType) const;
    int GetScore(BoosterType boosterType) const;
    int GetDefaultScore() const { return defaultTileScore; }
    // Points for clearing one blocker of that type.
    int GetBlockerScore(BlockerType blockerType) const;
    // Board camera zoom and UI blend for a screen size: the first override matching both width and
    // height, else the defaults.
    float GetZoomLevel(int screenWidth, int screenHeight) const;
    float GetCanvasScalingMatch(int screenWidth, int screenHeight) const;

    template <class V> void Describe(V& v) {
        v.Field("maxLives", maxLives);
        v.Field("timeToNextLife", timeToNextLife);
        v.Field("livesRefillCost", livesRefillCost);
        v.Field("initialCoins", initialCoins);
        v.Field("numExtraMoves", numExtraMoves);
        v.Field("extraMovesCost", extraMovesCost);
        v.Field("numExtraTime", numExtraTime);
        v.Field("extraTimeCost", extraTimeCost);
        v.Field("defaultTileScore", defaultTileScore);
        v.Field("defaultZoomLevel", defaultZoomLevel);
        v.Field("defaultCanvasScalingMatch", defaultCanvasScalingMatch);
        v.Field("adsGameIdIos", adsGameIdIos);
        v.Field("adsGameIdAndroid", adsGameIdAndroid);
        v.Field("adsTestMode", adsTestMode);
        v.Field("rewardedAdCoins", rewardedAdCoins);
        v.Field("boosterNeededMatches", boosterNeededMatches);
        v.Field("iapItems", iapItems);
        v.Field("ingameBoosterAmount", ingameBoosterAmount);
        v.Field("ingameBoosterCost", ingameBoosterCost);
        v.Field("resolutionOverrides", resolutionOverrides);
        v.Field("tileScoreOverrides", tileScoreOverrides);
        v.Field("timeServerUrl", timeServerUrl);
    }
};

} // namespace Vorlane::Game::Common
