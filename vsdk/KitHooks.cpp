// The hooks' defaults and the handlers kept for FireRemoteLoaded.
#include "vsdk/KitHooks.h"

#include <utility>
#include <vector>

namespace vsdk {

namespace {

// Built on first use, so a subscription made during static initialisation finds a constructed
// list.
std::vector<std::function<void()>>& RemoteLoadedHandlers() {
    static std::vector<std::function<void()>> handlers;
    return handlers;
}

KitHooks Defaults() {
    KitHooks h;
    h.remoteFloat = [](const std::string&, float fallback) { return fallback; };
    h.remoteInt = [](const std::string&, int fallback) { return fallback; };
    h.remoteString = [](const std::string&, const std::string& fallback) { return fallback; };
    h.savedLevel = [] { return 0; };
    h.consentGateOpen = [] { return true; };
    h.restartAdsNotAvailableNotice = [] {};
    // Only stores the handler; nothing runs until FireRemoteLoaded is called.
    h.subscribeOnRemoteLoaded = [](std::function<void()> handler) {
        RemoteLoadedHandlers().push_back(std::move(handler));
    };
    h.appVersion = [] { return std::string("1.0.0"); };
    h.dataPath = [] { return std::string("."); };
    return h;
}

}  // namespace

KitHooks& KitHooks::Current() {
    static KitHooks hooks = Defaults();
    return hooks;
}

// The handlers live outside the hooks object, so restoring the defaults alone would leave old
// subscriptions to be raised later.
void KitHooks::Reset() {
    Current() = Defaults();
    RemoteLoadedHandlers().clear();
}

void KitHooks::FireRemoteLoaded() {
    // A handler may subscribe again: those wait for the next raise.
    auto handlers = RemoteLoadedHandlers();
    // Looping over the copy also keeps the iterators valid when a handler's subscription makes the
    // original list grow. Handlers are not removed after running, so a second raise runs them
    // again.
    for (auto& h : handlers)
        if (h) h();
}

// Calling an empty std::function throws, so this and the wrappers below test the hook first. Their
// substitute values repeat those in Defaults() and must be changed together with them.
float KitHooks::RemoteFloat(const std::string& name, float fallback) {
    auto& h = Current().remoteFloat;
    return h ? h(name, fallback) : fallback;
}

int KitHooks::RemoteInt(const std::string& name, int fallback) {
    auto& h = Current().remoteInt;
    return h ? h(name, fallback) : fallback;
}

std::string KitHooks::RemoteString(const std::string& name, const std::string& fallback) {
    auto& h = Current().remoteString;
    return h ? h(name, fallback) : fallback;
}

int KitHooks::SavedLevel() {
    auto& h = Current().savedLevel;
    return h ? h() : 0;
}

bool KitHooks::ConsentGateOpen() {
    auto& h = Current().consentGateOpen;
    return h ? h() : true;
}

void KitHooks::RestartAdsNotAvailableNotice() {
    if (auto& h = Current().restartAdsNotAvailableNotice) h();
}

// With an empty hook the handler joins the default list, so FireRemoteLoaded still reaches it. An
// assigned hook takes the handler over, and it is not added to that list here.
void KitHooks::SubscribeOnRemoteLoaded(std::function<void()> handler) {
    if (auto& h = Current().subscribeOnRemoteLoaded)
        h(std::move(handler));
    else
        RemoteLoadedHandlers().push_back(std::move(handler));
}

std::string KitHooks::AppVersion() {
    auto& h = Current().appVersion;
    return h ? h() : std::string("1.0.0");
}

std::string KitHooks::DataPath() {
    auto& h = Current().dataPath;
    return h ? h() : std::string(".");
}

}  // namespace vsdk
