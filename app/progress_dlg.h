// The two modeless progress dialogs. The code that does the work finds them by caption and posts
// the progress messages of unitlink/progress.h; each update repaints and dispatches a few
// pending messages, which keeps the program's windows alive while the work runs on this thread.
#pragma once
#include "platform/dialog.h"
#include "unitlink/progress.h"

// The position of a stage step: start + (end - start) * (done / steps) in floating point,
// truncated, at most `end`; `end` when the stage has no steps and `start` when done is negative;
// then within 0..100.
int StagePosition(int start, int end, int steps, int done);

class CProgressDlgBase : public platform::Dialog {
 public:
  CProgressDlgBase(const platform::DialogTemplate& tmpl, int pumps, platform::WindowHandle owner);

  // Creates the hidden top-level window (kept in front of its owner); true on success.
  bool CreateModeless() { return Dialog::CreateModeless(); }

  bool OnInitDialog() override;
  void DoDataExchange(platform::DataExchange& dx) override;
  // Enter and Escape never reach the dialog.
  bool PreTranslateMessage(const platform::Message& message) override;
  platform::LResult WindowProc(unsigned message, platform::WParam wparam, platform::LParam lparam) override;

  void UpDatePrg(int position);
  void UpDateByStep(int count);

 private:
  int pumps_;
  std::string percentSign_ = "%";
  int startPos_ = 0;
  int endPos_ = 0;
  int range_ = 0;
};

// "データ通信実行中": the exchange with the main unit.
class CCommProgressDlg : public CProgressDlgBase {
 public:
  static constexpr int kPumpsPerUpdate = 10;
  // Modes of the flows.
  static constexpr int kModeReadBooks = 1;
  static constexpr int kModeWriteBooks = 2;
  static constexpr int kModeReadShort = 3;
  static constexpr int kModeWriteShort = 4;

  explicit CCommProgressDlg(platform::WindowHandle owner = platform::kNoWindow);
  void SetMode(int mode, int remote);
  bool OnInitDialog() override;
  // The text shown for a mode.
  static std::string ModeText(int mode, int remote);

 private:
  int mode_ = 0;
  int remote_ = 0;
};

// "ファイル作成中": local files written for an upload.
class CFileProgressDlg : public CProgressDlgBase {
 public:
  static constexpr int kPumpsPerUpdate = 2;
  explicit CFileProgressDlg(platform::WindowHandle owner = platform::kNoWindow);
};
