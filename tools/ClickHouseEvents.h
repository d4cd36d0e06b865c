// Reads the events from ClickHouse over its HTTP interface with one fixed query; nothing the
// caller gives can change the SQL. The address is the server's base (https://, or http:// on
// this machine only); a user is optional, its key comes from MERGEBOARD_CLICKHOUSE_KEY and is
// sent as HTTP basic authentication, never logged.
#pragma once

#include <string>
#include <vector>

#include "tools/LiveEvents.h"

namespace tools {

struct ClickHouseSource {
    std::string url;   // "http://127.0.0.1:8123/"
    std::string user;  // empty: the server's default user
    std::string key;   // empty: none
    long timeoutSeconds = 600;
};

// The query the report runs: every event once, duplicates folded (FINAL).
extern const char* const kEventsQuery;

// Streams the answer into `reader`; bad rows as ReadEventFiles. False with `error` when the
// address is refused, the server cannot be reached or answers with an error.
bool ReadClickHouse(const ClickHouseSource& source, EventReader& reader,
                    std::vector<std::string>& messages, std::string& error);

// "" when `url` is a base address the report may query, else why not.
std::string CheckClickHouseUrl(const std::string& url);

}  // namespace tools
