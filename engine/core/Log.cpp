#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
// Not game state: the log's level and sink belong to the run (the host or
// the test fixture sets them), and must outlive every piece that logs as it goes.
LogLevel gMinLevel = LogLevel::Info;
Log::Sink gSink;
std::mutex gMutex;
}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::None: break;
    }
    return "none";
}

void Log::Write(LogLevel level, const std::string& text) {
    if (!Enabled(level)) return;
    std::lock_guard<std::mutex> lock(gMutex);
    if (gSink) {
        gSink(level, text);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), text.c_str());
}

void Log::SetMinLevel(LogLevel level) { gMinLevel = level; }
LogLevel Log::MinLevel() { return gMinLevel; }

void Log::SetSink(Sink sink) {
    std::lock_guard<std::mutex> lock(gMutex);
    gSink = std::move(sink);
}

}  // namespace engine
