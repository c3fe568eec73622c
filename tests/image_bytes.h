// The whole in-memory state a load may change, as bytes: every image area, then the six header
// texts of the data files. For the tests that a refused or failed load changes nothing.
#pragma once
#include <string>

#include "engine/image.h"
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
