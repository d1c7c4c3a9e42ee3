/*
 * One hide in Start is paired with one delayed show in DelayFunc.
 */
#include "core/Delay.h"

#include "engine/scene/SceneObject.h"

namespace gh {

void Delay::Start() {
    gameObject()->SetActive(false);
    Invoke([this] { DelayFunc(); }, delayTime);
}

void Delay::DelayFunc() {
    if (SceneObject* go = gameObject()) go->SetActive(true);
}

}  // namespace gh
