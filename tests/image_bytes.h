// The whole in-memory state a load may change, as bytes: every image area, then the six header
// texts of the data files. For the tests that a refused or failed load changes nothing.
#pragma once
#include <string>

#include "engine/change_marks.h"
#include "engine/form_commands.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "phonebook/data_files.h"

inline std::string ImageAndHeaderBytes() {
  std::string bytes;
  for (int a = 0; a < kImageAreaCount; ++a) bytes.append(reinterpret_cast<const char*>(ImageArea(a)), ImageAreaSize[a]);
  struct Text {
    const char* text;
    int width;
  };
  for (const Text& t : {Text{HeaderText1, kHeaderText1Width}, Text{HeaderText2, kHeaderText2Width},
                        Text{HeaderText3, kHeaderText3Width}, Text{HeaderText4, kHeaderText4Width},
                        Text{HeaderText5, kHeaderText5Width}, Text{HeaderText6, kHeaderText6Width}})
    bytes.append(t.text, static_cast<size_t>(t.width));
  return bytes;
}

// Each part of the state a post may change, as its bytes and size: every image area, the
// writable regions beside them, the change marks and the remembered flags of the posted-command
// fix-ups.
template <typename Fn>
void ForEachPostablePart(Fn fn) {
  for (int a = 0; a < kImageAreaCount; ++a)
    fn(reinterpret_cast<const char*>(ImageAreaAddress[a]), size_t{ImageAreaSize[a]});
  unsigned size = 0;
  for (int r = 0; const uint8_t* bytes = WritableRegion(r, &size); ++r)
    fn(reinterpret_cast<const char*>(bytes), size_t{size});
  fn(reinterpret_cast<const char*>(ChangeMarkBlock), size_t{kChangeMarkBytes});
  fn(reinterpret_cast<const char*>(Command619Flags), sizeof Command619Flags);
}

inline std::string PostableBytes() {
  std::string bytes;
  ForEachPostablePart([&](const char* part, size_t size) { bytes.append(part, size); });
  return bytes;
}
