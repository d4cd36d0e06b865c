// Loading the HTTP library by its versioned name, from the system's library path only; the
// common set-up of a transfer, and the loopback check by the library's own reading.
#include "platform/CurlLibrary.h"

#include <dlfcn.h>

#include "platform/HttpAddress.h"

namespace platform {

namespace {

// Finds libcurl's functions at run time and runs HTTP transfers through the pointers. Load fills
// one Loaded, and Get hands out its table or the reason there is none. A CurlTransfer keeps a
// reference to that table and owns one easy handle from constructor to destructor; Set, Perform
// and ResponseCode all use that handle, so ok() has to be checked first.
struct Loaded {
    CurlLibrary api;
    std::string error;
    bool ok = false;
};

// Fn is deduced from the pointer passed in, so the untyped address from dlsym gets the signature
// declared in curl's header.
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
        // dlerror may return null, and building a std::string from null is undefined.
        const char* why = dlerror();
        l.error = std::string("cannot load the HTTP library: ") + (why ? why : "unknown");
        return l;
    }
    CurlLibrary& a = l.api;
    decltype(&curl_global_init) globalInit = nullptr;
    // The && chain stops at the first missing symbol, so l.error names that one and a partly
    // filled table never counts as ok.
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
    // Must succeed before any easy handle is made; l.ok is tested first because globalInit may
    // still be null.
    if (l.ok && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        l.ok = false;
        l.error = "the HTTP library did not start";
    }
    // Never unloaded: its threads and handlers may outlive any one fetch.
    return l;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string& error) {
    // A failure is kept as well: later calls get the same error without another attempt to load.
    static const Loaded loaded = Load();  // once, whichever thread asks first
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}

namespace {

// A non-zero return makes curl abort the transfer, so Perform returns CURLE_ABORTED_BY_CALLBACK.
// With no flag given, it never aborts.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel && cancel->load() ? 1 : 0;
}

}  // namespace

CurlTransfer::CurlTransfer(const CurlLibrary& api, const CurlRequest& request) : api_(api) {
    bool https = request.url.rfind("https://", 0) == 0;
    // Returning before easy_init leaves handle_ null, which is what makes ok() false.
    if (!https && !HostIsLoopback(request.url)) {
        error_ =
            "a plain http:// address is accepted only for this machine (loopback); use "
            "https://";
        return;
    }
    handle_ = api_.easy_init();
    if (!handle_) {
        error_ = "cannot start a transfer";
        return;
    }
    Set(CURLOPT_URL, request.url.c_str());
    Set(CURLOPT_PROTOCOLS_STR, https ? "https" : "http");
    if (request.followHttpsRedirects) {
        // An https document never comes back over http.
        Set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
        Set(CURLOPT_FOLLOWLOCATION, 1L);
        Set(CURLOPT_MAXREDIRS, 5L);
    } else {
        Set(CURLOPT_FOLLOWLOCATION, 0L);
    }
    // The first checks the certificate's chain, the second that it names this host.
    // curl_easy_setopt is variadic and reads a long here, hence the L suffixes.
    Set(CURLOPT_SSL_VERIFYPEER, 1L);
    Set(CURLOPT_SSL_VERIFYHOST, 2L);
    Set(CURLOPT_NOSIGNAL, 1L);  // worker threads: no alarm signals
    Set(CURLOPT_TIMEOUT_MS, request.timeoutMs);
    Set(CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    Set(CURLOPT_USERAGENT, "mergeboard");
    // Progress calls are off by default; without this OnProgress would not run and the cancel flag
    // would go unseen.
    Set(CURLOPT_NOPROGRESS, 0L);
    Set(CURLOPT_XFERINFOFUNCTION, OnProgress);
    // Only the pointer is stored, so the flag must outlive the transfer.
    Set(CURLOPT_XFERINFODATA, request.cancel);
}

CurlTransfer::~CurlTransfer() {
    if (handle_) api_.easy_cleanup(handle_);
}

// The two results are separate: a 404 still gives CURLE_OK, with httpStatus 404, unless the caller
// set CURLOPT_FAILONERROR.
CURLcode CurlTransfer::Perform(long& httpStatus) {
    CURLcode code = api_.easy_perform(handle_);
    httpStatus = ResponseCode();
    return code;
}

long CurlTransfer::ResponseCode() const {
    long status = 0;
    api_.easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// The text rule passed already; this is the host the library will connect to.
bool CurlTransfer::HostIsLoopback(const std::string& url) const {
    CURLU* parsed = api_.url();
    char* host = nullptr;
    bool loopback = false;
    if (parsed && api_.url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        api_.url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host)
        loopback = IsLoopbackHost(host);
    // Reached on every path, as both calls accept null; the host text was allocated by curl and
    // goes back through its own free.
    api_.free(host);
    api_.url_cleanup(parsed);
    return loopback;
}

}  // namespace platform
