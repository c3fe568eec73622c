// The smoke test's questions of the exchange's waits, through the system's windows.
#include "tests/win32/link_waits_native.h"

#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

namespace smoke {

bool AnswersWithin(NativeWindow window, int limit_ms) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(static_cast<HWND>(window), WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(limit_ms),
                             &result) != 0;
}

}  // namespace smoke
