#include "app/app.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/command_line.h"
#include "app/input_script.h"
#include "app/script_runner.h"
#include "app/template_check.h"
#include "core/inspection.h"
#include "core/motion.h"
#include "core/world_time_api.h"
#include "framework/applovin_manager.h"
#include "framework/inspection.h"
#include "framework/popup_manager.h"
#include "framework/sound_manager.h"
#include "host/core/log.h"
#include "host/core/random.h"
#include "host/core/scene.h"
#include "host/core/time.h"
#include "host/engine.h"
#include "host/frame/frame_stats.h"
#include "host/platform/application.h"
#include "host/platform/cloud_account.h"
#include "host/platform/credential_store.h"
#include "host/platform/http_client.h"
#include "host/resources/asset_loader.h"
#include "host/resources/resources.h"
#include "meta/achievement_popup.h"
#include "meta/comic_scene.h"
#include "meta/facts_rewards_registry.h"
#include "meta/home_scene.h"
#include "meta/inspection.h"
#include "meta/map_registry.h"
#include "meta/meta_registry.h"
#include "rules/game_scene_flow.h"
#include "rules/inspection.h"

namespace app {
namespace fs = std::filesystem;

namespace {
// The data folder: given, installed beside the binary, or the build tree's.
fs::path FindDataDir(const CommandLine& cl, const char* argv0) {
    if (!cl.dataDir.empty()) return cl.dataDir;
    if (const char* env = std::getenv("MASKFALL_DATA")) return env;
    std::error_code ec;
    fs::path exe = host::Application::ExecutablePath(argv0);
    fs::path installed = exe.parent_path().parent_path() / "share" / "maskfall";
    if (fs::is_directory(installed / "Levels", ec) || fs::is_directory(installed / "Game", ec)) return installed;
    if (fs::is_directory(MASKFALL_BUILD_DATA_DIR, ec)) return MASKFALL_BUILD_DATA_DIR;
    return MASKFALL_INSTALL_DATA_DIR;
}

// The configuration folder: given, a folder of the save folder in headless runs (so tests never
// see the player's account), or the desktop's ($XDG_CONFIG_HOME/maskfall, ~/.config/maskfall).
fs::path FindConfigDir(const CommandLine& cl, const fs::path& saveDir, bool headless) {
    if (!cl.configDir.empty()) return cl.configDir;
    if (headless) return saveDir / "config";
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return fs::path(xdg) / "maskfall";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config" / "maskfall";
    return saveDir / "config";
}

fs::path FindSaveDir(const CommandLine& cl) {
    if (!cl.saveDir.empty()) return cl.saveDir;
    return host::Application::UserDataFolder();
}

// The advert deployment: --ads-file when given (a broken one stops the start with its reason), else
// the data folder's "ads" (a broken one only logs and shows no adverts).
bool LoadAdDeployment(const CommandLine& cl) {
    if (cl.adsFile.empty()) {
        ApplovinManager::deployment = AdDeployment::Load();
        return true;
    }
    std::ifstream in(cl.adsFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "maskfall: cannot read the ads file '%s'\n", cl.adsFile.c_str());
        return false;
    }
    try {
        ApplovinManager::deployment = AdDeployment::Parse(text.str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "maskfall: %s: %s\n", cl.adsFile.c_str(), e.what());
        return false;
    }
    return true;
}

// The folders and files the options name, checked before anything starts: "" when all are usable.
std::string CheckPaths(const CommandLine& cl) {
    std::error_code ec;
    if (!cl.dataDir.empty() && !fs::is_directory(cl.dataDir, ec))
        return "--data-dir '" + cl.dataDir + "' is not a folder";
    if (!cl.overlayDir.empty() && !fs::is_directory(cl.overlayDir, ec))
        return "--overlay '" + cl.overlayDir + "' is not a folder";
    if (!cl.script.empty() && !fs::is_regular_file(cl.script, ec))
        return "--script '" + cl.script + "' is not a script file";
    if (!cl.screenshot.empty()) {
        const fs::path file(cl.screenshot);
        const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
        if (fs::is_directory(file, ec)) return "--screenshot '" + cl.screenshot + "' is a folder";
        if (!fs::is_directory(folder, ec) || ::access(folder.c_str(), W_OK) != 0)
            return "--screenshot '" + cl.screenshot + "' cannot be written: no writable folder '" +
                   folder.string() + "'";
    }
    return "";
}

// Whether `relative` (inside the save folder) names something the game writes there: the save file,
// its temporary, moved-aside and before-cloud copies, the cloud sync state, the log, the fact files,
// the configuration folder of headless runs, the advert cache, the scripts' private cloud server,
// and their folders.
bool IsGameFile(const std::string& relative, bool folder) {
    auto startsWith = [&](const std::string& prefix) { return relative.rfind(prefix, 0) == 0; };
    if (folder)
        return relative == "Resources" || relative == "Resources/FactsList" || relative == "config" ||
               relative == "ad-cache" || relative == "webdav-server" || startsWith("webdav-server/");
    // The downloaded adverts, and the scripts' private cloud server.
    if (startsWith("ad-cache/") && relative.find('/', 9) == std::string::npos) return true;
    if (startsWith("webdav-server/")) return true;
    for (const char* file :
         {"GameData.json", "CloudSync.json", "Resources/FactsList/Facts.json",
          "Resources/FactsList/FactTracker.json", "config/cloud-account.json", "config/cloud-password"}) {
        const std::string name(file);
        if (relative == name || startsWith(name + ".tmp")) return true;
    }
    return relative == "maskfall.log" || startsWith("GameData.json.corrupt-") ||
           startsWith("GameData.json.before-cloud-");
}

// --fresh-save: removes the game's own files from the save folder, and nothing at all when the
// folder holds anything else (a mistyped --save-dir must never cost the user their files).
// Returns "" or why nothing was removed.
std::string EmptySaveFolder(const fs::path& folder) {
    std::error_code ec;
    const auto status = fs::symlink_status(folder, ec);
    if (ec || !fs::exists(status)) return "";
    if (!fs::is_directory(status)) return "'" + folder.string() + "' is not a folder; nothing was removed";
    std::vector<fs::path> files, folders;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string relative = fs::relative(it->path(), folder, ec).generic_string();
        const auto entry = it->symlink_status(ec);
        const bool isFolder = fs::is_directory(entry), isFile = fs::is_regular_file(entry);
        if ((!isFolder && !isFile) || !IsGameFile(relative, isFolder))
            return "'" + folder.string() + "' holds '" + relative +
                   "', which is not the game's; nothing was removed";
        (isFolder ? folders : files).push_back(it->path());
    }
    if (ec) return "'" + folder.string() + "' cannot be read (" + ec.message() + "); nothing was removed";
    for (const auto& file : files)
        fs::remove(file, ec);
    // Deepest first, and only when empty.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        fs::remove(*it, ec);
    return "";
}

} // namespace

void RegisterGame() {
    RegisterMetaTemplates();
    RegisterAchievements();
    Vorlane::Game::Scenes::RegisterGameScene();
    Vorlane::Game::Scenes::RegisterFlowTemplates();
    RegisterMapScenes();
    RegisterFactsAndRewardTemplates();
    Marrowick::Scripts::RegisterComicScene();

    // What scripted play can read and do, each subsystem in turn; the order of the calls is the
    // order of the dump's fields.
    InspectCloud();
    InspectAds();
    InspectPlayerData();
    InspectSettings();
    InspectAchievements();
    Vorlane::Core::InspectSound();
    Vorlane::Game::Scenes::InspectPlayScene();
    Vorlane::Game::Scenes::InspectLevelFlow();
    InspectFactsAndRewards();
    InspectMap();
    InspectComics();
    Vorlane::Core::InspectScreens();
    Vorlane::Core::InspectTextures();
    RegisterTemplateCheck();
    RegisterInputScript();
}

int RunMaskfall(int argc, char** argv) {
    host::FrameStats::MarkStart();
#ifdef __GLIBC__
    // Pictures made and dropped during play (turned and stretched copies, a few hundred KiB each)
    // get pages of their own that go back to the system when freed. Left to itself, glibc raises
    // this threshold after the first such free and keeps them in its heap instead: one chain of
    // boosters left some 25 MiB resident that nothing used any more.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    std::vector<std::string> args(argv, argv + argc);
    host::Application::SetArguments(args);
    std::string error;
    auto parsed = ParseCommandLine(args, error);
    if (!parsed) {
        std::fprintf(stderr, "maskfall: %s\n", error.c_str());
        return 2;
    }
    const CommandLine& cl = *parsed;
    if (cl.help) {
        std::printf("%s", HelpText().c_str());
        return 0;
    }
    if (cl.version) {
        std::printf("maskfall %s\n", MASKFALL_VERSION);
        return 0;
    }
    bool headless = cl.headless || !cl.script.empty();
    if (const std::string bad = CheckPaths(cl); !bad.empty()) {
        std::fprintf(stderr, "maskfall: %s\n", bad.c_str());
        return 2;
    }

    fs::path saveDir = FindSaveDir(cl);
    std::error_code ec;
    if (cl.freshSave) {
        if (const std::string refused = EmptySaveFolder(saveDir); !refused.empty()) {
            std::fprintf(stderr, "maskfall: --fresh-save: %s\n", refused.c_str());
            return 2;
        }
    }
    fs::create_directories(saveDir, ec);
    host::Application::SetPersistentDataPath(saveDir.string());
    host::Log::OpenFile((saveDir / "maskfall.log").string());
    const fs::path configDir = FindConfigDir(cl, saveDir, headless);
    host::Application::SetConfigPath(configDir.string());

    std::vector<fs::path> search;
    if (!cl.overlayDir.empty()) search.emplace_back(cl.overlayDir);
    search.push_back(FindDataDir(cl, argv[0]));
    host::Resources::SetSearchPaths(search);

    if (!cl.clock.empty()) {
        auto start = host::DateTime::Parse(cl.clock);
        // The reader stops after the seconds; text after them is a mistake, not part of the time.
        if (!start || start->ToIso() != cl.clock) {
            std::fprintf(stderr, "maskfall: --clock needs YYYY-MM-DDTHH:MM:SS, got '%s'\n", cl.clock.c_str());
            return 2;
        }
        host::Clock::UseVirtual(*start);
    } else if (headless) {
        host::Clock::UseVirtual(*host::DateTime::Parse("2026-01-01T12:00:00"));
    }
    host::Random::Seed(cl.seed.value_or(headless ? 1 : static_cast<uint64_t>(host::Application::RunSeed())));

    host::Engine::Options eo;
    eo.headless = headless;
    eo.width = cl.width;
    eo.height = cl.height;
    eo.fullscreen = cl.fullscreen;
    eo.silent = cl.mute;
    Motion::Force(cl.reducedMotion);
    eo.frameStats = cl.frameStats;
    eo.loadOnWorkers = !cl.loadInPlace;
    eo.restAfterSeconds = cl.restAfter;
    if (!host::Engine::Init(eo)) return 1;
    if (!headless && eo.loadOnWorkers && cl.setup.empty()) {
        // The home screen's large pictures decode on the loader's workers while the rest of the
        // game starts up here, so its first frame is shown as soon as that is done. A setup script
        // chooses the first screen itself (and runs with art decoded in place): nothing is asked
        // for ahead of it.
        host::AssetLoader::SetThreaded(true);
        Vorlane::Game::Scenes::HomeScene::PrefetchFirstFrameArt();
    }
    // The UI's effects decode in the windowed loop's spare time after its first frame (or when first
    // played, if that is sooner); headless runs and scripts decode them as the sound manager is made.
    Vorlane::Core::SoundManager::decodeEffectsLater = !headless && cl.setup.empty();

    RegisterGame();
    // Only a windowed run asks the internet for the time; headless runs never go online (scripts
    // set the time with "internet-time").
    if (!headless) WorldTimeAPI::source = WorldTimeAPI::HttpsSource();
    PopupManager::logPanelEnabled = cl.logPanel;
    {
        // The cloud account the settings name, or none (then the game plays offline).
        auto passwords = host::CredentialStore::ForDesktop(configDir.string());
        std::string why;
        host::GameServices::Install(host::GameServicesFromSettings(configDir.string(), *passwords, why));
        host::Log::Info("Cloud save: " + why + " (passwords in the " + std::string(passwords->kind()) + ")");
    }
    if (!cl.caFile.empty()) host::HttpRequest::SetDefaultCaFile(cl.caFile);
    if (!LoadAdDeployment(cl)) {
        // The window and its desktop services are up by now: close them as a normal end does.
        host::Engine::Shutdown();
        return 2;
    }
    CreatePersistentObjects(); // until the home scene creates them
    // The ad back end is chosen before the manager's first frame, from the deployment, the
    // player's stored choice and the command line; the settings' switch chooses again.
    const AdChoice adChoice{cl.noAds, (saveDir / "ad-cache").string(), !headless};
    ApplovinManager::onAdvertsChoiceChanged = [adChoice] {
        host::ads::AdNetwork::Install(MakeAdNetwork(ApplovinManager::deployment, AdvertsAllowed(), adChoice));
        if (ApplovinManager* manager = ApplovinManager::Instance) {
            manager->_isBannerShowing = false;
            if (manager->connected()) manager->ConnectToNetwork();
        }
    };
    host::ads::AdNetwork::Install(MakeAdNetwork(ApplovinManager::deployment, AdvertsAllowed(), adChoice));
    host::SceneManager::LoadScene("HomeScene");

    int status = 0;
    if (!cl.script.empty()) {
        status = ScriptRunner::Run(cl.script);
    } else if (headless) {
        int64_t frames = cl.frames.value_or(1);
        for (int64_t i = 0; i < frames && !host::Application::quitRequested(); ++i) host::Engine::Frame(false);
    } else {
        int64_t limit = cl.frames.value_or(-1);
        if (!cl.setup.empty()) {
            status = ScriptRunner::Run(cl.setup);
            // The setup's steps were never shown: the frame figures are of the window's frames.
            host::FrameStats::Reset();
            // Its art decoded in place, step for step as a script's; the window's first frame then
            // hands what it draws to the loader's workers all at once, as a plain start does, rather
            // than decode picture after picture in one step of up to a quarter second.
            if (eo.loadOnWorkers) host::AssetLoader::SetThreaded(true);
        }
        if (status == 0 && !host::Application::quitRequested())
            host::Engine::RunWindowed([limit] {
                if (limit >= 0 && host::Time::frameCount() >= limit) host::Application::Quit();
            });
    }
    if (!cl.screenshot.empty() && !host::Engine::SaveScreenshot(cl.screenshot)) {
        std::fprintf(stderr, "maskfall: couldn't write the screenshot '%s'\n", cl.screenshot.c_str());
        if (status == 0) status = 2;
    }
    bool restart = host::Application::restartRequested();
    ApplovinManager::onAdvertsChoiceChanged = {};
    host::Engine::Shutdown();
    host::Log::CloseFile();
    // A script's run ends where the game restarts itself; the script saw the request.
    if (restart && cl.script.empty()) host::Application::Relaunch();
    return status;
}

} // namespace app
