// The engine's math module for scripts: vectors, colours, quaternions, rectangles, as value objects.
// Each member has a one-line comment that docs/scripting.md follows.
#include <cstdio>
#include <string>

#include "bind/EnginePublishing.h"
#include "bind/LuaState.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace gh {

namespace {

std::string Fmt(const char* fmt, double a, double b, double c = 0, double d = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}

void PublishVector2(LuaState& s) {
    s.Class<Vector2>("Vector2")
        // Vector2.New([x [, y]]) or Vector2(x, y)
        .Constructor(WithDefaults([](float x, float y) { return Vector2(x, y); }, 0.0f, 0.0f))
        // v.x, v.y; v.magnitude, v.sqrMagnitude, v.normalized
        .Field("x", &Vector2::x)
        .Field("y", &Vector2::y)
        .Property("magnitude", &Vector2::Magnitude)
        .Property("sqrMagnitude", &Vector2::SqrMagnitude)
        .Property("normalized", &Vector2::Normalized)
        // Vector2.zero, .one, .up, .down, .left, .right
        .StaticProperty("zero", [] { return Vector2::zero(); })
        .StaticProperty("one", [] { return Vector2::one(); })
        .StaticProperty("up", [] { return Vector2(0, 1); })
        .StaticProperty("down", [] { return Vector2(0, -1); })
        .StaticProperty("left", [] { return Vector2(-1, 0); })
        .StaticProperty("right", [] { return Vector2(1, 0); })
        // Vector2.Dot(a, b), .Distance(a, b), .Scale(a, b), .Lerp(a, b, t)
        .Static("Dot", &Vector2::Dot)
        .Static("Distance", &Vector2::Distance)
        .Static("Scale", &Vector2::Scale)
        .Static("Lerp", &Vector2::Lerp)
        // a + b, a - b, v * s, s * v, v / s, -v, a == b, tostring(v) "(x, y)"
        .Meta("__add", [](Vector2 a, Vector2 b) { return a + b; })
        .Meta("__sub", [](Vector2 a, Vector2 b) { return a - b; })
        .Meta(
            "__mul", [](Vector2 a, float k) { return a * k; }, [](float k, Vector2 a) { return a * k; })
        .Meta("__div", [](Vector2 a, float k) { return a / k; })
        .Meta("__unm", [](Vector2 a, const LuaValue&) { return -a; })
        .Meta("__eq", [](Vector2 a, Vector2 b) { return a == b; })
        .ToString([](const Vector2& v) { return Fmt("(%.2f, %.2f)", v.x, v.y); });
}

void PublishVector3(LuaState& s) {
    s.Class<Vector3>("Vector3")
        // Vector3.New([x [, y [, z]]]) or Vector3(x, y, z)
        .Constructor(
            WithDefaults([](float x, float y, float z) { return Vector3(x, y, z); }, 0.0f, 0.0f, 0.0f))
        // v.x, v.y, v.z; v.magnitude, v.sqrMagnitude, v.normalized
        .Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z)
        .Property("magnitude", &Vector3::Magnitude)
        .Property("sqrMagnitude", &Vector3::SqrMagnitude)
        .Property("normalized", &Vector3::Normalized)
        // Vector3.zero, .one, .up, .down, .left, .right, .forward, .back
        .StaticProperty("zero", [] { return Vector3::zero(); })
        .StaticProperty("one", [] { return Vector3::one(); })
        .StaticProperty("up", [] { return Vector3::up(); })
        .StaticProperty("down", [] { return Vector3(0, -1, 0); })
        .StaticProperty("left", [] { return Vector3(-1, 0, 0); })
        .StaticProperty("right", [] { return Vector3::right(); })
        .StaticProperty("forward", [] { return Vector3::forward(); })
        .StaticProperty("back", [] { return Vector3(0, 0, -1); })
        // Vector3.Dot, .Cross, .Distance, .Scale, .Lerp (t clamped to 0..1), .LerpUnclamped
        .Static("Dot", &Vector3::Dot)
        .Static("Cross", &Vector3::Cross)
        .Static("Distance", &Vector3::Distance)
        .Static("Scale", &Vector3::Scale)
        .Static("Lerp", &Vector3::Lerp)
        .Static("LerpUnclamped", &Vector3::LerpUnclamped)
        // a + b, a - b, v * s, s * v, v / s, -v, a == b, tostring(v) "(x, y, z)"
        .Meta("__add", [](Vector3 a, Vector3 b) { return a + b; })
        .Meta("__sub", [](Vector3 a, Vector3 b) { return a - b; })
        .Meta(
            "__mul", [](Vector3 a, float k) { return a * k; }, [](float k, Vector3 a) { return a * k; })
        .Meta("__div", [](Vector3 a, float k) { return a / k; })
        .Meta("__unm", [](Vector3 a, const LuaValue&) { return -a; })
        .Meta("__eq", [](Vector3 a, Vector3 b) { return a == b; })
        .ToString([](const Vector3& v) { return Fmt("(%.2f, %.2f, %.2f)", v.x, v.y, v.z); });
}

void PublishVector4(LuaState& s) {
    s.Class<Vector4>("Vector4")
        // Vector4.New([x [, y [, z [, w]]]]) or Vector4(x, y, z, w): material vector properties and the like
        .Constructor(WithDefaults([](float x, float y, float z, float w) { return Vector4(x, y, z, w); },
                                  0.0f, 0.0f, 0.0f, 0.0f))
        // v.x, v.y, v.z, v.w
        .Field("x", &Vector4::x)
        .Field("y", &Vector4::y)
        .Field("z", &Vector4::z)
        .Field("w", &Vector4::w)
        // a == b, tostring(v) "(x, y, z, w)"
        .Meta("__eq", [](Vector4 a, Vector4 b) { return a == b; })
        .ToString([](const Vector4& v) { return Fmt("(%.2f, %.2f, %.2f, %.2f)", v.x, v.y, v.z, v.w); });
}

void PublishColor(LuaState& s) {
    s.Class<Color>("Color")
        // Color.New(r, g, b [, a=1]) or Color(r, g, b, a); components 0..1
        .Constructor(WithDefaults([](float r, float g, float b, float a) { return Color(r, g, b, a); }, 0.0f,
                                  0.0f, 0.0f, 1.0f))
        // c.r, c.g, c.b, c.a
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a)
        // Color.white, .black, .clear, .red, .green, .blue, .yellow, .gray
        .StaticProperty("white", [] { return Color::white(); })
        .StaticProperty("black", [] { return Color::black(); })
        .StaticProperty("clear", [] { return Color::clear(); })
        .StaticProperty("red", [] { return Color(1, 0, 0, 1); })
        .StaticProperty("green", [] { return Color(0, 1, 0, 1); })
        .StaticProperty("blue", [] { return Color(0, 0, 1, 1); })
        .StaticProperty("yellow", [] { return Color(1, 0.92f, 0.016f, 1); })
        .StaticProperty("gray", [] { return Color(0.5f, 0.5f, 0.5f, 1); })
        // Color.Lerp(a, b, t)
        .Static("Lerp", &Color::Lerp)
        // a + b, a - b, a * b, c * s, a == b, tostring(c) "RGBA(r, g, b, a)"
        .Meta("__add", [](Color a, Color b) { return a + b; })
        .Meta("__sub", [](Color a, Color b) { return a - b; })
        .Meta(
            "__mul", [](Color a, Color b) { return a * b; }, [](Color a, float k) { return a * k; },
            [](float k, Color a) { return a * k; })
        .Meta("__eq", [](Color a, Color b) { return a == b; })
        .ToString([](const Color& c) { return Fmt("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a); });
}

void PublishQuaternion(LuaState& s) {
    s.Class<Quaternion>("Quaternion")
        // Quaternion.New(x, y, z, w)
        .Constructor(WithDefaults([](float x, float y, float z, float w) { return Quaternion(x, y, z, w); },
                                  0.0f, 0.0f, 0.0f, 1.0f))
        // q.x, q.y, q.z, q.w; q.eulerAngles (degrees); q.normalized
        .Field("x", &Quaternion::x)
        .Field("y", &Quaternion::y)
        .Field("z", &Quaternion::z)
        .Field("w", &Quaternion::w)
        .Property("eulerAngles", &Quaternion::EulerAngles)
        .Property("normalized", &Quaternion::Normalized)
        // Quaternion.identity
        .StaticProperty("identity", [] { return Quaternion::identity(); })
        // Quaternion.Euler(x, y, z) or Quaternion.Euler(v): degrees, applied Z, X, then Y
        .Static(
            "Euler", [](float x, float y, float z) { return Quaternion::Euler(x, y, z); },
            [](Vector3 e) { return Quaternion::Euler(e); })
        // Quaternion.AngleAxis(degrees, axis), .LookRotation(forward [, up]), .Slerp(a, b, t),
        // .Inverse(q), .Dot(a, b), .Angle(a, b)
        .Static("AngleAxis", &Quaternion::AngleAxis)
        .Static("LookRotation", WithDefaults(&Quaternion::LookRotation, Vector3::up()))
        .Static("Slerp", &Quaternion::Slerp)
        .Static("Inverse", &Quaternion::Inverse)
        .Static("Dot", &Quaternion::Dot)
        .Static("Angle", &Quaternion::Angle)
        // a * b (rotations combined), q * v (v rotated), a == b
        .Meta(
            "__mul", [](Quaternion a, Quaternion b) { return a * b; },
            [](Quaternion a, Vector3 v) { return a * v; })
        .Meta("__eq", [](Quaternion a, Quaternion b) { return a == b; })
        .ToString([](const Quaternion& q) { return Fmt("(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w); });
}

void PublishRect(LuaState& s) {
    s.Class<Rect>("Rect")
        // Rect.New(x, y, width, height)
        .Constructor(WithDefaults([](float x, float y, float w, float h) { return Rect(x, y, w, h); }, 0.0f,
                                  0.0f, 0.0f, 0.0f))
        // r.x, r.y, r.width, r.height; r.xMin, r.yMin, r.xMax, r.yMax, r.center, r.size
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height)
        .Property("xMin", &Rect::xMin)
        .Property("yMin", &Rect::yMin)
        .Property("xMax", &Rect::xMax)
        .Property("yMax", &Rect::yMax)
        .Property("center", &Rect::center)
        .Property("size", &Rect::size)
        // r:Contains(point)
        .Method("Contains", &Rect::Contains)
        .Meta("__eq", [](const Rect& a, const Rect& b) { return a == b; })
        .ToString([](const Rect& r) {
            return Fmt("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", r.x, r.y, r.width, r.height);
        });
}

}  // namespace

void PublishEngineMath(LuaState& s) {
    PublishVector2(s);
    PublishVector3(s);
    PublishVector4(s);
    PublishColor(s);
    PublishQuaternion(s);
    PublishRect(s);
}

}  // namespace gh
