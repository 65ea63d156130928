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
};

} // namespace host
