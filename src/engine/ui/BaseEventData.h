#pragma once
#include "engine/object/Ref.h"
#include "engine/scene/SceneObject.h"

namespace gh {

// What every UI event carries: the selected object at the time, and whether a handler used it.
class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    bool used() const { return m_used; }
    void Use() { m_used = true; }
    void Reset() { m_used = false; }
    Ref<SceneObject> selectedObject;

private:
    bool m_used = false;
};

}  // namespace gh
