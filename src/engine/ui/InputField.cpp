/*
 * Keeps the field's text valid whether it comes from scripts, loading or the on-screen keyboard.
 * Each write goes through Set, which filters, stores, passes the result to an open keyboard,
 * redraws the label and then may notify. LateUpdate polls the open keyboard and ends editing once
 * it is no longer active; deselecting or disabling the field ends it too.
 */
#include "engine/ui/InputField.h"

#include <cctype>

#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"

namespace gh {

std::string InputField::Validate(std::string t) const {
    // The predicate also sees what was kept so far, so positions count after filtering: as an
    // integer, "a-5" becomes "-5".
    auto keep = [&](auto pred) {
        std::string out;
        for (char c : t)
            if (pred(static_cast<unsigned char>(c), out)) out.push_back(c);
        return out;
    };
    switch (contentType) {
        case ContentType::IntegerNumber:
        case ContentType::Pin:
            t = keep([&](unsigned char c, const std::string& out) {
                return std::isdigit(c) ||
                       (c == '-' && out.empty() && contentType == ContentType::IntegerNumber);
            });
            break;
        case ContentType::DecimalNumber:
            t = keep([](unsigned char c, const std::string& out) {
                return std::isdigit(c) || (c == '-' && out.empty()) ||
                       (c == '.' && out.find('.') == std::string::npos);
            });
            break;
        case ContentType::Alphanumeric:
            t = keep([](unsigned char c, const std::string&) { return std::isalnum(c); });
            break;
        default:
            break;
    }
    // Line breaks go before the limit is applied, so they use up none of it.
    if (lineType == LineType::SingleLine) std::erase_if(t, [](char c) { return c == '\n' || c == '\r'; });
    if (characterLimit > 0) {
        size_t i = 0;
        for (int n = 0; i < t.size() && n < characterLimit; ++n) {
            // Steps over UTF-8 continuation bytes, so the cut never splits a code point: "aéb"
            // with a limit of 2 keeps 3 bytes, "aé".
            ++i;
            while (i < t.size() && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) ++i;
        }
        t.resize(i);
    }
    return t;
}

void InputField::Set(std::string t, bool sendCallback) {
    t = Validate(std::move(t));
    // Input that filtering reduces to the current text raises no event.
    if (t == m_text) return;
    m_text = std::move(t);
    if (m_keyboard && m_keyboard->text() != m_text) m_keyboard->SetText(m_text);
    UpdateLabel();
    if (sendCallback) m_onValueChanged.Invoke(m_text);
}

void InputField::UpdateLabel() {
    if (Text* label = m_textComponent.Get()) {
        bool masked = contentType == ContentType::Password || contentType == ContentType::Pin;
        if (masked) {
            size_t n = 0;
            // Counts the bytes that start a code point, giving one star for each: "é1" is 3 bytes
            // and shows 2 stars.
            for (unsigned char c : m_text) n += (c & 0xC0) != 0x80;
            label->SetText(std::string(n, '*'));
        } else {
            label->SetText(m_text);
        }
    }
    if (Graphic* p = placeholder.Get()) p->SetEnabled(m_text.empty());
}

void InputField::ActivateInputField() {
    // Click, submit and select all lead here; the m_keyboard test makes a second call during
    // editing do nothing.
    if (!IsActive() || !IsInteractable() || readOnly || m_keyboard) return;
    bool secure = contentType == ContentType::Password || contentType == ContentType::Pin;
    m_keyboard = TouchScreenKeyboard::Open(m_text, keyboardType, true, lineType != LineType::SingleLine,
                                           secure, false, "", characterLimit);
}

void InputField::DeactivateInputField() {
    if (!m_keyboard) return;
    TouchScreenKeyboard* k = m_keyboard.Get();
    // Cleared before Finish and the event, so a nested call returns early and does not fire
    // onEndEdit again.
    m_keyboard = nullptr;
    if (k->active()) k->Finish();
    m_onEndEdit.Invoke(m_text);
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::LateUpdate() {
    TouchScreenKeyboard* k = m_keyboard.Get();
    if (!k) {
        if (m_keyboard.RawCell()) {
            // The keyboard went away (another one opened): editing ends.
            m_keyboard = nullptr;
            m_onEndEdit.Invoke(m_text);
        }
        return;
    }
    // Copied before the active check, so the last typing is in m_text when onEndEdit fires.
    if (k->text() != m_text) SetText(k->text());
    if (!k->active()) DeactivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

}  // namespace gh
