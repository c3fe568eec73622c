// Stands in for the native dialogs until they are built: the program runs against the layer's
// answer-nothing port, shows no window and ends.
#include "platform/win32/win32_ui.h"

namespace platform {

int RunWithWin32Ui(int, char**, const std::function<int()>& body) { return body(); }

}  // namespace platform
