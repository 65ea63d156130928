#pragma once

#include "app/script_runner.h"
#include "rules/rules_script.h"

namespace Vorlane::Game::Scenes {
void RegisterFlowTemplates();
}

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
    using app::ScriptRunner;
    ScriptRunner::AddDumpField("limitText", RulesScript::LimitText);
    ScriptRunner::AddDumpField("scoreText", RulesScript::ScoreText);
    ScriptRunner::AddDumpField("countdownRunning", RulesScript::CountdownRunning);
    ScriptRunner::AddDumpField("applyingPenalty", RulesScript::ApplyingPenalty);
    ScriptRunner::AddDumpField("awardingBoosters", RulesScript::AwardingBoosters);
    ScriptRunner::AddDumpField("goalCounters", RulesScript::GoalCounters);
    ScriptRunner::AddDumpField("winStars", RulesScript::WinStars);
    ScriptRunner::AddDumpField("progress", RulesScript::LevelProgress);
    ScriptRunner::AddDumpField("unlockedNextLevel", RulesScript::UnlockedNextLevel);
    ScriptRunner::AddDumpField("livesCountdown", RulesScript::LivesCountdown);
    ScriptRunner::AddDumpField("nextLifeTime", RulesScript::NextLifeTime);
    ScriptRunner::AddDumpField("switches", RulesScript::Switches);
    ScriptRunner::AddDumpField("inLevel", RulesScript::InLevel);
    ScriptRunner::AddDumpField("boosterCount", RulesScript::BoosterCount);
    ScriptRunner::AddDumpField("continuePopup", RulesScript::ContinuePopup);
    ScriptRunner::AddDumpField("livesPopup", RulesScript::LivesPopup);
    ScriptRunner::AddDumpField("boosterStock", RulesScript::BoosterStock);
    ScriptRunner::AddDumpField("boosterButtons", RulesScript::BoosterButtons);
    ScriptRunner::AddDumpField("boosterOverlay", RulesScript::BoosterOverlay);
    ScriptRunner::AddDumpField("boosterShop", RulesScript::BoosterShop);
}
