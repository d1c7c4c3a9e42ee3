#pragma once
#include "engine/scene/Behaviour.h"

namespace gh {

// Shows or hides its object from a toggle's value: a template binds OnToggleChange to the toggle's
// onValueChanged. The object is shown while the value differs from InvertValue.
class ToggleSetActive : public Behaviour {
    GH_OBJECT(ToggleSetActive, Behaviour)
public:
    bool InvertValue = false;

    template <class B>
    static void Reflect(B& t) {
        t.Field("InvertValue", &ToggleSetActive::InvertValue)
            .Method("OnToggleChange", &ToggleSetActive::OnToggleChange);
    }

    void OnToggleChange(bool isOn);
};

}  // namespace gh
