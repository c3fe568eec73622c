#include "platform/wx/main_window.h"

#include <wx/wx.h>

#include "platform/text.h"

namespace platform {
namespace {

class MainApp : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY,
                              wxString::FromUTF8(Cp932ToUtf8("短縮ダイヤル編集").c_str()));
    frame->SetClientSize(400, 300);
    frame->Show();
    return true;
  }
};

}  // namespace

int RunMainWindow(int argc, char** argv) {
  wxApp::SetInstance(new MainApp);
  return wxEntry(argc, argv);
}

}  // namespace platform
