/*
 * Declares the UI graphic that draws a sprite or plain colour, with its settings and the tables
 * that name its enum values. Setters store a value and mark the vertices dirty when it differs
 * from the old one; the next rebuild calls OnPopulateMesh, which reads the settings and chooses a
 * generator. Reflection goes through the same setters, so reflected values are clamped and mark
 * the mesh just as values set from code. One integer holds the fill origin for the five fill
 * methods, and its meaning changes with the method.
 */
#pragma once
#include "engine/object/EnumInfo.h"
#include "engine/object/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace gh {

// A sprite (or a plain colour when it has none) drawn over the rectangle:
// - Simple: one quad with the sprite's texture coordinates (kept to the sprite's aspect on request);
// - Sliced: nine quads, the sprite's border kept at its size and the rest stretched;
// - Tiled: drawn as Sliced (the centre is stretched, not repeated);
// - Filled: the part `fillAmount` (0..1) of the rectangle, horizontally, vertically or radially.
class Image : public MaskableGraphic {
    GH_OBJECT(Image, MaskableGraphic)
public:
    // OnPopulateMesh switches over these without a default, so a new type draws nothing for an
    // image with a sprite until it gets a case there.
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // fillOrigin values per method.
    enum class OriginHorizontal { Left = 0, Right = 1 };
    // The linear fills test for 1 alone; other origin values fill from the left or the bottom.
    enum class OriginVertical { Bottom = 0, Top = 1 };
    // The order is that of the corner and angle tables in GenerateFilled, which are indexed by
    // this value; change them together.
    enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    // Not interchangeable with Origin360: 1 is the left edge here and the right one there. An
    // origin kept while the method changes can therefore switch sides.
    enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };
    // The unnamed parameter just selects the overload by type. As friends of the class that holds
    // the enums, these functions are found by argument-dependent lookup.
    friend constexpr auto DescribeEnum(Type) {
        return MakeEnumInfo<Type>("Type", {{"Simple", Type::Simple},
                                           {"Sliced", Type::Sliced},
                                           {"Tiled", Type::Tiled},
                                           {"Filled", Type::Filled}});
    }
    friend constexpr auto DescribeEnum(FillMethod) {
        return MakeEnumInfo<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                                       {"Vertical", FillMethod::Vertical},
                                                       {"Radial90", FillMethod::Radial90},
                                                       {"Radial180", FillMethod::Radial180},
                                                       {"Radial360", FillMethod::Radial360}});
    }
    friend constexpr auto DescribeEnum(OriginHorizontal) {
        return MakeEnumInfo<OriginHorizontal>(
            "OriginHorizontal", {{"Left", OriginHorizontal::Left}, {"Right", OriginHorizontal::Right}});
    }
    friend constexpr auto DescribeEnum(OriginVertical) {
        return MakeEnumInfo<OriginVertical>(
            "OriginVertical", {{"Bottom", OriginVertical::Bottom}, {"Top", OriginVertical::Top}});
    }
    friend constexpr auto DescribeEnum(Origin90) {
        return MakeEnumInfo<Origin90>("Origin90", {{"BottomLeft", Origin90::BottomLeft},
                                                   {"TopLeft", Origin90::TopLeft},
                                                   {"TopRight", Origin90::TopRight},
                                                   {"BottomRight", Origin90::BottomRight}});
    }
    friend constexpr auto DescribeEnum(Origin180) {
        return MakeEnumInfo<Origin180>("Origin180", {{"Bottom", Origin180::Bottom},
                                                     {"Left", Origin180::Left},
                                                     {"Top", Origin180::Top},
                                                     {"Right", Origin180::Right}});
    }
    friend constexpr auto DescribeEnum(Origin360) {
        return MakeEnumInfo<Origin360>("Origin360", {{"Bottom", Origin360::Bottom},
                                                     {"Right", Origin360::Right},
                                                     {"Top", Origin360::Top},
                                                     {"Left", Origin360::Left}});
    }

    template <class B>
    static void Reflect(B& t) {
        // Registered as properties rather than fields, because a direct write to a member would
        // skip the dirty marking and the clamping of the fill amount.
        t.Property("sprite", &Image::GetSpriteRef, &Image::SetSpriteRef)
            .Property("type", &Image::type, &Image::SetType)
            .Property("preserveAspect", &Image::preserveAspect, &Image::SetPreserveAspect)
            .Property("fillCenter", &Image::fillCenter, &Image::SetFillCenter)
            .Property("fillMethod", &Image::fillMethod, &Image::SetFillMethod)
            .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
            .Property("fillClockwise", &Image::fillClockwise, &Image::SetFillClockwise)
            .Property("fillOrigin", &Image::fillOrigin, &Image::SetFillOrigin);
    }

    Sprite* sprite() const { return m_sprite.Get(); }
    void SetSprite(Sprite* s);
    Ref<Sprite> GetSpriteRef() const { return m_sprite; }
    // Takes and returns references to match the property type; the work is done in SetSprite.
    void SetSpriteRef(Ref<Sprite> s) { SetSprite(s.Get()); }

    Type type() const { return m_type; }
    void SetType(Type t) { Set(m_type, t); }
    bool preserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool v) { Set(m_preserveAspect, v); }
    bool fillCenter() const { return m_fillCenter; }
    void SetFillCenter(bool v) { Set(m_fillCenter, v); }
    FillMethod fillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod m) { Set(m_fillMethod, m); }
    float fillAmount() const { return m_fillAmount; }
    // Clamped before the comparison: setting 1.5 on a full image compares 1 with 1 and causes no
    // rebuild.
    void SetFillAmount(float v) { Set(m_fillAmount, Mathf::Clamp01(v)); }
    bool fillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool v) { Set(m_fillClockwise, v); }
    int fillOrigin() const { return m_fillOrigin; }
    // Stored as given, because the valid range depends on the method. The radial fills clamp it to
    // 0..3 when they build the mesh.
    void SetFillOrigin(int v) { Set(m_fillOrigin, v); }

    // Canvas units per sprite pixel: the sprite's pixels per unit over the canvas's reference value.
    float pixelsPerUnit() const;
    // Null without a sprite, which leaves the plain colour.
    Texture2D* mainTexture() const override { return m_sprite ? m_sprite->texture() : nullptr; }
    // The sprite's pixel size in canvas units.
    void SetNativeSize() override;
    // True when at least one side of the sprite's border is above zero; false without a sprite.
    bool hasBorder() const;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    // Shared by the plain-value setters. Both arguments must have the same type, as T is deduced
    // from each.
    template <class T>
    void Set(T& field, T v) {
        if (field == v) return;
        field = v;
        // The field is written first, since marking runs the registered callbacks at once and they
        // may read the new value.
        SetVerticesDirty();
    }
    // The rectangle for Simple and Filled, reduced to the sprite's aspect if `preserveAspect` is
    // set.
    Rect DrawingRect() const;
    void GenerateSimple(VertexHelper& vh, Rect r, Rect uv, Color32 c) const;
    // Needs a sprite, which it reads without a check; the caller makes sure of it through
    // hasBorder.
    void GenerateSliced(VertexHelper& vh, Rect r, Color32 c) const;
    void GenerateFilled(VertexHelper& vh, Rect r, Rect uv, Color32 c) const;

    Ref<Sprite> m_sprite;
    Type m_type = Type::Simple;
    bool m_preserveAspect = false;
    bool m_fillCenter = true;
    // The fill defaults describe a complete clockwise turn from the bottom, so switching a new
    // image to Filled still shows the whole rectangle.
    FillMethod m_fillMethod = FillMethod::Radial360;
    // Stays within 0..1 through SetFillAmount; GenerateFilled multiplies sizes and angles by it
    // without clamping again.
    float m_fillAmount = 1;
    bool m_fillClockwise = true;
    int m_fillOrigin = 0;
};

}  // namespace gh
