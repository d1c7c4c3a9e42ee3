/*
 * Declares the common state machine of interactive controls: event handlers feed three private
 * flags, and currentSelectionState combines them with interactivity into one state that picks the
 * tint. Derived controls that override a handler or OnEnable need to call the base version, as
 * Slider does, or the flags and the tint fall behind.
 */
#pragma once
#include "engine/object/EnumInfo.h"
#include "engine/object/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace gh {

// Base of the controls (button, toggle, slider, input field): interactivity (its own flag and the
// canvas groups above it), the pointer state, selection by the event system, and the colour tint of
// its target graphic (applied at once; no fade is simulated).
class Selectable : public Behaviour,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public SelectHandler,
                   public DeselectHandler {
    GH_OBJECT(Selectable, Behaviour)
public:
    // UpdateVisualState acts only on ColorTint; with the other values it leaves the graphic
    // untouched.
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    friend constexpr auto DescribeEnum(Transition) {
        return MakeEnumInfo<Transition>("Transition", {{"None", Transition::None},
                                                       {"ColorTint", Transition::ColorTint},
                                                       {"SpriteSwap", Transition::SpriteSwap},
                                                       {"Animation", Transition::Animation}});
    }
    // The numbers are not the priority; currentSelectionState sets that by the order of its
    // checks.
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    template <class B>
    static void Reflect(B& t) {
        // Goes through the setter, so a change also drops the selection and refreshes the tint.
        // The plain fields below are written directly and show at the next state update.
        t.Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
            .Field("transition", &Selectable::transition)
            .Field("targetGraphic", &Selectable::targetGraphic)
            .Field("normalColor", &Selectable::normalColor)
            .Field("highlightedColor", &Selectable::highlightedColor)
            .Field("pressedColor", &Selectable::pressedColor)
            .Field("selectedColor", &Selectable::selectedColor)
            .Field("disabledColor", &Selectable::disabledColor)
            .Field("colorMultiplier", &Selectable::colorMultiplier);
    }

    Transition transition = Transition::ColorTint;
    // May stay empty when the object has no graphic; the control then works without a tint.
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    // Scales the chosen state colour before it reaches the graphic; 1 leaves it as it is.
    float colorMultiplier = 1;

    // The control's own flag alone, which can be true while a canvas group blocks it. Use
    // IsInteractable to decide whether to react.
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool v);
    // Its own flag and every canvas group above it.
    bool IsInteractable() const;
    bool IsActive() const { return isActiveAndEnabled(); }
    // Computed on each call and not stored, so it also reflects canvas group changes that have not
    // yet reached the tint.
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return m_pointerInside; }
    bool isPointerDown() const { return m_pointerDown; }
    void Select();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;

    void Awake() override;
    // Catches up with changes made while the control was disabled.
    void OnEnable() override { UpdateVisualState(); }
    void OnDisable() override;

protected:
    void UpdateVisualState();

private:
    bool m_interactable = true;
    // Independent of each other: more than one can be true at once.
    bool m_pointerInside = false, m_pointerDown = false, m_hasSelection = false;
};

}  // namespace gh
