// A made-up command table for the key machine tests: a copy of the real table with a few rows
// replaced so that every entry path can be reached, and handlers of the test's own.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/command.h"
#include "engine/command_text.h"
#include "engine/fields.h"
#include "engine/reset.h"

namespace test_rows {

// Made-up handler slots.
enum : uint8_t {
  kPortSlot = 0,     // SET accepts a data value 100..199, SHOW appends the stored value
  kPairSlot = 1,     // SET and SHOW always succeed; SHOW appends "V"
  kWideSlot = 2,     // SHOW appends `show_width` characters
  kDiffersSlot = 3,  // SET answers "read back differs"
  kListSlot = 4,     // SHOW appends "L" and counts the list cursor down
};

inline uint8_t g_stored = 101;
inline int g_show_width = 1;
inline const char* g_show_text = nullptr;
inline int g_sets = 0;
inline int g_shows = 0;
inline uint16_t g_list_left = 0;

inline uint8_t PortSet(EntryRecord* r) {
  ++g_sets;
  int c = 4 + FourDigitCommand;
  uint8_t v = ParseByteField(r, c + 2, 3, 100, 199);
  if (v == kInvalidByte) return kHandlerInvalid;
  g_stored = v;
  return kHandlerOk;
}
inline uint8_t PortShow(EntryRecord* r) {
  ++g_shows;
  AppendNumber(r, g_stored, 3, 10);
  return kHandlerOk;
}
inline uint8_t PairSet(EntryRecord*) {
  ++g_sets;
  return kHandlerOk;
}
inline uint8_t PairShow(EntryRecord* r) {
  ++g_shows;
  AppendChar(r, 'V');
  return kHandlerOk;
}
inline uint8_t WideShow(EntryRecord* r) {
  ++g_shows;
  if (g_show_text) {
    AppendText(r, g_show_text);
  } else {
    for (int i = 0; i < g_show_width; ++i) AppendChar(r, static_cast<char>('a' + i % 26));
  }
  return kHandlerOk;
}
inline uint8_t DiffersSet(EntryRecord*) {
  ++g_sets;
  return 2;
}
inline uint8_t ListShow(EntryRecord* r) {
  ++g_shows;
  AppendChar(r, 'L');
  if (g_list_left > 0) --g_list_left;
  SetListCursor(r, g_list_left);
  return kHandlerOk;
}

inline CommandRow g_rows[kCommandRowCount];
inline CommandHandler g_set[kHandlerSlotCount];
inline CommandHandler g_show[kHandlerSlotCount];

// Replaces the row of a command number.
inline void PutRow(const char* number, CommandRow row) { g_rows[LookupCommandRowByCode(number)] = row; }

inline void InstallTestTables() {
  std::memcpy(g_rows, CommandTable, sizeof g_rows);
  std::memcpy(g_set, SetHandlerTable.data(), sizeof g_set);
  std::memcpy(g_show, ShowHandlerTable.data(), sizeof g_show);
  InstallCommandTables(g_rows, g_set, g_show);
  g_set[kPortSlot] = PortSet;
  g_show[kPortSlot] = PortShow;
  g_set[kPairSlot] = PairSet;
  g_show[kPairSlot] = PairShow;
  g_set[kWideSlot] = PairSet;
  g_show[kWideSlot] = WideShow;
  g_set[kDiffersSlot] = DiffersSet;
  g_show[kDiffersSlot] = PairShow;
  g_set[kListSlot] = PairSet;
  g_show[kListSlot] = ListShow;

  // 001: one 1-digit address field, one 3-digit data field (a port code), resume field 1.
  PutRow("001", {kKindOrdinary, 0x11, {0x11, 0x33}, 1, kPortSlot, 0, 0, 0});
  // 002: two 2-digit address fields, the second optional, then one 1-digit data field.
  PutRow("002", {kKindOrdinary, 0x21, {0x22, 0x02, 0x11}, 1, kPairSlot, 0, 0, 0});
  // 003: no address field, two 2-digit data fields, the second optional; no resume field.
  PutRow("003", {kKindOrdinary, 0x02, {0x22, 0x02}, 0, kWideSlot, 0, 0, 0});
  // 004: one 2-digit address field and no data field.
  PutRow("004", {kKindOrdinary, 0x10, {0x22}, 1, kPairSlot, 0, 0, 0});
  // 005: a 1-digit address field and an optional second one, no data field.
  PutRow("005", {kKindOrdinary, 0x20, {0x11, 0x01}, 1, kPairSlot, 0, 0, 0});
  // 007: the data clear entry.
  PutRow("007", {kKindDataClear, 0x02, {0x22, 0x11}, 0, kPairSlot, 0, 0, 0});
  // 721: a 1-digit address field and a name of up to 8 characters.
  PutRow("721", {kKindCharCodes, 0x11, {0x11, 0x18}, 1, kPairSlot, 0, 0, 0});
  // 9200: a command without fields that is not available.
  PutRow("9200", {kKindOrdinary, 0x00, {0}, 0, kSlotNotAvailable, 0, 0, 0});
  // 9300: a repeated 2-digit field (at least 1 digit), three items.
  PutRow("9300", {kKindSeries, 0x01, {0x12}, 3, kPairSlot, 0, 0, 0});
  // 9301: a list behind a 1-digit address field.
  PutRow("9301", {kKindList, 0x11, {0x11, 0x11}, 1, kListSlot, 0, 0, 0});
  // 9302: four data digits that may include A-F.
  PutRow("9302", {kKindHexData, 0x01, {0x44}, 0, kPairSlot, 0, 0, 0});
  // 9303: a wide value behind one data field.
  PutRow("9303", {kKindOrdinary, 0x01, {0x11}, 0, kWideSlot, 0, 0, 0});
  // 9304: a SET whose value reads back different.
  PutRow("9304", {kKindOrdinary, 0x01, {0x11}, 0, kDiffersSlot, 0, 0, 0});
  // 9305: no fields at all, shown on "#".
  PutRow("9305", {kKindOrdinary, 0x00, {0}, 0, kPairSlot, 0, 0, 0});
  // 9306: nothing to type, stored on "#".
  PutRow("9306", {kKindNoFields, 0x00, {0}, 0, kPairSlot, 0, 0, 0});
  // 9307: an address field of 1 or 2 digits, then one 1-digit data field.
  PutRow("9307", {kKindOrdinary, 0x11, {0x12, 0x11}, 1, kPairSlot, 0, 0, 0});
}

// Keys on terminal 1; '<' stands for backspace.
inline void Type(const char* keys) {
  for (const char* p = keys; *p; ++p) {
    KeyTerminal() = 1;
    KeyContext.current_terminal = 1;
    KeyContext.key_word = *p == '<' ? kKeyBackspace : static_cast<uint8_t>(*p);
    HandleKey();
  }
}

inline void Press(uint16_t key) {
  KeyTerminal() = 1;
  KeyContext.current_terminal = 1;
  KeyContext.key_word = key;
  HandleKey();
}

inline EntryRecord& Terminal1() { return EntryRecords[0]; }

// All 27 columns with the trailing blanks removed.
inline std::string Shown(const EntryRecord& r = Terminal1()) {
  std::string s(r.line, kEntryLineColumns);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetImage();
    InstallTestTables();
    g_stored = 101;
    g_show_width = 1;
    g_show_text = nullptr;
    g_sets = g_shows = 0;
    g_list_left = 0;
  }
  void TearDown() override { RestoreCommandTables(); }
};

}  // namespace test_rows
