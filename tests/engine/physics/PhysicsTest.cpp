/*
 * Checks what Physics::Raycast hits among box and sphere colliders, and which trigger contacts the
 * simulation reports. The raycast tests share a ground slab on layer 8 and vary reach, layer mask,
 * transforms and enabled state around it. The trigger tests put a ContactLog on their objects, all
 * writing to one list in the fixture, so that a test moves an object, runs a step and compares the
 * lines in the order they were delivered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerReceiver.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateIO.h"
#include "support/EngineFixture.h"
#include "support/VectorExpect.h"

namespace gh {
namespace {

// Writes down the trigger contacts its object hears of, as "<object> enter <other>".
class ContactLog : public Behaviour, public TriggerReceiver {
    GH_OBJECT(ContactLog, Behaviour)
public:
    // Borrowed from the fixture, which owns the list. It must be set before the first contact,
    // because both callbacks use it without a null check.
    std::vector<std::string>* lines = nullptr;
    bool destroyOtherOnEnter = false;
    void OnTriggerEnter(Collider& other) override {
        // Written before the destruction below, since the line needs the other object's name.
        lines->push_back(GetName() + " enter " + other.GetName());
        if (destroyOtherOnEnter) Object::DestroyImmediate(other.gameObject());
    }
    void OnTriggerExit(Collider& other) override { lines->push_back(GetName() + " exit " + other.GetName()); }
};

using test::ExpectNear;

class RaycastTest : public test::EngineTest {
protected:
    // A 10 x 1 x 10 slab whose top face is the plane y = 0, on layer 8.
    void SetUp() override {
        test::EngineTest::SetUp();
        ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
        ground->gameObject()->SetLayer(8);
    }
    // The size is in local units, so a scale set on the transform later multiplies it. The object
    // stays on layer 0, which lets a mask of 1 pick it out and leave the ground aside.
    static BoxCollider* Box(const char* name, Vector3 at, Vector3 size) {
        SceneObject* go = SceneObject::Create(name);
        go->transform()->SetPosition(at);
        auto* b = go->AddComponent<BoxCollider>();
        b->size = size;
        return b;
    }
    BoxCollider* ground = nullptr;
};

TEST_F(RaycastTest, TheNearestColliderInTheMaskAndInReachIsHit) {
    RaycastHit hit;
    // No reach or mask is given, so the defaults apply. The ray falls from y = 10 to the slab's
    // top at y = 0, hence a distance of 10.
    ASSERT_TRUE(Physics::Raycast(Vector3(1, 10, 2), Vector3(0, -1, 0), hit));
    ExpectNear(hit.point, {1, 0, 2});
    ExpectNear(hit.normal, {0, 1, 0});
    EXPECT_FLOAT_EQ(hit.distance, 10);
    EXPECT_EQ(hit.collider.Get(), ground);
    EXPECT_EQ(hit.transform(), ground->transform());

    SceneObject* ball = SceneObject::Create("Ball");
    ball->transform()->SetPosition({1, 3, 2});
    ball->AddComponent<SphereCollider>()->radius = 1;
    // The ball's top is at 3 + 1 = 4, so the ray meets it after 6 units, before the ground at 10.
    ASSERT_TRUE(Physics::Raycast(Vector3(1, 10, 2), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.transform(), ball->transform()) << "the nearer one";
    ExpectNear(hit.point, {1, 4, 2});
    ExpectNear(hit.normal, {0, 1, 0});

    // The ball is on layer 0 at distance 6 and the ground on layer 8 at distance 10. A reach of 5
    // ends at y = 5, above both, while a reach of 6 ends exactly on the ball and still counts.
    // Mask -1 has every layer bit set.
    struct Case {
        const char* what;
        float maxDistance;
        int mask;
        const char* hits;  // null: nothing
    } cases[] = {
        {"only the ground layer", 100, 1 << 8, "Ground"},
        {"neither layer", 100, 1 << 3, nullptr},
        {"out of reach", 5, -1, nullptr},
        {"just in reach of the ball", 6, -1, "Ball"},
        {"a negative reach", -1, -1, nullptr},
        {"a NaN reach", NAN, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit h;
        bool got = Physics::Raycast(Ray({1, 10, 2}, {0, -1, 0}), h, c.maxDistance, c.mask);
        EXPECT_EQ(got, c.hits != nullptr);
        // Names are compared only when a hit was both expected and found, so a wrong result fails
        // above without reading an empty hit here.
        if (got && c.hits) {
            EXPECT_EQ(h.transform()->GetName(), c.hits);
        }
    }
    EXPECT_FALSE(Physics::Raycast(Vector3(1, 10, 2), Vector3::zero(), hit)) << "no direction";
}

TEST_F(RaycastTest, ShapesFollowTheirTransformAndRaysFromInsideMissThem) {
    // A unit box scaled by 2 and turned 45 degrees about z: a diamond in the x-y plane.
    BoxCollider* diamond = Box("Diamond", {0, 0, 0}, {1, 1, 1});
    diamond->transform()->SetLocalScale({2, 2, 2});
    diamond->transform()->SetEulerAngles({0, 0, 45});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.5f, 10, 0), Vector3(0, -1, 0), hit, 100, 1));
    // The scaled box has sides of 2, so its corners lie sqrt(2) from the centre and its upper
    // right face is the line x + y = sqrt(2). At x = 0.5 that gives y of about 0.914, with a
    // normal halfway between the two axes.
    ExpectNear(hit.point, {0.5f, std::sqrt(2.0f) - 0.5f, 0});
    ExpectNear(hit.normal, {std::sqrt(0.5f), std::sqrt(0.5f), 0});

    // From inside the diamond the ray leaves it unhit and meets the ground below.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0.5f, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider.Get(), ground);

    SceneObject* parent = SceneObject::Create("Parent");
    parent->transform()->SetLocalScale({1, 3, 1});
    SceneObject* ball = SceneObject::Create("Ball");
    ball->transform()->SetParent(parent->transform(), false);
    // A local position, so the parent's scale applies to it: y = 2 becomes 6 in the world, and the
    // collider's centre offset of 1 adds another 3.
    ball->transform()->SetLocalPosition({4, 2, 0});
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->center = {0, 1, 0};
    sphere->radius = 0.5f;
    ASSERT_TRUE(Physics::Raycast(Vector3(4, 20, 0), Vector3(0, -1, 0), hit));
    ExpectNear(hit.point, {4, 10.5f, 0});  // centre at 3 x (2 + 1), radius 0.5 x 3
}

TEST_F(RaycastTest, DisabledInactiveAndIgnoredCollidersAreNotHit) {
    RaycastHit hit;
    // Each state is undone before the next one is tried, so that every miss has a single cause.
    ground->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit));
    ground->SetEnabled(true);
    ground->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit));
    ground->gameObject()->SetActive(true);
    // The default mask leaves layer 2 out, but a mask that names the layer still finds it.
    ground->gameObject()->SetLayer(2);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit)) << "Ignore Raycast";
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit, 100, 1 << 2)) << "asked for";
    // Mask -1 takes in layer 2 as well, so this miss can come only from the destruction.
    Object::DestroyImmediate(ground->gameObject());
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit, 100, -1));
}

TEST_F(RaycastTest, TemplatesGiveCollidersTheirShape) {
    // Along the ray at x = 20 the box spans y = -1 to 3 and the sphere y = 7 to 11.
    SceneObject* t = TemplateIO::LoadTemplate(R"({"format": "gamehost.template/1", "root": {
        "name": "Pad", "layer": 9, "transform": {"position": [20, 0, 0]},
        "components": [{"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [2, 4, 2]}},
                       {"type": "SphereCollider", "fields": {"radius": 2, "isTrigger": true, "center": [0, 9, 0]}}]}})");
    ASSERT_NE(t, nullptr);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3(20, 20, 0), Vector3(0, -1, 0), hit, 100, 1 << 9))
        << "templates do not take part";
    SceneObject* pad = SceneObject::Instantiate(t);
    auto* box = pad->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    ExpectNear(box->size, {2, 4, 2});
    auto* sphere = pad->GetComponent<SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->isTrigger);
    ASSERT_TRUE(Physics::Raycast(Vector3(20, 20, 0), Vector3(0, -1, 0), hit, 100, 1 << 9));
    EXPECT_EQ(hit.collider.Get(), sphere) << "triggers are hit too";
    ExpectNear(hit.point, {20, 11, 0});
    // With the sphere out of the way the same ray goes on to the box, whose top is at 1 + 4 / 2 =
    // 3.
    sphere->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(Vector3(20, 20, 0), Vector3(0, -1, 0), hit, 100, 1 << 9));
    ExpectNear(hit.point, {20, 3, 0});
}

class TriggerTest : public test::EngineTest {
protected:
    // A trigger box "Zone" of 2 x 2 x 2 at the origin and a ball of radius 0.5 far from it.
    void SetUp() override {
        test::EngineTest::SetUp();
        zone = Listen(SceneObject::Create("Zone"));
        auto* box = zone->AddComponent<BoxCollider>();
        box->size = {2, 2, 2};
        box->isTrigger = true;
        ball = Listen(SceneObject::Create("Ball"));
        ball->AddComponent<SphereCollider>();
        ball->transform()->SetPosition({5, 0, 0});
    }
    // Returns its argument so that creating an object and attaching the log fit in one expression.
    SceneObject* Listen(SceneObject* go) {
        go->AddComponent<ContactLog>()->lines = &lines;
        return go;
    }
    // Clears the list first, so the result holds only what this one simulation step reported.
    std::vector<std::string> Step() {
        lines.clear();
        Physics::Simulate();
        return lines;
    }
    using Lines = std::vector<std::string>;
    SceneObject* zone = nullptr;
    SceneObject* ball = nullptr;
    Lines lines;
};

TEST_F(TriggerTest, OverlapsStartAndEndContactsOnBothObjects) {
    EXPECT_EQ(Step(), Lines{});
    // The ball's near edge is at 1.5 - 0.5 = 1, exactly on the zone's face.
    ball->transform()->SetPosition({1.5f, 0, 0});
    EXPECT_EQ(Step(), Lines{}) << "touching is no contact";
    // Now the edge is at 0.7, which is 0.3 inside the zone.
    ball->transform()->SetPosition({1.2f, 0, 0});
    EXPECT_EQ(Step(), (Lines{"Zone enter Ball", "Ball enter Zone"}));
    // The pair counts as one contact although both objects were told.
    EXPECT_EQ(Physics::ContactCount(), 1u);
    ball->transform()->SetPosition({0, 0, 0});
    EXPECT_EQ(Step(), Lines{}) << "staying is not told";
    ball->transform()->SetPosition({0, 3, 0});
    EXPECT_EQ(Step(), (Lines{"Zone exit Ball", "Ball exit Zone"}));
    EXPECT_EQ(Physics::ContactCount(), 0u);

    // Boxes overlap by their turned shapes: a unit crate 1.6 from the zone's centre reaches it only
    // when turned 45 degrees.
    SceneObject* crate = Listen(SceneObject::Create("Crate"));
    crate->AddComponent<BoxCollider>();
    // Unturned, the crate's near face is at 1.6 - 0.5 = 1.1, clear of the zone's face at 1.
    crate->transform()->SetPosition({1.6f, 0, 0});
    EXPECT_EQ(Step(), Lines{});
    // Turning brings a corner forward: half the diagonal is about 0.707, so it reaches 1.6 - 0.707
    // = 0.893.
    crate->transform()->SetEulerAngles({0, 0, 45});
    EXPECT_EQ(Step(), (Lines{"Zone enter Crate", "Crate enter Zone"}));
    // The corner is now at about 1.043, just outside again.
    crate->transform()->SetPosition({1.75f, 0, 0});
    EXPECT_EQ(Step(), (Lines{"Zone exit Crate", "Crate exit Zone"}));
    Object::DestroyImmediate(crate);

    // Two solid colliders make no contact, nor do colliders of one object.
    zone->GetComponent<BoxCollider>()->isTrigger = false;
    ball->transform()->SetPosition({0, 0, 0});
    EXPECT_EQ(Step(), Lines{});
    // The zone now holds a solid box and a trigger sphere that overlap. The ball moves far away,
    // so a line could come only from that pair.
    zone->AddComponent<SphereCollider>()->isTrigger = true;
    ball->transform()->SetPosition({20, 0, 0});
    EXPECT_EQ(Step(), Lines{});
}

TEST_F(TriggerTest, ContactsReachEnabledReceiversAndEndSilentlyWithTheirCollider) {
    ball->transform()->SetPosition({0, 0, 0});
    ball->GetComponent<ContactLog>()->SetEnabled(false);
    EXPECT_EQ(Step(), Lines{"Zone enter Ball"});
    ball->GetComponent<SphereCollider>()->SetEnabled(false);
    EXPECT_EQ(Step(), Lines{}) << "a disabled collider ends its contacts without a word";
    ball->GetComponent<ContactLog>()->SetEnabled(true);
    ball->GetComponent<SphereCollider>()->SetEnabled(true);
    EXPECT_EQ(Step(), (Lines{"Zone enter Ball", "Ball enter Zone"})) << "and starts them again";

    // The step below drops the contact without exit lines, which lets the overlap count as new
    // once the ball is active again.
    ball->SetActive(false);
    EXPECT_EQ(Step(), Lines{});
    ball->SetActive(true);
    // The zone hears first and destroys the ball inside its callback, so delivery has to cope with
    // an object vanishing between the two calls.
    zone->GetComponent<ContactLog>()->destroyOtherOnEnter = true;
    EXPECT_EQ(Step(), Lines{"Zone enter Ball"}) << "the ball is gone before it hears of the contact";
    EXPECT_EQ(Step(), Lines{});
    EXPECT_EQ(Physics::ContactCount(), 0u);
}

TEST_F(TriggerTest, ThePlayerRunsContactsAtEachFixedStep) {
    ball->transform()->SetPosition({0, 0, 0});
    lines.clear();
    // Step is not used here because it would run the simulation itself. One frame of 0.01 seconds
    // is too short for a fixed step; the second brings the total to 0.02 and the contact appears.
    Frames(1, 0.01);
    EXPECT_EQ(lines, Lines{}) << "no fixed step yet";
    Frames(1, 0.01);
    EXPECT_EQ(lines, (Lines{"Zone enter Ball", "Ball enter Zone"}));
}

}  // namespace
}  // namespace gh
