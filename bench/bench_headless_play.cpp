// Wall-clock speed of headless play: the real binary runs a script that plays a level; frames per
// second are the script's frames over the process's wall time (start-up and shutdown included).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

// POSIX leaves this declaration to the program; it is passed on so the child inherits this
// process's environment.
extern char** environ;

namespace {
// Takes the last match, since the script's output may report many frames. The 8 skips the key with
// its quotes and colon, and stol stops at the first non-digit: "frame":120} gives 120. No match
// gives 0.
long LastFrame(const std::string& out) {
    auto at = out.rfind("\"frame\":");
    return at == std::string::npos ? 0 : std::stol(out.substr(at + 8));
}

void BM_HeadlessPlayLevel(benchmark::State& state) {
    const std::string script = MASKFALL_SOURCE_DIR "/bench/scripts/play_level.script";
    const std::string out = "/tmp/maskfall-bench-play.out";
    long frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        std::string cmd = std::string(MASKFALL_BINARY) + " --headless --script ";
        cmd += script;
        cmd += " --save-dir /tmp/maskfall-bench-save --fresh-save > ";
        cmd += out;
        cmd += " 2>/dev/null";
        // The list must end in a null pointer, and cmd must outlive the spawn call.
        const char* argv[] = {"sh", "-c", cmd.c_str(), nullptr};
        auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        // posix_spawn returns the error number itself, so anything but 0 is a failure.
        if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("could not start the game");
            return;
        }
        int status = 0;
        // Waits for the shell to end, so the clock covers the whole run and the output file is
        // complete before it is read.
        waitpid(pid, &status, 0);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        frames += LastFrame(ss.str());
        // The shell passes on the game's exit code. A failed run returns before the counters are
        // set.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the script failed");
            return;
        }
    }
    state.counters["frames_per_second"] = seconds > 0 ? frames / seconds : 0;
    state.counters["frames_per_run"] = state.iterations() ? static_cast<double>(frames) / state.iterations() : 0;
}
BENCHMARK(BM_HeadlessPlayLevel)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
