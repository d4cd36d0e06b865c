#include "engine/routine/Routine.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "engine/core/Engine.h"

namespace engine {

void Routine::promise_type::unhandled_exception() noexcept {
    std::fputs("routine: unhandled exception in a routine body\n", stderr);
    std::terminate();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

static void MarkWait(Routine::Handle h, WaitKind kind) {
    auto& p = h.promise();
    p.wait = kind;
    p.waitFrame = Engine::Get().clock().frameCount;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    MarkWait(h, WaitKind::Seconds);
    h.promise().waitEnd = Engine::Get().clock().time + static_cast<double>(seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    MarkWait(h, WaitKind::Frame);
}

void WaitUntil::await_suspend(Routine::Handle h) {
    MarkWait(h, WaitKind::Until);
    h.promise().waitPredicate = std::move(predicate);
}

void Routine::ChildAwaiter::await_suspend(Handle parent) {
    MarkWait(parent, WaitKind::Child);
    // The child belongs to whoever runs the parent; the scheduler fills the owner in.
    auto state = std::allocate_shared<RoutineState>(RoutineAllocator<RoutineState>());
    state->handle = child.release();
    parent.promise().waitChild = state;
}

// A child awaited before its parent was registered joins the list with the parent's owner,
// children first so that they resume before the parent looks at them.
void RoutineScheduler::Adopt(const std::shared_ptr<RoutineState>& state, Component* owner) {
    state->owner = owner;
    if (!state->handle || state->handle.done()) return;
    if (auto& child = state->handle.promise().waitChild; child && !child->owner)
        Adopt(child, owner);
    running_.push_back(state);
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    auto state = std::allocate_shared<RoutineState>(RoutineAllocator<RoutineState>());
    state->handle = routine.release();
    Adopt(state, owner);
    return RoutineHandle(state);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (!handle.state()) return;
    handle.state()->stopped = true;
    reap_ = true;
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    for (auto& s : running_)
        if (s->owner == owner) {
            s->stopped = true;
            reap_ = true;
        }
}

static bool WaitIsOver(const Routine::promise_type& p, long long frame, double gameTime) {
    if (frame <= p.waitFrame) return false;
    switch (p.wait) {
        case WaitKind::None:
        case WaitKind::Frame:
            return true;
        case WaitKind::Seconds:
            // The tolerance absorbs the rounding of summed frame times.
            return gameTime + 1e-7 >= p.waitEnd;
        case WaitKind::Until:
            return !p.waitPredicate || p.waitPredicate();
        case WaitKind::Child:
            return !p.waitChild || p.waitChild->finished();
    }
    return true;
}

void RoutineScheduler::Resume(long long frame, double gameTime) {
    // Routines started while resuming wait for the next pass; their waits began this frame.
    // By index up to the count at the start, as starts only append; the routine being resumed
    // is held so that nothing it does can free it under its own feet.
    const size_t n = running_.size();
    for (size_t i = 0; i < n && i < running_.size(); ++i) {
        RoutineState* state = running_[i].get();
        if (state->finished()) continue;
        auto& promise = state->handle.promise();
        if (!WaitIsOver(promise, frame, gameTime)) continue;
        std::shared_ptr<RoutineState> hold = running_[i];
        promise.wait = WaitKind::None;
        promise.waitPredicate = nullptr;
        promise.waitChild.reset();
        state->handle.resume();
        if (state->handle.done())
            reap_ = true;
        else if (auto& child = promise.waitChild; child && !child->owner)
            Adopt(child, state->owner);
    }
    // Only a finish or a stop leaves anything to sweep.
    if (!reap_) return;
    reap_ = false;
    std::erase_if(running_, [](const std::shared_ptr<RoutineState>& s) { return s->finished(); });
}

void RoutineScheduler::Clear() {
    for (auto& s : running_) s->stopped = true;
    running_.clear();
}

size_t RoutineScheduler::runningCount() const {
    return std::count_if(running_.begin(), running_.end(),
                         [](const auto& s) { return !s->finished(); });
}

}  // namespace engine
