// Timed sequences as C++20 coroutines. A function returning Routine is started with
// Component::StartRoutine; its body runs at once up to its first wait. Every wait, even
// WaitSeconds(0), resumes on a later frame; a seconds-wait resumes on the first frame whose
// scaled game time has reached its end. Owner deactivated or destroyed: the routine stops.
//
//   Routine CBlink() {
//       co_await WaitSeconds(0.5f);
//       text->SetActive(false);
//   }
//   StartRoutine(CBlink());
//
// g++ 12 destroys non-trivial temporaries inside a co_await expression twice: name a WaitUntil
// whose predicate captures anything with a destructor (`WaitUntil w(...); co_await w;`), and
// pass no temporary strings or shared pointers to an awaited child routine.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "engine/routine/RoutineMemory.h"

namespace engine {

class Component;
struct RoutineState;

enum class WaitKind { None, Frame, Seconds, Until, Child };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        long long waitFrame = 0;  // frame the wait started on
        double waitEnd = 0;       // game time the seconds-wait ends
        std::function<bool()> waitPredicate;
        std::shared_ptr<RoutineState> waitChild;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        static void* operator new(std::size_t bytes) { return RoutineMemory::Allocate(bytes); }
        static void operator delete(void* p, std::size_t bytes) { RoutineMemory::Free(p, bytes); }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool done() const { return !handle_ || handle_.done(); }
    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

    // Awaiting a routine from another one runs it as a child and resumes when it finishes.
    struct ChildAwaiter {
        Routine& child;
        bool await_ready() const noexcept { return child.done(); }
        void await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() & { return {*this}; }
    ChildAwaiter operator co_await() && { return {*this}; }

private:
    Handle handle_ = nullptr;
};

// Shared record of one running routine; what StartRoutine hands back.
struct RoutineState {
    Routine::Handle handle = nullptr;
    Component* owner = nullptr;
    bool stopped = false;
    unsigned long long order = 0;        // place in the scheduler's start order
    std::shared_ptr<RoutineState> self;  // the scheduler's hold while it keeps the routine
    ~RoutineState();
    bool finished() const { return stopped || !handle || handle.done(); }
};

class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const { return state_ && !state_->finished(); }
    const std::shared_ptr<RoutineState>& state() const { return state_; }

private:
    std::shared_ptr<RoutineState> state_;
};

struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resume later on the main thread (the next routine pass).
using Yield = NextFrame;

struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Owns every running routine and resumes them in step 4 of the frame, in the order they were
// registered. Seconds-waits sit in a heap by end time, so a pass looks only at the ones that are
// due and at the few waits that must be checked every frame (frames, conditions, children).
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(const RoutineHandle& handle);
    void StopAllOf(const Component* owner);
    // Resumes the routines whose wait is over; finished ones are released at the end.
    void Resume(long long frame, double gameTime);
    void Clear();
    size_t runningCount() const;

private:
    using StatePtr = std::shared_ptr<RoutineState>;
    struct TimedWait {
        double end;
        unsigned long long order;
        RoutineState* state;
    };
    void Adopt(const StatePtr& state, Component* owner);
    void PushTimed(RoutineState* state);
    void TakeDue(double gameTime);
    void Visit(RoutineState* state, long long frame, double gameTime);
    void Release(RoutineState* state) { finished_.push_back(std::move(state->self)); }
    void Sweep();
    template <class Fn>
    void ForEachState(Fn&& fn) const;

    // Every routine kept sits in exactly one of these (walk_ and due_ only during a pass) and
    // is held by its own `self` until it is released into finished_.
    std::vector<RoutineState*> polled_;         // checked every pass, in start order
    std::vector<TimedWait> timed_;              // seconds-waits: a heap, soonest end first
    std::vector<RoutineState*> walk_;           // in a pass: the previous polled_, being walked
    std::vector<RoutineState*> due_;            // in a pass: seconds-waits whose end has come
    std::vector<RoutineState*> startedInPass_;  // registered in a pass: polled from the next
    std::vector<StatePtr> finished_;            // let go at the end of the pass
    unsigned long long nextOrder_ = 0;
    bool inPass_ = false;
    bool reap_ = false;  // some routine was stopped since the last sweep
};

}  // namespace engine
