#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

// The engine's layer table: 32 layers by index, some of them named. Every app has the built-in names
// 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI"; an app names its own
// layers (8 to 31) in app.json settings as "layers": {"Player": 8, ...}. The engine's default app
// layers ("Ground" 8) hold unless the app's table uses their name or their index.
class LayerMask {
public:
    static constexpr int kLayerCount = 32;

    // The index of the layer with this name (case-sensitive), or -1 when no layer has it.
    static int NameToLayer(std::string_view layerName);
    // The name of a layer, or "" for an unnamed layer or an index outside 0..31.
    static std::string LayerToName(int layer);
    // The mask (bit i for layer i) of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> layerNames);
    static int GetMask(const std::vector<std::string>& layerNames);
};

}  // namespace gh
