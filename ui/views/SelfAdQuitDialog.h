// The exit prompt with one of the studio's campaigns ("KivAdQuit"): the
// question, the campaign's picture and title with an install button, and
// the choice to keep playing or to quit. The picture and the install button
// report the click and open the campaign's page; the back key, the close
// button and "keep playing" only close it.
#pragma once

#include <memory>

#include "engine/scene/Image.h"
#include "ui/views/UIMessageBox.h"

struct SelfAdCampaign;

namespace ui {

class SelfAdQuitDialog : public UIMessageBox {
public:
    static constexpr const char* ClassName = "KivAdQuit";
    static constexpr const char* CLICK_EVENT = "AD_RECOMMEND_QUIT";

    SelfAdQuitDialog() : UIMessageBox(ClassName) {}

    engine::Button* uiCloseBtn = nullptr;
    engine::Button* uiMoreBtn = nullptr;   // keep playing
    engine::Button* uiExitBtn = nullptr;   // quit
    engine::Button* uiAdImg = nullptr;     // the picture as a button
    engine::Button* uiInstallBtn = nullptr;
    engine::Image* uiAdImage = nullptr;
    engine::Text* uiTitle = nullptr;
    engine::Node* uiChild = nullptr;       // shown once the picture is in place
    bool isPortrait = true;
    std::shared_ptr<SelfAdCampaign> adUnit;

    void Init() override;
    void Layout() override;
    void Refresh() override;
    void SetAd(std::shared_ptr<SelfAdCampaign> campaign);
    void OnAdClick();

    static std::unique_ptr<engine::Node> Build();
};

}  // namespace ui
