// `mergeboard-tools report`: real players' events (ClickHouse or events.jsonl files) turned
// into report.html and CSVs, split by experiment variant, optionally beside the simulator's
// first-try rates for a design. See docs/live-report.md.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tools {

int ReportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tools
