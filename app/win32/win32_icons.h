// Shows the program's own icon on the native Windows dialogs: the big and the small window icon
// from the program's icon resource.
#pragma once

// Installs the icon hook of app/icons.h for the Windows backend.
void InstallWin32DialogIcons();
