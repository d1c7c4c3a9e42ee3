/*
 * Builds a clip from its JSON text, or gives null and the reason when the text cannot be read.
 */
#include "engine/anim/AnimationClip.h"

#include <nlohmann/json.hpp>

#include "engine/anim/detail/MotionJson.h"

namespace gh {

AnimationClip::AnimationClip(std::string name, float length, bool loop) : m_length(length), m_loop(loop) {
    SetName(std::move(name));
}

AnimationClip* AnimationClip::FromJson(std::string_view bytes, std::string name, std::string* error) {
    nlohmann::json doc;
    std::string why;
    float length = 1;
    bool loop = false;
    // The order matters: ReadMotion runs only on a document that parsed, and `why` keeps the
    // reason of whichever step failed.
    if (!detail::ParseDocument(bytes, kFormat, doc, why) || !detail::ReadMotion(doc, length, loop, why)) {
        if (error) *error = why;
        return nullptr;
    }
    return new AnimationClip(std::move(name), length, loop);
}

}  // namespace gh
