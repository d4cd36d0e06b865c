// Object model: hooks and their order, deferred Destroy, Ref<T>, transforms, scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Records component hooks as text and compares the whole sequence with the expected one, so a
// missing, extra or misplaced call fails. Hooks components write through this one pointer, which
// has to point at a live log while a test runs; the fixture sets and clears it around each of its
// tests. The tests change objects, advance frames with Engine::Tick and then check the log, the
// Ref values or the transforms.
std::vector<std::string>* g_log = nullptr;

struct Hooks : Component {
    // Set after AddComponent returns, a new id comes too late for Awake unless Awake is being
    // deferred.
    std::string id = "h";
    void Note(const char* hook) {
        if (g_log) g_log->push_back(id + hook);
    }
    void Awake() override { Note(".Awake"); }
    void OnEnable() override { Note(".OnEnable"); }
    void Start() override { Note(".Start"); }
    void Update() override { Note(".Update"); }
    void OnDisable() override { Note(".OnDisable"); }
    void OnDestroy() override { Note(".OnDestroy"); }
};

struct Fixture : ::testing::Test {
    std::vector<std::string> log;
    // Declared after log, so the engine is destroyed first.
    Engine engine;
    void SetUp() override { g_log = &log; }
    // Runs before the engine member is destroyed, so hooks fired by its shutdown are not recorded.
    void TearDown() override { g_log = nullptr; }
};

using ObjectModel = Fixture;

}  // namespace

TEST_F(ObjectModel, HookOrderThroughALife) {
    GameObject* obj = GameObject::Create("a");
    obj->AddComponent<Hooks>();
    engine.Tick(1.f / 60);
    obj->SetActive(false);
    obj->SetActive(true);
    // The object was switched off and on in between, but Start is not repeated; this frame adds
    // just an Update.
    engine.Tick(1.f / 60);
    Destroy(obj);
    EXPECT_TRUE(obj->IsAlive());  // still there until the frame ends
    // The object still gets its Update in this frame, the third one in the log, and is taken down
    // after that.
    engine.Tick(1.f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"h.Awake", "h.OnEnable", "h.Start", "h.Update",
                                             "h.OnDisable", "h.OnEnable", "h.Update", "h.Update",
                                             "h.OnDisable", "h.OnDestroy"}));
}

TEST_F(ObjectModel, AwakeWaitsForActivationAndForDeferredBuild) {
    GameObject* obj = GameObject::Create("inactive");
    // Deactivated before the component is added; otherwise Awake would run inside AddComponent.
    obj->SetActive(false);
    obj->AddComponent<Hooks>();
    EXPECT_TRUE(log.empty());
    obj->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"h.Awake", "h.OnEnable"}));

    log.clear();
    engine.BeginDeferAwake();
    GameObject* built = GameObject::Create("built");
    Hooks* h = built->AddComponent<Hooks>();
    h->id = "set-by-builder";
    EXPECT_TRUE(log.empty());
    // Ends the deferral begun above. The hooks run here and already see the new id.
    engine.EndDeferAwake();
    EXPECT_EQ(log, (std::vector<std::string>{"set-by-builder.Awake", "set-by-builder.OnEnable"}));
}

TEST_F(ObjectModel, RefReadsNullAfterDestroyIncludingChildren) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    Hooks* h = child->AddComponent<Hooks>();
    Ref<GameObject> refParent(parent), refChild(child);
    Ref<Hooks> refHooks(h);
    // Destroying the parent takes the child and the child's component with it, but not before the
    // frame ends.
    Destroy(parent);
    EXPECT_TRUE(refChild);
    engine.Tick(1.f / 60);
    EXPECT_FALSE(refParent);
    EXPECT_FALSE(refChild);
    EXPECT_FALSE(refHooks);
    EXPECT_EQ(engine.objectCount(), 0u);
}

TEST_F(ObjectModel, ActiveInHierarchyFollowsParents) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", &root->transform());
    GameObject* leaf = GameObject::Create("leaf", &mid->transform());
    leaf->AddComponent<Hooks>();
    root->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(leaf->activeSelf());
    // The leaf is already inactive through root, so this fires no second OnDisable.
    mid->SetActive(false);
    root->SetActive(true);
    EXPECT_FALSE(leaf->activeInHierarchy());
    mid->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
    // Four state changes give one OnDisable and one OnEnable, because hooks follow the effective
    // state: root going off and mid coming back on are the steps that alter it.
    EXPECT_EQ(log,
              (std::vector<std::string>{"h.Awake", "h.OnEnable", "h.OnDisable", "h.OnEnable"}));
}

TEST_F(ObjectModel, TransformHierarchyKeepsWorldValues) {
    GameObject* a = GameObject::Create("a");
    a->transform().localPosition = {1, 2, 3};
    a->transform().localRotation = Euler(0, 90, 0);
    a->transform().localScale = {2, 2, 2};
    GameObject* b = GameObject::Create("b");
    b->transform().localPosition = {5, 0, 0};
    // Attaching keeps the world position, so b stays at (5, 0, 0) although the parent is moved,
    // turned and scaled by 2.
    b->transform().SetParent(&a->transform());
    EXPECT_NEAR(glm::distance(b->transform().position(), Vector3(5, 0, 0)), 0, 1e-5);
    // The parent moves by 1 along X, and its child must move by the same 1 in world space,
    // unaffected by the scale.
    a->transform().localPosition = {2, 2, 3};
    EXPECT_NEAR(glm::distance(b->transform().position(), Vector3(6, 0, 0)), 0, 1e-5);
    // +Z local of a parent turned 90 degrees about Y points to world +X.
    GameObject* c = GameObject::Create("c", &a->transform());
    c->transform().localPosition = {0, 0, 1};
    // The local offset of 1 is doubled by the parent's scale and turned to +X: (2, 2, 3) + (2, 0,
    // 0) = (4, 2, 3).
    EXPECT_NEAR(glm::distance(c->transform().position(), Vector3(4, 2, 3)), 0, 1e-5);
    EXPECT_EQ(c->transform().GetSiblingIndex(), 1);
    c->transform().SetSiblingIndex(0);
    EXPECT_EQ(a->transform().GetChild(0), &c->transform());
}

TEST_F(ObjectModel, SceneLoadReplacesSceneAndKeepsPersistentObjects) {
    int built = 0;
    std::string loadedName;
    engine.scenes().RegisterScene("Next", [&](Scene&) {
        ++built;
        // The id is assigned after AddComponent, yet the log expects "next.Awake", so a scene's
        // builder has to run with Awake deferred.
        GameObject::Create("in-next")->AddComponent<Hooks>()->id = "next";
    });
    engine.scenes().sceneLoaded.Add([&](Scene& s) { loadedName = s.name; });
    GameObject* kept = GameObject::Create("kept");
    DontDestroyOnLoad(kept);
    Ref<GameObject> gone(GameObject::Create("gone"));
    auto op = SceneManager::LoadSceneAsyncByName("Next");
    // The call merely queues the load; the next tick carries it out.
    EXPECT_FALSE(op->isDone);
    engine.Tick(1.f / 60);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(loadedName, "Next");
    EXPECT_EQ(engine.scenes().GetActiveScene().name, "Next");
    EXPECT_FALSE(gone);
    EXPECT_TRUE(kept->IsAlive());
    // Awake and OnEnable belong to the loading frame; Start and Update wait for the next one.
    EXPECT_EQ(log, (std::vector<std::string>{"next.Awake", "next.OnEnable"}));
    engine.Tick(1.f / 60);
    EXPECT_EQ(log.back(), "next.Update");
}

// Does not use the fixture, which clears g_log before its engine goes. Here the inner block
// destroys the engine while the log is still attached.
TEST(ObjectModelTeardown, EngineShutdownRunsOnDisableAndOnDestroy) {
    std::vector<std::string> log;
    g_log = &log;
    {
        Engine engine;
        GameObject* parent = GameObject::Create("parent");
        GameObject::Create("child", &parent->transform())->AddComponent<Hooks>()->id = "child";
        // Objects kept across scene loads must get their shutdown hooks as well.
        DontDestroyOnLoad(parent);
        engine.Tick(1.f / 60);
        // Drops the entries from creation and from the first frame, leaving just those of the
        // shutdown.
        log.clear();
    }
    g_log = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"child.OnDisable", "child.OnDestroy"}));
}
