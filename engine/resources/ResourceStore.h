// Templates and text resources by name. A template is a function that builds an object (and its
// children) under a parent; text resources are files under a root folder, or texts registered
// in code, which take precedence; built-in texts stand in for files that are missing.
//
//   store.RegisterTemplate("Prefabs/CardUI", BuildCardUI);
//   GameObject* dialog = store.Instantiate("Prefabs/CardUI", hud);
//   std::optional<std::string> levels = store.LoadText("Configs/LvDesign");  // root/...json
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Transform;

class ResourceStore {
public:
    using Builder = std::function<GameObject*(Transform* parent)>;

    // A later registration under the same name replaces the earlier one.
    void RegisterTemplate(const std::string& name, Builder build);
    bool HasTemplate(std::string_view name) const;
    // Builds the template under `parent`, with Awake deferred until the builder has set every
    // field. An unknown name is logged and gives null.
    GameObject* Instantiate(std::string_view name, Transform* parent = nullptr);

    void SetRoot(std::filesystem::path folder) { root_ = std::move(folder); }
    const std::filesystem::path& root() const { return root_; }
    // Text that LoadText returns for `path` (and its ".json"/".txt" forms) before any file.
    void RegisterText(const std::string& path, std::string text);
    // Text that LoadText returns for `path` (and its ".json"/".txt" forms) when no file has it:
    // the program's own copy of a shipped file.
    void RegisterBuiltInText(const std::string& path, std::string text);
    // The text at root/path + ".json", root/path + ".txt" or root/path, first found, else the
    // built-in text. A path that leaves the root ("..", absolute) is refused; refusals, missing
    // texts and a fall back on a built-in one are logged.
    std::optional<std::string> LoadText(std::string_view path) const;

    // True for a relative path without "..": one that stays under the root.
    static bool IsSafePath(std::string_view path);

private:
    std::map<std::string, Builder, std::less<>> templates_;
    std::map<std::string, std::string, std::less<>> texts_;
    std::map<std::string, std::string, std::less<>> builtInTexts_;
    std::filesystem::path root_;
};

// Static access to the engine's store, in the game's words.
struct Resources {
    static GameObject* Instantiate(std::string_view name, Transform* parent = nullptr);
    static std::optional<std::string> LoadText(std::string_view path);
    static bool HasTemplate(std::string_view name);
};

}  // namespace engine
