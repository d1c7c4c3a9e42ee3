#pragma once
#include <string>
#include <vector>

#include "engine/object/Object.h"
#include "engine/scene/FieldAccess.h"

namespace gh {

class SceneObject;
class Transform;

// Something attached to a scene object. Its name is its scene object's name.
class Component : public Object {
    GH_OBJECT(Component, Object)
public:
    SceneObject* gameObject() const { return m_gameObject; }
    Transform* transform() const;
    const std::string& GetName() const override;
    void SetName(std::string name) override;

    template <class T>
    T* GetComponent() const;

    virtual bool IsBehaviour() const { return false; }

protected:
    void OnDestroyObject() override;

private:
    friend class SceneObject;
    friend class Cloner;
    friend class TemplateIO;
    SceneObject* m_gameObject = nullptr;
};

}  // namespace gh
