// Names of the game bus messages; each constant's text is its name.
#pragma once

namespace MsgType {

// `#name` turns the token itself into the string, so `SPIDER_MSG(UI_Theme)` defines `UI_Theme` as
// "UI_Theme". The bus matches listeners by this text, so renaming a constant renames the message
// too, and any place that spells the text out by hand must change with it.
#define SPIDER_MSG(name) inline constexpr const char* name = #name
SPIDER_MSG(Game_Card_Move);
SPIDER_MSG(Game_CardBackStyleChange);
SPIDER_MSG(Game_CardFrontStyleChange);
SPIDER_MSG(Game_StateChange);
SPIDER_MSG(Game_AutoPlay);
SPIDER_MSG(UI_Menu_NewGame);
SPIDER_MSG(UI_Menu_Undo);
SPIDER_MSG(UI_Menu_Redo);
SPIDER_MSG(UI_Menu_Replay);
SPIDER_MSG(UI_Menu_Hit);
SPIDER_MSG(UI_Menu_DailyGame);
SPIDER_MSG(UI_Menu_State);
SPIDER_MSG(UI_Menu_GM);
SPIDER_MSG(UI_Setting_Orientation_Changed);
SPIDER_MSG(UI_Setting_LeftHand_Changed);
SPIDER_MSG(UI_Setting_AutoHint_Changed);
SPIDER_MSG(UI_Setting_WinnableMark_Changed);
SPIDER_MSG(UI_Setting_Language_Changed);
SPIDER_MSG(UI_Setting_CardFace_Changed);
SPIDER_MSG(UI_Backdrop_Changed);
SPIDER_MSG(UI_Daily_Open);
SPIDER_MSG(UI_RestrictedDeal_Tip);
SPIDER_MSG(UI_Theme);
#undef SPIDER_MSG

}  // namespace MsgType
