// JSON that comes from outside the binary: remote documents, the remote-config cache, saved
// values, settings files. The parse is bounded in size and in nesting, takes time linear in the
// text (objects with many keys included), never recurses, and says where it failed.
//
//   engine::json::Json doc;
//   engine::JsonError error;
//   if (!engine::ParseOutsideJson(text, doc, error))
//       engine::Log::Error("settings: " + error.Text());   // "line 3, column 7: ..."
//
// A key that occurs twice in one object keeps its first place and its last value; a caller
// that asks is told each such key and where it was written again.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace json {
using Json = nlohmann::ordered_json;
}

// Our documents are a few kilobytes and a handful of levels deep; these leave wide room.
inline constexpr size_t kMaxOutsideJsonBytes = size_t{8} << 20;
inline constexpr int kMaxOutsideJsonDepth = 32;

struct JsonLimits {
    size_t maxBytes = kMaxOutsideJsonBytes;
    int maxDepth = kMaxOutsideJsonDepth;  // arrays and objects inside each other
    // Decimal numbers become strings holding the digits as written ("2.50"); integers stay
    // numbers. For services that hand every value on as text.
    bool floatsAsText = false;
};

struct JsonError {
    std::string message;
    size_t line = 0;    // 1-based; 0 when the error has no place (a document too big)
    size_t column = 0;  // 1-based, in bytes
    // "line 3, column 7: MESSAGE", or MESSAGE alone.
    std::string Text() const;
};

// A key written again in the same object.
struct JsonDuplicateKey {
    std::string place;  // the key below the root: "liLvData[2].lv", "StartCoin"
    size_t line = 0;    // where it is written again, 1-based
    size_t column = 0;
    // "the key is written twice in one object (again at line 3, column 7); ..."
    std::string Message() const;
};

// False, with `out` null and `error` filled, when the text is not one JSON value within the
// limits. With `duplicates`, a parsed document's repeated keys are listed there in text order.
bool ParseOutsideJson(std::string_view text, json::Json& out, JsonError& error,
                      const JsonLimits& limits = {},
                      std::vector<JsonDuplicateKey>* duplicates = nullptr);

// Reads a whole regular file of at most `maxBytes`. False with the reason in `error` (missing,
// a folder or a device, too big, unreadable); the reason never holds the path.
bool ReadOutsideFile(const std::string& path, std::string& out, std::string& error,
                     size_t maxBytes = kMaxOutsideJsonBytes);

}  // namespace engine
