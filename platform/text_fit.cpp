// The room a static or a button has to widen into, from its template's neighbours.
#include "platform/text_fit.h"

#include <algorithm>

namespace platform {

bool FitsToText(ControlKind kind) {
  switch (kind) {
    case ControlKind::Static:
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton:
    case ControlKind::AutoRadio:
    case ControlKind::CheckBox: return true;
    default: return false;
  }
}

int RightEdgeLimit(const DialogTemplate& tmpl, std::size_t index) {
  const DialogRect& a = tmpl.controls.at(index).rect;
  const int right = a.x + a.width;
  int limit = tmpl.width - kFitGapUnits;
  for (std::size_t i = 0; i < tmpl.controls.size(); ++i) {
    const ControlTemplate& other = tmpl.controls[i];
    const DialogRect& b = other.rect;
    // What is never shown cannot be overlapped; only shared rows can be.
    if (i == index || (other.style & control_style::kHidden) != 0) continue;
    if (b.y >= a.y + a.height || a.y >= b.y + b.height) continue;
    const bool holds = other.kind == ControlKind::GroupBox && b.x <= a.x && b.x + b.width >= right;
    if (holds) {
      limit = std::min(limit, b.x + b.width - kFitGapUnits);
    } else if (b.x > a.x) {
      limit = std::min(limit, b.x - kFitGapUnits);
    }
  }
  return std::max(limit, right);
}

int FittedWidth(int planned, int needed, int most) { return std::max(planned, std::min(needed, most)); }

}  // namespace platform
