// The desktop's transport: one worker thread that gzips each batch (zlib) and posts it with
// the HTTP library (loaded at the first send, platform/CurlLibrary.h), TLS verified, basic auth
// from the target's user and key, bounded by a time-out. The main thread only hands batches over
// and polls for the answer.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/upload/UploadTransport.h"

namespace platform {

class CurlUploadTransport : public UploadTransport {
public:
    explicit CurlUploadTransport(UploadTarget target, long timeoutMs = 30000);
    ~CurlUploadTransport() override;
    CurlUploadTransport(const CurlUploadTransport&) = delete;
    CurlUploadTransport& operator=(const CurlUploadTransport&) = delete;

    void Send(std::string body, bool leaving) override;
    std::optional<int> Poll() override;
    bool Busy() const override { return busy_; }
    void Finish(double seconds) override;
    size_t lastWireBytes() const override { return wireBytes_.load(); }

    // Gzip of `text` (RFC 1952); empty when zlib fails.
    static std::string Gzip(const std::string& text);

private:
    void Run();
    int Post(const std::string& gz);

    UploadTarget target_;
    long timeoutMs_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string job_;            // under mutex_
    bool hasJob_ = false;        // under mutex_
    bool stop_ = false;          // under mutex_
    std::optional<int> answer_;  // under mutex_
    bool busy_ = false;          // main thread
    std::atomic<bool> cancel_{false};
    std::atomic<size_t> wireBytes_{0};
};

}  // namespace platform
