// The image every key-assignment test starts from: the factory reset, with its default keys,
// and no key marked fixed.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "engine/entry.h"
#include "engine/image.h"
#include "engine/reset.h"
#include "phonebook/buttons.h"

inline void ResetKeyImage() {
  ResetImage();
  std::memset(FixedKeyFlags, 0, sizeof FixedKeyFlags);
  std::memset(FixedPageKeyFlags, 0, sizeof FixedPageKeyFlags);
}

class KeyImageTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetKeyImage(); }
};

// The code text and label of a key string, as the page renderer gets them.
struct KeyShown {
  std::string code;
  std::string label;
};
inline KeyShown ShowKey(const char* name) {
  char code[kButtonCodeBytes] = "?";
  char label[kLabelBytes] = "?";
  GetButtonForForm(name, code, label);
  return {code, label};
}

// A label as ButtonLabelText writes it: the text padded to 15 characters, then "c".
inline std::string Label(const std::string& text) { return text + std::string(kLabelChars - text.size(), ' ') + "c"; }

inline std::pair<int, int> KeyPair(int telephone, int key) {
  const uint8_t* k = ButtonKey(telephone, key);
  return {k[0], k[1]};
}
