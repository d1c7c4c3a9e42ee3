/*
 * Instantiates the shared message box code for UIMessageBoxSystem, only here.
 */
#include "ui/UIMessageBoxSystem.h"

#include "ui/detail/MessageBoxViewImpl.h"

namespace gh {

template class detail::MessageBoxView<UIMessageBoxSystem>;

}  // namespace gh
