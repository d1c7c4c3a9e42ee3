#pragma once
#include <cstdint>
#include <string>

#include "bind/LuaCallback.h"
#include "engine/object/Ref.h"
#include "engine/scene/Behaviour.h"

namespace gh {

class Text;
class TouchScreenKeyboard;

// Asks for a text through the platform's on-screen keyboard. OnKeyboard opens the keyboard with an
// initial text; once the keyboard reports that input is over (confirmed or cancelled alike), the
// component puts the first `size` UTF-16 units of what was typed into the label and calls the
// callback with the label's text. Nothing is mirrored into the label while the keyboard is open.
// While the label is gone the input is never delivered; the next OnKeyboard starts afresh.
class NetSoftKeyboard : public Behaviour {
    GH_OBJECT(NetSoftKeyboard, Behaviour)
public:
    using Results = LuaCallback<void(std::string), struct NetSoftKeyboardResultsTag>;

    // The keyboard of the pending input; none when idle.
    Ref<TouchScreenKeyboard> keyboard;
    // The label that receives the text.
    Ref<Text> txtTitle;
    Results results;
    // The most UTF-16 units kept.
    int32_t size = 20;

    template <class B>
    static void Reflect(B& t) {
        t.Field("txtTitle", &NetSoftKeyboard::txtTitle, FieldAccess::TemplatesOnly)
            .Field("size", &NetSoftKeyboard::size, FieldAccess::TemplatesOnly);
    }

    // Starts an input: remembers the label, the length and the callback, and opens the keyboard with
    // `content` (default keyboard type). A second call before the first input is over replaces all.
    void OnKeyboard(Text* title, const std::string& content, int32_t length, Results successful);
    bool Waiting() const { return static_cast<bool>(keyboard); }

    // Delivers the input once it is over.
    void Update() override;

    // The first `units` UTF-16 code units of a UTF-8 text; a character of two units that would be
    // split is left out whole. Empty for `units` <= 0.
    static std::string CutUtf16(const std::string& utf8, int32_t units);
    // The length of a UTF-8 text in UTF-16 code units.
    static int32_t Utf16Length(const std::string& utf8);
};

}  // namespace gh
