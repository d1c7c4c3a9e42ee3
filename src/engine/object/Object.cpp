/*
 * Ties an object's life to its shared cell and the registry: construction registers it, and Kill
 * empties the cell at once but leaves the memory to the registry.
 */
#include "engine/object/Object.h"

#include "engine/loop/Time.h"
#include "engine/object/ObjectRegistry.h"

namespace gh {

Object::Object() : m_cell(new detail::ObjectCell{this, 1}), m_id(ObjectRegistry::NextId()) {
    ObjectRegistry::Register(this);
}

Object::~Object() {
    m_cell->object = nullptr;
    if (--m_cell->refs == 0) delete m_cell;
}

void Object::Kill() {
    if (!IsAlive()) return;
    m_cell->object = nullptr;
    ObjectRegistry::MarkDead(this);
}

void Object::Destroy(Object* obj, float delay) {
    if (!IsLive(obj) || obj->m_destroying || !obj->CanDestroy()) return;
    ObjectRegistry::QueueDestroy(obj, Time::TimeAsDouble() + (delay > 0 ? delay : 0.0));
}

void Object::DestroyImmediate(Object* obj) {
    if (!IsLive(obj) || obj->m_destroying || !obj->CanDestroy()) return;
    // Set before the hook, so a destroy call for this object from inside it returns early.
    obj->m_destroying = true;
    obj->OnDestroyObject();
    obj->Kill();
}

}  // namespace gh
