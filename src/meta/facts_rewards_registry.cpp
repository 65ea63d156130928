/*
 * Registers both popup templates, the fact popup first, then the daily reward.
 */
#include "meta/facts_rewards_registry.h"

#include "meta/daily_reward_popup.h"
#include "meta/mayan_fact_popup.h"

void RegisterFactsAndRewardTemplates() {
    RegisterMayanFactPopupTemplate();
    RegisterDailyRewardPopupTemplate();
}
