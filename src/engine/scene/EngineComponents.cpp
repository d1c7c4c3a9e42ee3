#include "engine/content/TextAsset.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/TemplateIO.h"

namespace gh {

void RegisterEngineComponents() {
    ComponentRegistry::Register<Transform>();
    ComponentRegistry::Register<RectTransform>();
    ComponentRegistry::Register<Camera>();
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<CanvasScaler>();
    TemplateIO::RegisterResourceLoader();
}

}  // namespace gh
