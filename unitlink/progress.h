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
