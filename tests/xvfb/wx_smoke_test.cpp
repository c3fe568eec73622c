// Opens dialogs from templates with the real-window backend on a virtual display, checks their
// size in pixels for their dialog units, and saves screenshots into the build folder.
#include <gtest/gtest.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/wx.h>
#include <wx/artprov.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/statbmp.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialog.h"
#include "platform/scripted_ui.h"
#include "platform/text.h"
#include "platform/wx/wx_ui.h"
#include "tests/xvfb/gtk_windows.h"

namespace {

using namespace platform;
namespace cs = control_style;
namespace ds = dialog_style;

// A template with every control kind and Japanese texts.
DialogTemplate SampleTemplate() {
  DialogTemplate t;
  t.id = 220;
  t.caption = "パソコン短縮設定用プログラム（Qb3/S）";
  t.width = 194;
  t.height = 212;
  t.style = ds::kCaption | ds::kSystemMenu | ds::kModalFrame;
  t.controls = {
      {1134, ControlKind::PushButton, "電話帳データの読込", {12, 15, 80, 40}},
      {1135, ControlKind::PushButton, "電話帳データの書込", {103, 15, 80, 40}},
      {2550, ControlKind::Edit, "192.0.2.1", {12, 68, 80, 14}, cs::kBorder, 64},
      {2568, ControlKind::Edit, "", {103, 68, 40, 14}, cs::kBorder | cs::kNumber | cs::kPassword, 4},
      {2164, ControlKind::Progress, "", {12, 90, 171, 15}, cs::kSmooth | cs::kBorder},
      {1133, ControlKind::DefaultPushButton, "終了", {135, 185, 49, 19}},
      {2503, ControlKind::Static, "バージョン： \tVer 5.1.0.1", {12, 184, 97, 11}},
      {2564, ControlKind::AutoRadio, "「あり」：重複登録可", {24, 140, 137, 11}, cs::kGroup},
      {2565, ControlKind::AutoRadio, "「なし」：重複登録不可", {24, 157, 137, 11}},
      {kNoControlId, ControlKind::GroupBox, "電話帳電話番号重複登録設定", {12, 124, 155, 53}},
      {kNoControlId, ControlKind::IconStatic, "", {160, 110, 20, 20}, 0, 0, 390},
  };
  return t;
}

// Ends a modal dialog that the test failed to end, so that a fault fails instead of hanging.
class Watchdog {
 public:
  explicit Watchdog(Dialog& dlg) : timer_() {
    timer_.Bind(wxEVT_TIMER, [&dlg](wxTimerEvent&) {
      if (dlg.IsOpen() && !dlg.HasEnded()) dlg.EndDialog(-1);
    });
    timer_.StartOnce(10000);
  }

 private:
  wxTimer timer_;
};

// The message box of the toolkit's own drawing that is showing, if any.
wxGenericMessageDialog* ShownMessageBox() {
  for (wxWindow* w : wxTopLevelWindows) {
    auto* box = dynamic_cast<wxGenericMessageDialog*>(w);
    if (box != nullptr && box->IsShown()) return box;
  }
  return nullptr;
}

TEST(WxSmoke, SampleTemplateOpensAtItsDialogUnitSize) {
  WxUi ui;
  DialogTemplate t = SampleTemplate();
  Dialog dlg(t);
  ASSERT_TRUE(dlg.CreateModeless());
  dlg.CheckRadioButton(2564, 2565, 2565);
  dlg.SetProgressRange(2164, 0, 100);
  dlg.SetProgressPos(2164, 40);
  dlg.ShowWindow(SW_SHOW);
  wxDialog* w = ui.WindowOf(dlg);
  ASSERT_NE(w, nullptr);
  Settle(w);
  ASSERT_TRUE(w->IsShown());

  // The template font is shown in IPAPGothic at 9 points, and the client area is the template's
  // size in that font's dialog units (x by a quarter of the average character width, y by an
  // eighth of the character height).
  EXPECT_EQ(w->GetFont().GetFaceName(), wxString(kWxTemplateFace));
  EXPECT_EQ(w->GetFont().GetPointSize(), 9);
  // The dialog-unit base: the average width of the ASCII letters and the line height.
  wxScreenDC dc;
  dc.SetFont(w->GetFont());
  wxSize letters = dc.GetTextExtent("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  wxSize base((letters.x / 26 + 1) / 2, letters.y);
  wxSize expected((t.width * base.x + 2) / 4, (t.height * base.y + 4) / 8);
  EXPECT_EQ(w->ConvertDialogToPixels(wxSize(t.width, t.height)), expected);
  wxSize client = w->GetClientSize();
  EXPECT_EQ(client, expected);
  EXPECT_GT(client.x, t.width);  // pixels, not units
  EXPECT_GT(client.y, t.height);

  // The model and the window agree: found by caption, the typed text and a click reach the model.
  EXPECT_EQ(ui.FindWindow(t.caption), dlg.GetSafeHwnd());
  bool clicked = false;
  dlg.OnCommandId(1134, [&] { clicked = true; });
  dlg.UserClicks(1134);
  EXPECT_TRUE(clicked);

  // Screenshot of the window as it stands on the screen.
  std::string path = std::string(SD_BINARY_DIR) + "/xvfb_sample_dialog.png";
  EXPECT_TRUE(ui.SaveScreenshot(dlg, path));
  wxImage image(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(image.IsOk());
  EXPECT_EQ(image.GetWidth(), w->GetScreenRect().width);

  dlg.DestroyWindow();
  EXPECT_EQ(ui.WindowOf(dlg), nullptr);
  EXPECT_EQ(ui.FindWindow(t.caption), kNoWindow);
}

TEST(WxSmoke, ModalDialogEndsThroughTheModel) {
  WxUi ui;
  DialogTemplate t = SampleTemplate();
  Dialog dlg(t);
  Watchdog watchdog(dlg);
  // With the focus in an edit, Enter presses the default button.
  wxTheApp->CallAfter([&] {
    dlg.GotoDlgCtrl(2550);
    dlg.UserPressesKey(VK_RETURN);
  });
  dlg.OnCommandId(1133, [&] { dlg.EndDialog(IDOK); });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_FALSE(dlg.IsOpen());
}

TEST(WxSmoke, PostedMessagesReachADialogInsideAModalLoop) {
  WxUi ui;
  DialogTemplate t = SampleTemplate();
  struct Receiver : Dialog {
    using Dialog::Dialog;
    LResult WindowProc(unsigned m, WParam w, LParam l) override {
      if (m == WM_USER + 100) {
        SetProgressPos(2164, static_cast<int>(w));
        if (w == 100) EndDialog(IDOK);
      }
      return Dialog::WindowProc(m, w, l);
    }
  } dlg(t);
  Watchdog watchdog(dlg);
  std::thread worker;
  wxTheApp->CallAfter([&] {
    WindowHandle h = ui.FindWindow(t.caption);
    worker = std::thread([&ui, h] {
      ui.PostMessage(h, WM_USER + 100, 50, 0);
      ui.PostMessage(h, WM_USER + 100, 100, 0);
    });
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  worker.join();
}

TEST(WxSmoke, MessageBoxesSpeakJapaneseAndShowTheirPicture) {
  // Whatever the locale: the buttons read OK, キャンセル, はい, いいえ, and the icon flag's
  // picture is shown. The scripted user presses one button; its answer is the result.
  WxUi ui;
  Gtk gtk;
  ASSERT_TRUE(gtk.Ok());
  struct Case {
    unsigned type;
    std::vector<std::string> buttons;  // sorted
    int icon;                          // 0: no picture
    std::string press;
    int result;
    std::string defaultButton = "";  // the button Enter presses, when the case names it
  };
  const std::vector<Case> cases = {
      {MB_OK | MB_ICONINFORMATION, {"OK"}, wxICON_INFORMATION, "OK", IDOK},
      {MB_OK | MB_ICONEXCLAMATION, {"OK"}, wxICON_WARNING, "OK", IDOK},
      {MB_OK | MB_ICONERROR | MB_SYSTEMMODAL, {"OK"}, wxICON_ERROR, "OK", IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, {"OK", "キャンセル"}, wxICON_QUESTION, "キャンセル", IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, {"いいえ", "はい"}, wxICON_QUESTION, "いいえ", IDNO},
      {MB_YESNO | MB_ICONQUESTION, {"いいえ", "はい"}, wxICON_QUESTION, "はい", IDYES, "はい"},
      {MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, {"いいえ", "はい"}, wxICON_WARNING, "はい", IDYES, "いいえ"},
      {MB_OK, {"OK"}, 0, "OK", IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::vector<std::string> labels;
    std::string defaultLabel;
    int pictures = 0;
    bool pictureMatches = false;
    bool native = false;
    wxTimer user;
    user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (wxGenericMessageDialog* box = ShownMessageBox()) {
        user.Stop();
        wxButton* press = nullptr;
        for (wxWindow* child : box->GetChildren()) {
          if (auto* b = dynamic_cast<wxButton*>(child)) {
            labels.push_back(Utf8ToCp932(b->GetLabel().utf8_str().data()));
            if (labels.back() == c.press) press = b;
          }
          if (auto* p = dynamic_cast<wxStaticBitmap*>(child)) {
            ++pictures;
            wxImage shown = p->GetBitmap().ConvertToImage();
            wxImage expected = wxBitmap(wxArtProvider::GetMessageBoxIcon(c.icon)).ConvertToImage();
            pictureMatches = shown.IsOk() && expected.IsOk() && shown.GetSize() == expected.GetSize() &&
                             std::memcmp(shown.GetData(), expected.GetData(),
                                         shown.GetWidth() * shown.GetHeight() * 3) == 0;
          }
        }
        std::sort(labels.begin(), labels.end());
        if (auto* b = dynamic_cast<wxButton*>(box->GetDefaultItem())) {
          defaultLabel = Utf8ToCp932(b->GetLabel().utf8_str().data());
        }
        if (press == nullptr) {
          box->EndModal(wxID_CANCEL);
          return;
        }
        wxCommandEvent click(wxEVT_BUTTON, press->GetId());
        click.SetEventObject(press);
        press->GetEventHandler()->ProcessEvent(click);
        return;
      }
      // The desktop's own box (no picture, the locale's buttons): answered, and the case fails.
      Gtk::List* windows = gtk.toplevels();
      for (Gtk::List* p = windows; p != nullptr; p = p->next) {
        if (gtk.visible(p->data) && gtk.is_a(p->data, gtk.message_type())) {
          native = true;
          gtk.respond(p->data, Gtk::kCancel);
        }
      }
      gtk.free_list(windows);
    });
    user.Start(100);
    int result = ui.MessageBox(kNoWindow, "\n電話帳データの読込を開始します。\n", "確認", c.type);
    user.Stop();
    EXPECT_FALSE(native);
    EXPECT_EQ(labels, c.buttons);
    EXPECT_EQ(pictures, c.icon != 0 ? 1 : 0);
    if (c.icon != 0) {
      EXPECT_TRUE(pictureMatches);
    }
    EXPECT_EQ(result, c.result);
    if (!c.defaultButton.empty()) {
      EXPECT_EQ(defaultLabel, c.defaultButton);
    }
  }
}

TEST(WxSmoke, SaveDialogAsksBeforeReplacingTheFileItsExtensionNames) {
  WxUi ui;
  Gtk gtk;
  ASSERT_TRUE(gtk.Ok());
  std::string folder = std::string(SD_BINARY_DIR) + "/xvfb_save_dialog";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/book.qbdat") << "kept";
  // A save dialog opens in the current directory.
  std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(folder);

  // The user types "book" whenever the file dialog shows: the first question is answered No,
  // which brings the file dialog back, the second Yes. A dialog that keeps coming is cancelled.
  std::vector<std::string> questions;
  int choosers = 0;
  wxTimer user;
  user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (wxGenericMessageDialog* box = ShownMessageBox()) {
      questions.push_back(box->GetMessage().utf8_str().data());
      box->EndModal(questions.size() == 1 ? wxID_NO : wxID_YES);
      return;
    }
    Gtk::List* windows = gtk.toplevels();
    for (Gtk::List* p = windows; p != nullptr; p = p->next) {
      void* w = p->data;
      if (!gtk.visible(w)) continue;
      if (gtk.is_a(w, gtk.chooser_type())) {
        ++choosers;
        gtk.set_name(w, "book");
        gtk.respond(w, choosers > 10 ? Gtk::kCancel : Gtk::kAccept);
        break;
      }
    }
    gtk.free_list(windows);
  });
  user.Start(200);

  FileDialogRequest req;
  req.open = false;
  req.title = "ファイルの保存";
  req.filter = " qbdatﾌｧｲﾙ(*.qbdat)|*.qbdat|";
  req.default_extension = "qbdat";
  req.overwrite_prompt = true;
  FileDialogResult r = ui.FileDialog(req);
  user.Stop();
  std::filesystem::current_path(was);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.path, folder + "/book.qbdat");
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_NE(questions[0].find(folder + "/book.qbdat"), std::string::npos) << questions[0];
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  wxApp::SetInstance(new wxApp());
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 2;
  wxInitAllImageHandlers();
  int rc = RUN_ALL_TESTS();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return rc;
}
