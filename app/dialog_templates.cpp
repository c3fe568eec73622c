// Every dialog of the shell as a template: controls, ids, texts, rectangles and styles.
#include "app/dialog_templates.h"

#include "platform/ui.h"

namespace {

using platform::ControlKind;
using platform::DialogTemplate;
using platform::IDCANCEL;
using platform::IDOK;
using platform::kNoControlId;
namespace cs = platform::control_style;
namespace ds = platform::dialog_style;

// Caption, system menu (with its Close item) and modal frame: the style of every dialog the user
// answers.
constexpr unsigned kModalWithMenu = ds::kCaption | ds::kSystemMenu | ds::kModalFrame;
// No system menu, so the progress dialogs offer no Close item; system-modal, so they stay above
// other windows until the work ends.
constexpr unsigned kProgressStyle = ds::kCaption | ds::kModalFrame | ds::kSystemModal;

// Builds one template from its parts; the control list is moved in. Each template function below
// keeps its result in a function-local static, so it is built on the first call only and the
// returned reference stays valid for the rest of the run.
DialogTemplate Make(int id, const char* caption, int width, int height, unsigned style,
                    std::vector<platform::ControlTemplate> controls) {
  DialogTemplate t;
  t.id = id;
  t.caption = caption;
  t.width = width;
  t.height = height;
  t.style = style;
  t.controls = std::move(controls);
  return t;
}

}  // namespace

// The two radios form one arrow-key group: the first opens it with kGroup and kTabStop, and the
// group box's own kGroup closes it. No control has IDOK or IDCANCEL; the exit button has its own
// id.
const DialogTemplate& MainDialogTemplate() {
  // clang-format off
  static const DialogTemplate t = Make(
      kMainDialogTemplate, "パソコン短縮設定用プログラム（Qb3/S）", 194, 212, kModalWithMenu,
      {
          {kIdReadButton, ControlKind::PushButton, "電話帳データの読込", {12, 15, 80, 40}, cs::kTabStop},
          {kIdWriteButton, ControlKind::PushButton, "電話帳データの書込", {103, 15, 80, 40}, cs::kTabStop},
          {kIdEditButton, ControlKind::PushButton, "電話帳データの編集", {12, 68, 80, 40}, cs::kTabStop},
          {kIdExitButton, ControlKind::PushButton, "終了", {135, 185, 49, 19}, cs::kTabStop},
          {kIdVersionText, ControlKind::Static, "バージョン： ", {12, 184, 97, 11}},
          {kIdUnitVersionText, ControlKind::Static, "対応主装置版数：", {12, 196, 100, 9}},
          {kIdDupAllowedRadio, ControlKind::AutoRadio, "「あり」：重複登録可（重複チェック無効）",
           {24, 140, 137, 11}, cs::kGroup | cs::kTabStop},
          {kIdDupRefusedRadio, ControlKind::AutoRadio, "「なし」：重複登録不可（重複チェック有効）",
           {24, 157, 137, 11}},
          // Starts a group of its own, so that the radios' group, where the arrows move, ends here.
          {kNoControlId, ControlKind::GroupBox, "電話帳電話番号重複登録設定", {12, 124, 155, 53}, cs::kGroup},
      });
  // clang-format on
  return t;
}

// The address text is empty in the template. IDCANCEL is the back button, so it closes the menu
// like Escape does.
const DialogTemplate& MenuDialogTemplate() {
  // clang-format off
  static const DialogTemplate t = Make(
      kMenuDialogTemplate, "メニュー選択", 189, 189, kModalWithMenu,
      {
          {kIdFileLoadButton, ControlKind::PushButton, "ファイルデータ読込", {37, 15, 115, 25}, cs::kTabStop},
          {kIdFileSaveButton, ControlKind::PushButton, "ファイルデータ保存", {37, 60, 115, 25}, cs::kTabStop},
          {kIdDetailedButton, ControlKind::PushButton, "詳細設定", {37, 105, 115, 25}, cs::kTabStop},
          {kIdEditorAddressText, ControlKind::Static, "", {37, 134, 140, 19}},
          {IDCANCEL, ControlKind::PushButton, "戻る", {115, 155, 60, 20}, cs::kTabStop},
      });
  // clang-format on
  return t;
}

// Shares the ids of its progress bar, percent value and percent sign with the file progress
// template, so code can update either dialog through the same ids. The mode text and percent value
// are read-only edits, and the value is right-aligned against the "%" static beside it.
const DialogTemplate& CommProgressTemplate() {
  // clang-format off
  static const DialogTemplate t = Make(
      kCommProgressTemplate, "データ通信実行中", 159, 75, kProgressStyle | ds::kOverlapped,
      {
          {kIdProgressBar, ControlKind::Progress, "", {16, 45, 129, 15}, cs::kSmooth | cs::kBorder},
          {kIdModeText, ControlKind::Edit, "", {7, 10, 143, 15}, cs::kReadOnly},
          {kIdPercentValue, ControlKind::Edit, "", {115, 32, 15, 12}, cs::kReadOnly | cs::kRight},
          {kIdPercentSign, ControlKind::Static, "%", {133, 32, 10, 10}},
      });
  // clang-format on
  return t;
}

// The port label and port edit are hidden and disabled, so the host edit is the only field the
// user fills. The last value of an edit entry is its text limit: 64 characters for the host, 5
// digits for the port. The IP-address control is hidden and shares the buttons' row.
const DialogTemplate& HostDialogTemplate() {
  // clang-format off
  static const DialogTemplate t = Make(
      kHostDialogTemplate, "ホスト名/IPアドレス入力", 187, 107, kModalWithMenu,
      {
          {kNoControlId, ControlKind::Static, "主装置のホスト名/IPアドレスを入力してください。",
           {22, 17, 142, 15}, cs::kCenter},
          {kNoControlId, ControlKind::Static, "主装置ホスト名/IPアドレス", {18, 51, 49, 16}, cs::kCenter},
          {kIdHostEdit, ControlKind::Edit, "", {72, 51, 99, 14}, cs::kBorder | cs::kAutoHScroll | cs::kTabStop,
           kHostTextLimit},
          {kNoControlId, ControlKind::Static, "使用ポート", {16, 70, 49, 16}, cs::kHidden | cs::kDisabled},
          {kIdPortEdit, ControlKind::Edit, "", {72, 71, 37, 14},
           cs::kNumber | cs::kAutoHScroll | cs::kHidden | cs::kDisabled, kPortTextLimit},
          {IDOK, ControlKind::DefaultPushButton, "OK", {32, 85, 50, 14}, cs::kTabStop},
          {IDCANCEL, ControlKind::PushButton, "ｷｬﾝｾﾙ", {104, 85, 50, 14}, cs::kTabStop},
          {kIdHostAddress, ControlKind::IpAddress, "", {72, 85, 99, 14}, cs::kHidden},
      });
  // clang-format on
  return t;
}

// A popup, where the communication progress dialog is overlapped; its only text is fixed, with no
// mode field.
const DialogTemplate& FileProgressTemplate() {
  // clang-format off
  static const DialogTemplate t = Make(
      kFileProgressTemplate, "ファイル作成中", 187, 67, kProgressStyle | ds::kPopup,
      {
          {kIdProgressBar, ControlKind::Progress, "", {31, 38, 129, 15}, cs::kSmooth | cs::kBorder},
          {kNoControlId, ControlKind::Static, "ダウンロード用ファイルを作成中です。", {18, 7, 149, 15},
           cs::kCenter},
          {kIdPercentValue, ControlKind::Edit, "", {131, 26, 15, 9}, cs::kReadOnly | cs::kRight},
          {kIdPercentSign, ControlKind::Static, "%", {149, 26, 10, 8}},
      });
  // clang-format on
  return t;
}

// Two book buttons and a cancel button; the buttons do not close the dialog, so several files can
// follow one another.
const DialogTemplate& FileKindTemplate() {
  // clang-format off
  static const DialogTemplate t = Make(
      kFileKindTemplate, "ファイル選択", 190, 131, kModalWithMenu | ds::kPopup,
      {
          {kIdCommonBookButton, ControlKind::PushButton, "共通電話帳ファイル", {35, 19, 120, 22}, cs::kTabStop},
          {kIdMyBookButton, ControlKind::PushButton, "マイ電話帳ファイル", {35, 59, 120, 22}, cs::kTabStop},
          {IDCANCEL, ControlKind::PushButton, "キャンセル", {106, 101, 55, 16}, cs::kTabStop},
      });
  // clang-format on
  return t;
}

// Digits only, masked as typed, at most kPasswordDigits (4) characters.
const DialogTemplate& PasswordTemplate() {
  // clang-format off
  static const DialogTemplate t = Make(
      kPasswordTemplate, "パスワード入力", 150, 110, kModalWithMenu,
      {
          {kNoControlId, ControlKind::Static, "パスワードを入力してください。", {13, 10, 122, 15}},
          {kNoControlId, ControlKind::GroupBox, "パスワード", {13, 30, 124, 50}},
          {kIdPasswordEdit, ControlKind::Edit, "", {32, 51, 85, 14},
           cs::kBorder | cs::kNumber | cs::kPassword | cs::kTabStop, kPasswordDigits},
          {IDOK, ControlKind::DefaultPushButton, "OK", {13, 89, 50, 14}, cs::kTabStop},
          {IDCANCEL, ControlKind::PushButton, "ｷｬﾝｾﾙ", {86, 89, 50, 14}, cs::kTabStop},
      });
  // clang-format on
  return t;
}

// No system menu, so OK is the only way out. The icon static passes zero for style and text limit,
// with the error icon as its last value; the message text starts empty.
const DialogTemplate& ErrorMessageTemplate() {
  // clang-format off
  static const DialogTemplate t = Make(
      kErrorMessageTemplate, "エラー", 270, 60, ds::kCaption | ds::kModalFrame | ds::kSystemModal,
      {
          {kNoControlId, ControlKind::IconStatic, "", {14, 8, 20, 20}, 0, 0, kErrorIcon},
          {kIdMessageText, ControlKind::Static, "", {40, 16, 223, 14}},
          {IDOK, ControlKind::DefaultPushButton, "OK", {109, 39, 50, 14}, cs::kTabStop},
      });
  // clang-format on
  return t;
}
