/*
 * Shows reminders as desktop notifications through libnotify, which is loaded at run time, or only
 * logs them. Open returns nullptr when the library or one of its functions is missing, and the
 * caller then has to use another notifier. Show and CloseAll just leave work under mutex_ and wake
 * the worker; Loop makes the library calls that start it, show and close, so a slow notification
 * service does not hold up the caller. After the first failure the worker ignores further work,
 * while Show still logs.
 */
#include "services/notify/DesktopNotifier.h"

#include <dlfcn.h>

#include "engine/core/Log.h"

namespace services {

namespace {
const char* const TAG = "[Notification] ";
}

void LogNotifier::Show(const std::string& title, const std::string& body) {
    engine::Log::Info(TAG, title, ": ", body);
    shown.emplace_back(title, body);
}

// The few entry points of libnotify and of the GLib it brings along.
struct LibnotifyNotifier::Api {
    struct GError {
        unsigned domain;
        int code;
        char* message;
    };
    using InitFn = int (*)(const char*);
    using UninitFn = void (*)();
    using NewFn = void* (*)(const char*, const char*, const char*);
    using ShowFn = int (*)(void*, GError**);
    using UnrefFn = void (*)(void*);
    using ErrorFreeFn = void (*)(GError*);

    void* lib = nullptr;
    InitFn init = nullptr;
    UninitFn uninit = nullptr;
    NewFn create = nullptr;
    ShowFn show = nullptr;
    ShowFn close = nullptr;
    UnrefFn unref = nullptr;
    ErrorFreeFn errorFree = nullptr;
    std::vector<void*> onScreen;  // worker thread only
    bool initialised = false, broken = false;

    // The order matters: the notifications are released and libnotify ended while its code is
    // still loaded. After a failed Open the list is empty and initialised is false, so the
    // pointers that may be null are not called.
    ~Api() {
        for (void* n : onScreen) unref(n);
        if (initialised) uninit();
        if (lib) dlclose(lib);
    }
    // The error's text, and the error freed.
    std::string Take(GError* e) {
        // The text is copied before the error that owns it is freed. A null error gives "unknown
        // error".
        std::string text = e && e->message ? e->message : "unknown error";
        if (e) errorFree(e);
        return text;
    }
};

std::unique_ptr<LibnotifyNotifier> LibnotifyNotifier::Open(const std::string& appName, const std::string& library) {
    auto api = std::make_unique<Api>();
    // RTLD_NOW resolves the library's symbols here, so a broken installation fails at this point
    // and not at a later call.
    api->lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!api->lib) {
        engine::Log::Info(TAG, "no libnotify: reminders are only logged");
        return nullptr;
    }
    // The GLib functions are found through libnotify's own dependencies.
    api->init = reinterpret_cast<Api::InitFn>(dlsym(api->lib, "notify_init"));
    api->uninit = reinterpret_cast<Api::UninitFn>(dlsym(api->lib, "notify_uninit"));
    api->create = reinterpret_cast<Api::NewFn>(dlsym(api->lib, "notify_notification_new"));
    api->show = reinterpret_cast<Api::ShowFn>(dlsym(api->lib, "notify_notification_show"));
    api->close = reinterpret_cast<Api::ShowFn>(dlsym(api->lib, "notify_notification_close"));
    api->unref = reinterpret_cast<Api::UnrefFn>(dlsym(api->lib, "g_object_unref"));
    api->errorFree = reinterpret_cast<Api::ErrorFreeFn>(dlsym(api->lib, "g_error_free"));
    if (!api->init || !api->uninit || !api->create || !api->show || !api->close || !api->unref || !api->errorFree) {
        engine::Log::Info(TAG, "libnotify lacks what the game needs: reminders are only logged");
        // Leaving here destroys api, which closes the library again.
        return nullptr;
    }
    return std::unique_ptr<LibnotifyNotifier>(new LibnotifyNotifier(std::move(api), appName));
}

LibnotifyNotifier::LibnotifyNotifier(std::unique_ptr<Api> api, std::string appName)
    : api_(std::move(api)), appName_(std::move(appName)) {
    worker_ = std::thread([this] { Loop(); });
}

LibnotifyNotifier::~LibnotifyNotifier() {
    {
        // stop_ is set under the mutex so that the worker cannot miss it between testing its
        // condition and going to sleep. Reminders still queued are dropped.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    // The worker uses api_, mutex_ and queue_, so it must have ended before the members are
    // destroyed.
    worker_.join();
}

void LibnotifyNotifier::Show(const std::string& title, const std::string& body) {
    engine::Log::Info(TAG, title, ": ", body);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.emplace_back(title, body);
    }
    wake_.notify_all();
}

void LibnotifyNotifier::CloseAll() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closeAll_ = true;
    }
    wake_.notify_all();
}

void LibnotifyNotifier::Loop() {
    Api& a = *api_;
    for (;;) {
        std::pair<std::string, std::string> next;
        bool closeAll = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || closeAll_ || !queue_.empty(); });
            if (stop_) return;
            // Closing goes before showing and takes nothing from the queue; waiting reminders
            // follow in the next passes. Several CloseAll calls before the worker wakes count as
            // one.
            closeAll = closeAll_;
            closeAll_ = false;
            if (!closeAll) {
                next = std::move(queue_.front());
                queue_.pop_front();
            }
        }
        // Tested after the work was taken, so the queue keeps being emptied and the wait does not
        // return at once for the same entry.
        if (a.broken) continue;
        if (closeAll) {
            for (void* n : a.onScreen) {
                Api::GError* e = nullptr;
                // A failed close is not reported; Take is called just to free the error.
                if (!a.close(n, &e)) a.Take(e);
                a.unref(n);
            }
            a.onScreen.clear();
            continue;
        }
        // Started with the first reminder, on this thread, so a game that shows none does not
        // start libnotify.
        if (!a.initialised) a.initialised = a.init(appName_.c_str()) != 0;
        if (!a.initialised) {
            a.broken = true;
            engine::Log::Info(TAG, "libnotify did not start: reminders are only logged");
            continue;
        }
        void* n = a.create(next.first.c_str(), next.second.c_str(), "spider-solitaire");
        Api::GError* e = nullptr;
        if (!n) continue;
        if (!a.show(n, &e)) {
            // No notification service on this desktop: silence from now on.
            a.broken = true;
            engine::Log::Info(TAG, "no notification service (", a.Take(e), "): reminders are only logged");
            a.unref(n);
            continue;
        }
        // The reference is kept so that CloseAll can close the notification later; it is given up
        // there or in ~Api.
        a.onScreen.push_back(n);
    }
}

}  // namespace services
