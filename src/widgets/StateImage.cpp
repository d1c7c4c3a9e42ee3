/*
 * Swaps an image's sprite by state name through a map built from the serialised list. Awake builds
 * the map, and both lookups build it on demand, so they work before Awake has run. A switch
 * records the new name first, and that name is what a lookup without an argument falls back on.
 */
#include "widgets/StateImage.h"

#include <stdexcept>

#include "engine/scene/SceneObject.h"

namespace gh {

void StateImage::Awake() {
    if (!stateMapping) Init();
}

void StateImage::Init() {
    m_Image = GetComponent<Image>();
    stateMapping.emplace();
    for (const State& s : states)
        if (!stateMapping->emplace(s.state, s.sprite).second)
            throw std::invalid_argument("StateImage: '" + gameObject()->GetName() + "' lists the state '" +
                                        s.state + "' twice");
    if (states.empty())
        throw std::invalid_argument("StateImage: '" + gameObject()->GetName() + "' lists no states");
    curState = states.front().state;
}

void StateImage::TriggerState(const std::string& state, bool setNativeSize) {
    if (!stateMapping) Init();
    auto it = stateMapping->find(state);
    if (it == stateMapping->end()) return;
    // The name is recorded before the image is checked, so the state changes even when there is no
    // image to show it.
    curState = state;
    Image* image = m_Image.Get();
    if (!image) return;
    image->SetSprite(it->second.Get());
    if (setNativeSize) image->SetNativeSize();
}

Sprite* StateImage::GetSprite(const std::optional<std::string>& state) {
    if (!stateMapping) Init();
    // With no name given, the current state is looked up.
    const std::string& name = state ? *state : curState;
    auto it = stateMapping->find(name);
    if (it == stateMapping->end())
        throw std::out_of_range("StateImage.GetSprite: '" + gameObject()->GetName() + "' has no state '" +
                                name + "'");
    return it->second.Get();
}

}  // namespace gh
