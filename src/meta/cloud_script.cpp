// Script commands for the cloud save, for scenario tests against the WebDAV server the tests start
// (its address, CA file and accounts are in the file named by MASKFALL_WEBDAV_ENV).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include <unistd.h>

#include "core/save_game_manager.h"
#include "host/core/log.h"
#include "host/core/scene.h"
#include "host/core/time.h"
#include "host/engine.h"
#include "host/input/input.h"
#include "host/inspect/inspector.h"
#include "host/platform/application.h"
#include "host/platform/atomic_file.h"
#include "host/platform/cloud_account.h"
#include "host/platform/credential_store.h"
#include "host/platform/game_services.h"
#include "host/platform/webdav_client.h"
#include "host/platform/webdav_game_services.h"
#include "meta/cloud_account_popup.h"
#include "meta/cloud_sync_state.h"
#include "meta/inspection.h"
#include "meta/me_first.h"
#include "meta/play_service_manager.h"

namespace {
using namespace host;

// A server of the script's own (cloud-private-server), which it may stop; "" = the fixture's.
std::string& PrivateServerDir() {
    static std::string dir;
    return dir;
}

std::map<std::string, std::string> ServerEnv(std::string& error) {
    std::map<std::string, std::string> env;
    const std::string privateEnv = PrivateServerDir().empty() ? "" : PrivateServerDir() + "/server.env";
    const char* path = privateEnv.empty() ? std::getenv("MASKFALL_WEBDAV_ENV") : privateEnv.c_str();
    if (!path) {
        error = "MASKFALL_WEBDAV_ENV names no test server";
        return env;
    }
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (auto eq = line.find('='); eq != std::string::npos) env[line.substr(0, eq)] = line.substr(eq + 1);
    if (!env.count("BASE")) error = std::string("no test server in ") + path;
    return env;
}

// The account the last cloud-connect set up, for the checks below.
DavAccount& Connected() {
    static DavAccount account;
    return account;
}

// Waits for one request (setup and checks only; the game itself never waits).
const HttpResponse& Finish(HttpRequest& r) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!r.Poll() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return r.response();
}

std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

// cloud-connect N FOLDER [wrong-password]: account N of the test server on its folder FOLDER (made
// empty), as the settings' cloud section would store it.
std::string Connect(const std::string& args) {
    std::istringstream in(args);
    int n = 0;
    std::string folder, variant;
    in >> n >> folder >> variant;
    if ((n != 1 && n != 2) || folder.empty()) return "cloud-connect needs 1|2 FOLDER [wrong-password]";
    std::string error;
    auto env = ServerEnv(error);
    if (!error.empty()) return error;
    DavAccount a;
    a.user = env["USER" + std::to_string(n)];
    a.password = env["PASS" + std::to_string(n)];
    a.caFile = env["CA_FILE"];
    a.folderUrl = env["BASE"] + "/dav/" + a.user + "/" + folder + "-" + std::to_string(::getpid()) + "/";
    {
        HttpRequest::Options o;
        o.method = "MKCOL";
        o.user = a.user, o.password = a.password, o.caFile = a.caFile, o.httpsOnly = true;
        HttpRequest mk(a.folderUrl, o);
        const long status = Finish(mk).status;
        if (status != 201 && status != 405) return "cloud-connect: the folder could not be made (" + std::to_string(status) + ")";
    }
    Connected() = a;
    const std::string config = Application::configPath();
    CloudAccount{a.folderUrl, a.user, a.caFile}.Save(config);
    auto passwords = CredentialStore::ForDesktop(config);
    if (!passwords->Save(a.folderUrl, a.user, variant == "wrong-password" ? a.password + "-wrong" : a.password, error))
        return "cloud-connect: " + error;
    return "";
}

// type-test-account N FOLDER url|user|password|ca: types that detail of account N on FOLDER (made
// on first use) into the focused field, as a player copying it from the server's page would.
std::string TypeTestAccount(const std::string& args) {
    std::istringstream in(args);
    int n = 0;
    std::string folder, what;
    in >> n >> folder >> what;
    std::string error;
    auto env = ServerEnv(error);
    if (!error.empty()) return error;
    if ((n != 1 && n != 2) || folder.empty()) return "type-test-account needs 1|2 FOLDER url|user|password|ca";
    DavAccount a;
    a.user = env["USER" + std::to_string(n)];
    a.password = env["PASS" + std::to_string(n)];
    a.caFile = env["CA_FILE"];
    a.folderUrl = env["BASE"] + "/dav/" + a.user + "/" + folder + "-" + std::to_string(::getpid()) + "/";
    if (Connected().folderUrl != a.folderUrl) {
        HttpRequest::Options o;
        o.method = "MKCOL";
        o.user = a.user, o.password = a.password, o.caFile = a.caFile, o.httpsOnly = true;
        HttpRequest mk(a.folderUrl, o);
        Finish(mk);
        Connected() = a;
    }
    const std::string text = what == "url" ? a.folderUrl : what == "user" ? a.user : what == "password" ? a.password
                             : what == "ca" ? a.caFile : "";
    if (text.empty()) return "type-test-account: url, user, password or ca";
    Input::TextTyped(text);
    Engine::Frame(false);
    return "";
}

// cloud-put TEXT: the saved game on the server becomes TEXT (one line), as another device's upload.
std::string Put(const std::string& args) {
    if (Connected().user.empty()) return "cloud-put needs cloud-connect first";
    DavClient dav(Connected());
    auto put = dav.Put(PlayServiceManager::kSaveName, args, {});
    const long status = Finish(*put).status;
    return status == 201 || status == 204 ? "" : "cloud-put: status " + std::to_string(status);
}

// cloud-startup: the launch with the account the settings now name (the home screen anew, with
// its sign-in curtain).
std::string Startup(const std::string&) {
    auto* m = PlayServiceManager::Instance();
    if (!m) return "cloud-startup: there is no cloud-save manager";
    m->ReloadAccount();
    MeFirst::startupDone = false;
    SceneManager::LoadScene("HomeScene");
    return "";
}

std::string ServerText(std::string& error) {
    DavClient dav(Connected());
    auto get = dav.Get(PlayServiceManager::kSaveName);
    const auto& r = Finish(*get);
    if (r.status != 200) error = "the server has no saved game (status " + std::to_string(r.status) + ")";
    return r.body;
}

// expect-cloud-equals-save: the server's saved game is the local "GameData.json", byte for byte.
std::string ExpectCloudEqualsSave(const std::string&) {
    std::string error;
    const std::string server = ServerText(error);
    if (!error.empty()) return error;
    auto* store = SaveGameManager::Instance();
    if (!store) return "no save store";
    const std::string local = ReadWholeFile(store->mFileName);
    if (server != local) return "the cloud copy differs from GameData.json:\n" + server + "\n---\n" + local;
    return "";
}

// expect-cloud-contains TEXT: the server's saved game holds TEXT.
std::string ExpectCloudContains(const std::string& args) {
    std::string error;
    const std::string server = ServerText(error);
    if (!error.empty()) return error;
    return server.find(args) != std::string::npos ? "" : "the cloud copy lacks '" + args + "':\n" + server;
}

// expect-cloud-description TEXT: the saved game's description property starts with TEXT.
std::string ExpectCloudDescription(const std::string& args) {
    DavClient dav(Connected());
    auto find = dav.Propfind(PlayServiceManager::kSaveName, {kSavedGameDescription});
    const auto& r = Finish(*find);
    std::string error;
    auto list = ParseMultistatus(r.body, error);
    const std::string* d = list && !list->empty() ? list->front().Find(kSavedGameDescription) : nullptr;
    if (!d) return "the saved game has no description";
    return d->starts_with(args) ? "" : "description is '" + *d + "'";
}

// cloud-settle: runs frames until the cloud has been idle for 1.5 s of game time (at most 30 s of
// real time): the network takes real time, which a script's virtual clock does not wait for.
std::string Settle(const std::string&) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int quiet = 0;
    while (quiet < 90) {
        if (std::chrono::steady_clock::now() > end) return "cloud-settle: the cloud is still busy after 30 s";
        Engine::Frame(false);
        if (Application::quitRequested()) return "";
        if (GameServices::Current().idle()) {
            ++quiet;
        } else {
            quiet = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return "";
}

// The test server's start and stop script (MASKFALL_WEBDAV_SCRIPT) run on a folder of the save folder.
std::string RunServerScript(const std::string& verb) {
    const char* script = std::getenv("MASKFALL_WEBDAV_SCRIPT");
    if (!script) return "MASKFALL_WEBDAV_SCRIPT names no server script";
    const std::string command = "'" + std::string(script) + "' " + verb + " '" + PrivateServerDir() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? "" : "the server script failed: " + verb;
}

// cloud-private-server: starts a WebDAV server of this script's own; later cloud-connect lines use it.
std::string PrivateServer(const std::string&) {
    PrivateServerDir() = Application::persistentDataPath() + "webdav-server";
    // However the script ends, the server it started stops with it.
    static const bool stopAtExit = [] {
        std::atexit([] { RunServerScript("stop"); });
        return true;
    }();
    (void)stopAtExit;
    return RunServerScript("start");
}

// cloud-stop-server-on-sign-in: the private server stops the moment the next sign-in succeeds,
// before the download that follows it.
std::string StopServerOnSignIn(const std::string&) {
    auto* m = PlayServiceManager::Instance();
    if (!m || PrivateServerDir().empty()) return "cloud-stop-server-on-sign-in needs cloud-private-server first";
    auto id = std::make_shared<int>(0);
    *id = m->onSignedIn.AddListener([id] {
        if (auto* m = PlayServiceManager::Instance()) m->onSignedIn.RemoveListener(*id);
        RunServerScript("stop");
    });
    return "";
}

// expect-backup-contains TEXT: the newest before-cloud backup beside the save holds TEXT.
std::string ExpectBackupContains(const std::string& args) {
    auto* store = SaveGameManager::Instance();
    if (!store) return "no save store";
    const std::string dir = std::filesystem::path(store->mFileName).parent_path().string();
    const auto backups = CloudSyncState::Backups(dir);
    if (backups.empty()) return "no before-cloud backup in " + dir;
    const std::string text = ReadWholeFile((std::filesystem::path(dir) / backups.back()).string());
    return text.find(args) != std::string::npos
               ? ""
               : "the backup " + backups.back() + " lacks '" + args + "':\n" + text;
}

// expect-logged TEXT: a line of the log since the start of the script is exactly TEXT (a final
// "*" matches any rest of the line).
bool WasLogged(const std::string& args) {
    const bool prefix = !args.empty() && args.back() == '*';
    const std::string want = prefix ? args.substr(0, args.size() - 1) : args;
    for (const std::string& l : LogLines())
        if (prefix ? l.starts_with(want) : l == want) return true;
    return false;
}
std::string ExpectLogged(const std::string& args) {
    return WasLogged(args) ? "" : "nothing logged as '" + args + "'";
}

// expect-restart SECONDS [AT_LEAST]: the game asks to restart itself within SECONDS of game time,
// and not before AT_LEAST seconds (0 unless given); the script goes on as if the new run had started.
std::string ExpectRestart(const std::string& args) {
    double limit = 0, atLeast = 0;
    std::istringstream in(args);
    in >> limit;
    if (!(in >> atLeast)) atLeast = 0;
    const double start = Time::unscaledTime();
    while (!Application::restartRequested() && Time::unscaledTime() - start < limit)
        Engine::Frame(false);
    const double took = Time::unscaledTime() - start;
    if (!Application::restartRequested()) return "no restart within " + std::to_string(limit) + " s";
    Application::ResetRequests();
    if (took >= atLeast) return "";
    return "the restart came after " + std::to_string(took) + " s, before " + std::to_string(atLeast) + " s";
}
} // namespace

void InspectCloud() {
    Inspector::AddDumpField("cloud", DumpCloud);
    Inspector::AddDumpField("loginFailed", DumpLoginFailed);
    Inspector::AddDumpField("cloudAccountPopup", Vorlane::Game::Popups::DumpCloudAccountPopup);
    Log::AddListener([](LogLevel, const std::string& line) { LogLines().push_back(line); });
    Inspector::AddCommand("cloud-connect", Connect);
    Inspector::AddCommand("cloud-put", Put);
    Inspector::AddCommand("type-test-account", TypeTestAccount);
    Inspector::AddCommand("cloud-startup", Startup);
    Inspector::AddCommand("cloud-settle", Settle);
    Inspector::AddCommand("cloud-private-server", PrivateServer);
    Inspector::AddCommand("cloud-stop-server-on-sign-in", StopServerOnSignIn);
    Inspector::AddCommand("type", [](const std::string& args) {
        Input::TextTyped(args);
        Engine::Frame(false);
        return std::string();
    });
    Inspector::AddCommand("expect-cloud-equals-save", ExpectCloudEqualsSave);
    Inspector::AddCommand("expect-cloud-contains", ExpectCloudContains);
    Inspector::AddCommand("expect-cloud-description", ExpectCloudDescription);
    Inspector::AddCommand("expect-backup-contains", ExpectBackupContains);
    Inspector::AddCommand("expect-logged", ExpectLogged);
    Inspector::AddCommand("expect-not-logged", [](const std::string& args) {
        return WasLogged(args) ? "'" + args + "' was logged" : std::string();
    });
    Inspector::AddCommand("expect-restart", ExpectRestart);
}
