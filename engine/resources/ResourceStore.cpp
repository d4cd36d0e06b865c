// Template building under deferred Awake, and text lookup under the root folder.

#include "engine/resources/ResourceStore.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Ends the deferral even if a builder throws, so later Awakes are not held forever.
struct DeferAwakeScope {
    DeferAwakeScope() { Engine::Get().BeginDeferAwake(); }
    ~DeferAwakeScope() { Engine::Get().EndDeferAwake(); }
    // A copy would end the same deferral a second time, so one scope stands for exactly one begin
    // and one end.
    DeferAwakeScope(const DeferAwakeScope&) = delete;
    DeferAwakeScope& operator=(const DeferAwakeScope&) = delete;
};

// Tried in this order, so "a" looks for "a.json", "a.txt", then "a". A path that already has its
// extension matches at the empty suffix, after "a.json.json" and "a.json.txt" have missed.
constexpr std::string_view kSuffixes[] = {".json", ".txt", ""};

// The whole file through C stdio: a file stream would bring the whole locale machinery into the
// page's download.
bool ReadWhole(const std::filesystem::path& file, std::string& text) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
    if (!in) return false;
    char piece[1 << 14];
    // A 20000-byte file arrives as 16384, then 3616, then 0 bytes. Zero means either the end or an
    // error, which the ferror check below tells apart; an empty file is a success with no text.
    for (size_t got; (got = std::fread(piece, 1, sizeof piece, in.get())) > 0;)
        text.append(piece, got);
    return !std::ferror(in.get());
}
}  // namespace

void ResourceStore::RegisterTemplate(const std::string& name, Builder build) {
    templates_[name] = std::move(build);
}

bool ResourceStore::HasTemplate(std::string_view name) const {
    return templates_.find(name) != templates_.end();
}

GameObject* ResourceStore::Instantiate(std::string_view name, Transform* parent) {
    auto it = templates_.find(name);
    // An empty function counts as no template, since calling it would throw.
    if (it == templates_.end() || !it->second) {
        Log::Error("Resources: no template '" + std::string(name) + "'");
        return nullptr;
    }
    GameObject* obj = nullptr;
    {
        DeferAwakeScope defer;
        obj = it->second(parent);
        // A builder may ignore its argument, so the object is put under the parent here, while
        // Awake is still deferred. With a null parent it stays where the builder left it.
        if (obj && parent && obj->transform().parent() != parent)
            obj->transform().SetParent(parent, false);
    }
    if (!obj) Log::Error("Resources: template '" + std::string(name) + "' built nothing");
    return obj;
}

bool ResourceStore::IsSafePath(std::string_view path) {
    if (path.empty()) return false;
    if (path.front() == '/' || path.front() == '\\') return false;
    if (path.size() >= 2 && path[1] == ':') return false;  // a drive letter
    size_t start = 0;
    // Each piece between slashes is compared whole: "a/../b" fails at its second piece, while
    // "a..b" passes. The last piece sets start to size + 1, which ends the loop.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

void ResourceStore::RegisterText(const std::string& path, std::string text) {
    if (!IsSafePath(path)) {
        Log::Error("Resources: refused text path '" + path + "': it leaves the resource folder");
        return;
    }
    // The key is kept exactly as given: text registered as "a.json" answers both "a" and "a.json",
    // but text registered as "a" does not answer "a.json".
    texts_[path] = std::move(text);
}

void ResourceStore::RegisterBuiltInText(const std::string& path, std::string text) {
    if (!IsSafePath(path)) {
        Log::Error("Resources: refused text path '" + path + "': it leaves the resource folder");
        return;
    }
    builtInTexts_[path] = std::move(text);
}

std::optional<std::string> ResourceStore::LoadText(std::string_view path) const {
    if (!IsSafePath(path)) {
        Log::Error("Resources: refused path '" + std::string(path) +
                   "': it leaves the resource folder");
        return std::nullopt;
    }
    std::string candidate;
    // Each source is tried with every suffix before the next source, so a text registered as plain
    // "a" wins over a file "a.json".
    for (std::string_view suffix : kSuffixes) {
        candidate.assign(path);
        candidate.append(suffix);
        if (auto it = texts_.find(candidate); it != texts_.end()) return it->second;
    }
    // An empty root would resolve against the working directory, so files are skipped then.
    if (!root_.empty()) {
        for (std::string_view suffix : kSuffixes) {
            candidate.assign(path);
            candidate.append(suffix);
            std::filesystem::path file = root_ / candidate;
            std::error_code ec;
            // The error_code form does not throw; a missing file, a folder or a failed query just
            // moves on to the next suffix.
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            std::string text;
            if (!ReadWhole(file, text)) {
                Log::Error("Resources: cannot read '" + file.string() + "'");
                // A file that exists but fails to read ends the search: neither a later suffix nor
                // the built-in copy stands in for it.
                return std::nullopt;
            }
            return text;
        }
    }
    for (std::string_view suffix : kSuffixes) {
        candidate.assign(path);
        candidate.append(suffix);
        if (auto it = builtInTexts_.find(candidate); it != builtInTexts_.end()) {
            // With no folder at all (the web page) the built-in copy is the only one, as meant.
            if (!root_.empty())
                Log::Warning("Resources: no file '" + candidate + "' under '" + root_.string() +
                             "'; using the copy built into the program");
            return it->second;
        }
    }
    Log::Warning("Resources: no text '" + std::string(path) + "'");
    return std::nullopt;
}

GameObject* Resources::Instantiate(std::string_view name, Transform* parent) {
    return Engine::Get().resources().Instantiate(name, parent);
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    return Engine::Get().resources().LoadText(path);
}

bool Resources::HasTemplate(std::string_view name) {
    return Engine::Get().resources().HasTemplate(name);
}

}  // namespace engine
