// A real ClickHouse for tests and benchmarks, started by analytics/clickhouse.sh (the
// repository's schema, users and config, as `make analytics-db` starts it) on a free loopback
// port, in a folder of the caller's own. Its three users' keys come from the folder's keys.env.
// Stop keeps the data, so Start brings the same database back; the destructor stops it.
//
//   auto ch = testsupport::ClickHouseServer::Create(dir, why);  // nullopt: not installed
//   ch->Start(); ch->Query("SELECT count() FROM mergeboard.events FINAL");
//
// The suite's tests start theirs with StartWithArrivals (skipped outside CI when ClickHouse is
// not installed), which also keeps every row as it arrives (mergeboard.arrivals), so the
// duplicates the events table folds can be counted.
#pragma once

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "platform/CurlLibrary.h"

namespace testsupport {

namespace fs = std::filesystem;

inline int FreeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

class ClickHouseServer {
public:
    // Nothing is started yet; nullopt with `why` when clickhouse-server is not installed.
    static std::optional<ClickHouseServer> Create(const fs::path& dir, std::string& why) {
        if (std::system("command -v clickhouse-server >/dev/null 2>&1") != 0) {
            why = "clickhouse-server is not installed (scripts/install-deps.sh installs it)";
            return std::nullopt;
        }
        std::optional<ClickHouseServer> s(ClickHouseServer{});
        fs::create_directories(dir);
        s->dir_ = dir;
        s->port_ = FreeLoopbackPort();
        return s;
    }
    ClickHouseServer(ClickHouseServer&& o) noexcept { *this = std::move(o); }
    ClickHouseServer& operator=(ClickHouseServer&& o) noexcept {
        dir_ = std::move(o.dir_);
        port_ = o.port_;
        adminKey_ = std::move(o.adminKey_);
        writerKey_ = std::move(o.writerKey_);
        readerKey_ = std::move(o.readerKey_);
        started_ = std::exchange(o.started_, false);
        return *this;
    }
    ~ClickHouseServer() { Stop(); }

    // Starts it and makes the schema; false when it does not come up (see start.txt).
    bool Start() {
        if (Script("start '" + dir_.string() + "' " + std::to_string(port_) + " > '" +
                   (dir_ / "start.txt").string() + "' 2>&1") != 0)
            return false;
        started_ = true;
        std::ifstream keys(dir_ / "keys.env");
        for (std::string line; std::getline(keys, line);) {
            auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            std::string k = line.substr(0, eq), v = line.substr(eq + 1);
            if (k == "ADMIN_KEY") adminKey_ = v;
            if (k == "WRITER_KEY") writerKey_ = v;
            if (k == "READER_KEY") readerKey_ = v;
        }
        return !adminKey_.empty();
    }
    void Stop() {
        if (!std::exchange(started_, false)) return;
        Script("stop '" + dir_.string() + "' >/dev/null 2>&1");
    }
    // Freezes the server (it accepts connections and never answers) or lets it go on.
    void Freeze(bool frozen) {
        std::ifstream in(dir_ / "server.pid");
        pid_t pid = 0;
        if (in >> pid && pid > 0) kill(pid, frozen ? SIGSTOP : SIGCONT);
    }

    // The HTTP interface's base address, as `report --clickhouse` takes it.
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    // The game's analytics_url (as `make analytics-db` prints it); analytics_key is writerKey.
    std::string UploadUrl() const {
        return "http://mergeboard_writer@127.0.0.1:" + std::to_string(port_) +
               "/?query=INSERT%20INTO%20mergeboard.events%20FORMAT%20JSONEachRow";
    }
    const std::string& writerKey() const { return writerKey_; }
    const std::string& readerKey() const { return readerKey_; }  // user mergeboard_reader
    const fs::path& dir() const { return dir_; }

    // Runs `sql` as the admin user; the answer's text, or nullopt with the server's text (or
    // the failure) in `error`.
    std::optional<std::string> Query(const std::string& sql, std::string* error = nullptr) const {
        std::string answer;
        if (Post("", sql, answer) == 200) return answer;
        if (error) *error = answer;
        return std::nullopt;
    }
    // As the admin user: `query` in the address (empty: none) and `body` as the request's data,
    // as an INSERT sends its rows. The HTTP status, 0 when there was no answer.
    long Post(const std::string& query, const std::string& body, std::string& answer) const {
        std::string why;
        const platform::CurlLibrary* api = platform::CurlLibrary::Get(why);
        if (!api) {
            answer = why;
            return 0;
        }
        std::string url = BaseUrl();
        if (!query.empty()) url += "?query=" + Escaped(query);
        CURL* curl = api->easy_init();
        answer.clear();
        api->easy_setopt(curl, CURLOPT_URL, url.c_str());
        api->easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        api->easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        api->easy_setopt(curl, CURLOPT_USERNAME, "default");
        api->easy_setopt(curl, CURLOPT_PASSWORD, adminKey_.c_str());
        api->easy_setopt(curl, CURLOPT_TIMEOUT_MS, 60000L);
        api->easy_setopt(
            curl, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* u) {
                static_cast<std::string*>(u)->append(d, s * n);
                return s * n;
            });
        api->easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
        long status = 0;
        CURLcode code = api->easy_perform(curl);
        if (code == CURLE_OK)
            api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        else
            answer = api->easy_strerror(code);
        api->easy_cleanup(curl);
        return status;
    }

private:
    ClickHouseServer() = default;

    static int Script(const std::string& args) {
        // This header sits in tests/support/ of the repository.
        fs::path script = fs::path(__FILE__).parent_path().parent_path().parent_path() /
                          "analytics/clickhouse.sh";
        std::string cmd = "bash '" + script.string() + "' " + args;
        return std::system(cmd.c_str());
    }
    static std::string Escaped(const std::string& text) {
        std::string out;
        for (unsigned char c : text) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(hex);
        }
        return out;
    }

    fs::path dir_;
    int port_ = 0;
    std::string adminKey_, writerKey_, readerKey_;
    bool started_ = false;
};

// A started server with the view `mergeboard.arrivals`: every (install_id, seq) row as it
// arrives, duplicates included. Nullopt with `why`; `skip` when ClickHouse is not installed
// and this is not CI (CI installs it with scripts/install-deps.sh, so there it is a failure).
inline std::optional<ClickHouseServer> StartWithArrivals(const fs::path& dir, std::string& why,
                                                         bool& skip) {
    skip = false;
    std::optional<ClickHouseServer> ch = ClickHouseServer::Create(dir, why);
    if (!ch) {
        skip = !std::getenv("CI");
        if (!skip) why += " (CI installs it with scripts/install-deps.sh)";
        return std::nullopt;
    }
    if (!ch->Start()) {
        why = "ClickHouse did not start: see " + (dir / "start.txt").string();
        return std::nullopt;
    }
    if (!ch->Query("CREATE MATERIALIZED VIEW mergeboard.arrivals ENGINE = MergeTree ORDER BY "
                   "(install_id, seq) AS SELECT install_id, seq FROM mergeboard.events",
                   &why))
        return std::nullopt;
    return ch;
}

// The rows that arrived (see StartWithArrivals) and the events left after de-duplication;
// -1 when a query fails.
inline int64_t ArrivedRows(const ClickHouseServer& ch) {
    auto n = ch.Query("SELECT count() FROM mergeboard.arrivals");
    return n ? std::stoll(*n) : -1;
}
inline int64_t DistinctEvents(const ClickHouseServer& ch) {
    auto n = ch.Query("SELECT count() FROM mergeboard.events FINAL");
    return n ? std::stoll(*n) : -1;
}

}  // namespace testsupport
