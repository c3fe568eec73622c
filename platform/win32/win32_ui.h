// The program's run inside the native Windows dialogs (win32/ui_*.cpp).
#pragma once

#include <functional>

namespace platform {

// Runs `body` on the user-interface thread with the native dialogs installed; its result.
int RunWithWin32Ui(int argc, char** argv, const std::function<int()>& body);

}  // namespace platform
