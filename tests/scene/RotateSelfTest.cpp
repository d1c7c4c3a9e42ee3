/*
 * Drives the spin component through whole engine frames and compares the transform's axes with
 * directions worked out by hand. The spinners come from a template that sets axis, speed and
 * space, so authored values reach the component through loading and instantiation. The last test
 * adds the component bare to pin down its defaults.
 */
#include "scene/RotateSelf.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/loop/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateIO.h"
#include "scene/SceneRegistration.h"
#include "support/EngineFixture.h"
#include "support/VectorExpect.h"

namespace gh {
namespace {

class RotateSelfTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        RegisterSceneComponents();
    }
    // A spinner rolled a quarter turn about z first, so its own up axis is the world's -x.
    static RotateSelf* Spinner(Space space) {
        // The space is spliced in as the enum's integer value, and the second raw string closes
        // the braces that the first one opened.
        SceneObject* t =
            TemplateIO::LoadTemplate(std::string(R"({"format": "gamehost.template/1", "root": {"name": "Fan",
              "transform": {"rotation": [0, 0, 90]},
              "components": [{"type": "RotateSelf", "fields": {"RotateAxis": [0, 1, 0], "Speed": 90,
                "RelativeTo": )") + std::to_string(static_cast<int>(space)) +
                                     "}}]}}");
        return SceneObject::Instantiate(t)->GetComponent<RotateSelf>();
    }
};

TEST_F(RotateSelfTest, QuarterTurnASecondAboutTheWorldsOrItsOwnAxis) {
    RotateSelf* world = Spinner(Space::World);
    RotateSelf* self = Spinner(Space::Self);
    Transform* w = world->transform();
    Transform* s = self->transform();
    test::ExpectNear(s->up(), {-1, 0, 0}, "rolled");

    // Five frames of 0.1 s at 90 degrees a second make 45 degrees, which takes forward from (0, 0,
    // 1) to (sin 45, 0, cos 45).
    Frames(5, 0.1);
    const float h = std::sqrt(0.5f);
    test::ExpectNear(w->forward(), {h, 0, h}, "an eighth of a turn about the world's up after half a second");
    Frames(5, 0.1);
    test::ExpectNear(w->forward(), {1, 0, 0}, "world: a quarter turn about the world's up");
    // The roll left up at (-1, 0, 0), and the turn that carries z onto x carries -x onto z.
    test::ExpectNear(w->up(), {0, 0, 1}, "world: the object's own up turns with it");
    test::ExpectNear(s->up(), {-1, 0, 0}, "self: the turn is about its own up, which stays");
    EXPECT_NEAR(std::fabs(s->forward().y), 1, 1e-4) << "self: forward turned a quarter about world x";

    // Scaled time: nothing turns while the game is paused.
    Time::SetTimeScale(0);
    const Vector3 before = w->forward();
    Frames(3, 0.1);
    test::ExpectNear(w->forward(), before, "paused");
}

TEST_F(RotateSelfTest, WithoutTemplateValuesItStaysStill) {
    SceneObject* go = SceneObject::Create("Still");
    go->transform()->SetEulerAngles({10, 20, 30});
    const Quaternion start = go->transform()->rotation();
    auto* r = go->AddComponent<RotateSelf>();
    EXPECT_EQ(r->RelativeTo, Space::World);
    Frames(5, 0.1);
    EXPECT_EQ(go->transform()->rotation(), start);
}

}  // namespace
}  // namespace gh
