// Puts the program's own icons on the real windows.
#include "app/wx/wx_icons.h"

#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/wx.h>

#include "app/dialog_templates.h"
#include "app/icons.h"
#include "platform/wx/wx_ui.h"

namespace {

// Side in pixels of the frame icon, drawn only for a dialog with no picture of its icon.
constexpr int kWindowIconPixels = 32;

// An unknown icon gives an invalid image and so an empty bitmap.
wxBitmap IconBitmap(int icon, int size) {
  wxImage image = IconImage(icon, size);
  return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

void ShowWxIcon(platform::Dialog& dialog, int icon) {
  auto* ui = dynamic_cast<platform::WxUi*>(platform::CurrentUi());
  if (ui == nullptr) return;
  wxDialog* window = ui->WindowOf(dialog);
  if (window == nullptr) return;
  // With a picture naming the icon, every static bitmap child is redrawn at the smaller side of
  // its current size; otherwise only the frame icon is set.
  bool hasPicture = false;
  for (const platform::ControlTemplate& c : dialog.Template().controls) {
    if (c.kind == platform::ControlKind::IconStatic && c.icon == icon) hasPicture = true;
  }
  if (!hasPicture) {
    wxIcon frameIcon;
    frameIcon.CopyFromBitmap(IconBitmap(icon, kWindowIconPixels));
    window->SetIcon(frameIcon);
    return;
  }
  for (wxWindow* child : window->GetChildren()) {
    if (auto* picture = dynamic_cast<wxStaticBitmap*>(child)) {
      wxSize size = picture->GetSize();
      picture->SetBitmap(IconBitmap(icon, std::min(size.x, size.y)));
    }
  }
}

}  // namespace

// Each pixel packs alpha in the top byte, then red, green, blue, rows from the top: 0x80FF0000
// gives red 255, alpha 128.
wxImage IconImage(int icon, int size) {
  std::vector<std::uint32_t> pixels = IconPixels(icon, size);
  // No pixels means an unknown icon, so the result is an invalid image.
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

void InstallWxDialogIcons() { SetDialogIconHook(ShowWxIcon); }
