/*
 * Holds the process-wide settings and requests in one static AppState and wraps a few system
 * services. Quit and Restart only raise flags; the caller polls them and acts, with Relaunch doing
 * the actual restart from the stored arguments.
 */
#include "host/platform/application.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace host {
namespace {
struct AppState {
    bool quit = false, restart = false, headless = false;
    int fps = 60;
    std::string dataPath = "./";
    std::string configPath = "./";
    std::vector<std::string> args;
};
AppState& A() {
    static AppState s;
    return s;
}
} // namespace

void Application::Quit() { A().quit = true; }
bool Application::quitRequested() { return A().quit; }
// Raises quit as well, so a loop that watches only quitRequested ends, and restartRequested then
// tells the two cases apart.
void Application::Restart() { A().restart = true, A().quit = true; }
bool Application::restartRequested() { return A().restart; }
const std::string& Application::identifier() {
    static const std::string id = "io.maskfall.Maskfall";
    return id;
}
bool Application::isHeadless() { return A().headless; }
void Application::SetHeadless(bool h) { A().headless = h; }
int Application::targetFrameRate() { return A().fps; }
void Application::SetTargetFrameRate(int fps) { A().fps = fps; }
const std::string& Application::persistentDataPath() { return A().dataPath; }
void Application::SetPersistentDataPath(std::string p) {
    // "saves" becomes "saves/"; an empty path stays empty, because adding the slash would turn it
    // into the root folder.
    if (!p.empty() && p.back() != '/') p += '/';
    A().dataPath = std::move(p);
}
const std::string& Application::configPath() { return A().configPath; }
void Application::SetConfigPath(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    A().configPath = std::move(p);
}
void Application::SetArguments(std::vector<std::string> args) { A().args = std::move(args); }
const std::vector<std::string>& Application::arguments() { return A().args; }
void Application::ResetRequests() { A().quit = A().restart = false; }

std::string Application::UserDataFolder() {
    char* pref = SDL_GetPrefPath("", "maskfall");
    std::string folder = pref ? pref : "./";
    SDL_free(pref);
    return folder;
}

std::string Application::ExecutablePath(const std::string& argv0) {
    std::error_code ec;
    // If the link cannot be read, argv0 is resolved against the current folder.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return exe.string();
}

// The stored arguments become the whole argv, so the first must be the program name. On success
// execv does not return and no destructors run, so anything worth keeping must be written before.
void Application::Relaunch() {
    std::vector<char*> argv;
    // The new run keeps the save it restarts for.
    for (auto& a : A().args)
        if (a != "--fresh-save") argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    std::perror("maskfall: restart failed");
}

unsigned long long Application::RunSeed() { return SDL_GetPerformanceCounter(); }

} // namespace host
