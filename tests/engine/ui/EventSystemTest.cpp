/*
 * Sends queued pointer input through the event system and checks which object is hit and which
 * handlers run. A test places graphics on a canvas, converts canvas positions to screen points
 * with ScreenOf, and either raycasts directly or queues presses and releases that are handled when
 * a frame runs. Results come back through click counters, a recorder of event names, or the
 * frontmost raycast hit.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "engine/device/Input.h"
#include "engine/loop/Player.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

class EventSystemTest : public test::EngineTest {
protected:
    // The Image gives the button a graphic for the raycast to hit. The listener keeps the clicks
    // pointer, so the counter must outlive every tap on the button.
    Button* MakeButton(const char* name, Transform* parent, Vector2 size, Vector2 pos, int* clicks) {
        SceneObject* go = test::UIScene::Rect(name, parent, size, pos);
        go->AddComponent<Image>();
        auto* b = go->AddComponent<Button>();
        b->onClick().AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Press and release are handled in separate frames, each at its own position, so a release can
    // land somewhere other than the press.
    void Tap(Vector2 down, Vector2 up) {
        Input::QueuePointer(Input::PointerKind::Down, down);
        Frames(1);
        Input::QueuePointer(Input::PointerKind::Up, up);
        Frames(1);
    }
    // Relies on RaycastAll putting the frontmost hit first; returns null when nothing lies under
    // the point.
    SceneObject* TopHit(Vector2 screen) {
        std::vector<RaycastResult> hits;
        EventSystem::current().RaycastAll(screen, hits);
        return hits.empty() ? nullptr : hits.front().gameObject.Get();
    }
};

TEST_F(EventSystemTest, PressAndReleaseOverAButtonClicksOnce) {
    // The same positions must work whether the canvas is drawn as an overlay or through a camera.
    for (bool overlay : {false, true}) {
        test::UIScene ui(2340, 1080, overlay);
        int clicks = 0;
        MakeButton("Ok", ui.root(), {200, 80}, {100, -50}, &clicks);
        Vector2 on = ui.ScreenOf({100, -50}), off = ui.ScreenOf({-400, 200});
        ASSERT_NE(TopHit(on), nullptr) << on.x << "," << on.y;
        Tap(on, on);
        EXPECT_EQ(clicks, 1) << "press and release on the button";
        Tap(on, off);
        EXPECT_EQ(clicks, 1) << "release elsewhere";
        Tap(off, on);
        EXPECT_EQ(clicks, 1) << "press elsewhere";
        // The button spans 0 to 200 across and -90 to -10 up, so these points lie one unit inside
        // two opposite corners. Moving between press and release is fine as long as both are on
        // the button.
        Tap(ui.ScreenOf({199, -89}), ui.ScreenOf({1, -11}));
        EXPECT_EQ(clicks, 2) << "anywhere inside, corner to corner";
        Object::DestroyImmediate(ui.canvas->gameObject());
        Object::DestroyImmediate(ui.camera->gameObject());
    }
}

TEST_F(EventSystemTest, CanvasGroupsAndMasksDecideWhatIsHit) {
    test::UIScene ui;
    // Covers the whole canvas behind the panel, so a point that misses the button reports this
    // object instead of nothing. The panel has no graphic of its own and cannot be hit itself.
    SceneObject* back = ui.Rect("Back", {1334, 750});
    back->AddComponent<Image>();
    SceneObject* panel = ui.Rect("Panel", {400, 400});
    int clicks = 0;
    MakeButton("Inner", panel->transform(), {100, 100}, {}, &clicks);
    Vector2 centre = ui.ScreenOf({0, 0});

    auto* group = panel->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(TopHit(centre), back) << "a group that does not block lets the pointer through";
    Tap(centre, centre);
    EXPECT_EQ(clicks, 0);

    group->blocksRaycasts = true;
    // Blocking and interactable are separate: the button still takes the hit and shields what lies
    // behind it, but its click is not raised.
    group->interactable = false;
    EXPECT_EQ(TopHit(centre)->GetName(), "Inner") << "hit, but not interactable";
    Tap(centre, centre);
    EXPECT_EQ(clicks, 0);

    group->interactable = true;
    SceneObject* inner = panel->transform()->Find("Inner")->gameObject();
    auto* childGroup = inner->AddComponent<CanvasGroup>();
    // The parent alone would let the pointer through, as shown above, so a hit here can only come
    // from the child group overriding it.
    group->blocksRaycasts = false;
    childGroup->ignoreParentGroups = true;
    EXPECT_EQ(TopHit(centre), inner) << "a group that ignores its parents decides alone";
    childGroup->ignoreParentGroups = false;
    group->blocksRaycasts = true;

    // A mask clips what lies outside it.
    inner->rectTransform()->SetAnchoredPosition({250, 0});
    panel->AddComponent<Mask>();
    EXPECT_EQ(TopHit(ui.ScreenOf({250, 0})), back);
    Object::DestroyImmediate(panel->GetComponent<Mask>());
    EXPECT_EQ(TopHit(ui.ScreenOf({250, 0})), inner);

    inner->SetActive(false);
    EXPECT_EQ(TopHit(ui.ScreenOf({250, 0})), back) << "inactive objects are not hit";
    inner->SetActive(true);
    inner->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(TopHit(ui.ScreenOf({250, 0})), back) << "graphics that are no raycast target are not hit";
}

TEST_F(EventSystemTest, TopMostGraphicWins) {
    test::UIScene ui;
    int first = 0, second = 0, child = 0;
    Button* a = MakeButton("A", ui.root(), {300, 300}, {}, &first);
    MakeButton("B", ui.root(), {300, 300}, {100, 0}, &second);
    // A spans -150 to 150 and B -50 to 250, so x = 50 lies on both and only the drawing order
    // decides.
    Vector2 overlap = ui.ScreenOf({50, 0});
    Tap(overlap, overlap);
    EXPECT_EQ(second, 1) << "the later sibling draws over the earlier one";
    EXPECT_EQ(first, 0);

    a->transform()->SetAsLastSibling();
    Tap(overlap, overlap);
    EXPECT_EQ(first, 1);

    // Covers 25 to 75, including the tapped point. The parent's count stays at 1, so a click
    // handled by the child is not passed on to its parent.
    MakeButton("AChild", a->transform(), {50, 50}, {50, 0}, &child);
    Tap(overlap, overlap);
    EXPECT_EQ(child, 1) << "a child draws over its parent";
    EXPECT_EQ(first, 1);

    // A second canvas with a higher sorting order lies over the first.
    SceneObject* top = SceneObject::Create("Top", true);
    auto* topCanvas = top->AddComponent<Canvas>();
    topCanvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    topCanvas->worldCamera = ui.camera;
    topCanvas->sortingOrder = 5;
    int over = 0;
    MakeButton("Over", top->transform(), {20, 20}, {}, &over);
    // Brings the new canvas and its button up to date before the raycast, which is made directly
    // without running a frame first.
    Canvas::ForceUpdateCanvases();
    Vector2 centre = ui.ScreenOf({0, 0});
    std::vector<RaycastResult> hits;
    EventSystem::current().RaycastAll(centre, hits);
    // Stops the test before the list is indexed; the buttons of the first canvas also lie under
    // the centre and must come after "Over".
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->GetName(), "Over");
    EXPECT_EQ(hits[0].index, 0);
}

// Records the event kinds an object receives.
class Recorder : public Behaviour,
                 public PointerEnterHandler,
                 public PointerExitHandler,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler,
                 public BeginDragHandler,
                 public DragHandler,
                 public EndDragHandler {
    GH_OBJECT(Recorder, Behaviour)
public:
    std::vector<std::string> events;
    void OnPointerEnter(PointerEventData&) override { events.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { events.push_back("exit"); }
    void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
    void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
    void OnDrag(PointerEventData&) override { events.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
};

TEST_F(EventSystemTest, EventsReachTheNearestHandlerUpTheHierarchy) {
    test::UIScene ui;
    SceneObject* parent = ui.Rect("Parent", {400, 400});
    auto* rec = parent->AddComponent<Recorder>();
    // The leaf has the graphic that is hit but no handlers, while the parent has the handlers but
    // no graphic, so every recorded event has travelled up one level.
    SceneObject* leaf = test::UIScene::Rect("Leaf", parent->transform(), {100, 100});
    leaf->AddComponent<Image>();
    Vector2 c = ui.ScreenOf({0, 0});

    Tap(c, c);
    // A tap is a whole visit: the pointer enters with the press and leaves after the release, once
    // the click has been delivered.
    EXPECT_EQ(rec->events, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));

    rec->events.clear();
    // All five inputs are queued for a single frame and must be handled one by one, in order. The
    // move of 4 stays under the drag threshold and records nothing, the move to 30 gives both
    // "begin" and the first "drag", and the move to 40 gives the second.
    Input::QueuePointer(Input::PointerKind::Down, c);
    Input::QueuePointer(Input::PointerKind::Move, c + Vector2(4, 0));
    Input::QueuePointer(Input::PointerKind::Move, c + Vector2(30, 0));
    Input::QueuePointer(Input::PointerKind::Move, c + Vector2(40, 0));
    Input::QueuePointer(Input::PointerKind::Up, c + Vector2(40, 0));
    Frames(1);
    EXPECT_EQ(rec->events, (std::vector<std::string>{"enter", "down", "begin", "drag", "drag", "up", "click",
                                                     "end", "exit"}))
        << "a drag starts past the threshold; the object that took the press still gets its click";

    rec->events.clear();
    rec->SetEnabled(false);
    Tap(c, c);
    EXPECT_TRUE(rec->events.empty()) << "disabled handlers get nothing";
}

TEST_F(EventSystemTest, HandlerThatDestroysItsObjectIsSafe) {
    test::UIScene ui;
    int clicks = 0;
    Button* b = MakeButton("Closer", ui.root(), {100, 100}, {}, &clicks);
    // Listeners run in the order added: the counter, then this one, which destroys the button in
    // the middle of its own click, then one that throws. The logged message proves that the third
    // still ran after the destruction and that its exception did not escape the frame.
    b->onClick().AddListener([b] { Object::DestroyImmediate(b->gameObject()); });
    b->onClick().AddListener([] { throw std::runtime_error("handler failed"); });
    Vector2 c = ui.ScreenOf({0, 0});
    Tap(c, c);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.ContainsSubstring("handler failed"));
    // The button is gone, so the same tap finds nothing to click. The pointer b must not be used
    // from here on.
    Tap(c, c);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace gh
