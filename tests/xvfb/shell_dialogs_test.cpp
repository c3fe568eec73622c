// Every dialog of the shell opened with the real-window backend on the virtual display, each
// saved as a picture of its client area into the build folder (shell_dialog_<template>.png).
// The pictures are taken from each window itself: the screen of a display without a window
// manager keeps showing the first window.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <unistd.h>
#include <wx/dcmemory.h>
#include <wx/fontenum.h>
#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/wx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/dialog_templates.h"
#include "app/file_kind_dlg.h"
#include "app/icons.h"
#include "app/menu_select_dlg.h"
#include "app/messages.h"
#include "app/progress_dlg.h"
#include "app/small_dialogs.h"
#include "app/speed_dial_app.h"
#include "app/speed_dial_dlg.h"
#include "app/wx/wx_icons.h"
#include "platform/text_fit.h"
#include "platform/wx/wx_ui.h"
#include "tests/app/app_fixture.h"
#include "unitlink/progress.h"

namespace {

using platform::Dialog;
using platform::WxUi;

void Settle() {
  for (int i = 0; i < 30; ++i) {
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();  // windows being destroyed go now
    wxMilliSleep(10);
  }
}

std::string Shoot(wxDialog* w, int id) {
  wxSize size = w->GetClientSize();
  wxBitmap shot(size.x, size.y);
  {
    wxClientDC window(w);
    wxMemoryDC mem(shot);
    mem.Blit(0, 0, size.x, size.y, &window, 0, 0);
  }
  std::string path = std::string(SD_BINARY_DIR) + "/shell_dialog_" + std::to_string(id) + ".png";
  return shot.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG) ? path : std::string();
}

using apptest::ShellDialogMakers;
using apptest::ShowInUse;

TEST(ShellDialogs, EveryDialogOpensAndIsPhotographed) {
  WxUi ui;
  InstallWxDialogIcons();
  CSpeedDialApp app;  // the main dialog creates the link here
  const std::vector<std::function<std::unique_ptr<Dialog>()>> makers = ShellDialogMakers();
  const std::vector<int> ids = {kMainDialogTemplate, kMenuDialogTemplate,   kCommProgressTemplate,
                                kHostDialogTemplate, kFileProgressTemplate, kFileKindTemplate,
                                kPasswordTemplate,   kErrorMessageTemplate};
  for (size_t i = 0; i < makers.size(); ++i) {
    std::unique_ptr<Dialog> dlg = makers[i]();
    SCOPED_TRACE(dlg->Template().id);
    EXPECT_EQ(dlg->Template().id, ids[i]);
    ASSERT_TRUE(dlg->CreateModeless());
    ShowInUse(*dlg);
    dlg->ShowWindow(platform::SW_SHOW);
    wxDialog* w = ui.WindowOf(*dlg);
    ASSERT_NE(w, nullptr);
    w->Raise();
    Settle();
    w->Refresh();
    w->Update();
    Settle();
    EXPECT_TRUE(w->IsShown());
    EXPECT_EQ(ui.FindWindow(dlg->Template().caption), dlg->GetSafeHwnd());
    EXPECT_EQ(w->GetClientSize(), w->ConvertDialogToPixels(wxSize(dlg->Template().width, dlg->Template().height)));
    if (ids[i] == kMainDialogTemplate) {
      EXPECT_TRUE(w->GetIcon().IsOk());  // our own program icon
    }
    std::string path = Shoot(w, ids[i]);
    ASSERT_FALSE(path.empty());
    wxImage image(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(image.IsOk());
    dlg->DestroyWindow();
    Settle();  // the toolkit takes the window down when idle
  }
  EXPECT_NE(app.Link(), nullptr);
}

// The lines a text takes when it wraps at `width` pixels, a character at a time as Japanese text
// may (a line break starts a new line).
int WrappedLines(wxDC& dc, const wxString& text, int width) {
  int lines = 1;
  wxString line;
  for (wxUniChar c : text) {
    if (c == '\n') {
      ++lines;
      line.clear();
      continue;
    }
    if (!line.empty() && dc.GetTextExtent(line + c).x > width) {
      ++lines;
      line.clear();
    }
    line += c;
  }
  return lines;
}

// What is wrong with the control's text in its window, empty when the whole text shows: a static
// within the rows it has (wrapping only where it has more rows than its text has lines), a
// button or radio button within what the toolkit itself asks for it.
std::string TextFault(const platform::ControlTemplate& c, wxWindow* child, const wxRect& planned) {
  wxClientDC dc(child);
  dc.SetFont(child->GetFont());
  const wxString text = child->GetLabel();
  const wxRect shown = child->GetRect();
  std::string name = std::to_string(c.id) + " \"" + std::string(text.utf8_str().data()) + "\" ";
  if (c.kind == platform::ControlKind::Static) {
    const int rows = std::max(1, planned.height / dc.GetCharHeight());
    const int lines = 1 + static_cast<int>(text.Freq('\n'));
    if (rows > lines) {
      int needed = WrappedLines(dc, text, shown.width);
      return needed <= rows ? "" : name + "wraps to " + std::to_string(needed) + " rows, has " + std::to_string(rows);
    }
    int wide = dc.GetMultiLineTextExtent(text).x;
    return wide <= shown.width ? ""
                               : name + "needs " + std::to_string(wide) + " px, has " + std::to_string(shown.width);
  }
  int wide = child->GetBestSize().x;
  // The toolkit's default button width says nothing about the text; the text itself must fit.
  if (dynamic_cast<wxButton*>(child) != nullptr && wide <= wxButton::GetDefaultSize(child).x) {
    wide = dc.GetTextExtent(text).x;
  }
  return wide <= shown.width ? "" : name + "needs " + std::to_string(wide) + " px, has " + std::to_string(shown.width);
}

TEST(ShellDialogs, EveryTextShowsWholeAndNothingMovesOrOverlaps) {
  // The templates were laid out for another font than the one shown: a static or a button too
  // narrow for its text widens to the right, as far as its text needs and never over another
  // control; everything else keeps its place and size.
  if (!wxFontEnumerator::IsValidFacename(platform::kWxTemplateFace)) {
    GTEST_SKIP() << "No Japanese font: " << platform::kWxTemplateFace
                 << " is not installed (fonts-ipafont-gothic, scripts/install-deps), so the texts cannot be measured";
  }
  WxUi ui;
  InstallWxDialogIcons();
  CSpeedDialApp app;
  for (const auto& make : ShellDialogMakers()) {
    std::unique_ptr<Dialog> dlg = make();
    const platform::DialogTemplate& t = dlg->Template();
    SCOPED_TRACE(t.id);
    ASSERT_TRUE(dlg->CreateModeless());
    ShowInUse(*dlg);
    dlg->ShowWindow(platform::SW_SHOW);
    Settle();
    wxDialog* w = ui.WindowOf(*dlg);
    ASSERT_NE(w, nullptr);
    std::vector<wxWindow*> children(w->GetChildren().begin(), w->GetChildren().end());
    ASSERT_EQ(children.size(), t.controls.size());
    std::vector<wxRect> planned;
    for (const platform::ControlTemplate& c : t.controls) {
      planned.emplace_back(w->ConvertDialogToPixels(wxPoint(c.rect.x, c.rect.y)),
                           w->ConvertDialogToPixels(wxSize(c.rect.width, c.rect.height)));
    }
    for (size_t i = 0; i < children.size(); ++i) {
      const platform::ControlTemplate& c = t.controls[i];
      const wxRect shown = children[i]->GetRect();
      if (!platform::FitsToText(c.kind)) {
        EXPECT_EQ(shown, planned[i]) << c.id;
        continue;
      }
      EXPECT_EQ(shown.GetPosition(), planned[i].GetPosition()) << c.id;
      EXPECT_EQ(shown.height, planned[i].height) << c.id;
      EXPECT_GE(shown.width, planned[i].width) << c.id;
      EXPECT_LE(shown.GetRight(), w->GetClientSize().x) << c.id;
      const std::string fault = TextFault(c, children[i], planned[i]);
      if (!fault.empty()) ADD_FAILURE() << "control " << fault;
      for (size_t j = 0; j < children.size(); ++j) {
        if (j == i || !children[j]->IsShown() || planned[i].Intersects(planned[j])) continue;
        EXPECT_FALSE(shown.Intersects(children[j]->GetRect())) << c.id << " over " << t.controls[j].id;
      }
    }
    dlg->DestroyWindow();
    Settle();
  }
}

// Everything the program writes to the standard error while `body` runs.
std::string CapturedStandardError(const std::function<void()>& body) {
  std::fflush(stderr);
  char path[] = "/tmp/xvfb_stderr_XXXXXX";
  int file = mkstemp(path);
  if (file < 0) return "cannot capture the standard error";
  int saved = dup(2);
  dup2(file, 2);
  body();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(file);
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path);
  return text;
}

TEST(ShellDialogs, LayingOutTheDialogsRaisesNoToolkitWarningAboutOurWidgets) {
  // The toolkit's complaints about the widgets our dialogs are built of (a control given less
  // room than its text and box need, for one); the environment's own messages (dconf, D-Bus,
  // the accessibility bus) are no matter here.
  const char* const widgets[] = {"GtkRadioButton", "GtkCheckButton", "GtkButton", "GtkLabel",  "GtkEntry",
                                 "GtkFrame",       "GtkProgressBar", "GtkImage",  "GtkWindow", "GtkDialog"};
  WxUi ui;
  InstallWxDialogIcons();
  CSpeedDialApp app;
  const std::string said = CapturedStandardError([&] {
    for (const auto& make : ShellDialogMakers()) {
      std::unique_ptr<Dialog> dlg = make();
      ASSERT_TRUE(dlg->CreateModeless());
      ShowInUse(*dlg);
      dlg->ShowWindow(platform::SW_SHOW);
      Settle();
      // A second layout, as a resize or a new text brings one.
      ui.WindowOf(*dlg)->Layout();
      ui.WindowOf(*dlg)->Refresh();
      Settle();
      dlg->DestroyWindow();
      Settle();
    }
  });
  std::istringstream lines(said);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find("Gtk-CRITICAL") == std::string::npos && line.find("Gtk-WARNING") == std::string::npos) continue;
    for (const char* widget : widgets) {
      if (line.find(widget) != std::string::npos)
        ADD_FAILURE() << "the toolkit complains about " << widget << ": " << line;
    }
  }
}

TEST(ShellDialogs, AnOwnedProgressDialogStaysAWindowOfItsOwnInFrontOfItsOwner) {
  // Owned, not a child: the toolkit keeps it in front of the main dialog (a transient window of
  // it), and the senders of the progress messages still find it by its caption.
  using TransientFor = void* (*)(void*);
  auto transientFor = reinterpret_cast<TransientFor>(dlsym(RTLD_DEFAULT, "gtk_window_get_transient_for"));
  ASSERT_NE(transientFor, nullptr);
  WxUi ui;
  InstallWxDialogIcons();
  CSpeedDialApp app;
  apptest::MainWithProgress dialogs;
  ASSERT_TRUE(dialogs.Open());
  Settle();
  wxDialog* owned = ui.WindowOf(*dialogs.progress);
  ASSERT_NE(owned, nullptr);
  EXPECT_TRUE(owned->IsTopLevel());
  EXPECT_EQ(owned->GetParent(), ui.WindowOf(dialogs.main));
  EXPECT_EQ(transientFor(owned->GetHandle()), static_cast<void*>(ui.WindowOf(dialogs.main)->GetHandle()));
  EXPECT_EQ(ui.FindWindow(kCommProgressCaption), dialogs.progress->GetSafeHwnd());
  dialogs.Close();
  Settle();
}

TEST(ShellDialogs, TheErrorPictureIsOurOwn) {
  WxUi ui;
  InstallWxDialogIcons();
  CErrorMessageDlg dlg;
  dlg.SetMessage("x");
  ASSERT_TRUE(dlg.CreateModeless());
  wxDialog* w = ui.WindowOf(dlg);
  ASSERT_NE(w, nullptr);
  wxStaticBitmap* picture = nullptr;
  for (wxWindow* child : w->GetChildren()) {
    if (auto* p = dynamic_cast<wxStaticBitmap*>(child)) picture = p;
  }
  ASSERT_NE(picture, nullptr);
  wxImage image = picture->GetBitmap().ConvertToImage();
  ASSERT_TRUE(image.IsOk());
  // Red disc, white cross at its centre.
  int c = image.GetWidth() / 2;
  EXPECT_EQ(image.GetRed(c, c), 0xFF);
  EXPECT_EQ(image.GetGreen(c, c), 0xFF);
  EXPECT_GT(image.GetRed(c, image.GetHeight() / 6 + 1), 0xA0);
  EXPECT_LT(image.GetGreen(c, image.GetHeight() / 6 + 1), 0x40);
  dlg.DestroyWindow();
}

TEST(ShellDialogs, IconPictures) {
  // Both icons as pictures beside the dialogs' (shell_icon_<number>.png).
  for (int icon : {kProgramIcon, kErrorIcon}) {
    const int size = 64;
    wxImage image = IconImage(icon, size);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetAlpha(0, 0), 0);  // the corners are clear
    EXPECT_EQ(image.GetAlpha(size / 2, size / 2), 0xFF);
    std::string path = std::string(SD_BINARY_DIR) + "/shell_icon_" + std::to_string(icon) + ".png";
    EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG));
  }
  EXPECT_TRUE(IconPixels(999, 16).empty());
}

}  // namespace
