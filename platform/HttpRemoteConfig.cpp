// The fetch over HTTP(S) or from a file, and the hand-over to the main thread.
#include "platform/HttpRemoteConfig.h"

#include <atomic>
#include <charconv>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/json/OutsideJson.h"
#include "engine/log/Log.h"
#include "engine/routine/Routine.h"
#include "platform/CurlLibrary.h"
#include "platform/FileRemoteConfig.h"
#include "platform/HttpAddress.h"

namespace platform {

struct HttpRemoteConfig::Transfer {
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    // Written by the worker before `finished`, read by the main thread after it.
    bool ok = false;
    bool unparsed = false;  // a body came, but not a document (the parse logged why)
    std::string body;
    std::vector<std::pair<std::string, std::string>> values;  // parsed on the worker
    std::string error;
    HttpRemoteConfig* owner = nullptr;  // main thread only; null once the service is gone
};

namespace {

constexpr size_t kMaxDocumentBytes = engine::kMaxOutsideJsonBytes;

bool StartsWith(const std::string& text, const char* head) {
    return text.rfind(head, 0) == 0;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    size_t bytes = size * count;
    if (body->size() + bytes > kMaxDocumentBytes) return 0;  // aborts the transfer
    body->append(data, bytes);
    return bytes;
}

const char* RefusedAddress(AddressVerdict verdict) {
    switch (verdict) {
        case AddressVerdict::Ok:
            return nullptr;
        case AddressVerdict::PlainHttpElsewhere:
            // For tests on this machine only: anywhere else the document could be read or
            // replaced on the way.
            return "a plain http:// address is accepted only for this machine (loopback); use "
                   "https://";
        default:
            return "the address is not usable (no host, a bad port, spaces, a backslash or two @)";
    }
}

void Download(HttpRemoteConfig::Transfer& t, const std::string& url, uint64_t timeoutMs) {
    if (const char* refused = RefusedAddress(CheckHttpAddress(url))) {
        t.error = refused;
        return;
    }
    const CurlLibrary* lib = CurlLibrary::Get(t.error);
    if (!lib) return;
    long timeout = static_cast<long>(timeoutMs);
    CurlTransfer curl(*lib, {.url = url,
                             .timeoutMs = timeout,
                             .connectTimeoutMs = timeout,
                             .followHttpsRedirects = true,
                             .cancel = &t.cancel});
    if (!curl.ok()) {
        t.error = curl.error();
        return;
    }
    curl.Set(CURLOPT_ACCEPT_ENCODING, "");
    curl.Set(CURLOPT_WRITEFUNCTION, OnBody);
    curl.Set(CURLOPT_WRITEDATA, &t.body);
    long httpStatus = 0;
    CURLcode code = curl.Perform(httpStatus);
    if (code != CURLE_OK) {
        // curl's own text, not its error buffer: that one names the host.
        t.error = code == CURLE_WRITE_ERROR
                      ? "the document is more than " + std::to_string(kMaxDocumentBytes) + " bytes"
                      : lib->easy_strerror(code);
    } else if (httpStatus < 200 || httpStatus > 299) {
        t.error = "the server answered with status " + std::to_string(httpStatus);
    } else {
        t.ok = true;
    }
}

void ReadFile(HttpRemoteConfig::Transfer& t, const std::string& path) {
    std::string error;
    if (!engine::ReadOutsideFile(path, t.body, error, kMaxDocumentBytes)) {
        t.error = error;
        return;
    }
    t.ok = true;
}

void Run(std::shared_ptr<HttpRemoteConfig::Transfer> t, std::string address, uint64_t timeoutMs) {
    if (StartsWith(address, "http://") || StartsWith(address, "https://"))
        Download(*t, address, timeoutMs);
    else if (address.find("://") != std::string::npos)
        t->error = "only http://, https:// or a file path can be fetched";
    else
        ReadFile(*t, address);
    // Parsed here, off the main thread: a document of megabytes takes longer than a frame.
    if (t->ok && !FileRemoteConfig::ParseDocument(t->body, t->values)) {
        t->ok = false;
        t->unparsed = true;
    }
    std::string().swap(t->body);
    t->finished.store(true, std::memory_order_release);
}

engine::Routine CDeliver(std::shared_ptr<HttpRemoteConfig::Transfer> t) {
    // A named awaiter: g++ 12 destroys non-trivial temporaries of a co_await expression twice.
    engine::WaitUntil whenFinished([t] { return t->finished.load(std::memory_order_acquire); });
    co_await whenFinished;
    if (HttpRemoteConfig* owner = t->owner) owner->FinishTransfer(*t);
}

}  // namespace

HttpRemoteConfig::HttpRemoteConfig(std::string address, uint64_t fetchTimeoutMs)
    : address_(std::move(address)) {
    settings_.fetchTimeoutMs = fetchTimeoutMs;  // the HTTP library is loaded by the first fetch
}

HttpRemoteConfig::~HttpRemoteConfig() {
    StopWorker();
}

void HttpRemoteConfig::StopWorker() {
    if (transfer_) {
        transfer_->owner = nullptr;
        transfer_->cancel.store(true);
    }
    if (worker_.joinable()) worker_.join();
}

void HttpRemoteConfig::FetchAsync(Done done) {
    if (AnsweredWithoutTransfer(done, transfer_ != nullptr, !address_.empty())) return;
    if (worker_.joinable()) worker_.join();  // the last one has delivered, so it has ended
    transfer_ = std::make_shared<Transfer>();
    transfer_->owner = this;
    worker_ = std::thread(Run, transfer_, address_, settings_.fetchTimeoutMs);
    engine::Engine::Get().routines().Start(CDeliver(transfer_), nullptr);
}

void HttpRemoteConfig::FinishTransfer(Transfer& t) {
    std::shared_ptr<Transfer> keep = std::move(transfer_);  // `t` is this one
    // The address is deployment data: the line says what failed, never where.
    if (!t.ok && !t.unparsed)
        engine::Log::Error("the remote configuration could not be fetched: " + t.error);
    FinishFetch(t.ok ? std::make_optional(std::move(t.values)) : std::nullopt);
}

}  // namespace platform
