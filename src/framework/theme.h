#pragma once
#include "host/core/math.h"

// The look every screen shares: jade, gold and terracotta on carved stone. Screens take their
// colours, fonts and standard sizes from here by role, so a colour is defined once and a new
// screen matches the others.
namespace theme {
using host::Color;

// ---- fonts ------------------------------------------------------------------------------------------
inline constexpr const char* kDisplayFont = "Fonts/CherryBomb-Regular"; // titles, numbers
inline constexpr const char* kBodyFont = "Fonts/Lato-Bold";             // body text

// ---- text on a popup's cream page ----------------------------------------------------------------
inline constexpr Color kInk = Color::Hex(0x4a2a12);       // body text
inline constexpr Color kInkSoft = Color::Hex(0x5a3a1a);   // secondary body text
inline constexpr Color kInkMuted = Color::Hex(0x6b4a2c);  // descriptions under a title
inline constexpr Color kHeading = Color::Hex(0x8a5a1e);   // small headings ("SCORE")
inline constexpr Color kFailure = Color::Hex(0xc8461e);   // "Level failed"
inline constexpr Color kPenalty = Color::Hex(0xff7a5a);   // a time penalty
inline constexpr Color kLowLimit = Color::Hex(0xffb347);  // the moves or seconds running out

// ---- light text over art and dark panels -----------------------------------------------------------
inline constexpr Color kCream = Color::Hex(0xfff3c4);      // titles and numbers on dark
inline constexpr Color kCreamBright = Color::Hex(0xfff6e2);
inline constexpr Color kParchment = Color::Hex(0xf4ecd8);  // toast text
inline constexpr Color kMist = Color::Hex(0xe8f0e0);       // the log panel's lines
inline constexpr Color kStoneText = Color::Hex(0xe4e0d8);  // a locked level's number

// ---- gold ------------------------------------------------------------------------------------------
// Two golds by role: the deep one for big numbers that must read on cream, the pale one for
// captions, rays and the HUD's numbers on jade.
inline constexpr Color kGold = Color::Hex(0xffd23a);
inline constexpr Color kGoldPale = Color::Hex(0xffe27a);
inline constexpr Color kGoldTitle = Color::Hex(0xffd45a);  // titles on the dark log and toast panels
inline constexpr Color kGoldShine = Color::Hex(0xffd84a);  // a switch's shine
inline constexpr Color kGlow = Color::Hex(0xfff0a0);       // sparkles and glows
inline constexpr Color kGlowWarm = Color::Hex(0xfff3b0);
inline constexpr Color kSparkWhite = Color::Hex(0xfffbe0);
inline constexpr Color kJadeGlow = Color::Hex(0x9fe3c4);   // the waiting chest's rays

// ---- outlines --------------------------------------------------------------------------------------
inline constexpr Color kOutlineTitle = Color::Hex(0x3b1f0e, 0.95f); // the display font's default
inline constexpr Color kOutlineAmber = Color::Hex(0x7a3c00);        // numbers on gold and orange
inline constexpr Color kOutlineRust = Color::Hex(0x6a2a00);         // labels on orange buttons
inline constexpr Color kOutlineJade = Color::Hex(0x062a1e);         // white numbers on jade
inline constexpr Color kOutlineLeaf = Color::Hex(0x0c380c);         // labels on green buttons
inline constexpr Color kOutlineBrick = Color::Hex(0x4a1204, 0.95f); // the level-start title
inline constexpr Color kOutlineCurrent = Color::Hex(0x7a3404, 0.95f); // the map's current level
inline constexpr Color kOutlinePlayed = Color::Hex(0x0c4634, 0.95f);  // a played level
inline constexpr Color kOutlineLocked = Color::Hex(0x3a3a36, 0.95f);  // a locked level

// ---- backdrops -------------------------------------------------------------------------------------
inline constexpr Color kSky = Color::Hex(0x7fc8ec);         // behind the title screen's art
inline constexpr Color kJungleNight = Color::Hex(0x1d4a26); // behind the level map
inline constexpr Color kBoardNight = Color::Hex(0x15241b);  // behind the board
inline constexpr Color kBoardTile = Color::Hex(0xcfe8d8, 0.92f); // the cells' tile tint
inline constexpr Color kComicNight = Color::Hex(0x140d08);  // behind the comic panels
inline constexpr Color kVeil = Color::Hex(0x04120c, 0.74f); // dims all but the board
inline constexpr Color kButtonFallback = Color::Hex(0x3f8f4a); // a button whose sprite is missing

// ---- the board's frame ------------------------------------------------------------------------------
// Bands behind every cell, widest first: a dark bronze edge, the bronze body, a gold rim with its
// shaded inner lip, the plate's dark inset.
inline constexpr Color kFrameEdge = Color::Hex(0x3a2410);
inline constexpr Color kFrameBronze = Color::Hex(0x8a5c20);
inline constexpr Color kFrameRim = Color::Hex(0xf2cf70);
inline constexpr Color kFrameLip = Color::Hex(0xa8792a);
inline constexpr Color kFrameInset = Color::Hex(0x0e1b13);

// ---- effects ---------------------------------------------------------------------------------------
// The light of the board's effects and the win's sparkle, by what gives it off. Effects take their
// colours from here, so a blast stays in the palette of the screens round it.
namespace fx {
// The masks' own colours (blue, green, orange, purple, pink, gold): their sparks and rings.
inline constexpr Color kMaskColours[6] = {Color::Hex(0x4f8dff), Color::Hex(0x3fe0a0), Color::Hex(0xff9548),
                                          Color::Hex(0xb776ff), Color::Hex(0xff5fa8), kGold};
inline constexpr Color kBallSparks = Color::Hex(0xe07a3c);
inline constexpr Color kStoneDust = Color::Hex(0x9a9a8c);
inline constexpr Color kIceFlash = Color::Hex(0xdff6ff);
inline constexpr Color kIceGlints = Color::Hex(0xbfeaff);
// An idol leaving the board: gold rays and a cream glow, stars fading to clear gold.
inline constexpr Color kIdolRays = Color::Hex(0xffe9a0);
inline constexpr Color kIdolGlow = kCream;
inline constexpr Color kIdolStarsEnd = kGold.WithAlpha(0);
// A booster appearing.
inline constexpr Color kSpawnRays = Color::Hex(0xfff0b0);
inline constexpr Color kSpawnRing = Color::Hex(0xffe08a);
inline constexpr Color kSpawnStars = kGold;
// The line bomb's beam and the colour bomb's sparks and blast.
inline constexpr Color kLineBeam = Color::Hex(0xfff2b0);
inline constexpr Color kColourBombSparks = Color::Hex(0xfff6d0);
inline constexpr Color kColourBombRays = Color::white();
inline constexpr Color kColourBombRing = Color::Hex(0xe6d0ff);
// The dynamite: a white-hot core, its shockwave, the fire's glow, rays and ring, smoke and embers.
inline constexpr Color kDynamiteCore = Color::Hex(0xfffbe8);
inline constexpr Color kDynamiteShockwave = Color::Hex(0xfff0c8);
inline constexpr Color kDynamiteGlow = Color::Hex(0xfff1c0);
inline constexpr Color kDynamiteRays = Color::Hex(0xffc860);
inline constexpr Color kDynamiteRing = Color::Hex(0xffb347);
inline constexpr Color kSmokeStart = Color::Hex(0x8a7460, 0.7f);
inline constexpr Color kSmokeEnd = Color::Hex(0x5a4a3c, 0);
inline constexpr Color kEmbers = Color::Hex(0xff9a3a);
// The dark under a booster combo (its depth is set as it plays).
inline constexpr Color kBoardDim = Color(0.02f, 0.03f, 0.02f, 0);
// The win popup: the stars' burst fading to warm light, and the shine behind them.
inline constexpr Color kStarBurstStart = Color(1, 1, 1, 0.9f);
inline constexpr Color kStarBurstEnd = Color(1, 0.95f, 0.7f, 0);
inline constexpr Color kWinShine = Color(1, 0.96f, 0.75f, 0.85f);
// The turning shines and glows behind what a screen shows off.
inline constexpr Color kAwardShine = Color(1, 0.95f, 0.7f, 0.8f);        // the booster award's banner
inline constexpr Color kShopShine = Color(1, 0.93f, 0.6f, 0.75f);        // the booster on sale
inline constexpr Color kLevelShine = Color(1, 0.95f, 0.7f, 1);           // the map's current level
inline constexpr Color kAchievementGlow = Color(1, 0.84f, 0.35f, 0.95f); // a reward ready to take
inline constexpr Color kSunGlow = Color(1, 0.93f, 0.7f, 0.5f);           // the title screen's sun
inline constexpr Color kMapShadow = Color(0.05f, 0.15f, 0.05f, 0.55f);   // under the map's avatar
// The goal counter's stars fade to clear white.
inline constexpr Color kGoalStarsEnd = Color(1, 1, 1, 0);
} // namespace fx

// ---- standard text sizes (1080 x 1920 canvas units) -----------------------------------------------
inline constexpr float kBodyTextSize = 46;   // a popup's body text
inline constexpr float kButtonLabelSize = 64; // a long button's label

} // namespace theme
