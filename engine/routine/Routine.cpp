#include "engine/routine/Routine.h"

#include <algorithm>
#include <cmath>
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

// Heap order: the later end (then the later start) sinks.
constexpr auto Later = [](const auto& a, const auto& b) {
    return a.end > b.end || (a.end == b.end && a.order > b.order);
};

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

// A seconds-wait goes to the heap; any other wait is looked at every pass. A wait that never
// ends (NaN) stays with the polled ones, as it would not order in the heap.
static bool IsTimed(const Routine::promise_type& p) {
    return p.wait == WaitKind::Seconds && !std::isnan(p.waitEnd);
}

// A child awaited before its parent was registered joins with the parent's owner, children
// first so that they resume before the parent looks at them.
void RoutineScheduler::Adopt(const StatePtr& state, Component* owner) {
    state->owner = owner;
    if (!state->handle || state->handle.done()) return;
    if (auto& child = state->handle.promise().waitChild; child && !child->owner)
        Adopt(child, owner);
    state->order = nextOrder_++;
    state->self = state;
    if (IsTimed(state->handle.promise()))
        PushTimed(state.get());
    else
        (inPass_ ? startedInPass_ : polled_).push_back(state.get());
}

void RoutineScheduler::PushTimed(RoutineState* state) {
    timed_.push_back({state->handle.promise().waitEnd, state->order, state});
    std::push_heap(timed_.begin(), timed_.end(), Later);
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    auto state = std::allocate_shared<RoutineState>(RoutineAllocator<RoutineState>());
    state->handle = routine.release();
    Adopt(state, owner);
    return RoutineHandle(std::move(state));
}

template <class Fn>
void RoutineScheduler::ForEachState(Fn&& fn) const {
    // During a pass the slots of walk_ and due_ already visited are empty.
    for (const auto* list : {&polled_, &walk_, &due_, &startedInPass_})
        for (RoutineState* s : *list)
            if (s) fn(*s);
    for (const TimedWait& t : timed_) fn(*t.state);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (!handle.state()) return;
    handle.state()->stopped = true;
    reap_ = true;
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    ForEachState([&](RoutineState& s) {
        if (s.owner != owner) return;
        s.stopped = true;
        reap_ = true;
    });
}

// The tolerance absorbs the rounding of summed frame times.
static bool TimeReached(double end, double gameTime) {
    return gameTime + 1e-7 >= end;
}

static bool WaitIsOver(const Routine::promise_type& p, long long frame, double gameTime) {
    if (frame <= p.waitFrame) return false;
    switch (p.wait) {
        case WaitKind::None:
        case WaitKind::Frame:
            return true;
        case WaitKind::Seconds:
            return TimeReached(p.waitEnd, gameTime);
        case WaitKind::Until:
            return !p.waitPredicate || p.waitPredicate();
        case WaitKind::Child:
            return !p.waitChild || p.waitChild->finished();
    }
    return true;
}

// The seconds-waits whose end has come, in start order. One that began this frame is taken
// too and goes back when its turn finds it not over.
void RoutineScheduler::TakeDue(double gameTime) {
    while (!timed_.empty() && TimeReached(timed_.front().end, gameTime)) {
        std::pop_heap(timed_.begin(), timed_.end(), Later);
        due_.push_back(timed_.back().state);
        timed_.pop_back();
    }
    if (due_.size() > 1)
        std::sort(due_.begin(), due_.end(),
                  [](const RoutineState* a, const RoutineState* b) { return a->order < b->order; });
}

// One routine's turn. Its own hold keeps it while it runs, so nothing it does can free it
// under its own feet; released, it lasts until the end of the pass.
void RoutineScheduler::Visit(RoutineState* state, long long frame, double gameTime) {
    if (state->finished()) return Release(state);
    auto& promise = state->handle.promise();
    if (WaitIsOver(promise, frame, gameTime)) {
        promise.wait = WaitKind::None;
        if (promise.waitPredicate) promise.waitPredicate = nullptr;
        if (promise.waitChild) promise.waitChild.reset();
        state->handle.resume();
        if (state->handle.done()) return Release(state);
        // A child awaited from here joins even if the parent was stopped meanwhile.
        if (auto& child = promise.waitChild; child && !child->owner) Adopt(child, state->owner);
        if (state->stopped) return Release(state);
    }
    // Back in its place: it came in start order, so polled_ stays in start order.
    if (IsTimed(promise))
        PushTimed(state);
    else
        polled_.push_back(state);
}

void RoutineScheduler::Resume(long long frame, double gameTime) {
    // Routines registered during the pass wait for the next one; their waits began this frame.
    if (!timed_.empty() && TimeReached(timed_.front().end, gameTime)) TakeDue(gameTime);
    walk_.swap(polled_);
    inPass_ = true;
    // Both lists are in start order: merged, every routine gets its turn in that order.
    size_t i = 0, j = 0;
    const size_t walked = walk_.size(), dueCount = due_.size();
    while (i < walked || j < dueCount) {
        bool fromWalk = j == dueCount || (i < walked && walk_[i]->order < due_[j]->order);
        // The slot keeps the routine in reach of a stop while it runs; nothing grows these two
        // lists during the pass.
        RoutineState*& slot = fromWalk ? walk_[i++] : due_[j++];
        Visit(slot, frame, gameTime);
        slot = nullptr;
    }
    inPass_ = false;
    polled_.insert(polled_.end(), startedInPass_.begin(), startedInPass_.end());
    startedInPass_.clear();
    walk_.clear();
    due_.clear();
    finished_.clear();
    // Only a stop leaves anything to sweep; a routine that ended on its turn is gone already.
    if (reap_) Sweep();
}

void RoutineScheduler::Sweep() {
    reap_ = false;
    std::erase_if(polled_, [this](RoutineState* s) {
        if (!s->finished()) return false;
        Release(s);
        return true;
    });
    std::erase_if(timed_, [this](const TimedWait& t) {
        if (!t.state->finished()) return false;
        Release(t.state);
        return true;
    });
    std::make_heap(timed_.begin(), timed_.end(), Later);
    finished_.clear();
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::Clear() {
    ForEachState([](RoutineState& s) { s.stopped = true; });
    for (auto* list : {&polled_, &startedInPass_}) {
        for (RoutineState* s : *list) Release(s);
        list->clear();
    }
    for (const TimedWait& t : timed_) Release(t.state);
    timed_.clear();
    // Mid-pass the walk still holds the routine being resumed; it lets the rest go itself.
    if (inPass_) return;
    for (auto* list : {&walk_, &due_}) {
        for (RoutineState* s : *list)
            if (s) Release(s);
        list->clear();
    }
    finished_.clear();
}

size_t RoutineScheduler::runningCount() const {
    size_t n = 0;
    ForEachState([&](const RoutineState& s) { n += s.finished() ? 0 : 1; });
    return n;
}

}  // namespace engine
