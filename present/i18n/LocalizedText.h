// A text widget of a template that carries a text key: it shows the key's
// text in the current language and reads it again after every change of language.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Text.h"

class LocalizedText : public engine::Text {
public:
    // With arguments the key's text is a pattern filled with them ("{0}" ...).
    LocalizedText(std::string name, std::string key, std::vector<std::string> args = {});
    ~LocalizedText() override;

    void SetKey(std::string key, std::vector<std::string> args = {});
    const std::string& Key() const { return key_; }
    void Refresh();

private:
    std::string key_;
    std::vector<std::string> args_;
    int handle_ = 0;
};
