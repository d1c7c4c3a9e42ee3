#pragma once
#include <cmath>

#include "engine/render/Ray.h"

namespace gh {

// The plane of points p with Dot(normal, p) + distance = 0.
struct Plane {
    Vector3 normal{0, 0, 1};
    float distance = 0;
    Plane() = default;
    Plane(Vector3 inNormal, Vector3 inPoint)
        : normal(inNormal.Normalized()), distance(-Vector3::Dot(normal, inPoint)) {}

    float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
    // The distance along the ray to the plane; false when the ray is parallel to it or points away
    // (then `enter` is 0 for parallel rays and the negative distance otherwise).
    bool Raycast(const Ray& ray, float& enter) const {
        float vdot = Vector3::Dot(ray.direction, normal);
        float ndot = -Vector3::Dot(ray.origin, normal) - distance;
        if (std::fabs(vdot) < 1e-12f) {
            enter = 0;
            return false;
        }
        enter = ndot / vdot;
        return enter > 0;
    }
};

}  // namespace gh
