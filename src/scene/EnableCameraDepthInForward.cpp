/*
 * Looks the camera up on each call and changes its mode only from None, so repeated calls have no
 * further effect.
 */
#include "scene/EnableCameraDepthInForward.h"

#include <stdexcept>

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"

namespace gh {

void EnableCameraDepthInForward::Set() {
    Camera* cam = GetComponent<Camera>();
    if (!cam) throw std::runtime_error("EnableCameraDepthInForward: no Camera on '" + GetName() + "'");
    if (cam->depthTextureMode == Camera::None) cam->depthTextureMode = Camera::Depth;
}

}  // namespace gh
