/*
 * Makes the engine's own component types known to ComponentRegistry, some directly and others
 * through their subsystem's registration function, and registers the resource and content loaders
 * between them.
 */
#include "engine/anim/AnimationComponents.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/ContentLoaders.h"
#include "engine/content/TextAsset.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/TemplateIO.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UIToolkit.h"

namespace gh {

void RegisterEngineComponents() {
    // SceneObject::AddComponent finds its factories in this registry and logs an error for a type
    // without one, so a new component type must be registered before it can be added.
    ComponentRegistry::Register<Transform>();
    ComponentRegistry::Register<RectTransform>();
    ComponentRegistry::Register<Camera>();
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<CanvasScaler>();
    ComponentRegistry::Register<AudioSource>();
    RegisterPhysicsComponents();
    RegisterUIToolkit();
    TemplateIO::RegisterResourceLoader();
    RegisterContentLoaders();
    // After the content loaders: an image asked for as any asset is a texture, not a cube map.
    RegisterRenderComponents();
    RegisterAnimationComponents();
}

}  // namespace gh
