// What the smoke test does as a user would, through the system's own windows. Plain types
// only: the test itself includes platform/ui.h, whose names <windows.h> would clash with.
#pragma once

#include <string>

namespace smoke {

using NativeWindow = void*;

// Waits (up to `limit_ms`) for a top-level window with exactly this caption (CP932); null if
// none came. `gone` waits for it to go instead and answers whether it went.
NativeWindow WaitForWindow(const std::string& caption, int limit_ms);
bool WaitUntilGone(NativeWindow window, int limit_ms);
// Presses the button with this id as a mouse click would (the click is posted, so a box the
// click opens does not hold up the caller).
bool PressButton(NativeWindow dialog, int id);
// The text of the control with this id (CP932), and whether a button of it is checked.
std::string ControlText(NativeWindow dialog, int id);
bool IsChecked(NativeWindow dialog, int id);
// Whether the system takes input for the window.
bool IsEnabled(NativeWindow window);
// The message text of a message box: its first non-empty static text.
std::string MessageBoxText(NativeWindow box);
// The id of a message box's OK button.
int OkButtonId();

}  // namespace smoke
