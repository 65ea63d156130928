#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace host {

enum class LogLevel { Info, Warning, Error };

// The host log: every diagnostic line goes to stderr, to the optional log file and to every
// listener (the in-game log panel, the script runner's dump).
class Log {
public:
    using Listener = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(LogLevel level, std::string_view line);

    static int AddListener(Listener listener);
    static void RemoveListener(int id);
    // Quiet mode keeps stderr clean (tests, benchmarks); listeners and the file still see every line.
    static void SetStderrEnabled(bool enabled);
    // A rotating log file: `maxBytes` per file, `keep` files in all (name, name.1, name.2, ...).
    static void OpenFile(const std::string& path, long maxBytes = 1 << 20, int keep = 3);
    static void CloseFile();
};

} // namespace host
