#pragma once
#include "ui/detail/MessageBoxView.h"

namespace gh {

// The twin of UIMessageBox: the same confirmation view opened from the template "UIMessageBoxSystem",
// with callback types of its own (UIMessageBoxSystem::OnBtnClick, ::OnToggleSet). Behaviour and the
// Show forms: detail::MessageBoxView.
class UIMessageBoxSystem : public detail::MessageBoxView<UIMessageBoxSystem> {
    GH_OBJECT(UIMessageBoxSystem, UIViewBehaviour)
public:
    static constexpr const char* kTemplate = "UIMessageBoxSystem";
};

extern template class detail::MessageBoxView<UIMessageBoxSystem>;

}  // namespace gh
