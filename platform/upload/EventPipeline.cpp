// Stamping, queueing and sessions for every event the game records.
#include "platform/upload/EventPipeline.h"

#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"

namespace platform {

namespace {
EventPipeline* current = nullptr;
}

EventPipeline* EventPipeline::Current() {
    return current;
}

void EventPipeline::SetCurrent(EventPipeline* pipeline) {
    current = pipeline;
}

engine::json::Json ParamsJson(const engine::AnalyticsParams& params) {
    engine::json::Json p = engine::json::Json::object();
    for (const auto& param : params)  // not a structured binding: clang cannot capture one
        std::visit([&p, &param](const auto& v) { p[param.first] = v; }, param.second);
    return p;
}

EventPipeline::EventPipeline(PipelineSetup setup)
    : setup_(std::move(setup)), envelope_(setup_.identity) {}

EventPipeline::~EventPipeline() {
    if (current == this) current = nullptr;
}

void EventPipeline::StartSession() {
    bool first = envelope_.NewSession() && setup_.firstStartKnown;
    if (setup_.logOwn) setup_.logOwn("session_start", {{"first", int64_t{first ? 1 : 0}}});
}

void EventPipeline::Start() {
    // Announced with the first frame (or event), not here: what the store holds when the app
    // has started is what the last run left, with no number reserved yet.
    startPending_ = true;
}

void EventPipeline::StartIfPending() {
    if (!startPending_) return;
    startPending_ = false;
    StartSession();
}

std::string EventPipeline::Record(const char* sdk, const std::string& name,
                                  const engine::json::Json& params) {
    StartIfPending();
    StampedEvent e = envelope_.Stamp(sdk, name, params);
    if (setup_.uploader) droppedUnreported_ += setup_.uploader->Enqueue(std::move(e.row));
    return std::move(e.line);
}

void EventPipeline::Pump(double now) {
    StartIfPending();
    // Reported here rather than inside Record: the event that made room is written first.
    if (droppedUnreported_ > 0 && setup_.logOwn) {
        int64_t count = static_cast<int64_t>(droppedUnreported_);
        droppedUnreported_ = 0;
        setup_.logOwn("events_dropped", {{"count", count}});
    }
    if (setup_.uploader) setup_.uploader->Pump(now);
}

void EventPipeline::Pause(bool paused, double now) {
    if (paused) {
        pausedAtMs_ = EventEnvelope::NowUtcMs();
        envelope_.SaveSeq();  // the pause flushes the store
        if (setup_.uploader) setup_.uploader->Flush(now, setup_.leavingOnPause);
        return;
    }
    if (pausedAtMs_ >= 0 && EventEnvelope::NowUtcMs() - pausedAtMs_ >= kSessionGapMs)
        StartSession();
    pausedAtMs_ = -1;
}

void EventPipeline::Quit(double now) {
    envelope_.SaveSeq();
    if (setup_.uploader) setup_.uploader->Finish(now, setup_.quitWaitSeconds);
}

}  // namespace platform
