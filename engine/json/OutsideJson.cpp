// The bounded parse: nlohmann's event parser (iterative) feeding a document builder of our own
// that refuses depth beyond the limit and appends keys in constant time.
#include "engine/json/OutsideJson.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {

using json::Json;

// Objects with few keys look theirs up by a scan; bigger ones get an index.
constexpr size_t kScanKeys = 8;

struct Place {
    size_t line = 1;
    size_t column = 1;
};

Place PlaceOf(std::string_view text, size_t offset) {
    Place p;
    if (offset > text.size()) offset = text.size();
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

// Where the nesting first goes deeper than `maxDepth`: the opening bracket's offset.
size_t DepthErrorOffset(std::string_view text, int maxDepth) {
    // Mirrors the builder's count of open containers, so the bracket found here is the one Open()
    // refused. With maxDepth 2, "[[[1]]]" returns 2.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string and brackets inside
            // strings stay uncounted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

// nlohmann's message without its exception tag and the echo of the token read, which can be
// megabytes of the document.
std::string SyntaxMessage(const std::string& what) {
    std::string m = what;
    // Cuts through "column N: " because JsonError::Text() puts the place in front again.
    if (size_t colon = m.find("column "); colon != std::string::npos) {
        if (size_t after = m.find(": ", colon); after != std::string::npos) m.erase(0, after + 2);
    } else if (size_t tag = m.find("] "); tag != std::string::npos) {
        // Messages without a place lose only their tag: "[json.exception.out_of_range.406] number
        // overflow..." becomes "number overflow...".
        m.erase(0, tag + 2);
    }
    const std::string lastRead = "; last read: '";
    if (size_t at = m.find(lastRead); at != std::string::npos) {
        // Keeps the "; expected ..." tail when there is one; otherwise everything from "; last
        // read" to the end goes.
        size_t expected = m.find("'; expected ", at + lastRead.size());
        m.erase(at, expected == std::string::npos ? std::string::npos : expected + 1 - at);
    }
    constexpr size_t kMaxMessage = 200;
    if (m.size() > kMaxMessage) m.resize(kMaxMessage);
    return m;
}

// Receives the parser's events in text order; returning false from one stops the parse. open_
// holds the containers from the root to the innermost. In an object, key() must come before each
// value, since it sets the slot that Put() fills.
class LimitedDom {
public:
    // Both arguments are kept as references and must outlive the builder.
    LimitedDom(Json& root, const JsonLimits& limits) : root_(root), limits_(limits) {}

    bool null() { return Put(Json(nullptr)) != nullptr; }
    bool boolean(bool v) { return Put(Json(v)) != nullptr; }
    bool number_integer(Json::number_integer_t v) { return Put(Json(v)) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)) != nullptr; }
    bool number_float(Json::number_float_t v, const std::string& text) {
        // Uses the digits as the parser read them, so 2.50 stays "2.50" rather than becoming 2.5.
        // Integers too big for 64 bits also arrive here.
        return Put(limits_.floatsAsText ? Json(text) : Json(v)) != nullptr;
    }
    bool string(std::string& v) { return Put(Json(std::move(v))) != nullptr; }
    bool binary(Json::binary_t& /*v*/) { return false; }  // JSON text has none

    bool start_object(std::size_t /*size*/) { return Open(Json::value_t::object); }
    bool start_array(std::size_t /*size*/) { return Open(Json::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(std::string& k) {
        // The parser reports keys only inside an object, so open_ is not empty and its last frame
        // holds an object.
        Frame& f = open_.back();
        auto& members = f.value->get_ref<Json::object_t&>();
        // members.size() stands for "not found".
        size_t found = members.size();
        if (f.index) {
            // The position stored is the one the key gets when it is appended below; a key already
            // present gives its earlier position instead.
            auto [it, added] = f.index->try_emplace(k, members.size());
            if (!added) found = it->second;
        } else {
            // Without an index there are at most kScanKeys members, so the scan's cost is bounded.
            // Keys here are unique, so at most one matches.
            for (size_t i = 0; i < members.size(); ++i)
                if ((members.begin() + i)->first == k) found = i;
        }
        if (found < members.size()) {
            sawDuplicate_ = true;
            // Reuses the first occurrence's slot, which keeps its place in the order; the value
            // that follows replaces the old one.
            element_ = &(members.begin() + found)->second;
            *element_ = Json();
            return true;
        }
        // The vector's own append skips the key search that ordered_json's emplace does, so
        // uniqueness rests on the lookup above.
        members.emplace_back(std::move(k), Json());
        // Taken after the append, which may move the members. It stays good until the value
        // arrives, as no member is added to this object before that.
        element_ = &members.back().second;
        // The ninth key triggers this once; the index then covers all members, the new one
        // included.
        if (!f.index && members.size() > kScanKeys) {
            f.index = std::make_unique<std::unordered_map<std::string, size_t>>();
            for (size_t i = 0; i < members.size(); ++i)
                f.index->emplace((members.begin() + i)->first, i);
        }
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t offset, const std::string& /*token*/, const Exception& ex) {
        // A depth refusal already recorded takes precedence over a syntax error.
        if (!tooDeep_) {
            syntaxError_ = true;
            // The parser's position counts the bytes read, so the last one read is one lower:
            // position 5 means offset 4.
            errorOffset_ = offset > 0 ? offset - 1 : 0;
            errorMessage_ = SyntaxMessage(ex.what());
        }
        return false;
    }

    bool sawDuplicate() const { return sawDuplicate_; }
    bool tooDeep() const { return tooDeep_; }
    bool syntaxError() const { return syntaxError_; }
    size_t errorOffset() const { return errorOffset_; }
    const std::string& errorMessage() const { return errorMessage_; }

private:
    struct Frame {
        // The container being filled. Its parent gets no new element while it is open, so the
        // pointer holds until Close().
        Json* value;
        // Null for arrays and for objects of up to kScanKeys members.
        std::unique_ptr<std::unordered_map<std::string, size_t>> index;
    };

    // The new value's place: the root, the next array element or the member just keyed.
    Json* Put(Json&& v) {
        // No open container means this is the document's single top-level value.
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json* parent = open_.back().value;
        if (parent->is_array()) {
            auto& items = parent->get_ref<Json::array_t&>();
            items.push_back(std::move(v));
            return &items.back();
        }
        *element_ = std::move(v);
        return element_;
    }

    bool Open(Json::value_t type) {
        // Checked before Put(), so a refused container is never stored. With maxDepth 32 the 33rd
        // level fails; with 0 only plain values pass.
        if (static_cast<int>(open_.size()) >= limits_.maxDepth) {
            tooDeep_ = true;
            return false;
        }
        // Put() runs before the push, while the last frame is still the parent.
        open_.push_back({Put(Json(type)), nullptr});
        return true;
    }

    bool Close() {
        // The container already sits in its parent, so there is nothing to attach.
        open_.pop_back();
        return true;
    }

    Json& root_;
    const JsonLimits& limits_;
    std::vector<Frame> open_;
    Json* element_ = nullptr;
    bool sawDuplicate_ = false;
    bool tooDeep_ = false;
    bool syntaxError_ = false;
    size_t errorOffset_ = 0;
    std::string errorMessage_;
};

// The repeated keys of a document that parsed, found by a second walk over its text: the
// builder sees keys without their places. Only run when the builder met a repeat.
class DuplicateKeyScan {
public:
    explicit DuplicateKeyScan(std::string_view text) : text_(text) {}

    // Relies on the text having parsed: brackets match and strings are closed. Call it once, as
    // the result is moved out.
    std::vector<JsonDuplicateKey> Run() {
        for (size_t i = 0; i < text_.size(); ++i) {
            char c = text_[i];
            if (c == '"') {
                // Resumes after the closing quote, so brackets and commas within strings are never
                // seen.
                i = String(i);
            } else if (c == '{' || c == '[') {
                frames_.emplace_back();
                frames_.back().object = c == '{';
            } else if ((c == '}' || c == ']') && !frames_.empty()) {
                frames_.pop_back();
            } else if (c == ',' && !frames_.empty()) {
                Frame& f = frames_.back();
                // After a comma an object's next string is a key, and an array moves to its next
                // element: the second "a" in [1,{"a":1,"a":2}] is reported as "[1].a".
                f.object ? void(f.expectKey = true) : void(++f.index);
            }
        }
        return std::move(found_);
    }

private:
    struct Frame {
        bool object = false;
        bool expectKey = true;
        size_t index = 0;  // arrays: the element being read
        std::string key;   // objects: the member being read
        std::unordered_set<std::string> keys;
    };

    // Reads the string opening at `open`; returns the offset of its closing quote.
    size_t String(size_t open) {
        size_t close = open + 1;
        while (close < text_.size() && text_[close] != '"') close += text_[close] == '\\' ? 2 : 1;
        // Array elements, member values and a top-level string are only skipped.
        if (frames_.empty() || !frames_.back().object || !frames_.back().expectKey) return close;
        Frame& f = frames_.back();
        f.expectKey = false;
        // The text parsed already, so the key's escapes are valid.
        json::Json decoded =
            json::Json::parse(text_.substr(open, close + 1 - open), nullptr, false);
        f.key = decoded.is_string() ? decoded.get<std::string>() : std::string();
        // Each further writing is reported, so a key written three times gives two entries. f.key
        // is set first because Path() reads it.
        if (!f.keys.insert(f.key).second) {
            Place p = PlaceOf(text_, open);
            found_.push_back({Path(), p.line, p.column});
        }
        return close;
    }

    std::string Path() const {
        std::string path;
        for (const Frame& f : frames_) {
            // An index follows its array directly and a dot only separates keys, as in "a[2].lv".
            if (!f.object)
                path += "[" + std::to_string(f.index) + "]";
            else
                path += (path.empty() ? "" : ".") + f.key;
        }
        return path;
    }

    std::string_view text_;
    std::vector<Frame> frames_;
    std::vector<JsonDuplicateKey> found_;
};

}  // namespace

std::string JsonError::Text() const {
    if (line == 0) return message;
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

std::string JsonDuplicateKey::Message() const {
    return "the key is written twice in one object (again at line " + std::to_string(line) +
           ", column " + std::to_string(column) + "); the last value counts";
}

bool ParseOutsideJson(std::string_view text, json::Json& out, JsonError& error,
                      const JsonLimits& limits, std::vector<JsonDuplicateKey>* duplicates) {
    // Results of an earlier call are cleared first, so no failure leaves them behind.
    out = Json();
    error = JsonError{};
    if (duplicates) duplicates->clear();
    // Fails before any parsing, with line left at 0; a text of exactly maxBytes passes.
    if (text.size() > limits.maxBytes) {
        error.message = "the document is " + std::to_string(text.size()) +
                        " bytes, more than the limit of " + std::to_string(limits.maxBytes);
        return false;
    }
    // Built apart from `out`, so a half-read document never reaches the caller.
    Json doc;
    LimitedDom dom(doc, limits);
    // The final true makes anything but whitespace after the value an error.
    bool ok = Json::sax_parse(text.data(), text.data() + text.size(), &dom,
                              Json::input_format_t::json, true);
    if (ok && !dom.tooDeep() && !dom.syntaxError()) {
        out = std::move(doc);
        if (duplicates && dom.sawDuplicate()) *duplicates = DuplicateKeyScan(text).Run();
        return true;
    }
    size_t offset = 0;
    if (dom.tooDeep()) {
        // The builder knows only that the limit was passed, so the place is found by walking the
        // text.
        offset = DepthErrorOffset(text, limits.maxDepth);
        error.message =
            "arrays and objects nested deeper than " + std::to_string(limits.maxDepth) + " levels";
    } else {
        offset = dom.errorOffset();
        error.message = dom.errorMessage().empty() ? "not JSON" : dom.errorMessage();
    }
    Place p = PlaceOf(text, offset);
    error.line = p.line;
    error.column = p.column;
    return false;
}

bool ReadOutsideFile(const std::string& path, std::string& out, std::string& error,
                     size_t maxBytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        error = "the file does not exist";
        return false;
    }
    if (fs::is_directory(status)) {
        error = "it is a folder, not a file";
        return false;
    }
    // Tested before opening, since opening a pipe can block.
    if (!fs::is_regular_file(status)) {
        error = "it is not a regular file";
        return false;
    }
    // C stdio rather than a file stream: streams bring the whole locale machinery into the page.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!in) {
        error = "the file cannot be opened";
        return false;
    }
    // file_size() runs first and sets ec. If it fails, its huge return value is ignored and the
    // read below enforces the limit.
    if (fs::file_size(path, ec) > maxBytes && !ec) {
        error = "the file is more than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    // Read in pieces up to one byte past the limit, so a file that grew since is still caught.
    std::string text;
    char piece[1 << 16];
    while (text.size() <= maxBytes) {
        size_t got = std::fread(piece, 1, sizeof piece, in.get());
        text.append(piece, got);
        // A short read means the end or an error; ferror() below tells which.
        if (got < sizeof piece) break;
    }
    if (std::ferror(in.get())) {
        error = "the file cannot be read";
        return false;
    }
    if (text.size() > maxBytes) {
        error = "the file is more than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    // `out` changes only here, so a failed read leaves the caller's text alone.
    out = std::move(text);
    return true;
}

}  // namespace engine
