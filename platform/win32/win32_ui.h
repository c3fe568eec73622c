// The program's run inside the native Windows dialogs (ui_win32.cpp).
#pragma once

#include <functional>

namespace platform {

// Installs the native dialogs and runs `body` on this thread (the user-interface thread: it
// shows the program's dialogs, each with its own modal loop); the body's result is the exit code.
int RunWithWin32Ui(int argc, char** argv, const std::function<int()>& body);

}  // namespace platform
