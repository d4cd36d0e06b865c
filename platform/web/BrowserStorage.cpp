/*
 * Reaches the page's localStorage through small JavaScript functions and wraps them as a key-value
 * store. Text crosses in both directions as zero-terminated UTF-8; what JavaScript returns is
 * malloc'ed, and the C++ side copies and frees it. Exceptions are caught on the JavaScript side
 * and become a null, a 0 or nothing.
 */
#include "platform/web/BrowserStorage.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(char*, mb_storage_get, (const char* key), {
    try {
        // Where localStorage is undefined this throws, and the catch reports the key as not found.
        var value = globalThis.localStorage.getItem(UTF8ToString(key));
        if (value === null) return 0;
        // The length leaves out the terminator: "é" is 2 bytes, so 3 are allocated. An empty value
        // still gets a 1-byte buffer, which keeps it distinct from a missing key.
        var bytes = lengthBytesUTF8(value) + 1;
        var out = _malloc(bytes);
        stringToUTF8(value, out, bytes);
        return out;
    } catch (e) {
        return 0;
    }
});

// 1 when stored; else 0 with the browser's reason in `error` (a malloc'ed text).
EM_JS(int, mb_storage_set, (const char* key, const char* value, char** error), {
    try {
        globalThis.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        var text = String(e && e.name ? e.name + ": " + e.message : e);
        var bytes = lengthBytesUTF8(text) + 1;
        var out = _malloc(bytes);
        stringToUTF8(text, out, bytes);
        // HEAP32 is indexed in 4-byte words, so the byte address is divided by 4: address 1024 is
        // index 256.
        HEAP32[error >> 2] = out;
        return 0;
    }
});

EM_JS(void, mb_storage_remove, (const char* key), {
    try {
        globalThis.localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
    }
});
// clang-format on

namespace platform {

std::optional<std::string> BrowserStorage::Get(const std::string& key) const {
    char* value = mb_storage_get(key.c_str());
    if (!value) return std::nullopt;
    std::string out(value);
    std::free(value);
    return out;
}

bool BrowserStorage::Set(const std::string& key, const std::string& value, std::string& error) {
    char* reason = nullptr;
    if (mb_storage_set(key.c_str(), value.c_str(), &reason)) return true;
    error = reason ? reason : "the page has no local storage";
    std::free(reason);
    return false;
}

void BrowserStorage::Remove(const std::string& key) {
    mb_storage_remove(key.c_str());
}

}  // namespace platform
