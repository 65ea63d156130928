/*
 * Turns the program's arguments into a CommandLine record and holds the text that --help shows.
 * Parsing is one pass from left to right: each option sets its field, a repeated option replaces
 * the earlier value, and the first bad argument ends the pass with a message and no record.
 * Options with a value share one small lambda that takes the following argument and moves the loop
 * past it. The help text is a plain literal with no link to the parser or to the script commands
 * it lists, so a change to either has to be made here by hand as well.
 */
#include "app/command_line.h"

#include <charconv>
#include <cstdio>

namespace app {
namespace {
// Reads the whole of `s` as one number. std::from_chars ignores the locale and skips neither
// leading spaces nor a plus sign, so " 5" and "+5" are refused. When no number can be read, or it
// does not fit T, `out` keeps the value it had, which is why callers look at the result first.
template <class T> bool ParseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // Both tests are needed: for "12x" from_chars succeeds with 12 and leaves p at the x, so only
    // the comparison with the end refuses it. An empty string fails through ec.
    return ec == std::errc{} && p == s.data() + s.size();
}
} // namespace

// Starts from the defaults in CommandLine and changes only what the arguments name. `error` is
// written only on failure, and a null result goes with a filled `error`. Parsing does not stop at
// --help or --version, so a bad argument after them still makes the whole call fail.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    // args[0] is the program's own name. An empty vector skips the loop too and yields the
    // defaults.
    for (size_t i = 1; i < args.size(); ++i) {
        // This refers to the element, not to the index, so it still names the option after value()
        // has moved i on. The error messages and the second chain of comparisons below rely on
        // that.
        const std::string& a = args[i];
        // Fetches the argument after the option, or sets `error` and returns null when the option
        // came last: a final "--seed" gives "--seed needs a number". The next argument is taken
        // even if it starts with dashes, so "--seed --mute" fails on the number, not on a missing
        // value. The pointer leads into `args`, so nothing is copied until a field is assigned.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            // The increment comes before the access and acts on the loop's own counter. Without it
            // the loop would meet the value next and refuse it as an unknown option.
            return &args[++i];
        };
        // Options are compared as whole strings, so a value must be an argument of its own:
        // "--frames=5" matches none of these and ends in the unknown-option branch.
        if (a == "--help" || a == "-h")
            cl.help = true;
        else if (a == "--version")
            cl.version = true;
        else if (a == "--headless")
            cl.headless = true;
        else if (a == "--fullscreen")
            cl.fullscreen = true;
        else if (a == "--fresh-save")
            cl.freshSave = true;
        else if (a == "--log-panel")
            cl.logPanel = true;
        else if (a == "--mute")
            cl.mute = true;
        else if (a == "--reduced-motion")
            cl.reducedMotion = true;
        else if (a == "--no-ads")
            cl.noAds = true;
        else if (a == "--frame-stats")
            cl.frameStats = true;
        else if (a == "--load-in-place")
            cl.loadInPlace = true;
        else if (a == "--frames") {
            // Call value() once per option, since each call consumes an argument. The null test
            // must come before *v is read.
            auto* v = value("a number of frames");
            int64_t n = 0;
            // value() has already written the message, so there is nothing to add here.
            if (!v) return std::nullopt;
            // Zero is accepted and is not the same as leaving the option out, which keeps
            // cl.frames empty. The return below uses the comma operator: it assigns the message
            // first, then yields nullopt as the result. The other options with checked values do
            // the same.
            if (!ParseNumber(*v, n) || n < 0)
                return error = "--frames needs a number of frames, got '" + *v + "'", std::nullopt;
            cl.frames = n;
        } else if (a == "--rest-after") {
            // Read as a double, so fractions such as 2.5 are accepted. Without the option the
            // default in CommandLine stays.
            auto* v = value("a number of seconds");
            double s = 0;
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, s) || s < 0)
                return error = "--rest-after needs a number of seconds, got '" + *v + "'", std::nullopt;
            cl.restAfter = s;
        } else if (a == "--seed") {
            auto* v = value("a number");
            // Being unsigned, this needs no range test of its own: from_chars takes no minus sign
            // for unsigned types, so "-1" is refused, as is a number above the 64-bit range.
            uint64_t n = 0;
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, n)) return error = "--seed needs a number, got '" + *v + "'", std::nullopt;
            cl.seed = n;
        } else if (a == "--windowed") {
            auto* v = value("a size such as 540x960");
            if (!v) return std::nullopt;
            // Splits at the first lowercase x. For "540x960" x is 3, the width comes from "540"
            // and the height from "960". In "540x960x2" the second part is "960x2", which
            // ParseNumber refuses.
            auto x = v->find('x');
            int w = 0, h = 0;
            // The npos test has to stay first. Without it "540" would pass as 540 by 540, because
            // substr(0, npos) is the whole text and npos + 1 wraps round to 0, which is the whole
            // text again. The limits are inclusive, 100 to 16384 for each side, and are tested
            // only once both numbers have been read.
            if (x == std::string::npos || !ParseNumber(v->substr(0, x), w) ||
                !ParseNumber(v->substr(x + 1), h) || w < 100 || h < 100 || w > 16384 || h > 16384)
                return error = "--windowed needs a size such as 540x960, got '" + *v + "'", std::nullopt;
            // Sets the size only; a --fullscreen given before or after stays in force in the
            // record.
            cl.width = w, cl.height = h;
        } else if (a == "--screenshot" || a == "--data-dir" || a == "--save-dir" || a == "--overlay" || a == "--config-dir" ||
                   a == "--script" || a == "--clock" || a == "--ads-file" || a == "--ca-file" ||
                   a == "--setup") {
            // These values are kept as plain text and not checked here, so a bad path or time
            // passes the parser. Their fields are empty by default, so an empty argument looks the
            // same as leaving the option out.
            auto* v = value("a value");
            if (!v) return std::nullopt;
            // The names must match the condition above. The final else stands for --clock, so a
            // new option added to the condition but not to this chain would silently overwrite
            // cl.clock.
            if (a == "--screenshot")
                cl.screenshot = *v;
            else if (a == "--data-dir")
                cl.dataDir = *v;
            else if (a == "--save-dir")
                cl.saveDir = *v;
            else if (a == "--overlay")
                cl.overlayDir = *v;
            else if (a == "--config-dir")
                cl.configDir = *v;
            else if (a == "--script")
                cl.script = *v;
            else if (a == "--ads-file")
                cl.adsFile = *v;
            else if (a == "--ca-file")
                cl.caFile = *v;
            else if (a == "--setup")
                cl.setup = *v;
            else
                cl.clock = *v;
        } else {
            // Arguments without dashes end here too, as the program takes no positional ones.
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    // Reached only when every argument was accepted.
    return cl;
}

// Returns the complete text, ending in a line break, so it can be printed as it is.
std::string HelpText() {
    // In a raw string the line breaks, spaces and backslashes count as written, so the columns are
    // aligned by hand. A closing parenthesis directly followed by a double quote would end the
    // literal early. The defaults quoted here, such as 540x960 and 60 seconds, repeat the initial
    // values in CommandLine and must follow them.
    return R"(Usage: maskfall [OPTIONS]

A casual puzzle game among the temples of the ancient Maya.

Options:
  --help                 show this text and exit
  --version              show the version and exit
  --windowed WxH         window size in pixels (default 540x960)
  --fullscreen           fill the screen
  --mute                 no sound
  --reduced-motion       no screen shakes, comic zooms or big flashes and thinner particle bursts,
                         whatever the settings say (the rules and their timings stay)
  --headless             run without a window or audio (a software renderer draws into memory)
  --frames N             quit after N frames
  --screenshot FILE      write the last frame as PNG when quitting (works headless)
  --seed N               seed the random numbers (repeatable boards)
  --data-dir DIR         the game's data folder (levels, art, audio, fonts)
  --save-dir DIR         the folder of the save file and the log
  --fresh-save           empty the save folder first (tests)
  --config-dir DIR       the folder of the cloud account settings (default $XDG_CONFIG_HOME/maskfall;
                         headless runs: DIR/config of the save folder)
  --overlay DIR          look resources up in DIR before the data folder
  --no-ads               show no adverts and send no advert request
  --ads-file FILE        read the advert deployment settings from FILE instead of the data
                         folder's ads.json (see docs/ads.md)
  --ca-file FILE         trust the certificates in FILE instead of the system's (tests against a
                         local server)
  --clock T              start a virtual local clock at T (YYYY-MM-DDTHH:MM:SS)
  --script FILE          run a headless script (see below), then quit
  --log-panel            show the developer log panel
  --rest-after S         hold the idle animations still after S seconds without input (default 60)
  --frame-stats          print at exit the frames drawn and skipped, the median, 99th percentile
                         and worst frame time, when the first frame was shown and the worst
                         frame of each scene change
  --load-in-place        decode art on the main thread in the window too, as headless
                         runs do (to compare scene changes with the loader's workers)
  --setup FILE           run a script in the window first (no frames shown), then play on: a
                         benchmark starts on the screen it needs

Script commands (one per line; blank lines and lines starting with # are skipped):
  frames N               run N frames
  wait S                 run frames until S seconds of game time have passed
  play N                 start level N as the level-start popup's play button does
  scene NAME             change to scene NAME through its transition, run until it has started
  tap C R                tap the centre of board cell column C, row R (down, then up a frame later)
  tap-at X Y             tap canvas point X, Y (1080 x 1920 reference, origin top-left)
  click PATH             click a UI button by object path or name, or PopupClass/ButtonName
  back                   press the back key
  set-int KEY V          PlayerData.SetInt
  set-string KEY V       PlayerData.SetString (V runs to the end of the line)
  dump                   print the game state as one line of JSON
  expect KEY VALUE       fail unless the state's KEY (as dump writes it) equals the JSON VALUE
  screenshot FILE        write the current frame as PNG
  draw                   draw the current frame without showing it (a setup leaves the screen's
                         art ready, so the window's first frame is like the next)
  background S           send the app to the background for S seconds of clock time, then back
  open-popup PATH        open the popup template PATH (Popups/BuyLivesPopup) on the current screen
  message TEXT           show TEXT as a toast (also logged and added to the log panel)
  log-message TEXT       log TEXT and add it to the log panel, without a toast
  alert TITLE | TEXT     open the alert popup with a title and a text
  toggle-log-panel       show or hide the developer log panel
  key NAME               press and release a key through the event queue: up down left right enter
                         space tab shift-tab escape p
  pad BUTTON             press a gamepad button: a b start up down left right, or push the left
                         stick: stick-left stick-right stick-up stick-down
  finger PHASE ID X Y    a touch-screen finger through the event queue: PHASE down, move or up, X
                         and Y the share of the window's width and height from its top-left corner
  check-templates        open and close every template on the current screen and fail on a button
                         without a listener, a sprite without art or two siblings of one name
  show-keys KEY...       name the player data keys the dump field "keys" reports
  set-unlocked-next-level B   the game manager's unlockedNextLevel = B (0 or 1), as a frontier win sets it
  set-last-selected-level N   the game manager's lastSelectedLevel = N (the map's walk start)
  internet-time T        the internet time is T (local YYYY-MM-DDTHH:MM:SS) as if just fetched; "off":
                         not known. Headless runs never fetch it, so it is unknown until set
  daily-reward-settings MIN MAX PERIOD   daily reward popups opened from now on offer MIN to MAX-1
                         coins every PERIOD seconds (shipped: 100 500 86400)
  fact-interval S        level maps opened from now on show a Mayan fact at most every S seconds (default 10)
  write-save-file PATH TEXT   write TEXT as the file PATH inside the save folder ("Resources/FactsList/Facts.json")
  remove-save-file PATH  delete the file PATH inside the save folder
Cloud save, against the test WebDAV server named by MASKFALL_WEBDAV_ENV (tests/support/webdav_server.sh):
  cloud-connect N FOLDER [wrong-password]   store account N (1 or 2) on a fresh FOLDER as the settings would
  cloud-put TEXT         the server's saved game becomes TEXT, as another device's upload
  cloud-private-server   start a WebDAV server of the script's own (MASKFALL_WEBDAV_SCRIPT) for what follows
  cloud-stop-server-on-sign-in   that server stops the moment the next sign-in succeeds
  cloud-startup          launch anew with the stored account: the home screen with its sign-in
  type-test-account N FOLDER url|user|password|ca   type that detail of test account N on FOLDER
  type TEXT              type TEXT into the focused text field (click the field first)
  cloud-settle           run frames until the cloud has been idle for 1.5 s (at most 30 s of real time)
  expect-cloud-equals-save   the server's saved game is "GameData.json", byte for byte
  expect-cloud-contains TEXT   the server's saved game holds TEXT
  expect-cloud-description TEXT   the saved game's description starts with TEXT
  expect-backup-contains TEXT   the newest before-cloud backup of the save holds TEXT
  expect-logged TEXT     some log line of the run is exactly TEXT (a final * matches any rest)
  expect-not-logged TEXT   no log line of the run is TEXT (matched as expect-logged matches)
Adverts (against the test VAST server named by MASKFALL_VAST_SERVER_DIR for the last two):
  ads-settle             run frames until the ad network has nothing under way (at most 30 s of real time)
  ads-wait-ready         run frames until a rewarded advert is loaded (at most 30 s of real time)
  ads-play-to-end        run frames until the advert on the screen has reached its end
  banner-show            the ad manager's ShowBannerAd
  banner-hide            the ad manager's HideBannerAd
  banner-toggle          the ad manager's ToggleBannerVisibility
  ad-server-reset        the test server forgets the requests it recorded
  expect-ad-requests N   the test server has recorded exactly N requests since its reset
  expect-restart S [M]   the game asks to restart itself within S seconds, not before M s; the script goes on
A failing line prints "script:LINE: error: WHY" and exits with status 2.
)";
}

} // namespace app
