// A small population of installs whose figures are known by construction, written as the game
// writes events (the envelope of every event, one JSON object a line), and the figures it must
// give, counted straight from the same plan.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace livetest {

using Json = nlohmann::ordered_json;

constexpr int64_t kDay0Ms = 1'799'539'200'000;  // 2027-01-10 00:00:00 UTC
constexpr int64_t kMsPerDay = 86'400'000;

struct PlannedSession {
    int day = 0;           // days after day 0
    int seconds = 0;       // from its first event to its last
    int ads = 0;           // vantor_game_ad_show events in it
    int levelsPlayed = 0;  // levels taken on in it, going on from the last session
};

struct PlannedInstall {
    std::string id;
    std::string variant;  // in the experiment "price"; "" none
    std::vector<PlannedSession> sessions;
};

// Tries of level `level` by install `i` up to its win: some levels are lost once first.
inline int TriesOf(int i, int level) {
    return 1 + ((i + level) % 3 == 0 ? 1 : 0) + (i == 5 && level == 0 ? 2 : 0);
}

inline std::vector<PlannedInstall> Population() {
    std::vector<PlannedInstall> out;
    for (int i = 0; i < 12; ++i) {
        PlannedInstall p;
        char id[40];
        std::snprintf(id, sizeof id, "%02x%030d", i * 17 + 3, i);
        p.id = id;
        p.variant = i < 10 ? (i % 2 ? "cheap" : "control") : "";
        p.sessions.push_back({0, 60 + 30 * i, i % 3, 1 + i % 3});
        if (i % 2 == 0) p.sessions.push_back({1, 120, 1, 1});
        if (i % 3 == 0) p.sessions.push_back({3, 45, 0, 1});
        if (i % 4 == 0) p.sessions.push_back({7, 300, 2, 2});
        if (i == 0) p.sessions.push_back({8, 10, 0, 0});  // the data's last day
        out.push_back(std::move(p));
    }
    return out;
}

struct Row {
    std::string install, session;
    uint64_t seq = 0;
    int64_t ts = 0;
    std::string name;
    Json params = Json::object();
    Json experiments = Json::object();
};

// Every event of the plan, install by install, in seq order.
inline std::vector<Row> Rows(const std::vector<PlannedInstall>& plan) {
    std::vector<Row> rows;
    for (const PlannedInstall& p : plan) {
        uint64_t seq = 0;
        int level = 0;
        for (size_t s = 0; s < p.sessions.size(); ++s) {
            const PlannedSession& ps = p.sessions[s];
            std::string session = p.id.substr(0, 16) + std::string(15, '0') + std::to_string(s);
            int64_t start = kDay0Ms + ps.day * kMsPerDay + 3'600'000 * 9;
            int64_t at = start;
            auto add = [&](const std::string& name, Json params) {
                Row r{p.id, session, ++seq, at, name, std::move(params), Json::object()};
                if (!p.variant.empty()) r.experiments["price"] = p.variant;
                rows.push_back(std::move(r));
                at += 1000;
            };
            add("session_start", {{"first", s == 0 ? 1 : 0}});
            for (int a = 0; a < ps.ads; ++a)
                add("vantor_game_ad_show", {{"af_type", "rewarded_video"}});
            for (int l = 0; l < ps.levelsPlayed; ++l, ++level) {
                int tries = TriesOf(static_cast<int>(&p - plan.data()), level);
                for (int t = 1; t <= tries; ++t) {
                    add("lv_" + std::to_string(level), {{"level_in_game", level}});
                    add("battle_end", {{"level", level},
                                       {"result", t == tries ? "WIN" : "LOSE"},
                                       {"seconds", 12.5},
                                       {"try", t}});
                }
            }
            // The level the install stands at when it stops.
            if (ps.levelsPlayed > 0) add("lv_" + std::to_string(level), {{"level_in_game", level}});
            at = start + ps.seconds * 1000;
            add("af_inters_ad_eligible", Json::object());
        }
    }
    return rows;
}

// One line as events.jsonl holds it (objects), or as the database's rows (values as text).
inline std::string Line(const Row& r, bool asText) {
    Json j;
    j["install_id"] = r.install;
    j["seq"] = r.seq;
    j["session_id"] = r.session;
    j["ts_ms"] = r.ts;
    j["app_version"] = "1.0";
    j["platform"] = "desktop";
    j["experiments"] = asText ? Json(r.experiments.dump()) : r.experiments;
    j["sdk"] = "product";
    j["name"] = r.name;
    j["params"] = asText ? Json(r.params.dump()) : r.params;
    return j.dump();
}

}  // namespace livetest
