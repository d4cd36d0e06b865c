// Hands callbacks of the local services back to the game on a later frame, the way a real
// network delivers them: never inside the call that caused them. A small persistent pump object
// runs the due callbacks from its Update, in the order they were posted.
//
//   queue.Post(1.5f, [this] { callbacks.interstitialReady.Invoke(); });
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace platform {

class MainThreadQueuePump : public engine::Component {
public:
    std::function<void()> tick;
    void Update() override {
        // A copy: the queue may go (and clear tick) while its callbacks run.
        if (auto t = tick) t();
    }
};

class MainThreadQueue {
public:
    explicit MainThreadQueue(std::string pumpName) : pumpName_(std::move(pumpName)) {}
    ~MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // Runs `fn` on the first later frame whose game time is at least now + delaySeconds.
    void Post(float delaySeconds, std::function<void()> fn);
    // Runs every frame before the due callbacks (countdowns); empty by default.
    std::function<void()> onFrame;

    size_t pending() const { return items_.size(); }
    void Clear() { items_.clear(); }

private:
    struct Item {
        long long frame;
        double due;
        std::function<void()> fn;
    };
    void EnsurePump();
    void Pump();

    std::string pumpName_;
    std::vector<Item> items_;
    engine::Ref<MainThreadQueuePump> pump_;
    bool hadPump_ = false;
};

}  // namespace platform
