// A ClickHouse of the test's own: Debian's clickhouse-server run as a plain process on a free
// loopback port, its config, users and data in a temporary folder, the events table made from
// the shared schema. Users: `default` (no key, for the test's own statements) and `reader`
// (read-only, key "reader-key", as a report would run).
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/CurlLibrary.h"

// Runs a database server as a child process that lives no longer than the object that started it.
// Start picks a port, writes the configuration that carries it, spawns the server, asks it "SELECT
// 1" through Post until it answers, and then sends the schema statements in order. Post and Url
// rely on the port that Start chose, so Start comes first. The process id is the state shared by
// Start, Stop and the destructor: above zero it names a child still to be stopped and reaped, and
// zero means there is none. The child gets this process's environment.
extern char** environ;

namespace livetest {

// The events table as analytics/schema.sql makes it (kept here until that file is on this
// branch): one row per event, duplicates of (install_id, seq) folded.
inline const char* const kSchema[] = {
    "CREATE DATABASE IF NOT EXISTS mergeboard",
    "CREATE TABLE IF NOT EXISTS mergeboard.events (install_id String, seq UInt64, session_id "
    "String, ts_ms UInt64, day Date DEFAULT toDate(intDiv(ts_ms, 1000)), app_version String, "
    "platform String, experiments String, sdk String, name String, params String) ENGINE = "
    "ReplacingMergeTree PARTITION BY day ORDER BY (install_id, seq)",
};

class ClickHouseServer {
public:
    // Only stores the path; Start creates the folder. Nothing here removes it, so the server's
    // logs can still be read after the object is gone.
    explicit ClickHouseServer(std::filesystem::path dir) : dir_(std::move(dir)) {}
    ~ClickHouseServer() { Stop(); }

    // False with `error` when the server is missing or does not answer.
    bool Start(std::string& error) {
        namespace fs = std::filesystem;
        // Checked before anything is written, so a machine without the server gets a message that
        // says how to install it. The spawn below finds the program through PATH.
        if (!fs::exists("/usr/bin/clickhouse-server") &&
            !fs::exists("/usr/sbin/clickhouse-server")) {
            error = "clickhouse-server is not installed (scripts/install-deps.sh installs it)";
            return false;
        }
        // Must come before config.xml is written, since the file and Url both use this number.
        port_ = FreePort();
        // Also creates the folder itself along with any missing parents, which the file streams
        // below would not do.
        fs::create_directories(dir_ / "data");
        fs::create_directories(dir_ / "tmp");
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the server is spawned to read it. The same holds for users.xml.
        std::ofstream(dir_ / "config.xml")
            << "<?xml version=\"1.0\"?><yandex><logger><level>warning</level><log>"
            << (dir_ / "server.log").string() << "</log><errorlog>" << (dir_ / "error.log").string()
            << "</errorlog></logger><http_port>" << port_
            << "</http_port><listen_host>127.0.0.1</listen_host><path>" << (dir_ / "data").string()
            << "/</path><tmp_path>" << (dir_ / "tmp").string() << "/</tmp_path><users_config>"
            << (dir_ / "users.xml").string()
            << "</users_config><default_profile>default</default_profile><default_database>"
               "default</default_database><mark_cache_size>67108864</mark_cache_size></yandex>\n";
        std::ofstream(dir_ / "users.xml")
            << "<?xml version=\"1.0\"?><yandex><profiles><default/><reader><readonly>1</readonly>"
               "</reader></profiles><users><default><password></password><networks><ip>127.0.0.1"
               "</ip></networks><profile>default</profile><quota>default</quota></default><reader>"
               "<password>reader-key</password><networks><ip>127.0.0.1</ip></networks><profile>"
               "reader</profile><quota>default</quota></reader></users><quotas><default>"
               "<interval><duration>3600</duration><queries>0</queries><errors>0</errors>"
               "<result_rows>0</result_rows><read_rows>0</read_rows><execution_time>0"
               "</execution_time></interval></default></quotas></yandex>\n";
        // The argument array needs writable char pointers, so the strings are named variables that
        // stay alive until the spawn has returned.
        std::string program = "clickhouse-server",
                    config = "--config-file=" + (dir_ / "config.xml").string();
        char* argv[] = {program.data(), config.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir_ / "stdout.log").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // File actions run in the order they were added: standard output is already the log file
        // here, so standard error joins it there.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        int spawned = posix_spawnp(&pid_, "clickhouse-server", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            // After a failed spawn the value of the process id is not specified; zero keeps Stop
            // from signalling some other process.
            pid_ = 0;
            error = "cannot start clickhouse-server";
            return false;
        }
        std::string answer;
        // Up to 600 tries with pauses of 100 ms, so at least a minute for a server that refuses
        // connections. If none succeeds, the loop just ends and the first schema statement reports
        // the failure.
        for (int i = 0; i < 600; ++i) {
            if (Post("SELECT 1", "", answer) == 200) break;
            int status = 0;
            // A non-zero result means the child has exited and is now reaped. That ends the wait
            // early, and its id must be forgotten because the system may give it to another
            // process.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                error = "clickhouse-server stopped; see " + dir_.string();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // The database has to exist before the table, so the array's order counts. On failure the
        // child keeps running until Stop or the destructor ends it.
        for (const char* statement : kSchema)
            if (Post(statement, "", answer) != 200) {
                error = "the schema failed: " + answer;
                return false;
            }
        return true;
    }

    // May be called more than once: the id is zero after the first call, so the destructor's call
    // then does nothing.
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        // Zero from waitpid means still running, so this allows about 200 × 50 ms = 10 s for an
        // orderly exit. The call that sees the exit also reaps the child.
        for (int i = 0; i < 200 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // If the loop has already reaped the child, this call returns -1 rather than 0 and the
        // kill is skipped.
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        pid_ = 0;
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    // Runs `query` (its text in the address) with `body` as its data; the HTTP status.
    long Post(const std::string& query, const std::string& body, std::string& answer) {
        std::string error;
        const platform::CurlLibrary* api = platform::CurlLibrary::Get(error);
        if (!api) {
            answer = error;
            return 0;
        }
        CURL* curl = api->easy_init();
        std::string url = Url() + "?query=";
        // Everything but letters and digits is percent-encoded: "SELECT 1" becomes "SELECT%201".
        // The unsigned type keeps bytes from 0x80 up at two hex digits, which with the percent
        // sign and the terminator fill the four characters.
        for (unsigned char c : query) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            url += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(hex);
        }
        answer.clear();
        api->easy_setopt(curl, CURLOPT_URL, url.c_str());
        // libcurl does not copy this data, so `body` must stay unchanged until the transfer ends.
        // The explicit size lets it contain zero bytes.
        api->easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        api->easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        api->easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
        // The plus sign turns the lambda into a plain function pointer, which a variadic call
        // needs. An answer may come in several pieces, hence the append; returning less than the
        // size received would abort the transfer.
        api->easy_setopt(
            curl, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* u) {
                static_cast<std::string*>(u)->append(d, s * n);
                return s * n;
            });
        api->easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
        long status = 0;
        if (api->easy_perform(curl) == CURLE_OK)
            api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        api->easy_cleanup(curl);
        return status;
    }

private:
    // Binding to port 0 makes the system choose an unused port, and getsockname then reads which
    // one. The socket is closed so that the server can bind the port itself.
    static int FreePort() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return ntohs(addr.sin_port);
    }

    std::filesystem::path dir_;
    pid_t pid_ = 0;
    int port_ = 0;
};

}  // namespace livetest
