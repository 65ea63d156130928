#pragma once
#include <string>

// The level flow's dump fields for scripted play, as JSON text ("" leaves the field out: no play
// scene, or no game manager).
namespace RulesScript {
std::string LimitText(); // the HUD's limit as shown ("24", "00:59")
std::string ScoreText(); // the HUD's score as shown
std::string CountdownRunning();
std::string ApplyingPenalty();
std::string AwardingBoosters();
std::string GoalCounters();  // the HUD counters: [{"goal":"Collect 10 Block3","left":"6","done":false}, ...]
std::string WinStars();      // the stars of the open win popup
std::string LevelProgress(); // {"next_level":N,"level_stars":S,"level_score":P} for the level played
std::string UnlockedNextLevel();
std::string LivesCountdown(); // {"running":true,"seconds":1799}
std::string NextLifeTime();
std::string Switches();      // {"sound":1,"music":1}
std::string InLevel();       // whether the play scene is the active scene
std::string BoosterCount();  // boosters standing on the board
std::string ContinuePopup(); // the texts of the top continue popup
std::string LivesPopup();    // the top lives shop: {"caption":..,"time":..,"hearts":N,"refill":bool}
// "num_boosters_0".."num_boosters_3": [0,2,0,1]
std::string BoosterStock();
// Per kind: {"shown":true,"badge":"2"} ("+" for the purchase badge).
std::string BoosterButtons();
// {"kind":"ColorBomb","alpha":1.00,"catches":true}; kind null outside booster mode.
std::string BoosterOverlay();
// The top booster shop: {"name":..,"description":..,"amount":..,"cost":..,"coins":..}.
std::string BoosterShop();
} // namespace RulesScript
