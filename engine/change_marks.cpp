// The settings and page change markers that SET handlers raise.
#include "engine/change_marks.h"

uint8_t ChangeMarkBlock[kChangeMarkBytes];

void MarkPageChanged(int n) {
  int page = (static_cast<uint8_t>(n) - 1) / 50 + 1;  // truncates toward zero: n = 0 gives page 1
  if (page < 1 || page >= kChangeMarkBytes) return;
  if (ChangeMarkBlock[page] == 0) ChangeMarkBlock[page] = 255;
}

void MarkPagesChanged(int first, int last) {
  for (int page = (static_cast<uint8_t>(first) - 1) / 50 + 1;
       page <= (static_cast<uint8_t>(last) - 1) / 50 + 1 && page < kChangeMarkBytes; ++page) {
    if (page >= 1 && ChangeMarkBlock[page] == 0) ChangeMarkBlock[page] = 255;
  }
}
