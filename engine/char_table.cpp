// The display character table handed on after a setting that needs it.
#include "engine/entry.h"

// The display shows every code from 0x20 up as itself, so each table byte is its own code.
void PushCharTable() {
  for (int i = 0; i < kDisplayCharCount; ++i) {
    uint8_t code = static_cast<uint8_t>(kDisplayCharFirst + i);
    CharTableSink(code, code);
  }
}
