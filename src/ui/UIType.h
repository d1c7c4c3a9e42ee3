#pragma once
#include <cstdint>

#include "engine/object/EnumInfo.h"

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

constexpr auto DescribeEnum(UIType) {
    return MakeEnumInfo<UIType>("UIType", {{"SceneUI", UIType::SceneUI},
                                           {"WindowUI", UIType::WindowUI},
                                           {"WarningUI", UIType::WarningUI},
                                           {"BannerUI", UIType::BannerUI},
                                           {"LoadingUI", UIType::LoadingUI},
                                           {"ClickUI", UIType::ClickUI},
                                           {"TypeCount", UIType::TypeCount}});
}

// The layer root's object name; null for TypeCount and values outside the layers.
inline const char* UITypeName(UIType type) {
    if (type == UIType::TypeCount) return nullptr;
    for (const auto& e : DescribeEnum(UIType{}).entries)
        if (e.value == type) return e.name;
    return nullptr;
}

}  // namespace gh
