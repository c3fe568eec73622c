// The program's two icons, drawn here: the program icon (a keypad on a blue tile) and the error
// picture of the message dialog (a white cross on a red disc). The program gives the drawing to
// its UI port at start; the dialogs show them through the port.
#pragma once
#include <cstdint>
#include <vector>

// Pixels of an icon, `size` x `size`, row by row, each 0xAARRGGBB; empty for an unknown icon.
std::vector<std::uint32_t> IconPixels(int icon, int size);
