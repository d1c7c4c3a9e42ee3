/*
 * Activates its object when the toggle value differs from the inversion flag.
 */
#include "widgets/ToggleSetActive.h"

#include "engine/scene/SceneObject.h"

namespace gh {

void ToggleSetActive::OnToggleChange(bool isOn) {
    gameObject()->SetActive(isOn != InvertValue);
}

}  // namespace gh
