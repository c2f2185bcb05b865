#include "present/i18n/LocalizationTable.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

bool LocalizationTable::Load(const std::string& resourceName) {
    std::optional<std::string> text = engine::Resources::LoadText(resourceName);
    if (!text) {
        engine::Log::Error("LocalizationTable: no resource ", resourceName);
        entries_.clear();
        loaded_ = false;
        return false;
    }
    return LoadFromText(*text);
}

namespace {

// Reads {"key": {"language": "text"}} straight into the entries, without a
// document in between: the table is read on every start, and building the
// whole document first and copying it out took most of that time. A key
// given twice keeps its last row, as a document would.
class TableReader : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit TableReader(LocalizationTable::Entries& entries) : entries_(entries) {}

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool string(string_t& text) override {
        if (depth_ == 2) {
            (*row_)[language_] = std::move(text);
            return true;
        }
        return Value();
    }
    bool start_object(std::size_t) override { return Open(true); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& name) override {
        if (depth_ == 1) key_ = std::move(name);
        else if (depth_ == 2) language_ = std::move(name);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    bool TopIsObject() const { return topIsObject_; }

private:
    // A value that is not a text: at the top, in place of a row, or in place of a cell.
    bool Value() {
        if (depth_ == 1) NotARow();
        else if (depth_ == 2) NotAText();
        return true;
    }
    bool Open(bool object) {
        if (depth_ == 0) topIsObject_ = object;
        else if (depth_ == 1 && object) {
            row_ = &entries_[key_];
            row_->clear();
        } else if (depth_ == 1) NotARow();
        else if (depth_ == 2) NotAText();
        ++depth_;
        return true;
    }
    bool Close() {
        --depth_;
        return true;
    }
    void NotARow() {
        entries_.erase(key_);
        engine::Log::Warning("LocalizationTable: key ", key_, " has no language map");
    }
    void NotAText() { engine::Log::Warning("LocalizationTable: ", key_, "/", language_, " is not a text"); }

    LocalizationTable::Entries& entries_;
    std::map<std::string, std::string>* row_ = nullptr;
    std::string key_, language_;
    int depth_ = 0;
    bool topIsObject_ = false;
};

}  // namespace

bool LocalizationTable::LoadFromText(const std::string& json) {
    entries_.clear();
    loaded_ = false;
    reportedMissing_.clear();
    TableReader reader(entries_);
    if (!nlohmann::json::sax_parse(json, &reader) || !reader.TopIsObject()) {
        entries_.clear();
        engine::Log::Error("LocalizationTable: the table is not a JSON object");
        return false;
    }
    loaded_ = true;
    return true;
}

void LocalizationTable::SetCurrentLanguage(const std::string& id) {
    if (id == current_) return;
    current_ = id;
    // A listener may register or remove listeners; walk a copy.
    std::vector<Callback> calls;
    calls.reserve(listeners_.size());
    for (const auto& [handle, callback] : listeners_) calls.push_back(callback);
    for (const auto& callback : calls) {
        if (callback) callback();
    }
}

std::optional<std::string> LocalizationTable::Find(const std::string& key, const std::string& language) const {
    auto row = entries_.find(key);
    if (row == entries_.end()) return std::nullopt;
    auto cell = row->second.find(language);
    if (cell == row->second.end()) return std::nullopt;
    return cell->second;
}

std::string LocalizationTable::Get(const std::string& key) const {
    if (auto text = Find(key, current_)) return *text;
    // Each gap is reported once, so a text read every frame does not flood the log.
    if (auto text = Find(key, FALLBACK_LANGUAGE)) {
        if (reportedMissing_.insert(current_ + "/" + key).second)
            engine::Log::Warning("LocalizationTable: no ", current_, " text for key ", key, ", using English");
        return *text;
    }
    if (reportedMissing_.insert(key).second) engine::Log::Warning("LocalizationTable: no text for key ", key);
    return {};
}

int LocalizationTable::AddChangedListener(Callback callback) {
    static int nextHandle = 1;  // only keeps handles apart; nothing reads its value
    int handle = nextHandle++;
    listeners_[handle] = std::move(callback);
    return handle;
}

void LocalizationTable::RemoveChangedListener(int handle) { listeners_.erase(handle); }
