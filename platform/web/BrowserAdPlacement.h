// The page's side of the web ads: the network's script tag, its command queue (adConfig and
// adBreak are pushes onto it, as the API's own set-up snippet defines them), the offered
// showAdFns, and the display slots laid over the canvas. Page callbacks come back through
// mb_webads_event on the main thread; a timer of the page polls while the game is held.
// One instance at a time (the page has one script).
#pragma once

#include "platform/web/ads/AdPlacementApi.h"

namespace platform {

class BrowserAdPlacement : public webads::AdPlacementApi {
public:
    BrowserAdPlacement();
    ~BrowserAdPlacement() override;

    void LoadScript(const webads::ScriptTag& tag) override;
    void Configure(bool soundOn, bool first) override;
    void SetNonPersonalised(bool nonPersonalised) override;
    void AdBreak(int id, const std::string& type, const std::string& name) override;
    bool ShowAd(int id) override;
    void RequestSlot(int id, const std::string& client, const std::string& adSlot) override;
    void PlaceSlot(int id, float x, float y, float w, float h, bool visible) override;
    void RemoveSlot(int id) override;
    double NowMs() override;

    // The page's callback, by the kind numbers of the glue.
    void Deliver(int kind, int id, const char* text);
    static BrowserAdPlacement* current();
};

}  // namespace platform
