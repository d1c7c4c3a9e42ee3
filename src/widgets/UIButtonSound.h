#pragma once
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/ui/EventHandlers.h"

namespace gh {

// Plays its click sound through the audio manager on every click of its object: an overlapping
// one-shot at volume scale 1 (heard whatever the effects switch says).
class UIButtonSound : public Behaviour, public PointerClickHandler {
    GH_OBJECT(UIButtonSound, Behaviour)
public:
    // A clip path for the asset manager.
    std::string soundName = "Music/sfx_ui_button_in";

    template <class B>
    static void Reflect(B& t) {
        t.Field("soundName", &UIButtonSound::soundName);
    }

    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace gh
