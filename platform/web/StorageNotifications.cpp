/*
 * Keeps the notification schedule in memory and mirrors it to one storage key. The constructor
 * loads the stored record, and each change then rewrites it whole.
 */
#include "platform/web/StorageNotifications.h"

#include "engine/log/Log.h"

namespace platform {

StorageNotifications::StorageNotifications(KeyValueStorage& storage, std::string key,
                                           size_t capacity)
    : storage_(storage), key_(std::move(key)), capacity_(capacity) {
    std::optional<std::string> text = storage_.Get(key_);
    if (!text) return;  // nothing scheduled yet
    // Parsed into a separate record, so a failed parse cannot leave record_ half filled.
    NotificationRecord loaded;
    if (engine::FromJson(*text, loaded))
        record_ = std::move(loaded);
    else
        engine::Log::Error("notifications: the stored '" + key_ +
                           "' is not a notification record; it is replaced at the next change");
}

// The count goes up even when nothing was scheduled.
void StorageNotifications::CancelAll() {
    ++record_.cancelAllCount;
    record_.scheduled.clear();
    Write();
}

void StorageNotifications::Schedule(const engine::LocalNotification& n) {
    record_.scheduled.push_back(
        {n.title, n.text, n.delayDays, n.smallIcon, n.largeIcon, n.customData});
    // At capacity 64, a 65th notification drops the first. An overlong loaded record is trimmed
    // here too, not at load.
    if (record_.scheduled.size() > capacity_)
        record_.scheduled.erase(record_.scheduled.begin(),
                                record_.scheduled.begin() + (record_.scheduled.size() - capacity_));
    Write();
}

void StorageNotifications::Write() {
    std::string error;
    // A failed write keeps the change in record_, so the next successful write stores it as well.
    if (!storage_.Set(key_, engine::ToJson(record_), error))
        engine::Log::Error("notifications: cannot keep the schedule in '" + key_ + "': " + error);
}

}  // namespace platform
