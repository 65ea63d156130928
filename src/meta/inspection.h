#pragma once

// What the meta-game shows to scripted play (see host::Inspector); the app calls each once.

// The cloud save: dump fields "cloud" (back end, player, sync state), "loginFailed" (the retry
// popup's texts) and "cloudAccountPopup" (what the cloud section's fields show); commands
// "cloud-connect", "cloud-put", "type-test-account", "cloud-startup", "cloud-settle", "type",
// "expect-cloud-equals-save", "expect-cloud-contains", "expect-cloud-description", "expect-logged",
// "expect-restart".
void InspectCloud();
// Adverts, against the local test ad server: dump fields "adBackEnd", "rewardedAdReady", "adRetries",
// "bannerShowing", "adButton", "adPlaying"; commands "ads-settle", "ads-wait-ready", "ads-play-to-end",
// "banner-show", "banner-hide", "banner-toggle", "ad-server-reset", "expect-ad-requests".
void InspectAds();
// Dump fields "settingsPopup": what the open settings popup's controls show; "reducedMotion": whether
// motion is reduced now.
void InspectSettings();
// Dump fields "achievements" (the counters), "achievementPopup" (the rows on screen) and
// "achievementButton" (the indicator).
void InspectAchievements();
// Headless runs never fetch the internet time; "internet-time" sets what a fetch would have
// brought. Commands "internet-time T|TZ|off" (local, or UTC with the Z), "daily-reward-settings
// MIN MAX PERIOD", "fact-interval S", "write-save-file PATH TEXT", "remove-save-file PATH". Dump
// fields "internetTime", "dailyReward", "rewardBadge", "facts".
void InspectFactsAndRewards();
// The home screen, the level map and the level-start popup. Dump fields "activeScene", "mapLooks",
// "focusedLevel", "focusedOnScreen", "avatarLevel", "avatarSpot", "avatarFloating", "avatar",
// "mapScrolling", "mapScroll", "mapStones", "mapChapters", "startGamePopup", "alertText", "alertTitle",
// "lastSelectedLevel", "homeSwitches". Commands "set-unlocked-next-level 0|1", "set-last-selected-level N".
void InspectMap();
// Dump field "comic": the shown comic's index, play type, next panel, panel count, the red channel
// of each panel's tint and the prompt's alpha; left out outside the comic scene.
void InspectComics();
