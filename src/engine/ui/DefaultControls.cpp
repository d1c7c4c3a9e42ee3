/*
 * Builds a ready-made image object by creating it, sizing its rect transform and then adding the
 * Image component.
 */
#include "engine/ui/DefaultControls.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"

namespace gh {

namespace {
constexpr float kElementSize = 100;
}

SceneObject* DefaultControls::CreateImage() {
    SceneObject* go = SceneObject::Create("Image", true);
    go->rectTransform()->SetSizeDelta({kElementSize, kElementSize});
    go->AddComponent<Image>();
    return go;
}

}  // namespace gh
