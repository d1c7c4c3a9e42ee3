/*
 * Builds an image's mesh from its sprite, type and fill settings. OnPopulateMesh picks the texture
 * and drawing rectangles, then hands over to one generator: a single quad, a bordered grid of up
 * to nine quads, or a partial fill. Partial fills take their texture coordinates through UVAt, so
 * the picture is cropped, not squeezed. The generators append to the vertex helper and rely on
 * OnPopulateMesh having cleared it. Quads and fans share one clockwise winding (y up).
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/VertexHelper.h"

namespace gh {

namespace {

Vector2 UVAt(Rect r, Rect uv, Vector2 p) {
    float u = r.width != 0 ? (p.x - r.x) / r.width : 0;
    float v = r.height != 0 ? (p.y - r.y) / r.height : 0;
    return {uv.x + u * uv.width, uv.y + v * uv.height};
}

void AddQuad(VertexHelper& vh, Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, Color32 c) {
    // Indices are relative to the vertices already there, since a sliced image adds several quads
    // to one helper.
    int s = vh.currentVertCount();
    vh.AddVert({p0.x, p0.y, 0}, c, {uv0.x, uv0.y});
    vh.AddVert({p0.x, p1.y, 0}, c, {uv0.x, uv1.y});
    vh.AddVert({p1.x, p1.y, 0}, c, {uv1.x, uv1.y});
    vh.AddVert({p1.x, p0.y, 0}, c, {uv1.x, uv0.y});
    vh.AddTriangle(s, s + 1, s + 2);
    vh.AddTriangle(s + 2, s + 3, s);
}

// The distance from `p` (inside or on the border of `r`) along the unit direction `d` to the border.
float ExitDistance(Rect r, Vector2 p, Vector2 d) {
    // Only the sides the ray heads towards compete, and the nearest wins. The 1e-7 threshold
    // matters on the border: the float cosine of 90 degrees is a tiny nonzero number, and from a
    // corner it would give distance 0 to the side the ray runs along.
    float t = std::numeric_limits<float>::max();
    if (d.x > 1e-7f) t = std::min(t, (r.xMax() - p.x) / d.x);
    if (d.x < -1e-7f) t = std::min(t, (r.xMin() - p.x) / d.x);
    if (d.y > 1e-7f) t = std::min(t, (r.yMax() - p.y) / d.y);
    if (d.y < -1e-7f) t = std::min(t, (r.yMin() - p.y) / d.y);
    return t == std::numeric_limits<float>::max() ? 0.0f : std::max(0.0f, t);
}

// A fan from `centre` over the part of `r` swept from the angle `start` (degrees) by `sweep` degrees,
// counter-clockwise for a positive sweep.
void AddRadialFan(VertexHelper& vh, Rect r, Rect uv, Vector2 centre, float start, float sweep, Color32 c) {
    if (std::fabs(sweep) < 1e-4f) return;
    auto dirOf = [](float deg) {
        return Vector2(std::cos(deg * Mathf::Deg2Rad), std::sin(deg * Mathf::Deg2Rad));
    };
    auto boundary = [&](float deg) {
        Vector2 d = dirOf(deg);
        return centre + d * ExitDistance(r, centre, d);
    };
    // The rim consists of the two end points and the corners strictly between them; without the
    // corners the triangles would cut across the rectangle's corners.
    std::vector<std::pair<float, Vector2>> points;  // (progress 0..|sweep|, point)
    points.push_back({0.0f, boundary(start)});
    Vector2 corners[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
    float total = std::fabs(sweep);
    for (Vector2 k : corners) {
        Vector2 off = k - centre;
        // A fan centred on a corner (Radial90) has no direction towards that corner.
        if (off.SqrMagnitude() < 1e-8f) continue;
        float a = std::atan2(off.y, off.x) * Mathf::Rad2Deg;
        float rel = sweep > 0 ? a - start : start - a;
        // Brings the progress into 0..360 whatever the sign: counter-clockwise from -90, a corner
        // at -135 gives -45, which becomes 315. Corners that coincide with an end point are
        // dropped below, as that point is already in the list.
        rel = std::fmod(std::fmod(rel, 360.0f) + 360.0f, 360.0f);
        if (rel > 1e-3f && rel < total - 1e-3f) points.push_back({rel, k});
    }
    points.push_back({total, boundary(start + sweep)});
    std::sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.first < b.first; });
    int s = vh.currentVertCount();
    vh.AddVert({centre.x, centre.y, 0}, c, UVAt(r, uv, centre));
    for (auto& [rel, p] : points) vh.AddVert({p.x, p.y, 0}, c, UVAt(r, uv, p));
    int n = static_cast<int>(points.size());
    for (int i = 0; i + 1 < n; ++i) {
        // Rim points follow the sweep, so a counter-clockwise fan swaps the last two indices to
        // keep the winding of a clockwise one.
        if (sweep < 0)
            vh.AddTriangle(s, s + 1 + i, s + 2 + i);
        else
            vh.AddTriangle(s, s + 2 + i, s + 1 + i);
    }
}

// The fan of a corner or edge fill: from the point `at` of `r` (in fractions of its size), `span`
// degrees at a fill amount of 1. Clockwise it starts at `cwStart`, counter-clockwise `span` before it.
void AddOriginFan(VertexHelper& vh, Rect r, Rect uv, Vector2 at, float cwStart, float span, bool clockwise,
                  float amount, Color32 c) {
    Vector2 centre{r.x + r.width * at.x, r.y + r.height * at.y};
    // Both directions cover the same span from opposite ends. For the bottom left corner (cwStart
    // 90, span 90) at amount 0.5, clockwise runs from 90 to 45 degrees and counter-clockwise from
    // 0 to 45.
    float start = clockwise ? cwStart : cwStart - span;
    AddRadialFan(vh, r, uv, centre, start, clockwise ? -span * amount : span * amount, c);
}

}  // namespace

void Image::SetSprite(Sprite* s) {
    if (m_sprite == s) return;
    m_sprite = s;
    SetVerticesDirty();
}

// Callers divide pixel lengths by this: a sprite with 200 pixels per unit on a canvas with
// reference 100 gives 2, so 64 pixels span 32 units. Without a sprite or canvas that side counts
// as 100.
float Image::pixelsPerUnit() const {
    float spritePpu = m_sprite ? m_sprite->pixelsPerUnit() : 100;
    Canvas* c = canvas();
    float ref = c ? c->referencePixelsPerUnit : 100;
    return ref > 0 ? spritePpu / ref : 1;
}

bool Image::hasBorder() const {
    if (!m_sprite) return false;
    Vector4 b = m_sprite->border();
    return b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0;
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!m_sprite || !rt) return;
    float ppu = pixelsPerUnit();
    Rect sr = m_sprite->rect();
    // The anchors are brought together first, so that the size delta is the whole size and not an
    // addition to a stretched one.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({sr.width / ppu, sr.height / ppu});
}

Rect Image::DrawingRect() const {
    Rect r = GetPixelAdjustedRect();
    if (!m_preserveAspect || !m_sprite || m_sprite->rect().height <= 0 || r.height <= 0) return r;
    float spriteAspect = m_sprite->rect().width / m_sprite->rect().height;
    float rectAspect = r.width / r.height;
    Vector2 pivot = rectTransform() ? rectTransform()->pivot() : Vector2(0.5f, 0.5f);
    // The side that is too long shrinks and the pivot shares out the spare room: a 2:1 sprite in a
    // 100 x 100 rectangle with pivot 0.5 becomes 50 high and moves up by 25.
    if (spriteAspect > rectAspect) {
        float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::GenerateSimple(VertexHelper& vh, Rect r, Rect uv, Color32 c) const {
    AddQuad(vh, r.min(), r.max(), uv.min(), uv.max(), c);
}

void Image::GenerateSliced(VertexHelper& vh, Rect r, Color32 c) const {
    Rect uv = m_sprite->uvRect();
    Vector4 b = m_sprite->border();  // left, bottom, right, top in pixels
    Texture2D* tex = m_sprite->texture();
    float tw = tex && tex->width() > 0 ? float(tex->width()) : m_sprite->rect().width;
    float th = tex && tex->height() > 0 ? float(tex->height()) : m_sprite->rect().height;
    float ppu = pixelsPerUnit();
    // Positions use the border in canvas units, while the texture coordinates below use it in
    // pixels over the texture size. Shrinking therefore squeezes the whole border picture rather
    // than cropping it.
    float bl = b.x / ppu, bb = b.y / ppu, br = b.z / ppu, bt = b.w / ppu;
    // Borders wider than the rectangle shrink in proportion.
    if (bl + br > r.width && bl + br > 0) {
        // Width 30 with borders of 20 and 20 gives k = 0.75, so both become 15 and the centre
        // column vanishes.
        float k = r.width / (bl + br);
        bl *= k;
        br *= k;
    }
    if (bb + bt > r.height && bb + bt > 0) {
        float k = r.height / (bb + bt);
        bb *= k;
        bt *= k;
    }
    float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
    float us[4] = {uv.xMin(), uv.xMin() + b.x / tw, uv.xMax() - b.z / tw, uv.xMax()};
    float vs[4] = {uv.yMin(), uv.yMin() + b.y / th, uv.yMax() - b.w / th, uv.yMax()};
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            if (!m_fillCenter && x == 1 && y == 1) continue;
            // A side without a border, or a centre used up by the borders, leaves an empty cell.
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
            AddQuad(vh, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, c);
        }
}

void Image::GenerateFilled(VertexHelper& vh, Rect r, Rect uv, Color32 c) const {
    float f = m_fillAmount;
    if (f <= 0) return;
    switch (m_fillMethod) {
        case FillMethod::Horizontal: {
            float w = r.width * f;
            Rect part =
                m_fillOrigin == 1 ? Rect(r.xMax() - w, r.y, w, r.height) : Rect(r.x, r.y, w, r.height);
            // At a fill of 0.25 from the left, a 200 wide rectangle gets a 50 wide quad showing
            // the first quarter of the texture rectangle.
            AddQuad(vh, part.min(), part.max(), UVAt(r, uv, part.min()), UVAt(r, uv, part.max()), c);
            return;
        }
        case FillMethod::Vertical: {
            float h = r.height * f;
            Rect part = m_fillOrigin == 1 ? Rect(r.x, r.yMax() - h, r.width, h) : Rect(r.x, r.y, r.width, h);
            AddQuad(vh, part.min(), part.max(), UVAt(r, uv, part.min()), UVAt(r, uv, part.max()), c);
            return;
        }
        case FillMethod::Radial90: {
            // Indexed by Origin90. The start angles point along one side of the corner, so that 90
            // degrees clockwise sweep the inside of the rectangle.
            static const Vector2 kCorner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static const float kCwStart[4] = {90, 0, -90, 180};
            int o = std::clamp(m_fillOrigin, 0, 3);
            AddOriginFan(vh, r, uv, kCorner[o], kCwStart[o], 90, m_fillClockwise, f, c);
            return;
        }
        case FillMethod::Radial180: {
            // Indexed by Origin180: the fan sits in the middle of an edge, and the bottom one
            // sweeps clockwise from 180 (left) over the top to 0 (right).
            static const Vector2 kEdge[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static const float kCwStart[4] = {180, 90, 0, -90};
            int o = std::clamp(m_fillOrigin, 0, 3);
            AddOriginFan(vh, r, uv, kEdge[o], kCwStart[o], 180, m_fillClockwise, f, c);
            return;
        }
        case FillMethod::Radial360: {
            // A full turn would end on its own starting point; one quad covers the same area.
            if (f >= 1) {
                AddQuad(vh, r.min(), r.max(), uv.min(), uv.max(), c);
                return;
            }
            // Indexed by Origin360. Both directions start at the same angle here, so AddOriginFan
            // does not fit: from the top, a clockwise quarter runs from 90 to 0 degrees.
            static const float kStart[4] = {-90, 0, 90, 180};
            float start = kStart[std::clamp(m_fillOrigin, 0, 3)];
            AddRadialFan(vh, r, uv, r.center(), start, m_fillClockwise ? -360 * f : 360 * f, c);
            return;
        }
    }
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    Color32 c = Color32::From(m_color);
    Rect uv = m_sprite ? m_sprite->uvRect() : Rect(0, 0, 1, 1);
    // Without a sprite there is no aspect or border to keep, so types other than Filled become one
    // plain quad.
    if (!m_sprite) {
        if (m_type == Type::Filled)
            GenerateFilled(vh, GetPixelAdjustedRect(), uv, c);
        else
            GenerateSimple(vh, GetPixelAdjustedRect(), uv, c);
        return;
    }
    switch (m_type) {
        case Type::Simple:
            GenerateSimple(vh, DrawingRect(), uv, c);
            break;
        case Type::Sliced:
        case Type::Tiled:
            // Border-less sprites are stretched as one quad, where `fillCenter` has no effect;
            // neither branch keeps the aspect.
            if (hasBorder())
                GenerateSliced(vh, GetPixelAdjustedRect(), c);
            else
                GenerateSimple(vh, GetPixelAdjustedRect(), uv, c);
            break;
        case Type::Filled:
            GenerateFilled(vh, DrawingRect(), uv, c);
            break;
    }
}

}  // namespace gh
