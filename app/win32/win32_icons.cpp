// Puts the program's icon resource on the native Windows dialogs.
#include "app/win32/win32_icons.h"

#include "app/icons.h"
#include "platform/win32/ui_win32.h"

namespace {

void ShowWin32Icon(platform::Dialog& dialog, int icon) {
  auto* ui = dynamic_cast<platform::Win32Ui*>(platform::CurrentUi());
  if (ui == nullptr) return;
  // A picture that names the icon got it when its window was built; the window icon is for a
  // dialog that shows none.
  for (const platform::ControlTemplate& c : dialog.Template().controls) {
    if (c.kind == platform::ControlKind::IconStatic && c.icon == icon) return;
  }
  ui->SetWindowIcon(dialog, icon);
}

}  // namespace

void InstallWin32DialogIcons() { SetDialogIconHook(ShowWin32Icon); }
