// The program: the application object's whole run inside the real-window backend.
#include "app/speed_dial_app.h"
#if defined(_WIN32)
#include "platform/win32/ui_win32.h"
#else
#include "app/wx/wx_icons.h"
#include "platform/wx/wx_ui.h"
#endif

int main(int argc, char** argv) {
#if defined(_WIN32)
  (void)argc;
  (void)argv;
  return platform::RunWithWin32Ui([] {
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
