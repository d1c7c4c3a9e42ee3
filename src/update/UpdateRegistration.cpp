/*
 * Passes UICheckUpdate to the engine's ComponentRegistry through a single templated call.
 */
#include "update/UpdateRegistration.h"

#include "engine/scene/ComponentRegistry.h"
#include "update/UICheckUpdate.h"

namespace gh {

void RegisterUpdateComponents() {
    ComponentRegistry::Register<UICheckUpdate>();
}

}  // namespace gh
