#pragma once
#include <string>
#include <string_view>

#include "engine/object/Object.h"

namespace gh {

// A clip of animation as the headless engine plays it: a length in seconds and whether it loops.
// Nothing is posed; players (Animation, Animator states) keep its time. Loaded from its JSON file
// (docs/formats.md): {"format": "gamehost.clip/1", "length": 1.5, "loop": true}.
class AnimationClip : public Object {
    GH_OBJECT(AnimationClip, Object)
public:
    static constexpr const char* kFormat = "gamehost.clip/1";

    AnimationClip() = default;
    AnimationClip(std::string name, float length, bool loop);
    // Null (with `error`) for bad JSON, another format or values of the wrong shape.
    static AnimationClip* FromJson(std::string_view bytes, std::string name, std::string* error = nullptr);

    // Seconds, above 0.
    float length() const { return m_length; }
    bool isLooping() const { return m_loop; }

private:
    float m_length = 1;
    bool m_loop = false;
};

}  // namespace gh
