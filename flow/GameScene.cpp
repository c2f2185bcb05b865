/*
 * Builds the node tree under one canvas and returns it with direct pointers to its parts. The
 * scene owns only the canvas; moving the scene leaves the canvas where it is on the heap, so the
 * node pointers still hold.
 */
#include "flow/GameScene.h"
#include "engine/scene/Image.h"

GameScene GameScene::Build(int screenWidth, int screenHeight) {
    GameScene s;
    s.canvas = std::make_unique<engine::Canvas>();
    s.canvas->SetScreenSize(screenWidth, screenHeight);
    s.themeItem = s.canvas->CreateChild<engine::Image>("table_bg_1", "table_bg_1");
    s.themeItem->AddTag("ThemeItem");
    // Parent of the card, hint and drag layers, so it must exist before them.
    s.gameTable = s.canvas->CreateChild<engine::Node>("GameTable");
    s.gameTable->AddTag("GameTable");
    s.cardTable = s.gameTable->CreateChild<engine::Node>("GameCardTable");
    s.cardTable->AddTag("GameCardTable");
    s.hintLayer = s.gameTable->CreateChild<engine::Node>("GameHintCardParent");
    s.hintLayer->AddTag("GameHintCardParent");
    s.dragLayer = s.gameTable->CreateChild<engine::Node>("GameMoveCardParent");
    s.dragLayer->AddTag("GameMoveCardParent");
    s.normalRoot = s.canvas->CreateChild<engine::Node>("NormalRoot");
    s.fixedRoot = s.canvas->CreateChild<engine::Node>("FixedRoot");
    s.popupRoot = s.canvas->CreateChild<engine::Node>("PopupRoot");
    return s;
}
