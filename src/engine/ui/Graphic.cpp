#include "engine/ui/Graphic.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/VertexHelper.h"

namespace gh {

void Graphic::SetColor(Color c) {
    if (c == m_color) return;
    m_color = c;
    SetVerticesDirty();
}

Material* Graphic::defaultGraphicMaterial() {
    // Recreated after an engine reset has freed it.
    static Ref<Material> def;
    if (!def) {
        def = new Material("UI/Default");
        def->SetName("Default UI Material");
    }
    return def.Get();
}

Material* Graphic::material() const {
    return m_material ? m_material.Get() : defaultGraphicMaterial();
}

void Graphic::SetMaterial(Material* m) {
    m_material = m;
    SetMaterialDirty();
}

RectTransform* Graphic::rectTransform() const {
    return gameObject() ? gameObject()->rectTransform() : nullptr;
}

Canvas* Graphic::canvas() const {
    for (const Transform* t = transform(); t; t = t->parent())
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
            if (c->enabled()) return c;
    return nullptr;
}

Rect Graphic::GetPixelAdjustedRect() const {
    RectTransform* rt = rectTransform();
    return rt ? rt->rect() : Rect();
}

void Graphic::CrossFadeColor(Color target, float, bool, bool useAlpha, bool useRGB) {
    if (useRGB) {
        m_rendererColor.r = target.r;
        m_rendererColor.g = target.g;
        m_rendererColor.b = target.b;
    }
    if (useAlpha) m_rendererColor.a = target.a;
}

void Graphic::CrossFadeAlpha(float alpha, float, bool) {
    m_rendererColor.a = alpha;
}

void Graphic::SetVerticesDirty() {
    m_dirty = true;
    if (!m_queued) {
        m_queued = true;
        s_dirty.push_back(Ref<Graphic>(this));
    }
    for (const auto& callback : m_dirtyVerticesCallbacks) callback();
}

void Graphic::SetLayoutDirty() {
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    Rect r = GetPixelAdjustedRect();
    Color32 c = Color32::From(m_color);
    vh.Clear();
    vh.AddVert({r.xMin(), r.yMin(), 0}, c, {0, 0});
    vh.AddVert({r.xMin(), r.yMax(), 0}, c, {0, 1});
    vh.AddVert({r.xMax(), r.yMax(), 0}, c, {1, 1});
    vh.AddVert({r.xMax(), r.yMin(), 0}, c, {1, 0});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

namespace {
// Shared between rebuilds: graphics are rebuilt one at a time on the main thread.
VertexHelper& ScratchHelper() {
    static VertexHelper vh;
    return vh;
}
}  // namespace

void Graphic::Rebuild() {
    m_queued = false;
    if (!m_dirty) return;
    m_dirty = false;
    ++m_rebuildCount;
    VertexHelper& vh = ScratchHelper();
    vh.Clear();
    World::CallHook([&] { OnPopulateMesh(vh); });
    // Effects in component order; each one decides itself whether it is active.
    const auto& comps = gameObject()->Components();
    for (size_t i = 0; i < comps.size(); ++i)
        if (auto* e = comps[i]->IsAlive() ? comps[i]->As<BaseMeshEffect>() : nullptr)
            World::CallHook([&] { e->ModifyMesh(vh); });
    vh.FillMesh(m_mesh);
}

const MeshData& Graphic::mesh() {
    if (m_dirty) Rebuild();
    return m_mesh;
}

void Graphic::RebuildDirtyGraphics() {
    if (s_dirty.empty()) return;
    std::vector<Ref<Graphic>> batch;
    batch.swap(s_dirty);
    // Only what can be drawn: a graphic that is off, inactive or part of a loaded template stays dirty
    // (reading its mesh still builds it) and is queued again when it is enabled.
    for (const Ref<Graphic>& g : batch) {
        if (!g) continue;
        if (g->isActiveAndEnabled())
            g->Rebuild();
        else
            g->m_queued = false;
    }
}

}  // namespace gh
