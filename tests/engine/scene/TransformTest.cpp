/*
 * Checks how local and world values convert through parents, how children are ordered and moved,
 * and where the hierarchy refuses a change. The objects are made in code and linked with
 * SetParent, whose second argument chooses between keeping world and keeping local values. A
 * refused move logs an error and leaves the object where it was. The last test builds a chain of
 * the greatest depth and runs the tree walks over it.
 */
#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace gh::test {
namespace {

// Rotations and divisions leave small float errors, so positions and scales are compared within a
// tolerance.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, WorldValuesComposeThroughParents) {
    Transform* p = SceneObject::Create("p")->transform();
    Transform* c = SceneObject::Create("c")->transform();
    c->SetParent(p, false);
    p->SetLocalPosition({10, 0, 0});
    p->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    p->SetLocalScale({2, 2, 2});
    // Scale comes first, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), turns by
    // 90 degrees to (0, 2, 0) and moves to (10, 2, 0).
    c->SetLocalPosition({1, 0, 0});
    ExpectNear(c->position(), {10, 2, 0});
    ExpectNear(c->lossyScale(), {2, 2, 2});
    ExpectNear(c->InverseTransformPoint(c->position()), {0, 0, 0});
    // The same steps backwards: (0, 4, 0) from the parent turns back to (4, 0, 0) and halves to
    // (2, 0, 0).
    c->SetPosition({10, 4, 0});
    ExpectNear(c->localPosition(), {2, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalValues) {
    Transform* p = SceneObject::Create("p")->transform();
    p->SetLocalPosition({5, 5, 0});
    p->SetLocalScale({2, 2, 2});
    Transform* a = SceneObject::Create("a")->transform();
    a->SetLocalPosition({1, 1, 0});
    // To stay at (1, 1) below a parent at (5, 5) with scale 2, the local position becomes (1 - 5)
    // / 2 = -2 and the scale one half.
    a->SetParent(p, true);
    ExpectNear(a->position(), {1, 1, 0});
    ExpectNear(a->localPosition(), {-2, -2, 0});
    ExpectNear(a->localScale(), {0.5f, 0.5f, 0.5f});
    Transform* b = SceneObject::Create("b")->transform();
    b->SetLocalPosition({1, 1, 0});
    // Here the local values win, so the object moves to 5 + 1 x 2 = 7 on x and y.
    b->SetParent(p, false);
    ExpectNear(b->localPosition(), {1, 1, 0});
    ExpectNear(b->position(), {7, 7, 0});
    b->SetParent(nullptr, true);
    ExpectNear(b->position(), {7, 7, 0});
    EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(TransformTest, RefusesCyclesAndKeepsSiblingOrder) {
    Transform* p = SceneObject::Create("p")->transform();
    Transform* c = SceneObject::Create("c")->transform();
    c->SetParent(p);
    // c is already below p, so this would close a loop; p stays a root and one error is logged.
    p->SetParent(c);
    EXPECT_EQ(p->parent(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    Transform* d = SceneObject::Create("d")->transform();
    Transform* e = SceneObject::Create("e")->transform();
    d->SetParent(p);
    e->SetParent(p);
    // New children go to the end, so the order is c, d, e. The next move makes it e, c, d, and the
    // one after that d, e, c.
    EXPECT_EQ(e->GetSiblingIndex(), 2);
    e->SetAsFirstSibling();
    EXPECT_EQ(p->GetChild(0), e);
    EXPECT_EQ(c->GetSiblingIndex(), 1);
    d->SetSiblingIndex(0);
    EXPECT_EQ(p->GetChild(0), d);
    // An index past the end gives null.
    EXPECT_EQ(p->GetChild(5), nullptr);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDisablesTheObject) {
    SceneObject* p = SceneObject::Create("p");
    SceneObject* c = SceneObject::Create("c");
    p->SetActive(false);
    c->transform()->SetParent(p->transform());
    EXPECT_FALSE(c->activeInHierarchy());
    // c itself was not switched off, only its parent was, so leaving that parent makes it active
    // again.
    c->transform()->SetParent(nullptr);
    EXPECT_TRUE(c->activeInHierarchy());
}

}  // namespace
}  // namespace gh::test

namespace gh::test {
namespace {

TEST_F(TransformTest, HierarchiesStayWithinTheirMaximumDepth) {
    // A chain as deep as a hierarchy may be: every walk over it works.
    SceneObject* root = SceneObject::Create("level1");
    SceneObject* last = root;
    // The root counts as level 1, so the loop starts at 2 and the last object is named after the
    // limit itself.
    for (int i = 2; i <= Transform::kMaxDepth; ++i) {
        SceneObject* go = SceneObject::Create("level" + std::to_string(i));
        go->transform()->SetParent(last->transform(), false);
        last = go;
    }
    EXPECT_EQ(last->transform()->Depth(), Transform::kMaxDepth);
    EXPECT_EQ(root->transform()->Height(), Transform::kMaxDepth);
    EXPECT_FALSE(log.ContainsSubstring("deeper than"));

    // One more level is refused, the object stays where it was.
    SceneObject* extra = SceneObject::Create("extra");
    extra->transform()->SetParent(last->transform(), false);
    EXPECT_EQ(extra->transform()->parent(), nullptr);
    EXPECT_TRUE(log.ContainsSubstring(
        "Cannot make 'extra' a child of 'level1000': the hierarchy would be deeper than 1000 levels"));

    // Switching the root has to reach the deepest object and come back, over the full depth.
    root->SetActive(false);
    EXPECT_FALSE(last->activeInHierarchy());
    root->SetActive(true);
    EXPECT_TRUE(last->activeInHierarchy());
    EXPECT_EQ(root->GetComponentsInChildren<Transform>().size(), static_cast<size_t>(Transform::kMaxDepth));

    // A copy made as a root has the same height as its source and just fits.
    SceneObject* copy = SceneObject::Instantiate(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->Height(), Transform::kMaxDepth);
    // Below the last object the copy would reach down to level 2000, so nothing is returned.
    EXPECT_EQ(SceneObject::Instantiate(root, last->transform()), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("would make the hierarchy deeper than 1000 levels"));

    // A deep subtree cannot be hung below a deep parent either.
    SceneObject* top = SceneObject::Create("top");
    // One level for top and 1000 for the copy make 1001, one too many. The check must count the
    // height of the moved subtree, not just the depth of the new parent.
    copy->transform()->SetParent(top->transform(), false);
    EXPECT_EQ(copy->transform()->parent(), nullptr);
    Object::DestroyImmediate(root);
    Object::DestroyImmediate(copy);
}

}  // namespace
}  // namespace gh::test
