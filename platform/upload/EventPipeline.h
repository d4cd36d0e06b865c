// Where the analytics sinks send each event before they keep it: the envelope stamps it (its
// line is what events.jsonl or local storage keeps) and, when an analytics_url is set, the
// uploader queues it. It also keeps the sessions (a new one at start and after 30 minutes in
// the background) and reports the events of its own: session_start and events_dropped.
//
//   platform::EventPipeline pipeline({.identity = ..., .uploader = ..., .logOwn = ...});
//   platform::EventPipeline::SetCurrent(&pipeline);
//   pipeline.Start();                        // session_start
//   line = EventPipeline::Current()->Record("product", name, params);
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/IProductAnalytics.h"
#include "platform/upload/EventEnvelope.h"
#include "platform/upload/EventUploader.h"

namespace platform {

struct PipelineSetup {
    EnvelopeIdentity identity;
    bool firstStartKnown = true;              // false: the install had progress before ids existed
    std::unique_ptr<EventUploader> uploader;  // null: nothing leaves the device
    // Logs an event of the pipeline's own through the game's product analytics.
    std::function<void(const std::string&, const engine::AnalyticsParams&)> logOwn;
    bool leavingOnPause = false;  // the web: a hidden page may never come back
    double quitWaitSeconds = 2;   // how long the quit waits for its last batch
};

class EventPipeline {
public:
    static constexpr int64_t kSessionGapMs = 30 * 60 * 1000;

    static EventPipeline* Current();
    static void SetCurrent(EventPipeline* pipeline);

    explicit EventPipeline(PipelineSetup setup);
    ~EventPipeline();

    // The first session; its session_start comes with the first frame or event.
    void Start();
    // Stamps and queues one event; returns its line for the events file.
    std::string Record(const char* sdk, const std::string& name, const engine::json::Json& params);
    // Each frame (`now`: seconds of the app's unscaled clock).
    void Pump(double now);
    void Pause(bool paused, double now);
    void Quit(double now);

    EventEnvelope& envelope() { return envelope_; }
    EventUploader* uploader() { return setup_.uploader.get(); }

private:
    void StartSession();
    void StartIfPending();

    PipelineSetup setup_;
    EventEnvelope envelope_;
    size_t droppedUnreported_ = 0;
    int64_t pausedAtMs_ = -1;
    bool startPending_ = false;
};

// The analytics values as the JSON object of an event's params.
engine::json::Json ParamsJson(const engine::AnalyticsParams& params);

}  // namespace platform
