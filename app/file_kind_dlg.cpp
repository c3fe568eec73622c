// The file-kind dialog: picks the common or the personal books, then loads or saves files.
#include "app/file_kind_dlg.h"

#include <cstdio>

#include "app/app_state.h"
#include "app/dialog_templates.h"
#include "app/messages.h"
#include "app/speed_dial_app.h"
#include "phonebook/data_files.h"
#include "phonebook/record_store.h"
#include "phonebook/records.h"
#include "platform/app_lock.h"
#include "platform/files.h"

using platform::IDYES;
using platform::MB_ICONEXCLAMATION;
using platform::MB_ICONQUESTION;
using platform::MB_OK;
using platform::MB_YESNO;

namespace {

struct FreeSpaceRow {
  int kind;
  std::uint32_t entries;
  std::uint64_t bytes;
};

// What a save of each layout needs on its volume.
// clang-format off
constexpr FreeSpaceRow kFreeSpaceRows[] = {
    {kPhoneBookCommon, 80, 2000},  {kPhoneBookCommon, 600, 7000}, {kPhoneBookCommon, 990, 12000},
    {kPhoneBookMy, 10, 2000}, {kPhoneBookMy, 20, 4000},
};
// clang-format on
constexpr std::uint64_t kOtherKindBytes = 750000;

// CountFreeEntries takes 0 for the common book and 1 for the personal books.
constexpr int kCountCommon = 0;
constexpr int kCountMy = 1;

// The user's own files put the kana name before the kanji name.
constexpr int32_t kUserFileColumnOrder = 0;

// Why the reader refused a file, by its result (and book, where the two differ).
struct RefusalText {
  int result;
  int kind;  // 0: either book
  const char* text;
};
constexpr RefusalText kRefusalTexts[] = {
    {kDataFileNoEntries, kPhoneBookCommon, kNoCommonEntriesText},
    {kDataFileNoEntries, kPhoneBookMy, kNoMyEntriesText},
    {kDataFileBadNumber, 0, kBadNumberText},
    {kDataFileBadGroup, 0, kBadGroupText},
    {kDataFileWideKana, 0, kWideKanaText},
    {kDataFileNotShiftJis, 0, kNotShiftJisText},
    {kDataFileBreakInField, 0, kBreakInFieldText},
    {kDataFileTooLarge, 0, kTooLargeText},
    {kDataFileSpreadsheetForm, 0, kSpreadsheetFormText},
    {kDataFileNoColumnLine, 0, kNoColumnLineText},
    {kDataFileMissingField, 0, kMissingFieldText},
    {kDataFileExtraField, 0, kExtraFieldText},
    {kDataFileBadEntryNumber, 0, kBadEntryNumberText},
    {kDataFileEntryOutOfRange, kPhoneBookCommon, kCommonEntryRangeText},
    {kDataFileEntryOutOfRange, kPhoneBookMy, kMyEntryRangeText},
    {kDataFileBadPosition, 0, kBadPositionText},
    {kDataFileRepeatedEntry, 0, kRepeatedEntryText},
    {kDataFileNumberTooLong, 0, kNumberTooLongText},
    {kDataFileNameTooLong, 0, kNameTooLongText},
    {kDataFileNulInName, 0, kNulInNameText},
    {kDataFileCutCharacter, 0, kCutCharacterText},
    {kDataFileControlInName, 0, kControlInNameText},
    {kDataFileNoCharacter, 0, kNoCharacterText},
};

// What the reader asks before it loads a file.
struct QuestionText {
  int result;
  const char* text;  // a place is named as the refusals name it
};
constexpr QuestionText kQuestionTexts[] = {
    {kDataFileZerosLost, kEntryZerosLostText},
    {kDataFileNumberZerosLost, kZerosLostText},
    {kDataFileUtf8Name, kUtf8NameText},
    {kDataFileSymbolsBlanked, kSymbolsBlankedText},
};
constexpr int kReasonBytes = 256;
constexpr char kColumnPlaceFormat[] = "%d列目";  // a column past the named ones
constexpr char kColumnNameFormat[] = "「%s」";

// The column a refusal names: its name in the user's files of the book, or its place.
std::string ColumnText(int kind, int column) {
  if (column <= 0) return "";
  int book = kind == kPhoneBookCommon ? kDataFileCommonBook : kDataFileMyBooks;
  const char* name = BookColumnName(book, kUserFileColumnOrder, column);
  char text[kReasonBytes];
  if (name) std::snprintf(text, sizeof text, kColumnNameFormat, name);
  else std::snprintf(text, sizeof text, kColumnPlaceFormat, column);
  return text;
}

// A text of the reader's with the line and the column it names.
std::string PlacedText(const char* text, int kind, int line, int column) {
  char placed[kReasonBytes];
  std::snprintf(placed, sizeof placed, text, line, ColumnText(kind, column).c_str());
  return placed;
}

// The failure message of a load: the reader's own reason, with the line and the column it
// names, on a line of its own.
std::string LoadFailedMessage(int result, int kind, int line, int column) {
  std::string message = kLoadFailedText;
  for (const RefusalText& r : kRefusalTexts) {
    if (r.result != result || (r.kind != 0 && r.kind != kind)) continue;
    message += PlacedText(r.text, kind, line, column);
    message += '\n';
    break;
  }
  return message;
}

const char* QuestionTextOf(int result) {
  for (const QuestionText& q : kQuestionTexts)
    if (q.result == result) return q.text;
  return "";
}

struct SaveFaultText {
  platform::FileFault fault;
  const char* text;
};
constexpr SaveFaultText kSaveFaultTexts[] = {
    {platform::FileFault::kDiskFull, kSaveDiskFullText},
    {platform::FileFault::kTooLarge, kSaveTooLargeText},
    {platform::FileFault::kNoRight, kSaveNoRightText},
    {platform::FileFault::kNoFolder, kSaveNoFolderText},
    {platform::FileFault::kFolderInTheWay, kSaveFolderInTheWayText},
};

}  // namespace

std::string SaveFailedMessage(const platform::FileFailure& failure) {
  std::string reason = failure.text;
  for (const SaveFaultText& f : kSaveFaultTexts)
    if (f.fault == failure.fault) reason = f.text;
  std::string message = kSaveFailedText;
  if (!reason.empty()) message += reason + '\n';
  return message;
}

std::uint64_t RequiredFreeBytes(int kind, std::uint32_t entry_limit) {
  if (kind != kPhoneBookCommon && kind != kPhoneBookMy) return kOtherKindBytes;
  // A count the layouts do not give takes the largest need of its kind.
  std::uint64_t largest = 0;
  for (const FreeSpaceRow& row : kFreeSpaceRows) {
    if (row.kind != kind) continue;
    if (row.entries == entry_limit) return row.bytes;
    if (row.bytes > largest) largest = row.bytes;
  }
  return largest;
}

CFileKindDlg::CFileKindDlg(platform::WindowHandle owner) : Dialog(FileKindTemplate(), owner) {
  OnCommandId(kIdCommonBookButton, [this] { OnCommonBookFile(); });
  OnCommandId(kIdMyBookButton, [this] { OnMyBookFile(); });
}

bool CFileKindDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  loadFlag_ = FileDialogMode == kFileDialogLoad ? 1 : 0;
  return true;
}

void CFileKindDlg::OnCommonBookFile() { RunForKind(kPhoneBookCommon, kIdCommonBookButton); }
void CFileKindDlg::OnMyBookFile() { RunForKind(kPhoneBookMy, kIdMyBookButton); }

void CFileKindDlg::RunForKind(int kind, int button) {
  PhoneBookKind = kind;
  if (loadFlag_ != 0) {
    LoadLocalFile();
    // The working copy follows the image, whatever the load did.
    platform::AppLockPumpingGuard lock;
    SyncPhoneBookCopies(0, 0, 2);
  } else {
    SaveLocalFile();
  }
  GotoDlgCtrl(button);
}

platform::FileDialogRequest CFileKindDlg::Request(bool open) const {
  platform::FileDialogRequest request;
  request.open = open;
  // Owned by this dialog, which is active again when the file dialog closes.
  request.owner = GetSafeHwnd();
  request.title = open ? kOpenTitle : kSaveTitle;
  request.filter = PhoneBookKind == kPhoneBookCommon ? kCommonBookFilter : kMyBookFilter;
  request.default_extension = kDataFileExtension;
  request.hide_read_only = true;
  request.overwrite_prompt = true;
  return request;
}

void CFileKindDlg::SetBusy(bool busy) {
  if (busy) busyFocus_ = FocusedControl();
  SetDialogBusy(*this, {kIdCommonBookButton, kIdMyBookButton, static_cast<int>(platform::IDCANCEL)}, busy);
  if (!busy) GotoDlgCtrl(busyFocus_);
}

void CFileKindDlg::LoadLocalFile() {
  platform::UiPort& ui = platform::Ui();
  platform::FileDialogRequest request = Request(true);
  platform::FileDialogResult chosen;
  for (;;) {
    chosen = ui.FileDialog(request);
    if (!chosen.ok) return;
    request.initial_name = chosen.path;
    if (!platform::FileExists(chosen.path)) {
      ui.MessageBox(GetSafeHwnd(), kFileNotFoundText, kFileCheckCaption, MB_OK | MB_ICONEXCLAMATION);
      continue;
    }
    if (!platform::FileFreeForReading(chosen.path)) {
      ui.MessageBox(GetSafeHwnd(), kFileLockedText, kOpenErrorCaption, MB_OK | MB_ICONEXCLAMATION);
      continue;
    }
    break;
  }
  std::string folder = chosen.folder;
  std::string name = chosen.name;
  DataFileResult read;
  int rules = kReadAsUserFile;
  int result = ReadUserFile(folder, name, rules, read);
  // A file whose numbers may have lost their leading 0, or whose names would not be kept as
  // written, is loaded only when the user says so; no keeps everything as it was.
  for (int rule = RuleOfQuestion(result); rule != 0; rule = RuleOfQuestion(result)) {
    std::string question = PlacedText(QuestionTextOf(result), PhoneBookKind, read.line, read.column);
    if (ui.MessageBox(GetSafeHwnd(), question, kConfirmCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    rules &= ~rule;
    result = ReadUserFile(folder, name, rules, read);
  }
  if (result == kDataFileDone) return;
  std::string message = result == kDataFileFailed ? std::string(kNoSuchFileText)
                                                  : LoadFailedMessage(result, PhoneBookKind, read.line, read.column);
  ui.MessageBox(GetSafeHwnd(), message, kErrorCaptionText, MB_OK | MB_ICONEXCLAMATION);
}

int CFileKindDlg::ReadUserFile(const std::string& folder, const std::string& name, int rules, DataFileResult& read) {
  ScopedDataFileTarget target(folder.c_str(), name.c_str(), kUserFileColumnOrder);
  SetBusy(true);
  int result = kDataFileDone;
  {
    // A browser request must not see the books half loaded.
    platform::AppLockPumpingGuard lock;
    result = LoadDataFileRequest(PhoneBookKind == kPhoneBookCommon ? kDataFileCommonBook : kDataFileMyBooks, rules,
                                 read);
  }
  SetBusy(false);
  return result;
}

void CFileKindDlg::SaveLocalFile() {
  platform::UiPort& ui = platform::Ui();
  platform::FileDialogResult chosen = ui.FileDialog(Request(false));
  if (!chosen.ok) return;
  std::string folder = chosen.folder;
  std::string name = chosen.name;
  std::uint64_t required = kOtherKindBytes;
  if (PhoneBookKind == kPhoneBookCommon || PhoneBookKind == kPhoneBookMy) {
    CountFreeEntries(PhoneBookKind == kPhoneBookCommon ? kCountCommon : kCountMy);
    required = RequiredFreeBytes(PhoneBookKind, EntryLimit);
  }
  // A volume that cannot be asked is tried all the same; the writer reports a failure.
  std::optional<std::uint64_t> free = QueryFreeDisk(folder);
  if (free && *free < required) {
    ui.MessageBox(GetSafeHwnd(), kDiskFullText, kErrorCaptionText, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  SetBusy(true);
  int result = kDataFileDone;
  platform::FileFailure failure;
  if (PhoneBookKind == kPhoneBookCommon || PhoneBookKind == kPhoneBookMy) {
    ScopedDataFileTarget target(folder.c_str(), name.c_str(), kUserFileColumnOrder);
    platform::AppLockPumpingGuard lock;
    result = SaveDataFileRequest(PhoneBookKind, &failure);
  }
  SetBusy(false);
  if (result != kDataFileDone) {
    ui.MessageBox(GetSafeHwnd(), SaveFailedMessage(failure), kErrorCaptionText, MB_OK | MB_ICONEXCLAMATION);
  }
}
