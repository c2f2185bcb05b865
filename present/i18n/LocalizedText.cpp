/*
 * Keeps a text widget in step with the current language: construction registers a listener that
 * calls Refresh, and destruction removes it, since the listener captures this.
 */
#include "present/i18n/LocalizedText.h"

#include "present/i18n/I18NManager.h"

LocalizedText::LocalizedText(std::string name, std::string key, std::vector<std::string> args)
    : engine::Text(std::move(name)), key_(std::move(key)), args_(std::move(args)) {
    handle_ = I18NManager::Instance().HandleLocalizationChanged([this] { Refresh(); });
    Refresh();
}

LocalizedText::~LocalizedText() {
    // A manager reset (tests) already dropped the callback; do not create a new one here.
    if (I18NManager::HasInstance()) I18NManager::Instance().RemoveLocalizationChanged(handle_);
}

void LocalizedText::SetKey(std::string key, std::vector<std::string> args) {
    key_ = std::move(key);
    args_ = std::move(args);
    Refresh();
}

void LocalizedText::Refresh() {
    I18NManager& i18n = I18NManager::Instance();
    // Without arguments the text is not treated as a pattern, so "{{" would show as two braces.
    text = args_.empty() ? i18n.Localize(key_) : i18n.Localize(key_, args_);
}
