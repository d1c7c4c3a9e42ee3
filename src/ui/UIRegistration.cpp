#include "ui/UIRegistration.h"

#include "engine/scene/ComponentRegistry.h"
#include "ui/UIBackGroundSet.h"
#include "ui/VelSafeAreaView.h"

namespace gh {

void RegisterUIFrameworkComponents() {
    ComponentRegistry::Register<UIBackGroundSet>();
    ComponentRegistry::Register<VelSafeAreaView>();
}

}  // namespace gh
