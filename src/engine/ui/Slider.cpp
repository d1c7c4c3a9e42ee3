/*
 * Maps a value between two bounds to a 0..1 position and back. Pointer input becomes a normalized
 * value in UpdateDrag and goes on through SetNormalizedValue, while Set filters the value, stores
 * it, moves the fill and handle by their anchors and then tells listeners.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"

namespace gh {

float Slider::ClampValue(float v) const {
    // Sorted here, so a minimum above the maximum still gives a valid range.
    float lo = std::min(m_minValue, m_maxValue), hi = std::max(m_minValue, m_maxValue);
    float c = Mathf::Clamp(v, lo, hi);
    return m_wholeNumbers ? std::round(c) : c;
}

float Slider::value() const {
    // Clamped again on reading, so the result follows the current bounds even if the stored value
    // was set under others.
    return ClampValue(m_value);
}

float Slider::normalizedValue() const {
    // Equal bounds leave no range to divide by.
    if (Mathf::Approximately(m_minValue, m_maxValue)) return 0;
    return Mathf::InverseLerp(m_minValue, m_maxValue, value());
}

void Slider::SetNormalizedValue(float v) {
    SetValue(Mathf::Lerp(m_minValue, m_maxValue, v));
}

void Slider::Set(float v, bool sendCallback) {
    // NaN would pass through the clamp and never compare equal, so it is dropped here.
    if (std::isnan(v)) return;
    float c = ClampValue(v);
    // An unchanged value sends no event, but the visuals are still refreshed because bounds or
    // direction may differ.
    if (c == m_value) {
        UpdateVisuals();
        return;
    }
    // Stored and drawn before the event, so listeners already read the new value.
    m_value = c;
    UpdateVisuals();
    if (sendCallback) m_onValueChanged.Invoke(c);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int a = axis();
    auto setAxis = [a](Vector2& v, float x) { (a == 0 ? v.x : v.y) = x; };
    if (RectTransform* fill = m_fillRect.Get()) {
        Vector2 amin{0, 0}, amax{1, 1};
        // At 0.3 the fill spans 0 to 0.3 of its parent along the axis, or 0.7 to 1 when reversed.
        // The other axis stays fully stretched.
        if (reverse())
            setAxis(amin, 1 - n);
        else
            setAxis(amax, n);
        fill->SetAnchorMin(amin);
        fill->SetAnchorMax(amax);
    }
    if (RectTransform* handle = m_handleRect.Get()) {
        Vector2 amin{0, 0}, amax{1, 1};
        float pos = reverse() ? 1 - n : n;
        // Both anchors meet at one point along the axis, so the handle moves without being
        // stretched.
        setAxis(amin, pos);
        setAxis(amax, pos);
        handle->SetAnchorMin(amin);
        handle->SetAnchorMax(amax);
    }
}

void Slider::UpdateDrag(PointerEventData& e) {
    RectTransform* area = nullptr;
    // The handle's parent is the track if there is one, otherwise the fill's parent; with neither,
    // dragging does nothing.
    if (m_handleRect && m_handleRect->ParentRect())
        area = m_handleRect->ParentRect();
    else if (m_fillRect && m_fillRect->ParentRect())
        area = m_fillRect->ParentRect();
    if (!area) return;
    Rect r = area->rect();
    int a = axis();
    float size = a == 0 ? r.width : r.height;
    if (size <= 0) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, e.pressEventCamera(),
                                                                  local))
        return;
    // Measured from the track's lower corner: in a track from -100 to 100, a local x of -50
    // becomes 50, and 50 / 200 gives 0.25, or 0.75 reversed.
    local -= r.min();
    local -= m_offset;
    float t = Mathf::Clamp01((a == 0 ? local.x : local.y) / size);
    SetNormalizedValue(reverse() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!IsActive() || !IsInteractable() || e.button != PointerEventData::InputButton::Left) return;
    Selectable::OnPointerDown(e);
    // Cleared on each press, so a grab offset from an earlier one does not shift this one.
    m_offset = {};
    // A press on the handle keeps the handle where it was grabbed; elsewhere the value jumps there.
    if (m_handleRect && RectTransformUtility::RectangleContainsScreenPoint(m_handleRect.Get(), e.position,
                                                                           e.enterEventCamera())) {
        // Distance from the handle's centre to the pointer. UpdateDrag subtracts it, so a handle
        // grabbed 5 units right of its centre does not jump by 5.
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(m_handleRect.Get(), e.position,
                                                                     e.pressEventCamera(), local))
            m_offset = local - m_handleRect->rect().center();
    } else {
        UpdateDrag(e);
    }
}

void Slider::OnDrag(PointerEventData& e) {
    if (!IsActive() || !IsInteractable() || e.button != PointerEventData::InputButton::Left) return;
    UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    // Dragging then starts without first having to pass the threshold distance.
    e.useDragThreshold = false;
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings the stored value into the bounds without notifying listeners.
    Set(m_value, false);
    UpdateVisuals();
}

}  // namespace gh
