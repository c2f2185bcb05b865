// A short question over whatever is on screen: a text with one button (OK)
// or two (yes and no, in either order), each calling back the opener's
// function once the box has shrunk away. The back key closes it calling neither.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/AnimationPlayer.h"
#include "ui/views/UDMessageBox.h"
#include "ui/views/UIView.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace ui {

enum class UIMessageBoxStyle { OK = 0, YN = 1, NY = 2 };

class UIMessageBox : public UIView {
public:
    static constexpr const char* ClassName = "UIMessageBox";
    static constexpr const char* CLIP_OPEN = "AM_UI_MessageBox_OP";
    static constexpr const char* CLIP_CLOSE = "AM_UI_MessageBox_Close";
    static constexpr double CLOSE_SECONDS = 0.5;
    static constexpr double OPEN_SECONDS = 0.25;  // the open clip's length

    explicit UIMessageBox(std::string templateName) : UIView(std::move(templateName)) {}

    engine::Button* okButton = nullptr;
    engine::Button* cancelButton = nullptr;
    engine::Text* contentText = nullptr;
    engine::AnimationPlayer uiAnimation{this};
    engine::Node* messageBoxTrans = nullptr;
    std::function<void()> okCallback;
    std::function<void()> cancelCallback;

    static void Show(const std::string& message, std::function<void()> okCallback);
    static void Show(UIMessageBoxStyle style, const std::string& message, std::function<void()> okCallback,
                     std::function<void()> cancelCallback);
    // "UIMessageBoxOK", "UIMessageBoxYN", "UIMessageBoxNY"; empty for any other style.
    static std::string TemplateName(UIMessageBoxStyle style);

    UIType GetUIType() const override { return UIType::PopUp; }
    void Init() override;
    void Layout() override {}
    void Refresh() override;
    void Active() override;
    void Hide() override { CloseAnim(nullptr); }

    void CloseAnim(std::function<void()> callback);
    void OnOkClick() { CloseAnim(okCallback); }
    void OnCancelClick() { CloseAnim(cancelCallback); }

    static std::unique_ptr<engine::Node> Build(UIMessageBoxStyle style);
    // Lays the mask, the body, the text and the buttons of a style into a
    // fresh box (shared with the boxes that ask a fixed question).
    static void BuildInto(UIMessageBox& view, UIMessageBoxStyle style);

private:
    engine::Routine DoClose(std::function<void()> callback);
    std::uint64_t closing_ = 0;
};

// The body of a pop-up grows from nothing as it opens and shrinks back as it
// closes (shared with the rate dialog).
void AddPopUpClips(engine::AnimationPlayer& player, engine::Node*& body, const char* open, const char* close);

}  // namespace ui
