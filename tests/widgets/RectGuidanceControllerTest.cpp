/*
 * Exercises RectGuidanceController, a full-canvas mask with a rectangular hole around a target.
 * SetTarget closes the hole at once, a refresh 0.5 s later centres and opens it, and each
 * following frame shrinks it to the target's half size; 0.7 s after the refresh the border appears
 * and the completion callback runs. The tests read the hole back from the mask's material. Clicks
 * take another path: the mask receives them, tests them against the target, and passes them on to
 * what lies below. Layout order matters throughout, because the mask must be drawn last to be hit
 * first.
 */
#include "widgets/RectGuidanceController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "WidgetsIIFixture.h"
#include "engine/device/Input.h"
#include "engine/loop/Player.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace gh {
namespace {

constexpr double kDt = 0.05;

// Counts the pointer events its object's own handlers receive.
class PointerRecorder : public Behaviour,
                        public PointerClickHandler,
                        public SubmitHandler,
                        public PointerDownHandler,
                        public PointerUpHandler {
    GH_OBJECT(PointerRecorder, Behaviour)
public:
    int clicks = 0, submits = 0, downs = 0, ups = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
    void OnSubmit(BaseEventData&) override { ++submits; }
    void OnPointerDown(PointerEventData&) override { ++downs; }
    void OnPointerUp(PointerEventData&) override { ++ups; }
};

// A mask stretched over the canvas (drawn last, so it takes every pointer event), its border hidden,
// and a 100 x 40 target at world (150, 70) under it.
class RectGuidanceControllerTest : public test::WidgetsIITest {
protected:
    void SetUp() override {
        WidgetsIITest::SetUp();
        target = Rect("Target", nullptr, {100, 40}, {150, 70});
        target->AddComponent<Image>();
        SceneObject* maskGo = Rect("Mask", nullptr, {0, 0});
        // Anchors at opposite corners with zero offsets make the mask follow the canvas size.
        maskGo->rectTransform()->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        maskImage = maskGo->AddComponent<Image>();
        // The image gets its own material before the controller is used, so the controller writes
        // to this one and the tests can read the hole from it.
        material = new Material("UI/GuidanceMask");
        maskImage->SetMaterial(material);
        mask = maskGo->AddComponent<RectGuidanceController>();
        border = Rect("Border", nullptr, {10, 10}, {150, 70});
        // Starts hidden, so finding it active later shows that the controller turned it on.
        border->SetActive(false);
        mask->boder = border->rectTransform();
        mask->animationOnComplete = RectGuidanceController::Callback([this] { ++completions; });
        mask->clickOnComplete = RectGuidanceController::Callback([this] { ++clicks; });
    }

    // Half width and half height of the hole as the material holds them; zero for both means
    // closed.
    Vector2 Sliders() const { return {material->GetFloat("_SliderX"), material->GetFloat("_SliderY")}; }
    // Sends the press and release straight to the event system. No frame runs, so the controller's
    // timers do not advance.
    void Click(Vector2 screen) {
        EventSystem::current().ProcessPointerEvent(Input::PointerKind::Down, screen);
        EventSystem::current().ProcessPointerEvent(Input::PointerKind::Up, screen);
    }

    SceneObject* target = nullptr;
    SceneObject* border = nullptr;
    Image* maskImage = nullptr;
    Material* material = nullptr;
    RectGuidanceController* mask = nullptr;
    int completions = 0, clicks = 0;
};

TEST_F(RectGuidanceControllerTest, TheHoleOpensAroundTheTargetThenShrinksOntoIt) {
    // Lets some time pass first, so the delays below must be counted from SetTarget and not from
    // the start of play.
    Frames(3, kDt);
    // A non-zero start makes the zeros below proof that SetTarget reset both values.
    material->SetFloat("_SliderX", 7);
    material->SetFloat("_SliderY", 7);
    mask->SetTarget(target->transform());
    EXPECT_EQ(Sliders(), Vector2(0, 0)) << "the hole closes at once";
    // The centre is written by the refresh, not by SetTarget, so the material does not have it
    // yet.
    EXPECT_FALSE(material->HasProperty("_Center"));

    // Nine frames are 0.45 s, one short of the refresh.
    Frames(9, kDt);
    EXPECT_EQ(Sliders(), Vector2(0, 0)) << "nothing moves before the refresh";
    Frames(1, kDt);  // 0.5 s
    EXPECT_EQ(material->GetVector("_Center"), Vector4(150, 70, 0, 0));
    // The corner distances of the canvas (+-640, +-360) from (150, 70): bottom-left and top-right for
    // x, top-left and bottom-right for y.
    EXPECT_NEAR(material->GetFloat("_SliderX"), std::sqrt(790.0f * 790 + 430 * 430), 1e-3);
    // For y the two distances are sqrt(790² + 290²) = 841.5 to the top-left corner and sqrt(490² +
    // 430²) = 651.9 to the bottom-right one; the larger wins. For x it is 899.4 against 569.4 in
    // the same way.
    EXPECT_NEAR(material->GetFloat("_SliderY"), std::sqrt(790.0f * 790 + 290 * 290), 1e-3);

    // Each frame shrinks it, never below the target's half size.
    Vector2 last = Sliders();
    // The comparisons in the loop would also hold for a hole that never moved, so this records
    // that it really shrank at least once.
    bool fell = false;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1, kDt);
        Vector2 now = Sliders();
        EXPECT_LE(now.x, last.x) << "frame " << frame;
        EXPECT_LE(now.y, last.y) << "frame " << frame;
        EXPECT_GE(now.x, 50);
        EXPECT_GE(now.y, 20);
        fell = fell || now.x < last.x;
        last = now;
        // The loop starts after the 10 frames up to the refresh, so index 13 is the 24th frame
        // since SetTarget: 24 x 0.05 = 1.2 s.
        if (frame == 13) {  // 1.2 s after SetTarget
            EXPECT_EQ(completions, 1) << "the border shows 0.7 s after the refresh";
            EXPECT_TRUE(border->activeSelf());
            // The border is the target's size plus 55 on each axis: 100 + 55 by 40 + 55. The
            // second target in the next test gives 60 + 55 = 115 both ways.
            EXPECT_EQ(border->rectTransform()->sizeDelta(), Vector2(155, 95));
            EXPECT_EQ(border->rectTransform()->anchoredPosition(), Vector2(150, 70)) << "not moved";
        } else if (frame < 13) {
            EXPECT_EQ(completions, 0) << "frame " << frame;
        }
    }
    EXPECT_TRUE(fell);
    EXPECT_NEAR(last.x, 50, 1e-3);
    EXPECT_NEAR(last.y, 20, 1e-3);
    EXPECT_EQ(completions, 1) << "once per SetTarget";
}

TEST_F(RectGuidanceControllerTest, EverySetTargetSchedulesItsOwnRefreshAndCompletion) {
    mask->SetTarget(target->transform());
    // Puts the second call 0.2 s after the first, before the first refresh is due.
    Frames(4, kDt);
    SceneObject* second = Rect("Second", nullptr, {60, 60}, {-300, -100});
    mask->SetTarget(second->transform());
    // 4 + 20 frames are 1.2 s since the first call. Its completion still arrives, so a later
    // SetTarget does not cancel what an earlier one scheduled.
    Frames(20, kDt);  // 1.2 s after the first call
    EXPECT_EQ(completions, 1);
    Frames(4, kDt);
    EXPECT_EQ(completions, 2) << "the second call's own completion, 1.2 s after it";
    EXPECT_EQ(material->GetVector("_Center"), Vector4(-300, -100, 0, 0));
    EXPECT_EQ(border->rectTransform()->sizeDelta(), Vector2(115, 115));
    Frames(40, kDt);
    EXPECT_EQ(completions, 2);
    EXPECT_NEAR(Sliders().x, 30, 1e-3);
    EXPECT_NEAR(Sliders().y, 30, 1e-3);

    // From the settled hole a new target reopens it at least to the canvas's corner distances.
    mask->SetTarget(target->transform());
    Frames(10, kDt);
    EXPECT_NEAR(material->GetFloat("_SliderX"), std::sqrt(790.0f * 790 + 430 * 430), 1e-3);
}

TEST_F(RectGuidanceControllerTest, ClicksReachTheTargetOnlyInsideIt) {
    struct Case {
        const char* name;
        bool isButton;
        bool withButton, withToggle;
        bool inside;
        int callbacks, buttonClicks;
        bool toggleFlipped;
        int recorderClicks, recorderSubmits;
    };
    // In button mode a Button is tried first, then a Toggle, and with neither only the callback
    // runs. In pass-through mode the objects hit below the mask receive a submit and a click each,
    // which is why one tap raises the button's counter to 2 but each of the recorder's counters to
    // 1.
    const Case cases[] = {
        {"outside, pass-through", false, true, false, false, 0, 0, false, 0, 0},
        {"outside, button mode", true, true, true, false, 0, 0, false, 0, 0},
        {"button mode: the button, not the toggle", true, true, true, true, 1, 1, false, 0, 0},
        {"button mode: a toggle alone flips", true, false, true, true, 1, 0, true, 0, 0},
        {"button mode: neither, only the callback", true, false, false, true, 1, 0, false, 0, 0},
        // Every hit under the pointer but the mask gets the submit and the click: the target's button
        // is pressed by both.
        {"pass-through: every hit but the mask", false, true, false, true, 1, 2, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* t = Rect("Target2", nullptr, {100, 40}, {-200, 0});
        t->AddComponent<Image>();
        int buttonClicks = 0;
        // The lambda refers to this pass's local counter; the button is destroyed at the end of
        // the same pass, before the counter goes.
        if (c.withButton) t->AddComponent<Button>()->onClick().AddListener([&] { ++buttonClicks; });
        Toggle* toggle = c.withToggle ? t->AddComponent<Toggle>() : nullptr;
        // Under the target's middle: a hit of its own, whose parent handles events but is no hit.
        SceneObject* panel = Rect("Panel", nullptr, {0, 0}, {-200, 0});
        // The panel has no size and no image, so no ray can hit it. Its counters would rise only
        // if an event were passed up from the child.
        auto* panelRecorder = panel->AddComponent<PointerRecorder>();
        SceneObject* under = Rect("Under", panel->transform(), {20, 20});
        under->AddComponent<Image>();
        auto* recorder = under->AddComponent<PointerRecorder>();
        // The mask draws over them all again.
        mask->transform()->SetAsLastSibling();
        // Sits on the mask object itself, next to the controller, to show whether the mask's own
        // click is sent back to it while being passed on.
        auto* maskRecorder = mask->gameObject()->AddComponent<PointerRecorder>();
        mask->isButton = c.isButton;
        // Set directly and not through SetTarget, so the hit test has its rectangle while no
        // refresh or animation is scheduled.
        mask->target = t->rectTransform();
        clicks = 0;

        // The target spans x from -250 to -150, so -200 is its middle and -300 is clearly outside.
        Click(ScreenOf(c.inside ? Vector2(-200, 0) : Vector2(-300, 0)));
        EXPECT_EQ(clicks, c.callbacks);
        EXPECT_EQ(buttonClicks, c.buttonClicks);
        if (toggle) {
            // A new toggle starts on, so a flip shows as off.
            EXPECT_EQ(toggle->isOn(), !c.toggleFlipped);
        }
        EXPECT_EQ(recorder->clicks, c.recorderClicks);
        EXPECT_EQ(recorder->submits, c.recorderSubmits);
        EXPECT_EQ(panelRecorder->clicks + panelRecorder->submits, 0) << "no search up the hierarchy";
        EXPECT_EQ(maskRecorder->clicks, 1) << "the mask took the event system's click and no passed one";
        for (SceneObject* go : {t, panel}) Object::DestroyImmediate(go);
        // The mask lives on through all the cases, so its recorder has to be taken off by hand or
        // one more would pile up in each pass.
        Object::DestroyImmediate(maskRecorder);
    }
}

TEST_F(RectGuidanceControllerTest, PressesAndReleasesAreHandedOnWithoutTheHoleTest) {
    SceneObject* under = Rect("Under", nullptr, {20, 20}, {-500, 0});
    under->AddComponent<Image>();
    auto* recorder = under->AddComponent<PointerRecorder>();
    mask->transform()->SetAsLastSibling();
    // The target is far from the object at x = -500, so the position used below fails the hole
    // test that clicks must pass.
    mask->target = target->rectTransform();
    std::vector<RaycastResult> hits;
    PointerEventData e;
    e.position = ScreenOf({-500, 0});
    EventSystem::current().RaycastAll(e, hits);
    ASSERT_FALSE(hits.empty());
    // Fills in the current hit as the event system would before calling a handler; the front hit
    // is the mask, being drawn last.
    e.pointerCurrentRaycast = hits.front();
    ASSERT_EQ(e.pointerCurrentRaycast.gameObject.Get(), mask->gameObject());
    mask->OnPointerDown(e);
    mask->OnPointerUp(e);
    // A second release without a press in between is handed on as well: the controller does not
    // pair them.
    mask->OnPointerUp(e);
    EXPECT_EQ(recorder->downs, 1);
    EXPECT_EQ(recorder->ups, 2);
    EXPECT_EQ(clicks, 0) << "outside the hole, yet handed on";
}

TEST_F(RectGuidanceControllerTest, BadSetUpsGiveClearErrorsAndLeaveSharedMaterialsAlone) {
    // No image on the controller's object: refused before anything changes.
    auto* bare = Rect("Bare", nullptr, {10, 10})->AddComponent<RectGuidanceController>();
    EXPECT_THROW(bare->SetTarget(target->transform()), std::runtime_error);
    // The call must fail before it stores the target or starts a timer, so that a refused
    // SetTarget leaves no half-made state behind.
    EXPECT_FALSE(bare->target);
    EXPECT_FALSE(bare->IsInvoking());

    // An image with no material of its own gets a copy: the default UI material stays untouched.
    SceneObject* plainGo = Rect("Plain", nullptr, {10, 10});
    Image* plainImage = plainGo->AddComponent<Image>();
    auto* plain = plainGo->AddComponent<RectGuidanceController>();
    // The controller must write its values somewhere. Writing to the default material would change
    // every graphic that shares it, hence the copy.
    plain->SetTarget(target->transform());
    EXPECT_FALSE(Graphic::defaultGraphicMaterial()->HasProperty("_SliderX"));
    ASSERT_NE(plainImage->material(), Graphic::defaultGraphicMaterial());
    EXPECT_EQ(plainImage->material()->GetFloat("_SliderX"), 0);
    // This reference does not keep the material alive; it tests as empty once the object is
    // destroyed, which shows that the copy was not left behind.
    Ref<Material> copy(plainImage->material());
    Object::DestroyImmediate(plainGo);
    Frames(1);
    EXPECT_FALSE(copy) << "the copy goes with its controller";

    // A target that is no rect transform: the hole stays closed and the refresh says why.
    SceneObject* world = SceneObject::Create("World");
    mask->SetTarget(world->transform());
    // 12 frames are 0.6 s, just past the refresh that logs the message.
    Frames(12, kDt);
    EXPECT_EQ(Sliders(), Vector2(0, 0));
    EXPECT_TRUE(log.ContainsSubstring("RectGuidanceController: no target to highlight on 'Mask'"));
    EXPECT_EQ(completions, 0);
    // Without a usable target no point counts as inside, not even the middle of the object the
    // other tests aim at.
    EXPECT_FALSE(mask->IsRect(ScreenOf({150, 70})));
}

}  // namespace
}  // namespace gh
