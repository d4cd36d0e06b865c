/*
 * Posts one fixed query to a ClickHouse server and hands the rows to an EventReader while they
 * arrive, so the whole answer is never held in memory. ReadClickHouse checks the address, sets up
 * the transfer and runs it; libcurl then calls OnBody for each piece of the body, and the Answer
 * passed along as user data joins rows split between pieces and counts the bad ones. An answer
 * with a status other than 200 is collected as error text instead of rows.
 */
#include "tools/ClickHouseEvents.h"

#include <cstring>

#include "platform/CurlLibrary.h"
#include "platform/HttpAddress.h"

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
    const platform::CurlTransfer* transfer = nullptr;
    int named = 0;
    int64_t unnamed = 0;
    int64_t rows = 0;

    // A bad row is skipped and does not stop the transfer. With 8 bad rows the first five get a
    // message each, and ReadClickHouse adds "3 more bad rows skipped".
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
    // The status must be known before the first byte is used, since it decides whether the body is
    // rows or an error's text.
    if (!a->statusRead) {
        a->status = a->transfer->ResponseCode();
        a->statusRead = true;
    }
    if (a->status != 200) {  // an error's text, kept short
        if (a->errorBody.size() < 2048) a->errorBody.append(data, std::min<size_t>(bytes, 2048));
        // libcurl takes any other count than the one it passed in as a write error and aborts, so
        // the dropped part of a long error text is counted too.
        return bytes;
    }
    std::string_view chunk(data, bytes);
    // Pieces end anywhere: after {"a":1}, a newline and {"b" the first row is read and {"b" waits
    // in pending; a next piece of :2} and a newline completes it to {"b":2}.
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
            // The library allocates this text, so its own free must release it. A part the address
            // lacks comes out as an empty string.
            char* text = nullptr;
            std::string out;
            if (api->url_get(u, which, &text, 0) == CURLUE_OK && text) out = text;
            api->free(text);
            return out;
        };
        std::string scheme = part(CURLUPART_SCHEME), host = part(CURLUPART_HOST);
        std::string path = part(CURLUPART_PATH);
        // The text rule and the library's reading of the host must both say this machine.
        platform::AddressVerdict verdict = platform::CheckHttpAddress(url);
        if (verdict == platform::AddressVerdict::NotHttp || (scheme != "https" && scheme != "http"))
            why = "only https:// (or http:// on this machine) is accepted";
        else if (verdict == platform::AddressVerdict::Malformed)
            why = "not an address";
        else if (verdict == platform::AddressVerdict::PlainHttpElsewhere ||
                 (scheme == "http" && !platform::IsLoopbackHost(host)))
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
    // Every outcome above sets why instead of returning, so the handle is released here in each
    // case.
    api->url_cleanup(u);
    return why;
}

bool ReadClickHouse(const ClickHouseSource& source, EventReader& reader,
                    std::vector<std::string>& messages, std::string& error) {
    // Comes before the transfer exists, so neither query nor key is sent to a refused address.
    if (std::string why = CheckClickHouseUrl(source.url); !why.empty()) {
        error = "--clickhouse: " + why;
        return false;
    }
    const platform::CurlLibrary* api = platform::CurlLibrary::Get(error);
    if (!api) return false;
    // A report of a big table can take minutes; the answer starts once the query runs.
    platform::CurlTransfer transfer(
        *api,
        {.url = source.url, .timeoutMs = source.timeoutSeconds * 1000, .connectTimeoutMs = 30000});
    if (!transfer.ok()) {
        error = "ClickHouse: " + transfer.error();
        return false;
    }
    Answer a;
    a.reader = &reader;
    a.messages = &messages;
    a.transfer = &transfer;
    // libcurl keeps only the pointer to the post data; the query is a string literal and so
    // outlives the transfer.
    transfer.Set(CURLOPT_POSTFIELDS, kEventsQuery);
    transfer.Set(CURLOPT_POSTFIELDSIZE, static_cast<long>(std::strlen(kEventsQuery)));
    if (!source.user.empty()) {
        transfer.Set(CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        transfer.Set(CURLOPT_USERNAME, source.user.c_str());
        transfer.Set(CURLOPT_PASSWORD, source.key.c_str());
    }
    transfer.Set(CURLOPT_WRITEFUNCTION, OnBody);
    transfer.Set(CURLOPT_WRITEDATA, &a);
    long status = 0;
    CURLcode code = transfer.Perform(status);
    // Rows that came in before a failure are already in the reader, so after false its contents
    // may be partial.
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
    // The last row may lack a newline and still wait in pending. It is read before the count
    // below, as it may be a bad one too.
    if (!a.pending.empty()) a.Row(a.pending);
    if (a.unnamed > 0) messages.push_back(std::to_string(a.unnamed) + " more bad rows skipped");
    return true;
}

}  // namespace tools
