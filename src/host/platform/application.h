#pragma once
#include <string>
#include <vector>

namespace host {

// Application services: quitting, restarting, identity, frame rate.
class Application {
public:
    static void Quit();
    static bool quitRequested();
    // Starts the program anew (desktop: re-executes itself with the same arguments).
    static void Restart();
    static bool restartRequested();
    static const std::string& identifier(); // "io.maskfall.Maskfall"
    static bool isEditor() { return false; }
    static bool isHeadless();
    static void SetHeadless(bool headless);
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps); // 0 or less: uncapped (vsync only)
    // The player's writable folder, ending with '/'.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // The player's configuration folder (the cloud account, its password file), ending with '/'.
    static const std::string& configPath();
    static void SetConfigPath(std::string path);
    static void SetArguments(std::vector<std::string> args);
    static const std::vector<std::string>& arguments();
    static void ResetRequests();

    // ---- what the operating system tells ----------------------------------------------------------
    // The user's folder for this game's save and log (desktop: $XDG_DATA_HOME/maskfall/), or "./"
    // when the system names none.
    static std::string UserDataFolder();
    // The running program's file (for the data folder installed beside it); `argv0` is the
    // fallback where the system cannot say.
    static std::string ExecutablePath(const std::string& argv0);
    // Replaces this process with a fresh run of the same program and arguments; returns only when
    // that failed (the reason is printed).
    static void Relaunch();
    // A seed that differs between runs (windowed play; headless runs seed with a fixed value).
    static unsigned long long RunSeed();
};

} // namespace host
