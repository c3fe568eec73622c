// The smoke test's user, through the system's windows.
#include "tests/win32/ui_smoke_native.h"

#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <cwchar>

namespace smoke {
namespace {

constexpr UINT kCodePage = 932;
constexpr DWORD kPollMs = 20;

std::wstring Wide(const std::string& s) {
  if (s.empty()) return std::wstring();
  int n = MultiByteToWideChar(kCodePage, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(kCodePage, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

std::string Narrow(const std::wstring& w) {
  if (w.empty()) return std::string();
  int n = WideCharToMultiByte(kCodePage, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(kCodePage, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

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


std::string MessageBoxText(NativeWindow box) {
  std::wstring text;
  EnumChildWindows(static_cast<HWND>(box), FirstText, reinterpret_cast<LPARAM>(&text));
  return Narrow(text);
}

int OkButtonId() { return IDOK; }

}  // namespace smoke
