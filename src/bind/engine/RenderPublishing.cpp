// The engine's rendering module for scripts: textures, sprites and cameras. Each member has a
// one-line comment that docs/scripting.md follows.
#include "bind/EnginePublishing.h"
#include "bind/LuaState.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace gh {

namespace {

void PublishTextures(LuaState& s) {
    s.Class<Texture2D>("Texture2D")
        // tex.width, tex.height: pixels
        .Property("width", &Texture2D::width)
        .Property("height", &Texture2D::height);
    s.Class<Sprite>("Sprite")
        // sp.texture, sp.rect (pixels of the texture), sp.pivot, sp.pixelsPerUnit
        .Property("texture", &Sprite::texture)
        .Property("rect", &Sprite::rect)
        .Property("pivot", &Sprite::pivot)
        .Property("pixelsPerUnit", &Sprite::pixelsPerUnit);
}

void PublishCamera(LuaState& s) {
    s.Class<Camera>("Camera")
        // Camera.ClearFlags.Skybox/SolidColor/Depth/Nothing
        .Enum<Camera::ClearFlags>()
        // Camera.main: the enabled camera tagged "MainCamera", else the deepest one; nil without cameras.
        .StaticProperty("main", [] { return Camera::main(); })
        // Camera.allCameras: an array of the enabled cameras.
        .StaticProperty("allCameras", [] { return Camera::allCameras(); })
        // Projection settings (read/write); cam.rect is the viewport part of the screen (0..1).
        .Fields()
        // cam.pixelRect, cam.pixelWidth, cam.pixelHeight, cam.aspect
        .Property("pixelRect", &Camera::pixelRect)
        .Property("pixelWidth", &Camera::pixelWidth)
        .Property("pixelHeight", &Camera::pixelHeight)
        .Property("aspect", &Camera::aspect)
        // Conversions (Vector3; screen points in pixels from the bottom-left, z the distance in front).
        .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
        .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
        .Method("WorldToViewportPoint", &Camera::WorldToViewportPoint)
        .Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint)
        .Method("ScreenToViewportPoint", &Camera::ScreenToViewportPoint)
        .Method("ViewportToScreenPoint", &Camera::ViewportToScreenPoint);
}

}  // namespace

void PublishEngineRender(LuaState& s) {
    PublishTextures(s);
    PublishCamera(s);
}

}  // namespace gh
