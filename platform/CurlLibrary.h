// The HTTP library, loaded the first time a fetch needs it rather than with the program: it
// brings some thirty libraries of its own, whose loading was a good part of every start, and
// most starts fetch nothing or fetch on a worker.
//
//   std::string error;
//   if (const CurlLibrary* curl = CurlLibrary::Get(error)) curl->easy_init();
//
// A transfer (CurlTransfer) is set up the way every transfer of the game wants it: only its
// address's own protocol, TLS verified, no alarm signals (transfers run on worker threads),
// bounded in time, cancelled when a flag is raised, and refused when plain http:// would reach
// another machine (by the host as the library reads it, platform/HttpAddress.h's rule).
//
//   CurlTransfer t(api, {.url = url, .timeoutMs = 5000, .cancel = &cancel});
//   if (!t.ok()) return t.error();
//   t.Set(CURLOPT_WRITEFUNCTION, OnBody);
//   long status = 0;
//   CURLcode code = t.Perform(status);
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <string>

namespace platform {

struct CurlLibrary {
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_set) url_set = nullptr;
    decltype(&curl_url_get) url_get = nullptr;
    decltype(&curl_url_cleanup) url_cleanup = nullptr;
    decltype(&curl_free) free = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;

    // The library, loaded and initialised once (any thread); null, with why, when the system
    // has no usable one.
    static const CurlLibrary* Get(std::string& error);
};

struct CurlRequest {
    std::string url;  // http:// or https://, already checked by the caller
    long timeoutMs = 5000;
    long connectTimeoutMs = 5000;
    // At most five redirects, to https:// only; off: a redirect is the answer.
    bool followHttpsRedirects = false;
    const std::atomic<bool>* cancel = nullptr;  // raised: the transfer stops
};

class CurlTransfer {
public:
    CurlTransfer(const CurlLibrary& api, const CurlRequest& request);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // False, with why, when no transfer can start: nothing else may then be called.
    bool ok() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }

    // One more option of the caller's own.
    template <class T>
    void Set(CURLoption option, T value) {
        api_.easy_setopt(handle_, option, value);
    }
    // Runs it: the library's code, and the HTTP status in `httpStatus` (0: no answer).
    CURLcode Perform(long& httpStatus);
    // The HTTP status of the answer arriving (from a body callback); 0 before one.
    long ResponseCode() const;

private:
    bool HostIsLoopback(const std::string& url) const;

    const CurlLibrary& api_;
    CURL* handle_ = nullptr;
    std::string error_;
};

}  // namespace platform
