/*
 * Projects a world point to the screen with the given camera, then has WindowMgr turn that
 * position into canvas coordinates; the depth is dropped.
 */
#include "ui/CameraMgr.h"

#include <stdexcept>

#include "engine/render/Camera.h"
#include "ui/WindowMgr.h"

namespace gh {

Vector2 CameraMgr::WorldToCanvas(gh::Camera* camera, Vector3 pos) const {
    if (!Object::IsLive(camera)) throw std::invalid_argument("CameraMgr.WorldToCanvas: camera is nil");
    Vector3 screen = camera->WorldToScreenPoint(pos);
    return WindowMgr::Instance()->ScreenToCanvas({screen.x, screen.y});
}

}  // namespace gh
