#pragma once

namespace gh {

// Registers the component types of the UI toolkit (its event system, tweens and canvas rebuilds are
// rows of the engine's service list). Idempotent; called from RegisterEngineComponents.
void RegisterUIToolkit();

}  // namespace gh
