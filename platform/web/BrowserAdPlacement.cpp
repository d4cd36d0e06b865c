// The glue to the page's game-ads placement API and display slots.
#include "platform/web/BrowserAdPlacement.h"

#include <emscripten.h>

namespace platform {

namespace {

// The instance that receives page events. While it is null, mb_webads_event drops them.
BrowserAdPlacement* gCurrent = nullptr;

}  // namespace

// clang-format off
// Module.webAds: the callbacks' way back (kind numbers: PageEvent::Kind in order), the offered
// showAdFns by break, the slots, and a probe for tests of what an ad does to the game.
EM_JS(void, mb_webads_install, (), {
    var ads = Module.webAds = Module.webAds || {};
    ads.offers = {};
    ads.slots = {};
    ads.send = function(kind, id, text) {
        // The heap copy lives only for this call: `finally` frees it even when the handler throws,
        // so the pointer must not be kept afterwards.
        var p = allocateUTF8(String(text || ""));
        try { Module._mb_webads_event(kind, id, p); } finally { _free(p); }
    };
    ads.queue = function() { return (window.adsbygoogle = window.adsbygoogle || []); };
    ads.push = function(o) {
        // The queue is looked up at each push, because the ad script may replace the plain array
        // with its own object. An exception is logged here and does not reach the caller.
        try { ads.queue().push(o); } catch (e) { console.error("web ads: " + e); }
    };
    ads.gain = function() {
        // `AL` is Emscripten's OpenAL state. The typeof test covers builds without it, and the
        // result is null when there is no audio context.
        var c = (typeof AL !== "undefined" && AL.currentCtx) ? AL.currentCtx : null;
        return c && c.gain ? c.gain.gain.value : null;
    };
    ads.place = function(id) {
        // `at` holds x, y, width and height as fractions of the canvas, then visibility. With the
        // canvas at left 100 and 800 wide, x 0.25 gives 300px. The rectangle is relative to the
        // viewport, which matches the box's fixed position.
        var s = ads.slots[id];
        if (!s) return;
        var r = (Module.canvas || document.getElementById("canvas")).getBoundingClientRect();
        var p = s.at;
        s.box.style.display = p[4] ? "block" : "none";
        s.box.style.left = (r.left + p[0] * r.width) + "px";
        s.box.style.top = (r.top + p[1] * r.height) + "px";
        s.box.style.width = (p[2] * r.width) + "px";
        s.box.style.height = (p[3] * r.height) + "px";
    };
    window.addEventListener("resize", function() { for (var id in ads.slots) ads.place(id); });
    if (!ads.timer) ads.timer = setInterval(function() { ads.send(0, 0, ""); }, 200);
});

// Only starts the load. The outcome arrives later as event 1 (loaded) or 2 (failed). The client id
// is joined with `&` when the address already has a query, else with `?`.
EM_JS(void, mb_webads_load, (const char* url, const char* client, int test, int hint), {
    var ads = Module.webAds;
    var s = document.createElement("script");
    var src = UTF8ToString(url), id = UTF8ToString(client);
    s.async = true;
    s.crossOrigin = "anonymous";
    s.src = src + (src.indexOf("?") < 0 ? "?" : "&") + "client=" + encodeURIComponent(id);
    s.setAttribute("data-ad-client", id);
    s.setAttribute("data-ad-frequency-hint", hint + "s");
    if (test) s.setAttribute("data-adbreak-test", "on");
    s.onload = function() { ads.send(1, 0, ""); };
    s.onerror = function() { ads.send(2, 0, "blocked or unreachable"); };
    document.head.appendChild(s);
});

EM_JS(void, mb_webads_config, (int sound, int first), {
    var ads = Module.webAds;
    var o = { sound: sound ? "on" : "off" };
    if (first) {
        // Preloading and the ready callback go only with the first configuration; later calls
        // change just the sound setting.
        o.preloadAdBreaks = "on";
        o.onReady = function() { ads.send(3, 0, ""); };
    }
    ads.push(o);
});

// This is a property set on the queue object itself, not a command pushed onto it.
EM_JS(void, mb_webads_personal, (int off), {
    Module.webAds.queue().requestNonPersonalizedAds = off ? 1 : 0;
});

// Each callback reports under the caller's `id`, so the receiver can tell which break it belongs
// to. The reward callbacks are added only for type `reward`.
EM_JS(void, mb_webads_break, (int id, const char* type, const char* name), {
    var ads = Module.webAds;
    var t = UTF8ToString(type);
    var o = {
        type: t, name: UTF8ToString(name),
        beforeAd: function() { ads.send(5, id, ""); },
        afterAd: function() { ads.send(6, id, ""); },
        adBreakDone: function(info) {
            // The break is over, so an offer nobody took is dropped; a later ShowAd for this id
            // then returns false.
            delete ads.offers[id];
            ads.send(9, id, info && info.breakStatus ? info.breakStatus : "");
        },
    };
    if (t === "reward") {
        // The function is stored before event 4 goes out, so a handler may call ShowAd straight
        // from that event.
        o.beforeReward = function(showAdFn) { ads.offers[id] = showAdFn; ads.send(4, id, ""); };
        o.adDismissed = function() { ads.send(7, id, ""); };
        o.adViewed = function() { ads.send(8, id, ""); };
    }
    ads.push(o);
});

// The offer is removed before it is called, so each one runs at most once. An unknown or used id
// gives 0, and so does a function that throws.
EM_JS(int, mb_webads_show, (int id), {
    var ads = Module.webAds;
    var show = ads.offers[id];
    delete ads.offers[id];
    if (typeof show !== "function") return 0;
    try { show(); } catch (e) { console.error("web ads: " + e); return 0; }
    return 1;
});

// The box starts hidden with a zero rectangle and appears only once PlaceSlot makes it visible.
EM_JS(void, mb_webads_slot, (int id, const char* client, const char* slot), {
    var ads = Module.webAds;
    var box = document.createElement("div");
    box.className = "mb-ad-slot";
    box.style.cssText = "position:fixed;display:none;z-index:10;overflow:hidden;";
    var ins = document.createElement("ins");
    ins.className = "adsbygoogle";
    ins.style.cssText = "display:block;width:100%;height:100%;";
    ins.setAttribute("data-ad-client", UTF8ToString(client));
    ins.setAttribute("data-ad-slot", UTF8ToString(slot));
    box.appendChild(ins);
    document.body.appendChild(box);
    var seen = new MutationObserver(function() {
        // Other attribute values are passed over; the first `filled` or `unfilled` ends the
        // watching, so a slot reports at most one outcome.
        var status = ins.getAttribute("data-ad-status");
        if (status !== "filled" && status !== "unfilled") return;
        seen.disconnect();
        // The slot may have been removed by the time the observer runs; its outcome is then not
        // reported.
        if (ads.slots[id]) ads.send(status === "filled" ? 10 : 11, id, status);
    });
    seen.observe(ins, { attributes: true, attributeFilter: ["data-ad-status"] });
    ads.slots[id] = { box: box, at: [0, 0, 0, 0, 0], seen: seen };
    ads.push({});
});

// The rectangle is kept in the slot, so the resize listener can place the box again without a call
// from the game.
EM_JS(void, mb_webads_place, (int id, float x, float y, float w, float h, int visible), {
    var s = Module.webAds.slots[id];
    if (!s) return;
    s.at = [x, y, w, h, visible];
    Module.webAds.place(id);
});

// The observer is disconnected along with the box, so a removed slot sends no late outcome. An
// unknown id is ignored.
EM_JS(void, mb_webads_unslot, (int id), {
    var s = Module.webAds.slots[id];
    if (!s) return;
    s.seen.disconnect();
    s.box.remove();
    delete Module.webAds.slots[id];
});
// clang-format on

BrowserAdPlacement::BrowserAdPlacement() {
    // Set before the install, which starts the 200 ms timer whose events need a receiver.
    gCurrent = this;
    mb_webads_install();
}

BrowserAdPlacement::~BrowserAdPlacement() {
    // A newer instance may have taken over; it must stay registered when the older one goes.
    if (gCurrent == this) gCurrent = nullptr;
}

BrowserAdPlacement* BrowserAdPlacement::current() {
    return gCurrent;
}

void BrowserAdPlacement::LoadScript(const webads::ScriptTag& tag) {
    // The c_str pointers need to last only for the call, since the script copies them with
    // UTF8ToString at once.
    mb_webads_load(tag.url.c_str(), tag.client.c_str(), tag.test ? 1 : 0, tag.frequencyHintSeconds);
}

void BrowserAdPlacement::Configure(bool soundOn, bool first) {
    mb_webads_config(soundOn ? 1 : 0, first ? 1 : 0);
}

void BrowserAdPlacement::SetNonPersonalised(bool nonPersonalised) {
    mb_webads_personal(nonPersonalised ? 1 : 0);
}

void BrowserAdPlacement::AdBreak(int id, const std::string& type, const std::string& name) {
    mb_webads_break(id, type.c_str(), name.c_str());
}

// True means the offered function ran without throwing, not that the ad was watched; that comes
// later as an event.
bool BrowserAdPlacement::ShowAd(int id) {
    return mb_webads_show(id) != 0;
}

void BrowserAdPlacement::RequestSlot(int id, const std::string& client, const std::string& adSlot) {
    mb_webads_slot(id, client.c_str(), adSlot.c_str());
}

void BrowserAdPlacement::PlaceSlot(int id, float x, float y, float w, float h, bool visible) {
    mb_webads_place(id, x, y, w, h, visible ? 1 : 0);
}

void BrowserAdPlacement::RemoveSlot(int id) {
    mb_webads_unslot(id);
}

double BrowserAdPlacement::NowMs() {
    return emscripten_get_now();
}

void BrowserAdPlacement::Deliver(int kind, int id, const char* text) {
    using Kind = webads::PageEvent::Kind;
    // SlotUnfilled is the upper bound, so a kind added after it in the enum is dropped until this
    // check is moved along.
    if (kind < 0 || kind > static_cast<int>(Kind::SlotUnfilled)) return;
    events.Invoke({static_cast<Kind>(kind), id, text ? text : ""});
}

}  // namespace platform

// C linkage gives the plain name that the script calls as `Module._mb_webads_event`, and
// EMSCRIPTEN_KEEPALIVE stops the linker from removing a function no C++ code calls. The page's
// timer outlives the instance, hence the null check.
extern "C" EMSCRIPTEN_KEEPALIVE void mb_webads_event(int kind, int id, const char* text) {
    if (platform::BrowserAdPlacement* page = platform::BrowserAdPlacement::current())
        page->Deliver(kind, id, text);
}
