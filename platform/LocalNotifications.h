// Local notifications for desktop and headless runs: the permission is always granted, and
// every cancel and schedule is recorded in <dataDir>/notifications.json for inspection, the file
// replaced whole at each change and an unreadable one kept aside (platform/RecordFile.h).
#pragma once

#include <string>
#include <vector>

#include "engine/json/Record.h"
#include "engine/platform/ILocalNotifications.h"

namespace platform {

struct ScheduledNotification {
    std::string title;
    std::string text;
    int delayDays = 0;
    std::string smallIcon;
    std::string largeIcon;
    std::string customData;
};
MB_JSON_RECORD(ScheduledNotification, title, text, delayDays, smallIcon, largeIcon, customData)

// The file's content: how often everything pending was cancelled, and what is pending now.
struct NotificationRecord {
    int cancelAllCount = 0;
    std::vector<ScheduledNotification> scheduled;
};
MB_JSON_RECORD(NotificationRecord, cancelAllCount, scheduled)

class LocalNotifications : public engine::ILocalNotifications {
public:
    // Continues the record already in the folder, if any.
    explicit LocalNotifications(std::string dataDir);

    bool HasPermission(const std::string& permission) const override;
    void RequestPermission(const std::string& permission) override;
    void CancelAll() override;
    void Schedule(const engine::LocalNotification& notification) override;

    const NotificationRecord& record() const { return record_; }
    std::string path() const;

private:
    void Write() const;

    std::string dataDir_;
    NotificationRecord record_;
};

}  // namespace platform
