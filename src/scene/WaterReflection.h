#pragma once
#include <cstdint>
#include <map>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"
#include "engine/object/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/WillRenderObjectReceiver.h"
#include "engine/scene/Behaviour.h"

namespace gh {

// A planar mirror for a water surface. Whenever a camera is about to draw the water object, a hidden
// reflection camera of its own (one per viewing camera, kept until the component is disabled)
// renders the scene mirrored in the water's plane into one shared texture, clipped at the plane.
// The water's materials get the texture as "_ReflectionTex" (where they have that property) and the
// matrix that projects their points into it as "_ProjMatrix". While any reflection renders, no other
// water renders one (the water seen in a reflection keeps its last texture).
class WaterReflection : public Behaviour, public WillRenderObjectReceiver {
    GH_OBJECT(WaterReflection, Behaviour)
public:
    bool m_DisablePixelLights = true;  // per-pixel lights off while the reflection renders
    int m_TextureSize = 256;           // width and height of the texture, pixels
    float m_ClipPlaneOffset = 0.07f;   // the clipping plane's distance from the surface along its normal
    int m_ReflectLayers = -1;          // layer mask of what the reflection shows (never layer 4, "Water")

    template <class B>
    static void Reflect(B& t) {
        t.Field("m_DisablePixelLights", &WaterReflection::m_DisablePixelLights)
            .Field("m_TextureSize", &WaterReflection::m_TextureSize)
            .Field("m_ClipPlaneOffset", &WaterReflection::m_ClipPlaneOffset)
            .Field("m_ReflectLayers", &WaterReflection::m_ReflectLayers);
    }

    void OnWillRenderObject() override;

    RenderTexture* reflectionTexture() const { return m_ReflectionTexture.Get(); }
    // The reflection camera made for a viewing camera, or null.
    Camera* ReflectionCameraFor(const Camera* viewer) const;
    size_t reflectionCameraCount() const { return m_ReflectionCameras.size(); }
    static bool InsideRendering() { return s_InsideRendering; }

    // The matrix mirroring points in the plane (a, b, c, d): the points p with a·p.x + b·p.y + c·p.z + d = 0.
    static Matrix4x4 ReflectionMatrix(Vector4 plane);

protected:
    void OnDisable() override;

private:
    void CreateMirrorObjects(Camera& current);
    void UpdateCameraModes(const Camera& src, Camera* dest) const;
    // The plane through pos + normal x m_ClipPlaneOffset, facing normal x side, in the camera's space.
    Vector4 CameraSpacePlane(const Camera& cam, Vector3 pos, Vector3 normal, float side) const;

    std::map<uint64_t, Ref<Camera>> m_ReflectionCameras;  // by the viewing camera's instance id
    Ref<RenderTexture> m_ReflectionTexture;
    int m_OldReflectionTextureSize = 0;
    static inline bool s_InsideRendering = false;
};

}  // namespace gh
