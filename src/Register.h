#pragma once

namespace gh {

// The one ordered list of what the system registers with the engine: component types (templates,
// Instantiate, messages). Called once at start-up, after the engine's own types.
void RegisterSystemComponents();

}  // namespace gh
