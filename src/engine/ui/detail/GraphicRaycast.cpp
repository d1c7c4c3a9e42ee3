/*
 * Finds the graphics of a canvas under a screen point. RaycastCanvas turns the point into a ray,
 * through the canvas's camera or straight along z when there is none, and then walks the subtree
 * depth first, handing matrix, rectangle size and raycast permission down to the children. Hits
 * are appended in walk order.
 */
#include "engine/ui/detail/GraphicRaycast.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"

namespace gh::detail {

namespace {

// One walk over a canvas's subtree. The world matrix and the parent's rectangle size are carried
// down, so each object costs one matrix product and no parent-chain walk.
struct Walk {
    Ray ray;
    Vector2 screenPoint;
    Camera* camera;
    int sortingOrder;
    float cameraDepth;
    int depth = 0;
    std::vector<RaycastResult>* out;

    // Where the ray meets the plane of the local xy axes of `m`: the local point, the distance.
    bool LocalHit(const Matrix4x4& m, Vector2& local, float& dist) const {
        Vector3 cx{m.m[0][0], m.m[0][1], m.m[0][2]}, cy{m.m[1][0], m.m[1][1], m.m[1][2]};
        Vector3 o{m.m[3][0], m.m[3][1], m.m[3][2]};
        // The normal shrinks to zero when an axis has zero scale, so the test on denom rejects
        // collapsed objects as well as rays parallel to the plane.
        Vector3 n = Vector3::Cross(cx, cy);
        float denom = Vector3::Dot(n, ray.direction);
        if (std::fabs(denom) < 1e-12f) return false;
        float t = Vector3::Dot(n, o - ray.origin) / denom;
        if (t < 0) return false;
        Vector3 d = ray.origin + ray.direction * t - o;
        // Solves d = x * cx + y * cy by least squares, which also holds for scaled or skewed axes.
        // With cx = (2,0,0), cy = (0,1,0) and d = (4,3,0), det is 4 and local is (2, 3).
        float xx = Vector3::Dot(cx, cx), xy = Vector3::Dot(cx, cy), yy = Vector3::Dot(cy, cy);
        float det = xx * yy - xy * xy;
        if (std::fabs(det) < 1e-20f) return false;
        float dx = Vector3::Dot(d, cx), dy = Vector3::Dot(d, cy);
        local = {(dx * yy - dy * xy) / det, (dy * xx - dx * xy) / det};
        dist = t;
        return true;
    }

    void Visit(Transform* t, const Matrix4x4& parentM, Vector2 parentSize, bool allowed) {
        SceneObject* go = t->gameObject();
        if (!go->activeSelf() || !go->IsAlive()) return;
        Matrix4x4 m = parentM * Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
        Rect r;
        Vector2 size;
        if (auto* rt = t->As<RectTransform>()) {
            // A parent 200 wide, anchors 0 to 1 and a sizeDelta of -20 give 180; with pivot 0.5
            // the local rectangle runs from -90 to 90.
            size = Vector2::Scale(parentSize, rt->anchorMax() - rt->anchorMin()) + rt->sizeDelta();
            r = {-rt->pivot().x * size.x, -rt->pivot().y * size.y, size.x, size.y};
        }
        bool hitKnown = false, hit = false;
        Vector2 local;
        float dist = 0;
        // Computed on first use and then shared by the masks and graphics of this object. After a
        // true result local and dist are set.
        auto test = [&] {
            if (!hitKnown) {
                hit = LocalHit(m, local, dist) && r.Contains(local);
                hitKnown = true;
            }
            return hit;
        };
        const auto& comps = go->Components();
        // Groups and masks first: they govern this object's own graphics too.
        for (Component* c : comps) {
            if (!c->IsAlive()) continue;
            if (auto* g = c->As<CanvasGroup>()) {
                if (!g->enabled()) continue;
                // The parameter is a copy, so the change reaches this object's graphics and
                // children but not its siblings.
                allowed = g->ignoreParentGroups ? g->blocksRaycasts : allowed && g->blocksRaycasts;
            } else if (c->Is<Mask>() || c->Is<RectMask2D>()) {
                // A miss on an enabled mask ends the whole subtree, children included.
                if (static_cast<Behaviour*>(c)->enabled() && !test()) return;
            }
        }
        for (Component* c : comps) {
            if (!c->IsAlive() || !c->Is<Graphic>()) continue;
            auto* g = static_cast<Graphic*>(c);
            // The number is taken before the tests, so graphics that are rejected still use one
            // up.
            int d = depth++;
            if (!allowed || !g->enabled() || !g->raycastTarget || !test()) continue;
            if (!g->IsRaycastLocationValid(local)) continue;
            RaycastResult res;
            res.gameObject = go;
            res.graphic = g;
            res.eventCamera = camera;
            res.distance = dist;
            res.depth = d;
            res.sortingOrder = sortingOrder;
            res.cameraDepth = cameraDepth;
            res.worldPosition = ray.GetPoint(dist);
            res.worldNormal = Vector3(m.m[2][0], m.m[2][1], m.m[2][2]).Normalized() * -1.0f;
            res.screenPosition = screenPoint;
            out->push_back(std::move(res));
        }
        for (size_t i = 0; i < t->Children().size(); ++i) Visit(t->Children()[i], m, size, allowed);
    }
};

}  // namespace

void RaycastCanvas(Canvas* canvas, Vector2 sp, std::vector<RaycastResult>& out) {
    Walk w;
    w.camera = canvas->EventCamera();
    w.screenPoint = sp;
    w.sortingOrder = canvas->sortingOrder;
    w.out = &out;
    if (w.camera) {
        if (!w.camera->pixelRect().Contains(sp)) return;
        w.ray = w.camera->ScreenPointToRay({sp.x, sp.y, 0});
        w.cameraDepth = w.camera->depth;
    } else {
        // Without a camera, screen coordinates serve as world x and y. The far start keeps
        // ordinary z values in front of the ray, and the infinite cameraDepth exceeds that of a
        // finite camera.
        w.ray = Ray({sp.x, sp.y, -100000.0f}, {0, 0, 1});
        w.cameraDepth = std::numeric_limits<float>::infinity();
    }
    Transform* root = canvas->transform();
    Transform* parent = root->parent();
    Matrix4x4 pm = parent ? parent->localToWorldMatrix() : Matrix4x4::identity();
    auto* prt = parent ? parent->As<RectTransform>() : nullptr;
    // The canvas's own groups above it still count.
    bool allowed = parent ? CanvasGroup::AllowsRaycasts(parent->gameObject()) : true;
    w.Visit(root, pm, prt ? prt->rect().size() : Vector2(), allowed);
}

}  // namespace gh::detail
