/*
 * Keeps a tree of transforms and turns local position, rotation and scale into world values by
 * walking up the parent chain on each call, with no cached matrix. World setters go the other way:
 * they take the parent's world value out and end in the local setters. Each link is stored twice,
 * as m_parent and as an entry in the parent's m_children or in a World root list, so both sides
 * must change together. SetParent does this through World::Unlink and then refreshes the active
 * state, which depends on the parent.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace gh {

// The refusal keeps a transform on every living scene object; World::ComputeActiveFlags, for one,
// dereferences it unchecked.
bool Transform::CanDestroy() const {
    Log::Error("A transform cannot be destroyed on its own; destroy its scene object");
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

bool Transform::IsChildOf(const Transform* p) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == p) return true;
    return false;
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return m_children[i];
}

// Each name picks the first living child that matches, with no way back: if two children are named
// "a" and only the second has a "b", "a/b" gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty parts are skipped, so "/a//b/" finds the same transform as "a/b".
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : cur->m_children)
            if (c->IsAlive() && c->GetName() == part) {
                next = c;
                break;
            }
        cur = next;
    }
    // A path without a name, such as "" or "/", never leaves this transform and gives null, not
    // the transform itself.
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

int Transform::GetSiblingIndex() const {
    const auto& list = m_parent ? m_parent->m_children : World::RootTransforms(gameObject()->IsAsset());
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = m_parent ? m_parent->m_children : World::RootTransforms(gameObject()->IsAsset());
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The index counts positions after the removal: moving A to 1 in [A, B, C] gives [B, A, C].
    // Clamping lets SetAsLastSibling pass the largest int.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    if (m_parent) m_parent->OnTransformChanged();
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(INT32_MAX);
}

void Transform::SetLocalPosition(Vector3 v) {
    m_localPosition = v;
    OnTransformChanged();
}
void Transform::SetLocalRotation(Quaternion q) {
    // Normalizing stops rounding errors from piling up when Rotate multiplies onto the stored
    // value again and again.
    m_localRotation = q.Normalized();
    OnTransformChanged();
}
void Transform::SetLocalScale(Vector3 v) {
    m_localScale = v;
    OnTransformChanged();
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 m = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
    for (const Transform* p = m_parent; p; p = p->m_parent)
        m = Matrix4x4::TRS(p->m_localPosition, p->m_localRotation, p->m_localScale) * m;
    return m;
}

// The local position is expressed in the parent's space, so the parent's matrix is applied and
// this transform's own rotation and scale play no part.
Vector3 Transform::position() const {
    return m_parent ? m_parent->localToWorldMatrix().MultiplyPoint3x4(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(Vector3 world) {
    SetLocalPosition(m_parent ? m_parent->worldToLocalMatrix().MultiplyPoint3x4(world) : world);
}

Quaternion Transform::rotation() const {
    Quaternion q = m_localRotation;
    for (const Transform* p = m_parent; p; p = p->m_parent) q = p->m_localRotation * q;
    return q;
}

void Transform::SetRotation(Quaternion world) {
    SetLocalRotation(m_parent ? Quaternion::Inverse(m_parent->rotation()) * world : world);
}

// A product per axis that ignores rotations between the levels, so it is only approximate when a
// rotated child sits under an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
    Vector3 s = m_localScale;
    for (const Transform* p = m_parent; p; p = p->m_parent) s = Vector3::Scale(s, p->m_localScale);
    return s;
}

int Transform::Depth() const {
    int depth = 0;
    for (const Transform* t = this; t; t = t->m_parent) ++depth;
    return depth;
}

int Transform::Height() const {
    // Level by level, without recursion.
    int height = 0;
    std::vector<const Transform*> level{this}, next;
    while (!level.empty()) {
        ++height;
        next.clear();
        for (const Transform* t : level) next.insert(next.end(), t->m_children.begin(), t->m_children.end());
        level.swap(next);
    }
    return height;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == m_parent) return;
    if (p && p->IsChildOf(this)) {
        Log::Error("Cannot make '" + GetName() + "' a child of itself or of its own child");
        return;
    }
    // With p at level 998, a subtree of 2 levels just fits the limit of 1000, and one of 3 is
    // refused.
    if (p && p->Depth() + Height() > kMaxDepth) {
        Log::Error("Cannot make '" + GetName() + "' a child of '" + p->GetName() +
                   "': the hierarchy would be deeper than " + std::to_string(kMaxDepth) + " levels");
        return;
    }
    SceneObject* go = gameObject();
    if (p && p->gameObject()->IsAsset() != go->IsAsset()) {
        Log::Error("Cannot parent '" + GetName() + "' across a template and the scene");
        return;
    }
    // World values must be read before Unlink clears m_parent, or they would come out as the local
    // ones.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();

    World::Unlink(this);
    m_parent = p;
    if (p)
        p->m_children.push_back(this);
    else
        World::RootTransforms(go->IsAsset()).push_back(this);

    if (worldPositionStays) {
        if (p) {
            m_localPosition = p->worldToLocalMatrix().MultiplyPoint3x4(wp);
            m_localRotation = (Quaternion::Inverse(p->rotation()) * wr).Normalized();
            Vector3 ps = p->lossyScale();
            // An axis the new parent scales to 0 has no inverse, so its local scale becomes 0.
            // Otherwise world 6 under parent 2 gives local 3.
            auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
            m_localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        } else {
            m_localPosition = wp;
            m_localRotation = wr;
            m_localScale = ws;
        }
    }
    OnParentChanged(worldPositionStays);
    OnTransformChanged();
    World::UpdateActiveState(go);
}

// The local form turns delta by the world rotation but does not scale it, so one unit forward is
// one world unit under any parent scale.
void Transform::Translate(Vector3 delta, bool worldSpace) {
    if (worldSpace)
        SetPosition(position() + delta);
    else
        SetPosition(position() + TransformDirection(delta));
}

// Multiplying on the left turns about the world axes, on the right about the transform's own axes.
void Transform::Rotate(Vector3 euler, bool worldSpace) {
    Quaternion q = Quaternion::Euler(euler);
    if (worldSpace)
        SetRotation(q * rotation());
    else
        SetLocalRotation(m_localRotation * q);
}

void Transform::LookAt(Vector3 worldTarget, Vector3 up) {
    SetRotation(Quaternion::LookRotation(worldTarget - position(), up));
}

}  // namespace gh
