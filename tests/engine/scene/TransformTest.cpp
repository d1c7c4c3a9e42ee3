#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace gh::test {
namespace {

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
    c->SetLocalPosition({1, 0, 0});
    ExpectNear(c->position(), {10, 2, 0});
    ExpectNear(c->lossyScale(), {2, 2, 2});
    ExpectNear(c->InverseTransformPoint(c->position()), {0, 0, 0});
    c->SetPosition({10, 4, 0});
    ExpectNear(c->localPosition(), {2, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalValues) {
    Transform* p = SceneObject::Create("p")->transform();
    p->SetLocalPosition({5, 5, 0});
    p->SetLocalScale({2, 2, 2});
    Transform* a = SceneObject::Create("a")->transform();
    a->SetLocalPosition({1, 1, 0});
    a->SetParent(p, true);
    ExpectNear(a->position(), {1, 1, 0});
    ExpectNear(a->localPosition(), {-2, -2, 0});
    ExpectNear(a->localScale(), {0.5f, 0.5f, 0.5f});
    Transform* b = SceneObject::Create("b")->transform();
    b->SetLocalPosition({1, 1, 0});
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
    p->SetParent(c);
    EXPECT_EQ(p->parent(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    Transform* d = SceneObject::Create("d")->transform();
    Transform* e = SceneObject::Create("e")->transform();
    d->SetParent(p);
    e->SetParent(p);
    EXPECT_EQ(e->GetSiblingIndex(), 2);
    e->SetAsFirstSibling();
    EXPECT_EQ(p->GetChild(0), e);
    EXPECT_EQ(c->GetSiblingIndex(), 1);
    d->SetSiblingIndex(0);
    EXPECT_EQ(p->GetChild(0), d);
    EXPECT_EQ(p->GetChild(5), nullptr);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDisablesTheObject) {
    SceneObject* p = SceneObject::Create("p");
    SceneObject* c = SceneObject::Create("c");
    p->SetActive(false);
    c->transform()->SetParent(p->transform());
    EXPECT_FALSE(c->activeInHierarchy());
    c->transform()->SetParent(nullptr);
    EXPECT_TRUE(c->activeInHierarchy());
}

}  // namespace
}  // namespace gh::test
