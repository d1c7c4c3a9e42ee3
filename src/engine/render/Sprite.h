#pragma once
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/object/Ref.h"
#include "engine/render/Texture2D.h"

namespace gh {

// A rectangle of a texture (pixels, bottom-left origin) with a pivot (fraction of the rectangle), a
// nine-slice border (left, bottom, right, top in pixels) and its pixels per unit.
class Sprite : public Object {
    GH_OBJECT(Sprite, Object)
public:
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                          float pixelsPerUnit = 100, Vector4 border = {});

    Texture2D* texture() const { return m_texture.Get(); }
    Rect rect() const { return m_rect; }
    Vector2 pivot() const { return m_pivot; }
    Vector4 border() const { return m_border; }
    float pixelsPerUnit() const { return m_pixelsPerUnit; }
    // The rectangle in texture coordinates (0..1).
    Rect uvRect() const;

    // A sprite made from a whole image file owns its texture: destroying the sprite destroys it.
    void SetOwnsTexture(bool owns) { m_ownsTexture = owns; }

protected:
    void OnDestroyObject() override;

private:
    Ref<Texture2D> m_texture;
    Rect m_rect;
    Vector2 m_pivot{0.5f, 0.5f};
    Vector4 m_border;
    float m_pixelsPerUnit = 100;
    bool m_ownsTexture = false;
};

}  // namespace gh
