#include "ui/NetSoftKeyboard.h"

#include <algorithm>

#include "engine/ui/Text.h"
#include "engine/ui/TouchScreenKeyboard.h"

namespace gh {

namespace {

// The byte length of the UTF-8 sequence that starts with `lead`, and the UTF-16 units its character
// takes (a malformed lead byte counts as one byte of one unit).
void Sequence(unsigned char lead, size_t& bytes, int32_t& units) {
    if (lead >= 0xF0 && lead < 0xF8) {
        bytes = 4;
        units = 2;
    } else if (lead >= 0xE0) {
        bytes = lead < 0xF0 ? 3 : 1;
        units = 1;
    } else if (lead >= 0xC0) {
        bytes = 2;
        units = 1;
    } else {
        bytes = 1;
        units = 1;
    }
}

}  // namespace

int32_t NetSoftKeyboard::Utf16Length(const std::string& utf8) {
    int32_t n = 0;
    for (size_t i = 0; i < utf8.size();) {
        size_t bytes;
        int32_t units;
        Sequence(static_cast<unsigned char>(utf8[i]), bytes, units);
        i += bytes;
        n += units;
    }
    return n;
}

std::string NetSoftKeyboard::CutUtf16(const std::string& utf8, int32_t units) {
    size_t i = 0;
    int32_t taken = 0;
    while (i < utf8.size()) {
        size_t bytes;
        int32_t u;
        Sequence(static_cast<unsigned char>(utf8[i]), bytes, u);
        if (taken + u > units) break;
        taken += u;
        i = std::min(utf8.size(), i + bytes);
    }
    return utf8.substr(0, i);
}

void NetSoftKeyboard::OnKeyboard(Text* title, const std::string& content, int32_t length,
                                 Results successful) {
    size = length;
    txtTitle = title;
    results = std::move(successful);
    keyboard = TouchScreenKeyboard::Open(content, TouchScreenKeyboard::Type::Default);
}

void NetSoftKeyboard::Update() {
    TouchScreenKeyboard* k = keyboard.Get();
    Text* label = txtTitle.Get();
    if (!k || !label || k->active()) return;
    const std::string& typed = k->text();
    int32_t n = std::min(size, Utf16Length(typed));
    label->SetText(n <= 0 ? std::string() : CutUtf16(typed, n));
    // Idle before the callback: a callback that fails or starts a new input leaves no stale state.
    keyboard = nullptr;
    Results call = results;
    if (call) call(label->text());
}

}  // namespace gh
