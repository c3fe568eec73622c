// The two modeless progress dialogs that the link and the file creation post to.
#include "app/progress_dlg.h"

#include <cstdio>

#include "app/dialog_templates.h"
#include "platform/ui.h"
#include "unitlink/trace.h"

namespace {

constexpr int kLowest = 0;
constexpr int kHighest = 100;

}  // namespace

// Worked example: start 20, end 60, steps 4, done 1 gives 20 + 40 × 0.25 = 30. With done 8 the
// value is 100, which is at least end, so the result is 60.
int StagePosition(int start, int end, int steps, int done) {
  int position;
  if (steps == 0) {
    position = end;
  } else if (done < 0) {
    position = start;
  } else {
    // The quotient is taken in double because int division would truncate it. With done 1 and
    // steps 4, int division gives 0 and the bar would stay at start.
    double quotient = static_cast<double>(done) / static_cast<double>(steps);
    double value = static_cast<double>(start) + static_cast<double>(end - start) * quotient;
    // Far beyond the stage: the cap below applies, and the cast stays in range.
    if (value >= end) {
      position = end;
    } else if (value < kLowest) {
      position = kLowest;
    } else {
      position = static_cast<int>(value);
    }
  }
  // This last clamp covers stage bounds that lie outside the bar. For example, steps 0 with end
  // 150 returns 100.
  if (position < kLowest) position = kLowest;
  if (position > kHighest) position = kHighest;
  return position;
}

CProgressDlgBase::CProgressDlgBase(const platform::DialogTemplate& tmpl, int pumps, platform::WindowHandle owner)
    : Dialog(tmpl, owner), pumps_(pumps) {}

void CProgressDlgBase::DoDataExchange(platform::DataExchange& dx) { dx.Text(kIdPercentSign, percentSign_); }

bool CProgressDlgBase::OnInitDialog() {
  Dialog::OnInitDialog();
  GotoDlgCtrl(kIdProgressBar);
  SetProgressRange(kIdProgressBar, kLowest, kHighest);
  SetProgressPos(kIdProgressBar, 0);
  SetDlgItemText(kIdPercentValue, "0");
  return true;
}

// Returning true marks these keys as handled, so the base dialog's default-button and cancel
// handling never runs while work is in progress.
bool CProgressDlgBase::PreTranslateMessage(const platform::Message& message) {
  if (message.message == platform::WM_KEYDOWN &&
      (message.wparam == platform::VK_RETURN || message.wparam == platform::VK_ESCAPE)) {
    return true;
  }
  return Dialog::PreTranslateMessage(message);
}

platform::LResult CProgressDlgBase::WindowProc(unsigned message, platform::WParam wparam, platform::LParam lparam) {
  // The value passes through std::int32_t so that a negative count sent in wparam comes back
  // negative. A done of -1 then maps to the stage start.
  int value = static_cast<int>(static_cast<std::int32_t>(wparam));
  switch (message) {
    case WM_PRG_SETPOS: UpDatePrg(value); break;
    // The start, end and range stay set until changed, so they must be posted before the
    // WM_PRG_STEP messages of a stage. Before any are posted all three are 0, and every step then
    // lands on 0.
    case WM_PRG_STARTPOS: startPos_ = value; break;
    case WM_PRG_ENDPOS: endPos_ = value; break;
    case WM_PRG_RANGE: range_ = value; break;
    case WM_PRG_STEP: UpDateByStep(value); break;
    default: break;
  }
  // Progress messages are also passed on to the base procedure after they are handled here.
  return Dialog::WindowProc(message, wparam, lparam);
}

// Only the top is capped here. The UI then dispatches pumps_ pending messages one by one: 10 for
// the communication dialog and 2 for the file dialog.
void CProgressDlgBase::UpDatePrg(int position) {
  if (position > kHighest) position = kHighest;
  SetProgressPos(kIdProgressBar, position);
  SetDlgItemText(kIdPercentValue, std::to_string(position));
  TraceSink("UpDatePrg(), Pos:%d\n", position);
  Invalidate();
  platform::UiPort& ui = platform::Ui();
  for (int i = 0; i < pumps_; ++i) ui.PumpOneMessage();
}

// The position is computed from whichever stage bounds were posted last.
void CProgressDlgBase::UpDateByStep(int count) {
  TraceSink("UpDateByStep(), StartPos:%d, EndPos:%d, Range:%d, nCnt:%d\n", startPos_, endPos_, range_, count);
  UpDatePrg(StagePosition(startPos_, endPos_, range_, count));
}

// ---- Communication ---------------------------------------------------------------------------

CCommProgressDlg::CCommProgressDlg(platform::WindowHandle owner)
    : CProgressDlgBase(CommProgressTemplate(), kPumpsPerUpdate, owner) {}

void CCommProgressDlg::SetMode(int mode, int remote) {
  mode_ = mode;
  remote_ = remote;
}

// An unknown mode gives empty text. A non-zero remote prefixes the remote marker, so mode 2 with
// remote 1 reads as the remote write text.
std::string CCommProgressDlg::ModeText(int mode, int remote) {
  std::string text;
  switch (mode) {
    case kModeReadBooks: text = "電話帳データの読込実行中です。"; break;
    case kModeWriteBooks: text = "電話帳データの書込実行中です。"; break;
    case kModeReadShort: text = "短縮データ読込実行中です。"; break;
    case kModeWriteShort: text = "短縮データ書込実行中です。"; break;
    default: break;
  }
  return remote != 0 ? "リモート" + text : text;
}

bool CCommProgressDlg::OnInitDialog() {
  // The base set-up runs first, so the bar and the percentage are reset before the mode text is
  // shown.
  CProgressDlgBase::OnInitDialog();
  SetDlgItemText(kIdModeText, ModeText(mode_, remote_));
  return true;
}

// ---- File ------------------------------------------------------------------------------------

CFileProgressDlg::CFileProgressDlg(platform::WindowHandle owner)
    : CProgressDlgBase(FileProgressTemplate(), kPumpsPerUpdate, owner) {}
