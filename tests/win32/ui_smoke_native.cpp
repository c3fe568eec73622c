// The smoke test's user, through the system's windows.
#include "tests/win32/ui_smoke_native.h"

#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
#include <dlgs.h>

#include <cwchar>

#include "platform/win32/wide.h"

namespace smoke {
namespace {

// Each wait checks, then sleeps this long; a 30000 ms limit gives up to 1501 checks, and a limit
// of 0 still checks once.
constexpr DWORD kPollMs = 20;
// Characters a Japanese font has and a Western one lacks.
constexpr wchar_t kJapaneseSample[] = L"\u5BFE\u5FDC\u4E3B\u88C5\u7F6E\u3067\u30C7\u30FC\u30BF";

// The callers' strings are CP932. Characters with no counterpart are let through by the lenient
// converters rather than failing the call.
std::wstring Wide(const std::string& s) { return platform::win32::LenientWide(platform::win32::kCodePage932, s); }
std::string Narrow(const std::wstring& w) { return platform::win32::LenientNarrow(platform::win32::kCodePage932, w); }

// Reads at most 1023 characters, and longer text is cut. The zeroed buffer makes a failed message
// come back as an empty string.
std::wstring TextOf(HWND window) {
  wchar_t buffer[1024] = {};
  // WM_GETTEXT works across threads, where GetWindowText of another thread's control does not.
  SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

// Callback for EnumChildWindows. Returning TRUE skips controls of another class and empty statics.
// Returning FALSE stops at the first static with text, which is stored in the wstring that `param`
// points to.
BOOL CALLBACK FirstText(HWND child, LPARAM param) {
  wchar_t cls[32] = {};
  GetClassNameW(child, cls, 32);
  if (_wcsicmp(cls, L"Static") != 0) return TRUE;
  std::wstring text = TextOf(child);
  if (text.empty()) return TRUE;
  *reinterpret_cast<std::wstring*>(param) = text;
  return FALSE;
}

// The 5000 ms limit keeps a hung window from blocking the caller. A time-out leaves `icon` at 0,
// which reads as no icon.
HICON IconOf(HWND window, WPARAM which) {
  DWORD_PTR icon = 0;
  SendMessageTimeoutW(window, WM_GETICON, which, 0, SMTO_BLOCK, 5000, &icon);
  return reinterpret_cast<HICON>(icon);
}

// The size of the text in the control's font: on one row per line, or wrapped at `width`.
SIZE TextSize(HWND control, const std::wstring& text, int width, bool wrap) {
  // The control's own font is selected so the measurement matches what it draws, and the old
  // object is put back before the DC is released. With width 0 and no word break, `right` comes
  // back as the widest line. With a word break, `bottom` is the wrapped height, and `right` can
  // exceed the width when one word is longer.
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT r{0, 0, wrap ? width : 0, 0};
  DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX | (wrap ? DT_WORDBREAK : 0));
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return SIZE{r.right, r.bottom};
}

std::string Px(long n) { return std::to_string(n) + " px"; }

// What of the text the control cannot show: a static wraps its text within its rows, a
// multi-line push button within its frame; a radio button or check box has one row beside its box.
std::string TextFault(HWND control, platform::ControlKind kind, int width, int height) {
  // Empty text never counts as a fault.
  const std::wstring text = TextOf(control);
  if (text.empty()) return "";
  const int edge = GetSystemMetrics(SM_CXEDGE);
  using platform::ControlKind;
  if (kind == ControlKind::AutoRadio || kind == ControlKind::CheckBox) {
    // For example, a 100 px control with a 13 px box and 2 px edges leaves 100 - 13 - 4 = 83 px
    // for the one row of text.
    const int room = width - GetSystemMetrics(SM_CXMENUCHECK) - 2 * edge;
    const SIZE s = TextSize(control, text, room, false);
    return s.cx <= room ? "" : "needs " + Px(s.cx) + " beside its box, has " + Px(room);
  }
  // A button loses 2 * edge on each side, so its room is width - 4 * edge. A static keeps its full
  // width and height.
  const int frame = kind == ControlKind::Static ? 0 : 2 * edge;
  const int room = width - 2 * frame;
  const SIZE s = TextSize(control, text, room, true);
  // A word wider than the room cannot be broken, so the calculated width overshoots the room.
  if (s.cx > room) return "a word needs " + Px(s.cx) + ", has " + Px(room);
  if (s.cy > height - 2 * frame) return "wraps to " + Px(s.cy) + " of rows, has " + Px(height - 2 * frame);
  return "";
}

}  // namespace

// FindWindowW matches top-level windows by exact title and returns only the first one. If that
// window is still hidden, the loop waits on.
NativeWindow WaitForWindow(const std::string& caption, int limit_ms) {
  const std::wstring wide = Wide(caption);
  for (int waited = 0; waited <= limit_ms; waited += kPollMs) {
    HWND w = FindWindowW(nullptr, wide.c_str());
    if (w != nullptr && IsWindowVisible(w)) return w;
    Sleep(kPollMs);
  }
  return nullptr;
}

// A destroyed window counts as gone, and so does one that is only hidden. Returns false if it is
// still shown when the limit runs out.
bool WaitUntilGone(NativeWindow window, int limit_ms) {
  for (int waited = 0; waited <= limit_ms; waited += kPollMs) {
    HWND w = static_cast<HWND>(window);
    if (!IsWindow(w) || !IsWindowVisible(w)) return true;
    Sleep(kPollMs);
  }
  return false;
}

// Returns whether the click was posted, not whether it was handled. Returns false when the dialog
// has no control with this id.
bool PressButton(NativeWindow dialog, int id) {
  HWND button = GetDlgItem(static_cast<HWND>(dialog), id);
  if (button == nullptr) return false;
  return PostMessageW(button, BM_CLICK, 0, 0) != FALSE;
}

std::string ControlText(NativeWindow dialog, int id) {
  HWND control = GetDlgItem(static_cast<HWND>(dialog), id);
  return control == nullptr ? std::string() : Narrow(TextOf(control));
}

// Only BST_CHECKED counts, so an indeterminate check box reads as unchecked.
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
int YesButtonId() { return IDYES; }
int CancelButtonId() { return IDCANCEL; }

bool HasBigIcon(NativeWindow window) { return IconOf(static_cast<HWND>(window), ICON_BIG) != nullptr; }
bool HasSmallIcon(NativeWindow window) { return IconOf(static_cast<HWND>(window), ICON_SMALL) != nullptr; }

NativeWindow OwnerOf(NativeWindow window) { return GetWindow(static_cast<HWND>(window), GW_OWNER); }

// GA_PARENT ignores owners, so an owned window still counts as top-level here.
bool IsTopLevel(NativeWindow window) {
  HWND w = static_cast<HWND>(window);
  return (GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD) == 0 && GetAncestor(w, GA_PARENT) == GetDesktopWindow();
}

void BringToTop(NativeWindow window) {
  SetWindowPos(static_cast<HWND>(window), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Walks the z-order downward from `upper`. The result is false when `lower` is above it or is the
// same window, because the walk starts at the next window.
bool IsAbove(NativeWindow upper, NativeWindow lower) {
  for (HWND w = GetWindow(static_cast<HWND>(upper), GW_HWNDNEXT); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == static_cast<HWND>(lower)) return true;
  }
  return false;
}

NativeWindow ForegroundWindow() { return GetForegroundWindow(); }

// Focus is kept per thread, so the dialog's own thread is asked. Returns -1 when that call fails,
// when nothing has focus, or when the focus is outside the dialog.
int FocusedControl(NativeWindow dialog) {
  HWND d = static_cast<HWND>(dialog);
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(d, nullptr), &info)) return -1;
  if (info.hwndFocus == nullptr || !IsChild(d, info.hwndFocus)) return -1;
  return GetDlgCtrlID(info.hwndFocus);
}

// Checks before the first sleep, so a control that already has the focus returns at once. On
// time-out it returns whatever id was seen last, which can be -1.
int WaitForFocus(NativeWindow dialog, int id, int limit_ms) {
  int seen = FocusedControl(dialog);
  for (int waited = 0; seen != id && waited < limit_ms; waited += kPollMs) {
    Sleep(kPollMs);
    seen = FocusedControl(dialog);
  }
  return seen;
}

bool PressKey(NativeWindow dialog, int key) {
  HWND d = static_cast<HWND>(dialog);
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  // Falls back to the dialog itself when no control inside it has the focus.
  HWND target = d;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(d, nullptr), &info) && info.hwndFocus != nullptr &&
      IsChild(d, info.hwndFocus)) {
    target = info.hwndFocus;
  }
  // The key-up flags of the message's second parameter: the key was down, and is being released.
  constexpr LPARAM kRepeatOnce = 1;
  // Bit 30 says the key was down and bit 31 says it is being released; together with a repeat
  // count of 1, the key-up parameter is 0xC0000001.
  constexpr LPARAM kKeyUpBits = (LPARAM{1} << 30) | (LPARAM{1} << 31);
  const auto vk = static_cast<WPARAM>(key);
  return PostMessageW(target, WM_KEYDOWN, vk, kRepeatOnce) != FALSE &&
         PostMessageW(target, WM_KEYUP, vk, kRepeatOnce | kKeyUpBits) != FALSE;
}

bool PressShiftedKey(NativeWindow dialog, int key) {
  // SendInput goes to whichever window is in the foreground, so the keys are refused unless that
  // window is this dialog.
  if (GetForegroundWindow() != static_cast<HWND>(dialog)) return false;
  const auto input = [](WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
  };
  const auto vk = static_cast<WORD>(key);
  // Shift goes down first and comes up last, so the key is seen while Shift is held. The call
  // counts as done only if all four events were inserted.
  INPUT keys[] = {input(VK_SHIFT, false), input(vk, false), input(vk, true), input(VK_SHIFT, true)};
  constexpr UINT kCount = sizeof(keys) / sizeof(keys[0]);
  return SendInput(kCount, keys, sizeof(INPUT)) == kCount;
}

int DownKey() { return VK_DOWN; }
int UpKey() { return VK_UP; }
int TabKey() { return VK_TAB; }

bool TypeFileName(NativeWindow files, const std::string& name) {
  const std::wstring wide = Wide(name);
  // The name field is a combo box in the newer dialogs, an edit in the older ones.
  for (int id : {cmb13, edt1}) {
    if (HWND field = GetDlgItem(static_cast<HWND>(files), id)) {
      return SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str())) != FALSE;
    }
  }
  return false;
}

PixelRect InPixels(NativeWindow dialog, const platform::DialogRect& units) {
  // Place and size each on their own, as the dialog manager maps a template's control.
  RECT r{units.x, units.y, units.width, units.height};
  MapDialogRect(static_cast<HWND>(dialog), &r);
  // The converted right and bottom hold the width and height, and are returned as those.
  return PixelRect{r.left, r.top, r.right, r.bottom};
}

// Pairs the i-th child with the i-th template control and stops when either runs out. The caller
// then compares the count with the template's.
std::vector<ShownControl> ShownControls(NativeWindow dialog, const platform::DialogTemplate& tmpl) {
  HWND d = static_cast<HWND>(dialog);
  std::vector<ShownControl> shown;
  // Children come in creation order, which is the template's.
  std::size_t i = 0;
  for (HWND c = GetWindow(d, GW_CHILD); c != nullptr && i < tmpl.controls.size(); c = GetWindow(c, GW_HWNDNEXT), ++i) {
    RECT r{};
    GetWindowRect(c, &r);
    // Converts the two corners from screen to the dialog's client coordinates.
    MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
    ShownControl s;
    s.rect = PixelRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
    s.visible = IsWindowVisible(c) != FALSE;
    s.text = Narrow(TextOf(c));
    s.fault = TextFault(c, tmpl.controls[i].kind, s.rect.width, s.rect.height);
    shown.push_back(s);
  }
  return shown;
}

// Uses the dialog's font. A glyph missing from it is marked 0xFFFF, and either a failed call or
// any marked glyph gives false.
bool ShowsJapanese(NativeWindow dialog) {
  HWND d = static_cast<HWND>(dialog);
  HDC dc = GetDC(d);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(d, WM_GETFONT, 0, 0)));
  const int n = static_cast<int>(std::wcslen(kJapaneseSample));
  std::vector<WORD> glyphs(static_cast<std::size_t>(n));
  const bool got = GetGlyphIndicesW(dc, kJapaneseSample, n, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) ==
                   static_cast<DWORD>(n);
  SelectObject(dc, old);
  ReleaseDC(d, dc);
  if (!got) return false;
  for (WORD g : glyphs) {
    if (g == 0xFFFF) return false;
  }
  return true;
}

}  // namespace smoke
