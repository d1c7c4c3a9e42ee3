#pragma once
#include <limits>
#include <vector>

#include "engine/object/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"

namespace gh {

class Collider;

// Raycasts against the colliders and the trigger contacts between them.
//
// Contacts: at every fixed step (after FixedUpdate) each pair of colliders on different objects, at
// least one of them a trigger, that overlaps is a contact. A contact that starts tells
// OnTriggerEnter, one that ends OnTriggerExit, to the receivers (TriggerReceiver) on both objects,
// first those of the collider enabled earlier. Shapes that only touch make no contact. A contact
// whose collider is disabled, deactivated or destroyed ends without a word. There are no rigid
// bodies: nothing moves by itself and nothing is pushed apart.
class Physics {
public:
    // Every layer but "Ignore Raycast" (2).
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider the ray enters within maxDistance whose object's layer is in layerMask;
    // false when there is none (or for a zero direction or a negative or NaN distance).
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers);

    // One fixed step of contacts (the player runs it; tests may too).
    static void Simulate();
    // Contacts standing since the last step.
    static size_t ContactCount() { return s_contacts.size(); }
    // Joins the player's fixed step; once per process.
    static void Install();

private:
    struct Contact {
        Ref<Collider> a, b;  // a was enabled before b
    };
    static inline std::vector<Contact> s_contacts;
};

}  // namespace gh
