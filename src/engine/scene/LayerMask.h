#pragma once
#include <string>
#include <string_view>

namespace gh {

// The engine's layer table: 32 layers by index, some of them named. Every app has the built-in names
// 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI"; an app names its own
// layers (8 to 31) in app.json settings as "layers": {"Player": 8, ...}.
class LayerMask {
public:
    static constexpr int kLayerCount = 32;

    // The index of the layer with this name (case-sensitive), or -1 when no layer has it.
    static int NameToLayer(std::string_view layerName);
    // The name of a layer, or "" for an unnamed layer or an index outside 0..31.
    static std::string LayerToName(int layer);
};

}  // namespace gh
