// Every dialog of the shell opened with the real-window backend on the virtual display, each
// saved as a picture of its client area into the build folder (shell_dialog_<template>.png).
// The pictures are taken from each window itself: the screen of a display without a window
// manager keeps showing the first window.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/wx.h>

#include <functional>
#include <memory>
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
#include "platform/wx/wx_ui.h"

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

// What an open dialog shows when in use.
void ShowInUse(Dialog& dlg) {
  int id = dlg.Template().id;
  if (id == kCommProgressTemplate || id == kFileProgressTemplate) {
    platform::Ui().SendMessage(dlg.GetSafeHwnd(), WM_PRG_SETPOS, 40, 0);
  }
  if (id == kMenuDialogTemplate) {
    dlg.SetDlgItemText(kIdEditorAddressText, std::string(kEditorAddressLabel) + "http://127.0.0.1:40123/");
  }
}

// Every dialog of the shell.
std::vector<std::function<std::unique_ptr<Dialog>()>> ShellDialogMakers() {
  return {
      [] { return std::make_unique<CSpeedDialDlg>(); },
      [] { return std::make_unique<CMenuSelectDlg>(); },
      [] {
        auto d = std::make_unique<CCommProgressDlg>();
        d->SetMode(CCommProgressDlg::kModeReadBooks, 0);
        return d;
      },
      [] { return std::make_unique<CHostAddressDlg>(); },
      [] { return std::make_unique<CFileProgressDlg>(); },
      [] { return std::make_unique<CFileKindDlg>(); },
      [] { return std::make_unique<CPasswordDlg>(); },
      [] {
        auto d = std::make_unique<CErrorMessageDlg>();
        d->SetMessage("短縮番号010番と020番が重複して登録されています。");
        return d;
      },
  };
}

TEST(ShellDialogs, EveryDialogOpensAndIsPhotographed) {
  WxUi ui;
  InstallWxDialogIcons();
  CSpeedDialApp app;  // the main dialog creates the link here
  const std::vector<std::function<std::unique_ptr<Dialog>()>> makers = ShellDialogMakers();
  const std::vector<int> ids = {kMainDialogTemplate,   kMenuDialogTemplate, kCommProgressTemplate,
                                kHostDialogTemplate,   kFileProgressTemplate, kFileKindTemplate,
                                kPasswordTemplate,     kErrorMessageTemplate};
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

TEST(ShellDialogs, StaticsAreWideEnoughForTheirTextAndNothingElseMoves) {
  // The templates were laid out for a narrower font than the one shown: every static shows its
  // whole text on one line per line of text, and every other control keeps its place and size.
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
    const wxWindowList& children = w->GetChildren();
    ASSERT_EQ(children.size(), t.controls.size());
    size_t i = 0;
    for (wxWindow* child : children) {
      const platform::ControlTemplate& c = t.controls[i++];
      wxRect planned(w->ConvertDialogToPixels(wxPoint(c.rect.x, c.rect.y)),
                     w->ConvertDialogToPixels(wxSize(c.rect.width, c.rect.height)));
      wxRect shown = child->GetRect();
      if (c.kind != platform::ControlKind::Static) {
        EXPECT_EQ(shown, planned) << c.id;
        continue;
      }
      wxClientDC dc(child);
      dc.SetFont(child->GetFont());
      wxString text = child->GetLabel();
      wxSize needed = dc.GetMultiLineTextExtent(text);
      int lines = 1 + static_cast<int>(text.Freq('\n'));
      if (planned.height / dc.GetCharHeight() > lines) {
        EXPECT_EQ(shown, planned) << c.id;  // room to wrap the text, as laid out
        continue;
      }
      EXPECT_GE(shown.width, needed.x) << c.id << " " << text.utf8_str().data();
      EXPECT_GE(shown.width, planned.width) << c.id;
      EXPECT_EQ(shown.y, planned.y) << c.id;
      EXPECT_EQ(shown.height, planned.height) << c.id;
      if (!(c.style & (platform::control_style::kCenter | platform::control_style::kRight))) {
        EXPECT_EQ(shown.x, planned.x) << c.id;
      }
    }
    dlg->DestroyWindow();
    Settle();
  }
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
