// Build tool: writes the program's drawn icons as Windows icon files for the resources.
//   make_icon FOLDER   writes FOLDER/program.ico, FOLDER/error.ico and FOLDER/icons.rc, the
//                      resource lines that take both in under the ids the dialogs name them by
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/dialog_templates.h"
#include "app/icons.h"
#include "platform/files.h"

namespace {

// The sizes each icon file holds, as Windows picks them for the title bar, the task bar and
// the folder view.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64};
constexpr std::uint16_t kIconFileType = 1;
constexpr std::size_t kDirectoryBytes = 6;
constexpr std::size_t kEntryBytes = 16;
constexpr std::uint32_t kBitmapHeaderBytes = 40;
constexpr std::uint16_t kBitsPerPixel = 32;

void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// One image: the bitmap header, the colour rows from the bottom (blue, green, red, alpha), the
// transparency mask of one bit a pixel, rows padded to four bytes.
std::string Image(int icon, int size) {
  std::vector<std::uint32_t> pixels = IconPixels(icon, size);
  const int maskRowBytes = ((size + 31) / 32) * 4;
  std::string out;
  Put32(out, kBitmapHeaderBytes);
  Put32(out, static_cast<std::uint32_t>(size));
  Put32(out, static_cast<std::uint32_t>(size * 2));  // colour rows and mask rows
  Put16(out, 1);
  Put16(out, kBitsPerPixel);
  for (int i = 0; i < 6; ++i) Put32(out, 0);  // no compression, sizes and palette unused
  for (int y = size - 1; y >= 0; --y)
    for (int x = 0; x < size; ++x) Put32(out, pixels[static_cast<std::size_t>(y) * size + x]);
  for (int y = size - 1; y >= 0; --y) {
    std::string row(static_cast<std::size_t>(maskRowBytes), '\0');
    for (int x = 0; x < size; ++x)
      if ((pixels[static_cast<std::size_t>(y) * size + x] >> 24) == 0) row[x / 8] |= static_cast<char>(0x80 >> (x % 8));
    out += row;
  }
  return out;
}

bool WriteIcon(int icon, const std::string& path) {
  const std::size_t count = sizeof kIconSizes / sizeof kIconSizes[0];
  std::string head, images;
  Put16(head, 0);
  Put16(head, kIconFileType);
  Put16(head, static_cast<std::uint16_t>(count));
  std::uint32_t offset = static_cast<std::uint32_t>(kDirectoryBytes + kEntryBytes * count);
  for (int size : kIconSizes) {
    std::string image = Image(icon, size);
    head += static_cast<char>(size);
    head += static_cast<char>(size);
    head += '\0';  // no palette
    head += '\0';
    Put16(head, 1);
    Put16(head, kBitsPerPixel);
    Put32(head, static_cast<std::uint32_t>(image.size()));
    Put32(head, offset);
    offset += static_cast<std::uint32_t>(image.size());
    images += image;
  }
  return platform::WriteWholeFile(path, head + images);
}

// One icon of the program's resources: its id, the file it is written to.
struct IconResource {
  int id;
  const char* file;
};
constexpr IconResource kIconResources[] = {{kProgramIcon, "program.ico"}, {kErrorIcon, "error.ico"}};

// Every icon file, then the resource lines naming them, `<id> ICON "<path>"`.
bool WriteIcons(const std::string& folder) {
  std::string lines;
  for (const IconResource& r : kIconResources) {
    const std::string path = folder + "/" + r.file;
    if (!WriteIcon(r.id, path)) return false;
    lines += std::to_string(r.id) + " ICON \"" + path + "\"\n";
  }
  return platform::WriteWholeFile(folder + "/icons.rc", lines);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon FOLDER\n");
    return 2;
  }
  if (!WriteIcons(argv[1])) {
    std::fprintf(stderr, "make_icon: cannot write the icons into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
