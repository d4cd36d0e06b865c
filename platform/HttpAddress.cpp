// Reading an address by its text, stricter than the parsers that later connect: whatever
// passes here means the same host to the HTTP library and to the browser.
#include "platform/HttpAddress.h"

namespace platform {

namespace {

bool StartsWith(const std::string& text, const char* head) {
    return text.rfind(head, 0) == 0;
}

// Spaces and control characters are dropped or refused by one parser and kept by another;
// a backslash is a slash to the browser and not to the HTTP library.
bool HasAmbiguousCharacters(const std::string& text) {
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '\\') return true;
    }
    return false;
}

bool IsDigits(const std::string& text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// 0 to 255 in decimal. No leading zero: some parsers read "010" as octal, and a part none can
// read ("09") would send the whole host to the name resolver.
bool IsByteNumber(const std::string& part) {
    if (part.empty() || part.size() > 3 || !IsDigits(part)) return false;
    return (part[0] != '0' || part == "0") && std::stoi(part) <= 255;
}

bool IsLoopbackV4(const std::string& host) {
    if (!StartsWith(host, "127.")) return false;
    int parts = 0;
    size_t begin = 0;
    for (;;) {
        size_t dot = host.find('.', begin);
        std::string part = host.substr(begin, dot == std::string::npos ? dot : dot - begin);
        if (!IsByteNumber(part)) return false;
        ++parts;
        if (dot == std::string::npos) break;
        begin = dot + 1;
    }
    return parts == 4;
}

// Splits "host[:port]" (host possibly "[v6]"); false when the port is not a number or
// something follows the closing bracket.
bool SplitHostPort(const std::string& hostPort, std::string& host) {
    std::string port;
    if (!hostPort.empty() && hostPort[0] == '[') {
        size_t close = hostPort.find(']');
        if (close == std::string::npos) return false;
        host = hostPort.substr(0, close + 1);
        std::string after = hostPort.substr(close + 1);
        if (!after.empty() && after[0] != ':') return false;
        if (!after.empty()) port = after.substr(1);
    } else {
        size_t colon = hostPort.find(':');
        host = hostPort.substr(0, colon);
        if (colon != std::string::npos) port = hostPort.substr(colon + 1);
    }
    return !host.empty() && IsDigits(port);
}

}  // namespace

bool IsLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "[::1]" || IsLoopbackV4(host);
}

AddressVerdict SplitHttpAddress(const std::string& text, HttpAddress& out) {
    bool https = StartsWith(text, "https://");
    if (!https && !StartsWith(text, "http://")) return AddressVerdict::NotHttp;
    if (HasAmbiguousCharacters(text)) return AddressVerdict::Malformed;
    size_t start = https ? 8 : 7;
    size_t end = text.find_first_of("/?#", start);
    HttpAddress a;
    a.https = https;
    a.authority = text.substr(start, end == std::string::npos ? end : end - start);
    a.rest = end == std::string::npos ? std::string() : text.substr(end);
    std::string hostPort = a.authority;
    if (size_t at = hostPort.rfind('@'); at != std::string::npos) {
        // Parsers differ on which '@' ends the user: the first or the last.
        if (hostPort.find('@') != at) return AddressVerdict::Malformed;
        a.user = hostPort.substr(0, at);
        hostPort.erase(0, at + 1);
    }
    if (!SplitHostPort(hostPort, a.host)) return AddressVerdict::Malformed;
    out = std::move(a);
    return AddressVerdict::Ok;
}

AddressVerdict CheckHttpAddress(const std::string& text) {
    HttpAddress a;
    AddressVerdict verdict = SplitHttpAddress(text, a);
    if (verdict != AddressVerdict::Ok) return verdict;
    if (!a.https && !IsLoopbackHost(a.host)) return AddressVerdict::PlainHttpElsewhere;
    return AddressVerdict::Ok;
}

bool IsPageRelativeAddress(const std::string& text) {
    if (text.empty() || HasAmbiguousCharacters(text) || StartsWith(text, "//")) return false;
    // A colon before the path's first separator makes the head a scheme ("data:", "http:x").
    return text.find(':') >= text.find_first_of("/?#");
}

}  // namespace platform
