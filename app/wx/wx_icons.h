// Shows the program's own icons in the real windows: the window icon of a dialog and the
// pictures of its icon statics.
#pragma once

#include <wx/image.h>

// Installs the icon hook of app/icons.h for the real-window backend.
void InstallWxDialogIcons();

// The icon drawn at `size` x `size` pixels, with its clear parts; an empty image for an unknown
// icon.
wxImage IconImage(int icon, int size);
