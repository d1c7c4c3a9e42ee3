/*
 * Keeps a square grid of height fractions in one row-by-row vector and turns them into world
 * heights on request. SetHeight holds each sample within 0..1 and GetHeight clamps its indices, so
 * interpolation only has to blend and then scale by the size's y. FromJson checks the whole
 * document before it creates an object, then fills it through SetHeight.
 */
#include "engine/render/TerrainData.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace gh {

using nlohmann::json;

namespace {
// Bounds the memory of a field: 4097 x 4097 floats take about 64 MiB. The constructor clamps to
// this limit, while FromJson refuses a larger value.
constexpr int kMaxResolution = 4097;
}

// m_heights is sized from the clamped m_resolution, so m_resolution must stay declared before it:
// members are initialised in declaration order.
TerrainData::TerrainData(int resolution, Vector3 size)
    : m_resolution(std::clamp(resolution, 2, kMaxResolution)),
      m_size(size),
      m_heights(static_cast<size_t>(m_resolution) * static_cast<size_t>(m_resolution), 0.0f) {}

float TerrainData::GetHeight(int x, int z) const {
    x = std::clamp(x, 0, m_resolution - 1);
    z = std::clamp(z, 0, m_resolution - 1);
    return m_heights[static_cast<size_t>(z) * m_resolution + x];
}

void TerrainData::SetHeight(int x, int z, float h) {
    if (x < 0 || z < 0 || x >= m_resolution || z >= m_resolution) return;
    // NaN needs its own test because std::clamp would let it through.
    m_heights[static_cast<size_t>(z) * m_resolution + x] = std::isnan(h) ? 0.0f : std::clamp(h, 0.0f, 1.0f);
}

float TerrainData::GetInterpolatedHeight(float u, float v) const {
    u = std::isnan(u) ? 0.0f : std::clamp(u, 0.0f, 1.0f);
    v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    const float fx = u * static_cast<float>(m_resolution - 1), fz = v * static_cast<float>(m_resolution - 1);
    // Stops one short of the last sample so that x0 + 1 and z0 + 1 still exist. With resolution 5
    // and u = 1, fx is 4, x0 becomes 3 and tx 1, which gives the last sample full weight.
    const int x0 = std::min(static_cast<int>(fx), m_resolution - 2),
              z0 = std::min(static_cast<int>(fz), m_resolution - 2);
    const float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    const float a = GetHeight(x0, z0) + (GetHeight(x0 + 1, z0) - GetHeight(x0, z0)) * tx;
    const float b = GetHeight(x0, z0 + 1) + (GetHeight(x0 + 1, z0 + 1) - GetHeight(x0, z0 + 1)) * tx;
    return (a + (b - a) * tz) * m_size.y;
}

TerrainData* TerrainData::FromJson(std::string_view bytes, std::string name, std::string* error) {
    auto fail = [&](std::string why) -> TerrainData* {
        if (error) *error = std::move(why);
        return nullptr;
    };
    json doc = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    const json& res = doc.value("resolution", json());
    if (!res.is_number_integer() || res.get<int64_t>() < 2 || res.get<int64_t>() > kMaxResolution)
        return fail("\"resolution\" is not a whole number from 2 to " + std::to_string(kMaxResolution));
    const int n = static_cast<int>(res.get<int64_t>());
    const json& size = doc.value("size", json());
    if (!size.is_array() || size.size() != 3 || !size[0].is_number() || !size[1].is_number() ||
        !size[2].is_number())
        return fail("\"size\" is not [width, height, length]");
    Vector3 s{size[0].get<float>(), size[1].get<float>(), size[2].get<float>()};
    if (!(s.x > 0) || !(s.z > 0) || !(s.y >= 0)) return fail("\"size\" needs a positive width and length");
    // Missing or empty heights are accepted and leave the terrain flat.
    const json& heights = doc.value("heights", json::array());
    if (!heights.is_array() || (!heights.empty() && heights.size() != static_cast<size_t>(n) * n))
        return fail("\"heights\" does not hold resolution x resolution numbers");
    for (const json& h : heights)
        if (!h.is_number()) return fail("\"heights\" holds a value that is no number");
    auto* data = new TerrainData(n, s);
    data->SetName(std::move(name));
    // With n = 3, entry 5 lands at x = 2, z = 1.
    for (size_t i = 0; i < heights.size(); ++i)
        data->SetHeight(static_cast<int>(i % n), static_cast<int>(i / n), heights[i].get<float>());
    return data;
}

}  // namespace gh
