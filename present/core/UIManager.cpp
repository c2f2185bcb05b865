/*
 * Routes view requests to the installed backend, or keeps its own list of open views, bottom
 * first, when there is none. Requests and their latest data are recorded either way, but the open
 * list is left untouched while a backend is set.
 */
#include "present/core/UIManager.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"

UIManager& UIManager::Instance() { return engine::World::Get<UIManager>(); }

void UIManager::ResetInstance() { engine::World::Drop<UIManager>(); }

void UIManager::Show(const std::string& viewName, std::any data) {
    engine::Log::Debug("UIManager Show ", viewName);
    requested_.push_back(viewName);
    lastData_[viewName] = data;
    if (backend_) {
        backend_->Show(viewName, data);
        return;
    }
    // A view shown again moves to the top instead of being listed twice.
    open_.erase(std::remove(open_.begin(), open_.end(), viewName), open_.end());
    open_.push_back(viewName);
    auto it = openers_.find(viewName);
    // The opener runs last, so it already finds its view listed as open.
    if (it != openers_.end()) it->second(data);
}

namespace {
// Bars and the start box stay on screen: the back key never closes them.
bool IsFixedView(const std::string& name) { return name == "UITop" || name == "UIMenu" || name == "UIStartGameBox"; }
}  // namespace

bool UIManager::Close() {
    if (backend_) return backend_->Close();
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if (IsFixedView(*it)) continue;
        // A reverse iterator's base lies one element further on, hence the std::next. With UITop,
        // UISetting and UIMenu open, UIMenu is skipped and UISetting is erased.
        open_.erase(std::next(it).base());
        return true;
    }
    return false;
}

bool UIManager::CloseView(const std::string& viewName) {
    if (backend_) return backend_->CloseView(viewName);
    auto it = std::find(open_.begin(), open_.end(), viewName);
    if (it == open_.end()) return false;
    open_.erase(it);
    return true;
}

std::vector<std::string> UIManager::ShownViews() const { return backend_ ? backend_->ShownViews() : open_; }

void UIManager::ChangeUIOrientation(bool isLandscape) {
    if (backend_) backend_->ChangeUIOrientation(isLandscape);
}

bool UIManager::IsShown(const std::string& viewName) const {
    if (backend_) return backend_->IsShown(viewName);
    return std::find(open_.begin(), open_.end(), viewName) != open_.end();
}

std::vector<std::string> UIManager::TakeRequested() {
    std::vector<std::string> out;
    out.swap(requested_);
    return out;
}

// The pointer is null for a view never shown. Otherwise it refers to the stored entry, whose
// content the next Show of that name replaces.
const std::any* UIManager::LastData(const std::string& viewName) const {
    auto it = lastData_.find(viewName);
    return it == lastData_.end() ? nullptr : &it->second;
}

void UIManager::RegisterOpener(const std::string& viewName, Opener opener) { openers_[viewName] = std::move(opener); }
