// What the smoke test of the exchange's waits asks of the system's windows.
#pragma once

#include "tests/win32/ui_smoke_native.h"

namespace smoke {

// Whether the window's thread answers a message within `limit_ms`, as the system asks before it
// shows a window as not answering.
bool AnswersWithin(NativeWindow window, int limit_ms);

}  // namespace smoke
