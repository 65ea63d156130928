#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    bool help = false, version = false;
    bool headless = false, fullscreen = false;
    int width = 540, height = 960;
    std::optional<int64_t> frames;       // quit after N frames
    std::string screenshot;              // PNG of the last frame
    std::optional<uint64_t> seed;
    std::string dataDir, saveDir, overlayDir;
    std::string configDir;               // the cloud account's settings and password file
    std::string script;                  // headless script to run
    std::string setup;                   // script run in the window before its own loop
    std::string clock;                   // virtual local start time
    bool freshSave = false;              // start with an empty save folder (tests)
    bool logPanel = false;               // show the developer log panel
    bool mute = false;
    bool reducedMotion = false;          // no shakes, zooms or big flashes, thinner bursts
    bool noAds = false;                  // show no adverts, whatever the settings say
    std::string adsFile;                 // the advert deployment file instead of the data folder's "ads"
    std::string caFile;                  // certificates to trust instead of the system's (tests)
    bool frameStats = false;             // print frame counts and times at exit
    bool loadInPlace = false;            // the window decodes art on the main thread
    double restAfter = 60;               // seconds without input before ambient looks hold still
};

// Parses argv; on a malformed option returns nullopt and sets `error`.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string HelpText();

} // namespace app
