#pragma once

namespace platform {
// Runs the wxWidgets event loop with the program's main window; returns the exit code.
int RunMainWindow(int argc, char** argv);
}
