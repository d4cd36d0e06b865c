// The pump and the delivery order.
#include "platform/ads/MainThreadQueue.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace platform {

MainThreadQueue::~MainThreadQueue() {
    if (MainThreadQueuePump* pump = pump_.get()) {
        pump->tick = nullptr;
        engine::Destroy(&pump->gameObject());
    }
}

void MainThreadQueue::EnsurePump() {
    if (pump_) return;
    // A pump that went with its engine leaves callbacks timed on a clock that is gone.
    if (hadPump_) items_.clear();
    auto* obj = engine::GameObject::Create(pumpName_);
    engine::DontDestroyOnLoad(obj);
    auto* pump = obj->AddComponent<MainThreadQueuePump>();
    pump->tick = [this] { Pump(); };
    pump_ = pump;
    hadPump_ = true;
}

void MainThreadQueue::Post(float delaySeconds, std::function<void()> fn) {
    if (!engine::Engine::HasInstance()) {
        engine::Log::Warning(pumpName_ + ": no engine running, a callback was dropped");
        return;
    }
    EnsurePump();
    const auto& clock = engine::Engine::Get().clock();
    items_.push_back(
        {clock.frameCount, clock.time + (delaySeconds > 0 ? delaySeconds : 0), std::move(fn)});
}

void MainThreadQueue::Pump() {
    if (onFrame) onFrame();
    const auto& clock = engine::Engine::Get().clock();
    // Take the due ones out first: a callback may post more, which wait for a later frame.
    std::vector<Item> due;
    std::vector<Item> rest;
    for (auto& item : items_)
        (item.frame < clock.frameCount && item.due <= clock.time + 1e-9 ? due : rest)
            .push_back(std::move(item));
    items_ = std::move(rest);
    for (auto& item : due)
        if (item.fn) item.fn();
}

}  // namespace platform
