/*
 * Raycasts scan the enabled colliders, filter them by layer and keep the nearest hit. Simulate
 * takes the shapes of the live colliders once, tests the pairs and compares the overlaps with
 * those stored by the step before. The differences go out through Tell, once for each side of a
 * pair. Install hooks Simulate to the fixed step.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/Player.h"
#include "engine/physics/Collider.h"
#include "engine/physics/TriggerReceiver.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace gh {

namespace {

// The range test comes first because shifting 32 bits by a negative amount, or by 32 and more, is
// undefined. With the default mask, layer 2 finds a 0 bit and layer 0 a 1.
bool InMask(const Collider& c, int layerMask) {
    int layer = c.gameObject()->layer();
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(layerMask) >> layer) & 1u);
}

// Tells the receivers on `self`'s object that `other` came or went.
void Tell(const Ref<Collider>& self, const Ref<Collider>& other, bool enter) {
    if (!self || !other) return;
    // Iterates over a copy, since a receiver may add or remove components of this object.
    std::vector<Ref<Component>> comps(self->gameObject()->Components().begin(),
                                      self->gameObject()->Components().end());
    for (const Ref<Component>& c : comps) {
        // Asked again for each component: an earlier receiver may have destroyed or disabled this
        // one, or destroyed other.
        if (!c || !other || !c->IsBehaviour() || !static_cast<Behaviour*>(c.Get())->isActiveAndEnabled())
            continue;
        auto* receiver = dynamic_cast<TriggerReceiver*>(c.Get());
        if (!receiver) continue;
        World::CallHook([&] {
            if (enter)
                receiver->OnTriggerEnter(*other);
            else
                receiver->OnTriggerExit(*other);
        });
    }
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    // Negated so that NaN fails too; the length test drops a zero direction.
    if (!(maxDistance >= 0) || ray.direction.SqrMagnitude() < 0.5f) return false;
    bool found = false;
    RaycastHit best;
    for (Collider* c : Collider::Active()) {
        if (!InMask(*c, layerMask)) continue;
        RaycastHit h;
        // At equal distances the collider enabled first wins.
        if (c->Raycast(ray, h, maxDistance) && (!found || h.distance < best.distance)) {
            best = h;
            found = true;
        }
    }
    if (found) hit = best;
    return found;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}

void Physics::Simulate() {
    std::vector<Collider*> live = Collider::Active();
    std::vector<detail::WorldShape> shapes;
    shapes.reserve(live.size());
    for (Collider* c : live) shapes.push_back(c->Shape());

    std::vector<Contact> now;
    for (size_t i = 0; i < live.size(); ++i)
        for (size_t j = i + 1; j < live.size(); ++j) {
            if (!live[i]->isTrigger && !live[j]->isTrigger) continue;
            if (live[i]->gameObject() == live[j]->gameObject()) continue;
            if (detail::Overlaps(shapes[i], shapes[j])) now.push_back({live[i], live[j]});
        }

    // Order is ignored because a collider enabled anew can move behind its partner, turning pair
    // (A, B) into (B, A).
    auto same = [](const Contact& x, const Contact& y) {
        return (x.a == y.a && x.b == y.b) || (x.a == y.b && x.b == y.a);
    };
    // The null test covers destroyed colliders, the search those no longer enabled; neither kind
    // leads to an exit call.
    auto taking = [&live](const Ref<Collider>& c) {
        return c && std::find(live.begin(), live.end(), c.Get()) != live.end();
    };
    std::vector<Contact> before;
    before.swap(s_contacts);
    // Stored before any receiver runs, so ContactCount already gives the new count inside the
    // callbacks.
    s_contacts = now;
    // Ends first, then starts; receivers may destroy or move anything, so every step re-checks.
    for (const Contact& c : before)
        if (taking(c.a) && taking(c.b) &&
            std::none_of(now.begin(), now.end(), [&](const Contact& n) { return same(n, c); })) {
            Tell(c.a, c.b, false);
            Tell(c.b, c.a, false);
        }
    for (const Contact& c : now)
        if (std::none_of(before.begin(), before.end(), [&](const Contact& b) { return same(b, c); })) {
            Tell(c.a, c.b, true);
            Tell(c.b, c.a, true);
        }
}

void Physics::Install() {
    static const bool installed = [] {
        Player::AddPhaseHook(Player::Phase::FixedStep, &Physics::Simulate);
        return true;
    }();
    (void)installed;
}

}  // namespace gh
