#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "board/board_fixture.h"
#include "core/player_data.h"
#include "core/save_game_manager.h"
#include "framework/animated_button.h"
#include "framework/sound_manager.h"
#include "framework/ui_kit.h"
#include "host/audio/audio.h"
#include "host/resources/resources.h"
#include "support/engine_fixture.h"
#include "support/mixer_fixture.h"

using namespace host;
using namespace Vorlane::Core;

namespace {

std::shared_ptr<AudioClip> Clip(const std::string& name, float length) {
    return AudioClip::Silent(name, length);
}

// A switch value: absent, or an integer.
void SetSwitch(const char* key, std::optional<int> value) {
    if (value)
        PlayerData::SetInt(key, *value);
    else
        PlayerData::DeleteKey(key);
}

// The sound objects as the home scene makes them, with silent clips of known lengths instead of the
// game's files, and a player data store in memory.
class SoundTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedPaths_ = Resources::SearchPaths();
        Resources::SetSearchPaths({}); // no audio files: every clip here is one of ours
        GameObject::Create("SaveGameManager")->AddComponent<SaveGameManager>(true);
        PlayerData::SetInt("sound_enabled", 1);
        PlayerData::SetInt("music_enabled", 1);
        RegisterSoundTemplates();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Resources::SetSearchPaths(savedPaths_);
    }

    // Creates the objects and runs their start; the manager knows "Bomb" (0.5 s) and "Click" (0.1 s),
    // the music player carries the main menu track.
    void Make() {
        CreateSoundObjects();
        sm = SoundManager::instance;
        music = BackgroundMusic::instance;
        ASSERT_TRUE(sm && music && sm->soundPool);
        sm->mainMenuMusic = Clip("MainMenuMusic", 100);
        sm->moveMusic = Clip("MoveMusic", 100);
        sm->timeMusic = Clip("TimeMusic", 100);
        sm->ComicMusic = Clip("ComicMusic", 100);
        sm->sounds = {Clip("Bomb", 0.5f), Clip("Click", 0.1f)};
        music->audioSource->clip = sm->mainMenuMusic;
        Frames(1);
    }

    std::vector<SoundFx*> ActivePlayers() const {
        return sm->soundPool->gameObject()->GetComponentsInChildren<SoundFx>(false);
    }
    AudioSource& Music() const { return *music->audioSource; }
    std::string Track() const { return Music().clip ? Music().clip->name() : "none"; }

    SoundManager* sm = nullptr;
    BackgroundMusic* music = nullptr;

private:
    std::vector<std::filesystem::path> savedPaths_;
};

using Names = std::vector<std::string>;

TEST_F(SoundTest, EffectsPlayOnlyWhileTheSoundSwitchIsExactlyOne) {
    Make();
    const struct {
        std::optional<int> value;
        bool plays;
    } cases[] = {{std::nullopt, false}, {0, false}, {2, false}, {-1, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? std::to_string(*c.value) : "absent");
        SetSwitch("sound_enabled", c.value);
        const size_t made = sm->soundPool->created();
        sm->PlaySound("Bomb");
        EXPECT_EQ(sm->PlayingEffects(), c.plays ? Names{"Bomb"} : Names{});
        if (!c.plays) {
            EXPECT_TRUE(ActivePlayers().empty()) << "no player is taken for a silenced effect";
            EXPECT_EQ(sm->soundPool->created(), made);
        }
        Seconds(0.7);
    }
}

TEST_F(SoundTest, AnUnregisteredNamePlaysNothingAndIsWarnedOnce) {
    Make();
    sm->PlaySound("Dynamite");
    sm->PlaySound("Dynamite");
    EXPECT_TRUE(ActivePlayers().empty());
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) {
                                return l.find("no effect named 'Dynamite'") != std::string::npos;
                            }),
              1);
    sm->nameToSound["Gone"] = nullptr; // a clip that no longer exists is skipped quietly
    sm->PlaySound("Gone");
    EXPECT_TRUE(ActivePlayers().empty());
    EXPECT_FALSE(Logged("'Gone'"));
}

TEST_F(SoundTest, SwitchingSoundOffLetsPlayingEffectsRunOut) {
    Make();
    sm->PlaySound("Bomb");
    sm->SetSoundEnabled(false);
    EXPECT_EQ(PlayerData::GetInt("sound_enabled", -1), 0);
    Seconds(0.3);
    EXPECT_EQ(sm->PlayingEffects(), Names{"Bomb"});
    sm->PlaySound("Click");
    EXPECT_EQ(sm->PlayingEffects(), Names{"Bomb"});
    Seconds(0.4);
    EXPECT_TRUE(ActivePlayers().empty());
}

// Looping or not, an effect holds its player for one clip length plus 0.1 s; then the player is back
// in the pool, inactive and silent.
TEST_F(SoundTest, AnEffectHoldsItsPlayerForOneLengthPlusATenth) {
    Make();
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        const size_t idle = sm->soundPool->available();
        sm->PlaySound("Bomb", loop);
        ASSERT_EQ(ActivePlayers().size(), 1u);
        SoundFx* fx = ActivePlayers()[0];
        Seconds(0.55);
        EXPECT_TRUE(fx->gameObject()->activeSelf()) << "held until 0.6 s";
        EXPECT_EQ(fx->audioSource->isPlaying(), loop) << "a loop still sounds past its length";
        Seconds(0.1);
        EXPECT_FALSE(fx->gameObject()->activeSelf());
        EXPECT_FALSE(fx->audioSource->isPlaying()) << "the loop is cut when its player goes back";
        EXPECT_EQ(sm->soundPool->available(), idle);
        Seconds(1);
        EXPECT_FALSE(fx->audioSource->isPlaying());
    }
}

TEST_F(SoundTest, ABurstTakesOnePlayerPerEffectAndThePoolKeepsItsLargestSize) {
    Make();
    const size_t warmed = sm->soundPool->created();
    const size_t burst = warmed + 2;
    for (size_t i = 0; i < burst; ++i)
        sm->PlaySound("Click");
    EXPECT_EQ(sm->PlayingEffects(), Names(burst, "Click")) << "every effect sounds on its own player";
    EXPECT_EQ(sm->soundPool->created(), burst) << "new players only once the idle ones are taken";
    Seconds(0.3);
    EXPECT_TRUE(ActivePlayers().empty());
    EXPECT_EQ(sm->soundPool->available(), burst) << "players are kept, not destroyed";
    for (int i = 0; i < 3; ++i)
        sm->PlaySound("Bomb");
    EXPECT_EQ(sm->soundPool->created(), burst);
}

TEST_F(SoundTest, APlayerTakenBackEarlyIsNotCutByItsEarlierTimer) {
    Make();
    sm->nameToSound["Long"] = Clip("Long", 1.0f);
    sm->PlaySound("Long");
    SoundFx* first = ActivePlayers().at(0);
    Seconds(0.2);
    sm->soundPool->Reset(); // as a level restart does
    sm->PlaySound("Long");
    ASSERT_EQ(ActivePlayers().size(), 1u);
    EXPECT_EQ(ActivePlayers()[0], first) << "the last returned player is reused first";
    Seconds(0.95); // 1.15 s after the first play: its return, due at 1.1 s, must not have happened
    EXPECT_EQ(sm->PlayingEffects(), Names{"Long"});
    Seconds(0.2); // 1.35 s: the second play's own return (1.3 s) has
    EXPECT_TRUE(ActivePlayers().empty());
}

// The main menu track survives being chosen again (home screen <-> map); every other track starts
// from its beginning each time (each level, each comic).
TEST_F(SoundTest, OnlyTheMainMenuTrackKeepsRunningWhenChosenAgain) {
    Make();
    const struct { // NOLINT(clang-analyzer-optin.performance.Padding): a short table, read as written
        musicType type;
        const char* track;
        bool restartsItself;
    } cases[] = {
        {musicType::MainMenu, "MainMenuMusic", false},
        {musicType::MoveType, "MoveMusic", true},
        {musicType::TimeType, "TimeMusic", true},
        {musicType::ComicType, "ComicMusic", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.track);
        sm->SetBgMusic(musicType::ComicType);
        sm->SetBgMusic(c.type);
        EXPECT_EQ(Track(), c.track);
        Seconds(2);
        const int starts = music->trackStarts;
        sm->SetBgMusic(c.type);
        EXPECT_EQ(Track(), c.track);
        EXPECT_TRUE(Music().isPlaying());
        if (c.restartsItself) {
            EXPECT_EQ(music->trackStarts, starts + 1);
            EXPECT_LT(Music().time(), 0.05f);
        } else {
            EXPECT_EQ(music->trackStarts, starts);
            EXPECT_GT(Music().time(), 1.9f);
        }
    }
}

TEST_F(SoundTest, TheMainMenuTrackStartsAgainAfterALevel) {
    Make();
    ASSERT_EQ(music->trackStarts, 1);    // the music object started the track it carries
    sm->SetBgMusic(musicType::MainMenu); // home screen
    Seconds(1);
    sm->SetBgMusic(musicType::MainMenu); // map
    EXPECT_EQ(music->trackStarts, 1);
    sm->SetBgMusic(musicType::MoveType); // a level
    Seconds(1);
    sm->SetBgMusic(musicType::MainMenu); // back on the map
    EXPECT_EQ(Track(), "MainMenuMusic");
    EXPECT_EQ(music->trackStarts, 3);
    EXPECT_LT(Music().time(), 0.05f);
}

TEST_F(SoundTest, TheMusicSwitchMutesAndUnmutesWithoutTouchingTheTrack) {
    Make();
    sm->SetBgMusic(musicType::MoveType);
    const struct {
        std::optional<int> before;
        int after;
        bool muted;
    } toggles[] = {{1, 0, true}, {0, 1, false}, {std::nullopt, 1, false}};
    for (const auto& t : toggles) {
        SCOPED_TRACE(t.before ? std::to_string(*t.before) : "absent");
        SetSwitch("music_enabled", t.before);
        Music().mute = !t.muted; // the opposite, so the toggle has to set it
        const float time = Music().time();
        const int starts = music->trackStarts;
        sm->ToggleMusic();
        EXPECT_EQ(PlayerData::GetInt("music_enabled", -1), t.after);
        EXPECT_EQ(Music().mute, t.muted);
        EXPECT_EQ(Track(), "MoveMusic");
        EXPECT_TRUE(Music().isPlaying());
        EXPECT_EQ(music->trackStarts, starts);
        Seconds(0.5);
        EXPECT_NEAR(Music().time(), time + 0.5f, 0.05f) << "muted or not, the track runs on";
    }
    sm->SetMusicEnabled(false);
    EXPECT_EQ(PlayerData::GetInt("music_enabled", -1), 0);
    EXPECT_TRUE(Music().mute);
    sm->SetMusicEnabled(true);
    EXPECT_EQ(PlayerData::GetInt("music_enabled", -1), 1);
    EXPECT_FALSE(Music().mute);
    EXPECT_EQ(Track(), "MoveMusic");
}

TEST_F(SoundTest, TheSoundSwitchTogglesAsOneMinusTheOldValue) {
    Make();
    const struct {
        std::optional<int> before;
        int after;
    } toggles[] = {{1, 0}, {0, 1}, {std::nullopt, 1}};
    for (const auto& t : toggles) {
        SetSwitch("sound_enabled", t.before);
        sm->ToggleSound();
        EXPECT_EQ(PlayerData::GetInt("sound_enabled", -1), t.after);
    }
    sm->SetSoundEnabled(false);
    EXPECT_EQ(PlayerData::GetInt("sound_enabled", -1), 0);
    sm->SetSoundEnabled(true);
    EXPECT_EQ(PlayerData::GetInt("sound_enabled", -1), 1);
}

TEST_F(SoundTest, TheMusicStartsMutedUnlessTheMusicSwitchIsOn) {
    const struct {
        std::optional<int> value;
        bool muted;
    } cases[] = {{std::nullopt, true}, {0, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? std::to_string(*c.value) : "absent");
        if (BackgroundMusic::instance) GameObject::DestroyImmediate(BackgroundMusic::instance->gameObject());
        if (SoundManager::instance) GameObject::DestroyImmediate(SoundManager::instance->gameObject());
        SetSwitch("music_enabled", c.value);
        Make();
        EXPECT_EQ(Music().mute, c.muted);
        EXPECT_TRUE(Music().isPlaying()) << "a muted track still runs, so unmuting resumes it";
        EXPECT_EQ(Track(), "MainMenuMusic");
    }
}

TEST_F(SoundTest, LaterCopiesRemoveThemselvesAndTheFirstPlaysOnAcrossScenes) {
    Make();
    SceneManager::Register("SoundTestScene", [] {
        // A scene that carries its own copies, as every scene of a build that made them there would.
        GameObject::Instantiate(SoundManager::kTemplatePath);
        GameObject::Instantiate(BackgroundMusic::kTemplatePath);
    });
    sm->SetBgMusic(musicType::MainMenu);
    Seconds(1);
    for (int round = 0; round < 2; ++round) {
        SceneManager::LoadScene("SoundTestScene");
        Frames(2);
        EXPECT_EQ(SoundManager::instance, sm);
        EXPECT_EQ(BackgroundMusic::instance, music);
        int managers = 0, players = 0;
        SceneManager::ForEachObject([&](GameObject* o) {
            if (o->isDestroyed()) return;
            managers += o->GetComponent<SoundManager>() != nullptr;
            players += o->GetComponent<BackgroundMusic>() != nullptr;
        });
        EXPECT_EQ(managers, 1);
        EXPECT_EQ(players, 1);
    }
    EXPECT_EQ(music->trackStarts, 1) << "neither the copies nor the scene loads restarted the music";
    EXPECT_TRUE(Music().isPlaying());
    sm->PlaySound("Bomb");
    EXPECT_EQ(sm->PlayingEffects(), Names{"Bomb"});
}

TEST_F(SoundTest, RegisteringATakenNameIsRefusedAndLeavesTheListOut) {
    Make();
    auto ice = Clip("IceBreak", 0.4f), bomb2 = Clip("Bomb", 0.3f);
    EXPECT_THROW(sm->AddSounds({ice, bomb2}), std::invalid_argument);
    EXPECT_FALSE(sm->nameToSound.count("IceBreak")) << "nothing of a refused list is registered";
    EXPECT_THROW(sm->AddSounds({ice, Clip("IceBreak", 0.4f)}), std::invalid_argument);
    EXPECT_FALSE(sm->nameToSound.count("IceBreak"));
    sm->AddSounds({ice, nullptr});
    sm->RemoveSounds({ice, nullptr});
    EXPECT_FALSE(sm->nameToSound.count("IceBreak"));
    EXPECT_NO_THROW(sm->AddSounds({ice}));
    EXPECT_TRUE(sm->nameToSound.count("Bomb")) << "the manager's own effects stay";
}

// With the game's files: clips loaded by path register under their file name, and every effect the
// manager owns and every track exists.
TEST_F(SoundTest, TheGamesFilesRegisterUnderTheirFileNames) {
    Resources::SetSearchPaths({MASKFALL_BUILD_DATA_DIR});
    CreateSoundObjects();
    sm = SoundManager::instance;
    music = BackgroundMusic::instance;
    Frames(1);
    for (const char* name : kManagerSounds)
        EXPECT_TRUE(sm->nameToSound.count(name)) << name;
    for (auto* track : {&sm->mainMenuMusic, &sm->moveMusic, &sm->timeMusic, &sm->ComicMusic})
        EXPECT_NE(*track, nullptr);
    EXPECT_EQ(Music().clip, sm->mainMenuMusic);
    EXPECT_TRUE(Music().isPlaying());
    sm->AddSounds({AudioClip::Load("Audio/Sfx/Bomb")});
    sm->PlaySound("Bomb");
    sm->PlaySound("Button");
    EXPECT_EQ(sm->PlayingEffects(), (Names{"Bomb", "Button"}));
}

// A press clicks at once; a click the button drops (still blocked, or not interactable) is silent;
// a button whose action plays its own sound has none.
TEST_F(SoundTest, AcceptedPressesClickAndDroppedOnesAreSilent) {
    Make();
    sm->nameToSound["Button"] = Clip("Button", 0.06f);
    sm->nameToSound["Toggle"] = Clip("Toggle", 0.06f);
    GameObject* canvas = ui::MakeCanvas("Canvas");
    auto* button = ui::MakeButton(canvas, "Play", "", {0.5f, 0.5f}, {0, 0}, {200, 100});
    Frames(1);
    ASSERT_TRUE(EventSystem::SimulateClick(button->gameObject()));
    EXPECT_EQ(sm->PlayingEffects(), Names{"Button"}) << "heard with the press, before the action";
    Seconds(0.2);
    EXPECT_TRUE(ActivePlayers().empty());
    EventSystem::SimulateClick(button->gameObject()); // within the 0.5 s block
    EXPECT_TRUE(ActivePlayers().empty());
    Seconds(0.4);
    button->interactable = false;
    EventSystem::SimulateClick(button->gameObject());
    EXPECT_TRUE(ActivePlayers().empty());
    button->interactable = true;
    button->clickSound = "Toggle";
    EventSystem::SimulateClick(button->gameObject());
    EXPECT_EQ(sm->PlayingEffects(), Names{"Toggle"});
    Seconds(0.6);
    button->clickSound = "";
    EventSystem::SimulateClick(button->gameObject());
    EXPECT_TRUE(ActivePlayers().empty());
}

// The windowed game's manager, with the game's files on a real (dummy) mixer: its effects wait for
// the loop's spare time instead of holding up the first frame, and one played before then is decoded
// for its play, never dropped or played silent.
class LaterEffectsTest : public MixerTest {
protected:
    void SetUp() override {
        MixerTest::SetUp();
        GameObject::Create("SaveGameManager")->AddComponent<SaveGameManager>(true);
        PlayerData::SetInt("sound_enabled", 1);
        RegisterSoundTemplates();
    }
    void TearDown() override {
        SoundManager::decodeEffectsLater = false;
        MixerTest::TearDown();
    }
    // The sound objects made as the game makes them, up to its first frame (which warms nothing).
    void MakeUpToTheFirstFrame(bool later) {
        SoundManager::decodeEffectsLater = later;
        CreateSoundObjects();
        sm = SoundManager::instance;
        ASSERT_TRUE(sm);
        Frames(1);
    }
    std::vector<std::shared_ptr<AudioClip>> PlayedClips() const {
        std::vector<std::shared_ptr<AudioClip>> clips;
        for (auto* fx : sm->soundPool->gameObject()->GetComponentsInChildren<SoundFx>(false))
            clips.push_back(fx->audioSource->clip);
        return clips;
    }
    SoundManager* sm = nullptr;
};

TEST_F(LaterEffectsTest, TheFirstFrameWaitsForNoneOfTheManagersEffectsUnlessTheyDecodeInPlace) {
    // Windowed first: the clips it leaves in the cache decode no faster in place.
    for (bool later : {true, false}) {
        SCOPED_TRACE(later ? "windowed: later" : "headless: in place");
        if (SoundManager::instance) GameObject::DestroyImmediate(SoundManager::instance->gameObject());
        if (BackgroundMusic::instance) GameObject::DestroyImmediate(BackgroundMusic::instance->gameObject());
        MakeUpToTheFirstFrame(later);
        const size_t queued = later ? std::size(kManagerSounds) : 0;
        EXPECT_EQ(AudioClip::warming(), queued);
        for (const char* name : kManagerSounds)
            EXPECT_EQ(sm->nameToSound.count(name), later ? 0u : 1u) << name;
        EXPECT_FALSE(AudioClip::WarmUp(1000));
        EXPECT_EQ(AudioClip::warming(), 0u);
    }
}

TEST_F(LaterEffectsTest, AnEffectPlayedBeforeTheWarmUpIsDecodedForItsPlay) {
    MakeUpToTheFirstFrame(true);
    ASSERT_EQ(AudioClip::warming(), std::size(kManagerSounds));
    GameObject* canvas = ui::MakeCanvas("Canvas");
    auto* button = ui::MakeButton(canvas, "Play", "", {0.5f, 0.5f}, {0, 0}, {200, 100});
    Frames(1);
    const struct {
        const char* name;
        std::function<void()> play;
    } plays[] = {
        {"Button", [&] { EventSystem::SimulateClick(button->gameObject()); }},
        {"Swoosh", [&] { sm->PlaySound("Swoosh"); }},
        {"AvatarStep", [&] { sm->PlaySoundPitched("AvatarStep", 3); }},
    };
    for (const auto& p : plays) {
        SCOPED_TRACE(p.name);
        const int mixing = Mix_Playing(-1);
        p.play();
        EXPECT_EQ(Mix_Playing(-1), mixing + 1) << "on the mixer with its press, not silent";
        const Names playing = sm->PlayingEffects();
        EXPECT_NE(std::find(playing.begin(), playing.end(), p.name), playing.end());
    }
    const auto swoosh = AudioClip::Load("Audio/Sfx/Swoosh");
    const auto played = PlayedClips();
    EXPECT_NE(std::find(played.begin(), played.end(), swoosh), played.end()) << "the clip of the cache";
    EXPECT_THROW(sm->AddSounds({AudioClip::Silent("Toggle", 0.1f)}), std::invalid_argument)
        << "a name still undecoded is taken";

    EXPECT_FALSE(AudioClip::WarmUp(1000)) << "the rest, the ones played passed over";
    EXPECT_EQ(AudioClip::Load("Audio/Sfx/Swoosh"), swoosh) << "decoded once";
    Seconds(1);
    const int mixing = Mix_Playing(-1); // the held device ends no channel by itself
    sm->PlaySound("Toggle");
    EXPECT_EQ(sm->PlayingEffects(), Names{"Toggle"});
    EXPECT_EQ(Mix_Playing(-1), mixing + 1) << "warmed, from the cache";
}

// The play scene, for real: its effects are registered while it lives, a replay or a second level
// registers them again without a clash, and its track follows the level's limit.
class GameSceneSoundTest : public board_test::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        GameObject::Create("SaveGameManager")->AddComponent<SaveGameManager>(true);
        PlayerData::SetInt("sound_enabled", 1);
        PlayerData::SetInt("music_enabled", 1);
        CreateSoundObjects();
        SceneManager::Register("SoundTestMap", [] { GameObject::Create("Map"); });
        Frames(1);
        sm = SoundManager::instance;
        music = BackgroundMusic::instance;
    }
    std::string Track() const {
        auto& clip = music->audioSource->clip;
        return clip ? SoundManager::SoundName(*clip) : "none";
    }
    bool Registered(const std::string& name) const { return sm->nameToSound.count(name) > 0; }

    board_test::BoardSpec layout{{"1 1 2", "3 4 5"}};
    SoundManager* sm = nullptr;
    BackgroundMusic* music = nullptr;
};

TEST_F(GameSceneSoundTest, ReenteringALevelRegistersItsEffectsOnceAndRestartsItsTrack) {
    ASSERT_TRUE(Load(layout));
    // Every effect the game's code plays by name is known while a level runs.
    for (const char* name :
         {"Button", "BuyPopButton", "CoinsPopButton", "BoosterAward", "Bomb", "ColorBomb", "Dynamite",
          "CubePress", "CubePressError", "Stone", "Ball", "IceBreak", "Collectable", "ReachedGoal"})
        EXPECT_TRUE(Registered(name)) << name;
    EXPECT_EQ(Track(), "MoveMusic");
    const int starts = music->trackStarts;

    ASSERT_TRUE(Load(layout)); // replay: the scene loads over itself
    EXPECT_FALSE(Logged("already registered"));
    EXPECT_TRUE(Registered("Bomb"));
    EXPECT_EQ(Track(), "MoveMusic");
    EXPECT_EQ(music->trackStarts, starts + 1) << "each level starts its track anew";

    SceneManager::LoadScene("SoundTestMap");
    Frames(2);
    EXPECT_FALSE(Registered("Bomb")) << "the scene takes its effects with it";
    EXPECT_TRUE(Registered("Button"));

    layout.limitType = Vorlane::Game::Common::LimitType::Time;
    ASSERT_TRUE(Load(layout)); // a second level
    EXPECT_FALSE(Logged("already registered"));
    EXPECT_TRUE(Registered("Bomb"));
    EXPECT_EQ(Track(), "TimeMusic");

    Play();
    TapCell(0, 0);
    const Names playing = sm->PlayingEffects();
    EXPECT_NE(std::find(playing.begin(), playing.end(), "CubePress"), playing.end())
        << "the board's effects reach the manager by name";
}

} // namespace
