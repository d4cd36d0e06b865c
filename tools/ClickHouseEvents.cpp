#include "tools/ClickHouseEvents.h"

#include <cstring>

#include "platform/CurlLibrary.h"

namespace tools {

const char* const kEventsQuery =
    "SELECT install_id, seq, session_id, ts_ms, experiments, name, params "
    "FROM mergeboard.events FINAL FORMAT JSONEachRow";

namespace {

constexpr int kNamedBadRows = 5;

struct Answer {
    EventReader* reader = nullptr;
    std::vector<std::string>* messages = nullptr;
    std::string pending;    // the part of a row not yet ended by a newline
    std::string errorBody;  // what an error answer says
    long status = 0;
    bool statusRead = false;
    CURL* curl = nullptr;
    const platform::CurlLibrary* api = nullptr;
    int named = 0;
    int64_t unnamed = 0;
    int64_t rows = 0;

    void Row(std::string_view line) {
        ++rows;
        std::string why;
        if (reader->AddLine(line, why)) return;
        if (named++ < kNamedBadRows)
            messages->push_back("ClickHouse row " + std::to_string(rows) + ": " + why +
                                "; skipped");
        else
            ++unnamed;
    }
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* a = static_cast<Answer*>(user);
    size_t bytes = size * count;
    if (!a->statusRead) {
        a->api->easy_getinfo(a->curl, CURLINFO_RESPONSE_CODE, &a->status);
        a->statusRead = true;
    }
    if (a->status != 200) {  // an error's text, kept short
        if (a->errorBody.size() < 2048) a->errorBody.append(data, std::min<size_t>(bytes, 2048));
        return bytes;
    }
    std::string_view chunk(data, bytes);
    for (size_t nl; (nl = chunk.find('\n')) != std::string_view::npos;) {
        if (a->pending.empty()) {
            a->Row(chunk.substr(0, nl));
        } else {
            a->pending.append(chunk.substr(0, nl));
            a->Row(a->pending);
            a->pending.clear();
        }
        chunk.remove_prefix(nl + 1);
    }
    a->pending.append(chunk);
    return bytes;
}

bool IsLoopbackHost(const std::string& h) {
    return h == "localhost" || h == "[::1]" || h == "::1" || h.rfind("127.", 0) == 0;
}

}  // namespace

std::string CheckClickHouseUrl(const std::string& url) {
    std::string error;
    const platform::CurlLibrary* api = platform::CurlLibrary::Get(error);
    if (!api) return error;
    CURLU* u = api->url();
    std::string why;
    if (!u || api->url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        why = "not an address";
    } else {
        auto part = [&](CURLUPart which) {
            char* text = nullptr;
            std::string out;
            if (api->url_get(u, which, &text, 0) == CURLUE_OK && text) out = text;
            api->free(text);
            return out;
        };
        std::string scheme = part(CURLUPART_SCHEME), host = part(CURLUPART_HOST);
        std::string path = part(CURLUPART_PATH);
        if (scheme != "https" && scheme != "http")
            why = "only https:// (or http:// on this machine) is accepted";
        else if (scheme == "http" && !IsLoopbackHost(host))
            why =
                "a plain http:// address is accepted only for this machine (loopback); use "
                "https://";
        else if (!part(CURLUPART_USER).empty() || !part(CURLUPART_PASSWORD).empty())
            why =
                "no user or key in the address: use --clickhouse-user and "
                "MERGEBOARD_CLICKHOUSE_KEY";
        else if (!part(CURLUPART_QUERY).empty() || !part(CURLUPART_FRAGMENT).empty() ||
                 (!path.empty() && path != "/"))
            why =
                "give the server's base address (such as http://127.0.0.1:8123/), without a "
                "path or query: the report runs its own query";
    }
    api->url_cleanup(u);
    return why;
}

bool ReadClickHouse(const ClickHouseSource& source, EventReader& reader,
                    std::vector<std::string>& messages, std::string& error) {
    if (std::string why = CheckClickHouseUrl(source.url); !why.empty()) {
        error = "--clickhouse: " + why;
        return false;
    }
    const platform::CurlLibrary* api = platform::CurlLibrary::Get(error);
    if (!api) return false;
    CURL* curl = api->easy_init();
    if (!curl) {
        error = "cannot start an HTTP transfer";
        return false;
    }
    Answer a;
    a.reader = &reader;
    a.messages = &messages;
    a.curl = curl;
    a.api = api;
    bool https = source.url.rfind("https://", 0) == 0;
    api->easy_setopt(curl, CURLOPT_URL, source.url.c_str());
    api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, https ? "https" : "http");
    api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    api->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->easy_setopt(curl, CURLOPT_TIMEOUT, source.timeoutSeconds);
    api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    api->easy_setopt(curl, CURLOPT_POSTFIELDS, kEventsQuery);
    api->easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(std::strlen(kEventsQuery)));
    api->easy_setopt(curl, CURLOPT_USERAGENT, "mergeboard-tools");
    if (!source.user.empty()) {
        api->easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        api->easy_setopt(curl, CURLOPT_USERNAME, source.user.c_str());
        api->easy_setopt(curl, CURLOPT_PASSWORD, source.key.c_str());
    }
    api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    api->easy_setopt(curl, CURLOPT_WRITEDATA, &a);
    CURLcode code = api->easy_perform(curl);
    long status = 0;
    api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    api->easy_cleanup(curl);
    if (code != CURLE_OK) {
        error = std::string("ClickHouse: ") + api->easy_strerror(code);
        return false;
    }
    if (status != 200) {
        std::string said = a.errorBody.substr(0, a.errorBody.find('\n'));
        error = "ClickHouse answered with status " + std::to_string(status) +
                (said.empty() ? "" : ": " + said);
        return false;
    }
    if (!a.pending.empty()) a.Row(a.pending);
    if (a.unnamed > 0) messages.push_back(std::to_string(a.unnamed) + " more bad rows skipped");
    return true;
}

}  // namespace tools
