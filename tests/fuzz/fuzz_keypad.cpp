// The keypad engine: random keys on random terminals of a reset image. Keys typed on one
// terminal never change another terminal's entry record.
//
// Input: pairs of bytes, a terminal selector and a key. The selector's low bits pick one of a
// few terminals (so that commands on them interleave), a high bit any of the 128; the key is
// the byte as the keypad driver passes it, or one of the special 16-bit keys.
#include <cstdint>
#include <cstring>

#include "engine/entry.h"
#include "engine/reset.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int kNearTerminals[] = {1, 2, 3, 128};
constexpr uint16_t kSpecialKeys[] = {kKeyNext, kKeyPrevious, kKeyRestart, kKeyBackspace};
constexpr size_t kMaxKeys = 512;

int TerminalOf(uint8_t selector) {
  if (selector & 0x80) return 1 + (selector & 0x7F);
  return kNearTerminals[selector % (sizeof kNearTerminals / sizeof kNearTerminals[0])];
}

uint16_t KeyOf(uint8_t selector, uint8_t key) {
  // Selector bit 6 turns the key byte into one of the special keys.
  if (selector & 0x40) return kSpecialKeys[key % (sizeof kSpecialKeys / sizeof kSpecialKeys[0])];
  return static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(key)));
}

EntryRecord g_before[kEntryTerminalCount];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartQuietly();
  ResetImage();
  size_t keys = size / 2 < kMaxKeys ? size / 2 : kMaxKeys;
  for (size_t i = 0; i < keys; ++i) {
    uint8_t selector = data[2 * i];
    int terminal = TerminalOf(selector);
    std::memcpy(g_before, EntryRecords, sizeof g_before);
    KeyTerminal() = static_cast<uint8_t>(terminal);
    KeyContext.current_terminal = static_cast<uint8_t>(terminal);
    KeyContext.key_word = KeyOf(selector, data[2 * i + 1]);
    HandleKey();
    for (int t = 1; t <= kEntryTerminalCount; ++t) {
      if (t == terminal) continue;
      if (std::memcmp(&g_before[t - 1], &EntryRecords[t - 1], sizeof(EntryRecord)) != 0)
        fuzz::Fail("a key changed another terminal's entry record");
    }
  }
  return 0;
}
