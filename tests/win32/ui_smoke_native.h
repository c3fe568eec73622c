// What the smoke test does as a user would, through the system's own windows. Plain types
// only: the test itself includes platform/ui.h, whose names <windows.h> would clash with.
#pragma once

#include <string>
#include <vector>

#include "platform/dialog_template.h"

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
// The ids of a message box's OK and Yes buttons, and of a dialog's cancel button.
int OkButtonId();
int YesButtonId();
int CancelButtonId();

// Whether the window holds a big and a small icon (for its caption, the task bar and Alt+Tab).
bool HasBigIcon(NativeWindow window);
bool HasSmallIcon(NativeWindow window);
// The window's owner (null when none), and whether it is a top-level window of its own.
NativeWindow OwnerOf(NativeWindow window);
bool IsTopLevel(NativeWindow window);
// Brings the window to the top, as a click on it would; whether `upper` lies above `lower`.
void BringToTop(NativeWindow window);
bool IsAbove(NativeWindow upper, NativeWindow lower);
// The window the user is working in.
NativeWindow ForegroundWindow();
// The id of the dialog's control that has the keyboard focus, -1 when none of its controls has
// it; `WaitForFocus` waits (up to `limit_ms`) for it to be `id` and answers the last one seen.
int FocusedControl(NativeWindow dialog);
int WaitForFocus(NativeWindow dialog, int id, int limit_ms);
// Presses and releases the key on the dialog's focused control (on the dialog when none has
// the focus), as the keyboard would; the keys are posted, so the caller does not wait for them.
bool PressKey(NativeWindow dialog, int key);
// Presses the key with Shift held, through the keyboard's own input to the foreground window
// (the dialog manager reads Shift from the keyboard's state, which posted keys leave alone);
// false when the dialog is not the foreground window.
bool PressShiftedKey(NativeWindow dialog, int key);
// The arrow keys' and Tab's virtual key codes.
int DownKey();
int UpKey();
int TabKey();
// Types the name into a file dialog's file name field.
bool TypeFileName(NativeWindow files, const std::string& name);

// A rectangle in pixels of a dialog's client area.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
  bool Intersects(const PixelRect& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
};
// A rectangle of the template in the dialog's pixels.
PixelRect InPixels(NativeWindow dialog, const platform::DialogRect& units);
// One control of the dialog, by its place in the template, as the system shows it.
struct ShownControl {
  PixelRect rect;
  bool visible = false;
  std::string text;   // CP932
  std::string fault;  // what of the text does not show in the control; empty when it all does
};
std::vector<ShownControl> ShownControls(NativeWindow dialog, const platform::DialogTemplate& tmpl);
// Whether the font the dialog shows has the characters of Japanese text.
bool ShowsJapanese(NativeWindow dialog);

}  // namespace smoke
