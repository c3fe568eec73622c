// The real-window user interface on wxWidgets, built from the same dialog templates.
#include "platform/wx/wx_ui.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
// After msgdlg.h, which it builds on.
#include <wx/generic/msgdlgg.h>
#include <wx/statbmp.h>
#include <wx/valtext.h>
#include <wx/wx.h>

#include <algorithm>
#include <vector>

#include "platform/text.h"
#include "platform/text_fit.h"

namespace platform {
namespace {

wxString W(const std::string& cp932) { return wxString::FromUTF8(Cp932ToUtf8(cp932).c_str()); }
std::string N(const wxString& s) { return Utf8ToCp932(std::string(s.ToUTF8().data())); }

// The buttons of the program's message boxes read the same whatever the locale.
constexpr char kOkButtonText[] = "OK";
constexpr char kCancelButtonText[] = "キャンセル";
constexpr char kYesButtonText[] = "はい";
constexpr char kNoButtonText[] = "いいえ";
// The question before a save replaces a file, behind the file's path.
constexpr char kReplaceQuestion[] = " は既にあります。\n置き換えますか？";

// A message box of the toolkit's own drawing (the desktop's native one shows no picture), with
// the buttons of `buttons` (wxOK, wxCANCEL, wxYES_NO) and the picture of `icon` (wxICON_*, 0 for
// none). Its result is the toolkit's button id.
int ShowMessageBox(wxWindow* parent, const wxString& text, const wxString& caption, long buttons, long icon,
                   long extra) {
  wxGenericMessageDialog box(parent, text, caption, buttons | icon | extra | wxCENTRE);
  box.SetOKCancelLabels(W(kOkButtonText), W(kCancelButtonText));
  box.SetYesNoCancelLabels(W(kYesButtonText), W(kNoButtonText), W(kCancelButtonText));
  return box.ShowModal();
}

// The window icon's size; the toolkit scales it for the caption and the task bar.
constexpr int kWindowIconPixels = 32;

// A bitmap of the image; an empty one for an empty image.
wxBitmap BitmapOf(const wxImage& image) { return image.IsOk() ? wxBitmap(image) : wxBitmap(); }

}  // namespace

// One dialog's toolkit window: builds the controls from the template and mirrors the model.
class WxDialogWindow : public wxDialog, public DialogPeer {
 public:
  WxDialogWindow(Dialog& model, wxWindow* parent, bool modal) : model_(model), modal_(modal) {
    const DialogTemplate& t = model.Template();
    long style = wxCAPTION;
    if (t.style & dialog_style::kSystemMenu) style |= wxSYSTEM_MENU | wxCLOSE_BOX;
    if (t.style & dialog_style::kSystemModal) style |= wxSTAY_ON_TOP;
    Create(parent, wxID_ANY, W(t.caption), wxDefaultPosition, wxDefaultSize, style);
    // Dialog units follow the window's font, so the font comes first.
    SetFont(WxUi::TemplateFont(t));
    for (std::size_t i = 0; i < t.controls.size(); ++i) widgets_.push_back(MakeControl(i));
    SetClientSize(ConvertDialogToPixels(wxSize(t.width, t.height)));
    Bind(wxEVT_CHAR_HOOK, &WxDialogWindow::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &WxDialogWindow::OnCloseWindow, this);
    Bind(wxEVT_CHILD_FOCUS, &WxDialogWindow::OnChildFocus, this);
  }

  void SyncAll() {
    for (std::size_t i = 0; i < widgets_.size(); ++i) SyncControl(i);
    WindowChanged();
  }

  // ---- DialogPeer ----
  void ControlChanged(int id) override {
    const auto& controls = model_.Template().controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      if (controls[i].id == id) SyncControl(i);
    }
  }

  void WindowChanged() override {
    wxString title = W(model_.Caption());
    if (GetTitle() != title) SetTitle(title);
    Enable(model_.IsEnabled());
    if (model_.Template().style & dialog_style::kSystemMenu) {
      EnableCloseButton(model_.CloseItemEnabled());
    }
    // A modal window is shown by its modal loop, not here.
    if (!modal_ && model_.IsVisible() != IsShown()) Show(model_.IsVisible());
  }

  void MoveFocus(int id) override {
    if (wxWindow* w = WidgetOf(id)) w->SetFocus();
  }

  void EndModalLoop(int result) override {
    if (IsModal()) EndModal(result);
  }

  void Repaint() override { Refresh(true); }

 private:
  wxWindow* MakeControl(std::size_t i) {
    const ControlTemplate& c = model_.Template().controls[i];
    wxPoint pos = ConvertDialogToPixels(wxPoint(c.rect.x, c.rect.y));
    wxSize size = ConvertDialogToPixels(wxSize(c.rect.width, c.rect.height));
    wxString label = W(c.text);
    int id = c.id;
    switch (c.kind) {
      case ControlKind::PushButton:
      case ControlKind::DefaultPushButton: {
        auto* b = new wxButton(this, wxID_ANY, label, pos, size);
        if (c.kind == ControlKind::DefaultPushButton) b->SetDefault();
        b->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { model_.UserClicks(id); });
        return b;
      }
      case ControlKind::Static: {
        long align = (c.style & control_style::kCenter)  ? wxALIGN_CENTRE_HORIZONTAL
                     : (c.style & control_style::kRight) ? wxALIGN_RIGHT
                                                         : wxALIGN_LEFT;
        return new wxStaticText(this, wxID_ANY, label, pos, size, align | wxST_NO_AUTORESIZE);
      }
      case ControlKind::IconStatic:
        return new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_ERROR, wxART_MESSAGE_BOX, size), pos,
                                  size);
      case ControlKind::GroupBox: return new wxStaticBox(this, wxID_ANY, label, pos, size);
      case ControlKind::Progress:
        return new wxGauge(this, wxID_ANY, 100, pos, size,
                           wxGA_HORIZONTAL | ((c.style & control_style::kSmooth) ? wxGA_SMOOTH : 0));
      case ControlKind::AutoRadio: {
        auto* r = new wxRadioButton(this, wxID_ANY, label, pos, size,
                                    (c.style & control_style::kGroup) ? wxRB_GROUP : 0);
        r->Bind(wxEVT_RADIOBUTTON, [this, id](wxCommandEvent&) { model_.UserClicks(id); });
        return r;
      }
      case ControlKind::CheckBox: {
        auto* b = new wxCheckBox(this, wxID_ANY, label, pos, size);
        b->Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { model_.UserClicks(id); });
        return b;
      }
      case ControlKind::Edit:
      case ControlKind::IpAddress: {
        long style = 0;
        if (c.style & control_style::kPassword) style |= wxTE_PASSWORD;
        if (c.style & control_style::kReadOnly) style |= wxTE_READONLY;
        if (c.style & control_style::kRight) style |= wxTE_RIGHT;
        if (c.style & control_style::kCenter) style |= wxTE_CENTRE;
        if (!(c.style & control_style::kBorder)) style |= wxBORDER_NONE;
        wxValidator const& validator = (c.style & control_style::kNumber) ? static_cast<const wxValidator&>(digits_)
                                                                          : wxDefaultValidator;
        auto* e = new wxTextCtrl(this, wxID_ANY, label, pos, size, style, validator);
        e->Bind(wxEVT_TEXT, [this, i, e](wxCommandEvent&) {
          if (syncing_) return;
          model_.SetDlgItemText(model_.Template().controls[i].id, N(e->GetValue()));
        });
        return e;
      }
    }
    return nullptr;
  }

  void SyncControl(std::size_t i) {
    wxWindow* w = widgets_[i];
    if (w == nullptr) return;
    const ControlTemplate& c = model_.Template().controls[i];
    const ControlState& s = model_.ControlAt(i);
    syncing_ = true;
    wxString text = W(s.text);
    switch (c.kind) {
      case ControlKind::Edit:
      case ControlKind::IpAddress: {
        auto* e = static_cast<wxTextCtrl*>(w);
        if (e->GetValue() != text) e->ChangeValue(text);
        if (s.limit > 0) e->SetMaxLength(s.limit);
        break;
      }
      case ControlKind::Progress: {
        auto* g = static_cast<wxGauge*>(w);
        int range = s.range_high - s.range_low;
        g->SetRange(range > 0 ? range : 1);
        g->SetValue(s.position - s.range_low);
        break;
      }
      case ControlKind::AutoRadio:
        if (w->GetLabel() != text) w->SetLabel(text);
        static_cast<wxRadioButton*>(w)->SetValue(s.checked);
        break;
      case ControlKind::CheckBox:
        if (w->GetLabel() != text) w->SetLabel(text);
        static_cast<wxCheckBox*>(w)->SetValue(s.checked);
        break;
      case ControlKind::IconStatic: break;
      default:
        if (auto* control = dynamic_cast<wxControl*>(w)) {
          if (control->GetLabelText() != text) control->SetLabelText(text);
        }
        break;
    }
    if (FitsToText(c.kind)) FitToText(i);
    if (w->IsEnabled() != s.enabled) w->Enable(s.enabled);
    if (w->IsShown() != s.visible) w->Show(s.visible);
    syncing_ = false;
  }

  // A static or a button keeps its place in the template but is never too narrow for its text
  // in the font shown (the template was laid out for another font): it widens to the right as
  // far as its text needs, up to the control or the edge beside it. A static with room for more
  // rows than its text has lines wraps its text as laid out instead. Nothing else moves.
  void FitToText(std::size_t i) {
    const DialogTemplate& t = model_.Template();
    const ControlTemplate& c = t.controls[i];
    wxPoint pos = ConvertDialogToPixels(wxPoint(c.rect.x, c.rect.y));
    wxSize size = ConvertDialogToPixels(wxSize(c.rect.width, c.rect.height));
    const int most = ConvertDialogToPixels(wxPoint(RightEdgeLimit(t, i), 0)).x - pos.x;
    size.x = FittedWidth(size.x, NeededWidth(i, size.y), most);
    wxWindow* w = widgets_[i];
    if (w->GetRect() != wxRect(pos, size)) w->SetSize(wxRect(pos, size));
  }

  // What the toolkit needs to show the control's whole text (its box or frame included); 0 when
  // that says nothing about the text.
  int NeededWidth(std::size_t i, int height) {
    const ControlTemplate& c = model_.Template().controls[i];
    wxWindow* w = widgets_[i];
    if (c.kind == ControlKind::Static) {
      const int rows = std::max(1, height / std::max(1, w->GetCharHeight()));
      const std::string& text = model_.ControlAt(i).text;
      const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
      if (lines < rows) return 0;
    }
    // The size given at creation is no lower bound of what the text itself needs.
    w->SetMinSize(wxDefaultSize);
    w->InvalidateBestSize();
    const int best = w->GetBestSize().x;
    // A button is never measured narrower than the toolkit's default button, whatever its text.
    if (dynamic_cast<wxButton*>(w) != nullptr && best <= wxButton::GetDefaultSize(this).x) return 0;
    return best;
  }

  void OnCharHook(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
      case WXK_RETURN:
      case WXK_NUMPAD_ENTER:
        // The model decides Enter by the focused control: the one the toolkit has now, or none.
        model_.UserFocuses(IdOf(FindFocus()));
        model_.UserPressesKey(VK_RETURN);
        break;
      case WXK_ESCAPE: model_.UserPressesKey(VK_ESCAPE); break;
      default: event.Skip();
    }
  }

  // The user moved the focus: the model follows.
  void OnChildFocus(wxChildFocusEvent& event) {
    const int id = IdOf(event.GetWindow());
    if (id != kNoControlId) model_.UserFocuses(id);
    event.Skip();
  }

  // The id of the control shown by the widget; kNoControlId for any other window.
  int IdOf(const wxWindow* widget) const {
    for (std::size_t i = 0; i < widgets_.size(); ++i) {
      if (widget != nullptr && widgets_[i] == widget) return model_.Template().controls[i].id;
    }
    return kNoControlId;
  }

  wxWindow* WidgetOf(int id) const {
    const auto& controls = model_.Template().controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      if (controls[i].id == id) return widgets_[i];
    }
    return nullptr;
  }

  void OnCloseWindow(wxCloseEvent& event) {
    if (event.CanVeto()) {
      event.Veto();
      model_.UserCloses();
      return;
    }
    event.Skip();
  }

  Dialog& model_;
  bool modal_;
  bool syncing_ = false;
  wxTextValidator digits_{wxFILTER_DIGITS};
  std::vector<wxWindow*> widgets_;
};

// ---- WxUi ---------------------------------------------------------------------------------------

WxUi::WxUi() : previous_(CurrentUi()) { SetCurrentUi(this); }

WxUi::~WxUi() {
  SetCurrentUi(previous_);
  for (auto& [dialog, window] : windows_) {
    dialog->DetachWindow();
    window->Destroy();
  }
}

wxFont WxUi::TemplateFont(const DialogTemplate& tmpl) {
  wxString face = tmpl.font == kTemplateFont ? wxString(kWxTemplateFace) : W(tmpl.font);
  return wxFont(wxFontInfo(tmpl.font_points).FaceName(face));
}

wxWindow* WxUi::ToolkitWindow(WindowHandle handle) const {
  auto* dialog = dynamic_cast<Dialog*>(FromHandle(handle));
  if (dialog == nullptr) return nullptr;
  auto it = windows_.find(dialog);
  return it == windows_.end() ? nullptr : it->second;
}

wxDialog* WxUi::WindowOf(const Dialog& dialog) const {
  auto it = windows_.find(const_cast<Dialog*>(&dialog));
  return it == windows_.end() ? nullptr : it->second;
}

void WxUi::ShowDialogIcon(Dialog& dialog, int icon) {
  wxDialog* window = WindowOf(dialog);
  if (window == nullptr) return;
  if (!dialog.Template().ShowsIcon(icon)) {
    wxIcon frameIcon;
    frameIcon.CopyFromBitmap(BitmapOf(IconImage(icon, kWindowIconPixels)));
    window->SetIcon(frameIcon);
    return;
  }
  for (wxWindow* child : window->GetChildren()) {
    if (auto* picture = dynamic_cast<wxStaticBitmap*>(child)) {
      wxSize size = picture->GetSize();
      picture->SetBitmap(BitmapOf(IconImage(icon, std::min(size.x, size.y))));
    }
  }
}

wxImage WxUi::IconImage(int icon, int size) const {
  std::vector<std::uint32_t> pixels = IconPixels(icon, size);
  if (pixels.empty()) return wxImage();
  wxImage image(size, size);
  image.InitAlpha();
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::uint32_t p = pixels[static_cast<size_t>(y) * size + x];
      image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
      image.SetAlpha(x, y, static_cast<unsigned char>(p >> 24));
    }
  }
  return image;
}

bool WxUi::SaveScreenshot(const Dialog& dialog, const std::string& png_path) const {
  wxDialog* w = WindowOf(dialog);
  if (w == nullptr || !w->IsShown()) return false;
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  wxRect rect = w->GetScreenRect();
  wxBitmap shot(rect.width, rect.height);
  {
    wxScreenDC screen;
    wxMemoryDC memory(shot);
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
  }
  return shot.SaveFile(wxString::FromUTF8(png_path.c_str()), wxBITMAP_TYPE_PNG);
}

WxDialogWindow* WxUi::Build(Dialog& dialog) {
  auto* w = new WxDialogWindow(dialog, ToolkitWindow(dialog.Owner()), false);
  windows_[&dialog] = w;
  return w;
}

int WxUi::RunModal(Dialog& dialog) {
  auto* w = new WxDialogWindow(dialog, ToolkitWindow(dialog.Owner()), true);
  windows_[&dialog] = w;
  dialog.AttachWindow(*this, w);
  w->SyncAll();
  if (!dialog.HasEnded()) {
    w->CentreOnScreen();
    w->ShowModal();
  }
  int result = dialog.HasEnded() ? dialog.ModalResult() : IDCANCEL;
  dialog.DetachWindow();
  windows_.erase(&dialog);
  w->Destroy();
  return result;
}

bool WxUi::CreateModeless(Dialog& dialog) {
  WxDialogWindow* w = Build(dialog);
  dialog.AttachWindow(*this, w);
  w->CentreOnScreen();
  w->SyncAll();
  return true;
}

void WxUi::DestroyModeless(Dialog& dialog) {
  auto it = windows_.find(&dialog);
  dialog.DetachWindow();
  if (it == windows_.end()) return;
  it->second->Destroy();
  windows_.erase(it);
}

int WxUi::DoMessageBox(WindowHandle owner, const std::string& text, const std::string& caption, unsigned type) {
  long style = 0;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: style = wxOK | wxCANCEL; break;
    case MB_YESNO: style = wxYES_NO; break;
    case MB_YESNOCANCEL: style = wxYES_NO | wxCANCEL; break;
    default: style = wxOK; break;
  }
  long icon = 0;
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: icon = wxICON_ERROR; break;
    case MB_ICONQUESTION: icon = wxICON_QUESTION; break;
    case MB_ICONEXCLAMATION: icon = wxICON_WARNING; break;
    case MB_ICONASTERISK: icon = wxICON_INFORMATION; break;
    default: break;
  }
  // A modal box comes to the front by itself; topmost keeps it there.
  long extra = (type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? wxSTAY_ON_TOP : 0;
  if ((type & MB_DEFMASK) == MB_DEFBUTTON2) extra |= (style & wxYES_NO) ? wxNO_DEFAULT : wxCANCEL_DEFAULT;
  switch (ShowMessageBox(ToolkitWindow(owner), W(text), W(caption), style, icon, extra)) {
    case wxID_OK: return IDOK;
    case wxID_YES: return IDYES;
    case wxID_NO: return IDNO;
    default: return IDCANCEL;
  }
}

FileDialogResult WxUi::DoFileDialog(const FileDialogRequest& request) {
  std::string filter = request.filter;
  if (!filter.empty() && filter.back() == '|') filter.pop_back();
  // The overwrite question is asked here, about the path with its default extension: the
  // toolkit's own question would be about the name as typed, and "book" would then replace an
  // existing "book.qbdat" unasked.
  long style = request.open ? wxFD_OPEN : wxFD_SAVE;
  bool ask_overwrite = !request.open && request.overwrite_prompt;
  wxFileDialog dialog(ToolkitWindow(request.owner), W(request.title), wxEmptyString, W(request.initial_name), W(filter),
                      style);
  for (;;) {
    if (dialog.ShowModal() != wxID_OK) return FileDialogResult{};
    // File names on this system are the file system's own bytes (UTF-8), not CP932.
    std::string path = WithDefaultExtension(dialog.GetPath().ToUTF8().data(), request.default_extension);
    wxString shown = wxString::FromUTF8(path.c_str());
    if (ask_overwrite && wxFileExists(shown)) {
      wxString question = shown + W(kReplaceQuestion);
      if (ShowMessageBox(ToolkitWindow(request.owner), question, W(request.title), wxYES_NO, wxICON_WARNING,
                         wxNO_DEFAULT) != wxID_YES)
        continue;  // back to the file dialog
    }
    return MakeFileDialogResult(path);
  }
}

void WxUi::DoSetWaitCursor(bool on) {
  // On or off, no count: the cursor follows the last call.
  if (on && !busy_) wxBeginBusyCursor();
  if (!on && busy_) wxEndBusyCursor();
  busy_ = on;
}

void WxUi::OnQueued() {
  // Wake the toolkit's loop (a modal dialog's, for instance) so that it dispatches the message;
  // the port may have gone by the time it runs.
  if (wxTheApp == nullptr) return;
  wxTheApp->CallAfter([] {
    if (auto* ui = dynamic_cast<WxUi*>(CurrentUi())) ui->DispatchQueued();
  });
}

bool WxUi::PumpBackendEvent() {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (loop == nullptr || !loop->Pending()) return false;
  loop->Dispatch();
  return true;
}

// ---- Running the program ------------------------------------------------------------------------

namespace {

class ProgramApp : public wxApp {
 public:
  explicit ProgramApp(std::function<int()> body) : body_(std::move(body)) {}
  bool OnInit() override { return true; }
  int OnRun() override {
    // The program's dialogs run their own modal loops; this loop is active around them so that
    // one-message pumps between dialogs have a loop to ask.
    wxEventLoopBase* loop = CreateMainLoop();
    int code = 0;
    {
      wxEventLoopActivator active(loop);
      WxUi ui;
      code = body_();
    }
    delete loop;
    return code;
  }

 private:
  std::function<int()> body_;
};

}  // namespace

int RunWithWxUi(int argc, char** argv, const std::function<int()>& body) {
  wxApp::SetInstance(new ProgramApp(body));
  return wxEntry(argc, argv);
}

}  // namespace platform
