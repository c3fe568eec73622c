// Posts the link's progress to the communication progress dialog, when it is open.
#include "unitlink/progress.h"

void CFileStepCounter::Post() {
  // A counter made with on false posts nothing, and its count stays at 0.
  if (!on_) return;
  PostProgressStepTo(kFileProgressCaption, count_);
  ++count_;
}

void PostProgressStepTo(const char* caption, int steps) {
  platform::UiPort& ui = platform::Ui();
  platform::WindowHandle window = ui.FindWindow(caption);
  // The dialog is looked up by caption at each post; with none open the step is dropped.
  if (window != platform::kNoWindow) ui.PostMessage(window, WM_PRG_STEP, static_cast<platform::WParam>(steps), 0);
}

void PostProgressRangeTo(const char* caption, int start, int end, int steps) {
  platform::UiPort& ui = platform::Ui();
  platform::WindowHandle window = ui.FindWindow(caption);
  if (window == platform::kNoWindow) return;
  // The three values go as separate posts, in this order, to the one window found.
  ui.PostMessage(window, WM_PRG_STARTPOS, static_cast<platform::WParam>(start), 0);
  ui.PostMessage(window, WM_PRG_ENDPOS, static_cast<platform::WParam>(end), 0);
  ui.PostMessage(window, WM_PRG_RANGE, static_cast<platform::WParam>(steps), 0);
}
