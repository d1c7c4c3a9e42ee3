#pragma once

namespace gh {

// Registers the hot update's component type (the update view UICheckUpdate) with the engine, so view
// templates can carry it. The update view is not published to the scripts: they reach it as the view
// base UIViewBehaviour.
void RegisterUpdateComponents();

}  // namespace gh
