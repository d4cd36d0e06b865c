// The upload queue's rules: consent, batches, answers and back-off.
#include "platform/upload/EventUploader.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/log/Log.h"

namespace platform {

// Moves event rows from a bounded queue, mirrored in the store, to the transport, one batch in
// flight at a time. Enqueue adds rows at the back; Pump, Flush and Finish first collect a waiting
// answer, then refresh consent, then may send. A batch stays queued while it travels, and Answer
// decides whether it is removed or kept for a retry. Rows are therefore counted by an absolute
// index, which stays right when the front of the queue moves.
EventUploader::EventUploader(std::unique_ptr<QueueStore> store,
                             std::unique_ptr<UploadTransport> transport,
                             std::function<UploadConsent()> consent, UploadLimits limits)
    : store_(std::move(store)),
      transport_(std::move(transport)),
      consent_(std::move(consent)),
      limits_(limits),
      jitter_(std::random_device{}()) {
    for (std::string& row : store_->Load()) queue_.push_back(std::move(row));
    // A queue kept from earlier runs may be longer than today's bound.
    if (queue_.size() > limits_.maxQueued) RemoveFront(queue_.size() - limits_.maxQueued);
    RefreshConsent();
}

EventUploader::~EventUploader() = default;

// Without a consent callback the answer is yes. After a no, rows are cleared only when no batch is
// in flight; otherwise the first refresh after its answer clears them.
void EventUploader::RefreshConsent() {
    answer_ = consent_ ? consent_() : UploadConsent::Yes;
    // No: what was kept for the upload goes, and nothing more is kept.
    if (answer_ == UploadConsent::No && !queue_.empty() && !inFlight_) RemoveFront(queue_.size());
}

size_t EventUploader::Enqueue(std::string row) {
    if (answer_ == UploadConsent::No) return 0;
    size_t dropped = 0;
    if (queue_.size() >= limits_.maxQueued) {
        // The oldest rows go, even those of a batch in flight; Answer allows for that.
        dropped = std::min(limits_.dropChunk, queue_.size());
        RemoveFront(dropped);
    }
    store_->Append(row);
    queue_.push_back(std::move(row));
    return dropped;
}

void EventUploader::RemoveFront(size_t count) {
    count = std::min(count, queue_.size());
    if (count == 0) return;
    uint64_t bytes = 0;
    for (size_t i = 0; i < count; ++i) {
        // The extra byte is the newline the store writes after each row, so the sum matches its
        // file offset.
        bytes += queue_.front().size() + 1;
        queue_.pop_front();
    }
    frontIndex_ += count;
    store_->RemoveFront(count, bytes, queue_);
}

void EventUploader::Pump(double now) {
    if (inFlight_)
        if (std::optional<int> status = transport_->Poll()) Answer(*status, now);
    RefreshConsent();
    if (inFlight_ || answer_ != UploadConsent::Yes || queue_.empty() || now < nextAttempt_) return;
    // A drain skips the flush interval, and lastFlush_ starts far in the past, so the first queued
    // row is due at once.
    bool due = draining_ || now - lastFlush_ >= limits_.flushSeconds ||
               queue_.size() >= limits_.maxBatchRows;
    if (due) Send(now, false);
}

void EventUploader::Flush(double now, bool leaving) {
    if (inFlight_)
        if (std::optional<int> status = transport_->Poll()) Answer(*status, now);
    RefreshConsent();
    if (inFlight_ || answer_ != UploadConsent::Yes || queue_.empty()) return;
    if (leaving || now >= nextAttempt_) Send(now, leaving);
}

void EventUploader::Finish(double now, double seconds) {
    // Batch after batch while the collector takes them and time is left; what is left stays
    // queued for the next start.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Only a retryable failure raises this count, so a refused batch does not end the loop.
        int failuresBefore = failures_;
        Flush(now, true);
        if (!inFlight_) return;
        double left =
            std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return;
        transport_->Finish(left);
        std::optional<int> status = transport_->Poll();
        // No answer in time: the batch was never removed, so it stays in the store.
        if (!status) return;
        Answer(*status, now);
        if (failures_ > failuresBefore || queue_.empty()) return;
    }
}

void EventUploader::Send(double now, bool leaving) {
    size_t maxBytes =
        leaving ? std::min(limits_.maxBatchBytes, limits_.maxLeavingBytes) : limits_.maxBatchBytes;
    std::string body;
    size_t rows = 0;
    for (const std::string& row : queue_) {
        // The first row is taken whatever its size; otherwise an oversized row would block the
        // queue forever.
        if (rows > 0 && (rows >= limits_.maxBatchRows || body.size() + row.size() + 1 > maxBytes))
            break;
        body.append(row).push_back('\n');
        ++rows;
    }
    batchEnd_ = frontIndex_ + rows;
    batchRows_ = rows;
    inFlight_ = true;
    draining_ = true;
    lastFlush_ = now;
    transport_->Send(std::move(body), leaving);
}

double EventUploader::BackOff() {
    // With the default limits, the third failure gives 5 * 2^2 = 20, so a wait of 10 to 20
    // seconds; from the tenth on, the 1800 cap holds.
    double base = limits_.firstRetrySeconds * std::pow(2.0, std::min(failures_ - 1, 30));
    base = std::min(base, limits_.maxRetrySeconds);
    // Jitter, so installs that lost the collector together do not all come back at once.
    return std::uniform_real_distribution<double>(base / 2, base)(jitter_);
}

void EventUploader::Answer(int status, double now) {
    inFlight_ = false;
    // Counts the batch rows still queued: sent as rows 0 to 499, batchEnd_ is 500; if Enqueue
    // dropped 100 meanwhile, frontIndex_ is 100 and only 400 are removed.
    size_t batch = batchEnd_ > frontIndex_ ? static_cast<size_t>(batchEnd_ - frontIndex_) : 0;
    if (status >= 200 && status <= 299) {
        RemoveFront(batch);
        sentRows_ += batchRows_;
        failures_ = 0;
        nextAttempt_ = now;
        if (reportedOutage_) engine::Log::Info("analytics: uploads go through again");
        reportedOutage_ = false;
    } else if (status >= 400 && status <= 499 && status != 408 && status != 429) {
        // Sending it again would be refused again: one line, and the batch goes.
        engine::Log::Error("analytics: the collector refused a batch of " +
                           std::to_string(batchRows_) + " events (status " +
                           std::to_string(status) + "); the batch is dropped");
        RemoveFront(batch);
    } else {
        ++failures_;
        nextAttempt_ = now + BackOff();
        if (!reportedOutage_)
            engine::Log::Warning(
                "analytics: an upload failed (" +
                (status == 0 ? std::string("no answer") : "status " + std::to_string(status)) +
                "); the events stay queued and are sent again later");
        reportedOutage_ = true;
    }
    draining_ = !queue_.empty();
}

}  // namespace platform
