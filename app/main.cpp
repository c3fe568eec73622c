// The program: the application object's whole run inside the real-window backend.
#include "app/icons.h"
#include "app/speed_dial_app.h"
#ifdef _WIN32
#include "platform/win32/ui_win32.h"
#else
#include "platform/wx/wx_ui.h"
#endif

int main(int argc, char** argv) {
  auto run = [] {
    // The backend that draws its own pictures draws them from here; the Windows one takes the
    // same drawing from the program's resources.
    platform::Ui().SetIconPixels(IconPixels);
    CSpeedDialApp app;
    return app.Run();
  };
#ifdef _WIN32
  return platform::RunWithWin32Ui(argc, argv, run);
#else
  return platform::RunWithWxUi(argc, argv, run);
#endif
}
