#include "widgets/UIButtonExtend.h"

#include "engine/loop/Time.h"

namespace gh {

void UIButtonExtend::OnPointerDown(PointerEventData& eventData) {
    Button::OnPointerDown(eventData);
    if (!IsActive() || !IsInteractable()) return;
    m_firstPressTimeForPress = Time::realtimeSinceStartup();
    // A long press whose release clicked nothing must not swallow the click of this press.
    m_pressCount = 0;
}

void UIButtonExtend::OnPointerUp(PointerEventData& eventData) {
    Button::OnPointerUp(eventData);
    // The press is over; the count stays for the click this release may make.
    m_firstPressTimeForPress = 0;
}

void UIButtonExtend::Update() {
    if (m_firstPressTimeForPress > 0 && m_pressCount == 0 &&
        Time::realtimeSinceStartup() - m_firstPressTimeForPress >= m_LongPressTime) {
        ++m_pressCount;
        m_OnLongPress.Invoke();
    }
}

void UIButtonExtend::OnPointerClick(PointerEventData& eventData) {
    const int pressCount = m_pressCount;
    m_firstPressTimeForPress = 0;
    if (pressCount <= 0) {
        Button::OnPointerClick(eventData);
        return;
    }
    m_pressCount = 0;
}

}  // namespace gh
