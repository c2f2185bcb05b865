// The view manager as the game flow sees it: open a view by class name with
// data, close the top one. When the screens are linked they install the real
// view manager as the backend and every call is answered there; without it
// the views are only recorded, so the flow runs headless.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/World.h"

class UIManager {
public:
    using Opener = std::function<void(const std::any& data)>;

    class Backend {
    public:
        virtual ~Backend() = default;
        virtual void Show(const std::string& viewName, const std::any& data) = 0;
        virtual bool Close() = 0;
        // Closes the view of that name if it is shown, fixed views included.
        virtual bool CloseView(const std::string& viewName) = 0;
        virtual bool IsShown(const std::string& viewName) const = 0;
        // The views on screen, bottom first.
        virtual std::vector<std::string> ShownViews() const = 0;
        virtual void ChangeUIOrientation(bool isLandscape) = 0;
        // A dialog or question is over the table (the game clock waits).
        virtual bool CoversTable() const { return false; }
    };

    static UIManager& Instance();
    static void ResetInstance();
    static constexpr engine::World::Place kWorldPlace{"UIManager", engine::World::Floor::Present,
                                                      engine::World::Kind::Game};

    void Show(const std::string& viewName, std::any data = {});
    // Closes the top closable view; false when none is open.
    bool Close();
    // Closes the named view if it is shown (the back key's way to the start box).
    bool CloseView(const std::string& viewName);
    bool IsShown(const std::string& viewName) const;
    const std::vector<std::string>& OpenViews() const { return open_; }
    // The views on screen, bottom first; the recorded ones without a backend.
    std::vector<std::string> ShownViews() const;
    void ChangeUIOrientation(bool isLandscape);
    bool CoversTable() const { return backend_ && backend_->CoversTable(); }

    // The backend stays owned by the caller; none returns to recording.
    void SetBackend(Backend* backend) { backend_ = backend; }
    Backend* GetBackend() const { return backend_; }

    // Every view asked for since the last call, in order.
    std::vector<std::string> TakeRequested();
    const std::any* LastData(const std::string& viewName) const;

    void RegisterOpener(const std::string& viewName, Opener opener);

private:
    std::vector<std::string> open_;
    std::vector<std::string> requested_;
    std::map<std::string, std::any> lastData_;
    std::map<std::string, Opener> openers_;
    Backend* backend_ = nullptr;
};
