// The Win32 calls of the real-window backend: dialogs built in memory from the templates, their
// modal loops, message boxes, file dialogs, the wait cursor and the waker. This file includes
// <windows.h> and therefore never platform/ui.h (see ui_native.h).
#include "platform/win32/ui_native.h"

// The wide-character forms of the system's names (IDC_WAIT and the like).
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "platform/text.h"
#include "platform/text_fit.h"
#include "platform/win32/wide.h"

namespace platform::native {

static_assert(kBoxOk == MB_OK && kBoxOkCancel == MB_OKCANCEL && kBoxYesNoCancel == MB_YESNOCANCEL &&
              kBoxYesNo == MB_YESNO && kBoxButtonMask == MB_TYPEMASK);
static_assert(kBoxIconHand == MB_ICONHAND && kBoxIconQuestion == MB_ICONQUESTION &&
              kBoxIconExclamation == MB_ICONEXCLAMATION && kBoxIconAsterisk == MB_ICONASTERISK &&
              kBoxIconMask == MB_ICONMASK);
static_assert(kBoxDefaultButton2 == MB_DEFBUTTON2 && kBoxDefaultMask == MB_DEFMASK);
static_assert(kBoxSystemModal == MB_SYSTEMMODAL && kBoxSetForeground == MB_SETFOREGROUND && kBoxTopmost == MB_TOPMOST);
static_assert(kResultOk == IDOK && kResultCancel == IDCANCEL && kResultYes == IDYES && kResultNo == IDNO);
static_assert(kKeyReturn == VK_RETURN && kKeyEscape == VK_ESCAPE);

namespace {

// In-memory dialog template (DLGTEMPLATEEX): version 1 and the extended signature.
constexpr WORD kTemplateVersion = 1;
constexpr WORD kTemplateSignature = 0xFFFF;
// A class or resource named by number is 0xFFFF followed by the number.
constexpr WORD kOrdinalMark = 0xFFFF;
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;
// Id of controls that no code addresses.
constexpr DWORD kStaticId = 0xFFFF;

// Longest path a file dialog hands back, in UTF-16 units.
constexpr DWORD kPathBufferChars = 1024;
// Said when the chosen file's name has characters the program's code page cannot hold.
constexpr char kUnusableNameText[] = "このファイル名には使用できない文字が含まれています。\n別の名前を選んでください。";

// The waker's message and class.
constexpr UINT kWakeMessage = WM_APP + 1;
constexpr wchar_t kWakerClass[] = L"SpeedDialWaker";

std::wstring Wide(const std::string& text) { return win32::LenientWide(win32::kCodePage932, text); }

// Characters without a CP932 form become '?'; `lossy` tells whether that happened.
std::string Narrow(const std::wstring& text, bool* lossy = nullptr) {
  return win32::LenientNarrow(win32::kCodePage932, text, lossy);
}

std::wstring WindowText(HWND window) {
  int n = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  n = GetWindowTextW(window, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  return text;
}

// What a dialog window keeps: its model's events and its controls in template order.
struct DialogData {
  DialogEvents* events = nullptr;
  std::vector<ControlKind> kinds;
  std::vector<int> icons;
  std::vector<HWND> controls;
  std::vector<int> limits;
  // Where the template puts each control (client pixels), and the x its right edge may grow to
  // (dialog units until the window exists, then pixels).
  std::vector<RECT> planned;
  std::vector<int> right_limits;
  bool syncing = false;
  bool enabled = true;     // as the model last said
  int modal_children = 0;  // modal loops that keep it disabled
};

// The dialogs of this thread (all of the program's are on the user-interface thread).
std::set<HWND> g_dialogs;
bool g_wait_cursor = false;

DialogData* DataOf(HWND dialog) { return reinterpret_cast<DialogData*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

int IndexOf(const DialogData& d, HWND control) {
  for (std::size_t i = 0; i < d.controls.size(); ++i) {
    if (d.controls[i] == control) return static_cast<int>(i);
  }
  return -1;
}

bool IsButtonKind(ControlKind kind) {
  return kind == ControlKind::PushButton || kind == ControlKind::DefaultPushButton || kind == ControlKind::AutoRadio ||
         kind == ControlKind::CheckBox;
}

bool IsEditKind(ControlKind kind) { return kind == ControlKind::Edit || kind == ControlKind::IpAddress; }

// Texts, frames, pictures and bars show something but never take the focus.
bool TakesFocus(ControlKind kind) { return IsButtonKind(kind) || IsEditKind(kind); }

// The dialog of ours the user is working in, as owner of a box that names none.
HWND ActiveDialog() {
  HWND active = GetActiveWindow();
  return g_dialogs.count(active) != 0 ? active : nullptr;
}

void InitCommonControlsOnce() {
  static bool done = false;
  if (done) return;
  INITCOMMONCONTROLSEX init{sizeof(init), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&init);
  done = true;
}

// ---- The template in memory ----

class TemplateWriter {
 public:
  void Word(WORD w) { words_.push_back(w); }
  void Dword(DWORD d) {
    Word(LOWORD(d));
    Word(HIWORD(d));
  }
  void Text(const std::wstring& s) {
    for (wchar_t c : s) Word(static_cast<WORD>(c));
    Word(0);
  }
  void Ordinal(WORD n) {
    Word(kOrdinalMark);
    Word(n);
  }
  void AlignDword() {
    if (words_.size() % 2 != 0) Word(0);
  }
  const WORD* Data() const { return words_.data(); }

 private:
  std::vector<WORD> words_;  // a vector of WORD keeps the start DWORD-aligned
};

DWORD DialogStyle(unsigned style) {
  DWORD s = DS_SETFONT | DS_3DLOOK | DS_CENTER;
  s |= (style & dialog_style::kOverlapped) ? WS_OVERLAPPED : WS_POPUP;
  if (style & dialog_style::kCaption) s |= WS_CAPTION;
  if (style & dialog_style::kSystemMenu) s |= WS_SYSMENU;
  if (style & dialog_style::kModalFrame) s |= DS_MODALFRAME;
  // Shown by the model's own state, never by the template alone.
  return s;
}

DWORD ControlStyle(const ControlTemplate& c) {
  DWORD s = WS_CHILD;
  if (!(c.style & control_style::kHidden)) s |= WS_VISIBLE;
  if (c.style & control_style::kDisabled) s |= WS_DISABLED;
  if (c.style & control_style::kGroup) s |= WS_GROUP;
  if (c.style & control_style::kTabStop) s |= WS_TABSTOP;
  if (c.style & control_style::kBorder) s |= WS_BORDER;
  const bool center = c.style & control_style::kCenter;
  const bool right = c.style & control_style::kRight;
  switch (c.kind) {
    case ControlKind::PushButton: return s | BS_PUSHBUTTON | BS_MULTILINE | BS_NOTIFY;
    case ControlKind::DefaultPushButton: return s | BS_DEFPUSHBUTTON | BS_MULTILINE | BS_NOTIFY;
    // An auto radio checks itself as a click or an arrow key reaches it, and the click tells the
    // model; a check box is checked by the model.
    case ControlKind::AutoRadio: return s | BS_AUTORADIOBUTTON | BS_NOTIFY;
    case ControlKind::CheckBox: return s | BS_CHECKBOX | BS_NOTIFY;
    case ControlKind::GroupBox: return s | BS_GROUPBOX;
    case ControlKind::Static: return s | SS_NOPREFIX | (center ? SS_CENTER : right ? SS_RIGHT : SS_LEFT);
    case ControlKind::IconStatic: return s | SS_ICON;
    case ControlKind::Progress: return s | ((c.style & control_style::kSmooth) ? PBS_SMOOTH : 0);
    case ControlKind::Edit:
    case ControlKind::IpAddress:
      s |= center ? ES_CENTER : right ? ES_RIGHT : ES_LEFT;
      if (c.style & control_style::kAutoHScroll) s |= ES_AUTOHSCROLL;
      if (c.style & control_style::kNumber) s |= ES_NUMBER;
      if (c.style & control_style::kPassword) s |= ES_PASSWORD;
      if (c.style & control_style::kReadOnly) s |= ES_READONLY;
      return s;
  }
  return s;
}

void WriteControl(TemplateWriter& w, const ControlTemplate& c) {
  w.AlignDword();
  w.Dword(0);  // help id
  w.Dword(0);  // extended style
  w.Dword(ControlStyle(c));
  w.Word(static_cast<WORD>(c.rect.x));
  w.Word(static_cast<WORD>(c.rect.y));
  w.Word(static_cast<WORD>(c.rect.width));
  w.Word(static_cast<WORD>(c.rect.height));
  w.Dword(c.id == kNoControlId ? kStaticId : static_cast<DWORD>(c.id));
  switch (c.kind) {
    case ControlKind::Edit:
    case ControlKind::IpAddress: w.Ordinal(kEditClass); break;
    case ControlKind::Static:
    case ControlKind::IconStatic: w.Ordinal(kStaticClass); break;
    case ControlKind::Progress: w.Text(PROGRESS_CLASSW); break;
    default: w.Ordinal(kButtonClass); break;
  }
  // An icon static gets its picture after creation: a missing resource must not fail the dialog.
  w.Text(c.kind == ControlKind::IconStatic ? std::wstring() : Wide(c.text));
  w.Word(0);  // no creation data
}

TemplateWriter BuildTemplate(const DialogTemplate& t) {
  TemplateWriter w;
  w.Word(kTemplateVersion);
  w.Word(kTemplateSignature);
  w.Dword(0);  // help id
  w.Dword((t.style & dialog_style::kSystemModal) ? WS_EX_TOPMOST : 0);
  w.Dword(DialogStyle(t.style));
  w.Word(static_cast<WORD>(t.controls.size()));
  w.Word(0);  // x, y: centred
  w.Word(0);
  w.Word(static_cast<WORD>(t.width));
  w.Word(static_cast<WORD>(t.height));
  w.Word(0);  // no menu
  w.Word(0);  // the dialog class
  w.Text(Wide(t.caption));
  w.Word(static_cast<WORD>(t.font_points));
  w.Word(FW_NORMAL);
  w.Word(static_cast<WORD>(SHIFTJIS_CHARSET << 8));  // italic (low byte) 0, then the charset
  w.Text(Wide(t.font));
  for (const ControlTemplate& c : t.controls) WriteControl(w, c);
  return w;
}

// ---- Widening to the text ----

// The width the control's text needs in the control's font, its box or frame included; 0
// when the control has room to wrap its text over more rows than the text has lines.
int NeededWidth(HWND control, ControlKind kind, int height) {
  const std::wstring text = WindowText(control);
  if (text.empty()) return 0;
  HDC dc = GetDC(control);
  if (dc == nullptr) return 0;
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  RECT extent{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), -1, &extent, DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), L'\n'));
  // Statics and multi-line buttons wrap what does not fit a row.
  if (tm.tmHeight > 0 && height / tm.tmHeight > lines) return 0;
  if (kind == ControlKind::Static) return extent.right;
  // A button's own measure (common controls 6) takes its frame or its box into account.
  SIZE ideal{0, 0};
  if (SendMessageW(control, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)) && ideal.cx > 0) {
    return ideal.cx;
  }
  const int edge = GetSystemMetrics(SM_CXEDGE);
  if (kind == ControlKind::AutoRadio || kind == ControlKind::CheckBox) {
    return GetSystemMetrics(SM_CXMENUCHECK) + 2 * edge + extent.right;
  }
  return extent.right + 4 * edge;
}

// A static or a button as wide as its text needs, from its place in the template up to its limit.
void FitToText(DialogData& d, int index) {
  HWND c = d.controls[index];
  if (c == nullptr || !FitsToText(d.kinds[index])) return;
  const RECT& planned = d.planned[index];
  const int height = planned.bottom - planned.top;
  const int width = FittedWidth(planned.right - planned.left, NeededWidth(c, d.kinds[index], height),
                                d.right_limits[index] - planned.left);
  RECT now{};
  GetWindowRect(c, &now);
  if (now.right - now.left == width && now.bottom - now.top == height) return;
  SetWindowPos(c, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- The dialog procedure ----

void OnCommand(DialogData& d, WPARAM wparam, LPARAM lparam) {
  const UINT code = HIWORD(wparam);
  HWND control = reinterpret_cast<HWND>(lparam);
  if (control == nullptr) {
    // The dialog manager's own Enter and Escape, should a loop other than ours run.
    if (LOWORD(wparam) == IDOK) d.events->KeyPressed(kKeyReturn);
    if (LOWORD(wparam) == IDCANCEL) d.events->KeyPressed(kKeyEscape);
    return;
  }
  const int i = IndexOf(d, control);
  if (i < 0) return;
  const ControlKind kind = d.kinds[i];
  if (IsButtonKind(kind) && code == BN_CLICKED) {
    d.events->Clicked(i);
  } else if ((IsButtonKind(kind) && code == BN_SETFOCUS) || (IsEditKind(kind) && code == EN_SETFOCUS)) {
    d.events->FocusMoved(i);
  } else if (IsEditKind(kind) && code == EN_CHANGE && !d.syncing) {
    std::string text = Narrow(WindowText(control));
    // The limit counts CP932 bytes; the control can count only characters.
    const auto limit = static_cast<std::size_t>(d.limits[i]);
    if (d.limits[i] > 0 && text.size() > limit) text.resize(SjisCutLength(text, limit));
    d.events->EditChanged(i, text);
  }
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* d = reinterpret_cast<DialogData*>(lparam);
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(d));
    // Children come in creation order, which is the template's.
    for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
      d->controls.push_back(c);
    }
    d->controls.resize(d->kinds.size(), nullptr);
    d->planned.assign(d->kinds.size(), RECT{});
    for (std::size_t i = 0; i < d->kinds.size(); ++i) {
      if (d->controls[i] != nullptr) {
        GetWindowRect(d->controls[i], &d->planned[i]);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&d->planned[i]), 2);
      }
      RECT limit{d->right_limits[i], 0, 0, 0};
      MapDialogRect(dialog, &limit);
      d->right_limits[i] = limit.left;
    }
    for (std::size_t i = 0; i < d->kinds.size(); ++i) {
      if (d->kinds[i] != ControlKind::IconStatic || d->controls[i] == nullptr) continue;
      // The program's own picture when it carries one, else the system's error icon.
      HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(d->icons[i]));
      if (icon == nullptr) icon = LoadIconW(nullptr, IDI_HAND);
      SendMessageW(d->controls[i], STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    }
    return FALSE;  // the model sets the focus
  }
  DialogData* d = DataOf(dialog);
  if (d == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND: OnCommand(*d, wparam, lparam); return TRUE;
    case WM_CLOSE: d->events->CloseRequested(); return TRUE;
    case WM_SETCURSOR:
      if (!g_wait_cursor) return FALSE;
      SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_NCDESTROY:
      SetWindowLongPtrW(dialog, DWLP_USER, 0);
      g_dialogs.erase(dialog);
      delete d;
      return FALSE;
    default: return FALSE;
  }
}

// Enter and Escape go to the model before the dialog manager turns them into commands.
bool HandToModel(const MSG& m) {
  if (m.message != WM_KEYDOWN || (m.wParam != VK_RETURN && m.wParam != VK_ESCAPE)) return false;
  HWND top = GetAncestor(m.hwnd, GA_ROOT);
  if (g_dialogs.count(top) == 0) return false;
  DialogData* d = DataOf(top);
  if (d == nullptr) return false;
  // The model decides the key by the focused control: the one the system has now, or none.
  d->events->FocusMoved(IndexOf(*d, GetFocus()));
  d->events->KeyPressed(static_cast<unsigned>(m.wParam));
  return true;
}

// The dialog manager moves the focus within the focused control's group on the arrow keys (and
// clicks an auto radio it reaches), but its walk stops on a text or a frame, where no focus mark
// shows: when its next item is one of those, the move is done here, past every control that
// takes no focus.
bool MoveInGroup(const MSG& m) {
  if (m.message != WM_KEYDOWN) return false;
  bool back = false;
  switch (m.wParam) {
    case VK_UP:
    case VK_LEFT: back = true; break;
    case VK_DOWN:
    case VK_RIGHT: break;
    default: return false;
  }
  HWND dialog = GetAncestor(m.hwnd, GA_ROOT);
  if (g_dialogs.count(dialog) == 0) return false;
  DialogData* d = DataOf(dialog);
  HWND from = GetFocus();
  if (d == nullptr || IndexOf(*d, from) < 0) return false;
  // An edit keeps its arrows for its caret.
  if (SendMessageW(from, WM_GETDLGCODE, m.wParam, reinterpret_cast<LPARAM>(&m)) & DLGC_WANTARROWS) return false;
  const auto takesFocus = [d](HWND w) {
    const int i = IndexOf(*d, w);
    return i >= 0 && TakesFocus(d->kinds[i]);
  };
  // The system's walk skips what is hidden or disabled and wraps within the group.
  HWND to = GetNextDlgGroupItem(dialog, from, back ? TRUE : FALSE);
  if (to == nullptr || to == from || takesFocus(to)) return false;
  for (std::size_t step = 1; !takesFocus(to); ++step) {
    to = GetNextDlgGroupItem(dialog, to, back ? TRUE : FALSE);
    if (to == nullptr || to == from || step == d->controls.size()) return true;
  }
  const bool radio = d->kinds[IndexOf(*d, to)] == ControlKind::AutoRadio;
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(to), TRUE);
  // As the dialog manager does, so the model learns the choice as it does from the mouse.
  if (radio && IsWindow(to) && SendMessageW(to, BM_GETCHECK, 0, 0) != BST_CHECKED) SendMessageW(to, BM_CLICK, 0, 0);
  return true;
}

void Dispatch(MSG& m) {
  if (HandToModel(m) || MoveInGroup(m)) return;
  HWND top = m.hwnd != nullptr ? GetAncestor(m.hwnd, GA_ROOT) : nullptr;
  if (top != nullptr && g_dialogs.count(top) != 0 && IsDialogMessageW(top, &m)) return;
  TranslateMessage(&m);
  DispatchMessageW(&m);
}

void ApplyEnabled(HWND dialog, const DialogData& d) {
  const bool enable = d.enabled && d.modal_children == 0;
  if ((IsWindowEnabled(dialog) != FALSE) != enable) EnableWindow(dialog, enable ? TRUE : FALSE);
}

LRESULT CALLBACK WakerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kWakeMessage) {
    auto* wake = reinterpret_cast<std::function<void()>*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (wake != nullptr) (*wake)();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

// ---- Dialog windows ----

NativeWindow CreateDialogWindow(const DialogTemplate& tmpl, NativeWindow owner, DialogEvents* events) {
  InitCommonControlsOnce();
  auto* d = new DialogData;
  d->events = events;
  for (std::size_t i = 0; i < tmpl.controls.size(); ++i) {
    const ControlTemplate& c = tmpl.controls[i];
    d->kinds.push_back(c.kind);
    d->icons.push_back(c.icon);
    d->limits.push_back(c.limit);
    d->right_limits.push_back(RightEdgeLimit(tmpl, i));
  }
  const TemplateWriter t = BuildTemplate(tmpl);
  HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(t.Data()),
                                           static_cast<HWND>(owner), DialogProc, reinterpret_cast<LPARAM>(d));
  if (dialog == nullptr) {
    // WM_INITDIALOG may have stored it before the creation failed.
    delete d;
    return nullptr;
  }
  g_dialogs.insert(dialog);
  return dialog;
}

void DestroyDialogWindow(NativeWindow dialog) {
  if (dialog == nullptr) return;
  HWND h = static_cast<HWND>(dialog);
  g_dialogs.erase(h);
  if (IsWindow(h)) DestroyWindow(h);
}

void SyncControl(NativeWindow dialog, int index, const ControlView& view) {
  DialogData* d = DataOf(static_cast<HWND>(dialog));
  if (d == nullptr || index < 0 || index >= static_cast<int>(d->controls.size())) return;
  HWND c = d->controls[index];
  if (c == nullptr) return;
  d->syncing = true;
  const std::wstring text = Wide(view.text);
  switch (d->kinds[index]) {
    case ControlKind::Edit:
    case ControlKind::IpAddress:
      d->limits[index] = view.limit;
      SendMessageW(c, EM_SETLIMITTEXT, view.limit > 0 ? view.limit : 0, 0);
      if (WindowText(c) != text) {
        SetWindowTextW(c, text.c_str());
        SendMessageW(c, EM_SETSEL, text.size(), text.size());
      }
      break;
    case ControlKind::Progress: {
      const int range = view.range_high - view.range_low;
      SendMessageW(c, PBM_SETRANGE32, 0, range > 0 ? range : 1);
      SendMessageW(c, PBM_SETPOS, view.position - view.range_low, 0);
      break;
    }
    case ControlKind::AutoRadio:
    case ControlKind::CheckBox:
      if (WindowText(c) != text) SetWindowTextW(c, text.c_str());
      SendMessageW(c, BM_SETCHECK, view.checked ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case ControlKind::IconStatic: break;
    default:
      if (WindowText(c) != text) SetWindowTextW(c, text.c_str());
      break;
  }
  FitToText(*d, index);
  if ((IsWindowEnabled(c) != FALSE) != view.enabled) EnableWindow(c, view.enabled ? TRUE : FALSE);
  const bool shown = (GetWindowLongPtrW(c, GWL_STYLE) & WS_VISIBLE) != 0;
  if (shown != view.visible) ShowWindow(c, view.visible ? SW_SHOWNA : SW_HIDE);
  d->syncing = false;
}

void FocusControl(NativeWindow dialog, int index) {
  HWND h = static_cast<HWND>(dialog);
  DialogData* d = DataOf(h);
  if (d == nullptr || index < 0 || index >= static_cast<int>(d->controls.size())) return;
  HWND c = d->controls[index];
  if (c != nullptr && GetFocus() != c) SendMessageW(h, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(c), TRUE);
}

void SyncWindow(NativeWindow dialog, const WindowView& view) {
  HWND h = static_cast<HWND>(dialog);
  DialogData* d = DataOf(h);
  if (d == nullptr) return;
  const std::wstring caption = Wide(view.caption);
  if (WindowText(h) != caption) SetWindowTextW(h, caption.c_str());
  d->enabled = view.enabled;
  ApplyEnabled(h, *d);
  if (HMENU menu = GetSystemMenu(h, FALSE)) {
    EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | (view.close_item ? MF_ENABLED : MF_GRAYED));
  }
  if ((IsWindowVisible(h) != FALSE) != view.visible) ShowWindow(h, view.visible ? SW_SHOW : SW_HIDE);
}

void Repaint(NativeWindow dialog) { InvalidateRect(static_cast<HWND>(dialog), nullptr, TRUE); }

void SetDialogIcon(NativeWindow dialog, int resource) {
  HWND h = static_cast<HWND>(dialog);
  if (h == nullptr) return;
  // Shared icons stay loaded for the whole run; each size comes from the resource's own images.
  struct Size {
    WPARAM which;
    int cx, cy;
  };
  const Size sizes[] = {{ICON_BIG, SM_CXICON, SM_CYICON}, {ICON_SMALL, SM_CXSMICON, SM_CYSMICON}};
  for (const Size& s : sizes) {
    HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource), IMAGE_ICON, GetSystemMetrics(s.cx),
                             GetSystemMetrics(s.cy), LR_SHARED);
    if (icon != nullptr) SendMessageW(h, WM_SETICON, s.which, reinterpret_cast<LPARAM>(icon));
  }
}

void RunModalLoop(NativeWindow dialog, NativeWindow owner, const std::function<bool()>& ended) {
  HWND h = static_cast<HWND>(dialog);
  HWND o = static_cast<HWND>(owner);
  DialogData* od = o != nullptr && g_dialogs.count(o) != 0 ? DataOf(o) : nullptr;
  if (od != nullptr) {
    ++od->modal_children;
    ApplyEnabled(o, *od);
  } else if (o != nullptr) {
    EnableWindow(o, FALSE);
  }
  ShowWindow(h, SW_SHOW);
  SetForegroundWindow(h);
  MSG m;
  while (!ended()) {
    const BOOL got = GetMessageW(&m, nullptr, 0, 0);
    if (got == 0) {
      // Leave the quit request for the loop outside.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (got < 0) break;
    Dispatch(m);
  }
  // The owner is enabled before the dialog goes, so that activation returns to it.
  if (od != nullptr && IsWindow(o)) {
    --od->modal_children;
    ApplyEnabled(o, *od);
  } else if (o != nullptr) {
    EnableWindow(o, TRUE);
  }
  if (IsWindow(h)) ShowWindow(h, SW_HIDE);
}

bool PumpOneMessage() {
  MSG m;
  if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) return false;
  if (m.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(m.wParam));
    return false;
  }
  Dispatch(m);
  return true;
}

// ---- Boxes and file dialogs ----

int ShowMessageBox(NativeWindow owner, const std::string& text, const std::string& caption, unsigned style) {
  HWND o = owner != nullptr ? static_cast<HWND>(owner) : ActiveDialog();
  return MessageBoxW(o, Wide(text).c_str(), Wide(caption).c_str(), style);
}

bool ShowFileDialog(const FileRequest& request, std::string& path) {
  // '|' is converted in UTF-16: in CP932 its byte can be the second half of a character.
  std::wstring filter = Wide(request.filter);
  for (wchar_t& c : filter) {
    if (c == L'|') c = L'\0';
  }
  filter.push_back(L'\0');
  filter.push_back(L'\0');
  const std::wstring title = Wide(request.title);
  const std::wstring extension = Wide(request.default_extension);
  HWND owner = request.owner != nullptr ? static_cast<HWND>(request.owner) : ActiveDialog();
  for (;;) {
    std::wstring buffer = Wide(request.initial_name);
    buffer.resize(kPathBufferChars, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kPathBufferChars;
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // The work folder is the folder the program started in; the dialog must not move it.
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    if (request.open) ofn.Flags |= OFN_FILEMUSTEXIST;
    if (request.hide_read_only) ofn.Flags |= OFN_HIDEREADONLY;
    if (!request.open && request.overwrite_prompt) ofn.Flags |= OFN_OVERWRITEPROMPT;
    const BOOL ok = request.open ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
    if (!ok) return false;
    std::wstring chosen(buffer.c_str());
    // Separators become '/' before the conversion, where no CP932 byte can be mistaken for one.
    for (wchar_t& c : chosen) {
      if (c == L'\\') c = L'/';
    }
    bool lossy = false;
    std::string narrow = Narrow(chosen, &lossy);
    if (lossy) {
      MessageBoxW(owner, Wide(kUnusableNameText).c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
      continue;
    }
    path = narrow;
    return true;
  }
}

void SetWaitCursor(bool on) {
  g_wait_cursor = on;
  SetCursor(LoadCursorW(nullptr, on ? IDC_WAIT : IDC_ARROW));
}

// ---- The waker ----

NativeWindow CreateWaker(std::function<void()> wake) {
  static bool registered = false;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = WakerProc;
    wc.hInstance = instance;
    wc.lpszClassName = kWakerClass;
    RegisterClassW(&wc);
    registered = true;
  }
  HWND waker = CreateWindowExW(0, kWakerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  if (waker != nullptr) {
    SetWindowLongPtrW(waker, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new std::function<void()>(std::move(wake))));
  }
  return waker;
}

void Wake(NativeWindow waker) {
  if (waker != nullptr) PostMessageW(static_cast<HWND>(waker), kWakeMessage, 0, 0);
}

void DestroyWaker(NativeWindow waker) {
  if (waker == nullptr) return;
  HWND h = static_cast<HWND>(waker);
  delete reinterpret_cast<std::function<void()>*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  SetWindowLongPtrW(h, GWLP_USERDATA, 0);
  DestroyWindow(h);
}

}  // namespace platform::native
