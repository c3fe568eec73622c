// The program: the application object's whole run inside the real-window backend.
#include "app/speed_dial_app.h"
#ifdef _WIN32
#include "app/win32/win32_icons.h"
#include "platform/win32/ui_win32.h"
#else
#include "app/wx/wx_icons.h"
#include "platform/wx/wx_ui.h"
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  return platform::RunWithWin32Ui(argc, argv, [] {
    InstallWin32DialogIcons();
    CSpeedDialApp app;
    return app.Run();
  });
#else
  return platform::RunWithWxUi(argc, argv, [] {
    InstallWxDialogIcons();
    CSpeedDialApp app;
    return app.Run();
  });
#endif
}
