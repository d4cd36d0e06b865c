// The page's storage as the game's writers share it, with the save first. One key holds the
// save (the preference store's document):
// - it is written before anything else: until the save's first write, other keys' writes wait
//   in memory (and read back from there), then follow it;
// - when the save does not fit, the trimmable keys (analytics events, the notification
//   schedule, in the order added) are cut, oldest part first, until it does; a trimmable key
//   that does not fit itself is cut to fit, but never takes room from the save;
// - a save that still cannot be written raises the notice (the page shows it to the player) once
//   per run of failures, and clears it when a write succeeds again; the preference store logs
//   why and retries.
// Writes stop altogether once the page no longer owns the save (another tab took it over).
//
//   SaveFirstStorage storage(browser, "mergeboard.prefs", {.owned = ..., .notice = ...});
//   storage.AddTrimmable("mergeboard.events", KeepNewestHalf);
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/KeyValueStorage.h"

namespace platform {

class SaveFirstStorage : public KeyValueStorage {
public:
    struct Hooks {
        std::function<bool()> owned{};                     // unset: always
        std::function<void(const std::string&)> notice{};  // the text, or empty to hide it
    };
    // A smaller value for a trimmable key, or none to drop the key.
    using Trim = std::function<std::optional<std::string>(const std::string& value)>;

    SaveFirstStorage(KeyValueStorage& inner, std::string saveKey, Hooks hooks);
    SaveFirstStorage(KeyValueStorage& inner, std::string saveKey)
        : SaveFirstStorage(inner, std::move(saveKey), Hooks{}) {}

    void AddTrimmable(std::string key, Trim trim);

    std::optional<std::string> Get(const std::string& key) const override;
    bool Set(const std::string& key, const std::string& value, std::string& error) override;
    void Remove(const std::string& key) override;

    bool noticeShown() const { return noticeShown_; }

    // The player's notice while the save cannot be written.
    static constexpr const char* kNoticeText =
        "Your progress can't be saved: this browser's storage is full. Trying again…";

private:
    bool Owned() const { return !hooks_.owned || hooks_.owned(); }
    bool SetSave(const std::string& value, std::string& error);
    bool SetOther(const std::string& key, const std::string& value, std::string& error);
    bool TrimSomething();
    const Trim* FindTrim(const std::string& key) const;
    void FlushWaiting();
    void ShowNotice(bool show);

    KeyValueStorage& inner_;
    std::string saveKey_;
    Hooks hooks_;
    std::vector<std::pair<std::string, Trim>> trimmable_;
    std::map<std::string, std::string> waiting_;  // other keys' writes before the first save
    bool saveTried_ = false;
    bool noticeShown_ = false;
};

// The trim of a JSON array (the analytics events): keeps its newer half; none when it holds at
// most one element or is no array.
std::optional<std::string> KeepNewerHalfOfList(const std::string& value);

}  // namespace platform
