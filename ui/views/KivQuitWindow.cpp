#include "ui/views/KivQuitWindow.h"

#include "engine/platform/Device.h"
#include "engine/scene/Text.h"
#include "present/i18n/I18NManager.h"

namespace ui {

std::unique_ptr<engine::Node> KivQuitWindow::Build() {
    auto view = std::make_unique<KivQuitWindow>();
    BuildInto(*view, UIMessageBoxStyle::YN);
    return view;
}

void KivQuitWindow::Refresh() {
    // Asked anew at each showing: the language may have changed since.
    if (contentText) contentText->text = I18NManager::Instance().Localize("quit.confirm");
    okCallback = [] { engine::Device::RequestQuit(); };
    cancelCallback = nullptr;
}

}  // namespace ui
