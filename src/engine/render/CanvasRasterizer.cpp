/*
 * Draws the UI's canvases into a texture on the CPU. ReadScreen reduces a request to one box of
 * screen pixels that exist and fit the texture, and DrawScreen clears and draws inside that box:
 * cameras by depth with their canvases, then overlays. A CanvasWalk descends each canvas,
 * narrowing the clip box and multiplying alpha on the way, and passes projected triangles to
 * DrawTriangle. Pixels blend straight over what is already there, so the order of these steps
 * decides the picture.
 */
#include "engine/render/CanvasRasterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"

namespace gh {

namespace {

// Half-open ranges of whole pixels, screen coordinates.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    // Boxes that do not meet give an end before the start: columns 0 to 4 with 6 to 9 give x0 = 6,
    // x1 = 4. Empty reports that, loops over it run zero times and further intersections keep it
    // empty.
    PixelBox Intersect(const PixelBox& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

// A float pixel coordinate as an int, saturating (and 0 for NaN), so huge or broken geometry never
// overflows the conversion.
int ToPixel(float v) {
    // NaN is the one value unequal to itself. It has to go first, since clamp would let it through
    // to the cast.
    if (!(v == v)) return 0;
    // A power of two is exact as a float and leaves room in an int for the + 1 that DrawTriangle
    // adds.
    constexpr float kLimit = 1 << 30;
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

// The pixels whose centres lie in [xMin, xMax) x [yMin, yMax).
PixelBox CentresIn(float xMin, float yMin, float xMax, float yMax) {
    // Pixel i has its centre at i + 0.5. From 2.5 to 4.5 this gives 2 up to 4, so pixels 2 and 3;
    // boxes that share an edge neither overlap nor leave a gap.
    return {ToPixel(std::ceil(xMin - 0.5f)), ToPixel(std::ceil(yMin - 0.5f)), ToPixel(std::ceil(xMax - 0.5f)),
            ToPixel(std::ceil(yMax - 0.5f))};
}

PixelBox CentresIn(const Rect& r) {
    return CentresIn(r.xMin(), r.yMin(), r.xMax(), r.yMax());
}

// Where screen pixels go: screen (sx, sy) is the target's (sx - offX, sy - offY).
struct Target {
    Texture2D* texture;
    int offX, offY;
    PixelBox bounds;  // the screen pixels that are drawn at all

    // Has no range check: (sx, sy) must lie in `bounds`, which ReadScreen has cut to the texture.
    // With offX = 10, screen column 12 is texture column 2.
    Color32& At(int sx, int sy) const {
        return texture->pixels()[static_cast<size_t>(sy - offY) * texture->width() + (sx - offX)];
    }
    void Fill(const PixelBox& box, Color32 c) const {
        PixelBox b = box.Intersect(bounds);
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) At(x, y) = c;
    }
};

// World points to screen pixels: overlays are laid out in screen pixels, cameras project as
// Camera::WorldToScreenPoint does (with the camera's values taken once).
struct Projector {
    // Null means overlay. Project still reads the near plane and orthographic size through this
    // pointer, so the camera must outlive the projector.
    const Camera* camera = nullptr;
    Vector3 position;
    Quaternion inverseRotation;
    Rect pixelRect;
    float aspect = 1, tanHalf = 1;
    bool perspective = false;

    static Projector Overlay() { return {}; }
    static Projector Of(const Camera* cam) {
        Projector p;
        p.camera = cam;
        const Transform* t = cam->transform();
        p.position = t->position();
        p.inverseRotation = Quaternion::Inverse(t->rotation());
        p.pixelRect = cam->pixelRect();
        p.aspect = cam->aspect();
        p.perspective = !cam->orthographic;
        p.tanHalf = std::tan(cam->fieldOfView * Mathf::Deg2Rad * 0.5f);
        return p;
    }
    // x, y in screen pixels; z the depth in front of the camera (1 for overlays and orthographic
    // cameras, where depth does not bend the interpolation). False behind a perspective camera.
    bool Project(Vector3 world, Vector3& out) const {
        if (!camera) {
            out = {world.x, world.y, 1};
            return true;
        }
        // Undoing the camera's place and rotation leaves z as the distance along its view
        // direction.
        Vector3 v = inverseRotation * (world - position);
        Vector2 ndc;
        if (perspective) {
            // The negated comparison also rejects a NaN depth; the second test keeps the division
            // below valid when the near plane is zero or negative.
            if (!(v.z >= camera->nearClipPlane) || v.z <= 0) return false;
            ndc = {v.x / (v.z * tanHalf * aspect), v.y / (v.z * tanHalf)};
        } else {
            float size = camera->orthographicSize;
            ndc = {v.x / (size * aspect), v.y / size};
        }
        // Maps -1..1 onto the camera's pixel rectangle: with x = 100 and width = 200, an ndc.x of
        // 0 lands on 200.
        out = {pixelRect.x + (ndc.x + 1) * 0.5f * pixelRect.width,
               pixelRect.y + (ndc.y + 1) * 0.5f * pixelRect.height, perspective ? v.z : 1.0f};
        return true;
    }
};

struct ScreenVertex {
    Vector3 p;  // screen x, y and depth
    Color c;
    Vector2 uv;
};

// Twice the signed area of the triangle a, b, (px, py): positive when the point lies left of the
// line from a to b, with y up. For a = (0, 0), b = (4, 0) and the point (1, 2) it is 8.
float Edge(const Vector3& a, const Vector3& b, float px, float py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// The tie rule for counter-clockwise triangles (y up): a centre exactly on an edge belongs to the
// triangle when the edge runs downwards, or leftwards along a row. The same edge seen from the
// neighbouring triangle runs the other way, so exactly one of the two takes the pixel.
bool OwnsEdge(const Vector3& a, const Vector3& b) {
    // Of a counter-clockwise square this keeps the left and top sides and gives up the right and
    // bottom ones.
    float dx = b.x - a.x, dy = b.y - a.y;
    return dy < 0 || (dy == 0 && dx < 0);
}

// Adding 0.5 rounds to the nearest step, so 0.5 becomes 128; clamping first keeps 1.0 at 255
// instead of wrapping.
uint8_t Quantize(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void Blend(Color32& dst, Color src) {
    // Source over destination, with the result stored opaque. White at alpha 0.5 over black gives
    // 128 in each channel.
    float a = std::clamp(src.a, 0.0f, 1.0f);
    if (a <= 0) return;
    auto mix = [a](float s, uint8_t d) { return Quantize(s * a + (d / 255.0f) * (1 - a)); };
    dst = Color32(mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), 255);
}

Color Texel(const Texture2D* tex, Vector2 uv) {
    int w = tex->width(), h = tex->height();
    // White is neutral in the multiplication, so a texture without pixels acts like no texture.
    if (w <= 0 || h <= 0) return Color::white();
    // uv 1.0 on a width of 4 gives column 4, which the clamp brings back to 3.
    int x = std::clamp(ToPixel(std::floor(uv.x * static_cast<float>(w))), 0, w - 1);
    int y = std::clamp(ToPixel(std::floor(uv.y * static_cast<float>(h))), 0, h - 1);
    return tex->pixels()[static_cast<size_t>(y) * w + x].ToColor();
}

void DrawTriangle(const Target& target, const PixelBox& clip, ScreenVertex v0, ScreenVertex v1,
                  ScreenVertex v2, const Texture2D* tex) {
    float area = Edge(v0.p, v1.p, v2.p.x, v2.p.y);
    // Drops triangles without area and, through the negated test, NaN positions.
    if (!(std::fabs(area) > 0) || !std::isfinite(area)) return;
    // Both windings are drawn. Swapping whole vertices makes the triangle counter-clockwise, as
    // the sign tests and OwnsEdge expect, and keeps each colour and uv with its position.
    if (area < 0) {
        std::swap(v1, v2);
        area = -area;
    }
    float minX = std::min({v0.p.x, v1.p.x, v2.p.x}), maxX = std::max({v0.p.x, v1.p.x, v2.p.x});
    float minY = std::min({v0.p.y, v1.p.y, v2.p.y}), maxY = std::max({v0.p.y, v1.p.y, v2.p.y});
    // The far side is inclusive here, unlike in CentresIn, because a centre exactly on it may
    // belong to this triangle. With maxX = 4.5 the end is 5, so pixel 4 is still tested and the
    // tie rule decides.
    PixelBox box{ToPixel(std::ceil(minX - 0.5f)), ToPixel(std::ceil(minY - 0.5f)),
                 ToPixel(std::floor(maxX - 0.5f)) + 1, ToPixel(std::floor(maxY - 0.5f)) + 1};
    // Cutting to the target's bounds is also what keeps At inside the texture.
    box = box.Intersect(clip).Intersect(target.bounds);
    if (box.Empty()) return;
    const bool own12 = OwnsEdge(v1.p, v2.p), own20 = OwnsEdge(v2.p, v0.p), own01 = OwnsEdge(v0.p, v1.p);
    // Project gives depths above zero, and triangles with a vertex it refused are not passed on,
    // so these divisions are defined.
    const float iz0 = 1 / v0.p.z, iz1 = 1 / v1.p.z, iz2 = 1 / v2.p.z;
    for (int y = box.y0; y < box.y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        for (int x = box.x0; x < box.x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            // Each value belongs to the edge opposite its vertex and grows towards that vertex, so
            // it serves both as inside test and as unscaled weight.
            float e0 = Edge(v1.p, v2.p, px, py), e1 = Edge(v2.p, v0.p, px, py), e2 = Edge(v0.p, v1.p, px, py);
            if (e0 < 0 || e1 < 0 || e2 < 0) continue;
            if ((e0 == 0 && !own12) || (e1 == 0 && !own20) || (e2 == 0 && !own01)) continue;
            // Barycentric weights, bent by depth so that values follow the surface.
            float w0 = e0 * iz0, w1 = e1 * iz1, w2 = e2 * iz2;
            // The weights no longer add up to the area once divided by depth, so their own sum
            // scales them. Halfway on screen between depths 1 and 3 they are 1 and 1/3, which
            // become 0.75 and 0.25: the nearer vertex counts more.
            float sum = w0 + w1 + w2;
            if (!(sum > 0)) continue;
            w0 /= sum;
            w1 /= sum;
            w2 /= sum;
            Color c = v0.c * w0 + v1.c * w1 + v2.c * w2;
            if (tex) {
                Vector2 uv{v0.uv.x * w0 + v1.uv.x * w1 + v2.uv.x * w2,
                           v0.uv.y * w0 + v1.uv.y * w1 + v2.uv.y * w2};
                c = c * Texel(tex, uv);
            }
            Blend(target.At(x, y), c);
        }
    }
}

// One walk over a canvas's subtree in drawing order, carrying the world matrix, the clip box and the
// canvas groups' alpha down, as the event system's raycast walks it.
struct CanvasWalk {
    const Target* target;
    Projector proj;
    int cullingMask = -1;  // camera canvases draw only the layers their camera shows

    // The upright box around the four projected corners, so a rotated mask clips to its bounding
    // box and not to its slanted outline.
    PixelBox ScreenBox(const Matrix4x4& m, const Rect& r) const {
        float minX = std::numeric_limits<float>::infinity(), minY = minX;
        float maxX = -minX, maxY = -minX;
        const Vector2 corners[4] = {
            {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        for (const Vector2& c : corners) {
            Vector3 s;
            // One corner behind a perspective camera returns the default, empty box, which hides
            // everything below the mask.
            if (!proj.Project(m.MultiplyPoint3x4({c.x, c.y, 0}), s)) return {};
            minX = std::min(minX, s.x);
            maxX = std::max(maxX, s.x);
            minY = std::min(minY, s.y);
            maxY = std::max(maxY, s.y);
        }
        return CentresIn(minX, minY, maxX, maxY);
    }

    void DrawGraphic(Graphic* g, const Matrix4x4& m, const PixelBox& clip, float alpha) const {
        const MeshData& mesh = g->mesh();
        // Computed once per graphic; the group alpha enters through a white colour, so it scales
        // only the alpha channel.
        const Color tint = g->canvasRendererColor() * g->material()->color() * Color(1, 1, 1, alpha);
        const Texture2D* tex = g->mainTexture();
        const int n = mesh.vertexCount();
        std::vector<ScreenVertex> verts(static_cast<size_t>(n));
        std::vector<char> visible(static_cast<size_t>(n), 0);
        for (int i = 0; i < n; ++i) {
            ScreenVertex& v = verts[static_cast<size_t>(i)];
            // A vertex that cannot be placed is only marked here, because the triangles refer to
            // vertices by index and the numbering must hold.
            visible[static_cast<size_t>(i)] =
                proj.Project(m.MultiplyPoint3x4(mesh.vertices[static_cast<size_t>(i)]), v.p) &&
                std::isfinite(v.p.x) && std::isfinite(v.p.y);
            // Colour and uv lists may be shorter than the vertex list: missing colours count as
            // white, missing coordinates as (0, 0).
            v.c = (static_cast<size_t>(i) < mesh.colors.size() ? mesh.colors[static_cast<size_t>(i)].ToColor()
                                                               : Color::white()) *
                  tint;
            v.uv = static_cast<size_t>(i) < mesh.uv.size() ? mesh.uv[static_cast<size_t>(i)] : Vector2();
        }
        const std::vector<int>& tri = mesh.triangles;
        // One or two indices left over at the end are ignored: 7 indices make 2 triangles.
        for (size_t k = 0; k + 2 < tri.size(); k += 3) {
            int a = tri[k], b = tri[k + 1], c = tri[k + 2];
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
            // A triangle with one unplaceable vertex is left out whole; nothing is cut at the near
            // plane.
            if (!visible[static_cast<size_t>(a)] || !visible[static_cast<size_t>(b)] ||
                !visible[static_cast<size_t>(c)])
                continue;
            DrawTriangle(*target, clip, verts[static_cast<size_t>(a)], verts[static_cast<size_t>(b)],
                         verts[static_cast<size_t>(c)], tex);
        }
    }

    // `clip` and `alpha` are copies, so what this object changes reaches its children but not its
    // siblings.
    void Visit(Transform* t, const Matrix4x4& parentM, PixelBox clip, float alpha) const {
        SceneObject* go = t->gameObject();
        // Returning here leaves out the whole subtree, not just this object.
        if (!go->activeSelf() || !go->IsAlive()) return;
        const Matrix4x4 m = parentM * Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
        const auto& comps = go->Components();
        bool hideOwnGraphic = false, culled = false;
        // Groups and masks first: they govern this object's own graphics too.
        for (Component* c : comps) {
            if (!c->IsAlive()) continue;
            if (auto* g = c->As<CanvasGroup>()) {
                // Under an inherited 0.5, a group of 0.4 gives 0.2, or 0.4 when it ignores its
                // parents.
                if (g->enabled()) alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
            } else if (c->Is<Mask>() || c->Is<RectMask2D>()) {
                if (!static_cast<Behaviour*>(c)->enabled()) continue;
                if (RectTransform* rt = go->rectTransform()) clip = clip.Intersect(ScreenBox(m, rt->rect()));
                // Hiding, like culling below, affects only this object's own graphics; the
                // children are still visited.
                if (auto* mask = c->As<Mask>()) hideOwnGraphic = hideOwnGraphic || !mask->showMaskGraphic;
            } else if (auto* r = c->As<CanvasRenderer>()) {
                culled = culled || r->cull;
            }
        }
        // The & 31 keeps the shift within the 32 bits of the mask.
        const bool layerShown = (cullingMask & (1 << (go->layer() & 31))) != 0;
        if (!hideOwnGraphic && !culled && layerShown && !clip.Empty()) {
            for (Component* c : comps) {
                if (!c->IsAlive() || !c->Is<Graphic>()) continue;
                auto* g = static_cast<Graphic*>(c);
                if (g->enabled()) DrawGraphic(g, m, clip, alpha);
            }
        }
        // A clip box can only shrink on the way down, so nothing below an empty one could show.
        if (clip.Empty()) return;
        for (size_t i = 0; i < t->Children().size(); ++i) Visit(t->Children()[i], m, clip, alpha);
    }

    void Draw(Canvas* canvas, const PixelBox& clip) const {
        // Visit applies the root's own transform and groups, so the walk starts with the parent's
        // values; starting with the root's would count them twice.
        Transform* root = canvas->transform();
        Transform* parent = root->parent();
        Matrix4x4 pm = parent ? parent->localToWorldMatrix() : Matrix4x4::identity();
        // The groups above the canvas still count.
        float alpha = parent ? CanvasGroup::InheritedAlpha(parent->gameObject()) : 1.0f;
        Visit(root, pm, clip, alpha);
    }
};

// Canvases in drawing order: sorting order, then the order they were enabled.
void SortCanvases(std::vector<Canvas*>& canvases) {
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

bool LiveCamera(const Camera* cam) {
    return cam && cam->IsAlive() && cam->isActiveAndEnabled();
}

void DrawScreen(const Target& target) {
    // Comes before any canvas or mesh is read, so that changes this call applies are in the
    // picture.
    Canvas::ForceUpdateCanvases();
    target.Fill(target.bounds, Color32(0, 0, 0, 255));
    // Nested canvases are not listed, since Visit reaches them as objects below their root and
    // listing them would draw them twice.
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::ActiveCanvases())
        if (c->isRootCanvas()) roots.push_back(c);

    std::vector<Camera*> cameras = Camera::allCameras();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    std::vector<Canvas*> overlays;
    for (Canvas* c : roots) {
        bool camMode =
            c->renderMode == Canvas::RenderMode::ScreenSpaceCamera && LiveCamera(c->worldCamera.Get());
        if (c->renderMode == Canvas::RenderMode::ScreenSpaceOverlay ||
            (c->renderMode == Canvas::RenderMode::ScreenSpaceCamera && !camMode))
            overlays.push_back(c);
    }

    for (Camera* cam : cameras) {
        PixelBox view = CentresIn(cam->pixelRect()).Intersect(target.bounds);
        if (view.Empty()) continue;
        if (cam->clearFlags == Camera::ClearFlags::SolidColor ||
            cam->clearFlags == Camera::ClearFlags::Skybox) {
            Color32 bg = Color32::From(cam->backgroundColor);
            // The screen stays opaque even when the background colour has a lower alpha.
            bg.a = 255;
            target.Fill(view, bg);
        }
        std::vector<Canvas*> shown;
        // A world-space canvas is drawn again for every camera with a visible view; a camera
        // canvas only for its own.
        for (Canvas* c : roots) {
            if (c->renderMode == Canvas::RenderMode::WorldSpace ||
                (c->renderMode == Canvas::RenderMode::ScreenSpaceCamera && c->worldCamera.Get() == cam))
                shown.push_back(c);
        }
        SortCanvases(shown);
        CanvasWalk walk{&target, Projector::Of(cam), cam->cullingMask};
        for (Canvas* c : shown) walk.Draw(c, view);
    }

    SortCanvases(overlays);
    // -1 has every bit set, so the layer test passes for all overlay objects.
    CanvasWalk walk{&target, Projector::Overlay(), -1};
    for (Canvas* c : overlays) walk.Draw(c, target.bounds);
}

}  // namespace

void CanvasRasterizer::ReadScreen(Texture2D& target, int x, int y, int width, int height, int destX,
                                  int destY) {
    if (width <= 0 || height <= 0) return;
    // Screen pixels that are asked for, exist on the screen and land inside the target. Sums in 64 bits:
    // the arguments come from scripts.
    auto clampInt = [](int64_t v) {
        return static_cast<int>(
            std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    // The screen pixel that falls on the target's (0, 0). With x = 100 and destX = 8 it is 92, so
    // screen column 100 lands on 8.
    const int offX = clampInt(int64_t{x} - destX), offY = clampInt(int64_t{y} - destY);
    PixelBox asked{x, y, clampInt(int64_t{x} + width), clampInt(int64_t{y} + height)};
    PixelBox screen{0, 0, Screen::width(), Screen::height()};
    // The target's area in screen coordinates, so that one intersection settles all three limits.
    PixelBox inTarget{clampInt(int64_t{offX}), clampInt(int64_t{offY}),
                      clampInt(int64_t{offX} + target.width()), clampInt(int64_t{offY} + target.height())};
    Target t{&target, offX, offY, asked.Intersect(screen).Intersect(inTarget)};
    // Tested before DrawScreen, so an empty request does not even update the canvases.
    if (t.bounds.Empty()) return;
    DrawScreen(t);
}

Texture2D* CanvasRasterizer::RenderScreen() {
    auto* tex = new Texture2D(Screen::width(), Screen::height(), TextureFormat::RGB24);
    tex->SetName("Screen");
    ReadScreen(*tex, 0, 0, tex->width(), tex->height());
    return tex;
}

}  // namespace gh
