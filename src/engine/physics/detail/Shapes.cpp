/*
 * Answers ray and overlap questions on world shapes, picking the routine by kind. Boxes are
 * handled in their own frame by projecting onto their axes, which must be unit length for the
 * projections to compare with the half sizes. The sphere ray test likewise needs a ray direction
 * of length 1.
 */
#include "engine/physics/detail/Shapes.h"

#include <cmath>

namespace gh::detail {

namespace {

using Kind = WorldShape::Kind;

float Component(const Vector3& v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// Slab test: each axis gives the span of t between its two faces, and the ray is in the box where
// the three spans overlap. The latest entry decides the face hit. With h 1, o -3 and d 1 the span
// is 2 to 4, entered through the -h face, so the normal points back towards the origin.
bool RaycastBox(const WorldShape& s, const Ray& ray, float maxDistance, float& distance, Vector3& normal) {
    Vector3 rel = ray.origin - s.center;
    float tEnter = -INFINITY, tExit = INFINITY;
    int enterAxis = -1;
    float enterSign = 0;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        float o = Vector3::Dot(rel, s.axes[i]);
        float d = Vector3::Dot(ray.direction, s.axes[i]);
        float h = Component(s.half, i);
        // A start exactly on a face counts as outside, so such a ray can hit at distance 0.
        if (std::fabs(o) >= h) inside = false;
        // Parallel to this pair of faces: a miss when outside them, otherwise this axis sets no
        // bound.
        if (std::fabs(d) < 1e-12f) {
            if (std::fabs(o) > h) return false;
            continue;
        }
        float t1 = (-h - o) / d, t2 = (h - o) / d;
        float sign = -1;  // entering through the -h face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = i;
            enterSign = sign;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    if (inside || enterAxis < 0 || tEnter < 0 || tEnter > maxDistance) return false;
    distance = tEnter;
    normal = s.axes[enterAxis] * enterSign;
    return true;
}

// Solves t*t + 2*b*t + c = 0, and b above 0 means heading away from the centre. For radius 1 and a
// start 3 before the centre, c is 8, b is -3, disc is 1 and t is 2.
bool RaycastSphere(const WorldShape& s, const Ray& ray, float maxDistance, float& distance, Vector3& normal) {
    Vector3 rel = ray.origin - s.center;
    float c = Vector3::Dot(rel, rel) - s.radius * s.radius;
    if (c <= 0) return false;  // starts inside
    float b = Vector3::Dot(rel, ray.direction);
    float disc = b * b - c;
    if (b > 0 || disc < 0) return false;
    float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDistance) return false;
    distance = t;
    normal = (ray.GetPoint(t) - s.center).Normalized();
    return true;
}

// The point of the box closest to p.
Vector3 ClosestOnBox(const WorldShape& box, Vector3 p) {
    Vector3 rel = p - box.center, out = box.center;
    for (int i = 0; i < 3; ++i) {
        float h = Component(box.half, i);
        float d = std::fmax(-h, std::fmin(h, Vector3::Dot(rel, box.axes[i])));
        out += box.axes[i] * d;
    }
    return out;
}

// A sphere centre inside the box is its own closest point, so the distance is 0.
bool SphereBox(const WorldShape& sphere, const WorldShape& box) {
    Vector3 q = ClosestOnBox(box, sphere.center);
    return (q - sphere.center).SqrMagnitude() < sphere.radius * sphere.radius;
}

// Separating axes of two oriented boxes: their 3 + 3 face normals and the 9 edge cross products.
bool BoxBox(const WorldShape& a, const WorldShape& b) {
    Vector3 t = b.center - a.center;
    auto separates = [&](Vector3 axis) {
        float len = axis.Magnitude();
        if (len < 1e-6f) return false;  // parallel edges: covered by the face axes
        axis = axis / len;
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += Component(a.half, i) * std::fabs(Vector3::Dot(a.axes[i], axis));
            rb += Component(b.half, i) * std::fabs(Vector3::Dot(b.axes[i], axis));
        }
        // Two aligned boxes of half size 0.5 with centres 1 apart give 1 >= 1, so touching counts
        // as separated.
        return std::fabs(Vector3::Dot(t, axis)) >= ra + rb;
    };
    for (int i = 0; i < 3; ++i)
        if (separates(a.axes[i]) || separates(b.axes[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separates(Vector3::Cross(a.axes[i], b.axes[j]))) return false;
    return true;
}

}  // namespace

bool RaycastShape(const WorldShape& s, const Ray& ray, float maxDistance, float& distance, Vector3& normal) {
    return s.kind == Kind::Box ? RaycastBox(s, ray, maxDistance, distance, normal)
                               : RaycastSphere(s, ray, maxDistance, distance, normal);
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    if (a.kind == Kind::Sphere && b.kind == Kind::Sphere) {
        float r = a.radius + b.radius;
        return (a.center - b.center).SqrMagnitude() < r * r;
    }
    if (a.kind == Kind::Sphere) return SphereBox(a, b);
    if (b.kind == Kind::Sphere) return SphereBox(b, a);
    return BoxBox(a, b);
}

}  // namespace gh::detail
