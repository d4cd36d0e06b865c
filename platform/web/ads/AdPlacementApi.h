// The seam between the game and the web's game-ads placement API: what the adapter asks of the
// page (load the network's script, adConfig, adBreak, call an offered showAdFn, fill and place a
// display slot) and what the page tells back. platform/web/BrowserAdPlacement is the page's side;
// native tests put a recording fake here.
//
//   api.AdBreak(7, "reward", "reward");   // later: PageEvent{BeforeReward, 7}
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace platform::webads {

// The placement's answer in adBreakDone's placementInfo.breakStatus. A text the API does not
// document reads as Other.
enum class BreakStatus {
    NotReady,
    Timeout,
    Error,
    NoAdPreloaded,
    FrequencyCapped,
    Ignored,
    Other,
    Dismissed,
    Viewed,
    Invalid,
};
BreakStatus ParseBreakStatus(std::string_view text);
const char* BreakStatusName(BreakStatus status);

// How the network's script tag is written.
struct ScriptTag {
    std::string url;     // already checked by ScriptUrlAllowed
    std::string client;  // the publisher id: deployment data, never logged
    bool test = false;   // data-adbreak-test="on"
    int frequencyHintSeconds = 30;
};

// An https address, an http one on this machine's loopback (tests) or a path on the page's own
// origin. Anything else would let whoever sits on the network run code in the page.
bool ScriptUrlAllowed(std::string_view url);
// The remote interstitial interval as the API's frequency hint: whole seconds, never below the
// API's floor of 30 s (nor above an hour); a value that is not a number gives the floor.
int FrequencyHintSeconds(float intervalSeconds);

struct PageEvent {
    enum class Kind {
        Poll,  // the page's timer: time-outs are checked even while frames are held
        ScriptLoaded,
        ScriptFailed,  // text: why
        Ready,         // adConfig's onReady
        BeforeReward,  // id: the break
        BeforeAd,
        AfterAd,
        AdDismissed,
        AdViewed,
        AdBreakDone,  // text: breakStatus
        SlotFilled,   // id: the display slot
        SlotUnfilled,
    };
    Kind kind = Kind::Poll;
    int id = 0;
    std::string text;
};

class AdPlacementApi {
public:
    virtual ~AdPlacementApi() = default;

    virtual void LoadScript(const ScriptTag& tag) = 0;
    // adConfig: the first call also turns preloading on and asks for onReady.
    virtual void Configure(bool soundOn, bool first) = 0;
    // Read by the script at each request; set before the script loads and at every change.
    virtual void SetNonPersonalised(bool nonPersonalised) = 0;
    virtual void AdBreak(int id, const std::string& type, const std::string& name) = 0;
    // Calls the showAdFn the page was offered for break `id`; false when there is none.
    virtual bool ShowAd(int id) = 0;

    // A fresh display slot `id` in the page, asked to fill with the publisher's ad unit.
    virtual void RequestSlot(int id, const std::string& client, const std::string& adSlot) = 0;
    // Where the slot shows, as shares (0..1) of the game's canvas from its top-left corner.
    virtual void PlaceSlot(int id, float x, float y, float w, float h, bool visible) = 0;
    virtual void RemoveSlot(int id) = 0;

    // Milliseconds of real time: the page's clock keeps running while the game is held.
    virtual double NowMs() = 0;

    // Raised on the main thread, possibly inside one of the calls above (the API may call its
    // callbacks synchronously).
    engine::Event<const PageEvent&> events;
};

}  // namespace platform::webads
