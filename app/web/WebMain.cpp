// mergeboard in a web page: the app started with the options of the page's query
// (?seed=3&now=2026-05-04%2012:00:00), frames of real time on the browser's animation frames,
// drawn into the canvas. With ?headless the game waits for window.mergeboard.run(script) and
// plays at the fixed frame and the screen size of the native headless driver.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/Options.h"
#include "app/web/Canvas.h"
#include "app/web/PageDriver.h"
#include "audio/InstallSoundBackend.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Scene.h"

// clang-format off
// The query as option words: "?seed=3&headless" -> ["--seed", "3", "--headless"].
EM_JS(char*, mb_query_args, (), {
    var words = [];
    new URLSearchParams(location.search).forEach(function(value, key) {
        words.push("--" + key);
        if (value !== "") words.push(value);
    });
    var text = JSON.stringify(words);
    var bytes = lengthBytesUTF8(text) + 1;
    var out = _malloc(bytes);
    stringToUTF8(text, out, bytes);
    return out;
});

EM_JS(void, mb_page_event, (const char* name, const char* detail), {
    if (Module.onGameEvent) Module.onGameEvent(UTF8ToString(name), UTF8ToString(detail));
});

// Every open sound context resumes at the first gesture the browser lets it start on (a touch's
// end, a click, a key); touchstart alone does not count as one.
EM_JS(void, mb_install_audio_resume, (), {
    var events = ["touchend", "mouseup", "pointerup", "keydown"];
    function resume() {
        Module.audioResumeTries = (Module.audioResumeTries || 0) + 1;
        var all = true, any = false;
        var contexts = (typeof AL !== "undefined" && AL.contexts) ? AL.contexts : {};
        for (var id in contexts) {
            var ctx = contexts[id] && contexts[id].audioCtx;
            if (!ctx) continue;
            any = true;
            if (ctx.state !== "running") { all = false; ctx.resume(); }
        }
        // The sound opens after the first frame: a touch before it keeps the listeners.
        if (all && any) events.forEach(function(e) { document.removeEventListener(e, resume, true); });
    }
    events.forEach(function(e) { document.addEventListener(e, resume, true); });
    Module.audioState = function() {
        var contexts = (typeof AL !== "undefined" && AL.contexts) ? AL.contexts : {};
        for (var id in contexts) if (contexts[id] && contexts[id].audioCtx) return contexts[id].audioCtx.state;
        return "none";
    };
});

// A hidden page is the app in the background (often killed there without a word), a closing one
// the last chance to keep what changed in the frame in progress. Its sound stops with it (a
// suspended context costs no battery) and comes back with the page, if it was playing.
EM_JS(void, mb_install_pause, (), {
    function sound(hidden) {
        var contexts = (typeof AL !== "undefined" && AL.contexts) ? AL.contexts : {};
        for (var id in contexts) {
            var ctx = contexts[id] && contexts[id].audioCtx;
            if (!ctx) continue;
            if (hidden && ctx.state === "running") { ctx.mbSuspended = true; ctx.suspend(); }
            if (!hidden && ctx.mbSuspended) { ctx.mbSuspended = false; ctx.resume(); }
        }
    }
    function pause(hidden) { sound(hidden); Module._mb_pause(hidden ? 1 : 0); }
    document.addEventListener("visibilitychange", function() {
        pause(document.visibilityState === "hidden");
    });
    window.addEventListener("pagehide", function() { pause(true); });
    window.addEventListener("pageshow", function(e) { if (e.persisted) pause(false); });
});
// Whether the player has touched the page yet (or pressed a key): till then a browser plays no
// sound, so the sounds are made after that, not while the page starts.
EM_JS(int, mb_player_touched, (), {
    if (Module.playerTouched === undefined) {
        Module.playerTouched = 0;
        ["pointerdown", "touchstart", "mousedown", "keydown"].forEach(function(e) {
            document.addEventListener(e, function() { Module.playerTouched = 1; }, true);
        });
    }
    return Module.playerTouched;
});
// clang-format on

namespace {

struct Page {
    std::unique_ptr<app::App> app;
    std::unique_ptr<app::web::Canvas> canvas;
    bool scripted = false;  // ?headless: frames only come from scripts
    bool running = false;   // a script is running: the animation frames wait
    bool hidden = false;    // the page is hidden: no frames, nothing drawn
    double lastMs = 0;
    bool sawGameFrame = false;
    bool soundToOpen = false;  // OpenAL, opened in the frame after the first game frame
    bool silentClips = false;  // the sounds still to make, a clip a frame once touched
    double firstGameFrameMs = 0;
};

// Long enough for a player to look at the first screen; by then the sounds are made anyway.
constexpr double kMakeSoundsAfterMs = 8000;

Page& ThePage() {
    static Page page;
    return page;
}

std::vector<std::string> QueryArgs() {
    char* text = mb_query_args();
    std::vector<std::string> words = nlohmann::json::parse(text, nullptr, false);
    std::free(text);
    return words;
}

// The options a page can take; the rest name files and folders the page does not have.
bool PageOption(const std::string& word) {
    for (const char* name : {"--data-dir", "--script", "--remote-config"})
        if (word == name) return false;
    return true;
}

void Frame() {
    Page& page = ThePage();
    if (page.running || !page.app || page.hidden) return;
    double now = emscripten_get_now();
    float seconds = static_cast<float>((now - page.lastMs) / 1000);
    page.lastMs = now;
    bool sized = page.canvas && page.canvas->SyncSize(page.scripted);
    if (!page.scripted) page.app->Frame(seconds);
    // Until the game scene's first frame the page's loading bar covers the canvas: drawing the
    // loading scene under it would only slow the start on a phone's slow GPU.
    engine::Engine& engine = page.app->engine();
    bool gameScene = engine.scenes().GetActiveScene().name == "GamePlay";
    if (!sized || (!page.sawGameFrame && !gameScene)) return;
    page.canvas->Draw();
    if (!page.sawGameFrame) {
        page.sawGameFrame = true;
        page.firstGameFrameMs = now;
        mb_page_event("firstGameFrame", "");
    } else if (page.soundToOpen) {
        page.soundToOpen = false;
        audio::OpenSoundBackend(engine.audio());
    } else if (page.silentClips &&
               (mb_player_touched() || now - page.firstGameFrameMs > kMakeSoundsAfterMs)) {
        page.silentClips = audio::SynthesiseNextClip(engine.audio());
    }
}

}  // namespace

extern "C" {

// The page hidden (1) or shown again (0): the app's pause, which flushes the preferences.
EMSCRIPTEN_KEEPALIVE void mb_pause(int hidden) {
    Page& page = ThePage();
    if (!page.app) return;
    // A browser gives a hidden page no animation frames; one that still does gets none drawn,
    // and the game's time does not jump when the page is back.
    page.hidden = hidden != 0;
    if (!page.hidden) page.lastMs = emscripten_get_now();
    page.app->Pause(hidden != 0);
    if (hidden) page.app->engine().prefs().Save();  // even when already paused
}

// The page's figures for its tests and measurements.
EMSCRIPTEN_KEEPALIVE unsigned mb_frames_drawn() {
    Page& page = ThePage();
    return page.canvas ? page.canvas->framesDrawn() : 0;
}
EMSCRIPTEN_KEEPALIVE float mb_render_scale() {
    Page& page = ThePage();
    return page.canvas ? page.canvas->renderScale() : 0;
}

// The result document of one script, as a malloc'ed text the caller frees.
EMSCRIPTEN_KEEPALIVE char* mb_run(const char* script) {
    Page& page = ThePage();
    std::string result;
    if (!page.app) {
        result = R"({"code":1,"output":[],"errors":["the game has not started"]})";
    } else {
        page.running = true;
        result = app::web::RunPageScript(*page.app, page.canvas.get(), script);
        page.running = false;
        page.lastMs = emscripten_get_now();
        if (page.canvas && page.canvas->SyncSize(true)) page.canvas->Draw();
    }
    char* out = static_cast<char*>(std::malloc(result.size() + 1));
    std::copy(result.begin(), result.end() + 1, out);
    return out;
}

}  // extern "C"

int main() {
    std::vector<std::string> args;
    std::string error;
    for (const std::string& word : QueryArgs()) {
        if (!PageOption(word)) {
            error = "the page takes no " + word;
            break;
        }
        args.push_back(word);
    }
    std::optional<app::Options> options;
    if (error.empty()) options = app::ParseOptions(args, error);
    if (!options) {
        engine::Log::Error("mergeboard: " + error);
        mb_page_event("error", ("the address's options: " + error).c_str());
        return 1;
    }
    options->dataDir = "/data";
    Page& page = ThePage();
    // ?headless keeps the native headless start-up (no sound); the canvas still shows the game.
    page.scripted = options->headless;
    page.soundToOpen = page.silentClips = !options->headless;
    page.app = std::make_unique<app::App>(*options);
    page.canvas = app::web::Canvas::Open(error);
    if (!page.canvas) {
        engine::Log::Error("mergeboard: " + error);
        mb_page_event("error", error.c_str());
    }
    mb_install_audio_resume();
    mb_player_touched();  // starts listening
    mb_install_pause();
    mb_page_event("started", "");
    page.lastMs = emscripten_get_now();
    emscripten_set_main_loop(Frame, 0, EM_FALSE);
    return 0;
}
