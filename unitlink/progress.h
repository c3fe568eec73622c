// The messages the link posts to the communication progress dialog, which it finds by caption
// before every post (the dialog belongs to the shell and may not exist).
#pragma once

#include "platform/ui.h"

inline constexpr char kCommProgressCaption[] = "データ通信実行中";
inline constexpr char kFileProgressCaption[] = "ファイル作成中";

inline constexpr unsigned WM_PRG_SETPOS = platform::WM_USER + 100;    // position 0..100
inline constexpr unsigned WM_PRG_STARTPOS = platform::WM_USER + 101;  // stage start position
inline constexpr unsigned WM_PRG_ENDPOS = platform::WM_USER + 102;    // stage end position
inline constexpr unsigned WM_PRG_RANGE = platform::WM_USER + 103;     // steps in the stage
inline constexpr unsigned WM_PRG_STEP = platform::WM_USER + 104;      // steps done

// Posts a stage's start, end and step count to the dialog of that caption, when it exists.
void PostProgressRangeTo(const char* caption, int start, int end, int steps);
// Posts the steps done (WM_PRG_STEP) to the dialog of that caption, when it exists.
void PostProgressStepTo(const char* caption, int steps);

// The running WM_PRG_STEP count the file writers post to the "ファイル作成中" dialog, found by
// its caption at every post; a counter made with `on` false posts nothing.
class CFileStepCounter {
 public:
  explicit CFileStepCounter(int on) : on_(on != 0) {}
  // Posts the next count: 0 first, then 1, 2, ...
  void Post();

 private:
  bool on_;
  int count_ = 0;
};
