// Loading the HTTP library by its versioned name, from the system's library path only.
#include "platform/CurlLibrary.h"

#include <dlfcn.h>

namespace platform {

namespace {

struct Loaded {
    CurlLibrary api;
    std::string error;
    bool ok = false;
};

template <class Fn>
bool Bind(void* handle, const char* name, Fn& fn, std::string& error) {
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!fn) error = std::string("the HTTP library has no ") + name;
    return fn != nullptr;
}

Loaded Load() {
    Loaded l;
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        l.error = std::string("cannot load the HTTP library: ") + (why ? why : "unknown");
        return l;
    }
    CurlLibrary& a = l.api;
    decltype(&curl_global_init) globalInit = nullptr;
    l.ok = Bind(handle, "curl_global_init", globalInit, l.error) &&
           Bind(handle, "curl_easy_init", a.easy_init, l.error) &&
           Bind(handle, "curl_easy_setopt", a.easy_setopt, l.error) &&
           Bind(handle, "curl_easy_perform", a.easy_perform, l.error) &&
           Bind(handle, "curl_easy_getinfo", a.easy_getinfo, l.error) &&
           Bind(handle, "curl_easy_cleanup", a.easy_cleanup, l.error) &&
           Bind(handle, "curl_easy_strerror", a.easy_strerror, l.error) &&
           Bind(handle, "curl_url", a.url, l.error) &&
           Bind(handle, "curl_url_set", a.url_set, l.error) &&
           Bind(handle, "curl_url_get", a.url_get, l.error) &&
           Bind(handle, "curl_url_cleanup", a.url_cleanup, l.error) &&
           Bind(handle, "curl_free", a.free, l.error) &&
           Bind(handle, "curl_slist_append", a.slist_append, l.error) &&
           Bind(handle, "curl_slist_free_all", a.slist_free_all, l.error);
    if (l.ok && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        l.ok = false;
        l.error = "the HTTP library did not start";
    }
    // Never unloaded: its threads and handlers may outlive any one fetch.
    return l;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string& error) {
    static const Loaded loaded = Load();  // once, whichever thread asks first
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}

}  // namespace platform
