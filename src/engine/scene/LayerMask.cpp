/*
 * Translates between layer names and indices by searching three tables in a fixed order: the
 * built-in names, the app's "layers" settings, then the default app layers that the app has not
 * displaced. The settings are looked up again on each call, so no copy is kept here. Masks are
 * built on the name lookup.
 */
#include "engine/scene/LayerMask.h"

#include <array>

#include "engine/device/Application.h"

namespace gh {

namespace {

struct BuiltIn {
    const char* name;
    int layer;
};
constexpr std::array<BuiltIn, 5> kBuiltIn = {
    {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}}};
// App layers may not rename or take the indices the engine reserves.
constexpr int kFirstAppLayer = 8;
// App layers every app has unless its own table takes the name or the index.
constexpr std::array<BuiltIn, 1> kDefaultAppLayers = {{{"Ground", 8}}};

const nlohmann::json* AppLayers() {
    const nlohmann::json& s = Application::settings();
    auto it = s.find("layers");
    return it != s.end() && it->is_object() ? &*it : nullptr;
}

// An entry that is no integer or lies outside 8 to 31 counts as absent: {"Player": 3} names
// nothing. The range is checked in 64 bits, before callers narrow the value to int.
bool IsAppLayer(const nlohmann::json& v) {
    return v.is_number_integer() && v.get<int64_t>() >= kFirstAppLayer &&
           v.get<int64_t>() < LayerMask::kLayerCount;
}

// Whether the app's own table names this layer or uses this index (for another name).
bool AppTakes(const nlohmann::json* app, const BuiltIn& d) {
    if (!app) return false;
    for (auto it = app->begin(); it != app->end(); ++it)
        if (IsAppLayer(*it) && (it.key() == d.name || it->get<int>() == d.layer)) return true;
    return false;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view layerName) {
    for (const BuiltIn& b : kBuiltIn)
        if (layerName == b.name) return b.layer;
    if (const nlohmann::json* app = AppLayers()) {
        auto it = app->find(std::string(layerName));
        if (it != app->end() && IsAppLayer(*it)) return it->get<int>();
    }
    // With {"Player": 8} in the app's table, index 8 is taken, so "Ground" is no layer and gives
    // -1.
    for (const BuiltIn& d : kDefaultAppLayers)
        if (layerName == d.name && !AppTakes(AppLayers(), d)) return d.layer;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    for (const BuiltIn& b : kBuiltIn)
        if (layer == b.layer) return b.name;
    if (const nlohmann::json* app = AppLayers())
        for (auto it = app->begin(); it != app->end(); ++it)
            if (IsAppLayer(*it) && it->get<int>() == layer) return it.key();
    for (const BuiltIn& d : kDefaultAppLayers)
        if (layer == d.layer && !AppTakes(AppLayers(), d)) return d.name;
    return {};
}

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    int mask = 0;
    // The -1 of an unknown name must not reach the shift. "Default" and "UI" give 1 | 32 = 33.
    for (std::string_view name : layerNames)
        if (int layer = NameToLayer(name); layer >= 0) mask |= static_cast<int>(1u << layer);
    return mask;
}

int LayerMask::GetMask(const std::vector<std::string>& layerNames) {
    int mask = 0;
    for (const std::string& name : layerNames) mask |= GetMask({std::string_view(name)});
    return mask;
}

}  // namespace gh
