#include "core/TimerPoolRegistration.h"

#include "core/Delay.h"
#include "core/PooledObject.h"
#include "core/TimerMgr.h"
#include "engine/scene/ComponentRegistry.h"

namespace gh {

void RegisterTimerPoolComponents() {
    ComponentRegistry::Register<TimerMgr>();
    ComponentRegistry::Register<PooledObject>();
    ComponentRegistry::Register<Delay>();
}

}  // namespace gh
