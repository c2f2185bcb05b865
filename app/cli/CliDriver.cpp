/*
 * Turns one text command into one line of JSON by driving the game inside the same process.
 * Execute splits the line into words, checks them, then changes stored preferences, posts a
 * message to the game, or presses the pointer at a point worked out from rectangles in the scene.
 * Commands that act on the table run frames before answering, so the answer shows what the command
 * led to. Helpers refuse a request by throwing BadCommand, which Execute turns into an answer with
 * ok false. Message names gather in messages_ until AnswerJson reports and clears them, so replies
 * built without it, such as those of get and promo, leave them for a later answer.
 */
#include "app/cli/CliDriver.h"

#include "flow/table/TableKeys.h"
#include "present/speech/Announcer.h"

#include "app/cli/DrawingModule.h"
#include "app/common/SceneArt.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/NumberText.h"
#include "engine/platform/Device.h"
#include "engine/scene/Canvas.h"
#include "engine/store/PlayerPrefs.h"
#include "flow/GameLogic.h"
#include "flow/GameManager.h"
#include "flow/save/GameSaveHelper.h"
#include "flow/solver/WinnableWatch.h"
#include "flow/table/GameController.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "player/SettingManager.h"
#include "rules/Card.h"
#include "rules/Game.h"
#include "rules/GameScore.h"
#include "rules/RecordList.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"
#include "present/core/UIManager.h"
#include "engine/scene/Button.h"
#include "engine/resources/Resources.h"
#include "ui/views/UDMessageBox.h"
#include "ui/views/UDToast.h"
#include "ui/views/UIView.h"
#include "ui/views/ViewManager.h"
#include "services/AdSdk.h"
#include "services/net/ServicesConnection.h"
#include "services/selfad/AssetDownloader.h"
#include "services/selfad/SelfAd.h"

using nlohmann::ordered_json;

namespace {

// The one definition of a blank in the driver: blanks separate words, and a
// line of nothing but blanks is skipped.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The end offset leads back into the raw line, where runs of blanks that splitting drops are still
// intact.
struct Word {
    std::string text;
    // One past the last character: the index of the blank that follows, or line.size() for a word
    // that closes the line.
    size_t end;  // where it ends in the line
};

// There is no quoting or escaping. "set k text  a b", with two blanks after text, gives five words
// ending at 3, 5, 10, 13 and 15.
std::vector<Word> Words(const std::string& line) {
    std::vector<Word> w;
    for (size_t i = 0; i < line.size();) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        w.push_back({line.substr(start, i - start), i});
    }
    return w;
}

// Thrown from any depth of a command and caught in Execute, where the message becomes the error
// field. Exceptions of other types are not caught there.
struct BadCommand {
    std::string message;
};

// Accepts the whole range of int; narrower limits are the caller's job. The second argument names
// the parameter in the message, so "tap x" answers "P must be an integer, not 'x'".
int ToInt(const std::string& s, const char* what) {
    if (auto v = engine::ParseInteger<int>(s, INT_MIN, INT_MAX)) return *v;
    throw BadCommand{std::string(what) + " must be an integer, not '" + s + "'"};
}

// Answers echo what they were sent, which need not be UTF-8: invalid bytes
// become U+FFFD in the answer (what was stored keeps its bytes).
std::string Dump(const ordered_json& o) { return o.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

// stod throws on text that is no number or is out of range. That is swallowed so that each kind of
// bad input ends in the one message below.
double ToSeconds(const std::string& s) {
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        // The whole word must be used up: in "5s" stod stops after 1 of 2 characters, so it is
        // refused. NaN is refused too, as its comparisons are false.
        if (used == s.size() && v >= 0 && v <= 3600) return v;
    } catch (...) {
    }
    throw BadCommand{"seconds must be a number from 0 to 3600, not '" + s + "'"};
}

// Here shown comes from ActiveSelf, while Screenshot fills its field of the same name from
// ActiveInHierarchy, so the two need not agree for a card.
ordered_json CardJson(const Card* c) {
    ordered_json o;
    o["id"] = c->Id;
    o["rank"] = c->Rank;
    o["color"] = c->Color;
    o["up"] = c->isUp;
    o["shown"] = c->ActiveSelf();
    return o;
}

}  // namespace

// The observer is in place before any command can start the game, so messages posted during
// start-up are part of the answer to start.
CliDriver::CliDriver(AppOptions options) : host_(std::move(options)) {
    scene_render::RegisterArt();
    EventManager::Instance().AddObserver([this](const Message& m) { messages_.push_back(m.name); });
    // The result is thrown away on purpose: sounds requested up to here belong to no command and
    // must not show up in the first answer.
    engine::Audio::TakeRequested();
}

// Defined here because the header only forward-declares cli_draw::Offscreen, and the unique_ptr
// needs the complete type to delete it.
CliDriver::~CliDriver() = default;

// A started host is not enough: Stock, for one, dereferences currentGame without a check of its
// own.
void CliDriver::RequireStarted() const {
    if (!host_.Started() || !ShareData::currentGame) throw BadCommand{"the game is not started (send 'start' first)"};
}

// The boolean result, which solve loops on, is dropped, so an answer is given even if the game has
// not become quiet.
void CliDriver::Act() { host_.RunUntilQuiet(20); }

std::string CliDriver::Promo(const std::string& cmd) {
    // Frames until the campaigns have come and their pictures are on disk.
    // Each frame first waits for the network's answers in flight (in real
    // time, with a deadline), so the game's clock runs as it would.
    services::ServicesConnection& net = services::ServicesConnection::Instance();
    // Reading this has no effect on the wait by itself; all three must be true in the same pass
    // for the wait to end early.
    auto settled = [&] {
        return SelfAd::Instance().IsInit() && AssetDownloader::Instance().Idle() && net.Idle();
    };
    // Two clocks bound the wait: 20 real seconds for the caller and 30 engine seconds for the
    // game. Whichever runs out first ends it, and the answer is still ok, with settled false.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const engine::Micros end = engine::Engine::Current().Now() + engine::SecondsToMicros(30);
    // Assigned only inside the loop condition. With the network disabled, net.Enabled() stops the
    // evaluation before settled() is called, so this stays false.
    bool done = false;
    // With no server nothing is on its way.
    while (net.Enabled() && !(done = settled()) && engine::Engine::Current().Now() < end && std::chrono::steady_clock::now() < deadline) {
        while (!net.Idle() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        host_.Frame();
    }
    SelfAd& registry = SelfAd::Instance();
    ordered_json o;
    o["ok"] = true;
    o["cmd"] = cmd;
    o["settled"] = done;
    o["campaigns"] = registry.Campaigns().size();
    o["portraitReady"] = registry.InterstitialReady(true);
    o["landscapeReady"] = registry.InterstitialReady(false);
    o["downloaded"] = AssetDownloader::Instance().FilesDownloaded();
    return Dump(o);
}

// An empty word, which Execute passes when there is no argument, means wait for a banner. All
// accepted forms then run frames and report what is on screen.
std::string CliDriver::Banner(const std::string& cmd, const std::string& what) {
    if (what == "hide") {
        AdSdk::HideBanner();
    } else if (what == "show") {
        AdSdk::ShowBanner();
    } else if (what.empty()) {
        // Frames until a banner shows, each first waiting (in real time, with
        // a deadline) for the network's answers in flight, as for campaigns.
        services::ServicesConnection& net = services::ServicesConnection::Instance();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const engine::Micros end = engine::Engine::Current().Now() + engine::SecondsToMicros(30);
        // Running out of either limit is no error: the answer then has shown false and a null
        // banner. With the network disabled the loop is skipped and the present state is reported.
        while (net.Enabled() && !AdSdk::IsBannerShowing() && engine::Engine::Current().Now() < end &&
               std::chrono::steady_clock::now() < deadline) {
            while (!net.Idle() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            host_.Frame();
        }
    } else {
        throw BadCommand{"usage: banner [hide|show]"};
    }
    Act();
    ordered_json o = AnswerJson(cmd);
    // Read after Act, so this is the outcome of the request and not an echo of it.
    o["shown"] = AdSdk::IsBannerShowing();
    o["banner"] = BannerRect();
    return Dump(o);
}

// Returning nullptr yields a JSON null, so callers can store the result without testing it first.
nlohmann::ordered_json CliDriver::BannerRect() {
    engine::Canvas& canvas = *host_.Scene().canvas;
    const engine::Node* banner = AdSdk::IsBannerShowing() ? canvas.FindByName("HouseBanner") : nullptr;
    if (!banner || !banner->ActiveInHierarchy()) return nullptr;
    const engine::Rect r = engine::ScreenRectOf(*banner);
    // Scene rectangles have y growing upwards from the bottom edge, the answer counts down from
    // the top. On a screen 600 high, a banner with y 0 and height 50 is reported at y 550.
    return ordered_json{{"x", r.x}, {"y", canvas.ScreenHeight() - (r.y + r.height)}, {"w", r.width}, {"h", r.height}};
}

// Commands handled before kTableCommands decide for themselves whether they need a started game,
// and answer on their own. The table commands share one RequireStarted and, unless they return
// early, one Act and Answer at the end.
std::optional<std::string> CliDriver::Execute(const std::string& rawLine) {
    // A copy, because line ends are cut off. Only CR and LF go: spaces at the end of a stored text
    // are part of its value.
    std::string line = rawLine;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    const std::vector<Word> words = Words(line);
    // The first word is not empty here, so its first character can be read. Blanks before the # do
    // not stop a line from being a comment.
    if (words.empty() || words[0].text[0] == '#') return std::nullopt;
    std::vector<std::string> w;
    for (const Word& word : words) w.push_back(word.text);
    const std::string cmd = w[0];
    // Counts exclude the command itself: "drag 1 2 3" has four words and passes args(3, 3).
    auto args = [&](size_t min, size_t max) {
        if (w.size() - 1 < min || w.size() - 1 > max)
            throw BadCommand{"wrong number of arguments for '" + cmd + "'"};
    };
    try {
        if (cmd == "set") {
            // The fourth word guarantees that something follows "text", which keeps the substr
            // start inside the line. In "set k text  a b" the word text ends at 10, so the value
            // is cut from 11 and keeps its leading blank. A value made only of blanks is refused.
            if (w.size() < 4) throw BadCommand{"usage: set KEY int V | set KEY text V"};
            const std::string& key = w[1];
            if (w[2] == "int") {
                args(3, 3);
                engine::PlayerPrefs::SetInt(key, ToInt(w[3], "V"));
            } else if (w[2] == "text") {
                // The text is everything after the single blank that follows "text".
                engine::PlayerPrefs::SetString(key, line.substr(words[2].end + 1));
            } else {
                throw BadCommand{"set needs 'int' or 'text', not '" + w[2] + "'"};
            }
            // Written out at once, so an ok answer means the save succeeded. When it fails, the
            // value has already been set in PlayerPrefs.
            if (!engine::PlayerPrefs::Save()) throw BadCommand{"the store could not be written"};
            return Answer(cmd);
        }
        if (cmd == "get") {
            args(1, 1);
            const std::string& key = w[1];
            ordered_json o;
            o["ok"] = true;
            o["cmd"] = "get";
            o["key"] = key;
            // The type is found by asking twice with different defaults. A result that changes
            // with the default, 0 against 1, shows that no int is stored under the key.
            bool isInt = engine::PlayerPrefs::HasKey(key) &&
                         engine::PlayerPrefs::GetInt(key, 0) == engine::PlayerPrefs::GetInt(key, 1);
            // Two defaults are needed here as well: with only one, a stored text that equals the
            // default would look like a missing one.
            bool isText = engine::PlayerPrefs::HasKey(key) &&
                          engine::PlayerPrefs::GetString(key, "a") == engine::PlayerPrefs::GetString(key, "b");
            // Null keeps a key without an int apart from one that holds 0; the same goes for an
            // empty text below.
            o["int"] = isInt ? ordered_json(engine::PlayerPrefs::GetInt(key, 0)) : ordered_json(nullptr);
            o["text"] = isText ? ordered_json(engine::PlayerPrefs::GetString(key, "")) : ordered_json(nullptr);
            return Dump(o);
        }
        if (cmd == "start") {
            args(0, 0);
            if (host_.Started()) throw BadCommand{"already started"};
            host_.Start();
            // Start can return with the game still waiting for the store. Checking before Act
            // makes that an error instead of an answer that looks like a started game.
            if (host_.WaitingForStore())
                throw BadCommand{"the preference store is locked by another program; the game starts when it is free"};
            Act();
            return Answer(cmd);
        }
        // Allowed before start, when AnswerJson falls back to stored settings and zeros. No frame
        // is run, so asking does not move the game on.
        if (cmd == "state") {
            args(0, 0);
            return Answer(cmd);
        }
        if (cmd == "promo") {
            args(0, 0);
            RequireStarted();
            return Promo(cmd);
        }
        if (cmd == "banner") {
            args(0, 1);
            RequireStarted();
            return Banner(cmd, w.size() == 2 ? w[1] : std::string());
        }
        if (cmd == "wait") {
            args(1, 1);
            // No Act follows, unlike in most commands: the answer shows the game as it stands
            // after exactly this time, perhaps in the middle of a movement.
            host_.RunSeconds(ToSeconds(w[1]));
            return Answer(cmd);
        }
        if (cmd == "resize") {
            args(2, 2);
            int width = ToInt(w[1], "W"), height = ToInt(w[2], "H");
            if (width < kMinScreenSide || height < kMinScreenSide || width > kMaxScreenSide || height > kMaxScreenSide)
                throw BadCommand{"W and H must be " + std::to_string(kMinScreenSide) + " to " +
                                 std::to_string(kMaxScreenSide)};
            scene_render::OnScreenResized(host_, width, height);
            // The size may be set before the game starts; there is nothing to bring to rest until
            // then.
            if (host_.Started()) Act();
            return Answer(cmd);
        }
        if (cmd == "screenshot") {
            args(1, 1);
            return Screenshot(cmd, w[1]);
        }
        if (cmd == "show") {
            // A view the game opens only on conditions (the rate question, a
            // message box), by its template name; the rest of the line is its text.
            if (w.size() < 2) throw BadCommand{"usage: show VIEW [TEXT]"};
            RequireStarted();
            const std::string& name = w[1];
            // The search for the name begins behind the command, so a name that also occurs within
            // "show" is not found there. In "show UIToast  Hi you" the name spans 5 to 12 and the
            // text starts at 14, giving "Hi you"; blanks inside the text survive.
            const size_t from = line.find_first_not_of(" \t", line.find(name, line.find(cmd) + cmd.size()) + name.size());
            const std::string text = from == std::string::npos ? "" : line.substr(from);
            // Checked before the view manager is asked to show anything, so a mistyped name
            // becomes an error answer.
            if (!engine::Resources::HasTemplate(ui::ViewManager::KeyOf(name))) throw BadCommand{"no view " + name};
            // A prefix test: rfind with position 0 can match only at the start. Names that
            // continue after UIMessageBox therefore get the message box data too.
            if (name.rfind("UIMessageBox", 0) == 0) UIManager::Instance().Show(name, ui::UDMessageBox{text, nullptr, nullptr});
            else if (name == "UIToast") UIManager::Instance().Show(name, ui::UDToast{text, 1.5f, nullptr});
            else UIManager::Instance().Show(name);
            Act();
            return Answer(cmd);
        }
        if (cmd == "press") {
            args(1, 1);
            RequireStarted();
            Press(w[1]);
            Act();
            return Answer(cmd);
        }
        // Looking the name up first makes a mistyped command fail as unknown even when the game is
        // not started. A new table command must be added both here and in the chain below.
        static const char* const kTableCommands[] = {"newgame", "daily", "replay", "undo", "hint", "solve", "showline",
                                                     "tap", "drag", "stock", "pause", "back", "key"};
        if (std::find(std::begin(kTableCommands), std::end(kTableCommands), cmd) == std::end(kTableCommands))
            throw BadCommand{"unknown command"};
        RequireStarted();
        auto& bus = EventManager::Instance();
        if (cmd == "newgame") {
            args(0, 1);
            // Without MODE the current selection stays. With it, the mode is set before the
            // message is posted, so that whoever handles the message finds it in place.
            if (w.size() == 2) {
                int mode = ToInt(w[1], "MODE");
                if (mode < 1 || mode > 5) throw BadCommand{"MODE must be 1 to 5"};
                SettingManager::Instance().SetGameSelected(mode);
            }
            bus.PostMessage(MsgType::UI_Menu_NewGame);
        } else if (cmd == "daily") {
            args(1, 1);
            int y = 0, m = 0, d = 0;
            // These take the two separators. Reading the last number must also reach the end of
            // the word, so "2024-3-7" passes, while "2024-3-7x" stops at the x and is refused.
            char a = 0, b = 0;
            std::istringstream in(w[1]);
            if (!(in >> y >> a >> m >> b >> d) || a != '-' || b != '-' || !in.eof())
                throw BadCommand{"the date must read Y-M-D"};
            // The pattern alone lets through numbers such as month 13; IsValid decides on those
            // before the date is posted.
            engine::DateTime date = engine::DateTime::Date(y, m, d);
            if (!date.IsValid()) throw BadCommand{"no such date: " + w[1]};
            bus.PostMessageData(MsgType::UI_Menu_DailyGame, date);
        } else if (cmd == "replay") {
            args(0, 0);
            bus.PostMessage(MsgType::UI_Menu_Replay);
        } else if (cmd == "undo") {
            args(0, 0);
            bus.PostMessage(MsgType::UI_Menu_Undo);
        } else if (cmd == "hint") {
            args(0, 0);
            bus.PostMessage(MsgType::UI_Menu_Hit);
        } else if (cmd == "solve") {
            args(0, 0);
            if (!engine::Device::IsDeveloperEditor()) throw BadCommand{"solve needs --developer"};
            // Up to 60 rounds of RunUntilQuiet follow, ending at the first that reports quiet. The
            // bound keeps a game that stays busy from blocking the driver, and the answer is given
            // either way.
            bus.PostMessage(MsgType::Game_AutoPlay);
            // A playback lasts about a second per move; let it run to its end.
            for (int i = 0; i < 60 && !host_.RunUntilQuiet(20); ++i) {
            }
            return Answer(cmd);
        } else if (cmd == "showline") {
            args(0, 0);
            GameManager& gm = GameManager::Instance();
            gm.ShowWinningLine();
            // The solver may search first, in real time, within a budget
            // counted in positions: the driver waits for it without running
            // frames, so the virtual clock stands still as on the fastest
            // machine. Then the playback plays at its pace, in virtual time.
            auto& engine = engine::Engine::Current();
            // Measured on the engine's clock, so it limits the length of the playback; real time
            // spent on the search does not count towards it.
            const engine::Micros giveUp = engine.Now() + engine::SecondsToMicros(3600);
            while (gm.IsShowingLine() && engine.Now() < giveUp) {
                gm.WaitForLineSearch();
                host_.Frame();
            }
            host_.RunUntilQuiet(20);
            return Answer(cmd);
        } else if (cmd == "tap") {
            args(1, 2);
            Tap(ToInt(w[1], "P"), w.size() == 3 ? std::optional<int>(ToInt(w[2], "I")) : std::nullopt);
        } else if (cmd == "drag") {
            args(3, 3);
            Drag(ToInt(w[1], "P"), ToInt(w[2], "I"), ToInt(w[3], "Q"));
        } else if (cmd == "stock") {
            args(0, 0);
            Stock();
        } else if (cmd == "pause") {
            args(0, 0);
            host_.Pause();
        } else if (cmd == "back") {
            args(0, 0);
            host_.Back();
        } else if (cmd == "key") {
            args(1, 1);
            if (!host_.Key(w[1])) throw BadCommand{"no key " + w[1]};
        } else {
            throw BadCommand{"unknown command"};
        }
        // The pointer and message commands above only set things going; these frames let the game
        // respond. solve and showline have run their own frames and returned.
        Act();
        return Answer(cmd);
    } catch (const BadCommand& e) {
        // Whatever was done before the throw stays done. This answer carries no table state and
        // leaves messages_ untouched, so the names collected so far come with the next full
        // answer.
        return Fail(cmd, e.message);
    }
}

// Finds a point where a press lands on this card and not on one lying over it. Cards later in
// cardList lie over earlier ones, and index 0 is the lowest. Throws when there is no such point.
engine::Vec2 CliDriver::UncoveredPoint(int pile, int index) const {
    if (pile < 0 || pile >= static_cast<int>(ShareData::stacks.size())) throw BadCommand{"no pile " + std::to_string(pile)};
    Stack* s = ShareData::stacks[pile];
    if (index < 0 || index >= s->GetSize())
        throw BadCommand{"pile " + std::to_string(pile) + " has no card " + std::to_string(index)};
    engine::Rect r = engine::ScreenRectOf(*s->cardList[index]);
    if (index + 1 < s->GetSize() && s->spacingDirection == Stack::SpacingDirection::DOWN) {
        // The strip between this card's top edge and the top edge of the card above it.
        engine::Rect above = engine::ScreenRectOf(*s->cardList[index + 1]);
        // y grows upwards, so the top edge is y plus height. With a card from 200 to 300 and the
        // next one from 170 to 270, the visible strip runs from 270 to 300 and the point is at
        // 285.
        float top = r.y + r.height, aboveTop = above.y + above.height;
        // A strip thinner than 1 leaves no dependable place to press, so the card counts as
        // covered.
        if (top - aboveTop < 1) throw BadCommand{"card " + std::to_string(index) + " is covered"};
        return {r.x + r.width * 0.5f, (top + aboveTop) * 0.5f};
    }
    // In piles that do not spread downwards, only the last card can be pressed, even if part of
    // another one shows.
    if (index + 1 < s->GetSize()) throw BadCommand{"card " + std::to_string(index) + " is covered"};
    return r.Center();
}

engine::Vec2 CliDriver::PileTarget(int pile) const {
    if (pile < 0 || pile >= static_cast<int>(ShareData::stacks.size())) throw BadCommand{"no pile " + std::to_string(pile)};
    Stack* s = ShareData::stacks[pile];
    // The top card of a spread pile may lie well away from the pile's own rectangle, so that
    // rectangle serves only when the pile is empty.
    return s->IsEmpty() ? engine::ScreenRectOf(*s).Center() : engine::ScreenRectOf(*s->GetTopCard()).Center();
}

// No frame runs between press and release, and both are at the same point, so the pointer does not
// travel. The index may be left out to tap whatever is on top, or an empty pile.
void CliDriver::Tap(int pile, std::optional<int> index) {
    engine::Vec2 p;
    if (index) {
        p = UncoveredPoint(pile, *index);
    } else {
        p = PileTarget(pile);
    }
    host_.Pointer().Press(p);
    host_.Pointer().Release(p);
}

// The card is gripped at its visible strip but must arrive with its centre on the target, so the
// whole path is shifted by the same offset. Gripped at (100, 285) with its centre at (100, 250)
// and the target at (400, 250), the pointer ends at (400, 285).
void CliDriver::Drag(int pile, int index, int toPile) {
    engine::Vec2 start = UncoveredPoint(pile, index);
    // UncoveredPoint has already checked pile and index, so both lookups are in range. This line
    // must stay after it.
    engine::Vec2 cardCentre = engine::ScreenRectOf(*ShareData::stacks[pile]->cardList[index]).Center();
    // The last call that can refuse the request. It comes before Press, so a bad target pile does
    // not leave the pointer held down.
    engine::Vec2 target = PileTarget(toPile);
    engine::Vec2 end = start + (target - cardCentre);
    auto& ptr = host_.Pointer();
    ptr.Press(start);
    const int steps = 4;
    // Moves at 1/4, 1/2, 3/4 and the full way, with a frame after each so that the game sees the
    // card travel before the release.
    for (int k = 1; k <= steps; ++k) {
        float t = static_cast<float>(k) / steps;
        ptr.Move(start + (end - start) * t);
        host_.Frame();
    }
    ptr.Release(end);
}

// VIEW.FIELD: the widget that the view keeps under that field name, in the
// body of the current orientation; pressed and released at its centre.
void CliDriver::Press(const std::string& target) {
    // Splits at the first dot, so a later dot belongs to the field. Both sides must be non-empty.
    size_t dot = target.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == target.size())
        throw BadCommand{"press needs VIEW.FIELD, not '" + target + "'"};
    const std::string view = target.substr(0, dot), field = target.substr(dot + 1);
    // HasInstance comes first, so that Instance is not called when there is no view manager; that
    // case ends in the same error as a hidden view.
    ui::UIView* v = ui::ViewManager::HasInstance() ? ui::ViewManager::Instance().GetUIView(view) : nullptr;
    if (!v || !v->IsActive()) throw BadCommand{"the view " + view + " is not shown"};
    engine::Node* node = v->FindField(field);
    if (!node) throw BadCommand{"the view " + view + " has no field " + field};
    // The press goes to a point on the screen, not to the widget itself, so for a hidden one it
    // could reach something else at that place.
    if (!node->ActiveInHierarchy()) throw BadCommand{target + " is hidden"};
    engine::Vec2 p = engine::ScreenRectOf(*node).Center();
    host_.Pointer().Press(p);
    host_.Pointer().Release(p);
}

void CliDriver::Stock() {
    Game* g = ShareData::currentGame;
    if (!g->HasMainStacks()) throw BadCommand{"this table has no stock"};
    // The fallback when all the stock piles are empty: the press then still lands on the first
    // pile's place.
    int id = g->GetMainStackIDs().front();
    const auto& ids = g->GetMainStackIDs();
    // Searches from the last id to the first for a pile with cards. With piles 10, 11 and 12 and
    // only 12 empty, it picks 11.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        if (!ShareData::stacks[*it]->IsEmpty()) {
            id = *it;
            break;
        }
    engine::Vec2 p = engine::ScreenRectOf(*ShareData::stacks[id]).Center();
    host_.Pointer().Press(p);
    host_.Pointer().Release(p);
}

// The PNG of the current frame, with the piles' and cards' rectangles in its
// pixels (origin at the top-left corner) so that callers can look at them.
std::string CliDriver::Screenshot(const std::string& cmd, const std::string& file) {
    engine::Canvas& canvas = *host_.Scene().canvas;
    const int sw = canvas.ScreenWidth(), sh = canvas.ScreenHeight();
    std::string error;
    // Created once and kept for later screenshots. If creation fails the pointer stays null, so
    // the next screenshot tries again.
    if (!renderer_) {
        const cli_draw::Module* drawing = cli_draw::Load(&error);
        if (drawing && (renderer_ = drawing->createOffscreen(sw, sh, &error))) {
            // The PNG loader comes from the module as well, which spares the driver a link to the
            // image library.
            renderer_->SetSprites(&scene_render::Sprites(drawing->loadPng));
            renderer_->SetFontPicker(scene_render::GameFontPicker());
        }
    }
    if (!renderer_ || !renderer_->Resize(sw, sh)) throw BadCommand{"no offscreen renderer: " + error};
    // Must come before TextPlacements is read further down, since those are the boxes of this
    // drawing.
    renderer_->Draw(canvas, true);
    if (!renderer_->SavePng(file, &error)) throw BadCommand{"cannot write " + file + ": " + error};
    auto rect = [sh](const engine::Node& n) {
        engine::Rect r = engine::ScreenRectOf(n);
        return ordered_json{{"x", r.x}, {"y", sh - (r.y + r.height)}, {"w", r.width}, {"h", r.height}};
    };
    ordered_json piles = ordered_json::array();
    for (Stack* s : ShareData::stacks) {
        // A null entry keeps its place in the array, so an index into layout is the pile number
        // that tap and drag take.
        if (!s) {
            piles.push_back(nullptr);
            continue;
        }
        ordered_json p = rect(*s);
        p["shown"] = s->ActiveInHierarchy();
        ordered_json cards = ordered_json::array();
        for (const Card* c : s->cardList) {
            ordered_json o = rect(*c);
            o["id"] = c->Id;
            o["up"] = c->isUp;
            o["shown"] = c->ActiveInHierarchy();
            cards.push_back(std::move(o));
        }
        p["cards"] = std::move(cards);
        piles.push_back(std::move(p));
    }
    // Every text drawn: its box, the pixels its fitted lines took, and the
    // button it labels with that button's icon, so callers can see that no
    // label runs past its button or under its icon.
    auto box = [](const engine::Rect& r) { return ordered_json{{"x", r.x}, {"y", r.y}, {"w", r.width}, {"h", r.height}}; };
    ordered_json texts = ordered_json::array();
    for (const auto& placed : renderer_->TextPlacements()) {
        if (!placed.text || placed.text->text.empty()) continue;
        ordered_json t;
        t["text"] = placed.text->text;
        // Copied as they are, without the vertical flip that rect applies to scene nodes.
        t["box"] = box(placed.box);
        t["drawn"] = box(placed.drawn);
        // Walks up from the text and stops at the nearest enclosing view, so a button outside that
        // view is not reported.
        for (const engine::Node* up = placed.text->Parent(); up; up = up->Parent()) {
            if (const auto* view = dynamic_cast<const ui::UIView*>(up)) {
                t["view"] = view->Name();
                break;
            }
            // The contains test keeps the innermost button when buttons are nested.
            if (!t.contains("button") && dynamic_cast<const engine::Button*>(up)) {
                t["button"] = rect(*up);
                for (const auto& child : up->Children())
                    if (child->Name() == "Icon" && child->ActiveInHierarchy()) t["icon"] = rect(*child);
            }
        }
        texts.push_back(std::move(t));
    }
    // Built only after the file is written: AnswerJson empties messages_, and a failed write
    // should not lose them.
    ordered_json o = AnswerJson(cmd);
    o["file"] = file;
    o["width"] = sw;
    o["height"] = sh;
    o["layout"] = std::move(piles);
    o["texts"] = std::move(texts);
    o["banner"] = BannerRect();
    return Dump(o);
}

std::string CliDriver::Fail(const std::string& cmd, const std::string& error) {
    ordered_json o;
    o["ok"] = false;
    o["cmd"] = cmd;
    o["error"] = error;
    return Dump(o);
}

std::string CliDriver::Answer(const std::string& cmd) { return Dump(AnswerJson(cmd)); }

// Not a plain read: it takes pending hints, sounds and speech and clears messages_, so it must be
// called just once for each answer. Banner and Screenshot add their own fields to the result
// before dumping it.
nlohmann::ordered_json CliDriver::AnswerJson(const std::string& cmd) {
    ordered_json o;
    o["ok"] = true;
    o["cmd"] = cmd;
    GameManager* gm = GameManager::HasInstance() ? &GameManager::Instance() : nullptr;
    GameLogic* logic = GameLogic::Current();
    GameScore* score = ShareData::gameScore;
    // Before the manager exists, the stored selection is reported, or 2 if none is stored.
    o["mode"] = gm ? static_cast<int>(gm->gameSelected) : PlayerPrefsHelper::GetInt(PrefsKey::Player_GameSelected, 2);
    o["difficulty"] = logic ? logic->diffculty : GameSaveHelper::GetGameDifficulty();
    o["levelCode"] = logic ? logic->levelCode : 0;
    o["type"] = logic ? static_cast<int>(logic->type) : 0;
    o["date"] = logic ? logic->date.ToMonthDayYear() : engine::DateTime::Now().ToMonthDayYear();
    o["state"] = logic ? static_cast<int>(logic->state) : 0;
    o["isWin"] = logic ? logic->isWin : false;
    o["autoPlay"] = ShareData::currentGame ? ShareData::currentGame->isAutoPlay : false;
    o["score"] = score ? score->GetScore() : 0;
    o["step"] = score ? score->GetStep() : 0;
    o["time"] = score ? score->GetTime() : 0;
    o["timeText"] = score ? score->TimeString() : "00:00";
    o["undo"] = ShareData::recordList ? ShareData::recordList->Count() : 0;
    // Three-valued: true, false, or null while there is no verdict. Setting it here also fixes its
    // place, as ordered_json keeps keys in order of insertion.
    o["winnable"] = nullptr;
    if (gm && gm->gameController()) {
        // The verdict is searched on a worker thread in real time; the budget
        // is counted in positions, so waiting for it, however long a loaded
        // machine takes, keeps answers repeatable.
        GameController& controller = *gm->gameController();
        WinnableWatch& watch = controller.Winnable();
        controller.PollWinnable();
        // The wait happens only while the watch is on; otherwise whatever verdict it currently
        // holds is reported.
        if (controller.WinnableOn()) {
            watch.WaitForVerdict();
            controller.PollWinnable();  // notes the verdict as a frame would
        }
        switch (watch.Current()) {
            case WinnableWatch::Verdict::Winnable: o["winnable"] = true; break;
            case WinnableWatch::Verdict::Lost: o["winnable"] = false; break;
            default: break;
        }
        const auto point = controller.LastWinnableMoves();
        o["winnableAt"] = point ? ordered_json(*point) : ordered_json(nullptr);
        const auto next = controller.SolverHint();
        o["winningMove"] = next ? ordered_json(next->ToMoveText()) : ordered_json(nullptr);
    } else {
        o["winnableAt"] = nullptr;
        o["winningMove"] = nullptr;
    }
    ordered_json piles = ordered_json::array();
    for (Stack* s : ShareData::stacks) {
        ordered_json pile = ordered_json::array();
        // A missing pile becomes an empty array here, where Screenshot gives null; in both,
        // indexes still match pile numbers.
        if (s)
            for (const Card* c : s->cardList) pile.push_back(CardJson(c));
        piles.push_back(std::move(pile));
    }
    o["piles"] = std::move(piles);
    ordered_json hints = ordered_json::array();
    if (gm)
        for (const HintRecord& h : gm->gameController()->TakeHintRecords()) {
            ordered_json e;
            // The other keys depend on the kind and on whether there are cards, so readers must
            // test for a key before using it.
            e["kind"] = h.kind;
            if (!h.cards.empty()) e["cards"] = h.cards;
            if (h.kind == "user") e["to"] = h.to;
            if (h.kind == "auto" && h.cards.empty()) e["stack"] = h.stack;
            hints.push_back(std::move(e));
        }
    o["hints"] = std::move(hints);
    UIManager::Instance().TakeRequested();  // only what is on screen is reported
    o["views"] = UIManager::Instance().ShownViews();
    o["sounds"] = engine::Audio::TakeRequested();
    o["messages"] = messages_;
    // What spoken play said (empty while it is off).
    o["spoken"] = Announcer::Instance().TakeSpoken();
    // Without a controller the focus key is absent, not null.
    if (GameManager::HasInstance() && GameManager::Instance().gameController()) {
        TableKeys& keys = GameManager::Instance().gameController()->Keys();
        o["focus"] = {{"pile", keys.FocusPile()}, {"card", keys.FocusCard()}, {"pickedPile", keys.PickedPile()},
                      {"pickedCard", keys.PickedCard()}};
    }
    // Last, after the names have been copied above, so the next answer starts with an empty list.
    messages_.clear();
    return o;
}
