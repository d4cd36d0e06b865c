/*
 * Turns raw upload lines into one compact, sorted EventSet. ReadEventFiles feeds each line to
 * EventReader::AddLine, which parses it into a reused row, checks the envelope, lets Classify pull
 * out what the event's kind needs, and only then interns its ids and appends the event. Every
 * refusal inside AddLine is counted and explained, and reading goes on. Finish must come last: it
 * renumbers installs in text order, sorts, drops repeats and hands the set over, leaving the
 * reader empty for another round.
 */
#include "tools/LiveEvents.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "tools/EventRow.h"

namespace tools {

namespace {

// Longer rows are no event of ours; the cap also bounds what one parse may hold.
constexpr size_t kMaxRowBytes = 64 * 1024;
// The limit runs over all the files of one ReadEventFiles call, not per file.
constexpr int kNamedBadRows = 5;
// Saved levels count on past a design's end, but not this far; a row beyond is no real play
// and would stretch every per-level table.
constexpr int32_t kMaxLevel = 10'000;

// An unsigned integer, or a text of digits (the database writes 64-bit numbers as text).
bool ReadUnsigned(const RowValue* v, uint64_t& out) {
    // Besides a missing value, this refuses negatives and texts that are not digits to the end:
    // "12" gives 12, while "12x" stops before the end and "" has nothing to read. A text too large
    // for 64 bits sets ec and is refused too.
    if (!v) return false;
    if (v->kind == RowValue::Unsigned) {
        out = v->unsignedValue;
        return true;
    }
    if (v->kind == RowValue::Integer) {
        if (v->integer < 0) return false;
        out = static_cast<uint64_t>(v->integer);
        return true;
    }
    if (v->kind != RowValue::String) return false;
    const std::string& s = v->text;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// An object's members: the row's own, or those of a text holding one; missing reads as empty.
bool ReadObject(const EventRow& row, const char* key, bool given, const RowMembers& members,
                RowMembers& out) {
    // `out` is a list the reader keeps between rows, so each accepted path must clear or overwrite
    // it; otherwise the previous row's members would show up in this one.
    const RowValue* v = row.Top(key);
    if (!v || v->kind == RowValue::Null) {
        out.clear();
        return true;
    }
    if (v->kind == RowValue::String) {
        if (v->text.empty()) {
            out.clear();
            return true;
        }
        return ReadFlatObject(v->text, out);
    }
    // A nested value is accepted only when the caller's `given` says its members were read as an
    // object; any other kind, such as a number, makes the row bad.
    if (v->kind != RowValue::Compound || !given) return false;
    out = members;
    return true;
}

// Reads a whole number of 0 to 1,000,000, sent as a number or as text. A Float is refused whatever
// its value, and `out` is written only on success.
bool ReadInt(const RowMembers& params, const char* key, int32_t& out) {
    const RowValue* v = FindMember(params, key);
    if (!v) return false;
    int64_t i = 0;
    if (v->kind == RowValue::Integer) {
        i = v->integer;
    } else if (v->kind == RowValue::Unsigned) {
        // Checked before the cast, because a value beyond int64_t would not survive it.
        if (v->unsignedValue > 1'000'000) return false;
        i = static_cast<int64_t>(v->unsignedValue);
    } else if (v->kind == RowValue::String) {  // values sent as text
        const std::string& s = v->text;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
        if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return false;
    } else {
        return false;
    }
    if (i < 0 || i > 1'000'000) return false;
    out = static_cast<int32_t>(i);
    return true;
}

// A coin figure: a finite number of 0 or more (a float of the game's).
bool ReadCoins(const RowMembers& params, const char* key, float& out) {
    // Unlike ReadInt, this takes no text: a figure sent as a string counts as absent.
    const RowValue* v = FindMember(params, key);
    double d = 0;
    if (!v) return false;
    if (v->kind == RowValue::Float)
        d = v->number;
    else if (v->kind == RowValue::Integer)
        d = static_cast<double>(v->integer);
    else if (v->kind == RowValue::Unsigned)
        d = static_cast<double>(v->unsignedValue);
    else
        return false;
    // The upper bound is tested while the value is still a double, since converting one beyond
    // float's range is undefined.
    if (!std::isfinite(d) || d < 0 || d > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// battle_end's economy; an event without it (an older game's) or with a figure out of
// range keeps its battle and leaves the economy out.
void ReadEconomy(const RowMembers& params, LiveEvent& e) {
    // The chain stops at the first figure that fails, so earlier ones may already be filled in.
    // Readers must test hasEconomy before using any of the four.
    e.hasEconomy = ReadCoins(params, "coins_start", e.coinsStart) &&
                   ReadCoins(params, "coins_end", e.coinsEnd) &&
                   ReadCoins(params, "dino_price", e.dinoPrice) &&
                   ReadCoins(params, "char_price", e.charPrice);
}

// Null covers a missing key, a value that is no text, an empty one and one over 128 bytes. The
// pointer leads into the row itself, so it must be used before the row is read again.
const std::string* Text(const EventRow& row, const char* key) {
    const RowValue* v = row.Top(key);
    if (!v || v->kind != RowValue::String) return nullptr;
    return v->text.empty() || v->text.size() > 128 ? nullptr : &v->text;
}

// What the report reads of the event's name and values; false when a known event is malformed.
bool Classify(const std::string& name, const RowMembers& params, LiveEvent& e, std::string& error) {
    // A prefix test: the level comes from the level_in_game value, never from the rest of the
    // name.
    if (name.rfind("lv_", 0) == 0) {
        e.kind = EventKind::Level;
        if (!ReadInt(params, "level_in_game", e.level) || e.level > kMaxLevel) {
            error = name + " has no level_in_game of 0 to " + std::to_string(kMaxLevel);
            return false;
        }
    } else if (name == "battle_end") {
        e.kind = EventKind::BattleEnd;
        const RowValue* result = FindMember(params, "result");
        bool resultOk = result && result->kind == RowValue::String &&
                        (result->text == "WIN" || result->text == "LOSE");
        // `result` may be null here, which resultOk already covers, so it is dereferenced further
        // down only after this check has passed.
        if (!ReadInt(params, "level", e.level) || e.level > kMaxLevel || !resultOk ||
            !ReadInt(params, "try", e.tryNumber) || e.tryNumber < 1) {
            error = "battle_end needs a level, a result WIN or LOSE and a try of 1 or more";
            return false;
        }
        e.won = result->text == "WIN";
        ReadEconomy(params, e);
    } else if (name == "vantor_game_ad_show") {
        e.kind = EventKind::AdShow;
    } else if (name == "session_start") {
        e.kind = EventKind::SessionStart;
    }
    // A name not listed above keeps the kind Other and is still a good event, so it is stored like
    // the rest.
    return true;
}

}  // namespace

// Registers the empty set under the empty key, so a row without assignments gets index 0 and
// experimentSets[0] stays the empty set.
EventReader::EventReader() {
    set_.experimentSets.emplace_back();
    experimentIndex_.emplace("", 0);
}

uint32_t EventReader::Intern(std::unordered_map<std::string, uint32_t>& index,
                             std::vector<std::string>& names, const std::string& name) {
    // The candidate number is the list's current size, which is the slot the name takes if it is
    // new. For a known name emplace changes nothing and the older number is returned, so index and
    // list stay in step.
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
    // Each refusal goes through here, so none can miss the count or leave `error` unset.
    auto bad = [&](std::string why) {
        ++set_.badRows;
        error = std::move(why);
        return false;
    };
    if (line.size() > kMaxRowBytes) return bad("longer than 64 KiB");
    if (!ReadEventRow(line, row_)) return bad("not a JSON object");
    LiveEvent e;
    const std::string* install = Text(row_, "install_id");
    const std::string* session = Text(row_, "session_id");
    const std::string* name = Text(row_, "name");
    uint64_t ts = 0;
    if (!install || !session || !name)
        return bad("needs install_id, session_id and name (texts of 1 to 128 characters)");
    if (!ReadUnsigned(row_.Top("seq"), e.seq) || !ReadUnsigned(row_.Top("ts_ms"), ts) ||
        ts > (uint64_t{1} << 52))
        return bad("needs seq and ts_ms (whole numbers of 0 or more)");
    e.tsMs = static_cast<int64_t>(ts);
    if (!ReadObject(row_, "params", row_.paramsObject, row_.params, params_))
        return bad("params is not an object");
    if (!ReadObject(row_, "experiments", row_.experimentsObject, row_.experiments, experiments_))
        return bad("experiments is not an object");
    std::string why;
    if (!Classify(*name, params_, e, why)) return bad(why);

    // Walking backwards meets a repeated key's last value first. With "a" written as "x" and then
    // as null, the null is met first and takes the id with an empty variant, so "x" is ignored;
    // the erase afterwards removes such markers.
    VariantSet variants;
    // A key written twice counts once, with its last value.
    for (auto it = experiments_.rbegin(); it != experiments_.rend(); ++it) {
        bool seen = false;
        for (const auto& [id, variant] : variants) seen = seen || id == it->first;
        if (!seen && it->second.kind == RowValue::String && !it->second.text.empty())
            variants.emplace_back(it->first, it->second.text);
        else if (!seen)
            variants.emplace_back(it->first, "");  // marks the id as taken
    }
    std::erase_if(variants, [](const auto& v) { return v.second.empty(); });
    // Sorting makes the key independent of the order in the row: b=1, a=2 and a=2, b=1 share one
    // set. The control characters keep ids and variants apart in the joined text.
    std::sort(variants.begin(), variants.end());
    std::string canonical;
    for (const auto& [id, variant] : variants) canonical += id + '\x1f' + variant + '\x1e';
    e.experiments = InternExperiments(canonical, std::move(variants));
    // Interning comes after the last check, so a bad row leaves no install or session behind that
    // has no event.
    e.install = Intern(installIndex_, set_.installIds, *install);
    e.session = Intern(sessionIndex_, set_.sessionIds, *session);
    set_.events.push_back(e);
    return true;
}

EventSet EventReader::Finish() {
    // Install ids in text order, so the report does not depend on the order rows came in.
    std::vector<uint32_t> order(set_.installIds.size()), rank(set_.installIds.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // `order` lists old numbers by text and `rank` is its inverse. Ids c, a, b give order 1, 2, 0
    // and rank 2, 0, 1, so events of old install 0 ("c") become install 2. The sort has to finish
    // before the loop below moves the strings it compares.
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return set_.installIds[a] < set_.installIds[b]; });
    std::vector<std::string> ids(order.size());
    for (uint32_t r = 0; r < order.size(); ++r) {
        rank[order[r]] = r;
        ids[r] = std::move(set_.installIds[order[r]]);
    }
    set_.installIds = std::move(ids);
    for (LiveEvent& e : set_.events) e.install = rank[e.install];
    // Stable, so that copies of one event stay in the order they arrived and std::unique keeps the
    // first. It also needs the copies side by side, which this order ensures.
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
    // The reset also clears the three indexes, whose numbers would otherwise refer to lists that
    // have been moved out, and registers the empty experiment set again.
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
        // With `ec` passed, a path that does not exist gives false instead of throwing, and the
        // open below reports it.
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
        // Blank lines are accepted by AddLine but still advance the number, so messages match the
        // line numbers an editor shows.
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
        // std::getline also stops at a normal end of file; only bad() tells a failed read from
        // that. Events added before a failure stay in the reader.
        if (in.bad()) {
            error = path + ": a read failed";
            return false;
        }
    }
    if (unnamed > 0) messages.push_back(std::to_string(unnamed) + " more bad rows skipped");
    return true;
}

}  // namespace tools
