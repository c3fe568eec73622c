// The smoke test's user, through the system's windows.
#include "tests/win32/ui_smoke_native.h"

#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <cwchar>

#include "platform/win32/wide.h"

namespace smoke {
namespace {

constexpr DWORD kPollMs = 20;

std::wstring Wide(const std::string& s) { return platform::win32::LenientWide(platform::win32::kCodePage932, s); }
std::string Narrow(const std::wstring& w) { return platform::win32::LenientNarrow(platform::win32::kCodePage932, w); }

std::wstring TextOf(HWND window) {
  wchar_t buffer[1024] = {};
  // WM_GETTEXT works across threads, where GetWindowText of another thread's control does not.
  SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

BOOL CALLBACK FirstText(HWND child, LPARAM param) {
  wchar_t cls[32] = {};
  GetClassNameW(child, cls, 32);
  if (_wcsicmp(cls, L"Static") != 0) return TRUE;
  std::wstring text = TextOf(child);
  if (text.empty()) return TRUE;
  *reinterpret_cast<std::wstring*>(param) = text;
  return FALSE;
}

}  // namespace

NativeWindow WaitForWindow(const std::string& caption, int limit_ms) {
  const std::wstring wide = Wide(caption);
  for (int waited = 0; waited <= limit_ms; waited += kPollMs) {
    HWND w = FindWindowW(nullptr, wide.c_str());
    if (w != nullptr && IsWindowVisible(w)) return w;
    Sleep(kPollMs);
  }
  return nullptr;
}

bool WaitUntilGone(NativeWindow window, int limit_ms) {
  for (int waited = 0; waited <= limit_ms; waited += kPollMs) {
    HWND w = static_cast<HWND>(window);
    if (!IsWindow(w) || !IsWindowVisible(w)) return true;
    Sleep(kPollMs);
  }
  return false;
}

bool PressButton(NativeWindow dialog, int id) {
  HWND button = GetDlgItem(static_cast<HWND>(dialog), id);
  if (button == nullptr) return false;
  return PostMessageW(button, BM_CLICK, 0, 0) != FALSE;
}

std::string ControlText(NativeWindow dialog, int id) {
  HWND control = GetDlgItem(static_cast<HWND>(dialog), id);
  return control == nullptr ? std::string() : Narrow(TextOf(control));
}

bool IsChecked(NativeWindow dialog, int id) {
  HWND control = GetDlgItem(static_cast<HWND>(dialog), id);
  return control != nullptr && SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool IsEnabled(NativeWindow window) { return IsWindowEnabled(static_cast<HWND>(window)) != FALSE; }

std::string MessageBoxText(NativeWindow box) {
  std::wstring text;
  EnumChildWindows(static_cast<HWND>(box), FirstText, reinterpret_cast<LPARAM>(&text));
  return Narrow(text);
}

int OkButtonId() { return IDOK; }

}  // namespace smoke
