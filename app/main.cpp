// The program: the application object's whole run inside the real-window backend.
#include "app/speed_dial_app.h"
#include "app/wx/wx_icons.h"
#include "platform/wx/wx_ui.h"

int main(int argc, char** argv) {
  return platform::RunWithWxUi(argc, argv, [] {
    InstallWxDialogIcons();
    CSpeedDialApp app;
    return app.Run();
  });
}
