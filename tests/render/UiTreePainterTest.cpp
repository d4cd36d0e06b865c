// The one walk down a canvas tree draws each graphic where, and as faded as, the engine says
// asking the node itself (its WorldRect walking up, its EffectiveColor).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "render/UiTreePainter.h"

using namespace engine;

namespace {

class UiTreePainterTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(1080, 1920); }

    static GameObject* Node(const char* name, GameObject* parent, Vector2 at, Vector2 size) {
        GameObject* obj = GameObject::Create(name, &parent->transform());
        auto* rt = obj->AddComponent<RectTransform>();
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        return obj;
    }
    static Image* Picture(GameObject* obj, float alpha) {
        auto* image = obj->AddComponent<Image>();
        image->color = {1, 1, 1, alpha};
        return image;
    }
    static CanvasGroup* Group(GameObject* obj, float alpha) {
        auto* group = obj->AddComponent<CanvasGroup>();
        group->alpha = alpha;
        return group;
    }
    // The quad of `image` in the batch: the one whose first corner has its rect's corner.
    static const render::UiVertex* QuadAt(const render::UiBatch& batch, Vector2 corner) {
        for (size_t i = 0; i + 3 < batch.vertices.size(); i += 4)
            if (batch.vertices[i].pos[0] == corner.x && batch.vertices[i].pos[1] == corner.y)
                return &batch.vertices[i];
        return nullptr;
    }

    Engine engine;
    render::UiTreePainter painter;
    render::UiBatch batch;
};

TEST_F(UiTreePainterTest, PlacesAndFadesEachGraphicAsTheNodeItselfSays) {
    // Groups above the canvas, on it, stacked two on one node, one switched off; a scaled node
    // and a plain scaled object between nodes; an odd alpha so a product in another order
    // would round differently somewhere.
    GameObject* holder = GameObject::Create("Holder");
    Group(holder, 0.37f);
    GameObject* canvasObj = GameObject::Create("Canvas", &holder->transform());
    auto* canvas = canvasObj->AddComponent<Canvas>();
    canvasObj->AddComponent<RectTransform>();
    Group(canvasObj, 0.91f);
    GameObject* panel = Node("Panel", canvasObj, {-120, 340}, {600, 400});
    panel->transform().localScale = {1.5f, 0.75f, 1};
    Group(panel, 0.63f);
    Group(panel, 0.29f);
    Group(panel, 0.11f)->SetEnabled(false);
    Image* onPanel = Picture(panel, 0.83f);
    GameObject* plain = GameObject::Create("Plain", &panel->transform());
    plain->transform().localScale = {0.5f, 2, 1};
    GameObject* deep = Node("Deep", plain, {33, -71}, {90, 45});
    deep->GetComponent<RectTransform>()->anchorMin = {0.1f, 0.2f};
    deep->GetComponent<RectTransform>()->anchorMax = {0.7f, 0.9f};
    Group(deep, 0.77f);
    Image* onDeep = Picture(deep, 0.59f);
    GameObject* hidden = Node("Hidden", panel, {0, 0}, {50, 50});
    Picture(hidden, 1);
    hidden->SetActive(false);
    GameObject* sibling = Node("Sibling", canvasObj, {200, -500}, {100, 80});
    Image* onSibling = Picture(sibling, 0.71f);  // the panel's groups are not above it

    painter.Paint(batch, *canvas, true, canvas->scaleFactor());

    ASSERT_EQ(batch.quadCount(), 3);
    for (Image* image : {onPanel, onDeep, onSibling}) {
        Rect r = image->GetComponent<RectTransform>()->WorldRect();
        const render::UiVertex* quad = QuadAt(batch, r.min());
        ASSERT_NE(quad, nullptr) << image->gameObject().name;
        EXPECT_EQ(quad[2].pos[0], r.xMax()) << image->gameObject().name;
        EXPECT_EQ(quad[2].pos[1], r.yMax()) << image->gameObject().name;
        EXPECT_EQ(quad[0].color[3], image->EffectiveColor().a) << image->gameObject().name;
    }
}

TEST_F(UiTreePainterTest, ATurnedNodeTurnsItsChildrenAboutItsPivotAndAnUnturnedOneDoesNot) {
    EXPECT_EQ(EulerAngles(IdentityRotation()).z, 0.f);  // what lets an unturned node skip it
    GameObject* canvasObj = GameObject::Create("Canvas");
    auto* canvas = canvasObj->AddComponent<Canvas>();
    canvasObj->AddComponent<RectTransform>();
    GameObject* dial = Node("Dial", canvasObj, {0, 0}, {200, 200});
    dial->transform().SetLocalEulerAngles({0, 0, 90});
    GameObject* pointer = Node("Pointer", dial, {50, 0}, {20, 10});
    Picture(pointer, 1);

    painter.Paint(batch, *canvas, true, 1);

    ASSERT_EQ(batch.quadCount(), 1);
    Vector2 pivot = dial->GetComponent<RectTransform>()->WorldPivot();
    Rect r = pointer->GetComponent<RectTransform>()->WorldRect();
    // A quarter turn counter-clockwise: the pointer's bottom-left corner goes to the pivot's
    // left of its offset up.
    const render::UiVertex& first = batch.vertices[0];
    EXPECT_NEAR(first.pos[0], pivot.x - (r.y - pivot.y), 1e-3f);
    EXPECT_NEAR(first.pos[1], pivot.y + (r.x - pivot.x), 1e-3f);

    dial->transform().localRotation = IdentityRotation();
    batch.Clear();
    painter.Paint(batch, *canvas, true, 1);
    ASSERT_EQ(batch.quadCount(), 1);
    EXPECT_EQ(batch.vertices[0].pos[0], r.x);
    EXPECT_EQ(batch.vertices[0].pos[1], r.y);
}

}  // namespace
