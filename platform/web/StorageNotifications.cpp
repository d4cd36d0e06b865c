/*
 * Holds the pending notifications in record_ and stores that whole record again after each change.
 * The constructor reads the stored text once; from then on CancelAll and Schedule change the copy
 * in memory and end in Write, which does not look at the key first. A failed write is only logged,
 * so memory may be ahead of the storage until a later write succeeds.
 */
#include "platform/web/StorageNotifications.h"

#include "engine/log/Log.h"

namespace platform {

StorageNotifications::StorageNotifications(KeyValueStorage& storage, std::string key,
                                           size_t capacity)
    : storage_(storage), key_(std::move(key)), capacity_(capacity) {
    std::optional<std::string> text = storage_.Get(key_);
    if (!text) return;  // nothing scheduled yet
    NotificationRecord loaded;
    if (engine::FromJson(*text, loaded))
        record_ = std::move(loaded);
    else
        KeepAside(*text);
}

// As the preference store does: the unreadable record stays under "<key>.corrupt" for someone to
// look at, and a fresh one starts.
void StorageNotifications::KeepAside(const std::string& text) {
    std::string aside = key_ + ".corrupt", error;
    bool kept = storage_.Set(aside, text, error);
    storage_.Remove(key_);
    engine::Log::Error(
        "notifications: the stored '" + key_ + "' is not a notification record; " +
        (kept ? "kept aside as '" + aside + "'" : "it cannot be kept aside (" + error + ")") +
        ", and a fresh record starts");
}

void StorageNotifications::CancelAll() {
    ++record_.cancelAllCount;
    // Only the list is emptied: cancelAllCount goes on counting from its stored value.
    record_.scheduled.clear();
    Write();
}

void StorageNotifications::Schedule(const engine::LocalNotification& n) {
    record_.scheduled.push_back(
        {n.title, n.text, n.delayDays, n.smallIcon, n.largeIcon, n.customData});
    // Cuts the whole surplus from the front, not just one: with capacity 64 and a loaded record of
    // 70, this call makes 71 and erases 7.
    if (record_.scheduled.size() > capacity_)
        record_.scheduled.erase(record_.scheduled.begin(),
                                record_.scheduled.begin() + (record_.scheduled.size() - capacity_));
    Write();
}

std::optional<std::string> StorageNotifications::KeepEarlierHalf(const std::string& stored) {
    NotificationRecord record;
    if (!engine::FromJson(stored, record) || record.scheduled.size() <= 1) return std::nullopt;
    // Halves round down, so 5 pending become the first 2. This works on the stored text alone;
    // record_ keeps its full list, and the next Write stores that.
    record.scheduled.resize(record.scheduled.size() / 2);
    return engine::ToJson(record);
}

void StorageNotifications::Write() {
    std::string error;
    if (!storage_.Set(key_, engine::ToJson(record_), error))
        engine::Log::Error("notifications: cannot keep the schedule in '" + key_ + "': " + error);
}

}  // namespace platform
