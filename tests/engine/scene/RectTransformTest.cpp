/*
 * Checks how anchors, pivot, size delta and anchored position turn into a local rectangle and
 * world corners, and how these values react to new parents and sizes. The tests build a parent of
 * known size and place with MakeParent, hang a child below it with MakeChild, change the layout
 * and read the result back. Expected numbers are worked out by hand from the parent's world span,
 * so a change to the helper's default position or size shifts the corners in the table tests.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

class RectTransformTest : public test::EngineTest {
protected:
    // A 400 x 200 root rectangle centred at world (100, 50).
    RectTransform* MakeParent(Vector3 at = {100, 50, 0}, Vector2 size = {400, 200}) {
        SceneObject* p = SceneObject::Create("Parent", true);
        p->rectTransform()->SetSizeDelta(size);
        p->transform()->SetPosition(at);
        return p->rectTransform();
    }
    RectTransform* MakeChild(RectTransform* parent) {
        SceneObject* c = SceneObject::Create("Child", true);
        // With false the child keeps its layout values instead of its world position, so a new
        // child starts from its default layout whatever the parent's place.
        c->transform()->SetParent(parent, false);
        return c->rectTransform();
    }
};

// The tolerance absorbs float rounding; the label tells which table row failed.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3) << what;
}

TEST_F(RectTransformTest, LayoutCasesGiveRectsAndWorldCorners) {
    // One layout and its expected result. The rect is in the child's own space, measured from its
    // pivot, while the corners are in world space.
    struct Case {
        const char* name;
        std::function<void(RectTransform&)> setup;
        Rect rect;
        Vector3 bottomLeft, topRight;
    };
    // The parent spans x from -100 to 300 and y from -50 to 150 in world space. For the margins
    // case the width is 400 - 20 = 380, so the rect starts at -190 from the centred pivot, and its
    // left edge lies at 100 - 190 = -90. For the top-left case the anchor is (-100, 150); adding
    // (10, -5) puts the pivot, here the rect's top-left corner, at (-90, 145).
    const Case cases[] = {
        {"centred",
         [](RectTransform& r) {
             r.SetLayout({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {});
         },
         {-50, -25, 100, 50},
         {50, 25, 0},
         {150, 75, 0}},
        {"stretched with margins",
         [](RectTransform& r) {
             r.SetLayout({0, 0}, {1, 1}, {.5f, .5f}, {-20, -10}, {});
         },
         {-190, -95, 380, 190},
         {-90, -45, 0},
         {290, 145, 0}},
        {"top-left corner",
         [](RectTransform& r) {
             r.SetLayout({0, 1}, {0, 1}, {0, 1}, {100, 40}, {10, -5});
         },
         {0, -40, 100, 40},
         {-90, 105, 0},
         {10, 145, 0}},
        {"offsets of a stretched rect",
         [](RectTransform& r) {
             r.SetLayout({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {});
             r.SetOffsetMin({10, 20});
             r.SetOffsetMax({-30, -40});
         },
         {-180, -70, 360, 140},
         {-90, -30, 0},
         {270, 110, 0}},
        {"pivot moves the rect around a kept position",
         [](RectTransform& r) {
             r.SetLayout({.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {});
         },
         {0, 0, 100, 50},
         {100, 50, 0},
         {200, 100, 0}},
        {"horizontal stretch, fixed height at the bottom",
         [](RectTransform& r) {
             r.SetLayout({0, 0}, {1, 0}, {.5f, 0}, {0, 30}, {0, 5});
         },
         {-200, 0, 400, 30},
         {-100, -45, 0},
         {300, -15, 0}},
        {"inset from the right edge",
         [](RectTransform& r) { r.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 10, 80); },
         {-40, -50, 80, 100},
         {210, 0, 0},
         {290, 100, 0}},
        {"size with current anchors",
         [](RectTransform& r) {
             r.SetLayout({0, 0}, {1, 1}, {.5f, .5f}, {}, {});
             // The anchors stay stretched, so a width of 100 needs a size delta of 100 - 400 =
             // -300; the height still follows the parent's 200.
             r.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
         },
         {-50, -100, 100, 200},
         {50, -50, 0},
         {150, 150, 0}},
    };
    for (const Case& c : cases) {
        RectTransform* parent = MakeParent();
        RectTransform* child = MakeChild(parent);
        c.setup(*child);
        Rect r = child->rect();
        EXPECT_NEAR(r.x, c.rect.x, 1e-3) << c.name;
        EXPECT_NEAR(r.y, c.rect.y, 1e-3) << c.name;
        EXPECT_NEAR(r.width, c.rect.width, 1e-3) << c.name;
        EXPECT_NEAR(r.height, c.rect.height, 1e-3) << c.name;
        // Index 0 is the bottom-left corner and index 2 the opposite one, which is enough to fix
        // an unrotated rectangle.
        Vector3 corners[4];
        child->GetWorldCorners(corners);
        ExpectNear(corners[0], c.bottomLeft, c.name);
        ExpectNear(corners[2], c.topRight, c.name);
        Object::DestroyImmediate(parent->gameObject());
    }
}

TEST_F(RectTransformTest, OffsetsReadBackAfterAnchoredPositionChanges) {
    RectTransform* child = MakeChild(MakeParent());
    // The uneven pivot tells the two axes and the two offsets apart. On x, the minimum is 6 + 40 x
    // 0.25 = 16 and the maximum 6 - 40 x 0.75 = -24.
    child->SetLayout({0, 0}, {1, 1}, {.25f, .75f}, {-40, -20}, {6, -8});
    // offsetMin = position - size x pivot; offsetMax = position + size x (1 - pivot).
    EXPECT_NEAR(child->offsetMin().x, 16, 1e-4);
    EXPECT_NEAR(child->offsetMin().y, 7, 1e-4);
    EXPECT_NEAR(child->offsetMax().x, -24, 1e-4);
    EXPECT_NEAR(child->offsetMax().y, -13, 1e-4);
    // Moving one offset must leave the other in place. Once both are zero, the size delta, which
    // is their difference, and the anchored position are zero too.
    child->SetOffsetMin({0, 0});
    child->SetOffsetMax({0, 0});
    EXPECT_EQ(child->sizeDelta(), Vector2(0, 0));
    EXPECT_EQ(child->anchoredPosition(), Vector2(0, 0));
}

TEST_F(RectTransformTest, AnchoredPosition3DKeepsDepth) {
    RectTransform* child = MakeChild(MakeParent());
    child->SetAnchoredPosition3D({5, 6, 7});
    EXPECT_EQ(child->anchoredPosition3D(), Vector3(5, 6, 7));
    EXPECT_EQ(child->localPosition(), Vector3(5, 6, 7));
    // The other direction: a plain local move has to show up in the anchored position, since both
    // describe the same place.
    child->SetLocalPosition({1, 2, 3});
    EXPECT_EQ(child->anchoredPosition(), Vector2(1, 2));
}

TEST_F(RectTransformTest, ChildrenFollowTheirParentsSize) {
    RectTransform* parent = MakeParent({0, 0, 0}, {400, 200});
    RectTransform* stretched = MakeChild(parent);
    stretched->SetLayout({0, 0}, {1, 1}, {.5f, .5f}, {-10, -10}, {});
    RectTransform* corner = MakeChild(stretched);
    corner->SetLayout({1, 1}, {1, 1}, {1, 1}, {20, 20}, {});
    // Nothing is set on the two descendants after this, so their new rectangles must come from the
    // parent's size alone: 600 - 10 = 590 wide and 300 - 10 = 290 high, with the top-right corner
    // at half of that.
    parent->SetSizeDelta({600, 300});
    EXPECT_EQ(stretched->rect().size(), Vector2(590, 290));
    Vector3 c[4];
    corner->GetWorldCorners(c);
    ExpectNear(c[2], {295, 145, 0}, "grandchild keeps to the top-right corner");
}

TEST_F(RectTransformTest, ReparentingKeepsWorldPositionOrLayoutValues) {
    // When the world position stays, the centre (100, 50) is (400, 50) away from B, and B's scale
    // of 2 halves this to (200, 25). When the layout stays, the child sits on B's centre at twice
    // its size, so its left edge is at -300 - 100 = -400.
    struct Case {
        bool worldPositionStays;
        Vector3 expectBottomLeft;
        Vector2 expectAnchored;
    };
    // The child starts centred in A (at 100, 50); B is at (-300, 0), 200 x 200, scaled by 2.
    const Case cases[] = {
        {true, {50, 25, 0}, {200, 25}},
        {false, {-400, -50, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        RectTransform* a = MakeParent({100, 50, 0});
        RectTransform* b = MakeParent({-300, 0, 0}, {200, 200});
        b->SetLocalScale({2, 2, 1});
        RectTransform* child = MakeChild(a);
        child->SetLayout({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {});
        child->SetParent(b, c.worldPositionStays);
        Vector3 corners[4];
        child->GetWorldCorners(corners);
        const char* what = c.worldPositionStays ? "world position stays" : "layout values stay";
        ExpectNear(corners[0], c.expectBottomLeft, what);
        EXPECT_NEAR(child->anchoredPosition().x, c.expectAnchored.x, 1e-3) << what;
        EXPECT_NEAR(child->anchoredPosition().y, c.expectAnchored.y, 1e-3) << what;
        // The size delta is the same in both cases; keeping the world size under a scaled parent
        // is left to the child's scale.
        EXPECT_EQ(child->sizeDelta(), Vector2(100, 50)) << what;
        Object::DestroyImmediate(a->gameObject());
        Object::DestroyImmediate(b->gameObject());
    }
}

TEST_F(RectTransformTest, StretchedChildTakesNewParentsSizeWhenLayoutStays) {
    RectTransform* a = MakeParent({0, 0, 0}, {400, 200});
    RectTransform* b = MakeParent({0, 0, 0}, {100, 60});
    RectTransform* child = MakeChild(a);
    // Stretched anchors with a zero size delta make the child exactly as large as its parent, so
    // the rect must change from 400 x 200 to 100 x 60.
    child->SetLayout({0, 0}, {1, 1}, {.5f, .5f}, {}, {});
    child->SetParent(b, false);
    EXPECT_EQ(child->rect().size(), Vector2(100, 60));
}

}  // namespace
}  // namespace gh
