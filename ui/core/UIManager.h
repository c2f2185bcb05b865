// The view manager as the game flow sees it: open a view by class name with
// data, close the top one. The screens register how each view is built; a
// view nobody registered is only recorded, so the flow runs headless.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

class UIManager {
public:
    using Opener = std::function<void(const std::any& data)>;

    static UIManager& Instance();
    static void ResetInstance();

    void Show(const std::string& viewName, std::any data = {});
    // Closes the top closable view; false when none is open.
    bool Close();
    bool IsShown(const std::string& viewName) const;
    const std::vector<std::string>& OpenViews() const { return open_; }

    // Every view asked for since the last call, in order.
    std::vector<std::string> TakeRequested();
    const std::any* LastData(const std::string& viewName) const;

    void RegisterOpener(const std::string& viewName, Opener opener);

private:
    std::vector<std::string> open_;
    std::vector<std::string> requested_;
    std::map<std::string, std::any> lastData_;
    std::map<std::string, Opener> openers_;
};
