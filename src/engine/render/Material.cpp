/*
 * Builds materials from JSON or from another material and answers reads of their named properties.
 * FromJson gathers every section in local maps and creates the object only once all checks have
 * passed. The getters share ValueOr, which returns a default without adding an entry, while the
 * scale and offset of a texture share one Vector4 that their setters fill half each. Each kind of
 * value has its own map, so one name can hold a float and a colour at once.
 */
#include "engine/render/Material.h"

#include <cctype>

#include <nlohmann/json.hpp>

namespace gh {

using nlohmann::json;

namespace {

// `out` needs room for maxCount values. Places past the array's length are not touched, so the
// caller's defaults stay there; after false, `out` may be partly written.
bool Numbers(const json& j, size_t minCount, float* out, size_t maxCount) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

bool ParseColor(const json& j, Color& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        // Six digits are RGB, eight add alpha; one leading # has already been removed.
        if (s.size() != 6 && s.size() != 8) return false;
        // Checked beforehand because stoi throws on text without digits and would accept a sign,
        // as in "+1". The cast is needed as isxdigit is undefined for negative chars.
        for (char c : s)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        auto byte = [&](size_t i) {
            return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
        };
        // "#FF8000" gives 1, 128 / 255 (about 0.502), 0 and alpha 1.
        out = {byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.0f};
        return true;
    }
    // Array values are taken as they are, without scaling or clamping; with three numbers the
    // preset alpha of 1 remains.
    float f[4] = {0, 0, 0, 1};
    if (!Numbers(j, 3, f, 4)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

using TextureSTs = std::map<std::string, Vector4, std::less<>>;
// Scale (1, 1) and offset (0, 0): what a texture without an entry has.
constexpr Vector4 kNoTextureST{1, 1, 0, 0};

// The scale and offset of the texture `name`, made when it has none yet.
Vector4& TextureST(TextureSTs& st, std::string_view name) {
    // try_emplace leaves an existing entry alone, so setting a scale keeps the offset set earlier,
    // and the other way round.
    return st.try_emplace(std::string(name), kNoTextureST).first->second;
}

// The value under `name`, or `fallback` when there is none.
template <class Map, class V>
V ValueOr(const Map& map, std::string_view name, V fallback) {
    // The maps compare with std::less<>, so a string_view is looked up without building a string.
    auto it = map.find(name);
    return it == map.end() ? fallback : it->second;
}

}  // namespace

Material* Material::FromJson(std::string_view bytes, std::string name, const TextureLookup& findTexture,
                             std::string* error) {
    auto fail = [&](std::string why) -> Material* {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // The final false turns parse exceptions off; bad text comes back as a discarded value
    // instead.
    json doc = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    // A section that is missing and one that is null are treated alike, as not given.
    auto section = [&](const char* key) -> const json* {
        auto it = doc.find(key);
        return it == doc.end() || it->is_null() ? nullptr : &*it;
    };
    for (const char* key : {"colors", "floats", "vectors", "textures", "scales", "offsets"})
        if (const json* j = section(key); j && !j->is_object())
            return fail(std::string("\"") + key + "\" is not an object");
    const json* shader = section("shader");
    if (shader && !shader->is_string()) return fail("\"shader\" is not a text");
    const json* queue = section("renderQueue");
    // 3000 passes, but 3000.0 is a floating-point number in JSON terms and is refused.
    if (queue && !queue->is_number_integer()) return fail("\"renderQueue\" is not a whole number");

    // Read everything before an object exists, so a bad file makes none.
    std::map<std::string, Color, std::less<>> colors;
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, Vector4, std::less<>> vectors;
    TextureSTs st;
    if (const json* j = section("colors"))
        for (auto& [k, v] : j->items())
            if (!ParseColor(v, colors[k]))
                return fail("colour \"" + k + "\" is neither [r, g, b(, a)] nor #RRGGBB(AA)");
    if (const json* j = section("floats"))
        for (auto& [k, v] : j->items()) {
            if (!v.is_number()) return fail("float \"" + k + "\" is no number");
            floats[k] = v.get<float>();
        }
    if (const json* j = section("vectors"))
        for (auto& [k, v] : j->items()) {
            // Missing components stay 0: [1, 2] becomes (1, 2, 0, 0).
            float f[4] = {0, 0, 0, 0};
            if (!Numbers(v, 2, f, 4)) return fail("vector \"" + k + "\" is not 2 to 4 numbers");
            vectors[k] = {f[0], f[1], f[2], f[3]};
        }
    for (const char* key : {"scales", "offsets"})
        if (const json* j = section(key))
            for (auto& [k, v] : j->items()) {
                float f[2] = {0, 0};
                if (!Numbers(v, 2, f, 2)) return fail(std::string(key) + " of \"" + k + "\" is not [x, y]");
                // Both sections write to the same entry. A texture with only a scale of [2, 2]
                // ends as (2, 2, 0, 0).
                Vector4& entry = TextureST(st, k);
                // The first letter tells "scales" from "offsets".
                if (key[0] == 's') {
                    entry.x = f[0];
                    entry.y = f[1];
                } else {
                    entry.z = f[0];
                    entry.w = f[1];
                }
            }
    std::map<std::string, std::string, std::less<>> textures;
    if (const json* j = section("textures"))
        for (auto& [k, v] : j->items()) {
            if (!v.is_string() && !v.is_null())
                return fail("texture \"" + k + "\" is neither a path nor null");
            // An empty path stands for null, so the name is kept and still gets set below.
            textures[k] = v.is_string() ? v.get<std::string>() : std::string();
        }

    auto* m = new Material(shader ? shader->get<std::string>() : std::string());
    m->SetName(std::move(name));
    m->m_colors = std::move(colors);
    m->m_floats = std::move(floats);
    m->m_vectors = std::move(vectors);
    m->m_textureST = std::move(st);
    // Textures are looked up only now, so a file that is refused never calls findTexture. Names
    // without a texture are set to none, which makes HasProperty true for them.
    for (auto& [k, path] : textures)
        m->SetTexture(k, path.empty() || !findTexture ? nullptr : findTexture(path));
    // Without a "renderQueue" the field keeps its default of -1.
    if (queue) m->renderQueue = static_cast<int>(queue->get<int64_t>());
    return m;
}

// The maps are copied, so later changes to either material do not show in the other, but both
// refer to the same textures. The fields are listed by hand: a new one must be added here or
// copies lose it.
Material* Material::Copy(const Material& s) {
    auto* m = new Material(s.m_shader);
    m->SetName(s.GetName());
    m->m_floats = s.m_floats;
    m->m_vectors = s.m_vectors;
    m->m_colors = s.m_colors;
    m->m_textures = s.m_textures;
    m->m_textureST = s.m_textureST;
    m->m_matrices = s.m_matrices;
    m->renderQueue = s.renderQueue;
    return m;
}

float Material::GetFloat(std::string_view name) const {
    return ValueOr(m_floats, name, 0.0f);
}

Vector4 Material::GetVector(std::string_view name) const {
    return ValueOr(m_vectors, name, Vector4());
}

Color Material::GetColor(std::string_view name) const {
    // White leaves colours unchanged when multiplied, so a material without "_Color" does not tint
    // what CanvasRasterizer draws.
    return ValueOr(m_colors, name, Color::white());
}

Texture2D* Material::GetTexture(std::string_view name) const {
    // Null both for a name never set and for one set to none; HasProperty tells them apart.
    return ValueOr(m_textures, name, Ref<Texture2D>()).Get();
}

void Material::SetTextureScale(std::string_view name, Vector2 scale) {
    // Creates the entry on first use, with offset (0, 0).
    Vector4& st = TextureST(m_textureST, name);
    st.x = scale.x;
    st.y = scale.y;
}

Vector2 Material::GetTextureScale(std::string_view name) const {
    Vector4 st = ValueOr(m_textureST, name, kNoTextureST);
    return {st.x, st.y};
}

void Material::SetTextureOffset(std::string_view name, Vector2 offset) {
    Vector4& st = TextureST(m_textureST, name);
    st.z = offset.x;
    st.w = offset.y;
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    Vector4 st = ValueOr(m_textureST, name, kNoTextureST);
    return {st.z, st.w};
}

Matrix4x4 Material::GetMatrix(std::string_view name) const {
    return ValueOr(m_matrices, name, Matrix4x4::identity());
}

bool Material::HasProperty(std::string_view name) const {
    // Scales and offsets do not count: a name that has only those is reported as absent.
    return m_floats.count(name) || m_vectors.count(name) || m_colors.count(name) || m_textures.count(name) ||
           m_matrices.count(name);
}

}  // namespace gh
