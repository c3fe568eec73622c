// Per-terminal flags, the data clear request and status displays:
// - slot 68: one flag bit of a terminal's byte over a range of terminals, the byte and the
//   port-code form chosen by the row's variant; slot 69: a value into two terminal bytes over a
//   range of lines;
// - slot 61: the *007 data clear request, from the maintenance terminals only;
// - slots 55 and 56: lists of terminals and single terminal bytes;
// - slots 62-66: registered numbers, a value with a flag and a mode, four-, five- and six-digit
//   codes and values;
// - SHOW of slots 34 and 67: status values of lines and terminals (nothing is stored).
#include "handlers/terminal_flags.h"

#include "engine/bit_fields.h"
#include "engine/card_slots.h"
#include "engine/change_marks.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/port_codes.h"
#include "engine/regions.h"
#include "engine/reset.h"
#include "handlers/kit.h"
#include "phonebook/records.h"

// --- Shared: the terminal test of the port walks, the system value block (slots 63, 65, 66)
// and the digit widths of slots 62, 64 and 65.

namespace {

bool IsTerminalPort(uint8_t t) { return t != kNoPort && t != kInvalidPort; }

uint8_t* SystemValues() { return ImageArea(kAreaSystemValueBlock); }

constexpr int kFourDigits = 4;
constexpr int kFiveDigits = 5;

}  // namespace

// --- Slot 68: one flag bit of a per-terminal record by internal port t (1..128), the record,
// its byte and the port-code form chosen by the variant.

namespace {

constexpr int kFourByteRecordSize = 4;
constexpr int kFlagArea127 = 127;  // 128 records of 4 bytes
constexpr int kFlagArea135 = 135;  // 128 records of 4 bytes

uint8_t* Area127Record(int t) { return AreaRecord(kFlagArea127, kFourByteRecordSize, t); }
uint8_t* Area135Record(int t) { return AreaRecord(kFlagArea135, kFourByteRecordSize, t); }
uint8_t* DestinationBytes(int t) {
  return RecordAt(DestinationRecords, sizeof DestinationRecords, kDestinationRecordSize, t);
}
uint8_t* PortTable8Bytes(int t) { return RecordAt(PortTable8, sizeof PortTable8, kPortTable8RecordSize, t); }

// What a variant does besides its store.
enum : uint8_t {
  kFlagOnly = 0,
  kFlagMarksPage,    // the terminal's page is marked changed after an equal read-back
  kFlagEmptiesBook,  // a flag that changes bit 0 empties the terminal's personal book first
};

struct TerminalFlagVariant {
  PortByte at;  // at.record nullptr: no target
  const PortForm* form;
  uint8_t after;
};

constexpr TerminalFlagVariant TF(PortRecordOf record, uint8_t offset, const PortForm& form, uint8_t after = kFlagOnly) {
  return {{record, offset}, &form, after};
}
constexpr TerminalFlagVariant kNoTerminalFlag = {{nullptr, 0}, nullptr, kFlagOnly};
constexpr int kTerminalFlagVariantCount = 44;

constexpr TerminalFlagVariant kTerminalFlagVariants[kTerminalFlagVariantCount] = {
    /*  0 */ kNoTerminalFlag,
    /*  1 */ TF(TerminalTableRecord, 0, kLineForm),
    /*  2 */ TF(TerminalTableRecord, 1, kLineForm),
    /*  3 */ TF(TerminalTableRecord, 2, kLineForm),
    /*  4 */ TF(TerminalTableRecord, 16, kLineForm),
    /*  5 */ TF(TerminalTableRecord, 17, kPlainForm),
    /*  6 */ TF(PortTable12Record, 0, kLineForm),
    /*  7 */ TF(PortTable12Record, 9, kTerminalForm),
    /*  8 */ TF(DestinationBytes, 8, kTerminalForm, kFlagMarksPage),
    /*  9 */ TF(TerminalTableRecord, 3, kLineForm),
    /* 10 */ TF(TerminalTableRecord, 16, kTerminalForm),
    /* 11 */ TF(TerminalTableRecord, 17, kTerminalForm),
    /* 12 */ TF(TerminalTableRecord, 1, kTerminalForm),
    /* 13 */ TF(Area135Record, 0, kLineForm, kFlagEmptiesBook),
    /* 14 */ TF(PortTable116Record, 0, kLineForm),
    /* 15 */ TF(PortTable116Record, 0, kLineForm),
    /* 16 */ TF(PortTable116Record, 0, kLineForm),
    /* 17 */ TF(PortTable116Record, 0, kLineForm),
    /* 18 */ TF(PortTable116Record, 0, kLineForm),
    /* 19 */ TF(PortTable116Record, 0, kLineForm),
    /* 20 */ TF(PortTable12Record, 0, kPlainForm),
    /* 21 */ TF(TerminalTableRecord, 0, kPlainForm),
    /* 22 */ TF(PortTable12Record, 0, kTerminalForm),
    /* 23 */ TF(TerminalTableRecord, 16, kPlainForm),
    /* 24 */ TF(TerminalTableRecord, 17, kLineForm),
    /* 25 */ TF(Area127Record, 1, kLineForm),
    /* 26 */ TF(PortTable116Record, 0, kTerminalForm),
    /* 27 */ TF(PortTable116Record, 0, kLineForm),
    /* 28 */ TF(PortTable116Record, 0, kLineForm),
    /* 29 */ TF(PortTable116Record, 0, kLineForm),
    /* 30 */ TF(TerminalTableRecord, 1, kTerminalForm),
    /* 31 */ TF(PortTable116Record, 0, kLineForm),
    /* 32 */ TF(TerminalTableRecord, 2, kLineForm),
    /* 33 */ TF(PortTable116Record, 0, kLineForm),
    /* 34 */ TF(TerminalTableRecord, 46, kLineForm),
    /* 35 */ TF(TerminalTableRecord, 47, kLineForm),
    /* 36 */ TF(TerminalTableRecord, 47, kLineForm),
    /* 37 */ TF(TerminalTableRecord, 46, kPlainForm),
    /* 38 */ TF(PortTable8Bytes, 0, kLineForm),
    /* 39 */ TF(PortTable8Bytes, 0, kLineForm),
    /* 40 */ TF(PortTable8Bytes, 0, kLineForm),
    /* 41 */ TF(PortTable116Record, 0, kLineForm),
    /* 42 */ TF(PortTable8Bytes, 0, kTerminalForm),
    /* 43 */ TF(PortTable8Bytes, 2, kLineForm),
};

// Empties the personal book of the terminal's extension position. Capacity type 2 keeps it.
// The whole book goes, record by record, so that no record is left half cleared.
void EmptyTerminalBook(uint8_t t) {
  int type = CurrentCapacityType();
  if (type == 2) return;
  int block = PersonalBlockIndex(PortSlotToNumber(t));
  if (block >= 0) EmptyMyBlock(type, block);
}

}  // namespace

uint8_t SetTerminalFlag(EntryRecord* r) {
  const CommandRow& row = CurrentRow();
  const TerminalFlagVariant& v = ByVariant(kTerminalFlagVariants, row.variant);
  AddressRange range;
  if (v.at.record == nullptr || row.mask == 0) return kHandlerInvalid;
  if (!ParsePortRange(r, FirstFieldColumn(), v.form->parse, &range)) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, range.next, 1, 0, 1);
  if (value == kInvalidByte) return kHandlerInvalid;
  for (int index = range.first; index <= range.last; index = NextTypedPortIndex(index)) {
    uint8_t t = v.form->decode(static_cast<uint8_t>(index));
    if (!IsTerminalPort(t)) continue;
    uint8_t* byte = PortByteOf(v.at, t);
    if (byte == nullptr) return kHandlerInvalid;
    if (v.after == kFlagEmptiesBook && value != (*byte & 1)) EmptyTerminalBook(t);
    uint8_t result = StoreMaskBits(row.mask, value, byte);
    if (result != kHandlerOk) return result;  // the terminals done so far keep their bit
    if (v.after == kFlagMarksPage) MarkPageChanged(t);
  }
  return kHandlerOk;
}

uint8_t ShowTerminalFlag(EntryRecord* r) {
  const CommandRow& row = CurrentRow();
  const TerminalFlagVariant& v = ByVariant(kTerminalFlagVariants, row.variant);
  AddressRange range;
  if (v.at.record == nullptr || row.mask == 0 || !OpenPortShow(r, v.form->parse, 1, &range)) return kHandlerInvalid;
  uint8_t t = v.form->decode(range.first);
  if (!IsTerminalPort(t)) return kHandlerInvalid;
  const uint8_t* byte = PortByteOf(v.at, t);
  if (byte == nullptr) return kHandlerInvalid;
  return ShowChar(r, MaskBitsChar(row.mask, byte));
}

// --- Slot 69: a value 0..5 into bits 7-5 of two TerminalRecord bytes over a range of lines.

namespace {

constexpr PortByte kModeByteA = {TerminalTableRecord, 20};
constexpr PortByte kModeByteB = {TerminalTableRecord, 28};
constexpr uint8_t kModeMax = 5;

}  // namespace

uint8_t SetTerminalModePair(EntryRecord* r) {
  AddressRange range;
  if (!ParsePortRange(r, FirstFieldColumn(), ParseLinePortCode, &range)) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, range.next, 1, 0, kModeMax);
  if (value == kInvalidByte) return kHandlerInvalid;
  for (int index = range.first; index <= range.last; index = NextTypedPortIndex(index)) {
    const uint8_t port = DecodePortByte(static_cast<uint8_t>(index));
    uint8_t* a = PortByteOf(kModeByteA, port);
    uint8_t* b = PortByteOf(kModeByteB, port);
    if (a == nullptr || b == nullptr) return kHandlerInvalid;
    uint8_t result = StoreField(kBits765Field, value, a);
    if (result == kHandlerOk) result = StoreField(kBits765Field, value, b);
    if (result != kHandlerOk) return result;
  }
  return kHandlerOk;
}

uint8_t ShowTerminalModePair(EntryRecord* r) {
  AddressRange range;
  if (!OpenPortShow(r, ParseLinePortCode, 1, &range)) return kHandlerInvalid;
  const uint8_t* byte = PortByteOf(kModeByteA, DecodePortByte(range.first));
  if (byte == nullptr) return kHandlerInvalid;
  return ShowChar(r, NibbleToHexChar(GetBits765(byte)));
}

// --- Slot 61: the *007 data clear request (variant 0, from the maintenance terminals only) and
// the marking of every change mark (variant 1).

namespace {

constexpr int kClearPromptColumns = 12;  // the answer follows the prompt that replaced "00"
constexpr uint8_t kClearedMarker[4] = {0xFF, 0xFF, 0xFF, 0x00};
enum : uint8_t { kClearData = 0, kClearMarksChanged = 1 };

}  // namespace

uint8_t RequestDataClear(EntryRecord* r) {
  uint8_t variant = CurrentRow().variant;
  if (variant != kClearData && variant != kClearMarksChanged) return kHandlerInvalid;
  if (variant == kClearData && !IsMaintenanceTerminal(KeyContext.current_terminal)) return kHandlerInvalid;
  uint8_t answer = ParseByteField(r, FirstFieldColumn() + kClearPromptColumns, 1, 0, 1);
  if (answer == kInvalidByte) return kHandlerInvalid;
  if (answer == 0) return kHandlerOk;
  if (variant == kClearData) {
    uint8_t* marker = ImageArea(kAreaDataClearMarker);
    for (int i = 0; i < 4; ++i) marker[i] = kClearedMarker[i];
    ClearNameListIndexes();
    return kHandlerOk;
  }
  bool all_marked = true;
  for (int i = 0; i < kChangeMarkBytes; ++i) {
    ChangeMarkBlock[i] = 255;
    if (ChangeMarkBlock[i] != 255) all_marked = false;
  }
  return ReadBackResult(all_marked);
}

// --- Slot 55: lists of terminals, a position 1..size each.

namespace {

struct TerminalList {
  uint8_t* (*first)();  // nullptr: no target
  uint8_t lowest;       // 0: position 0 with "000" empties the list
  uint8_t size;
  PortParser parse;
  uint8_t (*decode)(uint8_t index);
};

constexpr int kListSystemFirst = 34;  // SystemByteBlock bytes 34-41
constexpr int kListArea = 80;
constexpr int kListRestrictedFirst = 0;  // area 80 bytes 0-7
constexpr int kListSecondFirst = 21;     // area 80 bytes 21-29

uint8_t* SystemList() { return SystemByteBlock() + kListSystemFirst; }
uint8_t* RestrictedList() { return ImageArea(kListArea) + kListRestrictedFirst; }
uint8_t* SecondList() { return ImageArea(kListArea) + kListSecondFirst; }

constexpr TerminalList kTerminalLists[] = {
    /* 0 */ {nullptr, 0, 0, nullptr, nullptr},
    /* 1 */ {SystemList, 0, 8, ParseTerminalPortCode, DecodePortCode},
    /* 2 */ {RestrictedList, 1, 8, ParseRestrictedLinePortCode, DecodePortByte},
    /* 3 */ {SecondList, 0, 9, ParseTerminalPortCode, DecodePortCode},
};

}  // namespace

uint8_t SetTerminalListEntry(EntryRecord* r) {
  const TerminalList& list = ByVariant(kTerminalLists, CurrentRow().variant);
  if (list.first == nullptr) return kHandlerInvalid;
  int c = FirstFieldColumn();
  uint8_t p = ParseByteField(r, c, 1, list.lowest, list.size);
  uint8_t code = list.parse(r, c + 2);
  if (p == kInvalidByte || code == kInvalidPort) return kHandlerInvalid;
  uint8_t* bytes = list.first();
  if (p == 0) {
    if (code != kNoPort) return kHandlerInvalid;
    for (int i = 0; i < list.size; ++i) {
      bytes[i] = 0;
      if (bytes[i] != 0) return kHandlerDiffers;
    }
    return kHandlerOk;
  }
  return StoreField(kWholeByteField, list.decode(code), bytes + p - 1);
}

uint8_t ShowTerminalListEntry(EntryRecord* r) {
  const TerminalList& list = ByVariant(kTerminalLists, CurrentRow().variant);
  if (list.first == nullptr) return kHandlerInvalid;
  uint8_t p = ParseByteField(r, FirstFieldColumn(), 1, 1, list.size);
  if (p == kInvalidByte || !HasShowRoom(r, 3)) return kHandlerInvalid;
  AppendPortCode(r, list.first()[p - 1]);
  return kHandlerOk;
}

// --- Slot 56: one terminal byte. Every variant that is not listed names area 80 byte 19.

namespace {

struct NumberByteVariant {
  ByteTarget target;
  const PortForm* form;
  bool refuses_low_lines;  // internal bytes 1-4 and 9-10 ("101".."106") are refused
  bool marks_settings;
};

constexpr NumberByteVariant kNumberByteVariants[] = {
    /* 0 */ {AreaByte(80, 19), &kLineForm, false, false},
    /* 1 */ {AreaByte(40, 7), &kLineForm, false, false},
    /* 2 */ {AreaByte(55, 6), &kLineForm, true, false},
    /* 3 */ {AreaByte(63, 3), &kLineForm, false, false},
    /* 4 */ {RegionByte(kRegionWatched, 13), &kTerminalForm, false, true},
    /* 5 */ {AreaByte(kAreaSystemByteBlock, 1), &kLineForm, false, false},
};

bool IsLowLinePort(uint8_t t) { return (t >= 1 && t <= 4) || t == 9 || t == 10; }

}  // namespace

uint8_t SetTerminalNumberByte(EntryRecord* r) {
  const NumberByteVariant& v = ByVariant(kNumberByteVariants, CurrentRow().variant);
  uint8_t* byte = ResolveTarget(v.target, 0);
  uint8_t code = v.form->parse(r, FirstFieldColumn());
  if (byte == nullptr || code == kInvalidPort) return kHandlerInvalid;
  uint8_t t = v.form->decode(code);
  if (v.refuses_low_lines && IsLowLinePort(t)) return kHandlerInvalid;
  uint8_t result = StoreField(kWholeByteField, t, byte);
  if (result == kHandlerOk && v.marks_settings) SettingsChangedFlag() = 255;
  return result;
}

uint8_t ShowTerminalNumberByte(EntryRecord* r) {
  const NumberByteVariant& v = ByVariant(kNumberByteVariants, CurrentRow().variant);
  const uint8_t* byte = ResolveTarget(v.target, 0);
  if (byte == nullptr || !HasShowRoom(r, 3)) return kHandlerInvalid;
  AppendPortCode(r, *byte);
  return kHandlerOk;
}

// --- Slot 62: registered numbers: four digits (variant 1), ten digits of the row's item
// record (variant 2), sixteen digits (variant 3).

namespace {

constexpr int kShortNumberByte = 8;  // RegisteredNumberBlock bytes 8-9, four digits
constexpr int kShortNumberDigits = 4;
constexpr int kLongNumberDigits = 16;  // RegisteredNumberBlock bytes 0-7
constexpr int kRecordNumberArea = 53;
constexpr int kRecordNumberByte = 2;  // five bytes at 2 + 16 x item
constexpr int kRecordNumberSize = 16;
constexpr int kRecordNumberDigits = 10;
enum : uint8_t { kVariantShortNumber = 1, kVariantRecordNumber = 2 };

uint8_t* ShortNumber(uint8_t) { return RegisteredNumberBlock + kShortNumberByte; }
uint8_t* LongNumber(uint8_t) { return RegisteredNumberBlock; }
// Item i names record i + 1 of the eight.
uint8_t* RecordNumber(uint8_t item) {
  uint8_t* record = AreaRecord(kRecordNumberArea, kRecordNumberSize, item + 1);
  return record ? record + kRecordNumberByte : nullptr;
}

struct RegisteredNumberVariant {
  uint8_t* (*number)(uint8_t item);  // nullptr: no target
  uint8_t digits;
};

constexpr RegisteredNumberVariant kRegisteredNumbers[] = {
    /* 0 */ {nullptr, 0},
    /* 1 */ {ShortNumber, kShortNumberDigits},
    /* 2 */ {RecordNumber, kRecordNumberDigits},
    /* 3 */ {LongNumber, kLongNumberDigits},
};

// The number of the row's variant and item and its digit width, or nullptr.
uint8_t* RegisteredNumberOf(const CommandRow& row, int* digits) {
  const RegisteredNumberVariant& v = ByVariant(kRegisteredNumbers, row.variant);
  if (v.number == nullptr) return nullptr;
  *digits = v.digits;
  return v.number(row.item);
}

// A lone "0" or "B" empties a number.
bool IsClearingMark(const EntryRecord* r, int column) {
  char c = LineAt(r, column);
  return (c == '0' || c == 'B') && LineAt(r, column + 1) == ' ';
}

}  // namespace

uint8_t SetRegisteredNumber(EntryRecord* r) {
  const CommandRow& row = CurrentRow();
  int width = 0;
  uint8_t* number = RegisteredNumberOf(row, &width);
  if (number == nullptr) return kHandlerInvalid;
  int c = FirstFieldColumn();
  int n = DigitsAt(r, c, kLongNumberDigits);
  if (row.variant == kVariantShortNumber) {
    // Five digits only as five zeros, which clear the number; fewer are stored as typed.
    if (n == kFiveDigits) {
      if (IsFieldNonZero(r, c, kFiveDigits)) return kHandlerInvalid;
      return ClearBytes(number, kShortNumberDigits / 2);
    }
    if (n < 1 || n > kFiveDigits) return kHandlerInvalid;
  } else if (IsClearingMark(r, c)) {
    return ClearBytes(number, width / 2);
  } else if (row.variant == kVariantRecordNumber ? (n != 9 && n != kRecordNumberDigits) : (n < 1 || n > width)) {
    return kHandlerInvalid;
  }
  return StoreDigits(r, c, width, number);
}

uint8_t ShowRegisteredNumber(EntryRecord* r) {
  int width = 0;
  const uint8_t* number = RegisteredNumberOf(CurrentRow(), &width);
  if (number == nullptr) return kHandlerInvalid;
  return ShowDigits(r, number, width);
}

// --- Slot 63: a value 001..999 in a word of the system value block, with a flag and a mode in
// a byte of it.

namespace {

struct ValueFlagModeVariant {
  int8_t word;  // of the system value block; -1: no target
  int8_t bits;
};
constexpr ValueFlagModeVariant kValueFlagModes[] = {
    /* 0 */ {-1, -1},
    /* 1 */ {8, 16},
    /* 2 */ {10, 22},
};
constexpr uint8_t kValueFlagBit = 0x04;
constexpr uint8_t kValueFieldBits = 0x07;  // the flag and the mode
constexpr uint8_t kValueModeHighest = 2;

}  // namespace

uint8_t SetValueFlagMode(EntryRecord* r) {
  const ValueFlagModeVariant& at = ByVariant(kValueFlagModes, CurrentRow().variant);
  if (at.word < 0) return kHandlerInvalid;
  int c = FirstFieldColumn();
  uint8_t* word = SystemValues() + at.word;
  uint8_t* bits = SystemValues() + at.bits;
  uint16_t w = ParseWordField(r, c, 3, 0, 999);
  if (w == 0 && IsBlankAt(r, c + 4)) {
    StoreWord(0, word);
    *bits = static_cast<uint8_t>(*bits & ~kValueFieldBits);
    return ReadBackResult(LoadWord(word) == 0 && (*bits & kValueFieldBits) == 0);
  }
  uint8_t f = ParseByteField(r, c + 4, 1, 0, 1);
  uint8_t m = ParseByteField(r, c + 6, 1, 0, kValueModeHighest);
  if (w == kInvalidWord || w == 0 || f == kInvalidByte || m == kInvalidByte) return kHandlerInvalid;
  StoreWord(w, word);
  *bits = static_cast<uint8_t>(f ? *bits | kValueFlagBit : *bits & ~kValueFlagBit);
  SetBits10(m, bits);
  return ReadBackResult(LoadWord(word) == w && GetBits10(bits) == m);
}

// The flag (field 2) and the mode (field 3); the value is a number.
bool ValueFlagModeChoices(const CommandRow& row, int field, FieldChoices* out) {
  if (ByVariant(kValueFlagModes, row.variant).word < 0) return false;
  if (field == 2) return AddChoices(out, 0, 1, 1);
  return field == 3 && AddChoices(out, 0, kValueModeHighest, 1);
}

uint8_t ShowValueFlagMode(EntryRecord* r) {
  const ValueFlagModeVariant& at = ByVariant(kValueFlagModes, CurrentRow().variant);
  if (at.word < 0 || !HasShowRoom(r, 7)) return kHandlerInvalid;
  const uint8_t* bits = SystemValues() + at.bits;
  AppendNumber(r, LoadWord(SystemValues() + at.word), 3, 10);
  AppendChar(r, ',');
  AppendChar(r, (*bits & kValueFlagBit) ? '1' : '0');
  AppendChar(r, ',');
  AppendChar(r, NibbleToHexChar(GetBits10(bits)));
  return kHandlerOk;
}

// --- Slot 64: four digits, SystemByteBlock bytes 28-29 or 30-31.

namespace {

constexpr int kFourDigitCodeBytes[] = {-1, 28, 30};

}  // namespace

uint8_t SetFourDigitCode(EntryRecord* r) {
  int offset = ByVariant(kFourDigitCodeBytes, CurrentRow().variant);
  if (offset < 0) return kHandlerInvalid;
  uint8_t* code = SystemByteBlock() + offset;
  int c = FirstFieldColumn();
  int n = DigitsAt(r, c, kFourDigits + 1);
  if (n == 2 && !IsFieldNonZero(r, c, 2)) return ClearBytes(code, 2);
  if (n != kFourDigits) return kHandlerInvalid;
  return StoreDigits(r, c, kFourDigits, code);
}

uint8_t ShowFourDigitCode(EntryRecord* r) {
  int offset = ByVariant(kFourDigitCodeBytes, CurrentRow().variant);
  if (offset < 0) return kHandlerInvalid;
  return ShowDigits(r, SystemByteBlock() + offset, kFourDigits);
}

// --- Slot 65: five-digit values: the system number (variant 1, which also raises the change
// notice), four digits of image area 99 (variant 2), five digits of image area 80 (variant 3).

namespace {

constexpr int kSystemNumberByte = 13;  // SystemValueBlock bytes 13-15
constexpr int kNoticeArea = 125;
constexpr int kNoticeByte = 5;
constexpr uint8_t kNoticeBit = 0x01;
constexpr int kShortValueArea = 99;  // bytes 0-1, four digits
constexpr int kLongValueArea = 80;   // bytes 31-33, five digits
constexpr int kLongValueByte = 31;
enum : uint8_t { kVariantSystemNumber = 1, kVariantShortValue, kVariantLongValue };

uint8_t* SystemNumber() { return SystemValues() + kSystemNumberByte; }
uint8_t* ShortValue() { return ImageArea(kShortValueArea); }
uint8_t* LongValue() { return ImageArea(kLongValueArea) + kLongValueByte; }

struct FiveDigitVariant {
  uint8_t* (*number)();  // nullptr: no target
  uint8_t digits;        // shown
};

constexpr FiveDigitVariant kFiveDigitValues[] = {
    /* 0 */ {nullptr, 0},
    /* 1 */ {SystemNumber, kFiveDigits},
    /* 2 */ {ShortValue, kFourDigits},
    /* 3 */ {LongValue, kFiveDigits},
};

}  // namespace

uint8_t SetFiveDigitValue(EntryRecord* r) {
  const uint8_t variant = CurrentRow().variant;
  const FiveDigitVariant& v = ByVariant(kFiveDigitValues, variant);
  if (v.number == nullptr) return kHandlerInvalid;
  uint8_t* number = v.number();
  int c = FirstFieldColumn();
  int n = DigitsAt(r, c, kFiveDigits + 1);
  bool leading_zero = LineAt(r, c) == '0';
  // Each value has its own clear form and its own rule for a leading zero.
  switch (variant) {
    case kVariantSystemNumber: {
      if (n != kFiveDigits || (leading_zero && IsFieldNonZero(r, c, kFiveDigits))) return kHandlerInvalid;
      PackDigits(r, kFiveDigits, c, number);
      uint8_t result = CompareDigits(r, kFourDigits, c, number);
      if (result == kHandlerOk) {
        ImageArea(kNoticeArea)[kNoticeByte] |= kNoticeBit;
        ChangeNoticeByte |= kNoticeBit;
      }
      return result;
    }
    case kVariantShortValue:
      if (n == kFiveDigits) {
        if (IsFieldNonZero(r, c, kFiveDigits)) return kHandlerInvalid;
        return ClearBytes(number, 2);
      }
      if (n < 1 || n > kFiveDigits) return kHandlerInvalid;
      return StoreDigits(r, c, kFourDigits, number);  // a blank packs as an empty nibble
    default:
      if (IsLoneZero(r, c)) return ClearBytes(number, 3);
      if (n < 1 || n > kFiveDigits || leading_zero) return kHandlerInvalid;
      return StoreDigits(r, c, kFiveDigits, number);
  }
}

uint8_t ShowFiveDigitValue(EntryRecord* r) {
  const FiveDigitVariant& v = ByVariant(kFiveDigitValues, CurrentRow().variant);
  if (v.number == nullptr) return kHandlerInvalid;
  return ShowDigits(r, v.number(), v.digits);
}

// --- Slot 66: six digits, the first dword of the system value block.

namespace {

constexpr int kSixDigits = 6;
constexpr uint32_t kSixDigitMax = 999999;

}  // namespace

uint8_t SetSixDigitNumber(EntryRecord* r) {
  uint32_t value = ParseLongField(r, FirstFieldColumn(), kSixDigits, 0, kSixDigitMax);
  if (value == kInvalidLong) return kHandlerInvalid;
  StoreDword(value, SystemValues());
  return ReadBackResult(LoadDword(SystemValues()) == value);
}

uint8_t ShowSixDigitNumber(EntryRecord* r) {
  if (!HasShowRoom(r, kSixDigits)) return kHandlerInvalid;
  AppendLongNumber(r, LoadDword(SystemValues()), kSixDigits, 10);
  return kHandlerOk;
}

// --- SHOW of slot 34: status values of line n: a nibble of image area 121 (variant 1), the
// port its terminal shows (variant 2), a flag and a two-bit value of image area 39 (variant 3).

namespace {

constexpr int kStatusNibbleArea = 121;
constexpr int kStatusNibbleSize = 12;
constexpr int kStatusPairArea = 39;
constexpr int kStatusPairSize = 24;
constexpr int kStatusPairByte = 16;  // of the record after line n's
constexpr int kLineCount = 8;
constexpr int kStatusPairLines = 7;
constexpr int kShownPortByte = 7;  // of the terminal's entry record

}  // namespace

// The variants show different things, not one thing from different places: the switch stays.
uint8_t ShowStatusValue(EntryRecord* r) {
  uint8_t variant = CurrentRow().variant;
  uint8_t highest = variant == 3 ? kStatusPairLines : kLineCount;
  uint8_t n = ParseByteField(r, FirstFieldColumn(), 2, 1, highest);
  if (n == kInvalidByte) return kHandlerInvalid;
  switch (variant) {
    case 1: {
      const uint8_t* byte = AreaRecord(kStatusNibbleArea, kStatusNibbleSize, n);
      if (byte == nullptr) return kHandlerInvalid;
      return ShowChar(r, NibbleToHexChar(GetLowNibble(byte)));
    }
    case 2: {
      // The line's terminal comes from the card-slot model: only a terminal 1..128 names an
      // entry record.
      const EntryRecord* terminal = EntryRecordOf(LinePort(n));
      if (terminal == nullptr || !HasShowRoom(r, 3)) return kHandlerInvalid;
      AppendPortCode(r, terminal->terminal[kShownPortByte]);
      return kHandlerOk;
    }
    case 3: {
      const uint8_t* record = AreaRecord(kStatusPairArea, kStatusPairSize, n + 1);
      if (record == nullptr || !HasShowRoom(r, 3)) return kHandlerInvalid;
      const uint8_t* byte = record + kStatusPairByte;
      AppendChar(r, (*byte & 0x40) ? '1' : '0');
      AppendChar(r, ',');
      AppendChar(r, NibbleToHexChar(GetBits10(byte)));
      return kHandlerOk;
    }
    default: return kHandlerInvalid;
  }
}

// --- SHOW of slot 67: whether a terminal is idle, from its entry record.

namespace {

constexpr uint8_t kStateBits = 0xC0;  // bits 7-6 of entry record byte 2

}  // namespace

uint8_t ShowTerminalState(EntryRecord* r) {
  uint8_t code = ParseLinePortCode(r, FirstFieldColumn());
  if (code == kInvalidPort || code == kNoPort) return kHandlerInvalid;
  const EntryRecord* terminal = EntryRecordOf(DecodePortByte(code));
  if (terminal == nullptr) return kHandlerInvalid;
  bool idle = terminal->terminal[0] == 0 && (terminal->terminal[2] & kStateBits) == 0;
  return ShowChar(r, idle ? '1' : '0');
}
