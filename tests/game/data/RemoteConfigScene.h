// An engine with a scripted remote-config service and a built-in level design, which the remote
// configuration component joins with AddRemoteConfig.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/PlatformServices.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/GameObject.h"
#include "game/data/RemoteConfig.h"
#include "tests/vsdk/config/FakeRemoteConfigService.h"

namespace game::test {

class RemoteConfigScene : public ::testing::Test {
protected:
    explicit RemoteConfigScene(const char* builtInDesign) {
        auto fake = std::make_unique<::test::FakeRemoteConfigService>();
        service = fake.get();
        engine.platform().remoteConfig = std::move(fake);
        engine.resources().RegisterText("Configs/LvDesign", builtInDesign);
    }
    // The component wakes at once; its load starts with the next frame.
    void AddRemoteConfig() {
        rc = engine::GameObject::Create("[RemoteConfig]")->AddComponent<RemoteConfig>();
    }
    // Runs the scene start and the fetch chain.
    void Load() {
        for (int i = 0; i < 4; ++i) engine.Tick(1.f / 60);
    }

    engine::Engine engine;
    ::test::FakeRemoteConfigService* service = nullptr;
    RemoteConfig* rc = nullptr;
};

}  // namespace game::test
