#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"

namespace gh {

struct TypeInfo;

// A node of the scene: a transform (or rect transform), an ordered component list, a layer and an
// active flag. Objects of a loaded template live in "asset space": they are inactive, run no hooks
// and are found by no search; Instantiate copies them into the scene.
class SceneObject : public Object {
    GH_OBJECT(SceneObject, Object)
public:
    // A new active object at the scene root.
    static SceneObject* Create(std::string name = "New Game Object", bool rectTransform = false);
    // A new object of asset space (template loading).
    static SceneObject* CreateAsset(std::string name, bool rectTransform = false);

    Transform* transform() const { return m_transform; }
    // Null when the object has a plain transform.
    RectTransform* rectTransform() const;

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool value);
    bool IsAsset() const { return m_isAsset; }

    int layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view t) const { return m_tag == t; }

    // Creation runs the component's Awake (on scene objects), then OnEnable when active.
    template <class T>
    T* AddComponent() {
        if constexpr (std::is_same_v<T, Transform> || std::is_same_v<T, RectTransform>) {
            return static_cast<T*>(static_cast<Component*>(m_transform));
        } else {
            T* c = new T();
            Attach(c);
            return c;
        }
    }
    // By registered type (templates, scripts). Null for an unknown or abstract type.
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const {
        return static_cast<T*>(GetComponent(T::StaticType()));
    }
    Component* GetComponent(const TypeInfo& type) const;
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (Component* c : m_components)
            if (c->IsAlive() && c->Is<T>()) out.push_back(static_cast<T*>(c));
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(GetComponentInChildren(T::StaticType(), includeInactive));
    }
    Component* GetComponentInChildren(const TypeInfo& type, bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<Component*> all;
        CollectInChildren(T::StaticType(), includeInactive, all);
        std::vector<T*> out;
        for (Component* c : all) out.push_back(static_cast<T*>(c));
        return out;
    }
    void CollectInChildren(const TypeInfo& type, bool includeInactive, std::vector<Component*>& out) const;
    template <class T>
    T* GetComponentInParent() const {
        return static_cast<T*>(GetComponentInParent(T::StaticType()));
    }
    Component* GetComponentInParent(const TypeInfo& type) const;
    const std::vector<Component*>& Components() const { return m_components; }

    // The first active object with this name; a name holding "/" is a path from a root object.
    static SceneObject* Find(std::string_view nameOrPath);

    // Copies `original` (a scene object or a template) with its subtree. References inside the copied
    // tree are remapped to the copy. Hooks run before this returns: creation for every component in
    // pre-order, then enable for the active ones. With a parent, the copy is parented first (keeping its
    // local values unless `worldPositionStays`).
    static SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr,
                                    bool worldPositionStays = false);
    // Copies the component's object and returns the matching component of the copy.
    static Component* Instantiate(const Component* original, Transform* parent = nullptr);

    // Keeps a root object across scene loads.
    static void DontDestroyOnLoad(Object* obj);
    bool IsKeptAcrossLoads() const { return m_keepAcrossLoads; }

protected:
    void OnDestroyObject() override;

private:
    friend class World;
    friend class Component;
    friend class TemplateIO;
    friend class Cloner;
    SceneObject(std::string name, bool rect, bool asset);
    void Attach(Component* c);
    void Detach(Component* c);

    Transform* m_transform = nullptr;
    std::vector<Component*> m_components;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_isAsset = false;
    bool m_keepAcrossLoads = false;
};

template <class T>
T* Component::GetComponent() const {
    return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
}

}  // namespace gh
