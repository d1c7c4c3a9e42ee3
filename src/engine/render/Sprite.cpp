/*
 * Creates sprites over a texture rectangle and converts that rectangle to texture coordinates.
 */
#include "engine/render/Sprite.h"

namespace gh {

Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border) {
    auto* s = new Sprite();
    s->m_texture = texture;
    s->m_rect = rect;
    s->m_pivot = pivot;
    // Zero or negative values become 100, keeping the stored scale positive.
    s->m_pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    s->m_border = border;
    if (texture) s->SetName(texture->GetName());
    return s;
}

Rect Sprite::uvRect() const {
    Texture2D* t = texture();
    if (!t || t->width() == 0 || t->height() == 0) return {0, 0, 1, 1};
    // A rectangle at x 32, 32 wide, on a 128-wide texture gives x 0.25 and width 0.25.
    return {m_rect.x / t->width(), m_rect.y / t->height(), m_rect.width / t->width(),
            m_rect.height / t->height()};
}

void Sprite::OnDestroyObject() {
    if (m_ownsTexture) Object::DestroyImmediate(m_texture.Get());
}

}  // namespace gh
