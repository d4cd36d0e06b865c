// The HTTP library, loaded the first time a fetch needs it rather than with the program: it
// brings some thirty libraries of its own, whose loading was a good part of every start, and
// most starts fetch nothing or fetch on a worker.
//
//   std::string error;
//   if (const CurlLibrary* curl = CurlLibrary::Get(error)) curl->easy_init();
#pragma once

#include <curl/curl.h>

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

}  // namespace platform
