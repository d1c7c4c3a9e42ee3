#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"

namespace gh {

namespace detail {
inline float TweenLerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vector2 TweenLerp(Vector2 a, Vector2 b, float t) {
    return a + (b - a) * t;
}
inline Vector3 TweenLerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}
inline Vector4 TweenLerp(Vector4 a, Vector4 b, float t) {
    return a + (b - a) * t;
}
inline Color TweenLerp(Color a, Color b, float t) {
    return a + (b - a) * t;
}
// Whole numbers: the nearest one on the way, computed wide so that any two 32-bit values work and
// curves that overshoot stay in range.
inline int32_t TweenLerp(int32_t a, int32_t b, float t) {
    double v = std::round(a + (static_cast<double>(b) - a) * t);
    if (!(v == v)) return a;
    return static_cast<int32_t>(std::clamp(v, double{INT32_MIN}, double{INT32_MAX}));
}
}  // namespace detail

// A tween of one value read and written through a getter and a setter. The start value is read when
// the tween first runs (after its delay); the last step writes the end value exactly.
template <class T>
class Tweener : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    static Tweener* Create(Getter get, Setter set, T end, float duration) {
        return new Tweener(std::move(get), std::move(set), end, duration);
    }

    // The end value is added to the start value.
    Tweener* SetRelative(bool v = true) {
        m_relative = v;
        return this;
    }
    // Plays from `from` to the current value instead.
    Tweener* From(T from) {
        m_hasFrom = true;
        m_from = from;
        return this;
    }
    T startValue() const { return m_start; }
    T endValue() const { return m_end; }

protected:
    Tweener(Getter get, Setter set, T end, float duration)
        : Tween(duration), m_get(std::move(get)), m_set(std::move(set)), m_end(end) {}

    void Startup() override {
        T current = m_get ? m_get() : T{};
        if (m_relative) m_end = current + m_end;
        if (m_hasFrom) {
            m_start = m_from;
            m_end = current;
        } else {
            m_start = current;
        }
    }
    void Apply(float eased, bool atEnd) override {
        if (m_set) m_set(atEnd ? m_end : detail::TweenLerp(m_start, m_end, eased));
    }

private:
    Getter m_get;
    Setter m_set;
    T m_start{}, m_end{}, m_from{};
    bool m_relative = false, m_hasFrom = false;
};

}  // namespace gh
