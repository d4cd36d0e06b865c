// The web's transport: the browser's fetch, gzip through CompressionStream where the browser
// has it. A batch sent while the page goes away (pagehide) is a keepalive fetch, which the
// browser finishes after the page is gone; its body must be whole at once and at most 64 KiB,
// so it goes uncompressed (the uploader keeps such batches under 60 KiB).
#pragma once

#include "platform/upload/UploadTransport.h"

namespace platform {

class BrowserUploadTransport : public UploadTransport {
public:
    explicit BrowserUploadTransport(UploadTarget target);

    void Send(std::string body, bool leaving) override;
    std::optional<int> Poll() override;
    bool Busy() const override { return busy_; }

private:
    UploadTarget target_;
    std::string authorization_;
    int id_ = 0;
    bool busy_ = false;
};

}  // namespace platform
