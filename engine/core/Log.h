// Leveled logger shared by every layer. Output goes to stderr by default;
// tests install a sink to capture or silence lines.
#pragma once

#include <functional>
#include <sstream>
#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, None = 4 };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Write(LogLevel level, const std::string& text);

    // Lines below this level are dropped before formatting reaches the sink.
    static void SetMinLevel(LogLevel level);
    static LogLevel MinLevel();
    static bool Enabled(LogLevel level) { return level >= MinLevel(); }

    // Replaces the sink; an empty function restores the stderr sink.
    static void SetSink(Sink sink);

    static const char* LevelName(LogLevel level);

    template <typename... Args>
    static void Debug(const Args&... args) { Emit(LogLevel::Debug, args...); }
    template <typename... Args>
    static void Info(const Args&... args) { Emit(LogLevel::Info, args...); }
    template <typename... Args>
    static void Warning(const Args&... args) { Emit(LogLevel::Warning, args...); }
    template <typename... Args>
    static void Error(const Args&... args) { Emit(LogLevel::Error, args...); }

private:
    template <typename... Args>
    static void Emit(LogLevel level, const Args&... args) {
        if (!Enabled(level)) return;
        std::ostringstream out;
        (out << ... << args);
        Write(level, out.str());
    }
};

}  // namespace engine
