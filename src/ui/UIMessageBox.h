#pragma once
#include "ui/detail/MessageBoxView.h"

namespace gh {

// The confirmation view: a text, a title, an OK button, an optional Cancel button, an optional
// toggle (Toggle_NotShow) and a close button, popping in and shrinking away when answered. Opens the
// view template "UIMessageBox"; its twin UIMessageBoxSystem behaves alike with its own template and
// callback types. Behaviour and the Show forms: detail::MessageBoxView.
class UIMessageBox : public detail::MessageBoxView<UIMessageBox> {
    GH_OBJECT(UIMessageBox, UIViewBehaviour)
public:
    static constexpr const char* kTemplate = "UIMessageBox";
};

extern template class detail::MessageBoxView<UIMessageBox>;

}  // namespace gh
