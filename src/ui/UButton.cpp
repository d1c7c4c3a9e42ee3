#include "ui/UButton.h"

#include "engine/loop/Time.h"

namespace gh {

bool UButton::Accept() {
    float now = Time::realtimeSinceStartup();
    // Without the flag a press in the first ClickCD seconds of the application would be lost.
    if (m_clicked && ClickCD > now - m_lastClickTime) return false;
    m_clicked = true;
    m_lastClickTime = Time::realtimeSinceStartup();
    return true;
}

void UButton::OnPointerClick(PointerEventData& e) {
    if (Accept()) Button::OnPointerClick(e);
}

void UButton::OnSubmit(BaseEventData& e) {
    if (Accept()) Button::OnSubmit(e);
}

}  // namespace gh
