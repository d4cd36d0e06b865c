// The data folder's events.jsonl, written by both analytics sinks: one line per event. Past a
// few MiB the file becomes events.jsonl.1 (replacing the older one) and a new one starts, so a
// long session keeps at most two files. The sinks also keep the latest events in memory for
// the driver's dump, and only the latest: a session without dumps must not grow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

inline constexpr uintmax_t kEventFileMaxBytes = uintmax_t{4} << 20;
inline constexpr size_t kRecentEventsKept = 1000;

// Appends `line` and a line break, rotating first when the file would pass `maxBytes`. False
// when the line could not be written.
bool AppendEventLine(const std::string& path, const std::string& line,
                     uintmax_t maxBytes = kEventFileMaxBytes);

// Adds `item`, dropping the oldest half once the list holds twice `keep` (constant time per
// item on average).
template <class T>
void KeepRecent(std::vector<T>& list, T item, size_t keep = kRecentEventsKept) {
    if (list.size() >= 2 * keep) list.erase(list.begin(), list.end() - keep);
    list.push_back(std::move(item));
}

}  // namespace platform
