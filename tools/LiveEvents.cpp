#include "tools/LiveEvents.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace tools {

namespace {

using Json = nlohmann::json;

// Longer rows are no event of ours; the cap also bounds what one parse may hold.
constexpr size_t kMaxRowBytes = 64 * 1024;
constexpr int kNamedBadRows = 5;
// Saved levels count on past a design's end, but not this far; a row beyond is no real play
// and would stretch every per-level table.
constexpr int32_t kMaxLevel = 10'000;

// An unsigned integer, or a text of digits (the database writes 64-bit numbers as text).
bool ReadUnsigned(const Json& v, uint64_t& out) {
    if (v.is_number_unsigned()) {
        out = v.get<uint64_t>();
        return true;
    }
    if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        if (i < 0) return false;
        out = static_cast<uint64_t>(i);
        return true;
    }
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// An object, or a text holding one; a missing member reads as empty.
bool ReadObject(const Json& row, const char* key, Json& out) {
    auto it = row.find(key);
    if (it == row.end() || it->is_null()) {
        out = Json::object();
        return true;
    }
    if (it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
        out = text.empty() ? Json::object() : Json::parse(text, nullptr, false);
    } else {
        out = *it;
    }
    return out.is_object();
}

bool ReadInt(const Json& params, const char* key, int32_t& out) {
    auto it = params.find(key);
    if (it == params.end()) return false;
    int64_t v = 0;
    if (it->is_number_integer()) {
        v = it->get<int64_t>();
    } else if (it->is_string()) {  // values sent as text
        const std::string& s = it->get_ref<const std::string&>();
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return false;
    } else {
        return false;
    }
    if (v < 0 || v > 1'000'000) return false;
    out = static_cast<int32_t>(v);
    return true;
}

const std::string* Text(const Json& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end() || !it->is_string()) return nullptr;
    const std::string& s = it->get_ref<const std::string&>();
    return s.empty() || s.size() > 128 ? nullptr : &s;
}

// What the report reads of the event's name and values; false when a known event is malformed.
bool Classify(const std::string& name, const Json& params, LiveEvent& e, std::string& error) {
    if (name.rfind("lv_", 0) == 0) {
        e.kind = EventKind::Level;
        if (!ReadInt(params, "level_in_game", e.level) || e.level > kMaxLevel) {
            error = name + " has no level_in_game of 0 to " + std::to_string(kMaxLevel);
            return false;
        }
    } else if (name == "battle_end") {
        e.kind = EventKind::BattleEnd;
        auto result = params.find("result");
        bool resultOk = result != params.end() && result->is_string() &&
                        (*result == "WIN" || *result == "LOSE");
        if (!ReadInt(params, "level", e.level) || e.level > kMaxLevel || !resultOk ||
            !ReadInt(params, "try", e.tryNumber) || e.tryNumber < 1) {
            error = "battle_end needs a level, a result WIN or LOSE and a try of 1 or more";
            return false;
        }
        e.won = *result == "WIN";
    } else if (name == "vantor_game_ad_show") {
        e.kind = EventKind::AdShow;
    } else if (name == "session_start") {
        e.kind = EventKind::SessionStart;
    }
    return true;
}

}  // namespace

EventReader::EventReader() {
    set_.experimentSets.emplace_back();
    experimentIndex_.emplace("", 0);
}

uint32_t EventReader::Intern(std::unordered_map<std::string, uint32_t>& index,
                             std::vector<std::string>& names, const std::string& name) {
    auto [it, added] = index.emplace(name, static_cast<uint32_t>(names.size()));
    if (added) names.push_back(name);
    return it->second;
}

uint32_t EventReader::InternExperiments(const std::string& canonical, VariantSet variants) {
    auto [it, added] =
        experimentIndex_.emplace(canonical, static_cast<uint32_t>(set_.experimentSets.size()));
    if (added) set_.experimentSets.push_back(std::move(variants));
    return it->second;
}

bool EventReader::AddLine(std::string_view line, std::string& error) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty()) return true;  // a blank line is no row
    auto bad = [&](std::string why) {
        ++set_.badRows;
        error = std::move(why);
        return false;
    };
    if (line.size() > kMaxRowBytes) return bad("longer than 64 KiB");
    Json row = Json::parse(line, nullptr, false);
    if (!row.is_object()) return bad("not a JSON object");
    LiveEvent e;
    const std::string* install = Text(row, "install_id");
    const std::string* session = Text(row, "session_id");
    const std::string* name = Text(row, "name");
    uint64_t ts = 0;
    if (!install || !session || !name)
        return bad("needs install_id, session_id and name (texts of 1 to 128 characters)");
    if (!row.contains("seq") || !ReadUnsigned(row["seq"], e.seq) || !row.contains("ts_ms") ||
        !ReadUnsigned(row["ts_ms"], ts) || ts > (uint64_t{1} << 52))
        return bad("needs seq and ts_ms (whole numbers of 0 or more)");
    e.tsMs = static_cast<int64_t>(ts);
    Json params, experiments;
    if (!ReadObject(row, "params", params)) return bad("params is not an object");
    if (!ReadObject(row, "experiments", experiments)) return bad("experiments is not an object");
    std::string why;
    if (!Classify(*name, params, e, why)) return bad(why);

    VariantSet variants;
    for (auto it = experiments.begin(); it != experiments.end(); ++it)
        if (it->is_string() && !it->get_ref<const std::string&>().empty())
            variants.emplace_back(it.key(), it->get<std::string>());
    std::sort(variants.begin(), variants.end());
    std::string canonical;
    for (const auto& [id, variant] : variants) canonical += id + '\x1f' + variant + '\x1e';
    e.experiments = InternExperiments(canonical, std::move(variants));
    e.install = Intern(installIndex_, set_.installIds, *install);
    e.session = Intern(sessionIndex_, set_.sessionIds, *session);
    set_.events.push_back(e);
    return true;
}

EventSet EventReader::Finish() {
    // Install ids in text order, so the report does not depend on the order rows came in.
    std::vector<uint32_t> order(set_.installIds.size()), rank(set_.installIds.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return set_.installIds[a] < set_.installIds[b]; });
    std::vector<std::string> ids(order.size());
    for (uint32_t r = 0; r < order.size(); ++r) {
        rank[order[r]] = r;
        ids[r] = std::move(set_.installIds[order[r]]);
    }
    set_.installIds = std::move(ids);
    for (LiveEvent& e : set_.events) e.install = rank[e.install];
    std::stable_sort(set_.events.begin(), set_.events.end(),
                     [](const LiveEvent& a, const LiveEvent& b) {
                         return a.install != b.install ? a.install < b.install : a.seq < b.seq;
                     });
    // At-least-once delivery: the same (install, seq) may come more than once; the first stays.
    auto last = std::unique(set_.events.begin(), set_.events.end(),
                            [](const LiveEvent& a, const LiveEvent& b) {
                                return a.install == b.install && a.seq == b.seq;
                            });
    set_.duplicates += set_.events.end() - last;
    set_.events.erase(last, set_.events.end());
    EventSet out = std::move(set_);
    *this = EventReader();
    return out;
}

bool ReadEventFiles(const std::vector<std::string>& paths, EventReader& reader,
                    std::vector<std::string>& messages, std::string& error) {
    int named = 0;
    int64_t unnamed = 0;
    for (const std::string& path : paths) {
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            error = path + ": is a folder; give its events files";
            return false;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = path + ": cannot be read";
            return false;
        }
        std::string line, why;
        for (size_t number = 1; std::getline(in, line); ++number) {
            if (reader.AddLine(line, why)) continue;
            if (named < kNamedBadRows) {
                messages.push_back(path + ": line " + std::to_string(number) + ": " + why +
                                   "; skipped");
                ++named;
            } else {
                ++unnamed;
            }
        }
        if (in.bad()) {
            error = path + ": a read failed";
            return false;
        }
    }
    if (unnamed > 0) messages.push_back(std::to_string(unnamed) + " more bad rows skipped");
    return true;
}

}  // namespace tools
