// A tiny HTTP server for tests, on 127.0.0.1 and a free port, run by one thread: it answers
// each request with the document it was given, or holds its answer until released, or never
// answers at all. Everything it does is bounded by Stop (called by the destructor).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

class HttpTestServer {
public:
    HttpTestServer() {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            listen(listen_, 8) != 0 ||
            getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            close(listen_);
            listen_ = -1;
            return;
        }
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Loop(); });
    }
    ~HttpTestServer() { Stop(); }

    bool ok() const { return listen_ >= 0; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void Serve(int status, std::string body) {
        std::lock_guard lock(m_);
        status_ = status;
        body_ = std::move(body);
    }
    // Holding: requests are read and counted, their answers wait for Release.
    void Hold() {
        std::lock_guard lock(m_);
        held_ = true;
    }
    void Release() {
        {
            std::lock_guard lock(m_);
            held_ = false;
        }
        cv_.notify_all();
    }
    // Requests are read and counted, and never answered.
    void Silence() {
        std::lock_guard lock(m_);
        silent_ = true;
    }
    int requests() const { return requests_.load(); }
    // Every request read so far, headers and body (a body of Content-Length bytes is read).
    std::vector<std::string> received() {
        std::lock_guard lock(m_);
        return received_;
    }

    // Closes the port: later connections are refused.
    void Stop() {
        stop_ = true;
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
        for (int fd : open_) close(fd);
        open_.clear();
        if (listen_ >= 0) close(listen_);
        listen_ = -1;
    }

private:
    void Loop() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            int fd = accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            std::string request;
            if (!ReadRequest(fd, request)) {
                close(fd);
                continue;
            }
            ++requests_;
            std::unique_lock lock(m_);
            received_.push_back(std::move(request));
            if (silent_) {
                open_.push_back(fd);  // kept open, unanswered, until Stop
                continue;
            }
            cv_.wait(lock, [this] { return !held_ || stop_; });
            std::string answer = "HTTP/1.1 " + std::to_string(status_) +
                                 " X\r\nContent-Type: application/json\r\nContent-Length: " +
                                 std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" +
                                 body_;
            lock.unlock();
            for (size_t sent = 0; sent < answer.size();) {
                ssize_t n = send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            close(fd);
        }
    }
    // The body's length from the headers, 0 without one.
    static size_t BodyLength(const std::string& headers) {
        for (const char* name : {"Content-Length:", "content-length:"})
            if (size_t at = headers.find(name); at != std::string::npos)
                return std::stoul(headers.substr(at + 15));
        return 0;
    }
    // Up to the blank line after the headers and the body after it, waiting at most about
    // two seconds.
    bool ReadRequest(int fd, std::string& request) {
        char buf[1024];
        for (int waits = 0; waits < 100 && !stop_;) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) {
                ++waits;
                continue;
            }
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            request.append(buf, static_cast<size_t>(n));
            size_t end = request.find("\r\n\r\n");
            if (end != std::string::npos &&
                request.size() >= end + 4 + BodyLength(request.substr(0, end)))
                return true;
        }
        return false;
    }

    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::mutex m_;
    std::condition_variable cv_;
    int status_ = 200;
    std::string body_ = "{}";
    bool held_ = false;
    bool silent_ = false;
    std::vector<int> open_;  // server thread only, then Stop
    std::vector<std::string> received_;
};

}  // namespace test
