// Draws the program icon and the error picture of the message dialog.
#include "app/icons.h"

#include "app/dialog_templates.h"

namespace {

constexpr std::uint32_t kClear = 0x00000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kTileBlue = 0xFF1F5FAF;
constexpr std::uint32_t kTileEdge = 0xFF103A70;
constexpr std::uint32_t kErrorRed = 0xFFD02020;
constexpr std::uint32_t kErrorEdge = 0xFF801010;

// Coordinates in units of the icon's size: 0..1 over each axis, at pixel centres.
double At(int pixel, int size) { return (pixel + 0.5) / size; }

std::uint32_t ProgramIconPixel(double x, double y) {
  // A rounded tile with a handset bar at the top and a keypad of 3 x 4 keys below it.
  const double r = 0.16;
  double dx = x < r ? r - x : (x > 1 - r ? x - (1 - r) : 0);
  double dy = y < r ? r - y : (y > 1 - r ? y - (1 - r) : 0);
  double d = dx * dx + dy * dy;
  if (x < 0.04 || x > 0.96 || y < 0.04 || y > 0.96 || d > r * r) return kClear;
  if (d > (r - 0.05) * (r - 0.05) || x < 0.08 || x > 0.92 || y < 0.08 || y > 0.92) return kTileEdge;
  if (y > 0.14 && y < 0.26 && x > 0.2 && x < 0.8) return kWhite;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 3; ++col) {
      double cx = 0.28 + col * 0.22, cy = 0.4 + row * 0.15;
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 0.06 * 0.06) return kWhite;
    }
  }
  return kTileBlue;
}

std::uint32_t ErrorIconPixel(double x, double y) {
  double dx = x - 0.5, dy = y - 0.5;
  double d = dx * dx + dy * dy;
  if (d > 0.47 * 0.47) return kClear;
  if (d > 0.42 * 0.42) return kErrorEdge;
  // Two bars along the diagonals, cut off inside the disc.
  double along1 = dx - dy, along2 = dx + dy;
  bool inside = dx > -0.24 && dx < 0.24 && dy > -0.24 && dy < 0.24;
  if (inside && (along1 > -0.09 && along1 < 0.09)) return kWhite;
  if (inside && (along2 > -0.09 && along2 < 0.09)) return kWhite;
  return kErrorRed;
}

}  // namespace

std::vector<std::uint32_t> IconPixels(int icon, int size) {
  std::vector<std::uint32_t> pixels;
  if ((icon != kProgramIcon && icon != kErrorIcon) || size <= 0) return pixels;
  pixels.reserve(static_cast<size_t>(size) * size);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      double x = At(px, size), y = At(py, size);
      pixels.push_back(icon == kProgramIcon ? ProgramIconPixel(x, y) : ErrorIconPixel(x, y));
    }
  }
  return pixels;
}
