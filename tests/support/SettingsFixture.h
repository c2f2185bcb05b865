// The running game with its screens, for the settings screens and the boxes:
// opening the options dialog and reading a field's text.
#pragma once

#include <string>

#include "engine/scene/Text.h"
#include "support/ViewsFixture.h"

namespace views_test {

class SettingsApp : public ViewsApp {
protected:
    // Menu, then the options button; the dialog has slid in.
    void OpenOptions() {
        Click("UIMenu", "optionButton");
        Quiet();
        ASSERT_TRUE(Views().IsShown("UIOption"));
        messages.clear();
    }
    std::string TextOf(const std::string& view, const std::string& field) {
        auto* t = dynamic_cast<engine::Text*>(FieldOf(view, field));
        return t ? t->text : "<none>";
    }
};

}  // namespace views_test
