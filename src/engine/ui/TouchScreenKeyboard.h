#pragma once
#include <string>

#include "engine/object/Object.h"

namespace gh {

// The on-screen keyboard stand-in. Opening one makes it the visible keyboard (the previous one is
// cancelled and goes away at the end of the frame). Nothing types by itself: tests and the player feed
// it with SetText and end it with Finish or Cancel; controls read `text` and `status`.
class TouchScreenKeyboard : public Object {
    GH_OBJECT(TouchScreenKeyboard, Object)
public:
    enum class Status { Visible = 0, Done = 1, Canceled = 2, LostFocus = 3 };
    enum class Type {
        Default = 0,
        ASCIICapable = 1,
        NumbersAndPunctuation = 2,
        URL = 3,
        NumberPad = 4,
        PhonePad = 5,
        NamePhonePad = 6,
        EmailAddress = 7,
        Social = 9,
        Search = 10
    };

    static TouchScreenKeyboard* Open(const std::string& text, Type type = Type::Default,
                                     bool autocorrection = true, bool multiline = false, bool secure = false,
                                     bool alert = false, const std::string& placeholder = "",
                                     int characterLimit = 0);
    // The visible keyboard, if any.
    static TouchScreenKeyboard* current();
    static bool visible() { return current() && current()->active(); }
    static constexpr bool isSupported = true;
    static inline bool hideInput = false;

    const std::string& text() const { return m_text; }
    // What the user typed so far (cut at characterLimit UTF-8 characters when set).
    void SetText(std::string t);
    Status status() const { return m_status; }
    bool active() const { return m_status == Status::Visible; }
    void SetActive(bool v) { m_status = v ? Status::Visible : Status::LostFocus; }
    bool done() const { return m_status == Status::Done; }
    bool wasCanceled() const { return m_status == Status::Canceled; }
    Type type() const { return m_type; }
    bool secure() const { return m_secure; }
    bool multiline() const { return m_multiline; }
    int characterLimit = 0;

    void Finish() { m_status = Status::Done; }
    void Cancel() { m_status = Status::Canceled; }

private:
    std::string m_text;
    Status m_status = Status::Visible;
    Type m_type = Type::Default;
    bool m_secure = false, m_multiline = false;
};

}  // namespace gh
