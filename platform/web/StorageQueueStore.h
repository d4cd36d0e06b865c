// The web's upload queue: the rows waiting to be sent, as a JSON array of row texts under one
// local-storage key (mergeboard.upload), rewritten at each change. When the storage refuses a
// write (full, private window) the queue goes on in memory and the error is logged once.
#pragma once

#include <string>

#include "platform/upload/QueueStore.h"
#include "platform/web/KeyValueStorage.h"

namespace platform {

class StorageQueueStore : public QueueStore {
public:
    StorageQueueStore(KeyValueStorage& storage, std::string key);

    std::vector<std::string> Load() override;
    void Append(const std::string& row) override;
    void RemoveFront(size_t count, uint64_t bytes, const std::deque<std::string>& rest) override;

private:
    void Write();

    KeyValueStorage& storage_;
    std::string key_;
    std::deque<std::string> rows_;
    bool reported_ = false;
};

}  // namespace platform
