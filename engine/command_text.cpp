// Command strings run as keys on a terminal, and single keys with a copy of the answer line.
#include "engine/command_text.h"

#include <cstring>

#include "engine/command.h"

// FeedKey stages its event in `KeyEventBlock` and copies it into the key context;
// `DisplayLineBuffer` receives FeedKey's space-padded copy of terminal 1's line.
uint8_t KeyEventBlock[kKeyEventSize];
char DisplayLineBuffer[kDisplayLineSize];

namespace {

// Characters of the line up to its first 0, at most 27.
int AnswerLength(const EntryRecord* r) {
  int n = 0;
  while (n < kEntryLineColumns && r->line[n] != '\0') ++n;
  return n;
}

bool BeginsNotAvailable(const EntryRecord* r) { return r->line[0] == '-' && r->line[1] == '-' && r->line[2] == 'P'; }

bool IsKeyDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexLetter(char c) { return c >= 'A' && c <= 'F'; }

// Keys after `end` that the key machine would still take: digits, hex letters and "*"; a run of
// "#" or ignored characters at the very end changes nothing.
int KeysTakenAfter(const char* text, size_t end, size_t length) {
  size_t last = end;
  for (size_t i = end + 1; i < length; ++i) {
    // A '#' counts only when another character follows it, and no other character outside the key
    // set counts; from the first '#' of "#12#" the result is 2.
    if (IsKeyDigit(text[i]) || IsHexLetter(text[i]) || text[i] == '*' || (text[i] == '#' && i + 1 < length)) last = i;
  }
  return static_cast<int>(last - end);
}

// After a store the entry ends, and the keys behind it are ignored, unless the command resumes
// at one of its fields for the next setting.
int StoredAt(const CommandRow& row, const char* text, size_t end, size_t length) {
  return row.resume == 0 ? 0 : KeysTakenAfter(text, end, length);
}

}  // namespace

// Counts the keys of a "*nnn" or "*9nnn" string that fall after the point where the entry ends; a
// second '*' makes everything from it onward surplus, so "*100*5" gives 2. Every other case that
// cannot be walked gives 0.
int CommandTextSurplusKeys(const char* text) {
  if (text == nullptr || text[0] != '*') return 0;
  const size_t length = std::strlen(text);
  if (const char* star = std::strchr(text + 1, '*')) return static_cast<int>(length - (star - text));
  const size_t digits = text[1] == '9' ? 4 : 3;
  if (length < 1 + digits) return 0;
  for (size_t i = 1; i <= digits; ++i) {
    if (!IsKeyDigit(text[i])) return 0;
  }
  // The five zeroed bytes hold up to four digits and the terminating 0.
  char number[5] = {};
  std::memcpy(number, text + 1, digits);
  const uint16_t index = LookupCommandRowByCode(number);
  if (index == kNotAvailableRow) return 0;
  const CommandRow& row = RowOf(index);
  if (row.kind != kKindOrdinary && row.kind != kKindList && row.kind != kKindHexData && row.kind != kKindNoFields)
    return 0;

  // The key machine's field walk (key_machine.cpp) without its stores.
  const int address = AddressFieldCount(row);
  const int data = DataFieldCount(row);
  enum { kAddress, kData, kComplete, kFieldless } state;
  // A kind-8 row waits only for '#'; any other row starts with its address fields, and a row with
  // no fields at all is fieldless.
  if (row.kind == kKindNoFields) {
    state = kComplete;
  } else if (address != 0) {
    state = kAddress;
  } else {
    state = data == 0 ? kFieldless : kData;
  }
  int field = 1;
  int typed = 0;
  // Ends an address field; after the last one the walk moves on to data, and `field` keeps
  // counting, so the first data field is number address + 1.
  auto close_address = [&] {
    typed = 0;
    if (field == address) state = data == 0 ? kFieldless : kData;
    ++field;
  };
  for (size_t i = 1 + digits; i < length; ++i) {
    const char c = text[i];
    // Hex letters count as digits only in the data fields of a kind-7 row.
    const bool digit = IsKeyDigit(c) || (state == kData && row.kind == kKindHexData && IsHexLetter(c));
    switch (state) {
      case kAddress:
        if (IsKeyDigit(c)) {
          // Reaching the maximum closes the field without a '#', and a '#' typed before the
          // minimum is ignored.
          if (++typed == FieldMaxDigits(row, field)) close_address();
        } else if (c == '#' && typed >= FieldMinDigits(row, field)) {
          close_address();
        }
        break;
      case kData:
        if (digit) {
          if (++typed == FieldMaxDigits(row, field)) {
            typed = 0;
            // Once the last data field fills, only a '#' ends the entry.
            if (field == address + data) state = kComplete;
            ++field;
          }
        } else if (c == '#') {
          const bool stores = typed >= FieldMinDigits(row, field);
          // A '#' on the empty first data field shows the setting, and the keys after it count
          // whatever the row's resume byte holds.
          const bool shows = typed == 0 && field == address + 1;
          if (stores) return StoredAt(row, text, i, length);
          if (shows) return KeysTakenAfter(text, i, length);
        }
        break;
      case kComplete:
      case kFieldless:
        if (c == '#') return StoredAt(row, text, i, length);
        break;
    }
  }
  return 0;
}

const char* RunCommandOnTerminal(int terminal, const char* text) {
  // Feeds every character, the leading one included, to the key machine as `terminal`, and
  // afterwards restores both saved terminal numbers. Returns the record's own line, which later
  // keys on that terminal overwrite, or null when the answer begins "--P".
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
    // The character is sign-extended: '*' gives 0x002A and a byte 0xE9 gives 0xFFE9.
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

// Always acts as terminal 1, with an event block of the key followed by 0, 0 and 1.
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

  // Gives 3 when the key was not taken; otherwise 0 for accepted, 1 for stored or results 5-7, and
  // 2 for any other result.
  int result = 3;
  if (KeyContext.key_accepted == 1) {
    // clang-format off
    switch (KeyContext.result) {
      case kResultAccepted: result = 0; break;
      case kResultStored: case 5: case 6: case 7: result = 1; break;
      default: result = 2; break;
    }
    // clang-format on
  }

  const EntryRecord* r = EntryRecordOf(1);
  int n = AnswerLength(r);
  // The copy is padded with spaces to the buffer's size and carries no 0 terminator.
  std::memcpy(DisplayLineBuffer, r->line, n);
  std::memset(DisplayLineBuffer + n, ' ', kDisplayLineSize - n);
  return result;
}
