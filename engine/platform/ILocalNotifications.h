// Local reminder notifications and the runtime permission they need. The default does nothing
// and reports the permission as held, so code that schedules reminders runs without setup.
#pragma once

#include <string>

namespace engine {

struct LocalNotification {
    std::string title;
    std::string text;
    int delayDays = 0;  // whole days from now
    std::string smallIcon;
    std::string largeIcon;
    std::string customData;
};

class ILocalNotifications {
public:
    virtual ~ILocalNotifications() = default;
    virtual bool HasPermission(const std::string& /*permission*/) const { return true; }
    virtual void RequestPermission(const std::string& /*permission*/) {}
    // Starts the scheduler, dropping every notification still pending.
    virtual void CancelAll() {}
    virtual void Schedule(const LocalNotification& /*notification*/) {}
};

}  // namespace engine
