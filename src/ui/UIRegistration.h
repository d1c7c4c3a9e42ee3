#pragma once

namespace gh {

// Registers the UI framework's component types (screen fitting now; the views and dialogs join here).
void RegisterUIFrameworkComponents();

}  // namespace gh
