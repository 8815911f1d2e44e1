#include "engine/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "engine/Utf8.h"

namespace vx {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

namespace Log {
namespace {

// The capture is bounded so that a long soak run cannot grow without end.
constexpr size_t kMaxCapturedLines = 200000;

// Lines may come from a loading thread while the window starts: one lock over all of it.
struct State {
    std::mutex lock;
    long frame = 0;
    double t = 0;
    bool console = true;
    std::vector<LogLine> lines;
    std::shared_ptr<spdlog::logger> consoleLogger;
    std::shared_ptr<spdlog::logger> fileLogger;
};

State& S() {
    static State state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

// Empty when it worked (or there is no file), else why not.
std::string OpenFile(State& s, const std::string& path, size_t maxBytes, size_t keptFiles) {
    if (s.fileLogger) {
        s.fileLogger->flush();
        spdlog::drop(s.fileLogger->name());
        s.fileLogger.reset();
    }
    if (path.empty()) return {};
    try {
        // A busy run writes megabytes a minute: the file is rotated, never grown without end.
        s.fileLogger = spdlog::rotating_logger_st("vexhold-file", path, std::max<size_t>(maxBytes, 1), keptFiles);
        s.fileLogger->set_pattern("%Y-%m-%d %H:%M:%S [%l] %v");
        s.fileLogger->flush_on(spdlog::level::warn);
    } catch (const spdlog::spdlog_ex& e) {
        return e.what();
    }
    return {};
}
}  // namespace

void Write(LogLevel level, std::string_view raw) {
    State& s = S();
    // Lines quote file names, script text and values as they came; keep them writable as JSON.
    std::string cleaned;
    if (!Utf8::IsValid(raw)) cleaned = Utf8::Sanitize(raw);
    const std::string_view text = cleaned.empty() ? raw : std::string_view(cleaned);
    std::lock_guard guard(s.lock);
    if (s.lines.size() < kMaxCapturedLines) s.lines.push_back({s.frame, s.t, level, std::string(text)});
    if (s.console) {
        if (!s.consoleLogger) {
            s.consoleLogger = spdlog::stderr_color_st("vexhold-console");
            s.consoleLogger->set_pattern("%^[%l]%$ %v");
        }
        s.consoleLogger->log(ToSpd(level), "[{} {:.3f}] {}", s.frame, s.t, text);
    }
    if (s.fileLogger) s.fileLogger->log(ToSpd(level), "[{} {:.3f}] {}", s.frame, s.t, text);
}

void SetClock(long frame, double gameTime) {
    State& s = S();
    std::lock_guard guard(s.lock);
    s.frame = frame;
    s.t = gameTime;
}

void SetConsole(bool enabled) {
    State& s = S();
    std::lock_guard guard(s.lock);
    s.console = enabled;
}

void SetFile(const std::string& path, size_t maxBytes, size_t keptFiles) {
    State& s = S();
    std::string failure;
    {
        std::lock_guard guard(s.lock);
        failure = OpenFile(s, path, maxBytes, keptFiles);
    }
    if (!failure.empty()) Write(LogLevel::Error, "log file could not be opened: " + failure);
}


const std::vector<LogLine>& Lines() { return S().lines; }
void ClearLines() {
    State& s = S();
    std::lock_guard guard(s.lock);
    s.lines.clear();
}

bool Contains(std::string_view text, LogLevel level) {
    State& s = S();
    std::lock_guard guard(s.lock);
    for (const LogLine& line : s.lines)
        if (line.level == level && line.text.find(text) != std::string::npos) return true;
    return false;
}

size_t Count(std::string_view text) {
    State& s = S();
    std::lock_guard guard(s.lock);
    size_t n = 0;
    for (const LogLine& line : s.lines)
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace Log
}  // namespace vx
