// Names of every key the game keeps in the preference store. Each key's text
// is its name.
#pragma once

#include <string>

namespace PrefsKey {

#define SPIDER_KEY(name) inline constexpr const char* name = #name
SPIDER_KEY(GameData_Stacks);
SPIDER_KEY(GameData_CardState);
SPIDER_KEY(GameData_RandomCards);
SPIDER_KEY(GameData_Records);
SPIDER_KEY(GameData_Redo);  // what undo took back, for redo: JSON like GameData_Records
SPIDER_KEY(GameData_Win);
SPIDER_KEY(GameData_Score);
SPIDER_KEY(GameData_Step);
SPIDER_KEY(GameData_Time);
SPIDER_KEY(GameData_Date);
SPIDER_KEY(GameData_State);
SPIDER_KEY(GameData_Difficulty);
SPIDER_KEY(GameData_Type);
SPIDER_KEY(GameData_LevelCode);
SPIDER_KEY(GameData_GameSelected);
SPIDER_KEY(Player_Daily_TotoalCrown);
SPIDER_KEY(Player_Daily_Month);
SPIDER_KEY(Player_Statistics);
SPIDER_KEY(Player_GameToday);
SPIDER_KEY(Player_PlayTime);
SPIDER_KEY(Player_IsFirstPlay);
SPIDER_KEY(Player_IsFirstCompleted);
SPIDER_KEY(Player_GameSelected);
SPIDER_KEY(Setting_GameSelected);
SPIDER_KEY(Setting_AutoHint);
SPIDER_KEY(Setting_WinnableMark);
SPIDER_KEY(Setting_Difficulty);
SPIDER_KEY(Setting_Sound);
SPIDER_KEY(Setting_LeftHand);
SPIDER_KEY(Setting_Language);
SPIDER_KEY(Setting_Orientation);
SPIDER_KEY(Setting_RestrictedDeal);
SPIDER_KEY(Setting_FourColour);  // 1: clubs green and diamonds blue
SPIDER_KEY(Setting_LargeIndex);  // 1: the rank and suit in the corner drawn larger
SPIDER_KEY(Setting_ThemeId);
SPIDER_KEY(Setting_ThemeUnLockIds);
SPIDER_KEY(Setting_DeveloperWin);
SPIDER_KEY(Setting_DeveloperMoveCard);
SPIDER_KEY(Setting_DeveloperPlayCard);
SPIDER_KEY(Setting_DeveloperCode);  // the developer entry's code, five pieces of "1" to "3"
SPIDER_KEY(Setting_SpokenPlay);  // 1: the table is announced aloud (accessibility)
#undef SPIDER_KEY

// "Player_Daily_Month_2024_3"
std::string DailyMonthKey(int year, int month);
// "Player_OneDayAdTimes2024-3-5"
std::string OneDayAdTimesKey(int year, int month, int day);

}  // namespace PrefsKey
