#pragma once
#include <string_view>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace gh {

// Position, rotation and scale of a scene object, and its place in the hierarchy. Every scene object
// has exactly one, first in its component list.
class Transform : public Component {
    GH_OBJECT(Transform, Component)
public:
    Transform* parent() const { return m_parent; }
    // Re-parents; `worldPositionStays` keeps the world position, rotation and scale. A null parent puts
    // the object at the scene root. Refused (error line) when `p` is this transform or below it, or
    // when the hierarchy would grow deeper than kMaxDepth.
    void SetParent(Transform* p, bool worldPositionStays = true);
    // Hierarchies are at most this many levels deep (a root object is level 1), so that every walk of
    // one, recursive or not, stays within the stack.
    static constexpr int kMaxDepth = 1000;
    // This transform's level (1 for a root) and the number of levels of its subtree (1 without
    // children).
    int Depth() const;
    int Height() const;
    Transform* root();
    bool IsChildOf(const Transform* p) const;

    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& Children() const { return m_children; }
    // A descendant by a path of names joined by "/" ("a/b"); inactive objects count. Null when absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    Vector3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 v);
    Quaternion localRotation() const { return m_localRotation; }
    void SetLocalRotation(Quaternion q);
    Vector3 localEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 localScale() const { return m_localScale; }
    void SetLocalScale(Vector3 v);

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

    void Translate(Vector3 delta, bool worldSpace = false);
    void Rotate(Vector3 euler, bool worldSpace = false);
    void LookAt(Vector3 worldTarget, Vector3 up = Vector3::up());

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }

protected:
    bool CanDestroy() const override;
    // Called after the local values or the parent changed (rect transforms recompute their layout).
    virtual void OnTransformChanged() {}
    // `worldPositionStays` tells how the local values were carried over to the new parent.
    virtual void OnParentChanged(bool worldPositionStays) {}
    // Sets the local position without notifying (for layout code that keeps derived values itself).
    void SetLocalPositionRaw(Vector3 v) { m_localPosition = v; }

private:
    friend class SceneObject;
    friend class World;
    friend class Cloner;
    friend class TemplateIO;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale{1, 1, 1};
};

}  // namespace gh
