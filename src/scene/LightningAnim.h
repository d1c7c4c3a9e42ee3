#pragma once
#include "engine/math/Vector.h"
#include "engine/object/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

namespace gh {

// A lightning bolt stretched between two points or two followed objects, animated as a flip-book.
// The bolt mesh runs one unit along its object's forward axis, so a local z scale of d makes it d
// long; its material's main texture holds `vCount` bolt images stacked in rows, shown one at a time
// (`vAnimSpeed` rows a second, at most one step a frame) and repeated once every `pxRatio` world
// units along the bolt.
class LightningAnim : public Behaviour {
    GH_OBJECT(LightningAnim, Behaviour)
public:
    float pxRatio = 1;
    int vCount = 5;
    float vAnimSpeed = 30;
    Ref<MeshRenderer> render;
    Ref<Transform> mLightBallFrom;  // placed at the start point, when set
    Ref<Transform> mLightBallTo;    // placed at the end point, when set

    template <class B>
    static void Reflect(B& t) {
        t.Field("pxRatio", &LightningAnim::pxRatio)
            .Field("vCount", &LightningAnim::vCount)
            .Field("vAnimSpeed", &LightningAnim::vAnimSpeed)
            .Field("render", &LightningAnim::render)
            .Field("mLightBallFrom", &LightningAnim::mLightBallFrom)
            .Field("mLightBallTo", &LightningAnim::mLightBallTo);
    }

    // Follows the two objects from now on (an end given as none keeps its last point and is not
    // followed) and rebuilds the bolt between them.
    void SetPosition(Transform* fromTrans, Transform* toTrans);
    // Puts the ends at the two points and rebuilds the bolt. Objects followed before stay followed:
    // the next frame moves an end back to its object when the object's place differs.
    void SetPosition(float x1, float y1, float z1, float x2, float y2, float z2);

    Vector3 fromPoint() const { return m_fromPoint; }
    Vector3 toPoint() const { return m_toPoint; }
    // The bolt's own material instance, whose texture scale and offset are animated.
    Material* animatedMaterial() const { return m_material.Get(); }
    int rowIndex() const { return m_vIndex; }

protected:
    void Awake() override;
    void Update() override;

private:
    void RebuildBolt();
    // Stores the followed object's place when it moved; true when it did.
    static bool Follow(const Ref<Transform>& followed, Vector3& point);

    Ref<Material> m_material;
    float m_animOffset = 0;
    float m_animTime = 0;
    float m_subV = 0;
    int m_vIndex = 0;
    Vector3 m_fromPoint;
    Vector3 m_toPoint;
    Ref<Transform> m_fromTrans;
    Ref<Transform> m_toTrans;
    bool m_posDirty = false;
};

}  // namespace gh
