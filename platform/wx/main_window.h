#pragma once

namespace platform {
// Runs the program's placeholder main window with the real-window backend until the
// application shell takes over; returns the exit code.
int RunMainWindow(int argc, char** argv);
}
