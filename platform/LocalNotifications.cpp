// Notification record in the data folder.
#include "platform/LocalNotifications.h"

#include <filesystem>
#include <fstream>

#include "engine/log/Log.h"

namespace platform {

LocalNotifications::LocalNotifications(std::string dataDir) : dataDir_(std::move(dataDir)) {
    std::error_code ec;
    // A path that cannot be examined counts as absent too, since this form of exists() returns
    // false on an error.
    if (!std::filesystem::exists(path(), ec)) return;  // nothing recorded yet
    std::string text, error;
    // Filled separately and moved into record_ only after a full parse; otherwise record_ stays
    // empty and the next Write() overwrites the file.
    NotificationRecord loaded;
    if (!engine::ReadOutsideFile(path(), text, error))
        engine::Log::Error("notifications: the record cannot be read (" + error +
                           "); it is replaced at the next change");
    else if (engine::FromJson(text, loaded))
        record_ = std::move(loaded);
    else
        engine::Log::Error("notifications: " + path() + " is not a notification record; " +
                           "it is replaced at the next change");
}

std::string LocalNotifications::path() const {
    return (std::filesystem::path(dataDir_) / "notifications.json").string();
}

bool LocalNotifications::HasPermission(const std::string& /*permission*/) const {
    return true;
}

// Nothing to ask for, since HasPermission() grants everything.
void LocalNotifications::RequestPermission(const std::string& /*permission*/) {}

void LocalNotifications::CancelAll() {
    // Counts calls, not cancelled notifications, so it grows even when nothing is pending.
    ++record_.cancelAllCount;
    record_.scheduled.clear();
    Write();
}

void LocalNotifications::Schedule(const engine::LocalNotification& n) {
    // The braces fill ScheduledNotification by position, so this order must follow the struct's
    // fields. Scheduling the same notification twice records two entries.
    record_.scheduled.push_back(
        {n.title, n.text, n.delayDays, n.smallIcon, n.largeIcon, n.customData});
    Write();
}

void LocalNotifications::Write() const {
    std::error_code ec;
    // With no folder given, path() is a bare file name in the working directory.
    if (!dataDir_.empty()) std::filesystem::create_directories(dataDir_, ec);
    std::ofstream out(path(), std::ios::trunc);
    out << engine::ToJson(record_) << '\n';
    if (!out) engine::Log::Error("notifications: cannot write " + path());
}

}  // namespace platform
