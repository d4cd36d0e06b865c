// Where the upload queue outlives the process: the rows waiting to be sent, oldest first. The
// queue in memory is the truth while the game runs; the store follows each change at once, so
// a kill at any moment finds every row not yet confirmed by the collector (and perhaps a few
// that were: the receiver drops those by install and sequence number).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace platform {

class QueueStore {
public:
    virtual ~QueueStore() = default;
    // The rows kept by an earlier run, oldest first.
    virtual std::vector<std::string> Load() = 0;
    virtual void Append(const std::string& row) = 0;
    // The oldest `count` rows went (sent or dropped), `bytes` long with a line break each;
    // `rest` is what the queue still holds.
    virtual void RemoveFront(size_t count, uint64_t bytes, const std::deque<std::string>& rest) = 0;
};

// A store that keeps nothing (tests, benchmarks).
class MemoryQueueStore : public QueueStore {
public:
    std::vector<std::string> Load() override { return {}; }
    void Append(const std::string&) override {}
    void RemoveFront(size_t, uint64_t, const std::deque<std::string>&) override {}
};

}  // namespace platform
