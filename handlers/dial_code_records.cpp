// Dial-code owner and record handlers: where a dial code is used in the numbering plan (slot
// 22, show only), a text table (slot 20), a digit in a low nibble (slot 21), a mode with a
// value or a number (slot 23), a flag bit at an index (slot 24), the fields, code numbers and
// terminal bytes of the four 39-byte records (slots 26 and 28), the mode and level fields of
// the four entries of image area 7 (slots 25 and 27), small choices (slot 29) and a four-digit
// value (slot 54).
#include "handlers/dial_code_records.h"

#include "engine/bit_fields.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/number_plan.h"
#include "engine/port_codes.h"
#include "engine/regions.h"
#include "handlers/kit.h"

// --- Shared: the four 39-byte records (slots 24, 26, 28) and the four entries of image area 7
// (slots 24, 25, 27).

namespace {

constexpr int kFourEntryArea = 7;
constexpr int kFourEntrySize = 4;
constexpr int kFourEntries = 4;

uint8_t* FourEntryRecord(int entry) { return AreaRecord(kFourEntryArea, kFourEntrySize, entry); }

}  // namespace

// --- Slot 20: image area 10, ten entries of 12 bytes; ten characters each.

namespace {

constexpr int kTextArea = 10;
constexpr int kTextEntrySize = 12;
constexpr int kTextChars = 10;
constexpr int kLastTextEntry = 9;

uint8_t* TextEntry(const EntryRecord* r) {
  uint8_t entry = ParseByteField(r, FirstFieldColumn(), 1, 0, kLastTextEntry);
  return entry == kInvalidByte ? nullptr : AreaRecord(kTextArea, kTextEntrySize, entry + 1);
}

}  // namespace

uint8_t SetTextTable(EntryRecord* r) {
  uint8_t* text = TextEntry(r);
  if (text == nullptr) return kHandlerInvalid;
  return StoreTextAsTyped(r, FirstFieldColumn() + 2, kTextChars, text);
}

uint8_t ShowTextTable(EntryRecord* r) {
  const uint8_t* text = TextEntry(r);
  if (text == nullptr) return kHandlerInvalid;
  return ShowTextZeroAsBlank(r, text, kTextChars);
}

// --- Slot 21: one digit in the low nibble; "0" is kept as 10 and "00" as 0.

namespace {

struct DigitByteVariant {
  ByteTarget target;
};
constexpr uint8_t kZeroDigitNibble = 10;
constexpr DigitByteVariant kDigitBytes[] = {
    /* 0 */ {NoTarget()},
    /* 1 */ {AreaByte(kAreaSystemByteBlock, 14)},
    /* 2 */ {AreaByte(18, 0)},
    /* 3 */ {AreaByte(18, 8)},
    /* 4 */ {AreaByte(18, 10)},
};

}  // namespace

uint8_t SetDigitByte(EntryRecord* r) {
  const DigitByteVariant* v;
  uint8_t* byte = CurrentVariantByte(kDigitBytes, &v);
  if (byte == nullptr) return kHandlerInvalid;
  const int c = FirstFieldColumn();
  uint8_t value;
  if (CountDigits(r->line + c, 2) == 1) {
    value = LineAt(r, c) == '0' ? kZeroDigitNibble : static_cast<uint8_t>(LineAt(r, c) - '0');
  } else if (ParseByteField(r, c, 2, 0, 0) == 0) {
    value = 0;
  } else {
    return kHandlerInvalid;
  }
  return StoreField(kLowNibbleField, value, byte);
}

uint8_t ShowDigitByte(EntryRecord* r) {
  const DigitByteVariant* v;
  const uint8_t* byte = CurrentVariantByte(kDigitBytes, &v);
  if (byte == nullptr || !HasShowRoom(r, 2)) return kHandlerInvalid;
  uint8_t nibble = GetLowNibble(byte);
  if (nibble == 0) {
    AppendText(r, "00");
    return kHandlerOk;
  }
  return ShowChar(r, nibble == kZeroDigitNibble ? '0' : NibbleToHexChar(nibble));
}

// --- Slot 22: where a dial code is used in the numbering-plan tables (show only).

namespace {

constexpr int kMaxDialCodeDigits = 4;
constexpr uint8_t kClassLengthBits = 0x03;   // code length less one
constexpr uint8_t kClassTwoByteCode = 0x02;  // three- and four-digit codes
constexpr unsigned kFirst700Code = 700;
constexpr unsigned kFirst601Code = 601;
constexpr unsigned kNowhere = 99;

}  // namespace

uint8_t ShowDialCodeOwner(EntryRecord* r) {
  const int c = FirstFieldColumn();
  const int n = CountDigits(r->line + c, kMaxDialCodeDigits);
  uint8_t nibble[kMaxDialCodeDigits];
  for (int i = 0; i < kMaxDialCodeDigits; ++i) nibble[i] = DigitToNibble(LineAt(r, c + i));
  const uint8_t g = static_cast<uint8_t>(nibble[0] << 4 | nibble[1]);
  const uint8_t h = static_cast<uint8_t>(nibble[2] << 4 | nibble[3]);
  const uint8_t dial_class = ImageArea(kAreaDialCodeClassTable)[nibble[0]];
  if (n != (dial_class & kClassLengthBits) + 1 || !HasShowRoom(r, 3)) return kHandlerInvalid;

  const uint8_t* codes00 = ImageArea(kAreaDialCodes00);
  const uint8_t* codes700 = ImageArea(kAreaDialCodes700);
  const uint8_t* codes601 = DialCodes601();
  const uint8_t* terminals = ImageArea(kAreaTerminalNumberTable);
  const bool two_bytes = (dial_class & kClassTwoByteCode) != 0;
  // A two-byte code must match both bytes; a one-byte code the first byte alone.
  auto matches = [&](const uint8_t* code) { return code[0] == g && (!two_bytes || code[1] == h); };

  if (!two_bytes) {
    for (int i = 0; i < kDialCodes00Count; ++i) {
      if (codes00[i] == g) return ShowDecimal(r, i, 2);
    }
    for (int i = 0; i < kDialCodes700Count; ++i) {
      if (codes700[i] == g) return ShowDecimal(r, kFirst700Code + i, 3);
    }
  }
  for (int i = 0; i < kDialCodes601Count; ++i) {
    if (matches(codes601 + 2 * i)) return ShowDecimal(r, kFirst601Code + i, 3);
  }
  for (int e = 0; e < kTerminalCount; ++e) {
    if (matches(terminals + kTerminalNumberEntrySize * e)) {
      AppendPortCode(r, static_cast<uint8_t>(e + 1));
      return kHandlerOk;
    }
  }
  for (int d = kFirstFurtherDestination; d <= kLastFurtherDestination; ++d) {
    if (matches(DestinationRecord(d + 1))) {
      AppendPortCode(r, static_cast<uint8_t>(d + 1));
      return kHandlerOk;
    }
  }
  return ShowDecimal(r, kNowhere, 2);
}

// --- Slot 23: a two-digit value (mode 1) or a number of up to four digits (mode 2), the
// value byte and the two number bytes chosen by variant.

namespace {

constexpr uint8_t kModeValue = 1;
constexpr uint8_t kModeNumber = 2;
constexpr uint8_t kLargestModeValue = 8;
constexpr int kModeNumberDigits = 4;

struct ModeNumberVariant {
  uint8_t* (*base)();  // nullptr: no target
  uint8_t value;       // byte of the value
  uint8_t number;      // first of the number's two bytes
};

uint8_t* Area35() { return ImageArea(35); }
uint8_t* Area58() { return ImageArea(58); }
uint8_t* ModeNumberRegion() { return ModeNumberBytes; }

constexpr ModeNumberVariant kModeNumbers[] = {
    /* 0 */ {nullptr, 0, 0},
    /* 1 */ {Area35, 6, 7},
    /* 2 */ {Area58, 0, 1},
    /* 3 */ {ModeNumberRegion, 0, 2},
};

}  // namespace

uint8_t SetModeAndNumber(EntryRecord* r) {
  const int c = FirstFieldColumn();
  const ModeNumberVariant& v = ByVariant(kModeNumbers, CurrentRow().variant);
  uint8_t mode = ParseByteField(r, c, 1, kModeValue, kModeNumber);
  if (mode == kInvalidByte || v.base == nullptr) return kHandlerInvalid;
  uint8_t* value_byte = v.base() + v.value;
  uint8_t* number = v.base() + v.number;
  const int data = c + 2;
  if (mode == kModeValue) {
    uint8_t value = ParseByteField(r, data, 2, 0, kLargestModeValue);
    if (CountDigits(r->line + data, kModeNumberDigits) != 2 || value == kInvalidByte) return kHandlerInvalid;
    *value_byte = value;
    number[0] = 0;
    number[1] = 0;
    return ReadBackResult(*value_byte == value);
  }
  uint8_t result = StoreDigits(r, data, kModeNumberDigits, number);
  *value_byte = 0;
  if (*value_byte != 0) return kHandlerDiffers;
  return result;
}

uint8_t ShowModeAndNumber(EntryRecord* r) {
  const ModeNumberVariant& v = ByVariant(kModeNumbers, CurrentRow().variant);
  uint8_t mode = ParseByteField(r, FirstFieldColumn(), 1, kModeValue, kModeNumber);
  if (mode == kInvalidByte || v.base == nullptr) return kHandlerInvalid;
  if (mode == kModeValue) return ShowDecimal(r, v.base()[v.value], 2);
  return ShowDigits(r, v.base() + v.number, kModeNumberDigits);
}

// --- Slot 24: the mask bit of a byte chosen by an index. The variants read their index in
// different forms, so they stay a switch.

namespace {

enum : uint8_t {
  kFlagOfRecord = 1,     // byte 0 of record i (0..3) of the 39-byte records
  kFlagOfAreaByte0 = 2,  // byte 0 of record i - 1 of image area 7
  kFlagOfAreaByte1 = 3,  // byte 1 of the same record
  kFlagOfTerminal = 4,   // byte 5 of the entry record of the terminal that entry n names
};
constexpr int kTerminalFlagByte = 5;

// The flag byte the index at the first field names, and the column of the flag; nullptr when
// the index is invalid or names nothing. Index 0 of the image-area-7 variants is refused: it
// would name the four bytes in front of the area.
uint8_t* IndexedFlagByte(EntryRecord* r, uint8_t variant, int* flag_column) {
  const int c = FirstFieldColumn();
  *flag_column = c + 2;
  switch (variant) {
    case kFlagOfRecord: {
      uint8_t i = ParseRecord39(r, c);
      return i == kInvalidByte ? nullptr : Records39(i);
    }
    case kFlagOfAreaByte0:
    case kFlagOfAreaByte1: {
      uint8_t i = ParseByteField(r, c, 1, 1, kFourEntries);
      if (i == kInvalidByte) return nullptr;
      uint8_t* entry = FourEntryRecord(i);
      return entry == nullptr ? nullptr : entry + (variant - kFlagOfAreaByte0);
    }
    case kFlagOfTerminal: {
      *flag_column = c + 3;
      uint8_t n = ParseByteField(r, c, 2, 1, kIndexTerminalEntries);
      if (n == kInvalidByte) return nullptr;
      EntryRecord* terminal = EntryRecordOf(IndexTerminal(n));  // none for 0 or past 128
      return terminal == nullptr ? nullptr : terminal->terminal + kTerminalFlagByte;
    }
    default: return nullptr;
  }
}

}  // namespace

uint8_t SetIndexedFlag(EntryRecord* r) {
  const CommandRow& row = CurrentRow();
  int flag_column;
  uint8_t* byte = IndexedFlagByte(r, row.variant, &flag_column);
  uint8_t flag = ParseByteField(r, flag_column, 1, 0, 1);
  if (byte == nullptr || flag == kInvalidByte || row.mask == 0) return kHandlerInvalid;
  return StoreMaskBits(row.mask, flag, byte);
}

uint8_t ShowIndexedFlag(EntryRecord* r) {
  const CommandRow& row = CurrentRow();
  int flag_column;
  const uint8_t* byte = IndexedFlagByte(r, row.variant, &flag_column);
  if (byte == nullptr || row.mask == 0) return kHandlerInvalid;
  return ShowChar(r, MaskBitsChar(row.mask, byte));
}

// --- Slots 25 and 27: the mode (bits 3-2) and the level (bits 7-5) of byte 0 of an entry of
// image area 7.

namespace {

uint8_t* FourEntryByte(const EntryRecord* r) {
  uint8_t entry = ParseByteField(r, FirstFieldColumn(), 1, 1, kFourEntries);
  return entry == kInvalidByte ? nullptr : FourEntryRecord(entry);
}

constexpr uint8_t kLargestFourEntryMode = 2;
constexpr uint8_t kLargestFourEntryLevel = 5;

uint8_t SetFourEntryField(EntryRecord* r, const BitField& field, uint8_t largest) {
  uint8_t* byte = FourEntryByte(r);
  uint8_t value = ParseByteField(r, FirstFieldColumn() + 2, 1, 0, largest);
  if (byte == nullptr || value == kInvalidByte) return kHandlerInvalid;
  return StoreField(field, value, byte);
}

uint8_t ShowFourEntryField(EntryRecord* r, const BitField& field) {
  const uint8_t* byte = FourEntryByte(r);
  if (byte == nullptr) return kHandlerInvalid;
  return ShowChar(r, NibbleToHexChar(field.get(byte)));
}

}  // namespace

uint8_t SetFourEntryMode(EntryRecord* r) { return SetFourEntryField(r, kBits32Field, kLargestFourEntryMode); }
uint8_t ShowFourEntryMode(EntryRecord* r) { return ShowFourEntryField(r, kBits32Field); }
uint8_t SetFourEntryLevel(EntryRecord* r) { return SetFourEntryField(r, kBits765Field, kLargestFourEntryLevel); }
uint8_t ShowFourEntryLevel(EntryRecord* r) { return ShowFourEntryField(r, kBits765Field); }

// --- Slot 26: a field of record i of the 39-byte records.

namespace {

struct RecordFieldVariant {
  const BitField* field;
  uint8_t largest;
  uint8_t offset;  // byte of the record
};
constexpr RecordFieldVariant kRecordFields[] = {
    /* 0 */ {nullptr, 0, 0},
    /* 1 */ {&kBits10Field, 2, 0},
    /* 2 */ {&kBits210Field, 4, 2},
    /* 3 */ {&kBits54Field, 3, 0},
    /* 4 */ {&kBits76Field, 3, 0},
};

}  // namespace

uint8_t SetRecordField(EntryRecord* r) {
  const RecordFieldVariant& v = ByVariant(kRecordFields, CurrentRow().variant);
  const int c = FirstFieldColumn();
  uint8_t record = ParseRecord39(r, c);
  uint8_t value = ParseByteField(r, c + 2, 1, 0, v.largest);
  if (v.field == nullptr || record == kInvalidByte || value == kInvalidByte) return kHandlerInvalid;
  return StoreField(*v.field, value, Records39(record) + v.offset);
}

bool RecordFieldChoices(const CommandRow& row, int field, FieldChoices* out) {
  const RecordFieldVariant& v = ByVariant(kRecordFields, row.variant);
  return field == 1 && v.field != nullptr && AddChoices(out, 0, v.largest, 1);
}

uint8_t ShowRecordField(EntryRecord* r) {
  const RecordFieldVariant& v = ByVariant(kRecordFields, CurrentRow().variant);
  uint8_t record = ParseRecord39(r, FirstFieldColumn());
  if (v.field == nullptr || record == kInvalidByte) return kHandlerInvalid;
  return ShowChar(r, NibbleToHexChar(v.field->get(Records39(record) + v.offset)));
}

// --- Slot 28: three 16-digit numbers and three terminal bytes of record i.

namespace {

constexpr int kFirstRecordNumberItem = 1;
constexpr int kLastRecordNumberItem = 3;
constexpr int kLastRecordItem = 6;
constexpr int kRecordNumberDigits = 16;
constexpr int kRecordNumberBytes = 8;
constexpr int kRecordNumberClearDigits = 3;  // "000"
constexpr int kRecordTerminalBase = 25;      // item k at record byte 25 + k
constexpr int kTerminalCodeChars = 3;
constexpr uint8_t kSpecialTerminalByte = 240;  // typed and shown as "188"
constexpr unsigned kSpecialTerminalCode = 188;
constexpr int kRecordNumbersOffset = 5;  // number k at record byte 5 + 8(k - 1)

uint8_t* RecordNumber(int record, int item) {
  return RecordAt(Records39(record) + kRecordNumbersOffset, kRecords39Size - kRecordNumbersOffset, kRecordNumberBytes,
                  item);
}

struct RecordItem {
  uint8_t record;
  uint8_t item;
};

bool ParseRecordItem(const EntryRecord* r, RecordItem* out) {
  const int c = FirstFieldColumn();
  out->record = ParseRecord39(r, c);
  out->item = ParseByteField(r, c + 2, 1, kFirstRecordNumberItem, kLastRecordItem);
  return out->record != kInvalidByte && out->item != kInvalidByte;
}

}  // namespace

uint8_t SetRecordNumber(EntryRecord* r) {
  RecordItem at;
  if (!ParseRecordItem(r, &at)) return kHandlerInvalid;
  const int data = FirstFieldColumn() + 4;
  if (at.item <= kLastRecordNumberItem) {
    uint8_t* number = RecordNumber(at.record, at.item);
    if (number == nullptr) return kHandlerInvalid;
    if (IsZeroDigitsField(r, data, kRecordNumberClearDigits)) return ClearBytes(number, kRecordNumberBytes);
    return StoreDigits(r, data, kRecordNumberDigits, number);
  }
  if (!IsBlankAt(r, data + kTerminalCodeChars)) return kHandlerInvalid;
  uint8_t stored;
  uint8_t code = ParseLinePortCode(r, data);
  if (code != kInvalidPort) {
    stored = DecodePortByte(code);
  } else if (LineAt(r, data) == '1' && LineAt(r, data + 1) == '8' && LineAt(r, data + 2) == '8') {
    stored = kSpecialTerminalByte;
  } else {
    return kHandlerInvalid;
  }
  return StoreField(kWholeByteField, stored, Records39(at.record) + kRecordTerminalBase + at.item);
}

uint8_t ShowRecordNumber(EntryRecord* r) {
  RecordItem at;
  if (!ParseRecordItem(r, &at)) return kHandlerInvalid;
  if (at.item <= kLastRecordNumberItem) {
    const uint8_t* number = RecordNumber(at.record, at.item);
    if (number == nullptr) return kHandlerInvalid;
    return ShowDigits(r, number, kRecordNumberDigits);
  }
  uint8_t byte = Records39(at.record)[kRecordTerminalBase + at.item];
  if (byte == kSpecialTerminalByte) return ShowDecimal(r, kSpecialTerminalCode, 3);
  if (!HasShowRoom(r, 3)) return kHandlerInvalid;
  AppendPortCode(r, byte);
  return kHandlerOk;
}

// --- Slot 29: a choice typed from 1 and kept from 0, or kept as typed.

namespace {

struct SmallChoiceVariant {
  ByteTarget target;
  const BitField* field;
  uint8_t min;
  uint8_t max;
  uint8_t shift;  // typed value - shift is stored
};
constexpr SmallChoiceVariant kSmallChoices[] = {
    /* 0 */ {NoTarget(), nullptr, 0, 0, 0},
    /* 1 */ {AreaByte(kAreaSystemByteBlock, 6), &kBits765Field, 1, 6, 1},
    /* 2 */ {AreaByte(118, 0), &kBits210Field, 1, 6, 1},
    /* 3 */ {RegionByte(kRegionExtraSystem, 4), &kBits654Field, 1, 2, 0},
};

}  // namespace

uint8_t SetSmallChoice(EntryRecord* r) {
  const SmallChoiceVariant* v;
  uint8_t* byte = CurrentVariantByte(kSmallChoices, &v);
  if (byte == nullptr) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, FirstFieldColumn(), 1, v->min, v->max);
  if (value == kInvalidByte) return kHandlerInvalid;
  return StoreField(*v->field, value - v->shift, byte);
}

bool SmallChoiceChoices(const CommandRow& row, int field, FieldChoices* out) {
  const SmallChoiceVariant& v = ByVariant(kSmallChoices, row.variant);
  return field == 1 && v.field != nullptr && AddChoices(out, v.min, v.max, 1);
}

uint8_t ShowSmallChoice(EntryRecord* r) {
  const SmallChoiceVariant* v;
  const uint8_t* byte = CurrentVariantByte(kSmallChoices, &v);
  if (byte == nullptr) return kHandlerInvalid;
  return ShowChar(r, NibbleToHexChar(v->field->get(byte) + v->shift));
}

// --- Slot 54: a 16-bit value in the system value block.

namespace {

constexpr int kFourDigitValueByte = 6;
constexpr unsigned kLargestFourDigitValue = 9999;

}  // namespace

uint8_t SetFourDigitValue(EntryRecord* r) {
  uint16_t value = ParseWordField(r, FirstFieldColumn(), 4, 0, kLargestFourDigitValue);
  if (value == kInvalidWord) return kHandlerInvalid;
  uint8_t* bytes = ImageArea(kAreaSystemValueBlock) + kFourDigitValueByte;
  StoreWord(value, bytes);
  return ReadBackResult(LoadWord(bytes) == value);
}

uint8_t ShowFourDigitValue(EntryRecord* r) {
  return ShowDecimal(r, LoadWord(ImageArea(kAreaSystemValueBlock) + kFourDigitValueByte), 4);
}
