// The scene the application controller expects: a canvas with the table
// background, the table panel holding the card table, the hint layer and the
// drag layer, and the three view containers. Built in code here; the window
// and the headless driver share it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Canvas.h"

struct GameScene {
    std::unique_ptr<engine::Canvas> canvas;
    engine::Node* themeItem = nullptr;    // tag "ThemeItem": the table background
    engine::Node* gameTable = nullptr;    // tag "GameTable": the panel kept out of notches
    engine::Node* cardTable = nullptr;    // tag "GameCardTable"
    engine::Node* hintLayer = nullptr;    // tag "GameHintCardParent"
    engine::Node* dragLayer = nullptr;    // tag "GameMoveCardParent"
    engine::Node* normalRoot = nullptr;   // views
    engine::Node* fixedRoot = nullptr;    // bars
    engine::Node* popupRoot = nullptr;    // pop-ups

    // The screens supply the theme backgrounds: a background named `bg` made
    // under `parent` (none when there is no such background), and telling a
    // background which layout the screen has. Without them a plain picture
    // of that name is used.
    std::function<engine::Node*(const std::string& bg, engine::Node* parent)> createThemeBg;
    std::function<void(engine::Node* bg, bool landscape)> orientThemeBg;

    static GameScene Build(int screenWidth, int screenHeight);
};
