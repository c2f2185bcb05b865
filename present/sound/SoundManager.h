// Plays the game's sound effects under the sound setting.
#pragma once

#include <string>

#include <array>

// Sound names; each is also the base name of its WAV file.
namespace SoundRes {
inline constexpr const char* achievement = "achievement";
inline constexpr const char* card_error = "card_error-wav";
inline constexpr const char* cardbacksite = "cardbacksite-wav";
inline constexpr const char* draw_card1 = "draw_card1-wav";
inline constexpr const char* draw_card3 = "draw_card3-wav";
inline constexpr const char* main_menu_slide_in = "main_menu_slide_in-wav";
inline constexpr const char* main_menu_slide_out = "main_menu_slide_out-wav";
inline constexpr const char* new_deal = "new_deal-wav";
inline constexpr const char* new_record = "new_record";
inline constexpr const char* place_card = "place_card-wav";
inline constexpr const char* undo = "undo";
inline constexpr const char* victory = "victory-wav";
inline constexpr std::array<const char*, 12> audioFileList{
    achievement, card_error, cardbacksite, draw_card1, draw_card3, main_menu_slide_in,
    main_menu_slide_out, new_deal, new_record, place_card, undo, victory};
}  // namespace SoundRes

// Stateless: it reads the setting and hands the name to the engine's audio.
class SoundManager {
public:
    static SoundManager& Instance();
    // Silent when the sound setting is off; the setting is read at every play.
    void PlaySound(const std::string& name);
};
