#include "engine/command_text.h"

#include <cstring>

uint8_t KeyEventBlock[kKeyEventSize];
char DisplayLineBuffer[kDisplayLineSize];

namespace {

// Characters of the line up to its first 0, at most 27.
int AnswerLength(const EntryRecord* r) {
  int n = 0;
  while (n < kEntryLineColumns && r->line[n] != '\0') ++n;
  return n;
}

bool BeginsNotAvailable(const EntryRecord* r) {
  return r->line[0] == '-' && r->line[1] == '-' && r->line[2] == 'P';
}

}  // namespace

const char* RunCommandOnTerminal(int terminal, const char* text) {
  EntryRecord* r = EntryRecordOf(terminal);
  if (r == nullptr || text == nullptr) return nullptr;
  uint8_t saved_terminal = KeyTerminal();
  uint8_t saved_current = KeyContext.current_terminal;
  KeyTerminal() = static_cast<uint8_t>(terminal);
  KeyContext.current_terminal = static_cast<uint8_t>(terminal);
  if (text[0] != '\0') {
    size_t n = std::strlen(text + 1);
    std::memcpy(r->line, text + 1, n < kEntryLineColumns ? n : kEntryLineColumns);
  }
  for (const char* p = text; *p; ++p) {
    KeyContext.key_word = static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(*p)));
    HandleKey();
  }
  KeyTerminal() = saved_terminal;
  KeyContext.current_terminal = saved_current;
  return BeginsNotAvailable(r) ? nullptr : r->line;
}

std::string AnswerLineOf(int terminal) {
  const EntryRecord* r = EntryRecordOf(terminal);
  if (r == nullptr) return std::string();
  return std::string(r->line, AnswerLength(r));
}

int FeedKey(uint8_t key) {
  KeyEventBlock[0] = key;
  KeyEventBlock[1] = 0;
  KeyEventBlock[2] = 0;
  KeyEventBlock[3] = 1;
  std::memcpy(KeyContext.key_event, KeyEventBlock, kKeyEventSize);
  KeyContext.current_terminal = 1;
  KeyContext.key_word = key;
  KeyContext.word42 = 0;
  KeyContext.byte44 = 0;
  KeyContext.byte45 = 0;
  HandleKey();

  int result = 3;
  if (KeyContext.key_accepted == 1) {
    switch (KeyContext.result) {
      case kResultAccepted: result = 0; break;
      case kResultStored: case 5: case 6: case 7: result = 1; break;
      default: result = 2; break;
    }
  }

  const EntryRecord* r = EntryRecordOf(1);
  int n = AnswerLength(r);
  std::memcpy(DisplayLineBuffer, r->line, n);
  std::memset(DisplayLineBuffer + n, ' ', kDisplayLineSize - n);
  return result;
}
