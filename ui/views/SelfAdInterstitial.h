// The self-promotion interstitial ("KivAdsWindow"): one of the studio's
// campaigns over the whole screen, its picture as a button, its title with
// an install button, an "Advertisement" mark and a close button. Whatever
// closes it (a button, the back key) tells the adapter, which reports the
// interstitial closed to the facade.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/views/UIView.h"

struct SelfAdCampaign;

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace ui {

class SelfAdInterstitial : public UIView {
public:
    static constexpr const char* ClassName = "KivAdsWindow";
    static constexpr const char* CLICK_EVENT = "AD_RECOMMEND_INTERSTITIAL";

    SelfAdInterstitial() : UIView(ClassName) {}

    engine::Node* boxRectTrans = nullptr;
    engine::Image* uiAdImage = nullptr;
    engine::Button* uiCloseBtn = nullptr;
    engine::Button* uiAdImageBtn = nullptr;
    engine::Button* uiInstallBtn = nullptr;
    engine::Text* uiTitle = nullptr;
    bool isPortrait = true;
    std::shared_ptr<SelfAdCampaign> adUnit;
    std::string tracking;

    UIType GetUIType() const override { return UIType::PopUp; }
    void Init() override;
    void Layout() override;
    void Refresh() override;
    void Hide() override;
    void OnAdClick();

    static std::unique_ptr<engine::Node> Build();

private:
    std::function<void()> afterClose_;
};

}  // namespace ui
