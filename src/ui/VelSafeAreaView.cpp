/*
 * Keeps the object's rect transform from creation on and can turn the safe area into anchors,
 * which are fractions of the screen size.
 */
#include "ui/VelSafeAreaView.h"

#include "engine/device/Screen.h"
#include "engine/scene/SceneObject.h"
#include "ui/SafeAreaUtils.h"

namespace gh {

void VelSafeAreaView::Awake() {
    target = gameObject()->rectTransform();
}

void VelSafeAreaView::ApplySafeArea() {
    RectTransform* rt = target.Get();
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // A zero screen size would make the divisions below meaningless.
    if (!rt || w <= 0 || h <= 0) return;
    Rect area = SafeAreaUtils::Get();
    rt->SetAnchorMin({area.x / w, area.y / h});
    rt->SetAnchorMax({(area.x + area.width) / w, (area.y + area.height) / h});
}

}  // namespace gh
