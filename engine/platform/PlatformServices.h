// The outside services the game calls, one of each, owned by the engine
// (Engine::Get().platform()). Each starts as a do-nothing default; the app installs the local
// implementations. A null remoteConfig means the app has no remote-configuration service.
#pragma once

#include <memory>

#include "engine/platform/Application.h"
#include "engine/platform/IAppServicesCore.h"
#include "engine/platform/IInAppReview.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/ProductAnalytics.h"
#include "engine/platform/RemoteConfigService.h"

namespace engine {

struct PlatformServices {
    std::unique_ptr<ILocalNotifications> notifications = std::make_unique<ILocalNotifications>();
    std::unique_ptr<IProductAnalytics> analytics = std::make_unique<IProductAnalytics>();
    std::unique_ptr<IRemoteConfigService> remoteConfig = std::make_unique<IRemoteConfigService>();
    std::unique_ptr<IAppServicesCore> appServices = std::make_unique<IAppServicesCore>();
    std::unique_ptr<IInAppReview> inAppReview = std::make_unique<IInAppReview>();
    Application application;
};

}  // namespace engine
