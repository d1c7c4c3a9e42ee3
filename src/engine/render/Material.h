#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"
#include "engine/object/Ref.h"
#include "engine/render/Texture2D.h"

namespace gh {

// A shader name with named properties (floats, vectors, colours, textures). Nothing is drawn; the
// values are kept so that effects and tests can read what was set. Reading a property never set
// gives zero (white for colours, none for textures).
class Material : public Object {
    GH_OBJECT(Material, Object)
public:
    Material() = default;
    explicit Material(std::string shaderName) : m_shader(std::move(shaderName)) {}
    // A copy with the same shader and values (per-object material instances).
    static Material* Copy(const Material& source);
    // A material from its JSON file (docs/formats.md): {"shader": ..., "colors": {...}, "floats": {...},
    // "vectors": {...}, "textures": {name: texture path or null}, "scales": {...}, "offsets": {...},
    // "renderQueue": n}. Texture paths go through `findTexture` (a texture it does not find leaves the
    // property set to none). Null (with `error`) for bad JSON or values of the wrong shape.
    using TextureLookup = std::function<Texture2D*(const std::string& path)>;
    static Material* FromJson(std::string_view bytes, std::string name, const TextureLookup& findTexture,
                              std::string* error = nullptr);

    const std::string& shaderName() const { return m_shader; }
    void SetShaderName(std::string s) { m_shader = std::move(s); }

    void SetFloat(std::string_view name, float v) { m_floats[std::string(name)] = v; }
    float GetFloat(std::string_view name) const;
    void SetInt(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    void SetVector(std::string_view name, Vector4 v) { m_vectors[std::string(name)] = v; }
    Vector4 GetVector(std::string_view name) const;
    void SetColor(std::string_view name, Color c) { m_colors[std::string(name)] = c; }
    Color GetColor(std::string_view name) const;
    void SetTexture(std::string_view name, Texture2D* t) {
        m_textures[std::string(name)] = Ref<Texture2D>(t);
    }
    Texture2D* GetTexture(std::string_view name) const;
    // Tiling and offset of a texture property (scale (1, 1) and offset (0, 0) until set).
    void SetTextureScale(std::string_view name, Vector2 scale);
    Vector2 GetTextureScale(std::string_view name) const;
    void SetTextureOffset(std::string_view name, Vector2 offset);
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetMatrix(std::string_view name, const Matrix4x4& m) { m_matrices[std::string(name)] = m; }
    // The identity for a matrix never set.
    Matrix4x4 GetMatrix(std::string_view name) const;
    // Whether the property was given a value of any kind (a texture property may hold none).
    bool HasProperty(std::string_view name) const;

    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    Texture2D* mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(Texture2D* t) { SetTexture("_MainTex", t); }
    Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(Vector2 v) { SetTextureScale("_MainTex", v); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(Vector2 v) { SetTextureOffset("_MainTex", v); }
    int renderQueue = -1;

private:
    std::string m_shader;
    std::map<std::string, float, std::less<>> m_floats;
    std::map<std::string, Vector4, std::less<>> m_vectors;
    std::map<std::string, Color, std::less<>> m_colors;
    std::map<std::string, Ref<Texture2D>, std::less<>> m_textures;
    std::map<std::string, Vector4, std::less<>> m_textureST;  // scale x, y, offset x, y
    std::map<std::string, Matrix4x4, std::less<>> m_matrices;
};

}  // namespace gh
