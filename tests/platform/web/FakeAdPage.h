// A page for the web ads' tests: it records what the adapter asks of it, in order, and its clock
// moves only when the test says so. Answers are sent with `events.Invoke`.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/web/ads/AdPlacementApi.h"

namespace platform::webads {

class FakeAdPage : public AdPlacementApi {
public:
    double now = 1000;
    std::vector<std::string>* trace = &own;
    std::vector<std::string> own;
    std::vector<std::pair<int, std::string>> breaks;  // id, type
    bool offerKept = true;
    bool soundOn = true;
    int configures = 0;
    int nonPersonalised = -1;
    ScriptTag tag;
    int scriptLoads = 0;
    struct Placed {
        int id = 0;
        float x = 0, y = 0, w = 0, h = 0;
        bool visible = false;
    } placed;

    void LoadScript(const ScriptTag& t) override {
        tag = t;
        ++scriptLoads;
    }
    void Configure(bool sound, bool) override {
        soundOn = sound;
        ++configures;
    }
    void SetNonPersonalised(bool off) override { nonPersonalised = off ? 1 : 0; }
    void AdBreak(int id, const std::string& type, const std::string&) override {
        breaks.emplace_back(id, type);
        trace->push_back("break:" + type);
    }
    bool ShowAd(int) override {
        trace->push_back("showAd");
        return offerKept;
    }
    void RequestSlot(int id, const std::string&, const std::string&) override {
        trace->push_back("slot:" + std::to_string(id));
    }
    void PlaceSlot(int id, float x, float y, float w, float h, bool visible) override {
        placed = {id, x, y, w, h, visible};
    }
    void RemoveSlot(int id) override { trace->push_back("unslot:" + std::to_string(id)); }
    double NowMs() override { return now; }

    // The id of the latest break of that type (N: next, R: reward), or of the one before it.
    int Latest(char which, bool previous = false) const {
        std::string type = which == 'N' ? "next" : "reward";
        bool skipped = false;
        for (auto it = breaks.rbegin(); it != breaks.rend(); ++it) {
            if (it->second != type) continue;
            if (previous && !skipped) {
                skipped = true;
                continue;
            }
            return it->first;
        }
        return 0;
    }
};

}  // namespace platform::webads
