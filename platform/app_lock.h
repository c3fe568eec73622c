// The application's critical section: the one lock of the program, recursive. Browser request
// workers hold it for a whole request; the user-interface thread takes it around its own writes
// to the shared data with LockPumping, which keeps dispatching messages while it waits (a worker
// holding the lock may be waiting for a message box that only the user-interface thread shows).
#pragma once

#include <mutex>

namespace platform {

class AppLock {
 public:
  static AppLock& Get();

  void Lock() { mutex_.lock(); }
  bool TryLock() { return mutex_.try_lock(); }
  void Unlock() { mutex_.unlock(); }
  // User-interface thread: acquire while pumping one message at a time between tries.
  void LockPumping();

  // For std::lock_guard and std::unique_lock.
  void lock() { Lock(); }
  bool try_lock() { return TryLock(); }
  void unlock() { Unlock(); }

 private:
  AppLock() = default;
  std::recursive_mutex mutex_;
};

// Holds the lock for a scope (worker side).
class AppLockGuard {
 public:
  AppLockGuard() { AppLock::Get().Lock(); }
  ~AppLockGuard() { AppLock::Get().Unlock(); }
  AppLockGuard(const AppLockGuard&) = delete;
  AppLockGuard& operator=(const AppLockGuard&) = delete;
};

// Holds the lock for a scope, acquired with LockPumping (user-interface side).
class AppLockPumpingGuard {
 public:
  AppLockPumpingGuard() { AppLock::Get().LockPumping(); }
  ~AppLockPumpingGuard() { AppLock::Get().Unlock(); }
  AppLockPumpingGuard(const AppLockPumpingGuard&) = delete;
  AppLockPumpingGuard& operator=(const AppLockPumpingGuard&) = delete;
};

}  // namespace platform
