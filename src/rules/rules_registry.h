#pragma once

#include "host/inspect/inspector.h"
#include "rules/game_scene_flow.h"
#include "rules/rules_script.h"


// Everything the level rules register, called once from app::RegisterGame: the level popups, the
// shops and the HUD templates, and the dump fields of scripted play:
// "limitText", "scoreText", "countdownRunning", "applyingPenalty", "awardingBoosters",
// "goalCounters", "winStars", "progress", "unlockedNextLevel", "livesCountdown", "nextLifeTime",
// "switches", "inLevel", "boosterCount", "continuePopup", "livesPopup", "boosterStock",
// "boosterButtons", "boosterOverlay", "boosterShop".
//
// Inline so that the script runner's symbols are resolved where the app is linked: the game library
// itself does not depend on the app layer.
inline void RegisterRules() {
    Vorlane::Game::Scenes::RegisterFlowTemplates();
    host::Inspector::AddDumpField("limitText", RulesScript::LimitText);
    host::Inspector::AddDumpField("scoreText", RulesScript::ScoreText);
    host::Inspector::AddDumpField("countdownRunning", RulesScript::CountdownRunning);
    host::Inspector::AddDumpField("applyingPenalty", RulesScript::ApplyingPenalty);
    host::Inspector::AddDumpField("awardingBoosters", RulesScript::AwardingBoosters);
    host::Inspector::AddDumpField("goalCounters", RulesScript::GoalCounters);
    host::Inspector::AddDumpField("winStars", RulesScript::WinStars);
    host::Inspector::AddDumpField("progress", RulesScript::LevelProgress);
    host::Inspector::AddDumpField("unlockedNextLevel", RulesScript::UnlockedNextLevel);
    host::Inspector::AddDumpField("livesCountdown", RulesScript::LivesCountdown);
    host::Inspector::AddDumpField("nextLifeTime", RulesScript::NextLifeTime);
    host::Inspector::AddDumpField("switches", RulesScript::Switches);
    host::Inspector::AddDumpField("inLevel", RulesScript::InLevel);
    host::Inspector::AddDumpField("boosterCount", RulesScript::BoosterCount);
    host::Inspector::AddDumpField("continuePopup", RulesScript::ContinuePopup);
    host::Inspector::AddDumpField("livesPopup", RulesScript::LivesPopup);
    host::Inspector::AddDumpField("boosterStock", RulesScript::BoosterStock);
    host::Inspector::AddDumpField("boosterButtons", RulesScript::BoosterButtons);
    host::Inspector::AddDumpField("boosterOverlay", RulesScript::BoosterOverlay);
    host::Inspector::AddDumpField("boosterShop", RulesScript::BoosterShop);
}
