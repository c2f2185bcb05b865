// The automation driver: one command a line in, one JSON object a line out.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/common/AppHost.h"

namespace cli_draw {
class Offscreen;
}

class CliDriver {
public:
    explicit CliDriver(AppOptions options);
    ~CliDriver();

    // The answer line for a command line; none for blank and comment lines.
    std::optional<std::string> Execute(const std::string& line);

private:
    struct Failure {
        std::string message;
    };
    std::string Answer(const std::string& cmd);
    std::string Promo(const std::string& cmd);
    // Waits for the banner (no word), or hides or shows it as the game does.
    std::string Banner(const std::string& cmd, const std::string& what);
    // The shown banner's rectangle in pixels from the top-left corner, or null.
    nlohmann::ordered_json BannerRect();
    nlohmann::ordered_json AnswerJson(const std::string& cmd);
    std::string Fail(const std::string& cmd, const std::string& error);
    void RequireStarted() const;
    void Act();  // frames until quiet

    void Tap(int pile, std::optional<int> index);
    void Drag(int pile, int index, int toPile);
    void Stock();
    void Press(const std::string& target);
    engine::Vec2 UncoveredPoint(int pile, int index) const;
    engine::Vec2 PileTarget(int pile) const;

    std::string Screenshot(const std::string& cmd, const std::string& file);

    AppHost host_;
    std::vector<std::string> messages_;
    std::unique_ptr<cli_draw::Offscreen> renderer_;  // made by the first screenshot, from the drawing module
};
