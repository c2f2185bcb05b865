// What the table needs to know of the game flow that owns it. The flow's
// GameLogic derives from this, so the rules stay below the flow.
#pragma once

class GameLogicState {
public:
    virtual ~GameLogicState() = default;
    bool isWin = false;
};
