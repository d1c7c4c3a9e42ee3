/*
 * Update copies the places of the followed objects into the two end points, rebuilds the bolt if
 * either moved, and then advances the flip-book. RebuildBolt reads only the stored points, so both
 * SetPosition forms share it. Awake prepares the row height, the time per row and the material;
 * before that, a rebuild places the bolt but has no material to scale.
 */
#include "scene/LightningAnim.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/Time.h"

namespace gh {

namespace {
// A place counts as moved from this squared distance on (0.00001 units).
constexpr float kMovedSqr = 9.9999994e-11f;
// The flip-book wraps after this many rows; fewer than one row counts as one.
int Rows(int vCount) {
    return std::max(1, vCount);
}
}  // namespace

void LightningAnim::Awake() {
    m_subV = 1.0f / static_cast<float>(Rows(vCount));
    m_animOffset = 1.0f / vAnimSpeed;
    if (MeshRenderer* r = render.Get()) m_material = r->material();
}

void LightningAnim::SetPosition(Transform* fromTrans, Transform* toTrans) {
    m_fromTrans = fromTrans;
    m_toTrans = toTrans;
    if (m_fromTrans) m_fromPoint = m_fromTrans->position();
    if (m_toTrans) m_toPoint = m_toTrans->position();
    RebuildBolt();
}

void LightningAnim::SetPosition(float x1, float y1, float z1, float x2, float y2, float z2) {
    m_fromPoint = {x1, y1, z1};
    m_toPoint = {x2, y2, z2};
    RebuildBolt();
}

void LightningAnim::RebuildBolt() {
    m_posDirty = false;
    const float d = Vector3::Distance(m_fromPoint, m_toPoint);
    Transform* t = transform();
    t->SetLocalScale({1, 1, d});
    t->SetPosition(m_fromPoint);
    t->LookAt(m_toPoint);
    if (mLightBallFrom) mLightBallFrom->SetPosition(m_fromPoint);
    if (mLightBallTo) mLightBallTo->SetPosition(m_toPoint);
    // The x scale repeats the image along the bolt: a length of 6 with pxRatio 2 gives 3 repeats.
    // The y scale shows one row, 0.2 of the texture when vCount is 5.
    if (m_material) m_material->SetMainTextureScale({d / pxRatio, m_subV});
}

bool LightningAnim::Follow(const Ref<Transform>& followed, Vector3& point) {
    if (!followed) return false;
    const Vector3 now = followed->position();
    // The stored point stays as it was after a tiny move, so slow drift adds up against it until
    // it counts.
    if ((now - point).SqrMagnitude() < kMovedSqr) return false;
    point = now;
    return true;
}

void LightningAnim::Update() {
    if (Follow(m_fromTrans, m_fromPoint)) m_posDirty = true;
    if (Follow(m_toTrans, m_toPoint)) m_posDirty = true;
    if (m_posDirty) RebuildBolt();

    const float dt = Time::deltaTime();
    // A NaN added to m_animTime would stay there and never compare greater, which would stop the
    // flip-book for good.
    if (!std::isfinite(dt)) return;
    m_animTime += dt;
    if (m_animTime > m_animOffset) {
        // The excess is dropped: one row a frame at most.
        m_animTime = 0;
        m_vIndex = (m_vIndex + 1) % Rows(vCount);
        if (m_material) m_material->SetMainTextureOffset({0, m_subV * static_cast<float>(m_vIndex)});
    }
}

}  // namespace gh
