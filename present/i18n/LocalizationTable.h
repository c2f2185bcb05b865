// The translation table reader: texts by key and language id, read from a
// packaged JSON resource, with a current language whose changes are announced.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

class LocalizationTable {
public:
    using Callback = std::function<void()>;
    // key -> language id -> text
    using Entries = std::map<std::string, std::map<std::string, std::string>>;

    static constexpr const char* FALLBACK_LANGUAGE = "English";

    // Reads the resource through the engine's packaged texts. A missing or
    // malformed table leaves the reader empty (logged), so every lookup answers
    // an empty text and the game still runs.
    bool Load(const std::string& resourceName);
    // The same from text in hand; the layout is {"key": {"language": "text"}}.
    bool LoadFromText(const std::string& json);
    bool IsLoaded() const { return loaded_; }
    const Entries& GetEntries() const { return entries_; }

    // Announces to every listener when the id differs from the current one.
    void SetCurrentLanguage(const std::string& id);
    const std::string& CurrentLanguage() const { return current_; }

    // The text in the given language only; none when that cell is absent.
    std::optional<std::string> Find(const std::string& key, const std::string& language) const;
    // The text in the current language, else in English, else empty. An empty
    // cell is a deliberate blank (callers skip empty toasts) and is not replaced.
    std::string Get(const std::string& key) const;

    // Listeners are called in registration order; the handle removes one.
    // Handles are unique across tables, so a stale one never removes a stranger.
    int AddChangedListener(Callback callback);
    void RemoveChangedListener(int handle);

private:
    Entries entries_;
    bool loaded_ = false;
    std::string current_ = FALLBACK_LANGUAGE;
    std::map<int, Callback> listeners_;
    mutable std::set<std::string> reportedMissing_;
};
