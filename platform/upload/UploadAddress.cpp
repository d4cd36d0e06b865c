// Checking an upload address by its text alone (the web build has no URL library).
#include "platform/upload/UploadAddress.h"

#include <cstdint>

namespace platform {

namespace {

// 127.x.y.z as four numbers: "127.0.0.1.example.com" is somebody else's machine.
bool IsLoopbackV4(const std::string& host) {
    if (host.rfind("127.", 0) != 0) return false;
    int parts = 1, digits = 0;
    for (char c : host) {
        if (c == '.') {
            if (digits == 0) return false;
            ++parts;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 3) {
            ++digits;
        } else {
            return false;
        }
    }
    return parts == 4 && digits > 0;
}

bool IsLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "[::1]" || IsLoopbackV4(host);
}

}  // namespace

bool ParseUploadAddress(const std::string& text, UploadAddress& out, std::string& error) {
    bool https = text.rfind("https://", 0) == 0;
    bool http = text.rfind("http://", 0) == 0;
    if (!https && !http) {
        error = "analytics_url must be an https:// address";
        return false;
    }
    size_t start = https ? 8 : 7;
    size_t end = text.find_first_of("/?#", start);
    std::string authority = text.substr(start, end == std::string::npos ? end : end - start);
    std::string user;
    if (size_t at = authority.rfind('@'); at != std::string::npos) {
        user = authority.substr(0, at);
        authority.erase(0, at + 1);
        if (user.find(':') != std::string::npos) {
            error = "analytics_url must not hold a password: put the key in analytics_key";
            return false;
        }
    }
    std::string host = authority;
    if (!host.empty() && host[0] == '[') {
        size_t close = host.find(']');
        host = close == std::string::npos ? std::string() : host.substr(0, close + 1);
    } else if (size_t colon = host.find(':'); colon != std::string::npos) {
        host.erase(colon);
    }
    if (host.empty() || host.find_first_of(" \t\r\n\\") != std::string::npos) {
        error = "analytics_url has no host";
        return false;
    }
    if (http && !IsLoopbackHost(host)) {
        error =
            "a plain http:// analytics_url is accepted only for this machine (loopback); use "
            "https://";
        return false;
    }
    out.user = user;
    out.url =
        text.substr(0, start) + authority + (end == std::string::npos ? "" : text.substr(end));
    return true;
}

}  // namespace platform

namespace platform {

std::string BasicAuthorization(const std::string& user, const std::string& key) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string in = user + ":" + key, out = "Basic ";
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t n = static_cast<uint8_t>(in[i]) << 16;
        if (i + 1 < in.size()) n |= static_cast<uint8_t>(in[i + 1]) << 8;
        if (i + 2 < in.size()) n |= static_cast<uint8_t>(in[i + 2]);
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
        out += i + 1 < in.size() ? table[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? table[n & 63] : '=';
    }
    return out;
}

}  // namespace platform
