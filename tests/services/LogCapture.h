// Collects the log lines written while it lives.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

struct LogCapture {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    // Initialised before the constructor body runs, so it holds the level from before the switch
    // to Debug.
    engine::LogLevel before = engine::Log::MinLevel();
    LogCapture() {
        engine::Log::SetMinLevel(engine::LogLevel::Debug);
        // The sink keeps this pointer, so the object must stay where it was built.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& text) { lines.emplace_back(level, text); });
    }
    ~LogCapture() {
        engine::Log::SetSink({});
        engine::Log::SetMinLevel(before);
    }
    // Compares whole lines, at whatever level they were written.
    bool Has(const std::string& text) const {
        for (const auto& l : lines)
            if (l.second == text) return true;
        return false;
    }
};
