// Templates built with deferred Awake, and text lookup under the root with its refusals.

#include "engine/resources/ResourceStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Checks that templates are built with Awake held back and that texts are found by path under one
// root folder. Stats copies hp inside Awake, so the copy shows whether Awake ran before or after
// the builder's assignment. TextTest writes a small file tree, points a ResourceStore at the inner
// folder and removes the tree afterwards, and its tests compare LoadText results with the files
// and with registered texts.
struct Stats : Component {
    int hp = 0;
    int hpSeenInAwake = -1;
    void Awake() override { hpSeenInAwake = hp; }
};

TEST(ResourceStoreTest, InstantiateRunsAwakeAfterTheBuilderSetItsFields) {
    Engine engine;
    engine.resources().RegisterTemplate("Unit", [](Transform* parent) {
        GameObject* root = GameObject::Create("Unit", parent);
        root->AddComponent<Stats>()->hp = 7;
        GameObject* child = GameObject::Create("Model", &root->transform());
        child->AddComponent<Stats>()->hp = 3;
        return root;
    });
    GameObject* hud = GameObject::Create("hud");
    // Goes through the static Resources call, which has to reach the template registered on this
    // engine.
    GameObject* unit = Resources::Instantiate("Unit", &hud->transform());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->transform().parent(), &hud->transform());
    EXPECT_EQ(unit->GetComponent<Stats>()->hpSeenInAwake, 7);
    EXPECT_EQ(unit->transform().GetChild(0)->gameObject().GetComponent<Stats>()->hpSeenInAwake, 3);
    // The deferral must have ended by now, or components added later would still wait for their
    // Awake.
    EXPECT_FALSE(engine.awakeDeferred());
}

TEST(ResourceStoreTest, UnknownTemplateGivesNull) {
    Engine engine;
    // Counted first, so that a failed Instantiate is also shown to leave no object behind.
    size_t before = engine.objectCount();
    EXPECT_FALSE(engine.resources().HasTemplate("Prefabs/Nope"));
    EXPECT_EQ(engine.resources().Instantiate("Prefabs/Nope"), nullptr);
    EXPECT_EQ(engine.objectCount(), before);
}

struct TextTest : ::testing::Test {
    // The process id keeps test processes running side by side out of each other's files.
    fs::path base = fs::temp_directory_path() / ("mergeboard_res_" + std::to_string(::getpid()));
    fs::path root = base / "Resources";
    ResourceStore store;

    void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test loads it.
        std::ofstream(file, std::ios::binary) << text;
    }
    void SetUp() override {
        Write(root / "Configs/LvDesign.json", "{\"levels\":[]}");
        Write(root / "Configs/LvDesign.txt", "not this one");
        Write(root / "Notes/readme.txt", "hello");
        Write(root / "raw.dat", "bytes");
        Write(base / "secret.json", "outside");  // exists, but lies outside the root
        store.SetRoot(root);
    }
    void TearDown() override { fs::remove_all(base); }
};

TEST_F(TextTest, LookupOrderAndRegisteredTexts) {
    struct Case {
        const char* path;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"Configs/LvDesign", "{\"levels\":[]}"},  // .json before .txt
        {"Notes/readme", "hello"},
        {"raw.dat", "bytes"},
        {"Configs/Missing", std::nullopt},
        {"Configs", std::nullopt},  // a folder is not a text
    };
    for (const Case& c : cases) EXPECT_EQ(store.LoadText(c.path), c.expected) << c.path;

    // The file holds "hello", so this shows that a registered text wins over a file of the same
    // path.
    store.RegisterText("Notes/readme", "built in");
    EXPECT_EQ(store.LoadText("Notes/readme"), "built in");
    // Registered with its extension and found without it, as a file would be.
    store.RegisterText("Data/cards.json", "[1]");
    EXPECT_EQ(store.LoadText("Data/cards"), "[1]");
}

TEST_F(TextTest, PathsLeavingTheRootAreRefused) {
    // The first three would reach the existing secret.json beside the root once .json is added. A
    // null result there means a refusal, not a missing file.
    for (const char* path : {"../secret", "Configs/../../secret", "..\\secret", "/etc/hostname", "",
                             "C:/Windows/win"}) {
        EXPECT_EQ(store.LoadText(path), std::nullopt) << path;
    }
    // Registering a text under such a path does not get it past the refusal.
    store.RegisterText("../secret", "sneaky");
    EXPECT_EQ(store.LoadText("../secret"), std::nullopt);
    // ".." inside a name is not a parent step.
    Write(root / "a..b.txt", "fine");
    EXPECT_EQ(store.LoadText("a..b"), "fine");
}

}  // namespace
}  // namespace engine
