#include "host/platform/application.h"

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

} // namespace host
