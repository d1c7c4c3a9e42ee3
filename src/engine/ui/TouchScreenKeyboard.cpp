/*
 * Keeps one current keyboard, replaced by each Open, and trims its text to a character limit.
 */
#include "engine/ui/TouchScreenKeyboard.h"

#include "engine/object/Ref.h"

namespace gh {

namespace {
Ref<TouchScreenKeyboard>& Current() {
    static Ref<TouchScreenKeyboard> k;
    return k;
}

// The first `limit` code points of a UTF-8 text.
std::string CutCodePoints(const std::string& s, int limit) {
    // Zero or less means no limit.
    if (limit <= 0) return s;
    size_t i = 0;
    for (int n = 0; i < s.size() && n < limit; ++n) {
        // Steps over a lead byte, then its continuation bytes (10xxxxxx), so no character is
        // split: a two-byte letter counts once.
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return s.substr(0, i);
}
}  // namespace

TouchScreenKeyboard* TouchScreenKeyboard::Open(const std::string& text, Type type, bool, bool multiline,
                                               bool secure, bool, const std::string&, int characterLimit) {
    if (TouchScreenKeyboard* old = Current().Get()) {
        // A keyboard already finished keeps its Done status.
        if (old->active()) old->Cancel();
        Object::Destroy(old);
    }
    auto* k = new TouchScreenKeyboard();
    k->m_type = type;
    k->m_multiline = multiline;
    k->m_secure = secure;
    // Set before SetText, which cuts the initial text at this limit.
    k->characterLimit = characterLimit;
    k->SetText(text);
    Current() = k;
    return k;
}

TouchScreenKeyboard* TouchScreenKeyboard::current() {
    return Current().Get();
}

void TouchScreenKeyboard::SetText(std::string t) {
    m_text = CutCodePoints(t, characterLimit);
}

}  // namespace gh
