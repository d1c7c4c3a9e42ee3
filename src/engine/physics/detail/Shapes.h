#pragma once
#include <array>

#include "engine/math/Vector.h"
#include "engine/render/Ray.h"

namespace gh::detail {

// A collider in world space: an oriented box (centre, unit axes, half sizes along them) or a sphere.
struct WorldShape {
    enum class Kind { Box, Sphere } kind = Kind::Box;
    Vector3 center;
    std::array<Vector3, 3> axes{Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
    Vector3 half;      // boxes
    float radius = 0;  // spheres
};

// The first point where the ray enters the shape within maxDistance: its distance and the surface
// normal there. A ray that starts inside the shape does not hit it.
bool RaycastShape(const WorldShape& s, const Ray& ray, float maxDistance, float& distance, Vector3& normal);
// Whether the two shapes overlap; shapes that only touch do not.
bool Overlaps(const WorldShape& a, const WorldShape& b);

}  // namespace gh::detail
