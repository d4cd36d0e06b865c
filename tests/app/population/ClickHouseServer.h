// A real ClickHouse for tests, started from the repository's analytics/ folder (schema, users,
// config) on a free loopback port, in a folder of the test's own; queried over HTTP as the
// admin user. Stop keeps the data, so Start brings the same database back.
//
//   auto ch = population::ClickHouseServer::Create(dir, why);  // nullopt: not installed
//   ch->Start(); ch->Query("SELECT count() FROM mergeboard.events FINAL");
#pragma once

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/CurlLibrary.h"

namespace population {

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
        ClickHouseServer s;
        fs::create_directories(dir);
        s.dir_ = dir;
        s.port_ = FreeLoopbackPort();
        return s;
    }

    bool Start() {
        std::string cmd = "bash '" + std::string(MERGEBOARD_SOURCE_DIR) +
                          "/analytics/clickhouse.sh' start '" + dir_.string() + "' " +
                          std::to_string(port_) + " > '" + (dir_ / "start.txt").string() + "' 2>&1";
        if (std::system(cmd.c_str()) != 0) return false;
        std::ifstream keys(dir_ / "keys.env");
        for (std::string line; std::getline(keys, line);) {
            auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            std::string k = line.substr(0, eq), v = line.substr(eq + 1);
            if (k == "ADMIN_KEY") adminKey_ = v;
            if (k == "WRITER_KEY") writerKey_ = v;
        }
        return !adminKey_.empty();
    }
    void Stop() {
        std::string cmd = "bash '" + std::string(MERGEBOARD_SOURCE_DIR) +
                          "/analytics/clickhouse.sh' stop '" + dir_.string() + "' >/dev/null 2>&1";
        [[maybe_unused]] int ignored = std::system(cmd.c_str());
    }
    // Freezes the server (it accepts connections and never answers) or lets it go on.
    void Freeze(bool frozen) {
        std::ifstream in(dir_ / "server.pid");
        pid_t pid = 0;
        if (in >> pid && pid > 0) kill(pid, frozen ? SIGSTOP : SIGCONT);
    }

    // The game's analytics_url and analytics_key for this server.
    std::string UploadUrl() const {
        return "http://mergeboard_writer@127.0.0.1:" + std::to_string(port_) +
               "/?query=INSERT%20INTO%20mergeboard.events%20FORMAT%20JSONEachRow";
    }
    const std::string& writerKey() const { return writerKey_; }
    int port() const { return port_; }

    // The answer's text, or nullopt (with the server's text in `error`) on a failure.
    std::optional<std::string> Query(const std::string& sql, std::string* error = nullptr) const {
        std::string why;
        const platform::CurlLibrary* api = platform::CurlLibrary::Get(why);
        if (!api) return std::nullopt;
        CURL* curl = api->easy_init();
        std::string body;
        std::string url = "http://127.0.0.1:" + std::to_string(port_) + "/";
        api->easy_setopt(curl, CURLOPT_URL, url.c_str());
        api->easy_setopt(curl, CURLOPT_POSTFIELDS, sql.c_str());
        api->easy_setopt(curl, CURLOPT_USERNAME, "default");
        api->easy_setopt(curl, CURLOPT_PASSWORD, adminKey_.c_str());
        api->easy_setopt(curl, CURLOPT_TIMEOUT_MS, 60000L);
        api->easy_setopt(
            curl, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* u) {
                static_cast<std::string*>(u)->append(d, s * n);
                return s * n;
            });
        api->easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        CURLcode code = api->easy_perform(curl);
        long status = 0;
        api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        api->easy_cleanup(curl);
        if (code != CURLE_OK || status != 200) {
            if (error) *error = body;
            return std::nullopt;
        }
        return body;
    }

private:
    fs::path dir_;
    int port_ = 0;
    std::string adminKey_, writerKey_;
};

}  // namespace population
