/*
 * Runs one modal dialog inside the wxWidgets backend: a template built in code whose only control
 * is a default IDOK push button, with exit code 0 however the dialog ends.
 */
#include "platform/wx/main_window.h"

#include "platform/dialog.h"
#include "platform/wx/wx_ui.h"

namespace platform {

int RunMainWindow(int argc, char** argv) {
  return RunWithWxUi(argc, argv, [] {
    DialogTemplate t;
    t.id = 1;
    t.caption = "短縮ダイヤル編集";
    t.width = 194;
    t.height = 212;
    t.style = dialog_style::kCaption | dialog_style::kSystemMenu | dialog_style::kModalFrame;
    t.controls = {{IDOK, ControlKind::DefaultPushButton, "終了", {135, 185, 49, 19}}};
    Dialog main_window(t);
    main_window.DoModal();
    return 0;
  });
}

}  // namespace platform
