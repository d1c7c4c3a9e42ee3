/*
 * Instantiates the shared message box code for UIMessageBox, only here.
 */
#include "ui/UIMessageBox.h"

#include "ui/detail/MessageBoxViewImpl.h"

namespace gh {

template class detail::MessageBoxView<UIMessageBox>;

}  // namespace gh
