#pragma once
#include <cstdint>

namespace gh {

// The UI layers. Each names a layer root: a child of "Canvas"/"Main" with the layer's name. Which layer
// draws over which is the scene's sibling order, not these values. `CloseAll` closes SceneUI and
// WindowUI, WarningUI only when asked, and never the layers above it.
enum class UIType : int32_t {
    SceneUI = 0,
    WindowUI = 1,
    WarningUI = 2,
    BannerUI = 3,
    LoadingUI = 4,
    ClickUI = 5,
    TypeCount = 6,  // the number of layers, not a layer
};

// The layer root's object name; null for TypeCount and values outside the layers.
inline const char* UITypeName(UIType type) {
    static const char* const names[] = {"SceneUI",  "WindowUI",  "WarningUI",
                                        "BannerUI", "LoadingUI", "ClickUI"};
    auto i = static_cast<int32_t>(type);
    return i >= 0 && i < static_cast<int32_t>(UIType::TypeCount) ? names[i] : nullptr;
}

}  // namespace gh
