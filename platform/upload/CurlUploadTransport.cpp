// Posting batches from a worker thread.
#include "platform/upload/CurlUploadTransport.h"

#include <zlib.h>

#include <chrono>

#include "engine/log/Log.h"
#include "platform/CurlLibrary.h"

namespace platform {

namespace {

// Uploads one gzip-compressed batch at a time on a worker thread, so Send returns without waiting
// for the network. Send stores the body and wakes Run, which compresses it, posts it and leaves
// the status in answer_; Poll collects that status, and only then is the next Send accepted.
// mutex_ guards the job, the answer and the stop flag, and wake_ signals both the worker and
// Finish. A status of 0 means that no HTTP status was obtained.
size_t DiscardBody(char*, size_t size, size_t count, void*) {
    // libcurl takes a smaller count as a write error and ends the transfer.
    return size * count;  // the collector's answer text is not needed, only its status
}

}  // namespace

CurlUploadTransport::CurlUploadTransport(UploadTarget target, long timeoutMs)
    : target_(std::move(target)), timeoutMs_(timeoutMs) {}

CurlUploadTransport::~CurlUploadTransport() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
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
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH has room to
    // complete.
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    // Even empty text yields a gzip header and trailer, so an empty result can only mean failure;
    // Run relies on this.
    return result == Z_STREAM_END ? out : std::string();
}

// A body passed while busy_ is set is dropped, even if the worker has finished but Poll has not
// yet taken the answer.
void CurlUploadTransport::Send(std::string body, bool) {
    if (busy_) return;
    busy_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = std::move(body);
        hasJob_ = true;
        answer_.reset();
    }
    // The thread starts with the first job and is reused for later ones.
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

// Waits at most `seconds` for the answer and leaves it in place for Poll; returns at once when
// nothing was sent.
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
            // Tested before the job is taken, so a batch still waiting at shutdown is not sent.
            if (stop_) return;
            body = std::move(job_);
            hasJob_ = false;
        }
        // Compressing and posting happen outside the lock, so Poll does not block meanwhile.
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
    CurlTransfer curl(*lib, {.url = target_.url,
                             .timeoutMs = timeoutMs_,
                             .connectTimeoutMs = std::min(timeoutMs_, 10000L),
                             .cancel = &cancel_});  // a POST is never redirected elsewhere
    if (!curl.ok()) return 0;
    curl_slist* headers = nullptr;
    headers = lib->slist_append(headers, "Content-Type: application/x-ndjson");
    headers = lib->slist_append(headers, "Content-Encoding: gzip");
    headers = lib->slist_append(headers, "Expect:");  // no wait for a "100 Continue"
    curl.Set(CURLOPT_HTTPHEADER, headers);
    curl.Set(CURLOPT_POST, 1L);
    // libcurl does not copy this buffer, so gz must live until Perform returns. The size is set
    // explicitly because compressed data may contain zero bytes.
    curl.Set(CURLOPT_POSTFIELDS, gz.data());
    curl.Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(gz.size()));
    if (!target_.key.empty()) {
        curl.Set(CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl.Set(CURLOPT_USERNAME, target_.user.c_str());
        curl.Set(CURLOPT_PASSWORD, target_.key.c_str());
    }
    curl.Set(CURLOPT_WRITEFUNCTION, DiscardBody);
    long status = 0;
    CURLcode code = curl.Perform(status);
    // The transfer uses the list without copying it, so it is freed only after Perform.
    lib->slist_free_all(headers);
    wireBytes_.store(gz.size());
    return code == CURLE_OK ? static_cast<int>(status) : 0;
}

}  // namespace platform
