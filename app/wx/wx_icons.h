// Shows the program's own icons in the real windows: the window icon of a dialog and the
// pictures of its icon statics.
#pragma once

// Installs the icon hook of app/icons.h for the real-window backend.
void InstallWxDialogIcons();
