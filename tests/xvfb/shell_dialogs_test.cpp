// Every dialog of the shell opened with the real-window backend on the virtual display, each
// saved as a picture of its client area into the build folder (shell_dialog_<template>.png).
// The pictures are taken from each window itself: the screen of a display without a window
// manager keeps showing the first window.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <unistd.h>
#include <wx/dcmemory.h>
#include <wx/timer.h>
#include <wx/fontenum.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
// After msgdlg.h, which it builds on.
#include <wx/generic/msgdlgg.h>
#include <wx/statbmp.h>
#include <wx/wx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
#include "engine/reset.h"
#include "platform/text.h"
#include "platform/text_fit.h"
#include "platform/wx/wx_ui.h"
#include "tests/app/app_fixture.h"
#include "tests/xvfb/gtk_windows.h"
#include "unitlink/progress.h"

namespace {

using platform::Dialog;
using platform::WxUi;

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
  ui.SetIconPixels(IconPixels);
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
    Settle(w);
    w->Refresh();
    w->Update();
    Settle(w);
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
  ui.SetIconPixels(IconPixels);
  CSpeedDialApp app;
  for (const auto& make : ShellDialogMakers()) {
    std::unique_ptr<Dialog> dlg = make();
    const platform::DialogTemplate& t = dlg->Template();
    SCOPED_TRACE(t.id);
    ASSERT_TRUE(dlg->CreateModeless());
    ShowInUse(*dlg);
    dlg->ShowWindow(platform::SW_SHOW);
    Settle(ui.WindowOf(*dlg));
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
  ui.SetIconPixels(IconPixels);
  CSpeedDialApp app;
  const std::string said = CapturedStandardError([&] {
    for (const auto& make : ShellDialogMakers()) {
      std::unique_ptr<Dialog> dlg = make();
      ASSERT_TRUE(dlg->CreateModeless());
      ShowInUse(*dlg);
      dlg->ShowWindow(platform::SW_SHOW);
      Settle(ui.WindowOf(*dlg));
      // A second layout, as a resize or a new text brings one.
      ui.WindowOf(*dlg)->Layout();
      ui.WindowOf(*dlg)->Refresh();
      Settle(ui.WindowOf(*dlg));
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
  ui.SetIconPixels(IconPixels);
  CSpeedDialApp app;
  apptest::MainWithProgress dialogs;
  ASSERT_TRUE(dialogs.Open());
  Settle(ui.WindowOf(*dialogs.progress));
  wxDialog* owned = ui.WindowOf(*dialogs.progress);
  ASSERT_NE(owned, nullptr);
  EXPECT_TRUE(owned->IsTopLevel());
  EXPECT_EQ(owned->GetParent(), ui.WindowOf(dialogs.main));
  EXPECT_EQ(transientFor(owned->GetHandle()), static_cast<void*>(ui.WindowOf(dialogs.main)->GetHandle()));
  EXPECT_EQ(ui.FindWindow(kCommProgressCaption), dialogs.progress->GetSafeHwnd());
  dialogs.Close();
  Settle();
}

// The control of the open dialog that holds its window's focus (the one the window gives the
// keys to when it is active); kNoControlId for none.
int HeldFocus(const Gtk& gtk, WxUi& ui, const Dialog& dialog) {
  wxDialog* w = ui.WindowOf(dialog);
  if (w == nullptr) return platform::kNoControlId;
  void* focus = gtk.focus(w->GetHandle());
  std::size_t i = 0;
  for (wxWindow* child : w->GetChildren()) {
    if (focus != nullptr && child->GetHandle() == focus) return dialog.Template().controls.at(i).id;
    ++i;
  }
  return platform::kNoControlId;
}

// The toolkit's window of the dialog's control `id`, once the dialog shows.
wxWindow* ControlOf(WxUi& ui, const Dialog& dialog, int id) {
  wxDialog* w = ui.WindowOf(dialog);
  if (w == nullptr || !w->IsShown()) return nullptr;
  const auto& controls = dialog.Template().controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].id == id) return w->GetChildren()[i];
  }
  return nullptr;
}

Dialog* OpenDialog(WxUi& ui, const std::string& caption) {
  return dynamic_cast<Dialog*>(ui.FromHandle(ui.FindWindow(caption)));
}

TEST(ShellDialogs, AClosedModalDialogGivesTheFocusBackToTheButtonThatOpenedIt) {
  // The user puts the focus on a button and presses it; what it opens is answered and closes,
  // the dialog is active again, and its window holds the focus on that button: after the main
  // dialog's road (its buttons disabled meanwhile), after the kind dialog the menu opens, after
  // the file dialog whose file the kind dialog writes, and after the box that refuses a file it
  // reads (its buttons disabled meanwhile in both).
  Gtk gtk;
  ASSERT_TRUE(gtk.Ok());
  WxUi ui;
  ui.SetIconPixels(IconPixels);
  CSpeedDialApp app;  // the main dialog creates the link here
  ResetImage();
  const std::string folder = std::string(SD_BINARY_DIR) + "/xvfb_focus";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(folder);  // where the file dialog opens
  // A workbook under a book file's name, which the load refuses.
  std::ofstream(folder + "/workbook.qbdat", std::ios::binary) << std::string("PK\x03\x04\x14\x00\x06\x00", 8);
  // Gives the file chooser the file (to open) or the name (to save in its folder) and accepts
  // it; done once the chooser has gone. A chooser still reading its folder lets a response
  // pass, so it is answered again while it shows.
  const auto choose = [&gtk](bool open, const std::string& file) {
    return [&gtk, open, file, answered = false]() mutable {
      bool shown = false;
      Gtk::List* windows = gtk.toplevels();
      for (Gtk::List* p = windows; p != nullptr; p = p->next) {
        if (gtk.visible(p->data) && gtk.is_a(p->data, gtk.chooser_type())) {
          if (open) gtk.set_file(p->data, file.c_str());
          else gtk.set_name(p->data, file.c_str());
          gtk.respond(p->data, Gtk::kAccept);
          shown = answered = true;
        }
      }
      gtk.free_list(windows);
      return answered && !shown;
    };
  };
  const auto cancel = [&ui](const std::string& caption) {
    return [&ui, caption] {
      Dialog* d = OpenDialog(ui, caption);
      return d != nullptr && d->UserClicks(platform::IDCANCEL);
    };
  };
  struct Case {
    const char* what;
    std::function<std::unique_ptr<Dialog>()> make;
    int button;
    std::function<bool()> answer;  // answers what the button opened; true once done
  };
  const std::vector<Case> cases = {
      {"the main dialog, the host dialog cancelled", [] { return std::make_unique<CSpeedDialDlg>(); }, kIdReadButton,
       cancel(HostDialogTemplate().caption)},
      {"the menu, the kind dialog cancelled", [] { return std::make_unique<CMenuSelectDlg>(); }, kIdFileSaveButton,
       cancel(FileKindTemplate().caption)},
      {"the kind dialog, a file written",
       [] {
         FileDialogMode = kFileDialogSave;
         return std::make_unique<CFileKindDlg>();
       },
       kIdMyBookButton, choose(false, "mine")},
      {"the kind dialog, a file read and refused",
       [] {
         FileDialogMode = kFileDialogLoad;
         return std::make_unique<CFileKindDlg>();
       },
       kIdMyBookButton,
       [chosen = choose(true, folder + "/workbook.qbdat"), answered = false]() mutable {
         if (!chosen()) return false;
         // Then the refusal's box, answered OK.
         bool shown = false;
         for (wxWindow* w : wxTopLevelWindows) {
           auto* box = dynamic_cast<wxGenericMessageDialog*>(w);
           if (box != nullptr && box->IsShown() && box->IsModal()) {
             const std::string text = box->GetMessage().utf8_str().data();
             EXPECT_NE(text.find(platform::Cp932ToUtf8(kSpreadsheetFormText)), std::string::npos) << text;
             box->EndModal(wxID_OK);
             shown = answered = true;
           }
         }
         return answered && !shown;
       }},
  };
  // Timer ticks: how long the focus must stay on the button once the click has ended (however
  // long it takes to come back there), and the most a case may take.
  constexpr int kSettleTicks = 5;
  constexpr int kMostTicks = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Dialog> dialog = c.make();
    int stage = 0, ticks = 0, settled = 0;
    bool ended = false;
    int before = platform::kNoControlId, after = platform::kNoControlId;
    wxTimer user;
    user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (++ticks > kMostTicks) {
        for (wxWindow* w : wxTopLevelWindows) {
          if (auto* d = dynamic_cast<wxDialog*>(w); d != nullptr && d->IsModal()) d->EndModal(wxID_CANCEL);
        }
        return;
      }
      switch (stage) {
        case 0:  // the focus put on the button, as Tab puts it there
          if (wxWindow* button = ControlOf(ui, *dialog, c.button)) {
            button->SetFocus();
            stage = 1;
          }
          break;
        case 1:  // pressed; it runs in the toolkit's loop, this timer meanwhile answers
          before = HeldFocus(gtk, ui, *dialog);
          stage = 2;
          wxTheApp->CallAfter([&] {
            dialog->UserClicks(c.button);
            ended = true;
          });
          break;
        case 2:
          if (c.answer()) stage = 3;
          break;
        case 3:
          if (!ended) break;
          after = HeldFocus(gtk, ui, *dialog);
          settled = after == c.button ? settled + 1 : 0;
          if (settled >= kSettleTicks) {
            dialog->EndDialog(platform::IDCANCEL);
            stage = 4;
          }
          break;
      }
    });
    user.Start(100);
    dialog->DoModal();
    user.Stop();
    EXPECT_EQ(stage, 4);
    EXPECT_EQ(before, c.button);
    EXPECT_EQ(after, c.button);
  }
  std::filesystem::current_path(was);
  EXPECT_TRUE(std::filesystem::exists(folder + "/mine.qbdat"));
}

TEST(ShellDialogs, TheErrorPictureIsOurOwn) {
  WxUi ui;
  ui.SetIconPixels(IconPixels);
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
  WxUi ui;
  ui.SetIconPixels(IconPixels);
  for (int icon : {kProgramIcon, kErrorIcon}) {
    const int size = 64;
    wxImage image = ui.IconImage(icon, size);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetAlpha(0, 0), 0);  // the corners are clear
    EXPECT_EQ(image.GetAlpha(size / 2, size / 2), 0xFF);
    std::string path = std::string(SD_BINARY_DIR) + "/shell_icon_" + std::to_string(icon) + ".png";
    EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG));
  }
  EXPECT_TRUE(IconPixels(999, 16).empty());
}

}  // namespace
