// The file-kind dialog of the menu's "load" and "save": the user picks the common or the personal
// phone books, then a file; the dialog stays open for further files until it is cancelled.
#pragma once
#include <cstdint>
#include <string>

#include "platform/dialog.h"
#include "platform/files.h"

struct DataFileResult;

// File dialog filters: the common book also takes CSV files (the same format).
inline constexpr char kCommonBookFilter[] = " qbdatﾌｧｲﾙ(*.qbdat)|*.qbdat|csvﾌｧｲﾙ(*.csv)|*.csv|";
inline constexpr char kMyBookFilter[] = " qbdatﾌｧｲﾙ(*.qbdat)|*.qbdat|";
inline constexpr char kOpenTitle[] = "ファイルの選択";
inline constexpr char kSaveTitle[] = "ファイルの保存";
inline constexpr char kDataFileExtension[] = "qbdat";

// Free bytes a save of the kind needs, by the entry count of the book.
std::uint64_t RequiredFreeBytes(int kind, std::uint32_t entry_limit);

// The box of a failed save: its first line, then why, on a line of its own.
std::string SaveFailedMessage(const platform::FileFailure& failure);

class CFileKindDlg : public platform::Dialog {
 public:
  explicit CFileKindDlg(platform::WindowHandle owner = platform::kNoWindow);

  bool OnInitDialog() override;

  void OnCommonBookFile();
  void OnMyBookFile();
  void LoadLocalFile();
  void SaveLocalFile();

 private:
  void RunForKind(int kind, int button);
  // Reads the chosen file into the book of `PhoneBookKind` by `rules`, the dialog busy meanwhile;
  // the reader's result, with the place a refusal names in `read`.
  int ReadUserFile(const std::string& folder, const std::string& name, int rules, DataFileResult& read);
  // Buttons and the Close item off (with the wait cursor) while a file is read or written; the
  // focus goes back to the button that had it.
  void SetBusy(bool busy);
  platform::FileDialogRequest Request(bool open) const;

  int32_t loadFlag_ = 1;
  int busyFocus_ = platform::kNoControlId;
};
