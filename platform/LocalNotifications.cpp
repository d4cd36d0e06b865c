// Notification record in the data folder.
#include "platform/LocalNotifications.h"

#include <filesystem>

#include "engine/log/Log.h"
#include "platform/RecordFile.h"

namespace platform {

LocalNotifications::LocalNotifications(std::string dataDir) : dataDir_(std::move(dataDir)) {
    std::string text;
    if (!ReadRecordFile(path(), "notifications", text)) return;
    // Parsed into a separate object, so a document that fails halfway cannot leave record_ partly
    // filled.
    NotificationRecord loaded;
    if (engine::FromJson(text, loaded))
        record_ = std::move(loaded);
    else
        SetAsideBadRecord(path(), "notifications", "is not a notification record");
}

std::string LocalNotifications::path() const {
    return (std::filesystem::path(dataDir_) / "notifications.json").string();
}

bool LocalNotifications::HasPermission(const std::string& /*permission*/) const {
    return true;
}

void LocalNotifications::RequestPermission(const std::string& /*permission*/) {}

void LocalNotifications::CancelAll() {
    ++record_.cancelAllCount;
    // Only the pending list is emptied; the count carries on. Two schedules followed by one
    // cancel, from a fresh record, leave cancelAllCount 1 and no entries.
    record_.scheduled.clear();
    Write();
}

void LocalNotifications::Schedule(const engine::LocalNotification& n) {
    // Filled by position, so this order must match the fields of ScheduledNotification; two
    // swapped strings would still compile. Scheduling the same notification twice gives two
    // entries.
    record_.scheduled.push_back(
        {n.title, n.text, n.delayDays, n.smallIcon, n.largeIcon, n.customData});
    Write();
}

void LocalNotifications::Write() const {
    std::string error;
    if (!ReplaceFileWhole(path(), engine::ToJson(record_) + "\n", error))
        engine::Log::Error("notifications: " + error);
}

}  // namespace platform
