/*
 * Adds three fields to the inspector's dump: the block and win counters, the rows of the open
 * achievement screen, and the trophy button. Each field is a function that reads live objects
 * through their shared instances and changes nothing. When its source is not there, it gives no
 * value, so a dump taken without the popup has no row data instead of an empty list.
 */
#include <array>
#include <cstdio>

#include "framework/animated_button.h"
#include "host/inspect/inspector.h"
#include "host/ui/controls.h"
#include "host/ui/graphic.h"
#include "meta/achievement.h"
#include "meta/achievement_popup.h"
#include "meta/achievement_ui_helper.h"
#include "meta/inspection.h"

namespace {
using host::json::Value;
using Marrowick::Scripts::AchievementStats;
using Marrowick::Scripts::Control::Achievement;

template <size_t N> Value Ints(const std::array<int, N>& a) {
    Value out = Value::MakeArray();
    for (int n : a)
        out.AsArray().push_back(Value::MakeInt(n));
    return out;
}

std::optional<Value> Counters() {
    // Tested before Shared(), so unbound counters give no field instead of a set of numbers.
    if (!Achievement::Bound()) return std::nullopt;
    const AchievementStats& s = AchievementStats::Shared();
    return Value::MakeObject({
        {"totals", Ints(s.successfullyTotalBlocksPopped)},
        {"current", Ints(s.tempSuccessfullyTotalBlocksPopped)},
        {"repeatWins", Value::MakeInt(s.levelPlayMultipleTimeCount)},
        {"firstThreeStars", Value::MakeInt(s.first3StarCount)},
        {"maxScore", Value::MakeInt(s.maxScore)},
    });
}

// Each row as "title|progress|fill|claim": claim is "ready N" or "wait N" with the next reward N,
// or "none" once every tier is claimed.
std::optional<Value> Popup() {
    Achievement* c = Achievement::instance;
    if (!c) return std::nullopt;
    Value rows = Value::MakeArray();
    for (auto* row : c->achievementComponents) {
        // Empty slots are skipped, so a position in the dumped array can be lower than the row's
        // position in the controller's list.
        if (!row) continue;
        char fill[16];
        // Two decimals keep the text stable for comparing: 1 of 3 blocks gives "0.33". A row
        // without a bar reads "0.00".
        std::snprintf(fill, sizeof fill, "%.2f", row->progressBar ? row->progressBar->fillAmount : 0.0f);
        std::string claim = "none";
        // The levelAt test must stay in front of the lookup below, because levelAt equals the tier
        // count once all tiers are claimed. With rewards 50 and 100 and one tier claimed, levelAt
        // is 1 and the text is "ready 100" or "wait 100".
        if (row->claimButton && row->claimButton->gameObject()->activeSelf() && row->levelAt < row->tierCount())
            claim = std::string(row->claimButton->interactable ? "ready " : "wait ") +
                    std::to_string(row->data.LevelRequirements[static_cast<size_t>(row->levelAt)].Reward);
        // A missing label gives an empty part, so the three bars stay in place for whoever splits
        // the text.
        rows.AsArray().push_back(Value::MakeString((row->title ? row->title->text : "") + "|" +
                                                   (row->achievedReward ? row->achievedReward->text : "") +
                                                   "|" + fill + "|" + claim));
    }
    return Value::MakeObject({{"available", Value::MakeInt(c->availableCount)}, {"rows", std::move(rows)}});
}

std::optional<Value> Button() {
    auto* b = Marrowick::Scripts::AchievementButton::instance;
    if (!b) return std::nullopt;
    // One decimal is enough to tell the two alphas that UpdateIndicator sets, 0.8 and 1.0.
    return Value::MakeObject({
        {"count", Value::MakeInt(b->shownCount)},
        {"badge", Value::MakeBool(b->badge && b->badge->activeSelf())},
        {"alpha", Value::MakeFixed(b->icon ? b->icon->color.a : 0.0f, 1)},
    });
}
} // namespace

void InspectAchievements() {
    host::Inspector::AddDumpField("achievements", Counters);
    host::Inspector::AddDumpField("achievementPopup", Popup);
    host::Inspector::AddDumpField("achievementButton", Button);
}
