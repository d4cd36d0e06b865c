// The upload queue and its rules: rows wait in a bounded queue that outlives the process
// (QueueStore) and leave in batches through an UploadTransport, once the player has said yes
// to the data question; after a no they are dropped and no more are kept.
//
//   uploader.Enqueue(row);          // each event (main thread); returns the rows dropped
//   uploader.Pump(now);             // each frame: answers, consent, the 30 s flush, back-off
//   uploader.Flush(now, leaving);   // pause and quit
//
// Batches hold at most 500 rows or 256 KiB. A batch is removed once the collector answered
// 2xx; a 4xx other than 408 and 429 drops it with one logged error; anything else (no answer,
// 5xx, 408, 429) retries after an exponential back-off with jitter, 5 s doubling to 30 min.
// Delivery is at least once: a kill between the answer and the store's update sends a batch
// again, and the receiver keeps one row per install and sequence number.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "platform/upload/QueueStore.h"
#include "platform/upload/UploadTransport.h"

namespace platform {

enum class UploadConsent { Unknown, Yes, No };

struct UploadLimits {
    size_t maxQueued = 10000;
    size_t dropChunk = 100;  // dropped at once when full, so one events_dropped covers many
    size_t maxBatchRows = 500;
    size_t maxBatchBytes = 256 * 1024;
    size_t maxLeavingBytes = 256 * 1024;  // the web: a keepalive request takes 64 KiB at most
    double flushSeconds = 30;
    double firstRetrySeconds = 5;
    double maxRetrySeconds = 30 * 60;
};

class EventUploader {
public:
    EventUploader(std::unique_ptr<QueueStore> store, std::unique_ptr<UploadTransport> transport,
                  std::function<UploadConsent()> consent, UploadLimits limits = {});
    ~EventUploader();

    // Queues one row unless the player said no. Returns how many of the oldest rows went to
    // make room (the caller reports them).
    size_t Enqueue(std::string row);
    void Pump(double now);
    // Sends what is queued now (pause, quit), back-off allowing; `leaving` also overrides it.
    void Flush(double now, bool leaving);
    // Quit: sends batch after batch while the collector takes them, for up to `seconds`.
    void Finish(double now, double seconds);

    size_t queued() const { return queue_.size(); }
    bool inFlight() const { return inFlight_; }
    int failures() const { return failures_; }
    double nextAttempt() const { return nextAttempt_; }
    uint64_t sentRows() const { return sentRows_; }
    const UploadTransport& transport() const { return *transport_; }

private:
    void RefreshConsent();
    void Send(double now, bool leaving);
    void Answer(int status, double now);
    void RemoveFront(size_t count);
    double BackOff();

    std::unique_ptr<QueueStore> store_;
    std::unique_ptr<UploadTransport> transport_;
    std::function<UploadConsent()> consent_;
    UploadLimits limits_;
    UploadConsent answer_ = UploadConsent::Unknown;

    std::deque<std::string> queue_;
    uint64_t frontIndex_ = 0;  // the index of queue_.front() among every row ever queued
    uint64_t batchEnd_ = 0;    // one past the last row of the batch in flight
    size_t batchRows_ = 0;
    bool inFlight_ = false;
    bool draining_ = false;  // a flush goes on until the queue is empty
    double lastFlush_ = -1e300;
    double nextAttempt_ = -1e300;
    int failures_ = 0;
    bool reportedOutage_ = false;
    uint64_t sentRows_ = 0;
    std::mt19937 jitter_;  // not the game's generator: uploads must not change a replay
};

}  // namespace platform
