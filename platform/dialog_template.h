// Dialog templates as data: what a dialog resource says (caption, font, size in dialog units,
// styles, and every control with id, kind, text, rectangle and styles). Both backends build
// their windows from the same template.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The font every template names; the real-window backend puts IPAPGothic in its place.
inline constexpr const char* kTemplateFont = "ＭＳ Ｐゴシック";  // CP932 bytes
inline constexpr int kTemplateFontPoints = 9;

// Id of controls that no code addresses (static texts, frames).
inline constexpr int kNoControlId = -1;

// clang-format off
enum class ControlKind {
  PushButton,
  DefaultPushButton,
  Static,
  IconStatic,   // a static picture showing an icon resource
  Edit,
  AutoRadio,    // radio button that checks itself and clears the others of its group
  CheckBox,
  GroupBox,
  Progress,
  IpAddress,    // IPv4 address control
};
// clang-format on

// Control styles (bit flags).
namespace control_style {
// clang-format off
inline constexpr unsigned kHidden = 1u << 0;      // not visible at creation
inline constexpr unsigned kDisabled = 1u << 1;    // disabled at creation
inline constexpr unsigned kGroup = 1u << 2;       // first control of a group (radio groups)
inline constexpr unsigned kTabStop = 1u << 3;
inline constexpr unsigned kCenter = 1u << 4;      // centred text
inline constexpr unsigned kRight = 1u << 5;       // right-aligned text
inline constexpr unsigned kBorder = 1u << 6;
inline constexpr unsigned kAutoHScroll = 1u << 7; // edit scrolls horizontally as text is typed
inline constexpr unsigned kNumber = 1u << 8;      // edit accepts digits only
inline constexpr unsigned kPassword = 1u << 9;    // edit shows password characters
inline constexpr unsigned kReadOnly = 1u << 10;
inline constexpr unsigned kSmooth = 1u << 11;     // smooth progress bar
// clang-format on
}  // namespace control_style

// Dialog styles (bit flags).
namespace dialog_style {
// clang-format off
inline constexpr unsigned kCaption = 1u << 0;
inline constexpr unsigned kSystemMenu = 1u << 1;   // system menu with its Close item and close box
inline constexpr unsigned kModalFrame = 1u << 2;
inline constexpr unsigned kSystemModal = 1u << 3;  // stays above other windows
inline constexpr unsigned kPopup = 1u << 4;
inline constexpr unsigned kOverlapped = 1u << 5;   // a top-level overlapped window
inline constexpr unsigned kVisible = 1u << 6;      // shown as soon as it is created
// clang-format on
}  // namespace dialog_style

// A rectangle in dialog units.
struct DialogRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// clang-format off
struct ControlTemplate {
  int id = kNoControlId;
  ControlKind kind = ControlKind::Static;
  std::string text;  // CP932
  DialogRect rect;
  unsigned style = 0;
  int limit = 0;     // edit: most characters (bytes) a user can type; 0 = no limit
  int icon = 0;      // icon static: the icon resource number
};
// clang-format on

struct DialogTemplate {
  int id = 0;           // resource number
  std::string caption;  // CP932
  int width = 0;        // dialog units
  int height = 0;
  unsigned style = 0;
  std::string font = kTemplateFont;
  int font_points = kTemplateFontPoints;
  std::vector<ControlTemplate> controls;

  // The first control with this id, or null.
  const ControlTemplate* Find(int control_id) const {
    for (const ControlTemplate& c : controls) {
      if (c.id == control_id) return &c;
    }
    return nullptr;
  }
  // Whether a picture of the dialog shows this icon.
  bool ShowsIcon(int icon) const {
    for (const ControlTemplate& c : controls) {
      if (c.kind == ControlKind::IconStatic && c.icon == icon) return true;
    }
    return false;
  }
};

}  // namespace platform
