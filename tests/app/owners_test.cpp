// Which window owns each dialog, box and file dialog of the edit road: the menu is the main
// dialog's, the kind dialog the menu's, the file dialogs and their boxes the kind dialog's; a
// modal one shuts its owner out of the user's reach while it is open.
#include <functional>
#include <map>

#include "app/dialog_templates.h"
#include "app/messages.h"
#include "tests/app/app_fixture.h"

namespace {

using namespace apptest;
using platform::IDCANCEL;
using platform::IDOK;
using platform::IDYES;
using platform::WindowHandle;
using Kind = platform::ScriptedUi::Kind;

// The window of the open dialog with this caption.
platform::Dialog* Open(const std::string& caption) {
  platform::UiPort& ui = platform::Ui();
  return dynamic_cast<platform::Dialog*>(ui.FromHandle(ui.FindWindow(caption)));
}

class OwnersTest : public ShellTest {
 protected:
  // Every box, dialog, modeless window and file dialog of the run with its owner, by caption
  // (by title for file dialogs, by the caption for boxes).
  std::vector<std::pair<std::string, WindowHandle>> Owners() const {
    std::vector<std::pair<std::string, WindowHandle>> owners;
    for (const auto& e : ui.Transcript()) {
      switch (e.kind) {
        case Kind::MessageBox: owners.emplace_back("box:" + e.caption, e.owner); break;
        case Kind::Dialog: owners.emplace_back("dialog:" + e.text, e.owner); break;
        case Kind::ModelessCreated: owners.emplace_back("open:" + e.text, e.owner); break;
        case Kind::FileDialog: owners.emplace_back("file:" + e.text, e.owner); break;
        default: break;
      }
    }
    return owners;
  }
  // The handles of the dialogs by caption, taken while they are open.
  std::map<std::string, WindowHandle> handles;
  std::function<void(platform::Dialog&)> Keep() {
    return [this](platform::Dialog& d) { handles[d.Caption()] = d.GetSafeHwnd(); };
  }
};

TEST_F(OwnersTest, TheMenuTheKindDialogAndTheFileDialogEachShutTheDialogThatOpensThem) {
  CSpeedDialApp app;
  ui.ExpectDialog(kMainDialogTemplate).Inspect(Keep()).Click(kIdEditButton).Click(kIdExitButton);
  ui.ExpectDialog(kMenuDialogTemplate)
      .Inspect(Keep())
      .Inspect([](platform::Dialog&) {
        // The main dialog's radios do not react while the menu is open.
        platform::Dialog* main = Open(MainDialogTemplate().caption);
        EXPECT_FALSE(main->TakesInput());
        EXPECT_FALSE(main->UserClicks(kIdDupRefusedRadio));
        EXPECT_EQ(DuplicateCheckEnabled, 0);
      })
      .Click(kIdFileLoadButton)
      .Click(IDCANCEL);
  ui.ExpectDialog(kFileKindTemplate)
      .Inspect(Keep())
      .Inspect([](platform::Dialog&) {
        EXPECT_FALSE(Open(MenuDialogTemplate().caption)->TakesInput());
        EXPECT_FALSE(Open(MainDialogTemplate().caption)->TakesInput());
      })
      .Click(kIdCommonBookButton)
      .Inspect([](platform::Dialog& d) {
        // Back from the file dialog, the kind dialog takes the keys again.
        EXPECT_TRUE(d.TakesInput());
        EXPECT_EQ(d.FocusedControl(), kIdCommonBookButton);
      })
      .Click(IDCANCEL);
  ui.ExpectFileDialog(folder + "/missing.qbdat");
  ui.ExpectMessageBox(kFileNotFoundText, kFileCheckCaption, IDOK);
  ui.ExpectFileDialogCancel();
  ui.ExpectMessageBox(kExitQuestionText, kExitQuestionCaption, IDYES);
  app.Run();
  ui.Verify();

  const WindowHandle main = handles[MainDialogTemplate().caption];
  const WindowHandle menu = handles[MenuDialogTemplate().caption];
  const WindowHandle kind = handles[FileKindTemplate().caption];
  const std::vector<std::pair<std::string, WindowHandle>> expected = {
      {"file:ファイルの選択", kind},
      {"box:ファイルの確認", kind},
      {"file:ファイルの選択", kind},
      {"dialog:ファイル選択", menu},
      {"dialog:メニュー選択", main},
      {"box:終了確認", main},
      {"dialog:パソコン短縮設定用プログラム（Qb3/S）", platform::kNoWindow},
  };
  EXPECT_EQ(Owners(), expected) << ui.TranscriptText();
}

}  // namespace
