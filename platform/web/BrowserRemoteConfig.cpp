/*
 * Fetches the configuration document through the browser and hands the parsed values to the base
 * service. FetchAsync starts a request and a routine that share one Transfer; OnAnswer fills it
 * when the browser replies, and the routine then calls FinishTransfer, which parses the body. The
 * Transfer is reference-counted because the service may be destroyed while the request or the
 * routine is still alive. Its `owner` pointer tells the routine whether there is still a service
 * to deliver to.
 */
#include "platform/web/BrowserRemoteConfig.h"

#include <emscripten/fetch.h>

#include <cstring>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/routine/Routine.h"
#include "platform/FileRemoteConfig.h"
#include "platform/HttpAddress.h"

namespace platform {

// `finished` is what the routine waits for; `body` counts only when `ok` is set, `error` only when
// it is not.
struct BrowserRemoteConfig::Transfer {
    emscripten_fetch_t* fetch = nullptr;  // open until the browser answers
    bool finished = false;
    bool ok = false;
    std::string body;
    std::string error;
    BrowserRemoteConfig* owner = nullptr;  // null once the service is gone
};

namespace {

// 8 × 1,048,576 = 8,388,608 bytes; a document of exactly this size is still accepted.
constexpr uint64_t kMaxDocumentBytes = 8u << 20;

// The browser's answer: kept in the transfer (which the callbacks share with the routine).
void OnAnswer(emscripten_fetch_t* fetch) {
    // `userData` carries a heap-allocated shared_ptr, because the C interface passes only a raw
    // pointer. It is deleted last, as it may be the final owner of `t`.
    auto* holder = static_cast<std::shared_ptr<BrowserRemoteConfig::Transfer>*>(fetch->userData);
    BrowserRemoteConfig::Transfer& t = **holder;
    if (fetch->status >= 200 && fetch->status <= 299 && fetch->numBytes <= kMaxDocumentBytes) {
        t.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
        t.ok = true;
    } else if (fetch->status >= 200 && fetch->status <= 299) {
        t.error = "the document is larger than 8 MB";
    } else if (fetch->status == 0) {
        t.error = "no answer (refused, blocked or timed out)";
    } else {
        t.error = "the server answered with status " + std::to_string(fetch->status);
    }
    t.finished = true;
    // Cleared so that the service's destructor does not close this fetch a second time.
    t.fetch = nullptr;
    emscripten_fetch_close(fetch);
    delete holder;
}

// https://, http:// to this machine, or a path on the page's own origin; logged (never
// naming the address, which is deployment data) when refused.
bool FetchableFromPage(const std::string& address) {
    // A relative path has no scheme and so comes back as NotHttp; only then is the page-relative
    // rule tried.
    AddressVerdict verdict = CheckHttpAddress(address);
    if (verdict == AddressVerdict::Ok) return true;
    if (verdict == AddressVerdict::NotHttp && IsPageRelativeAddress(address)) return true;
    engine::Log::Error(
        verdict == AddressVerdict::PlainHttpElsewhere
            ? "remote config: a plain http:// address is accepted only for this machine "
              "(loopback); use https://"
            : "remote config: only https://, http:// on this machine or an address relative to "
              "the page can be fetched");
    return false;
}

// The transfer is taken by value, so the coroutine keeps it alive across the wait even if the
// service goes first.
engine::Routine CDeliver(std::shared_ptr<BrowserRemoteConfig::Transfer> t) {
    engine::WaitUntil whenFinished([t] { return t->finished; });
    co_await whenFinished;
    if (BrowserRemoteConfig* owner = t->owner) owner->FinishTransfer(*t);
}

}  // namespace

BrowserRemoteConfig::BrowserRemoteConfig(std::string address, uint64_t fetchTimeoutMs)
    : address_(std::move(address)) {
    settings_.fetchTimeoutMs = fetchTimeoutMs;
}

BrowserRemoteConfig::~BrowserRemoteConfig() {
    if (!transfer_) return;
    // The routine may still be waiting; with no owner it ends without touching the destroyed
    // service.
    transfer_->owner = nullptr;
    if (emscripten_fetch_t* fetch = transfer_->fetch) {
        // Closing an open fetch aborts it; its callbacks never come.
        delete static_cast<std::shared_ptr<Transfer>*>(fetch->userData);
        emscripten_fetch_close(fetch);
    }
}

void BrowserRemoteConfig::FetchAsync(Done done) {
    bool fetchable = !address_.empty() && FetchableFromPage(address_);
    // True means the request has been dealt with, for example because a transfer is already
    // running, so none is started.
    if (AnsweredWithoutTransfer(done, transfer_ != nullptr, fetchable)) return;
    transfer_ = std::make_shared<Transfer>();
    transfer_->owner = this;

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(settings_.fetchTimeoutMs);
    // This extra owner is released by OnAnswer, or by the destructor if the fetch is aborted.
    attr.userData = new std::shared_ptr<Transfer>(transfer_);
    attr.onsuccess = OnAnswer;
    attr.onerror = OnAnswer;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, address_.c_str());
    // If OnAnswer already ran inside emscripten_fetch, the handle is closed, and storing it would
    // leave a dangling pointer for the destructor.
    if (!transfer_->finished) transfer_->fetch = fetch;  // an answer may come at once
    engine::Engine::Get().routines().Start(CDeliver(transfer_), nullptr);
}

void BrowserRemoteConfig::FinishTransfer(Transfer& t) {
    // Moving the pointer out makes FetchInFlight false before FinishFetch runs, while `keep` holds
    // `t` alive until the end.
    std::shared_ptr<Transfer> keep = std::move(transfer_);  // `t` is this one
    std::vector<std::pair<std::string, std::string>> document;
    if (!t.ok) {
        engine::Log::Error("remote config: the fetch failed: " + t.error);
        FinishFetch(std::nullopt);
    } else if (FileRemoteConfig::ParseDocument(t.body, document)) {
        FinishFetch(std::move(document));
    } else {
        FinishFetch(std::nullopt);  // the parse logged why
    }
}

}  // namespace platform
