/*
 * Wraps another storage so that the save gets room before anything else. Writes to other keys wait
 * in memory until the save has been tried once, then go through. When the save does not fit,
 * registered keys are cut or removed one at a time and the write is retried; if it still fails, a
 * notice is shown until a later save succeeds. Once another tab owns the game, writes are refused.
 */
#include "platform/web/SaveFirstStorage.h"

#include "engine/json/Record.h"
#include "engine/log/Log.h"

namespace platform {

SaveFirstStorage::SaveFirstStorage(KeyValueStorage& inner, std::string saveKey, Hooks hooks)
    : inner_(inner), saveKey_(std::move(saveKey)), hooks_(std::move(hooks)) {}

// Order matters: room for the save is taken from the first registered key that has a stored value.
void SaveFirstStorage::AddTrimmable(std::string key, Trim trim) {
    trimmable_.emplace_back(std::move(key), std::move(trim));
}

const SaveFirstStorage::Trim* SaveFirstStorage::FindTrim(const std::string& key) const {
    for (const auto& [k, trim] : trimmable_)
        if (k == key) return &trim;
    return nullptr;
}

std::optional<std::string> SaveFirstStorage::Get(const std::string& key) const {
    // A waiting value is newer than the stored one, so it must be found first.
    auto it = waiting_.find(key);
    if (it != waiting_.end()) return it->second;
    return inner_.Get(key);
}

bool SaveFirstStorage::Set(const std::string& key, const std::string& value, std::string& error) {
    if (!Owned()) {
        error = "another tab has taken the game over; this one saves nothing more";
        return false;
    }
    if (key == saveKey_) return SetSave(value, error);
    if (!saveTried_) {
        // Reports success although the value is only in memory; a later write to the same key
        // replaces it.
        waiting_[key] = value;
        return true;
    }
    return SetOther(key, value, error);
}

void SaveFirstStorage::Remove(const std::string& key) {
    waiting_.erase(key);
    if (Owned()) inner_.Remove(key);
}

bool SaveFirstStorage::SetSave(const std::string& value, std::string& error) {
    // Each retry follows one cut or removal, and the loop ends when no registered key has anything
    // stored.
    bool written = inner_.Set(saveKey_, value, error);
    while (!written && TrimSomething()) written = inner_.Set(saveKey_, value, error);
    // The first attempt opens the way for the other keys even if it failed.
    if (!saveTried_) {
        saveTried_ = true;
        FlushWaiting();
    }
    ShowNotice(!written);
    return written;
}

bool SaveFirstStorage::SetOther(const std::string& key, const std::string& value,
                                std::string& error) {
    if (inner_.Set(key, value, error)) return true;
    const Trim* trim = FindTrim(key);
    if (!trim) return false;
    // Cut to fit what is left beside the save, never more.
    std::string fitting = value;
    while (std::optional<std::string> cut = (*trim)(fitting)) {
        // A trim that does not shorten the value would loop forever.
        if (cut->size() >= fitting.size()) break;
        fitting = std::move(*cut);
        if (inner_.Set(key, fitting, error)) return true;
    }
    return false;
}

bool SaveFirstStorage::TrimSomething() {
    for (const auto& [key, trim] : trimmable_) {
        std::optional<std::string> stored = inner_.Get(key);
        if (!stored) continue;
        std::optional<std::string> cut = trim(*stored);
        std::string error;
        // The cut must be shorter and actually stored; otherwise the key is removed, so each call
        // frees something.
        bool kept = cut && cut->size() < stored->size() && inner_.Set(key, *cut, error);
        if (!kept) inner_.Remove(key);
        engine::Log::Info("storage: " + std::string(kept ? "cut" : "dropped") + " '" + key +
                          "' to make room for the save");
        return true;
    }
    return false;
}

void SaveFirstStorage::FlushWaiting() {
    // Moving alone leaves the map in an unspecified state, hence the clear.
    std::map<std::string, std::string> waiting = std::move(waiting_);
    waiting_.clear();
    for (const auto& [key, value] : waiting) {
        std::string error;
        if (!SetOther(key, value, error))
            engine::Log::Error("storage: '" + key + "' does not fit beside the save: " + error);
    }
}

void SaveFirstStorage::ShowNotice(bool show) {
    // Acts only on a change, so repeated failing saves do not repeat the log line or the notice.
    if (show == noticeShown_) return;
    noticeShown_ = show;
    if (show)
        engine::Log::Error("storage: the save '" + saveKey_ +
                           "' does not fit even with the events and the notification schedule "
                           "trimmed; the player is told, and saving is retried");
    else
        engine::Log::Info("storage: the save '" + saveKey_ + "' fits again");
    if (hooks_.notice) hooks_.notice(show ? kNoticeText : "");
}

// Drops the front half, rounded down: five entries lose the first two. A list of one or none, or
// text that is no list, gives nothing, and TrimSomething then removes the key.
std::optional<std::string> KeepNewerHalfOfList(const std::string& value) {
    engine::json::Json list;
    if (!engine::ParseJson(value, list) || !list.is_array() || list.size() <= 1)
        return std::nullopt;
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() / 2));
    return engine::DumpJson(list);
}

}  // namespace platform
