// Sends one batch of event rows at a time to the collector, off the main thread (a worker on
// the desktop, the browser's fetch on the web), so a slow, failing or silent collector never
// holds a frame. The answer is picked up by polling on the main thread.
#pragma once

#include <optional>
#include <string>

namespace platform {

struct UploadTarget {
    std::string url;   // checked (UploadAddress.h), without a user part
    std::string user;  // for basic auth; may be empty
    std::string key;   // the password of basic auth; empty: no authorization sent
};

class UploadTransport {
public:
    virtual ~UploadTransport() = default;
    // Starts sending `body` (rows separated by line breaks). `leaving`: the app is going
    // away, so the send must survive it (the web's keepalive; the desktop waits a little at
    // quit). Only when nothing is in flight.
    virtual void Send(std::string body, bool leaving) = 0;
    // The HTTP status of the batch in flight once it has an answer (0: no answer at all,
    // refused, timed out); nothing while it is still on its way.
    virtual std::optional<int> Poll() = 0;
    virtual bool Busy() const = 0;
    // Quit: waits up to `seconds` for the batch in flight, then gives it up.
    virtual void Finish(double /*seconds*/) {}
    // Bytes of the last batch on the wire (after compression), for the figures.
    virtual size_t lastWireBytes() const { return 0; }
};

}  // namespace platform
