#pragma once
#include <functional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/object/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/RectTransform.h"

namespace gh {

class Camera;
class Canvas;
class VertexHelper;

// Base of everything the UI draws. A graphic fills a vertex helper with its geometry in the local
// space of its rect transform (OnPopulateMesh); the mesh effects on the same object (BaseMeshEffect)
// then rewrite it in component order; the result is the graphic's mesh. Changes mark the graphic
// dirty; dirty meshes are rebuilt by Canvas::ForceUpdateCanvases, or on reading mesh().
//
// A graphic with `raycastTarget` set receives pointer events over its rectangle (see EventSystem).
class Graphic : public Behaviour, public RectDimensionsListener {
    GH_OBJECT(Graphic, Behaviour)
public:
    template <class B>
    static void Reflect(B& t) {
        t.Property("color", &Graphic::color, &Graphic::SetColor)
            .Field("raycastTarget", &Graphic::raycastTarget)
            // Scripts read the material drawn with (the default one when none is assigned) through a
            // member of their own.
            .Property("material", &Graphic::GetAssignedMaterial, &Graphic::SetMaterialRef,
                      FieldAccess::TemplatesOnly);
    }

    bool raycastTarget = true;

    Color color() const { return m_color; }
    void SetColor(Color c);
    // The material drawn with: the assigned one, else the default UI material.
    Material* material() const;
    void SetMaterial(Material* m);
    Ref<Material> GetAssignedMaterial() const { return m_material; }
    void SetMaterialRef(Ref<Material> m) { SetMaterial(m.Get()); }
    static Material* defaultGraphicMaterial();
    // The texture the graphic samples (none: plain colour).
    virtual Texture2D* mainTexture() const { return nullptr; }

    RectTransform* rectTransform() const;
    // The nearest enabled canvas at or above this object.
    Canvas* canvas() const;
    // The rectangle the mesh fills (local space).
    Rect GetPixelAdjustedRect() const;

    // The colour the canvas renderer multiplies with (selectable tints); changes apply at once.
    Color canvasRendererColor() const { return m_rendererColor; }
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha,
                        bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    // Marks the mesh for a rebuild; subclasses that derive more from their text or size hook in here.
    virtual void SetVerticesDirty();
    // Calls `callback` each time the vertices are marked dirty (a new text, colour or size).
    void RegisterDirtyVerticesCallback(std::function<void()> callback) {
        m_dirtyVerticesCallbacks.push_back(std::move(callback));
    }
    void SetMaterialDirty() {}
    // Queues the layout of this object's tree (LayoutRebuilder): its layout size may have changed.
    void SetLayoutDirty();
    void SetAllDirty() {
        SetLayoutDirty();
        SetVerticesDirty();
    }
    bool IsVerticesDirty() const { return m_dirty; }
    // Rebuilds now when dirty.
    void Rebuild();
    // The built geometry (rebuilt first when dirty).
    const MeshData& mesh();
    // How often the mesh was rebuilt (tests, benchmarks).
    int rebuildCount() const { return m_rebuildCount; }

    // Whether a point of the rectangle (local space) counts as a hit; subclasses may refine.
    virtual bool IsRaycastLocationValid(Vector2 localPoint) const { return true; }
    virtual void SetNativeSize() {}

    // Rebuilds every graphic marked dirty that is enabled on an active object.
    static void RebuildDirtyGraphics();

    void OnEnable() override { SetAllDirty(); }
    void OnDisable() override { SetLayoutDirty(); }
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }

protected:
    // Fills the helper; the default is one quad over the rectangle in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);

    Color m_color = Color::white();
    Ref<Material> m_material;

private:
    Color m_rendererColor = Color::white();
    MeshData m_mesh;
    bool m_dirty = true;
    bool m_queued = false;
    int m_rebuildCount = 0;
    std::vector<std::function<void()>> m_dirtyVerticesCallbacks;
    static inline std::vector<Ref<Graphic>> s_dirty;
};

// A graphic that masks (Mask, RectMask2D) may clip.
class MaskableGraphic : public Graphic {
    GH_OBJECT(MaskableGraphic, Graphic)
public:
    bool maskable = true;
    template <class B>
    static void Reflect(B& t) {
        t.Field("maskable", &MaskableGraphic::maskable);
    }
};

}  // namespace gh
