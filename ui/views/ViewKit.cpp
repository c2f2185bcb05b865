#include "ui/views/ViewKit.h"

#include "present/i18n/I18NManager.h"

namespace ui::kit {

std::string Caption(const std::string& key) {
    std::string text = I18NManager::Instance().Localize(key);
    return text.empty() ? key : text;
}

}  // namespace ui::kit
