// How far a static or a button may widen to show its whole text in the font a real-window
// backend shows: the rule both backends share. Only the width grows, to the right; nothing
// moves and nothing comes to overlap another control.
#pragma once

#include <cstddef>

#include "platform/dialog_template.h"

namespace platform {

// Room kept between a widened control and what stands to its right (dialog units).
inline constexpr int kFitGapUnits = 2;

// Statics and buttons (push buttons, radio buttons, check boxes) widen to their text.
bool FitsToText(ControlKind kind);

// The x (dialog units) that the right edge of control `index` may reach: the left edge of the
// nearest shown control to its right that shares some of its rows, the right edge of a group
// box that holds it, or the dialog's right edge, each less the gap; never left of its own
// right edge.
int RightEdgeLimit(const DialogTemplate& tmpl, std::size_t index);

// The width for a control laid out `planned` wide whose text needs `needed` (both in pixels),
// when it may be at most `most` wide: never narrower than planned, never wider than `most`.
int FittedWidth(int planned, int needed, int most);

}  // namespace platform
