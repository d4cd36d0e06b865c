// Checking an upload address: the shared address rule, and no password in it.
#include "platform/upload/UploadAddress.h"

#include <cstdint>

#include "platform/HttpAddress.h"

namespace platform {

// `out` is filled only on success; a refusal sets `error` and leaves `out` as it was.
bool ParseUploadAddress(const std::string& text, UploadAddress& out, std::string& error) {
    HttpAddress a;
    switch (SplitHttpAddress(text, a)) {
        case AddressVerdict::Ok:
            break;
        case AddressVerdict::NotHttp:
            error = "analytics_url must be an https:// address";
            return false;
        default:
            error =
                "analytics_url is not a usable address (no host, a bad port, spaces, a backslash "
                "or two @)";
            return false;
    }
    if (a.user.find(':') != std::string::npos) {
        error = "analytics_url must not hold a password: put the key in analytics_key";
        return false;
    }
    if (CheckHttpAddress(text) == AddressVerdict::PlainHttpElsewhere) {
        error =
            "a plain http:// analytics_url is accepted only for this machine (loopback); use "
            "https://";
        return false;
    }
    // Without an `@`, rfind gives npos, and npos + 1 wraps to 0, so the whole authority is kept.
    std::string hostPort = a.authority.substr(a.authority.rfind('@') + 1);
    out.user = a.user;
    out.url = (a.https ? "https://" : "http://") + hostPort + a.rest;
    return true;
}

}  // namespace platform

namespace platform {

std::string BasicAuthorization(const std::string& user, const std::string& key) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string in = user + ":" + key, out = "Basic ";
    // Three bytes become four characters of six bits each, and `=` stands for missing bytes: user
    // `a` with key `b` gives `YTpi`, with an empty key `YTo=`.
    for (size_t i = 0; i < in.size(); i += 3) {
        // The cast to uint8_t comes first because char may be signed: a byte above 127 would
        // otherwise extend its sign over the higher bits.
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
