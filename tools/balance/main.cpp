// balance: plays the shipped levels with bots on the real play scene, headless, and reports how
// winnable each level is.
//
//   balance [--levels 1-100] [--attempts 200] [--attempts-for greedy=50] [--bots goal,greedy,random]
//           [--jobs N] [--seed S]
//           [--data DIR] [--design FILE] [--md FILE] [--csv FILE] [--tap-interval SECONDS]
//   balance --from-csv FILE --md FILE [--design FILE] ...   rewrites the report from an earlier CSV
//   balance --from-results DIR ...   reports on the per-attempt files (results*.txt) a worker left
//
// Attempts run in N forked worker processes (one engine each); attempt k of level L uses the same
// game seed for every bot, so the bots meet the same first board. Output: a Markdown table (--md,
// e.g. docs/levels.md) and a CSV with one row per level and bot.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/level.h"
#include "host/json/json_serializer.h"
#include "play.h"

namespace fs = std::filesystem;
using namespace balance;
using namespace Vorlane::Game::Common;

namespace {

// Settings from the command line. The parent fills them in before it forks, so each worker starts
// with its own copy.
struct Options {
    int first = 1, last = 100;
    int attempts = 200;
    std::map<Strategy, int> attemptsFor; // --attempts-for greedy=50: fewer runs for the reference bots
    std::vector<Strategy> bots{Strategy::Goal, Strategy::Greedy, Strategy::Random};
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::uint64_t seed = 1;
    std::string dataDir = MASKFALL_BUILD_DATA_DIR;
    std::string design, md, csv;
    std::string fromCsv;     // rebuild the report from an earlier run's CSV instead of playing
    std::string fromResults; // ... or from the per-attempt files of a run that was cut short
    PlayOptions play;
};

// One attempt to play. Every worker holds the same full list and picks its share by position, so
// no job has to be sent between processes.
struct Job {
    int level;
    Strategy bot;
    int attempt;
};

// Returns false when help is asked for and throws on a bad option; main turns the first into exit
// code 0 and the second into 2. A number that std::stoi and its kin cannot read also arrives there
// as an exception.
bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the option and moves i past it, so the loop does not read it as
        // an option. Call it once per option.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--levels") {
            const std::string v = value();
            const auto dash = v.find('-');
            // Without a dash, substr takes the whole text, so "12" means level 12 alone, while
            // "1-100" gives both ends.
            o.first = std::stoi(v.substr(0, dash));
            o.last = dash == std::string::npos ? o.first : std::stoi(v.substr(dash + 1));
        } else if (a == "--attempts") {
            o.attempts = std::stoi(value());
        } else if (a == "--attempts-for") {
            const std::string v = value();
            const auto eq = v.find('=');
            Strategy s;
            if (eq == std::string::npos || !ParseStrategy(v.substr(0, eq), s))
                throw std::runtime_error("--attempts-for needs BOT=N");
            o.attemptsFor[s] = std::stoi(v.substr(eq + 1));
        } else if (a == "--bots") {
            // The list replaces the default bots instead of adding to them.
            o.bots.clear();
            std::stringstream list(value());
            for (std::string name; std::getline(list, name, ',');) {
                Strategy s;
                if (!ParseStrategy(name, s))
                    throw std::runtime_error("unknown bot '" + name + "' (goal, greedy, random)");
                o.bots.push_back(s);
            }
        } else if (a == "--jobs") {
            o.jobs = std::max(1, std::stoi(value()));
        } else if (a == "--seed") {
            o.seed = std::stoull(value());
        } else if (a == "--data") {
            o.dataDir = value();
        } else if (a == "--design") {
            o.design = value();
        } else if (a == "--from-results") {
            o.fromResults = value();
        } else if (a == "--from-csv") {
            o.fromCsv = value();
        } else if (a == "--md") {
            o.md = value();
        } else if (a == "--csv") {
            o.csv = value();
        } else if (a == "--tap-interval") {
            o.play.tapInterval = std::stod(value());
        } else if (a == "--help" || a == "-h") {
            return false;
        } else {
            throw std::runtime_error("unknown option " + a);
        }
    }
    return true;
}

// Writes one attempt as a line of thirteen fields separated by spaces. Parse reads them back by
// position, so a field added or moved here must change there too.
std::string Line(const AttemptResult& r) {
    std::ostringstream s;
    s << r.level << ' ' << StrategyName(r.bot) << ' ' << r.attempt << ' ' << r.won << ' ' << r.stalled << ' '
      << r.limitLeft << ' ' << r.score << ' ' << r.stars << ' ' << r.regenerations << ' ' << r.taps << ' '
      << r.seconds << ' ' << r.refereed << ' ' << r.missing;
    return s.str();
}

// Reads what Line wrote. A line that stops before its last field, as an interrupted worker may
// leave, or one with an unknown bot name gives false, and the caller skips it.
bool Parse(const std::string& line, AttemptResult& r) {
    std::istringstream s(line);
    std::string bot;
    if (!(s >> r.level >> bot >> r.attempt >> r.won >> r.stalled >> r.limitLeft >> r.score >> r.stars >>
          r.regenerations >> r.taps >> r.seconds >> r.refereed >> r.missing))
        return false;
    return ParseStrategy(bot, r.bot);
}

// Runs in a forked child and plays its share of the jobs on an engine of its own. The return value
// becomes the exit code of the process, and the results go back to the parent through the file.
int Worker(const Options& o, const std::vector<Job>& jobs, int index, const fs::path& out) {
    PlayOptions play = o.play;
    play.dataDir = o.dataDir;
    // Each worker gets its own save directory, so parallel games do not write over each other's
    // saves. It sits beside the results file and is removed along with the work directory.
    play.saveDir = (out.parent_path() / ("save" + std::to_string(index))).string();
    if (!InitEngine(play)) return 1;
    std::ofstream file(out);
    // Steps through the list by the number of workers: with 4 jobs, worker 1 plays entries 1, 5, 9
    // and so on. The shares do not overlap and together cover the list.
    for (std::size_t j = static_cast<std::size_t>(index); j < jobs.size();
         j += static_cast<std::size_t>(o.jobs)) {
        const Job& job = jobs[j];
        // The bot is left out of the seed on purpose, as all bots must meet the same game. Base
        // seed 1, level 3, attempt 5 gives 1000003 + 30021 + 5 = 1030029. Within one base seed,
        // levels keep separate seeds as long as attempt numbers stay below 10007.
        const std::uint64_t seed = o.seed * 1000003ull + static_cast<std::uint64_t>(job.level) * 10007ull +
                                   static_cast<std::uint64_t>(job.attempt);
        // Flushing after each line keeps the finished attempts on disk if the worker dies later,
        // which is what --from-results builds on.
        file << Line(PlayAttempt(job.level, job.bot, job.attempt, seed, play)) << '\n' << std::flush;
    }
    ShutdownEngine();
    return 0;
}

// Collects level titles from lines that start with "level ", a number and then a quoted title. A
// file that cannot be opened gives an empty map, and the table then shows blank titles.
std::map<int, std::string> Titles(const std::string& design) {
    std::map<int, std::string> titles;
    std::ifstream in(design);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("level ", 0) != 0) continue;
        const auto q1 = line.find('"'), q2 = line.find('"', q1 + 1);
        if (q1 == std::string::npos || q2 == std::string::npos) continue;
        // The number starts after the six characters of "level ", and stoi stops at the first
        // character that is not a digit.
        titles[std::stoi(line.substr(6))] = line.substr(q1 + 1, q2 - q1 - 1);
    }
    return titles;
}

// Totals for one level and one bot. leftSum and scoreSum grow on wins alone and are divided by
// wins, while regenSum and tapSum cover every attempt and are divided by attempts. Keep the two
// kinds apart when adding a figure. Means are worked out only on output, and the ratios give 0
// when there is nothing to divide by.
struct Summary {
    int attempts = 0, wins = 0, stalled = 0, refereed = 0;
    double leftSum = 0, scoreSum = 0, regenSum = 0, tapSum = 0;
    int stars[4] = {0, 0, 0, 0};
    int missing[4] = {0, 0, 0, 0}; // losses per goal still open (first four goals)
    std::vector<int> winScores;
    double winRate() const { return attempts ? 100.0 * wins / attempts : 0; }
    double meanLeft() const { return wins ? leftSum / wins : 0; }
};

// Lists the goals in level order, separated by commas. The concrete goal type is found by
// dynamic_cast, so a new goal class needs its own branch here, or its text comes out empty.
// Colours are shown counting from 1: a score goal of 5000 and 20 blocks of the colour with value 2
// read "5000 pts, 20 mask 3".
std::string GoalsText(const Level& level) {
    std::string out;
    for (const auto& g : level.goals) {
        std::string t;
        if (const auto* s = dynamic_cast<const ReachScoreGoal*>(g.get()))
            t = std::to_string(s->score) + " pts";
        else if (const auto* b = dynamic_cast<const CollectBlockGoal*>(g.get()))
            t = std::to_string(b->amount) + " " +
                (IsColorBlock(b->blockType) ? "mask " + std::to_string(static_cast<int>(b->blockType) + 1)
                                            : NameOf(b->blockType));
        else if (const auto* i = dynamic_cast<const CollectBlockerGoal*>(g.get()))
            t = std::to_string(i->amount) + " " + NameOf(i->blockerType);
        out += (out.empty() ? "" : ", ") + t;
    }
    return out;
}

// Formats with a fixed number of decimals, rounding the last: 66.666 with one digit gives "66.7".
// Text beyond 31 characters would be cut off by the buffer size.
std::string Fixed(double v, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// Summaries back from a CSV this program wrote (what the report needs of them).
bool ReadCsv(const std::string& file, std::map<std::pair<int, Strategy>, Summary>& sums) {
    // Columns are found by position, so the first fifteen must stay in the order in which main
    // writes them. The open-goal counts and win scores are not restored.
    std::ifstream in(file);
    if (!in) return false;
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream cells(line);
        for (std::string c; std::getline(cells, c, ',');)
            f.push_back(c);
        Strategy bot;
        // Short rows and unknown bots are passed over without an error.
        if (f.size() < 15 || !ParseStrategy(f[1], bot)) continue;
        Summary& s = sums[{std::stoi(f[0]), bot}];
        s.attempts = std::stoi(f[2]);
        s.wins = std::stoi(f[3]);
        // The file holds means, so they are multiplied back into sums: 50 wins with a mean of 3.20
        // left give 160. As the means were rounded when written, the sums are close but not exact.
        s.leftSum = std::stod(f[5]) * s.wins;
        s.scoreSum = std::stod(f[6]) * s.wins;
        for (int k = 0; k < 4; ++k)
            s.stars[k] = std::stoi(f[7 + static_cast<std::size_t>(k)]);
        // These two means were taken over all attempts, so they are scaled by attempts and not by
        // wins.
        s.regenSum = std::stod(f[11]) * s.attempts;
        s.tapSum = std::stod(f[12]) * s.attempts;
        s.stalled = std::stoi(f[13]);
        s.refereed = std::stoi(f[14]);
    }
    return true;
}

} // namespace

// Gathers a Summary per level and bot from a fresh run, from saved result files or from a CSV,
// then writes the CSV and the Markdown report from those sums. Exit code 2 stands for bad
// arguments or unreadable input, and 1 for a failed fork or worker. Levels below target are
// printed but do not change the exit code.
int main(int argc, char** argv) {
    Options o;
    try {
        if (!ParseArgs(argc, argv, o)) {
            std::printf("usage: balance [--levels A-B] [--attempts N] [--attempts-for BOT=N] [--bots "
                        "goal,greedy,random]\n"
                        "               [--jobs N]\n"
                        "               [--seed S] [--data DIR] [--design FILE] [--md FILE] [--csv FILE]\n"
                        "               [--tap-interval SECONDS] [--from-csv FILE]\n"
                        "               [--from-results DIR]\n");
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "balance: %s\n", e.what());
        return 2;
    }

    // Level facts for the report, read straight from the files the game will load.
    std::map<int, Level> levels;
    // Loading the whole range first means that a missing level file ends the run before any
    // attempt is played. The replay modes need these files too, since the table shows the size,
    // limit and goals of each level.
    for (int n = o.first; n <= o.last; ++n) {
        const fs::path file = fs::path(o.dataDir) / "Levels" / (std::to_string(n) + ".json");
        std::ifstream in(file);
        if (!in) {
            std::fprintf(stderr, "balance: no level file %s\n", file.string().c_str());
            return 2;
        }
        std::ostringstream text;
        text << in.rdbuf();
        levels.emplace(n, host::json::Serializer().Read<Level>(text.str(), file.string()));
    }

    // Ordered by level and then by the enum order of the bots, which is also the row order of the
    // CSV.
    std::map<std::pair<int, Strategy>, Summary> sums;
    int failedWorkers = 0;
    if (!o.fromCsv.empty()) {
        if (!ReadCsv(o.fromCsv, sums)) {
            std::fprintf(stderr, "balance: cannot read %s\n", o.fromCsv.c_str());
            return 2;
        }
        o.csv.clear(); // the percentiles are not in the summary: keep the CSV as it is
    } else {
        std::vector<Job> jobs;
        // The outer loop must reach the largest count asked for any bot; each bot then drops out
        // at its own limit.
        int most = o.attempts;
        for (const auto& [bot, n] : o.attemptsFor)
            most = std::max(most, n);
        // Attempts form the outer loop, so each level gets its first attempt before a second one
        // starts. A run that is cut short has thus covered the levels about evenly, instead of
        // leaving the last ones unplayed.
        for (int a = 0; a < most; ++a)
            for (int n = o.first; n <= o.last; ++n)
                for (Strategy b : o.bots) {
                    // With --attempts 200 and greedy=50, the greedy bot gets attempts 0 to 49 and
                    // the others 0 to 199.
                    const auto it = o.attemptsFor.find(b);
                    if (a < (it == o.attemptsFor.end() ? o.attempts : it->second)) jobs.push_back({n, b, a});
                }
        // More workers than attempts would start engines with nothing to play.
        o.jobs = std::min<int>(o.jobs, static_cast<int>(jobs.size()));

        // A replay skips the forking and reads the given directory. The job list is still built,
        // because its size is the expected total in the closing message.
        const bool replay = !o.fromResults.empty();
        const fs::path work =
            replay ? fs::path(o.fromResults)
                   : fs::temp_directory_path() / ("maskfall-balance-" + std::to_string(getpid()));
        // Must exist before the fork, because the workers open their result files in it.
        fs::create_directories(work);
        std::vector<pid_t> pids;
        for (int w = 0; w < o.jobs && !replay; ++w) {
            const pid_t pid = fork();
            // The child leaves through _exit, so it neither runs the parent's exit handlers nor
            // flushes output buffers copied by the fork. The engine is started inside Worker,
            // after the fork, so that each process has its own.
            if (pid == 0) _exit(Worker(o, jobs, w, work / ("results" + std::to_string(w) + ".txt")));
            if (pid < 0) {
                std::perror("balance: fork");
                return 1;
            }
            pids.push_back(pid);
        }
        int failed = 0;
        for (pid_t pid : pids) {
            int status = 0;
            // Waiting in start order costs nothing, as all workers must be done before the results
            // are read.
            waitpid(pid, &status, 0);
            // A worker ended by a signal has no exit code, so WIFEXITED is tested first; both
            // cases count as failed.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
        }
        // Only a warning at this point: the attempts that a failed worker had finished still enter
        // the report, and the failure shows in the final exit code.
        if (failed) std::fprintf(stderr, "balance: %d worker(s) failed\n", failed);

        std::size_t results = 0;
        for (const auto& entry : fs::directory_iterator(work)) {
            // The directory also holds the save folders, so entries are picked by their name
            // prefix.
            if (entry.path().filename().string().rfind("results", 0) != 0) continue;
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                AttemptResult r;
                if (!Parse(line, r)) continue;
                ++results;
                // The first result for a level and bot creates a zeroed Summary. The order in
                // which files are read does not change the counts.
                Summary& s = sums[{r.level, r.bot}];
                ++s.attempts;
                s.stalled += r.stalled;
                s.refereed += r.refereed;
                s.regenSum += r.regenerations;
                s.tapSum += r.taps;
                // Each bit of missing stands for one goal by position: a value of 5 (binary 101)
                // adds one to the first and third goals.
                for (int g = 0; g < 4; ++g)
                    s.missing[g] += (r.missing >> g) & 1;
                if (r.won) {
                    s.winScores.push_back(r.score);
                    ++s.wins;
                    s.leftSum += r.limitLeft;
                    s.scoreSum += r.score;
                    // The clamp keeps the index inside the four star counters.
                    ++s.stars[std::clamp(r.stars, 0, 3)];
                }
            }
        }
        std::error_code ec;
        // A replayed directory belongs to the user and is kept. The error code overload stops a
        // failed clean-up from throwing and losing the report.
        if (!replay) fs::remove_all(work, ec);
        std::printf("balance: %zu of %zu attempts played\n", results, jobs.size());
        failedWorkers = failed;
    }

    if (!o.csv.empty()) {
        std::ofstream csv(o.csv);
        // ReadCsv depends on the position of the first fifteen columns, up to refereed; new
        // columns can go after them without upsetting it.
        csv << "level,bot,attempts,wins,win_rate,mean_left_on_win,mean_score_on_win,stars0,stars1,stars2,"
               "stars3,"
               "regenerations_per_attempt,mean_taps,stalled,refereed,open_goal1,open_goal2,open_goal3,open_"
               "goal4,"
               "win_score_p10,win_score_p50,win_score_p85\n";
        for (const auto& [key, s] : sums) {
            csv << key.first << ',' << StrategyName(key.second) << ',' << s.attempts << ',' << s.wins << ','
                << Fixed(s.winRate(), 1) << ',' << Fixed(s.meanLeft(), 2) << ','
                << Fixed(s.wins ? s.scoreSum / s.wins : 0, 0) << ',' << s.stars[0] << ',' << s.stars[1] << ','
                << s.stars[2] << ',' << s.stars[3] << ','
                << Fixed(s.attempts ? s.regenSum / s.attempts : 0, 3) << ','
                << Fixed(s.attempts ? s.tapSum / s.attempts : 0, 1) << ',' << s.stalled << ',' << s.refereed;
            for (int g = 0; g < 4; ++g)
                csv << ',' << s.missing[g];
            // Sorts a copy, because the summary is const here.
            std::vector<int> w = s.winScores;
            std::sort(w.begin(), w.end());
            // Picks an actual score by rank without interpolating. With 10 wins, 0.10, 0.50 and
            // 0.85 give indexes 1, 5 and 8. The min keeps the index inside the list, and without
            // wins the result is 0.
            const auto pct = [&](double p) {
                return w.empty() ? 0
                                 : w[std::min(w.size() - 1,
                                              static_cast<std::size_t>(p * static_cast<double>(w.size())))];
            };
            csv << ',' << pct(0.10) << ',' << pct(0.50) << ',' << pct(0.85) << '\n';
        }
    }

    // The targets: the goal-directed bot wins levels 1-10 in 90% of attempts, the rest in 25%, none
    // below 10%.
    const auto target = [](int level) { return level <= 10 ? 90.0 : 25.0; };
    int misses = 0;
    std::vector<std::string> missed;
    for (const auto& [n, level] : levels) {
        const auto it = sums.find({n, Strategy::Goal});
        // Levels without goal-bot results are neither met nor missed, for example when --bots
        // leaves that bot out.
        if (it == sums.end()) continue;
        // A rate under the 10% floor is also under either target, so one comparison covers both
        // rules.
        if (it->second.winRate() < target(n)) {
            ++misses;
            missed.push_back(std::to_string(n) + " (" + Fixed(it->second.winRate(), 0) + "%)");
        }
    }
    if (!o.md.empty()) {
        // An empty or unreadable design path leaves the title column blank.
        const auto titles = Titles(o.design);
        std::ofstream md(o.md);
        md << "# Level balance\n\n"
           << "Made by `balance` (tools/balance/): every level played on the real play scene, headless, by "
              "each bot (attempts per level: "
           <<
            [&] {
                // What was played, per bot: "goal 200" (or "goal 180-200" for a run cut short).
                std::string t;
                for (Strategy b : o.bots) {
                    // lo starts above any expected count and hi at 0, so a hi that is still 0
                    // after the loop means that the bot has no results and is left out of the
                    // sentence.
                    int lo = 1 << 30, hi = 0;
                    for (const auto& [key, sum] : sums)
                        if (key.second == b) lo = std::min(lo, sum.attempts), hi = std::max(hi, sum.attempts);
                    if (hi == 0) continue;
                    t += (t.empty() ? "" : ", ") + std::string(StrategyName(b)) + " " + std::to_string(lo) +
                         (lo == hi ? "" : "-" + std::to_string(hi));
                }
                return t;
            }()
           << "), base seed " << o.seed
           << " onward. Bots: **goal** prefers groups that serve the open goals (colours asked for, masks "
              "under ice, stones and balls beside the group, cells under a collectable) and groups big "
              "enough "
              "to leave a booster; **greedy** taps the biggest group; **random** taps any legal group or "
              "booster. Bots never tap a lone mask, so penalties never hit them. On time levels a bot taps "
           << Fixed(o.play.tapInterval, 1)
           << " s apart; on move levels as soon as the last move has settled. Rerun with `ninja -C <build> "
              "balance`, then `<build>/tools/balance/balance --design tools/level_design/levels.design --md "
              "docs/levels.md --csv docs/levels.csv`; change levels in tools/level_design/levels.design.\n\n"
           << "Targets for the goal bot: levels 1-10 won in at least 90% of attempts, every other level in "
              "at "
              "least 25%, none below 10%. "
           << (misses == 0 ? std::string("All levels meet them.")
                           : std::to_string(misses) + " level(s) miss them:")
           << "\n";
        // The text before this ends in a colon, so the first entry follows a space and the later
        // ones a comma.
        for (std::size_t i = 0; i < missed.size(); ++i)
            md << (i ? ", " : " ") << missed[i];
        md << "\n\n"
           << "Columns: win rates per bot; *left* = mean moves (m) or seconds (s) left on the goal bot's "
              "wins; "
              "*stars* = the goal bot's wins with 0/1/2/3 stars; *regen* = board regenerations per goal-bot "
              "attempt.\n\n"
           << "| Level | Title | Board | Colours | Limit | Goals | goal | greedy | random | left | stars "
              "0/1/2/3 | "
              "regen |\n"
           << "|---:|---|---|---:|---|---|---:|---:|---:|---:|---|---:|\n";
        for (const auto& [n, level] : levels) {
            // n by value: clang before 16 cannot capture a structured binding.
            const auto cell = [&, n = n](Strategy b) {
                // A dash marks a bot that has no results for the level, as opposed to a 0% win
                // rate.
                auto it = sums.find({n, b});
                return it == sums.end() ? std::string("-") : Fixed(it->second.winRate(), 0) + "%";
            };
            const auto g = sums.find({n, Strategy::Goal});
            // The left, stars and regen columns describe the goal bot alone. If it did not play,
            // an empty Summary fills the row, and its zero attempts also keep the miss mark away.
            const Summary s = g == sums.end() ? Summary{} : g->second;
            // Decides the unit of both the limit and the mean left: seconds on time levels, moves
            // on the others.
            const bool time = level.limitType == LimitType::Time;
            const auto title = titles.find(n);
            md << "| " << n << " | " << (title == titles.end() ? "" : title->second) << " | " << level.width
               << "x" << level.height << " | " << level.availableColors.size() << " | " << level.limit
               << (time ? " s" : " moves")
               << (level.penalty > 0 ? ", penalty " + std::to_string(level.penalty) : "")
               << (level.awardBoostersWithRemainingMoves ? ", award" : "") << " | " << GoalsText(level)
               << " | " << cell(Strategy::Goal) << (s.attempts && s.winRate() < target(n) ? " ✗" : "")
               << " | " << cell(Strategy::Greedy) << " | " << cell(Strategy::Random) << " | "
               << (s.wins ? Fixed(s.meanLeft(), 1) + (time ? " s" : " m") : "-") << " | " << s.stars[0] << "/"
               << s.stars[1] << "/" << s.stars[2] << "/" << s.stars[3] << " | "
               << Fixed(s.attempts ? s.regenSum / s.attempts : 0, 2) << " |\n";
        }
    }
    // Printed whether or not a report file was asked for, so the misses also show in a plain
    // console run.
    for (const std::string& m : missed)
        std::printf("balance: below target: level %s\n", m.c_str());
    return failedWorkers ? 1 : 0;
}
