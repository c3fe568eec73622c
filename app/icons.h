// The program's two icons, drawn here: the program icon (a keypad on a blue tile) and the error
// picture of the message dialog (a white cross on a red disc). A backend that shows pictures
// installs a hook; the headless one shows none.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/dialog.h"

// Pixels of an icon, `size` x `size`, row by row, each 0xAARRGGBB; empty for an unknown icon.
std::vector<std::uint32_t> IconPixels(int icon, int size);

// Puts the icon on the dialog: as the window's icon, and into its pictures that name it.
using DialogIconHook = void (*)(platform::Dialog& dialog, int icon);
void SetDialogIconHook(DialogIconHook hook);
void ShowDialogIcon(platform::Dialog& dialog, int icon);
