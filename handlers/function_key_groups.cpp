// The function-key request and the settings of groups 1..7. *030 (slot 160) stores nothing
// itself: it checks a key assignment and posts it into the key context with result byte 6 for
// the caller that ran the command; its SHOW reads the key table. The group slots set the bits
// (162), small values (163) and code bytes (164, 165) of group g in the group tables: image
// areas 41, 82, 150 and 39 at record g, and the group's block of `GroupBlocks`. Slot 166 sets
// two-digit settings in group blocks and record tables, slot 167 a value per terminal over a
// range of port codes, slot 168 a row of eight flags.
#include "handlers/function_key_groups.h"

#include "engine/bit_fields.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/port_codes.h"
#include "engine/regions.h"
#include "handlers/kit.h"
#include "phonebook/buttons.h"

// --- Shared: the groups 1..7 and their bytes (slots 162-165), and the two-digit codes of
// slots 164-166.

namespace {

constexpr int kLastGroup = 7;

// A byte of group g: record g of an area table, or a byte of the group's block.
constexpr uint8_t kInGroupBlock = 0xFF;
constexpr AreaRecordByte kNoGroupByte = {0, 0, 0};
constexpr AreaRecordByte InBlock(int offset) { return {kInGroupBlock, 0, static_cast<uint8_t>(offset)}; }
constexpr AreaRecordByte Area41(int offset) { return {41, 20, static_cast<uint8_t>(offset)}; }
constexpr AreaRecordByte Area82(int offset) { return {82, 4, static_cast<uint8_t>(offset)}; }
constexpr AreaRecordByte Area150(int offset) { return {150, 84, static_cast<uint8_t>(offset)}; }
constexpr AreaRecordByte Area39(int offset) { return {39, 24, static_cast<uint8_t>(offset)}; }

// nullptr when the table holds no such byte.
uint8_t* GroupByteOf(const AreaRecordByte& at, int g) {
  if (at.area == kInGroupBlock) return GroupBlock(g) + at.offset;
  return RecordByteOf(at, g);
}

uint8_t ParseGroup(const EntryRecord* r) { return ParseByteField(r, FirstFieldColumn(), 2, 1, kLastGroup); }

// Two-digit codes: a set of the values 00..31 as bits.
constexpr uint32_t Codes(int first, int last) {
  uint32_t bits = 0;
  for (int v = first; v <= last; ++v) bits |= 1u << v;
  return bits;
}
constexpr int kCodeSetLargest = 31;
constexpr int kCodeDigits = 2;

// The typed two-digit code when the set holds it, else kInvalidByte.
uint8_t ParseCodeIn(const EntryRecord* r, int column, uint32_t set) {
  uint8_t v = ParseByteField(r, column, 2, 0, kCodeSetLargest);
  return v != kInvalidByte && (set >> v & 1) != 0 ? v : kInvalidByte;
}

uint8_t ShowCodeByte(EntryRecord* r, const uint8_t* byte) {
  if (!HasShowRoom(r, 2)) return kHandlerInvalid;
  AppendCodeByte(r, *byte);
  return kHandlerOk;
}

}  // namespace

// --- Slot 160: the key table row of the telephone, the request in the key context.

namespace {

constexpr uint8_t kKeyRequestResult = 6;
constexpr int kLastKey = 99;
constexpr int kKeyStandingFor31 = 99;
constexpr int kFirstFixedKey = 31;  // keys 31 and 32 take only code 00
constexpr int kLastFixedKey = 32;
constexpr int kTwoDigitCodeMax = 69;
constexpr int kThreeDigitCodeMin = 800;
constexpr int kThreeDigitCodeMax = 999;
constexpr uint8_t kKindFunctionVoice = 28;  // stands for code 973
constexpr char kVoiceCode[] = "973";

struct KeyAddress {
  uint8_t telephone;  // internal port byte of the line code
  uint8_t typed;      // key as typed, 01..32 or 99
};

// The line code and the key; keys 33..98 have no place in the key table.
bool ParseKeyAddress(const EntryRecord* r, KeyAddress* out) {
  int c = FirstFieldColumn();
  uint8_t line = ParseLinePortCode(r, c);
  uint8_t key = ParseByteField(r, c + 4, 2, 1, kLastKey);
  if (line == kInvalidPort || line == kNoPort || key == kInvalidByte) return false;
  if (key > kButtonKeys && key != kKeyStandingFor31) return false;
  out->telephone = DecodePortByte(line);
  out->typed = key;
  return true;
}

bool IsFixedKey(int key) { return key >= kFirstFixedKey && key <= kLastFixedKey; }

}  // namespace

uint8_t SetFunctionKey(EntryRecord* r) {
  KeyAddress at;
  if (!ParseKeyAddress(r, &at)) return kHandlerInvalid;
  const int column = FirstFieldColumn() + 7;
  int code;
  if (IsBlankAt(r, column + 2)) {  // a two-digit code
    uint8_t two = ParseByteField(r, column, 2, 0, kTwoDigitCodeMax);
    if (two == kInvalidByte) return kHandlerInvalid;
    code = two;
  } else {
    uint16_t three = ParseWordField(r, column, 3, kThreeDigitCodeMin, kThreeDigitCodeMax);
    if (three == kInvalidWord) return kHandlerInvalid;
    code = three;
  }
  if (!IsAssignableFunctionCode(code)) return kHandlerInvalid;
  if (IsFixedKey(at.typed)) return code == 0 ? kHandlerOk : kHandlerInvalid;
  KeyContext.request_byte = at.telephone;
  KeyContext.request_key = static_cast<uint8_t>(at.typed == kKeyStandingFor31 ? kFirstFixedKey : at.typed);
  KeyContext.request_value = static_cast<uint16_t>(code);
  KeyContext.result = kKeyRequestResult;
  return kHandlerOk;
}

uint8_t ShowFunctionKey(EntryRecord* r) {
  KeyAddress at;
  if (!ParseKeyAddress(r, &at) || !HasShowRoom(r, 3)) return kHandlerInvalid;
  if (IsFixedKey(at.typed)) {
    AppendText(r, "00");
    return kHandlerOk;
  }
  const uint8_t* key = ButtonKey(at.telephone, at.typed == kKeyStandingFor31 ? kFirstFixedKey : at.typed);
  if (key == nullptr) return kHandlerInvalid;
  const uint8_t kind = key[0], value = key[1];
  if (kind == kKindFunction) {
    AppendChar(r, static_cast<char>('0' + (value >> 4)));
    AppendChar(r, static_cast<char>('0' + (value & 0x0F)));
  } else if (kind == kKindFunction800 || kind == kKindFunction900) {
    AppendChar(r, static_cast<char>('0' + (kind >> 4)));
    AppendChar(r, static_cast<char>('0' + (value >> 4)));
    AppendChar(r, static_cast<char>('0' + (value & 0x0F)));
  } else if (kind == kKindFunctionVoice) {
    AppendText(r, kVoiceCode);
  } else {
    AppendText(r, "00");
  }
  return kHandlerOk;
}

// --- Slot 162: the row's mask bits in a group byte, by variant.

namespace {

constexpr AreaRecordByte kGroupBitBytes[] = {
    /* 0 */ kNoGroupByte,
    /* 1 */ Area41(0),
    /* 2 */ Area82(2),
    /* 3 */ Area39(17),
    /* 4 */ InBlock(14),
};

uint8_t* GroupBitByte(const EntryRecord* r) {
  uint8_t g = ParseGroup(r);
  if (g == kInvalidByte) return nullptr;
  return GroupByteOf(ByVariant(kGroupBitBytes, CurrentRow().variant), g);
}

}  // namespace

uint8_t SetGroupBit(EntryRecord* r) {
  uint8_t flag = ParseByteField(r, FirstFieldColumn() + 3, 1, 0, 1);
  uint8_t* byte = GroupBitByte(r);
  const uint8_t mask = CurrentRow().mask;
  if (flag == kInvalidByte || byte == nullptr || mask == 0) return kHandlerInvalid;
  return StoreMaskBits(mask, flag, byte);
}

uint8_t ShowGroupBit(EntryRecord* r) {
  const uint8_t* byte = GroupBitByte(r);
  const uint8_t mask = CurrentRow().mask;
  if (byte == nullptr || mask == 0) return kHandlerInvalid;
  return ShowChar(r, MaskBitsChar(mask, byte));
}

// --- Slot 163: a field of a group byte; variant 10 three flags into one field.

namespace {

struct GroupValue {
  AreaRecordByte at;
  const BitField* field;  // nullptr: no target
  uint8_t min;
  uint8_t max;
};
constexpr uint8_t kThreeFlagsVariant = 10;
constexpr int kThreeFlags = 3;

const GroupValue kGroupValues[] = {
    /*  0 */ {kNoGroupByte, nullptr, 0, 0},
    /*  1 */ {Area41(4), &kBits32Field, 0, 3},
    /*  2 */ {Area41(5), &kBits54Field, 0, 3},
    /*  3 */ {Area41(1), &kBits32Field, 0, 3},
    /*  4 */ {InBlock(14), &kHighNibbleField, 1, 9},
    /*  5 */ {Area41(9), &kBits54Field, 0, 3},
    /*  6 */ {Area82(2), &kBits10Field, 0, 3},
    /*  7 */ {Area150(78), &kBits10Field, 0, 3},
    /*  8 */ {Area150(80), &kBits10Field, 0, 3},
    /*  9 */ {Area150(77), &kBits10Field, 0, 3},
    /* 10 */ {InBlock(19), &kBits210Field, 0, 1},
};

}  // namespace

uint8_t SetGroupValue(EntryRecord* r) {
  const uint8_t variant = CurrentRow().variant;
  const GroupValue& v = ByVariant(kGroupValues, variant);
  uint8_t g = ParseGroup(r);
  if (v.field == nullptr || g == kInvalidByte) return kHandlerInvalid;
  uint8_t* byte = GroupByteOf(v.at, g);
  if (byte == nullptr) return kHandlerInvalid;
  const int c = FirstFieldColumn();
  int value = 0;
  if (variant == kThreeFlagsVariant) {
    for (int i = 0; i < kThreeFlags; ++i) {
      uint8_t flag = ParseByteField(r, c + 3 + 2 * i, 1, 0, 1);
      if (flag == kInvalidByte) return kHandlerInvalid;
      value |= flag << i;
    }
  } else {
    value = ParseByteField(r, c + 3, 1, v.min, v.max);
    if (value == kInvalidByte) return kHandlerInvalid;
  }
  return StoreField(*v.field, value, byte);
}

bool GroupValueChoices(const CommandRow& row, int field, FieldChoices* out) {
  const GroupValue& v = ByVariant(kGroupValues, row.variant);
  if (v.field == nullptr) return false;
  if (row.variant == kThreeFlagsVariant) return field >= 1 && field <= kThreeFlags && AddChoices(out, 0, 1, 1);
  return field == 1 && AddChoices(out, v.min, v.max, 1);
}

uint8_t ShowGroupValue(EntryRecord* r) {
  const uint8_t variant = CurrentRow().variant;
  const GroupValue& v = ByVariant(kGroupValues, variant);
  uint8_t g = ParseGroup(r);
  if (v.field == nullptr || g == kInvalidByte) return kHandlerInvalid;
  const uint8_t* byte = GroupByteOf(v.at, g);
  if (byte == nullptr) return kHandlerInvalid;
  if (variant != kThreeFlagsVariant) return ShowFieldValue(r, *v.field, byte, 1);
  const uint8_t value = v.field->get(byte);
  if (!HasShowRoom(r, 2 * kThreeFlags - 1)) return kHandlerInvalid;
  for (int i = 0; i < kThreeFlags; ++i) {
    if (i > 0) AppendChar(r, ',');
    AppendChar(r, static_cast<char>('0' + (value >> i & 1)));
  }
  return kHandlerOk;
}

// --- Slot 164: code bytes at a position of the group block.

namespace {

constexpr uint8_t kCodeValueLowest = 9;  // codes of CodeValueTable from 09 to 24
constexpr uint8_t kCodeValueHighest = 24;
constexpr uint32_t kCodeValueSet = 0;  // the code is checked by CodeValueTable

struct GroupCode {
  uint8_t first_byte;     // 0: no target
  uint8_t last_position;  // highest position a SET takes
  uint8_t all_position;   // a position that writes every byte, or 0xFF
  uint32_t codes;         // kCodeValueSet, or the set of codes taken
};
constexpr uint8_t kNoAllPosition = 0xFF;
constexpr int kPositions = 4;  // positions 0..3 each name one byte

constexpr GroupCode kGroupCodes[] = {
    /* 0 */ {0, 0, kNoAllPosition, 0},
    /* 1 */ {6, 4, 4, kCodeValueSet},
    /* 2 */ {2, 3, kNoAllPosition, kCodeValueSet},
    /* 3 */ {15, 3, kNoAllPosition, Codes(10, 16) | Codes(20, 26)},
};

uint8_t ParseGroupCodeValue(const EntryRecord* r, int column, uint32_t codes) {
  if (codes != kCodeValueSet) return ParseCodeIn(r, column, codes);
  uint8_t v = ParseCodeValue(r, column);
  return v != kInvalidByte && v >= kCodeValueLowest && v <= kCodeValueHighest ? v : kInvalidByte;
}

}  // namespace

uint8_t SetGroupCode(EntryRecord* r) {
  const GroupCode& v = ByVariant(kGroupCodes, CurrentRow().variant);
  const int c = FirstFieldColumn();
  uint8_t g = ParseGroup(r);
  uint8_t j = ParseByteField(r, c + 3, 1, 0, v.last_position);
  uint8_t code = ParseGroupCodeValue(r, c + 5, v.codes);
  if (v.first_byte == 0 || g == kInvalidByte || j == kInvalidByte || code == kInvalidByte) return kHandlerInvalid;
  uint8_t* block = GroupBlock(g) + v.first_byte;
  if (j != v.all_position) return StoreCodeByte(r, c + 5, block + j);
  uint8_t result = kHandlerOk;
  for (int p = 0; p < kPositions; ++p) {
    if (StoreCodeByte(r, c + 5, block + p) != kHandlerOk) result = kHandlerDiffers;
  }
  return result;
}

bool GroupCodeChoices(const CommandRow& row, int field, FieldChoices* out) {
  const GroupCode& v = ByVariant(kGroupCodes, row.variant);
  if (field != 1 || v.first_byte == 0) return false;
  if (v.codes != kCodeValueSet) return AddChoiceBits(out, v.codes, kCodeDigits);
  return AddChoicesWhere(out, kCodeValueLowest, kCodeValueHighest, kCodeDigits, IsCodeValue);
}

uint8_t ShowGroupCode(EntryRecord* r) {
  const GroupCode& v = ByVariant(kGroupCodes, CurrentRow().variant);
  uint8_t g = ParseGroup(r);
  uint8_t j = ParseByteField(r, FirstFieldColumn() + 3, 1, 0, kPositions - 1);
  if (v.first_byte == 0 || g == kInvalidByte || j == kInvalidByte) return kHandlerInvalid;
  return ShowCodeByte(r, GroupBlock(g) + v.first_byte + j);
}

// --- Slot 165: a code byte, a digit field, or a code value in a nibble.

namespace {

enum : uint8_t { kMappedNone = 0, kMappedCodeByte, kMappedDigit, kMappedNibble };
constexpr uint32_t kMappedCodes = Codes(0, 0) | Codes(9, 9) | Codes(11, 14) | Codes(21, 24);

struct MappedCode {
  uint8_t kind;
  AreaRecordByte at;
  uint8_t min;  // digit fields
  uint8_t max;
};

constexpr MappedCode kMappedCodesByVariant[] = {
    /* 0 */ {kMappedNone, kNoGroupByte, 0, 0},
    /* 1 */ {kMappedCodeByte, Area41(13), 0, 0},
    /* 2 */ {kMappedNone, kNoGroupByte, 0, 0},
    /* 3 */ {kMappedCodeByte, Area41(12), 0, 0},
    /* 4 */ {kMappedNibble, Area41(8), 0, 0},
    /* 5 */ {kMappedDigit, Area39(17), 0, 6},
    /* 6 */ {kMappedDigit, InBlock(10), 1, 2},
};

}  // namespace

uint8_t SetMappedCode(EntryRecord* r) {
  const MappedCode& v = ByVariant(kMappedCodesByVariant, CurrentRow().variant);
  uint8_t g = ParseGroup(r);
  if (v.kind == kMappedNone || g == kInvalidByte) return kHandlerInvalid;
  const int column = FirstFieldColumn() + 3;
  uint8_t* byte = GroupByteOf(v.at, g);
  if (byte == nullptr) return kHandlerInvalid;
  if (v.kind == kMappedDigit) {
    uint8_t value = ParseByteField(r, column, 1, v.min, v.max);
    if (value == kInvalidByte) return kHandlerInvalid;
    return StoreField(kBits210Field, value, byte);
  }
  uint8_t code = ParseCodeIn(r, column, kMappedCodes);
  if (code == kInvalidByte) return kHandlerInvalid;
  if (v.kind == kMappedNibble) return StoreField(kHighNibbleField, code, byte);
  return StoreCodeByte(r, column, byte);
}

bool MappedCodeChoices(const CommandRow& row, int field, FieldChoices* out) {
  const MappedCode& v = ByVariant(kMappedCodesByVariant, row.variant);
  if (field != 1 || v.kind == kMappedNone) return false;
  if (v.kind == kMappedDigit) return AddChoices(out, v.min, v.max, 1);
  return AddChoiceBits(out, kMappedCodes, kCodeDigits);
}

uint8_t ShowMappedCode(EntryRecord* r) {
  const MappedCode& v = ByVariant(kMappedCodesByVariant, CurrentRow().variant);
  uint8_t g = ParseGroup(r);
  if (v.kind == kMappedNone || g == kInvalidByte) return kHandlerInvalid;
  const uint8_t* byte = GroupByteOf(v.at, g);
  if (byte == nullptr) return kHandlerInvalid;
  if (v.kind == kMappedDigit) return ShowFieldValue(r, kBits210Field, byte, 1);
  if (v.kind == kMappedNibble) return ShowFieldValue(r, kHighNibbleField, byte, 2);
  return ShowCodeByte(r, byte);
}

// --- Slot 166: two-digit settings of several shapes.

namespace {

enum : uint8_t {
  kShapeNone = 0,
  kShapeGroupCode,      // group 01..07, a code byte in the group block
  kShapeRecordValue,    // record 01..64 of area 57, a value 00..99
  kShapeRecordPair,     // record 01..64 of area 57, two values 00..99
  kShapePositionValue,  // "1", a position 1..3 of a four-byte area, a value 00..99
  kShapeRecordDigits,   // record 0..3 of Records39, a position 1..3, one or two digits packed
  kShapeRecordCode,     // record 0..3 of Records39, a code byte
  kShapeAcceptOnly,     // stores nothing
};

struct TwoDigitSetting {
  uint8_t shape;
  uint8_t area;    // kShapeRecordValue/Pair, kShapePositionValue
  uint8_t offset;  // byte within the block, record or record of Records39
  uint32_t codes;  // code shapes
};

constexpr int kSettingRecordArea = 57;
constexpr int kSettingRecordSize = 20;
constexpr int kSettingRecords = 64;
constexpr int kSettingValueMax = 99;
constexpr int kPositionsOfArea = 3;
constexpr int kPositionSize = 1;  // position b is byte b - 1 of its area

constexpr uint32_t kCodes383 = Codes(0, 0) | Codes(7, 9) | Codes(11, 14) | Codes(21, 24);
constexpr uint32_t kCodes402 = Codes(10, 14) | Codes(20, 24);
constexpr uint32_t kCodes381 = Codes(0, 0) | Codes(9, 14) | Codes(20, 24);
constexpr uint32_t kCodes9243 = Codes(0, 0) | Codes(10, 14) | Codes(20, 24);

constexpr TwoDigitSetting kTwoDigitSettings[] = {
    /*  0 */ {kShapeNone, 0, 0, 0},
    /*  1 */ {kShapeGroupCode, 0, 1, kCodes383},
    /*  2 */ {kShapeGroupCode, 0, 13, kCodes383},
    /*  3 */ {kShapeRecordValue, kSettingRecordArea, 14, 0},
    /*  4 */ {kShapeRecordPair, kSettingRecordArea, 14, 0},
    /*  5 */ {kShapePositionValue, 91, 0, 0},
    /*  6 */ {kShapePositionValue, 92, 0, 0},
    /*  7 */ {kShapeGroupCode, 0, 11, kCodes402},
    /*  8 */ {kShapeGroupCode, 0, 0, kCodes381},
    /*  9 */ {kShapeAcceptOnly, 0, 0, 0},
    /* 10 */ {kShapeRecordDigits, 0, 33, 0},
    /* 11 */ {kShapeRecordCode, 0, 38, 0},
};

// The byte a two-digit setting names and the column of its value; false for an invalid address
// or a record its table does not hold.
struct SettingAt {
  uint8_t* byte;
  int value;
};

bool ParseSettingAddress(const EntryRecord* r, const TwoDigitSetting& s, SettingAt* out) {
  int c = FirstFieldColumn();
  switch (s.shape) {
    case kShapeGroupCode: {
      uint8_t g = ParseByteField(r, c, 2, 1, kLastGroup);
      if (g == kInvalidByte) return false;
      *out = {GroupBlock(g) + s.offset, c + 3};
      return true;
    }
    case kShapeRecordValue:
    case kShapeRecordPair: {
      uint8_t a = ParseByteField(r, c, 2, 1, kSettingRecords);
      if (a == kInvalidByte) return false;
      uint8_t* record = AreaRecord(s.area, kSettingRecordSize, a);
      if (record == nullptr) return false;
      *out = {record + s.offset, c + 3};
      return true;
    }
    case kShapePositionValue: {
      uint8_t a = ParseByteField(r, c, 1, 1, 1);
      uint8_t b = ParseByteField(r, c + 2, 1, 1, kPositionsOfArea);
      if (a == kInvalidByte || b == kInvalidByte) return false;
      uint8_t* byte = AreaRecord(s.area, kPositionSize, b);
      if (byte == nullptr) return false;
      *out = {byte, c + 4};
      return true;
    }
    case kShapeRecordDigits: {
      uint8_t a = ParseRecord39(r, c);
      uint8_t b = ParseByteField(r, c + 2, 1, 1, kPositionsOfArea);
      if (a == kInvalidByte || b == kInvalidByte) return false;
      *out = {Records39(a) + s.offset + b, c + 4};
      return true;
    }
    case kShapeRecordCode: {
      uint8_t a = ParseRecord39(r, c);
      if (a == kInvalidByte) return false;
      *out = {Records39(a) + s.offset, c + 2};
      return true;
    }
    default: return false;
  }
}

}  // namespace

uint8_t SetTwoDigitSetting(EntryRecord* r) {
  const TwoDigitSetting& s = ByVariant(kTwoDigitSettings, CurrentRow().variant);
  if (s.shape == kShapeAcceptOnly) return kHandlerOk;
  SettingAt at;
  if (!ParseSettingAddress(r, s, &at)) return kHandlerInvalid;
  switch (s.shape) {
    case kShapeGroupCode:
      if (ParseCodeIn(r, at.value, s.codes) == kInvalidByte) return kHandlerInvalid;
      return StoreCodeByte(r, at.value, at.byte);
    case kShapeRecordCode:
      if (ParseCodeIn(r, at.value, kCodes9243) == kInvalidByte) return kHandlerInvalid;
      return StoreCodeByte(r, at.value, at.byte);
    case kShapeRecordDigits: return StoreDigits(r, at.value, 2, at.byte);
    case kShapeRecordPair: {
      uint8_t first = ParseByteField(r, at.value, 2, 0, kSettingValueMax);
      uint8_t second = ParseByteField(r, at.value + 3, 2, 0, kSettingValueMax);
      if (first == kInvalidByte || second == kInvalidByte) return kHandlerInvalid;
      at.byte[0] = first;
      at.byte[1] = second;
      return ReadBackResult(at.byte[0] == first && at.byte[1] == second);
    }
    default: {
      uint8_t value = ParseByteField(r, at.value, 2, 0, kSettingValueMax);
      if (value == kInvalidByte) return kHandlerInvalid;
      return StoreField(kWholeByteField, value, at.byte);
    }
  }
}

// The code shapes take a set of codes; the values and digits are numbers.
bool TwoDigitSettingChoices(const CommandRow& row, int field, FieldChoices* out) {
  const TwoDigitSetting& s = ByVariant(kTwoDigitSettings, row.variant);
  if (field != 1) return false;
  if (s.shape == kShapeGroupCode) return AddChoiceBits(out, s.codes, kCodeDigits);
  return s.shape == kShapeRecordCode && AddChoiceBits(out, kCodes9243, kCodeDigits);
}

uint8_t ShowTwoDigitSetting(EntryRecord* r) {
  const TwoDigitSetting& s = ByVariant(kTwoDigitSettings, CurrentRow().variant);
  SettingAt at;
  if (!ParseSettingAddress(r, s, &at)) return kHandlerInvalid;
  switch (s.shape) {
    case kShapeGroupCode:
    case kShapeRecordCode: return ShowCodeByte(r, at.byte);
    case kShapeRecordDigits: return ShowDigits(r, at.byte, 2);
    case kShapeRecordPair:
      if (!HasShowRoom(r, 5)) return kHandlerInvalid;
      AppendNumber(r, at.byte[0], 2, 10);
      AppendChar(r, ',');
      AppendNumber(r, at.byte[1], 2, 10);
      return kHandlerOk;
    default: return ShowDecimal(r, at.byte[0], 2);
  }
}

// --- Slot 167: a value per terminal over a range of port codes, in the terminal's record of
// image area 140 (4 bytes) or 83 (116 bytes).

namespace {

constexpr int kTerminalValueArea = 140;
constexpr int kTerminalValueSize = 4;
constexpr int kPortTable116Size = 116;

struct RangeValue {
  PortParser parse;  // nullptr: no target
  uint8_t max;
  AreaRecordByte at;  // record t-1 for terminal t
  const BitField* field;
};

constexpr RangeValue kRangeValues[] = {
    /* 0 */ {nullptr, 0, {0, 0, 0}, nullptr},
    /* 1 */ {ParseTerminalPortCode, 24, {kTerminalValueArea, kTerminalValueSize, 0}, &kWholeByteField},
    /* 2 */ {ParseLinePortCode, 24, {kTerminalValueArea, kTerminalValueSize, 1}, &kWholeByteField},
    /* 3 */ {ParseLinePortCode, 3, {kAreaPortTable116, kPortTable116Size, 0}, &kHighNibbleField},
};
constexpr int kRangeValueDigits = 2;

uint8_t* TerminalValueByte(const RangeValue& v, int t) { return RecordByteOf(v.at, t - 1); }

}  // namespace

uint8_t SetTerminalRangeValue(EntryRecord* r) {
  const RangeValue& v = ByVariant(kRangeValues, CurrentRow().variant);
  AddressRange range;
  if (v.parse == nullptr || !ParsePortRange(r, FirstFieldColumn(), v.parse, &range)) return kHandlerInvalid;
  if (!range.single && LineAt(r, range.next - 1) != '-') return kHandlerInvalid;
  uint8_t value = ParseByteField(r, range.next, kRangeValueDigits, 0, v.max);
  if (value == kInvalidByte) return kHandlerInvalid;
  uint8_t result = kHandlerOk;
  for (int index = range.first; index <= range.last; index = NextTypedPortIndex(index)) {
    uint8_t t = DecodePortCode(static_cast<uint8_t>(index));
    if (t == kNoPort || t == kInvalidPort) continue;
    uint8_t* byte = TerminalValueByte(v, t);
    if (byte == nullptr) return kHandlerInvalid;
    if (StoreField(*v.field, value, byte) != kHandlerOk) result = kHandlerDiffers;
  }
  return result;
}

bool TerminalRangeValueChoices(const CommandRow& row, int field, FieldChoices* out) {
  const RangeValue& v = ByVariant(kRangeValues, row.variant);
  return field == 1 && v.parse != nullptr && AddChoices(out, 0, v.max, kRangeValueDigits);
}

uint8_t ShowTerminalRangeValue(EntryRecord* r) {
  const RangeValue& v = ByVariant(kRangeValues, CurrentRow().variant);
  AddressRange range;
  if (v.parse == nullptr || !OpenPortShow(r, v.parse, 2, &range)) return kHandlerInvalid;
  uint8_t t = DecodePortCode(range.first);
  if (t == kNoPort || t == kInvalidPort) return kHandlerInvalid;
  const uint8_t* byte = TerminalValueByte(v, t);
  if (byte == nullptr) return kHandlerInvalid;
  return ShowFieldValue(r, *v.field, byte, 2);
}

// --- Slot 168: eight flags, flag n in bit n-1 of image area 141 byte 0.

namespace {

constexpr int kFlagRowArea = 141;
constexpr int kFlagRowCount = 8;

}  // namespace

uint8_t SetExtensionDigitRecord(EntryRecord* r) { return SetRangeBits(r, ImageArea(kFlagRowArea), kFlagRowCount); }

uint8_t ShowExtensionDigitRecord(EntryRecord* r) { return ShowRangeBit(r, ImageArea(kFlagRowArea), kFlagRowCount); }
