// Start-up of the services and their exit prompt.
#pragma once

class AdLogicManager {
public:
    static AdLogicManager& Instance();
    static void ResetInstance();  // a fresh start, as after a restart of the process
    void InitWithCmpCheck(bool skipNotifications, bool autoBanner, bool checkRemoteConfig);
    bool IsInitialized() const { return initialized_; }
    // Closes an open services dialog; none exists here.
    bool CloseSelfAdDialog() { return false; }
    // The exit prompt: the quit window "KivQuitWindow" through the view
    // manager; asked again while it is shown, it closes.
    void ShowQuit();

private:
    bool initialized_ = false;
};
