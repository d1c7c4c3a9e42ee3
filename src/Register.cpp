#include "Register.h"

#include "engine/scene/ComponentRegistry.h"

namespace gh {

void RegisterSystemComponents() {
    RegisterEngineComponents();
}

}  // namespace gh
