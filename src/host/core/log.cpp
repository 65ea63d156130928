/*
 * Sends each line to stderr, then to the open log file, then to the listeners, in that order and
 * on the caller's stack. Settings, file handle and listeners sit in one shared LogState, which
 * Log's static methods read and change. When no file is open the file step is skipped, and the
 * other outputs still get the line.
 */
#include "host/core/log.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

namespace host {
namespace {

struct LogState {
    std::map<int, Log::Listener> listeners;
    int nextId = 1;
    bool toStderr = true;
    std::FILE* file = nullptr;
    std::string path;
    long maxBytes = 1 << 20;
    int keep = 3;
    bool writing = false; // a listener that logs must not recurse forever
};

// Built on first use, so a log call made during another file's static initialisation still finds a
// ready state.
LogState& State() {
    static LogState s;
    return s;
}

void RotateIfNeeded(LogState& s) {
    if (!s.file || std::ftell(s.file) < s.maxBytes) return;
    std::fclose(s.file);
    s.file = nullptr;
    std::error_code ec;
    // Goes from the oldest name down, so no file is overwritten before it has moved on. With keep
    // = 3, name.1 becomes name.2, then name becomes name.1. A failed rename only sets ec, as when
    // name.1 does not exist yet.
    for (int i = s.keep - 1; i >= 1; --i) {
        std::string from = i == 1 ? s.path : s.path + "." + std::to_string(i - 1);
        std::filesystem::rename(from, s.path + "." + std::to_string(i), ec);
    }
    s.file = std::fopen(s.path.c_str(), "a");
}

} // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    // A string_view need not end in a null, which %s needs; the copy adds one.
    std::string text(line);
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    if (s.toStderr) std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
    if (s.file) {
        std::fprintf(s.file, "%s%s\n", prefix, text.c_str());
        std::fflush(s.file);
        RotateIfNeeded(s);
    }
    // A line written from inside a listener stops here, after reaching stderr and the file.
    if (s.writing) return;
    s.writing = true;
    auto listeners = s.listeners; // a listener may unsubscribe while we call it
    for (auto& [id, fn] : listeners) fn(level, text);
    s.writing = false;
}

int Log::AddListener(Listener listener) {
    LogState& s = State();
    // Ids rise from 1 and are not reused, so an old id cannot remove a newer listener.
    s.listeners[s.nextId] = std::move(listener);
    return s.nextId++;
}

void Log::RemoveListener(int id) { State().listeners.erase(id); }
void Log::SetStderrEnabled(bool enabled) { State().toStderr = enabled; }

void Log::OpenFile(const std::string& path, long maxBytes, int keep) {
    LogState& s = State();
    CloseFile();
    s.path = path;
    s.maxBytes = maxBytes;
    s.keep = keep < 1 ? 1 : keep;
    s.file = std::fopen(path.c_str(), "a");
    RotateIfNeeded(s);
}

void Log::CloseFile() {
    LogState& s = State();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

} // namespace host
