// The real-window backend: wxWidgets 3.2 on GTK 3. Dialogs are built from the same templates
// as the scripted backend, sized in dialog units of the template font (IPAPGothic stands in for
// it); CP932 texts become UTF-8 only here, at the toolkit's edge.
#pragma once

#include <functional>
#include <map>

#include "platform/dialog.h"
#include "platform/ui.h"

class wxDialog;
class wxFont;
class wxImage;
class wxWindow;

namespace platform {

// The face that stands in for the template font.
inline constexpr const char* kWxTemplateFace = "IPAPGothic";

class WxDialogWindow;

class WxUi : public UiPort {
 public:
  // Needs a running wxApp; installs itself as the current port, the previous one comes back
  // when it is destroyed.
  WxUi();
  ~WxUi() override;

  int RunModal(Dialog& dialog) override;
  bool CreateModeless(Dialog& dialog) override;
  void DestroyModeless(Dialog& dialog) override;

  // The toolkit window of an open dialog (null when it has none), for tests and screenshots.
  wxDialog* WindowOf(const Dialog& dialog) const;
  // Saves what the screen shows of an open dialog as a PNG file; false when it cannot. For the
  // smoke test; no flow calls it.
  bool SaveScreenshot(const Dialog& dialog, const std::string& png_path) const;
  // Sets the icon's pictures of an open dialog, or its window icon when it shows none.
  void ShowDialogIcon(Dialog& dialog, int icon) override;
  // The icon drawn at `size` x `size` pixels, with its clear parts; an empty image for an
  // unknown icon.
  wxImage IconImage(int icon, int size) const;
  // The font a template names, as the toolkit shows it.
  static wxFont TemplateFont(const DialogTemplate& tmpl);

  // Dispatches one queued message or call (wakes from the toolkit's loop).
  void DispatchQueued() { DispatchOne(); }

 protected:
  int DoMessageBox(WindowHandle owner, const std::string& text, const std::string& caption, unsigned type) override;
  FileDialogResult DoFileDialog(const FileDialogRequest& request) override;
  void DoSetWaitCursor(bool on) override;
  void OnQueued() override;
  bool PumpBackendEvent() override;

 private:
  WxDialogWindow* Build(Dialog& dialog);
  wxWindow* ToolkitWindow(WindowHandle handle) const;

  std::map<Dialog*, WxDialogWindow*> windows_;
  UiPort* previous_ = nullptr;
  bool busy_ = false;
};

// Starts the toolkit, installs a WxUi and runs `body` on the user-interface thread (it shows the
// program's dialogs, each with its own modal loop); returns the body's result as the exit code.
int RunWithWxUi(int argc, char** argv, const std::function<int()>& body);

}  // namespace platform
