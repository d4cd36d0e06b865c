// Posting batches from a worker thread.
#include "platform/upload/CurlUploadTransport.h"

#include <zlib.h>

#include <chrono>

#include "engine/log/Log.h"
#include "platform/CurlLibrary.h"

namespace platform {

namespace {

size_t DiscardBody(char*, size_t size, size_t count, void*) {
    return size * count;  // the collector's answer text is not needed, only its status
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

CurlUploadTransport::CurlUploadTransport(UploadTarget target, long timeoutMs)
    : target_(std::move(target)), timeoutMs_(timeoutMs) {}

CurlUploadTransport::~CurlUploadTransport() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    cancel_.store(true);
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

std::string CurlUploadTransport::Gzip(const std::string& text) {
    z_stream z{};
    // 15 window bits + 16: a gzip wrapper, which the HTTP Content-Encoding names.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return result == Z_STREAM_END ? out : std::string();
}

void CurlUploadTransport::Send(std::string body, bool) {
    if (busy_) return;
    busy_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = std::move(body);
        hasJob_ = true;
        answer_.reset();
    }
    if (!worker_.joinable()) worker_ = std::thread(&CurlUploadTransport::Run, this);
    wake_.notify_all();
}

std::optional<int> CurlUploadTransport::Poll() {
    if (!busy_) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!answer_) return std::nullopt;
    busy_ = false;
    std::optional<int> out = answer_;
    answer_.reset();
    return out;
}

void CurlUploadTransport::Finish(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::duration<double>(seconds),
                   [this] { return answer_.has_value() || !busy_; });
}

void CurlUploadTransport::Run() {
    for (;;) {
        std::string body;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || hasJob_; });
            if (stop_) return;
            body = std::move(job_);
            hasJob_ = false;
        }
        std::string gz = Gzip(body);
        int status = gz.empty() ? 0 : Post(gz);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            answer_ = status;
        }
        wake_.notify_all();
    }
}

int CurlUploadTransport::Post(const std::string& gz) {
    std::string error;
    const CurlLibrary* lib = CurlLibrary::Get(error);
    if (!lib) {
        static std::once_flag once;
        std::call_once(once, [&] { engine::Log::Error("analytics: " + error); });
        return 0;
    }
    const CurlLibrary& api = *lib;
    CURL* curl = api.easy_init();
    if (!curl) return 0;
    bool https = target_.url.rfind("https://", 0) == 0;
    curl_slist* headers = nullptr;
    headers = api.slist_append(headers, "Content-Type: application/x-ndjson");
    headers = api.slist_append(headers, "Content-Encoding: gzip");
    headers = api.slist_append(headers, "Expect:");  // no wait for a "100 Continue"
    api.easy_setopt(curl, CURLOPT_URL, target_.url.c_str());
    api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, https ? "https" : "http");
    api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // a POST is never redirected elsewhere
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker thread: no alarm signals
    api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs_);
    api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs_, 10000L));
    api.easy_setopt(curl, CURLOPT_USERAGENT, "mergeboard");
    api.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    api.easy_setopt(curl, CURLOPT_POST, 1L);
    api.easy_setopt(curl, CURLOPT_POSTFIELDS, gz.data());
    api.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(gz.size()));
    if (!target_.key.empty()) {
        api.easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        api.easy_setopt(curl, CURLOPT_USERNAME, target_.user.c_str());
        api.easy_setopt(curl, CURLOPT_PASSWORD, target_.key.c_str());
    }
    api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardBody);
    api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    api.easy_setopt(curl, CURLOPT_XFERINFODATA, &cancel_);
    CURLcode code = api.easy_perform(curl);
    long status = 0;
    api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    api.easy_cleanup(curl);
    api.slist_free_all(headers);
    wireBytes_.store(gz.size());
    return code == CURLE_OK ? static_cast<int>(status) : 0;
}

}  // namespace platform
