#pragma once
// The engine log: info, warning and error lines, each stamped with the frame number and
// game time. Lines go to the console, to an optional file and to an in-memory capture that
// tests and the headless report read.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace vx {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    long frame = 0;
    double t = 0;
    LogLevel level = LogLevel::Info;
    std::string text;
};

const char* LogLevelName(LogLevel level);

namespace Log {

void Write(LogLevel level, std::string_view text);

template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void Warning(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...)); }

// Stamp for the lines that follow; the world sets it at the start of every frame.
void SetClock(long frame, double gameTime);

// Console output is on by default; tests and the headless runner may turn it off.
void SetConsole(bool enabled);
// Also write every line to this file (appending); an empty path closes the file. Once the
// file reaches `maxBytes` it becomes "<name>.1.<ext>" (older ones shift up to `keptFiles`) and
// a new one is started.
constexpr size_t kLogFileBytes = 4u << 20;
constexpr size_t kLogFilesKept = 2;
void SetFile(const std::string& path, size_t maxBytes = kLogFileBytes, size_t keptFiles = kLogFilesKept);

// The captured lines; read them while no other thread is logging.
const std::vector<LogLine>& Lines();
void ClearLines();
// True when some captured line at the given level contains `text`.
bool Contains(std::string_view text, LogLevel level = LogLevel::Info);
size_t Count(std::string_view text);

}  // namespace Log
}  // namespace vx
