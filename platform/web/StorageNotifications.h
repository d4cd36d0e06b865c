// Local notifications on the web: the permission is granted and the schedule is the record of
// LocalNotifications (cancel count, pending notifications), kept under one storage key. At most
// `capacity` notifications are pending; scheduling one more drops the one scheduled first. A
// stored record that is not one is kept aside under "<key>.corrupt".
#pragma once

#include <optional>
#include <string>

#include "engine/platform/ILocalNotifications.h"
#include "platform/LocalNotifications.h"
#include "platform/web/KeyValueStorage.h"

namespace platform {

class StorageNotifications : public engine::ILocalNotifications {
public:
    // Continues the record already stored, if any.
    StorageNotifications(KeyValueStorage& storage, std::string key, size_t capacity = 64);

    void CancelAll() override;
    void Schedule(const engine::LocalNotification& notification) override;

    const NotificationRecord& record() const { return record_; }

    // The trim of a stored schedule when the save needs its room: keeps the earlier half of the
    // pending notifications (the soonest due); none when at most one is left.
    static std::optional<std::string> KeepEarlierHalf(const std::string& stored);

private:
    void Write();
    void KeepAside(const std::string& text);

    KeyValueStorage& storage_;
    std::string key_;
    size_t capacity_;
    NotificationRecord record_;
};

}  // namespace platform
