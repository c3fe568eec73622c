// Line and port settings:
// - slots 170, 171, 175 (*9500, *9501, *9502): the id, the high part and the low part of the
//   value byte of the line entries 1..10 ("101".."106", "109".."112"); no change may give a line
//   in use the pair (value byte, id) of another line in use;
// - slots 176, 178, 179 (*9521, *9530, *9523): a nine-digit value kept unique among the ports,
//   a code byte and a number of up to four digits in the records of the ports 65..128
//   ("137".."148");
// - slots 172-174 and 177, which no row selects: two line-entry fields that take no address, two
//   hexadecimal numbers, and a five-digit number kept unique among the ports.
#include "handlers/line_ports.h"

#include "engine/address_checks.h"
#include "engine/bit_fields.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/line_regions.h"
#include "engine/port_codes.h"
#include "engine/regions.h"
#include "handlers/kit.h"

// --- Shared: the line entries 1..10 (slots 170, 171, 175) and their address form, the records
// of the ports 65..128 (slots 176-179) and the empty address of slots 172, 173 and 179.

namespace {

constexpr uint8_t kLowFiveBits = 0x1F;    // byte 0: the id; byte 1: the low part of the value
constexpr uint8_t kHighThreeBits = 0xE0;  // byte 1: the high part of the value
constexpr uint8_t kLineIdMax = 31;
constexpr uint8_t kLineHighMax = 7;
constexpr uint8_t kLineInUse = 0;
constexpr int kLinePositionsPerDigit = 36;
constexpr int kLinePositions = 12;
constexpr int kFirstMissingLine = 7;  // positions 7 and 8 ("107", "108") name no line
constexpr int kSecondMissingLine = 8;

uint8_t LineId(const uint8_t* entry) { return entry[0] & kLowFiveBits; }

// The line entries of the walk 1..12, steps 7 and 8 naming none.
int LineOfStep(int step) { return step < 9 ? step : step - 2; }

constexpr int kFirstRecordPort = 65;
constexpr int kPortsPerSlot = 4;

// The record of port 65..128, or nullptr for a port the table does not hold.
uint8_t* RecordOfPort(int port) {
  return RecordAt(PortRecords16, sizeof PortRecords16, kPortRecords16Size, port - kFirstRecordPort + 1);
}

// The port of a second-group code at the column, or 0 when there is none.
int RecordPortAt(const EntryRecord* r, int column) {
  uint8_t index = ParseSecondGroupPortCode(r, column);
  if (index == kNoPort || index == kInvalidPort) return 0;
  int port = DecodePortCode(index);
  return port >= kFirstRecordPort ? port : 0;
}

// When the entry record of the first terminal of the port's group of four (counted in the
// first block, as the unit does) is marked 255/255, the port's own record is marked too.
void MarkPort(int port) {
  const EntryRecord* lead = EntryRecordOf(kPortsPerSlot * ((port - kFirstRecordPort) / kPortsPerSlot) + 1);
  EntryRecord* own = EntryRecordOf(port);
  if (lead->terminal[0] == 255 && lead->terminal[1] == 255) own->terminal[0] = own->terminal[1] = 255;
}

}  // namespace

uint8_t ParseLinePort(const EntryRecord* r, int column) {
  char c0 = LineAt(r, column), c1 = LineAt(r, column + 1), c2 = LineAt(r, column + 2);
  if (!IsDigitChar(c0) || !IsDigitChar(c1) || !IsDigitChar(c2)) return kInvalidPort;
  int yy = (c1 - '0') * 10 + (c2 - '0');
  if (c0 == '0' && yy == 0) return 0;
  if (c0 < '1' || c0 > '3' || yy < 1 || yy > kLinePositionsPerDigit) return kInvalidPort;
  int position = (c0 - '1') * kLinePositionsPerDigit + yy;
  if (position > kLinePositions) return kInvalidPort;
  if (position == kFirstMissingLine || position == kSecondMissingLine) return 0;
  return static_cast<uint8_t>(position > kSecondMissingLine ? position - 2 : position);
}

uint8_t ParseEmptyPortCode(const EntryRecord* r, int column) {
  return LineAt(r, column) == '0' && LineAt(r, column + 1) == '0' && LineAt(r, column + 2) == '0' ? 0 : kInvalidPort;
}

// The unit compares the lines below the edited one differently from those above it (by slot),
// and the range forms rely on that; it is kept as it is.
int IsLineValueDuplicate(int d, uint8_t e, uint8_t f) {
  const uint8_t slot = CurrentRow().slot;
  for (int step = 1; step <= LineEntryCount(); ++step) {
    if (step == kFirstMissingLine || step == kSecondMissingLine) continue;
    int g = LineOfStep(step);
    if (g == d) continue;
    const uint8_t* entry = LineEntry(g);
    bool same;
    if (g < d && slot == kSlotLineEntryPort) {
      same = entry[1] == e;
    } else if (g < d && slot == kSlotLineEntryId) {
      same = (entry[1] & kLowFiveBits) == (e & kLowFiveBits) && LineId(entry) == f;
    } else {
      same = entry[1] == e && LineId(entry) == f;
    }
    if (same && LineStatus(g) != kLineOutOfUse) return 1;
  }
  return 0;
}

// --- Slot 170 (*9500): the id 00..31 in bits 4-0 of byte 0 of the line entries of a range.

uint8_t SetLineEntryPort(EntryRecord* r) {
  AddressRange range;
  if (!ParsePortRange(r, FirstFieldColumn(), ParseLinePort, &range)) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, range.next, 2, 0, kLineIdMax);
  if (value == kInvalidByte) return kHandlerInvalid;
  for (int g = range.first; g <= range.last; ++g) {
    const uint8_t* entry = LineEntry(g);
    if (LineStatus(g) == kLineOutOfUse) continue;
    bool taken = range.single ? IsLineEntryPairUsed(g, entry[1], value) : IsLineValueDuplicate(g, entry[1], value);
    if (taken) return kHandlerInvalid;
  }
  for (int g = range.first; g <= range.last; ++g) {
    uint8_t* entry = LineEntry(g);
    entry[0] = static_cast<uint8_t>((entry[0] & kHighThreeBits) | value);
    if (LineId(entry) != value) return kHandlerDiffers;
  }
  return kHandlerOk;
}

uint8_t ShowLineEntryPort(EntryRecord* r) {
  AddressRange range;
  if (!OpenPortShow(r, ParseLinePort, 2, &range)) return kHandlerInvalid;
  return ShowDecimal(r, LineId(LineEntry(range.first)), 2);
}

// --- Slot 171 (*9501): the high part 0..7 of the value byte, in bits 7-5 of byte 1.

uint8_t SetLineEntryId(EntryRecord* r) {
  AddressRange range;
  if (!ParsePortRange(r, FirstFieldColumn(), ParseLinePort, &range)) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, range.next, 1, 0, kLineHighMax);
  if (value == kInvalidByte) return kHandlerInvalid;
  for (int g = range.first; g <= range.last; ++g) {
    const uint8_t* entry = LineEntry(g);
    if (LineStatus(g) == kLineOutOfUse) continue;
    uint8_t candidate = static_cast<uint8_t>(value * 32 + (entry[1] & kLowFiveBits));
    bool taken = range.single ? IsLineEntryPairUsed(g, candidate, LineId(entry))
                              : IsLineValueDuplicate(g, candidate, LineId(entry));
    if (taken) return kHandlerInvalid;
  }
  for (int g = range.first; g <= range.last; ++g) {
    uint8_t result = StoreField(kBits765Field, value, LineEntry(g) + 1);
    if (result != kHandlerOk) return result;
  }
  return kHandlerOk;
}

// A value another line's entry already pairs with is refused as well; that depends on the
// other lines, not on the field.
bool LineEntryIdChoices(const CommandRow&, int field, FieldChoices* out) {
  return field == 1 && AddChoices(out, 0, kLineHighMax, 1);
}

uint8_t ShowLineEntryId(EntryRecord* r) {
  AddressRange range;
  if (!OpenPortShow(r, ParseLinePort, 1, &range)) return kHandlerInvalid;
  return ShowChar(r, NibbleToHexChar(GetBits765(LineEntry(range.first) + 1)));
}

// --- Slots 172 and 173: their address is read as an empty port code, and "000", its only
// code, names no line; both sides refuse every input.

uint8_t SetLineEntryPortB(EntryRecord*) { return kHandlerInvalid; }
uint8_t ShowLineEntryPortB(EntryRecord*) { return kHandlerInvalid; }
uint8_t SetLineEntryPortC(EntryRecord*) { return kHandlerInvalid; }
uint8_t ShowLineEntryPortC(EntryRecord*) { return kHandlerInvalid; }

// --- Slot 174: image area 78, two numbers of eight hexadecimal characters.

namespace {

constexpr int kHexNumberArea = 78;
constexpr int kHexDigits = 8;

uint8_t* HexNumberAt(const EntryRecord* r) {
  uint8_t index = ParseByteField(r, FirstFieldColumn(), 1, 1, 2);
  if (index == kInvalidByte) return nullptr;
  return AreaRecord(kHexNumberArea, kHexDigits / 2, index);
}

}  // namespace

uint8_t SetHexNumber(EntryRecord* r) {
  uint8_t* number = HexNumberAt(r);
  if (number == nullptr) return kHandlerInvalid;
  int column = FirstFieldColumn() + 2;
  PackHexDigits(r, kHexDigits, column, number);
  return CompareHexDigits(r, kHexDigits, column, number);
}

uint8_t ShowHexNumber(EntryRecord* r) {
  const uint8_t* number = HexNumberAt(r);
  if (number == nullptr || !HasShowRoom(r, kHexDigits)) return kHandlerInvalid;
  AppendHexDigits(r, kHexDigits, number);
  return kHandlerOk;
}

// --- Slot 175 (*9502): the low part 00..31 of the value byte of one line, or the out-of-use
// value.

uint8_t SetLineEntryValue(EntryRecord* r) {
  int c = FirstFieldColumn();
  uint8_t g = ParseLinePort(r, c);
  uint8_t value = ParseByteField(r, c + 4, 2, 0, kLineOutOfUse);
  if (g == 0 || g == kInvalidPort || value == kInvalidByte) return kHandlerInvalid;
  if (value > kLineIdMax && value != kLineOutOfUse) return kHandlerInvalid;
  uint8_t* entry = LineEntry(g);
  if (value == kLineOutOfUse) {
    LineStatus(g) = kLineOutOfUse;
    entry[1] &= kHighThreeBits;
    return ReadBackResult(LineStatus(g) == kLineOutOfUse);
  }
  // The high part stays where it is: the byte with its low five bits cleared, plus the value.
  uint8_t candidate = static_cast<uint8_t>((entry[1] & kHighThreeBits) + value);
  if (IsLineEntryPairUsed(g, candidate, LineId(entry))) return kHandlerInvalid;
  entry[1] = candidate;
  LineStatus(g) = kLineInUse;
  return ReadBackResult((entry[1] & kLowFiveBits) == value);
}

uint8_t ShowLineEntryValue(EntryRecord* r) {
  uint8_t g = ParseLinePort(r, FirstFieldColumn());
  if (g == 0 || g == kInvalidPort) return kHandlerInvalid;
  unsigned shown = LineStatus(g) == kLineOutOfUse ? kLineOutOfUse : LineEntry(g)[1] & kLowFiveBits;
  return ShowDecimal(r, shown, 2);
}

// --- Slot 176 (*9521): a nine-digit value in bytes 0-3 of a port record, with its set flag in
// bit 7 of byte 13; a value stands on one port only.

namespace {

constexpr int kValueFlagByte = 13;
constexpr uint8_t kValueSetBit = 0x80;
constexpr uint32_t kPortValueMax = 268435455;
constexpr int kPortValueDigits = 9;

}  // namespace

uint8_t SetPortLongValue(EntryRecord* r) {
  int c = FirstFieldColumn();
  int port = RecordPortAt(r, c);
  uint32_t value = ParseLongField(r, c + 4, kPortValueDigits, 0, kPortValueMax);
  int n = DigitsAt(r, c + 4, kPortValueDigits);
  if (port == 0 || value == kInvalidLong) return kHandlerInvalid;
  uint8_t flag;
  if (IsLoneZero(r, c + 4)) {
    flag = 0;  // a lone "0" clears the port's value
  } else if (n == kPortValueDigits) {
    flag = kValueSetBit;
  } else {
    return kHandlerInvalid;
  }
  uint8_t* record = RecordOfPort(port);
  if (record == nullptr) return kHandlerInvalid;
  if (n == kPortValueDigits) {
    // The value moves: any port that holds it gives it up.
    for (int k = 0; k < kPortRecords16Count; ++k) {
      uint8_t* other = RecordOfPort(kFirstRecordPort + k);
      if (other == nullptr) return kHandlerInvalid;
      if (LoadDword(other) != value || !(other[kValueFlagByte] & kValueSetBit)) continue;
      StoreDword(0, other);
      other[kValueFlagByte] &= static_cast<uint8_t>(~kValueSetBit);
      MarkPort(kFirstRecordPort + k);
    }
  }
  StoreDword(value, record);
  if (LoadDword(record) != value) return kHandlerDiffers;
  record[kValueFlagByte] = static_cast<uint8_t>((record[kValueFlagByte] & ~kValueSetBit) + flag);
  if (value == 0) MarkPort(port);
  return kHandlerOk;
}

uint8_t ShowPortLongValue(EntryRecord* r) {
  int port = RecordPortAt(r, FirstFieldColumn());
  if (port == 0 || !HasShowRoom(r, kPortValueDigits)) return kHandlerInvalid;
  const uint8_t* record = RecordOfPort(port);
  if (record == nullptr) return kHandlerInvalid;
  if (record[kValueFlagByte] & kValueSetBit) AppendLongNumber(r, LoadDword(record), kPortValueDigits, 10);
  return kHandlerOk;
}

// --- Slot 177: a number of up to five digits in bytes 4-6 of a port record, on one port only;
// a leading "0" clears it.

namespace {

constexpr int kShortNumberByte = 4;  // bytes 4-6
constexpr int kShortNumberDigits = 5;

uint8_t* ShortNumberOf(int port) {
  uint8_t* record = RecordOfPort(port);
  return record ? record + kShortNumberByte : nullptr;
}

}  // namespace

uint8_t SetPortShortNumber(EntryRecord* r) {
  int c = FirstFieldColumn();
  int port = RecordPortAt(r, c);
  int column = c + 4;
  int n = DigitsAt(r, column, kShortNumberDigits);
  bool leading_zero = LineAt(r, column) == '0';
  if (port == 0 || n == 0 || (leading_zero && n > 1)) return kHandlerInvalid;
  uint8_t* number = ShortNumberOf(port);
  if (number == nullptr) return kHandlerInvalid;
  for (int k = 0; k < kPortRecords16Count; ++k) {
    uint8_t* other = ShortNumberOf(kFirstRecordPort + k);
    if (other == nullptr) return kHandlerInvalid;
    if (CompareDigits(r, kShortNumberDigits, column, other) != kCompareEqual) continue;
    if (ClearPackedDigits(kShortNumberDigits, other) != kCompareEqual) return kHandlerDiffers;
    MarkPort(kFirstRecordPort + k);
    break;
  }
  if (leading_zero) {
    if (ClearPackedDigits(kShortNumberDigits, number) != kCompareEqual) return kHandlerDiffers;
  } else {
    if (StoreDigits(r, column, kShortNumberDigits, number) != kHandlerOk) return kHandlerDiffers;
  }
  MarkPort(port);
  return kHandlerOk;
}

uint8_t ShowPortShortNumber(EntryRecord* r) {
  int port = RecordPortAt(r, FirstFieldColumn());
  if (port == 0) return kHandlerInvalid;
  const uint8_t* number = ShortNumberOf(port);
  if (number == nullptr) return kHandlerInvalid;
  return ShowDigits(r, number, kShortNumberDigits);
}

// --- Slot 178 (*9530): a code byte 00, 11-14 or 21-24 in byte 15 of the port records of a range.

namespace {

constexpr int kCodeByte = 15;
constexpr uint8_t kLargestPortCode = 24;
constexpr int kPortCodeDigits = 2;

bool IsAllowedCodeValue(unsigned v) { return v == 0 || (v >= 11 && v <= 14) || (v >= 21 && v <= 24); }

}  // namespace

uint8_t SetPortCodeByte(EntryRecord* r) {
  AddressRange range;
  if (!ParsePortRange(r, FirstFieldColumn(), ParseSecondGroupPortCode, &range)) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, range.next, kPortCodeDigits, 0, kLargestPortCode);
  if (value == kInvalidByte || !IsAllowedCodeValue(value)) return kHandlerInvalid;
  for (int index = range.first; index <= range.last; index = NextTypedPortIndex(index)) {
    int port = DecodePortCode(static_cast<uint8_t>(index));
    if (port < kFirstRecordPort) continue;
    uint8_t* record = RecordOfPort(port);
    if (record == nullptr) return kHandlerInvalid;
    if (StoreCodeByte(r, range.next, record + kCodeByte) != kHandlerOk) return kHandlerDiffers;
  }
  return kHandlerOk;
}

bool PortCodeByteChoices(const CommandRow&, int field, FieldChoices* out) {
  if (field != 1) return false;
  return AddChoicesWhere(out, 0, kLargestPortCode, kPortCodeDigits, IsAllowedCodeValue);
}

uint8_t ShowPortCodeByte(EntryRecord* r) {
  AddressRange range;
  if (!OpenPortShow(r, ParseSecondGroupPortCode, 2, &range)) return kHandlerInvalid;
  int port = DecodePortCode(range.first);
  if (port < kFirstRecordPort) return kHandlerInvalid;
  const uint8_t* record = RecordOfPort(port);
  if (record == nullptr) return kHandlerInvalid;
  AppendCodeByte(r, record[kCodeByte]);
  return kHandlerOk;
}

// --- Slot 179 (*9523): a number of up to four digits in bytes 11-12 of the port records of a
// range; a lone "0" clears it. Variant 0 would write bytes 6-7 of a line entry, but it reads its
// addresses as empty port codes, and no range takes "000": it refuses every input, on both
// sides, and so does a variant past the table.

namespace {

constexpr int kFourDigitByte = 11;  // bytes 11-12
constexpr int kFourDigits = 4;
enum : uint8_t { kFourDigitPortVariant = 1 };

constexpr PortParser kFourDigitAddress[] = {
    /* 0 */ ParseEmptyPortCode,
    /* 1 */ ParseSecondGroupPortCode,
};

uint8_t* FourDigitNumberOf(int port) {
  uint8_t* record = RecordOfPort(port);
  return record ? record + kFourDigitByte : nullptr;
}

}  // namespace

uint8_t SetPortFourDigitNumber(EntryRecord* r) {
  PortParser parse = ByVariant(kFourDigitAddress, CurrentRow().variant);
  AddressRange range;
  if (!ParsePortRange(r, FirstFieldColumn(), parse, &range)) return kHandlerInvalid;
  int column = range.next;
  int n = DigitsAt(r, column, kFourDigits);
  if (n == 0) return kHandlerInvalid;
  bool clear = IsLoneZero(r, column);
  for (int index = range.first; index <= range.last; index = NextTypedPortIndex(index)) {
    int port = DecodePortCode(static_cast<uint8_t>(index));
    if (port < kFirstRecordPort) continue;
    uint8_t* number = FourDigitNumberOf(port);
    if (number == nullptr) return kHandlerInvalid;
    if (clear) {
      if (ClearPackedDigits(kFourDigits, number) != kCompareEqual) return kHandlerDiffers;
      continue;
    }
    if (StoreDigits(r, column, kFourDigits, number) != kHandlerOk) return kHandlerDiffers;
  }
  return kHandlerOk;
}

uint8_t ShowPortFourDigitNumber(EntryRecord* r) {
  AddressRange range;
  if (CurrentRow().variant != kFourDigitPortVariant ||
      !OpenPortShow(r, ParseSecondGroupPortCode, kFourDigits, &range)) {
    return kHandlerInvalid;
  }
  int port = DecodePortCode(range.first);
  if (port < kFirstRecordPort) return kHandlerInvalid;
  const uint8_t* number = FourDigitNumberOf(port);
  if (number == nullptr) return kHandlerInvalid;
  return ShowDigits(r, number, kFourDigits);
}
