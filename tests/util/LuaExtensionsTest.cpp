/*
 * Exercises the component helpers of LuaExtensions on real engine objects, reading each result
 * back from the object that was changed. The fixture provides a plain object, a UI object with an
 * image and a destroyed transform, so the tests can compare live, null and dead targets. SetPos,
 * SetSize and OnSetActive accept a dead target quietly, while the rect setters and the scale,
 * offset and rotation calls throw std::invalid_argument for it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"
#include "util/LuaExtensions.h"

namespace gh {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares each axis within 1e-4. A NaN component fails here, so a NaN result has to be tested
// with std::isnan.
void ExpectNear(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

class LuaExtensionsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        plain = SceneObject::Create("Plain");
        ui = SceneObject::Create("UI", true);
        image = ui->AddComponent<Image>();
        dead = SceneObject::Create("Dead")->transform();
        // Destroying the object takes its transform along, leaving a non-null pointer to a dead
        // component. The tests here run no frame, which keeps that pointer readable.
        Object::DestroyImmediate(dead->gameObject());
    }
    SceneObject* plain = nullptr;
    SceneObject* ui = nullptr;
    Image* image = nullptr;
    Transform* dead = nullptr;  // destroyed: its memory lasts until the frame ends
};

TEST_F(LuaExtensionsTest, SetPosTakesANaNXAsZero) {
    // The omitted z ends as 0, so (NaN, 5) reads back as (0, 5, 0).
    LuaExtensions::SetPos(plain->transform(), kNaN, 5);
    ExpectNear(plain->transform()->localPosition(), {0, 5, 0});
    LuaExtensions::SetPos(plain, 1, 2, 3);
    ExpectNear(plain->transform()->localPosition(), {1, 2, 3});
    // Only x is guarded.
    LuaExtensions::SetPos(plain, 1, kNaN);
    EXPECT_TRUE(std::isnan(plain->transform()->localPosition().y));
    // The cast gives the null a type, since SetPos is called with both components and scene
    // objects.
    EXPECT_NO_THROW(LuaExtensions::SetPos(static_cast<Component*>(nullptr), 1));
    EXPECT_NO_THROW(LuaExtensions::SetPos(dead, 1));
}

TEST_F(LuaExtensionsTest, SetSizeChangesTheRectSize) {
    LuaExtensions::SetSize(image, 30, 40);
    EXPECT_EQ(ui->rectTransform()->sizeDelta(), Vector2(30, 40));
    // Both sides of the earlier 30 x 40 must go: the NaN width becomes 0, and the omitted height
    // is 0 too instead of staying 40.
    LuaExtensions::SetSize(static_cast<Component*>(ui->transform()), kNaN);
    EXPECT_EQ(ui->rectTransform()->sizeDelta(), Vector2(0, 0));
    // A live target without a rect transform is an error for SetSize, unlike for the rect setters
    // in the next test.
    EXPECT_THROW(LuaExtensions::SetSize(plain->transform(), 1, 1), std::invalid_argument);
    EXPECT_NO_THROW(LuaExtensions::SetSize(dead, 1, 1));
}

TEST_F(LuaExtensionsTest, RectMembersSetTheirValueAndSkipPlainTransforms) {
    using Setter = void (*)(Component*, float, float);
    struct Case {
        const char* name;
        Setter set;
        // Reads back the one property that the paired setter is meant to write.
        std::function<Vector2(const RectTransform&)> get;
    };
    const Case cases[] = {
        {"SetAnchPos", &LuaExtensions::SetAnchPos,
         [](const RectTransform& r) { return r.anchoredPosition(); }},
        {"SetAnchorMin", &LuaExtensions::SetAnchorMin, [](const RectTransform& r) { return r.anchorMin(); }},
        {"SetAnchorMax", &LuaExtensions::SetAnchorMax, [](const RectTransform& r) { return r.anchorMax(); }},
        {"SetOffsetMin", &LuaExtensions::SetOffsetMin, [](const RectTransform& r) { return r.offsetMin(); }},
        {"SetOffsetMax", &LuaExtensions::SetOffsetMax, [](const RectTransform& r) { return r.offsetMax(); }},
        {"SetAnchPivot", &LuaExtensions::SetAnchPivot, [](const RectTransform& r) { return r.pivot(); }},
    };
    // The cases share one rect and start from what the previous case left. That works because each
    // checks only its own property, right after setting it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(image, 0.25f, 0.75f);
        Vector2 v = c.get(*ui->rectTransform());
        EXPECT_NEAR(v.x, 0.25f, 1e-5f);
        EXPECT_NEAR(v.y, 0.75f, 1e-5f);
        // Calls through a function pointer cannot use default arguments, so both values are always
        // spelled out.
        c.set(image, kNaN, 0.5f);
        v = c.get(*ui->rectTransform());
        EXPECT_NEAR(v.x, 0, 1e-5f);
        EXPECT_NEAR(v.y, 0.5f, 1e-5f);
        // A plain transform is skipped without an error, but a null or dead component throws.
        EXPECT_NO_THROW(c.set(plain->transform(), 1, 1));
        EXPECT_THROW(c.set(nullptr, 1, 1), std::invalid_argument);
        EXPECT_THROW(c.set(dead, 1, 1), std::invalid_argument);
    }
}

TEST_F(LuaExtensionsTest, ScalePositionAndRotationChanges) {
    Transform* t = plain->transform();
    LuaExtensions::SetScale(t, 2);
    // Omitted scale factors are 1, not 0, so scaling x alone does not flatten the object.
    ExpectNear(t->localScale(), {2, 1, 1});
    t->SetLocalPosition({1, 1, 1});
    LuaExtensions::AddPos(t, 1);
    LuaExtensions::AddPos(t, 0, 2, 3);
    // Omitted offsets are 0: (1, 1, 1) plus (1, 0, 0) plus (0, 2, 3) gives (2, 3, 4).
    ExpectNear(t->localPosition(), {2, 3, 4});
    LuaExtensions::SetRotation(t, 0, 30);
    // Measuring the angle between the rotations avoids comparing components, which can differ in
    // sign for the same rotation.
    EXPECT_LT(Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, 30, 0)), 0.01f);
    LuaExtensions::AddRotation(t, 10, 15);
    // The y angles add up, 30 + 15 = 45, and x goes from 0 to 10.
    EXPECT_LT(Quaternion::Angle(t->localRotation(), Quaternion::Euler(10, 45, 0)), 0.01f);
    for (auto* bad : {static_cast<Component*>(nullptr), static_cast<Component*>(dead)}) {
        EXPECT_THROW(LuaExtensions::SetScale(bad, 1), std::invalid_argument);
        EXPECT_THROW(LuaExtensions::AddPos(bad, 1), std::invalid_argument);
        EXPECT_THROW(LuaExtensions::SetRotation(bad, 1), std::invalid_argument);
        EXPECT_THROW(LuaExtensions::AddRotation(bad, 1), std::invalid_argument);
    }
}

TEST_F(LuaExtensionsTest, ActivityAndLiveness) {
    SceneObject* child = SceneObject::Create("Child");
    child->transform()->SetParent(plain->transform());
    plain->SetActive(false);
    // Its own flag: an active object under an inactive parent counts as active.
    EXPECT_TRUE(LuaExtensions::IsActive(child->transform()));
    EXPECT_FALSE(LuaExtensions::IsActive(plain->transform()));
    // Dead and null components count as inactive instead of throwing.
    EXPECT_FALSE(LuaExtensions::IsActive(dead));
    EXPECT_FALSE(LuaExtensions::IsActive(nullptr));

    LuaExtensions::OnSetActive(child->transform(), false);
    EXPECT_FALSE(child->activeSelf());
    LuaExtensions::OnSetActive(plain, true);
    EXPECT_TRUE(plain->activeSelf());
    EXPECT_NO_THROW(LuaExtensions::OnSetActive(dead, true));
    EXPECT_NO_THROW(LuaExtensions::OnSetActive(static_cast<SceneObject*>(nullptr), true));

    EXPECT_FALSE(LuaExtensions::IsNull(plain));
    EXPECT_TRUE(LuaExtensions::IsNull(dead));
    EXPECT_TRUE(LuaExtensions::IsNull(nullptr));
    // Destroy only schedules the removal, whereas the DestroyImmediate in SetUp makes IsNull true
    // at once.
    Object::Destroy(plain);
    EXPECT_FALSE(LuaExtensions::IsNull(plain)) << "a deferred destroy happens at the end of the frame";
}

}  // namespace
}  // namespace gh
