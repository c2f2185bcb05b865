// The start-up cover with its progress figure. It counts up over a little
// more than 30 frames, preparing the sound and the player's data on the way,
// and lifts once the figure has stood at 100 % for 0.5 s and the
// application controller has finished its start-up.
#pragma once

#include <memory>

#include "engine/routine/Routine.h"
#include "engine/scene/Node.h"

namespace engine {
class Text;
}

namespace ui {

class LoadingScene : public engine::Node {
public:
    LoadingScene();
    ~LoadingScene() override;

    engine::Text* textLoading = nullptr;

    void Start();
    bool IsShow() const { return ActiveSelf(); }

    static std::unique_ptr<LoadingScene> Build();

private:
    engine::Routine Run();
    void SetText(int percent);
};

}  // namespace ui
