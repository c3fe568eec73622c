// The program's one lock, and taking it on the user-interface thread without freezing it.
#include "platform/app_lock.h"

#include <thread>

#include "platform/ui.h"

namespace platform {

AppLock& AppLock::Get() {
  static AppLock lock;
  return lock;
}

void AppLock::LockPumping() {
  UiPort& ui = Ui();
  if (!ui.IsUiThread()) {
    Lock();
    return;
  }
  while (!TryLock()) {
    // Nothing to dispatch: give the holder a moment rather than spin.
    if (!ui.PumpOneMessage()) std::this_thread::yield();
  }
}

}  // namespace platform
