/*
 * Declares a control that holds a number in a range and changes it through property setters or
 * pointer presses and drags. SetValue and SetValueWithoutNotify share one private entry, Set, and
 * differ just in the flag they hand it. Changing the range or whole-number mode stores the
 * setting, then sends the current value through Set again. Changing a rectangle or the direction
 * leaves the value alone and calls UpdateVisuals.
 */
#pragma once
#include "engine/object/EnumInfo.h"
#include "engine/object/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace gh {

// A value between minValue and maxValue (0..1 unless set) chosen by pressing or dragging along the
// fill or handle area. The fill rectangle's anchors follow the value, and so does the handle.
class Slider : public Selectable, public DragHandler, public InitializePotentialDragHandler {
    GH_OBJECT(Slider, Selectable)
public:
    // A new direction needs a row in DescribeEnum and a case in axis() and reverse(); without one
    // it would count as vertical and not reversed.
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    friend constexpr auto DescribeEnum(Direction) {
        return MakeEnumInfo<Direction>("Direction", {{"LeftToRight", Direction::LeftToRight},
                                                     {"RightToLeft", Direction::RightToLeft},
                                                     {"BottomToTop", Direction::BottomToTop},
                                                     {"TopToBottom", Direction::TopToBottom}});
    }
    using SliderEvent = UIEvent<float>;

    template <class B>
    static void Reflect(B& t) {
        t.Property("fillRect", &Slider::GetFillRect, &Slider::SetFillRect)
            .Property("handleRect", &Slider::GetHandleRect, &Slider::SetHandleRect)
            .Property("direction", &Slider::direction, &Slider::SetDirection)
            .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
            .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
            .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
            // Loading sets the value without notifying; scripts' value notifies.
            .Property("value", &Slider::value, &Slider::SetValueWithoutNotify, FieldAccess::TemplatesOnly)
            .Field("onValueChanged", &Slider::m_onValueChanged)
            .Method("SetValue", &Slider::SetValue);
    }

    Ref<RectTransform> GetFillRect() const { return m_fillRect; }
    void SetFillRect(Ref<RectTransform> r) {
        m_fillRect = r;
        // Runs after the store, so the visuals are worked out with the new rectangle.
        UpdateVisuals();
    }
    Ref<RectTransform> GetHandleRect() const { return m_handleRect; }
    void SetHandleRect(Ref<RectTransform> r) {
        m_handleRect = r;
        UpdateVisuals();
    }
    Direction direction() const { return m_direction; }
    void SetDirection(Direction d) {
        m_direction = d;
        UpdateVisuals();
    }
    float minValue() const { return m_minValue; }
    void SetMinValue(float v) {
        m_minValue = v;
        // The stored value passes through Set again because the range it was set under has
        // changed; false asks for no callback.
        Set(m_value, false);
    }
    float maxValue() const { return m_maxValue; }
    void SetMaxValue(float v) {
        m_maxValue = v;
        Set(m_value, false);
    }
    bool wholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool v) {
        m_wholeNumbers = v;
        // As with the range setters, the existing value is set again under the new mode, without
        // asking for a callback.
        Set(m_value, false);
    }

    float value() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    // Hands out the slider's own event, not a copy, so listeners added through it stay with the
    // slider; the reference must not outlive it.
    SliderEvent& onValueChanged() { return m_onValueChanged; }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnEnable() override;

private:
    // Axis index: 0 for the two horizontal directions, 1 for the two vertical ones. RightToLeft
    // gives axis 0 with reverse() true; BottomToTop gives axis 1 with reverse() false.
    int axis() const {
        return m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft ? 0 : 1;
    }
    bool reverse() const {
        return m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom;
    }
    float ClampValue(float v) const;
    void Set(float v, bool sendCallback);
    void UpdateVisuals();
    void UpdateDrag(PointerEventData& e);

    Ref<RectTransform> m_fillRect, m_handleRect;
    Direction m_direction = Direction::LeftToRight;
    float m_minValue = 0, m_maxValue = 1;
    bool m_wholeNumbers = false;
    // Starts at the lower end of the default 0..1 range.
    float m_value = 0;
    Vector2 m_offset;
    SliderEvent m_onValueChanged;
};

}  // namespace gh
