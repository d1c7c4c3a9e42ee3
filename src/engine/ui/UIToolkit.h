#pragma once

namespace gh {

// Registers the component types of the UI toolkit and joins its services (event system, tweens) to
// the player's frame. Idempotent; called from RegisterEngineComponents.
void RegisterUIToolkit();

}  // namespace gh
