// `mergeboard-tools report`: real players' events (ClickHouse or events.jsonl files) turned
// into report.html and CSVs, split by experiment variant, optionally beside the simulator's
// first-try rates for a design. See docs/live-report.md.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/ClickHouseEvents.h"
#include "tools/LiveStats.h"

namespace tools {

// Where the events come from: files, or (with an address) ClickHouse.
struct LiveSource {
    std::vector<std::string> files;
    ClickHouseSource clickhouse;  // used when its url is set
};

// The figures of every install and variant from `source`, as `report` computes them; bad rows
// are named in `messages`. For other tools (the observed first-try rates: ObservedFirstTryRates).
bool ReadLiveStats(const LiveSource& source, LiveStats& out, std::vector<std::string>& messages,
                   std::string& error);

int ReportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tools
