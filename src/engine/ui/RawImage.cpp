/*
 * Draws one textured quad over the graphic's rectangle. The setters return early on an equal value
 * and otherwise mark the vertices dirty.
 */
#include "engine/ui/RawImage.h"

#include "engine/ui/VertexHelper.h"

namespace gh {

void RawImage::SetTexture(Texture2D* t) {
    if (m_texture == t) return;
    m_texture = t;
    SetVerticesDirty();
}

void RawImage::SetUVRect(Rect r) {
    if (r == m_uv) return;
    m_uv = r;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    Texture2D* t = m_texture.Get();
    if (!rt || !t) return;
    // With both anchors on one point, the size delta is the whole size: a 256 pixel wide texture
    // with uv width 0.5 gives 128.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({t->width() * m_uv.width, t->height() * m_uv.height});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    Rect r = GetPixelAdjustedRect();
    Color32 c = Color32::From(m_color);
    vh.AddVert({r.xMin(), r.yMin(), 0}, c, {m_uv.xMin(), m_uv.yMin()});
    vh.AddVert({r.xMin(), r.yMax(), 0}, c, {m_uv.xMin(), m_uv.yMax()});
    vh.AddVert({r.xMax(), r.yMax(), 0}, c, {m_uv.xMax(), m_uv.yMax()});
    vh.AddVert({r.xMax(), r.yMin(), 0}, c, {m_uv.xMax(), m_uv.yMin()});
    // Both triangles share the diagonal from corner 0 to corner 2.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

}  // namespace gh
