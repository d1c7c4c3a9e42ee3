#include "scene/TweenMaterialColor.h"

#include <gtest/gtest.h>

#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "scene/SceneRegistration.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

// Frames of an eighth of a second; flashes of half a second each way.
constexpr double kDt = 0.125;
constexpr float kT = 0.5f;
const Color kGrey{0.2f, 0.2f, 0.2f, 1};

// A model of three skinned meshes: a body whose material has "_Color", a hat whose material has only
// "_RimColor", and a body part on an inactive object.
class TweenMaterialColorTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        RegisterSceneComponents();
        model = SceneObject::Create("Model");
        body = Part("Body", "_Color");
        hat = Part("Hat", "_RimColor");
        hidden = Part("Hidden", "_Color");
        hidden->gameObject()->SetActive(false);
        flash = model->AddComponent<TweenMaterialColor>();
    }
    SkinnedMeshRenderer* Part(const char* name, const char* property) {
        SceneObject* go = SceneObject::Create(name);
        go->transform()->SetParent(model->transform());
        auto* m = new Material("Skin");
        m->SetColor(property, kGrey);
        auto* r = go->AddComponent<SkinnedMeshRenderer>();
        r->SetSharedMaterial(m);
        return r;
    }
    static Color ColorOf(SkinnedMeshRenderer* r, const char* property) {
        return r->sharedMaterial()->GetColor(property);
    }
    SceneObject* model = nullptr;
    SkinnedMeshRenderer *body = nullptr, *hat = nullptr, *hidden = nullptr;
    TweenMaterialColor* flash = nullptr;
};

TEST_F(TweenMaterialColorTest, FlashReachesTheColourAtTAndTheOriginalAtTwiceT) {
    Material* shared = body->sharedMaterial();
    flash->Init("_Color", 1, 0, 0, kT);
    EXPECT_EQ(flash->collectedCount(), 1u) << "only the active mesh with the property";
    EXPECT_NE(body->sharedMaterial(), shared) << "the body's own instance flashes";
    EXPECT_EQ(flash->sequenceCount(), 1);

    Frames(2, kDt);
    Color mid = ColorOf(body, "_Color");
    EXPECT_GT(mid.r, kGrey.r);
    EXPECT_LT(mid.r, 1);
    // A flash asked for during a flash is dropped, not queued.
    flash->Init("_Color", 0, 1, 0, kT);
    EXPECT_EQ(flash->sequenceCount(), 1);
    Frames(2, kDt);
    EXPECT_EQ(ColorOf(body, "_Color"), Color(1, 0, 0, 1)) << "at t";
    Frames(4, kDt);
    EXPECT_EQ(ColorOf(body, "_Color"), kGrey) << "at 2t";
    EXPECT_EQ(flash->sequenceCount(), 0);
    EXPECT_EQ(ColorOf(hidden, "_Color"), kGrey);
    EXPECT_EQ(shared->GetColor("_Color"), kGrey) << "the shared material never changes";

    // Idle again: the next flash plays.
    flash->Init("_Color", 0, 1, 0, kT);
    Frames(4, kDt);
    EXPECT_EQ(ColorOf(body, "_Color"), Color(0, 1, 0, 1));
}

TEST_F(TweenMaterialColorTest, SecondPropertyNameAddsMaterialsAndTweensAllOnIt) {
    flash->Init("_Color", 1, 0, 0, kT);
    Frames(8, kDt);
    flash->Init("_RimColor", 0, 0, 1, kT);
    EXPECT_EQ(flash->collectedCount(), 2u) << "the hat joins; the body stays collected";
    EXPECT_EQ(flash->sequenceCount(), 2);
    Frames(4, kDt);
    EXPECT_EQ(ColorOf(hat, "_RimColor"), Color(0, 0, 1, 1));
    EXPECT_EQ(ColorOf(body, "_RimColor"), Color(0, 0, 1, 1)) << "the body is tweened on the new name too";
    EXPECT_EQ(ColorOf(body, "_Color"), kGrey);
    Frames(4, kDt);
    EXPECT_EQ(ColorOf(hat, "_RimColor"), kGrey);
    // The body goes back to what it had when it was collected (its "_Color" then).
    EXPECT_EQ(ColorOf(body, "_RimColor"), kGrey);
}

TEST_F(TweenMaterialColorTest, ModelWithoutThePropertyFlashesNothing) {
    flash->Init("_Emission", 1, 1, 1, kT);
    EXPECT_EQ(flash->collectedCount(), 0u);
    EXPECT_EQ(flash->sequenceCount(), 0);
    Frames(2, kDt);
    EXPECT_FALSE(body->sharedMaterial()->HasProperty("_Emission"));
}

TEST_F(TweenMaterialColorTest, FlashKilledFromOutsideEndsTheFlashingState) {
    flash->Init("_Color", 1, 0, 0, kT);
    Frames(1, kDt);
    Tweens::KillAll();
    EXPECT_EQ(flash->sequenceCount(), 0);
    flash->Init("_Color", 0, 0, 1, kT);
    EXPECT_EQ(flash->sequenceCount(), 1) << "a later flash is not ignored";
    Frames(4, kDt);
    EXPECT_EQ(ColorOf(body, "_Color"), Color(0, 0, 1, 1));

    // A material that goes mid-flash ends its sequence as well.
    Frames(4, kDt);
    flash->Init("_Color", 1, 0, 0, kT);
    Object::DestroyImmediate(body->gameObject());
    Frames(10, kDt);
    EXPECT_EQ(flash->sequenceCount(), 0);
}

}  // namespace
}  // namespace gh
