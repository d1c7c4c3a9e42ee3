#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace gh {

// Raises onClick for a click (press and release on it) or a submit, while active and interactable.
class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
    GH_OBJECT(Button, Selectable)
public:
    using ButtonClickedEvent = UIEvent<>;

    template <class B>
    static void Reflect(B& t) {
        t.Field("onClick", &Button::m_onClick).Method("Press", &Button::Press);
    }

    ButtonClickedEvent& onClick() { return m_onClick; }
    void SetOnClick(ButtonClickedEvent e) { m_onClick = std::move(e); }

    // Raises onClick when the button is active and interactable.
    void Press();
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

private:
    ButtonClickedEvent m_onClick;
};

}  // namespace gh
