/*
 * Start caches the transform that Update turns; without a live one, Update does nothing.
 */
#include "scene/RotateSelf.h"

#include "engine/loop/Time.h"

namespace gh {

void RotateSelf::Start() {
    m_trans = transform();
}

void RotateSelf::Update() {
    if (!m_trans) return;
    m_trans->Rotate(RotateAxis * Speed * Time::deltaTime(), RelativeTo == Space::World);
}

}  // namespace gh
