// Posting batches with the browser's fetch; the answer is polled from the page's table.
#include "platform/web/BrowserUploadTransport.h"

#include <emscripten.h>

#include "platform/upload/UploadAddress.h"

// clang-format off
EM_JS(void, mb_upload_send, (int id, const char* url, const char* auth, const char* body,
                             int length, int leaving), {
    var address = UTF8ToString(url);
    var authorization = UTF8ToString(auth);
    var text = UTF8ToString(body, length);
    var answers = Module.mbUploads || (Module.mbUploads = {});
    answers[id] = -1;
    var headers = {"Content-Type": "application/x-ndjson"};
    if (authorization) headers["Authorization"] = authorization;
    function post(payload, gzip) {
        // The encoding is declared only for a body that really was compressed; the plain fallback
        // goes without it.
        if (gzip) headers["Content-Encoding"] = "gzip";
        try {
            // Any HTTP reply, even a 500, stores its status; only a failed fetch, or one that
            // throws, stores 0.
            fetch(address, {method: "POST", body: payload, headers: headers,
                            keepalive: !!leaving, credentials: "omit", cache: "no-store"})
                .then(function(r) { answers[id] = r.status; }, function() { answers[id] = 0; });
        } catch (e) { answers[id] = 0; }
    }
    if (!leaving && typeof CompressionStream === "function") {
        // Compression finishes later, so the entry stays at -1 meanwhile and Poll reports nothing.
        // If it fails, the plain text is sent.
        new Response(new Blob([text]).stream().pipeThrough(new CompressionStream("gzip")))
            .arrayBuffer().then(function(b) { post(b, true); }, function() { post(text, false); });
    } else {
        post(text, false);
    }
});

// An answer is handed out once and its entry deleted, which keeps the table from growing.
EM_JS(int, mb_upload_poll, (int id), {
    var answers = Module.mbUploads;
    if (!answers || answers[id] === undefined || answers[id] === -1) return -1;
    var status = answers[id];
    delete answers[id];
    return status;
});
// clang-format on

namespace platform {

BrowserUploadTransport::BrowserUploadTransport(UploadTarget target) : target_(std::move(target)) {
    // With an empty key the string stays empty, and the script then adds no Authorization header.
    if (!target_.key.empty()) authorization_ = BasicAuthorization(target_.user, target_.key);
}

void BrowserUploadTransport::Send(std::string body, bool leaving) {
    // A batch offered while another is in flight is discarded without a report, so callers check
    // Busy first.
    if (busy_) return;
    busy_ = true;
    // A fresh id per batch keeps its answer apart from earlier ones in the page's table.
    ++id_;
    mb_upload_send(id_, target_.url.c_str(), authorization_.c_str(), body.data(),
                   static_cast<int>(body.size()), leaving ? 1 : 0);
}

std::optional<int> BrowserUploadTransport::Poll() {
    if (!busy_) return std::nullopt;
    int status = mb_upload_poll(id_);
    // Only negative means still waiting; 0 is a final answer and frees the transport.
    if (status < 0) return std::nullopt;
    busy_ = false;
    return status;
}

}  // namespace platform
