#pragma once
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/object/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/FieldValue.h"
#include "engine/ui/Image.h"

namespace gh {

// An image that switches its sprite by named state. The names and sprites come from the template
// (`states`); the map from name to sprite is built once, when the component is created (or at the
// first TriggerState), so later changes to `states` are not seen.
class StateImage : public Behaviour {
    GH_OBJECT(StateImage, Behaviour)
public:
    struct State {
        std::string state;
        Ref<Sprite> sprite;
    };

    std::vector<State> states;
    // The current state's name; building the map sets it to the first entry's.
    std::string curState;

    template <class B>
    static void Reflect(B& t) {
        t.Field("states", &StateImage::states).Field("curState", &StateImage::curState);
    }

    // Switches to `state` (and, with setNativeSize, sizes the image to the sprite); a name the map
    // lacks changes nothing.
    void TriggerState(const std::string& state, bool setNativeSize = false);
    // The sprite of `state`, of curState when none is given. Throws std::out_of_range for a name the
    // map lacks.
    Sprite* GetSprite(const std::optional<std::string>& state);

protected:
    void Awake() override;

private:
    // Takes the image of this object and maps the states in order. A name listed twice throws
    // std::invalid_argument naming it, with the entries before it mapped; no states throw too.
    void Init();

    Ref<Image> m_Image;
    std::optional<std::map<std::string, Ref<Sprite>>> stateMapping;
};

template <>
struct FieldTraits<StateImage::State> : RecordTraits<StateImage::State> {
    using R = StateImage::State;
    static auto Layout() {
        return std::make_tuple(RecordField<R, std::string>{"state", &R::state},
                               RecordField<R, Ref<Sprite>>{"sprite", &R::sprite});
    }
};

}  // namespace gh
