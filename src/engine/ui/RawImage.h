#pragma once
#include "engine/object/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"

namespace gh {

// A whole texture (or the part `uvRect` of it) drawn over the rectangle as one quad.
class RawImage : public MaskableGraphic {
    GH_OBJECT(RawImage, MaskableGraphic)
public:
    template <class B>
    static void Reflect(B& t) {
        t.Property("texture", &RawImage::GetTextureRef, &RawImage::SetTextureRef)
            .Property("uvRect", &RawImage::uvRect, &RawImage::SetUVRect);
    }

    Texture2D* texture() const { return m_texture.Get(); }
    void SetTexture(Texture2D* t);
    Ref<Texture2D> GetTextureRef() const { return m_texture; }
    void SetTextureRef(Ref<Texture2D> t) { SetTexture(t.Get()); }
    Rect uvRect() const { return m_uv; }
    void SetUVRect(Rect r);
    Texture2D* mainTexture() const override { return m_texture.Get(); }
    // The texture's pixel size (times the uv rectangle) in canvas units.
    void SetNativeSize() override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Ref<Texture2D> m_texture;
    Rect m_uv{0, 0, 1, 1};
};

}  // namespace gh
