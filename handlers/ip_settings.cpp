// Packed numbers, IPv4 addresses and port numbers: the six-digit numbers of image areas 89 and
// 90 (slot 190), the 24-digit numbers of image area 150 in halves (slot 191), a field of the
// entries of image area 82 (slot 192), the item records (slot 193), the bitmap of image area
// 117 (slot 194), the unit's IPv4 addresses with their cross-checks and the IP terminal modes
// (slot 195), the port numbers (slot 196) and the IP terminal table, which only shows (slot 197).
#include "handlers/ip_settings.h"

#include "engine/address_checks.h"
#include "engine/bit_fields.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/port_codes.h"
#include "engine/regions.h"
#include "handlers/kit.h"

// --- Shared: IP terminal port codes (slots 195, 196). X yy with X 1..3 and yy 01..72 names
// position (X-1)*72 + yy; of those, 9..12 (codes 109..112) are the IP terminal ports, whose
// records hold the mode (slot 195) and the port number (slot 196).

namespace {

constexpr int kCodePositionsPerDigit = 72;
constexpr int kFirstIpTerminalPosition = 9;
constexpr int kLastIpTerminalPosition = 12;
constexpr int kIpTerminalPorts = 128;

bool IsRefusedPosition(int n) { return (n >= 37 && n <= 72) || (n >= 109 && n <= 144) || (n >= 181 && n <= 216); }

// The record of internal port 1..128, or nullptr.
uint8_t* IpTerminalAt(int port) {
  return RecordAt(IpTerminalRecords(), kIpTerminalPorts * kIpTerminalRecordSize, kIpTerminalRecordSize, port);
}

}  // namespace

uint8_t ParseIpTerminalPort(const EntryRecord* r, int column) {
  const char a = LineAt(r, column), b = LineAt(r, column + 1), c = LineAt(r, column + 2);
  if (!IsDigitChar(a) || !IsDigitChar(b) || !IsDigitChar(c)) return kInvalidByte;
  if (a == '0' && b == '0' && c == '0') return 0;
  const int x = a - '0';
  const int yy = (b - '0') * 10 + (c - '0');
  if (x < 1 || x > 3 || yy < 1 || yy > kCodePositionsPerDigit) return kInvalidByte;
  const int n = (x - 1) * kCodePositionsPerDigit + yy;
  if (IsRefusedPosition(n) || n < kFirstIpTerminalPosition || n > kLastIpTerminalPosition) return kInvalidByte;
  return static_cast<uint8_t>(n);
}

namespace {

// The internal port of an IP terminal port code at the column; 0 for none or an invalid code.
uint8_t IpTerminalPortAt(const EntryRecord* r, int column) {
  uint8_t code = ParseIpTerminalPort(r, column);
  return code == kInvalidByte || code == 0 ? 0 : DecodePortByte(code);
}

}  // namespace

// --- Slot 190: image areas 89 (variant 1) and 90 (variant 2), 16 entries of 4 bytes: the kind
// in bits 2-0 of byte 0, six packed digits in bytes 1-3. Three to six digits store the number;
// a lone "0" empties it and keeps the kind.

namespace {

constexpr int kSixteenEntries = 16;
constexpr int kSixteenEntrySize = 4;
constexpr int kSixteenDigits = 6;
constexpr int kSixteenLeastDigits = 3;  // a shorter number is only the lone "0" that clears
constexpr uint8_t kSixteenKind = 1;     // the only kind accepted

constexpr int kSixteenEntryAreas[] = {-1, 89, 90};

uint8_t* SixteenEntry(uint8_t variant, int n) {
  const int area = ByVariant(kSixteenEntryAreas, variant);
  return area < 0 ? nullptr : AreaRecord(area, kSixteenEntrySize, n);
}

}  // namespace

uint8_t SetSixteenEntryNumber(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t n = ParseByteField(r, c, 2, 1, kSixteenEntries);
  uint8_t kind = ParseByteField(r, c + 3, 1, kSixteenKind, kSixteenKind);
  uint8_t* entry = n == kInvalidByte ? nullptr : SixteenEntry(CurrentRow().variant, n);
  if (entry == nullptr || kind == kInvalidByte) return kHandlerInvalid;
  const int number = c + 5;
  if (DigitsAt(r, number, kSixteenDigits) >= kSixteenLeastDigits) {
    if (StoreField(kBits210Field, kind, entry) != kHandlerOk) return kHandlerDiffers;
    return StoreDigits(r, number, kSixteenDigits, entry + 1);
  }
  if (IsLoneZero(r, number)) return ClearBytes(entry + 1, kSixteenEntrySize - 1);
  return kHandlerInvalid;
}

// The kind; the number is digits.
bool SixteenEntryNumberChoices(const CommandRow& row, int field, FieldChoices* out) {
  return field == 1 && SixteenEntry(row.variant, 1) != nullptr && AddChoices(out, kSixteenKind, kSixteenKind, 1);
}

uint8_t ShowSixteenEntryNumber(EntryRecord* r) {
  uint8_t n = ParseByteField(r, FirstFieldColumn(), 2, 1, kSixteenEntries);
  const uint8_t* entry = n == kInvalidByte ? nullptr : SixteenEntry(CurrentRow().variant, n);
  if (entry == nullptr || !HasShowRoom(r, 2 + kSixteenDigits)) return kHandlerInvalid;
  AppendChar(r, NibbleToHexChar(GetBits210(entry)));
  AppendChar(r, ',');
  AppendDigits(r, kSixteenDigits, entry + 1);
  return kHandlerOk;
}

// --- Slot 191: record r (1..7) of image area 150 holds six pairs of 12 bytes from byte 2, each
// two halves of twelve packed digits. A second half only behind a full first half; a new first
// half empties the second.

namespace {

constexpr int kPairsByte = 2;
constexpr int kPairCount = 6;
constexpr int kPairSize = 12;
constexpr int kHalfSize = 6;
constexpr int kHalfDigits = 12;

uint8_t* WidePair(int r, int b) {
  uint8_t* record = WideRecord(r);
  return record ? record + kPairsByte + kPairSize * (b - 1) : nullptr;
}

}  // namespace

uint8_t SetWideRecordNumber(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t record = ParseByteField(r, c, 2, 1, kWideRecords);
  uint8_t pair = ParseByteField(r, c + 3, 1, 0, kPairCount);
  uint8_t half = ParseByteField(r, c + 5, 1, 0, 2);
  if (record == kInvalidByte || pair == kInvalidByte || half == kInvalidByte) return kHandlerInvalid;
  const int number = c + 7;
  const bool zero = IsLoneZero(r, number);
  if (pair == 0 && half == 0 && zero) {
    uint8_t* bytes = WideRecord(record);
    if (bytes == nullptr) return kHandlerInvalid;
    return ClearBytes(bytes + kPairsByte, kPairCount * kPairSize);
  }
  if (pair == 0 || half == 0) return kHandlerInvalid;
  uint8_t* first = WidePair(record, pair);
  if (first == nullptr) return kHandlerInvalid;
  uint8_t* second = first + kHalfSize;
  if (half == 1 && zero) return ClearBytes(first, kPairSize);
  if (half == 1) {
    uint8_t result = StoreDigits(r, number, kHalfDigits, first);
    if (ClearBytes(second, kHalfSize) != kHandlerOk) result = kHandlerDiffers;
    return result;
  }
  if (GetLowNibble(first + kHalfSize - 1) == 0) return kHandlerInvalid;  // the first half is short
  return StoreDigits(r, number, kHalfDigits, second);
}

uint8_t ShowWideRecordNumber(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t record = ParseByteField(r, c, 2, 1, kWideRecords);
  uint8_t pair = ParseByteField(r, c + 3, 1, 1, kPairCount);
  uint8_t half = ParseByteField(r, c + 5, 1, 1, 2);
  if (record == kInvalidByte || pair == kInvalidByte || half == kInvalidByte) return kHandlerInvalid;
  const uint8_t* first = WidePair(record, pair);
  if (first == nullptr) return kHandlerInvalid;
  return ShowDigits(r, first + kHalfSize * (half - 1), kHalfDigits);
}

// --- Slot 192: image area 82, entries e (1..7) of 4 bytes after a first one the commands do
// not reach: a value 1..4 in the high nibble of byte 2 (variant 0, *681) or a flag in bit 3 of
// byte 0 (variant 1, *693), over an entry range.

namespace {

constexpr int kQuadArea = 82;
constexpr int kQuadEntrySize = 4;
constexpr uint8_t kQuadEntries = 7;
constexpr int kQuadValueByte = 2;
constexpr uint8_t kQuadValueMin = 1;
constexpr uint8_t kQuadValueMax = 4;
constexpr uint8_t kQuadFlagBit = 0x08;
enum : uint8_t { kVariantQuadValue = 0, kVariantQuadFlag = 1 };

uint8_t* QuadEntry(int e) { return AreaRecord(kQuadArea, kQuadEntrySize, e + 1); }

}  // namespace

uint8_t SetQuadEntryField(EntryRecord* r) {
  const uint8_t variant = CurrentRow().variant;
  if (variant != kVariantQuadValue && variant != kVariantQuadFlag) return kHandlerInvalid;
  AddressRange range;
  if (!ParseGroupRange(r, FirstFieldColumn(), 1, kQuadEntries, &range)) return kHandlerInvalid;
  uint8_t value = variant == kVariantQuadFlag ? ParseByteField(r, range.next, 1, 0, 1)
                                              : ParseByteField(r, range.next, 1, kQuadValueMin, kQuadValueMax);
  if (value == kInvalidByte) return kHandlerInvalid;
  for (int e = range.first; e <= range.last; ++e) {
    uint8_t* entry = QuadEntry(e);
    if (entry == nullptr) return kHandlerInvalid;
    if (variant == kVariantQuadFlag) {
      // stored without a read-back
      entry[0] = static_cast<uint8_t>(value == 1 ? entry[0] | kQuadFlagBit : entry[0] & ~kQuadFlagBit);
    } else if (StoreField(kHighNibbleField, value, entry + kQuadValueByte) != kHandlerOk) {
      return kHandlerDiffers;
    }
  }
  return kHandlerOk;
}

bool QuadEntryFieldChoices(const CommandRow& row, int field, FieldChoices* out) {
  if (field != 1) return false;
  if (row.variant == kVariantQuadFlag) return AddChoices(out, 0, 1, 1);
  return row.variant == kVariantQuadValue && AddChoices(out, kQuadValueMin, kQuadValueMax, 1);
}

uint8_t ShowQuadEntryField(EntryRecord* r) {
  const uint8_t variant = CurrentRow().variant;
  AddressRange range;
  if ((variant != kVariantQuadValue && variant != kVariantQuadFlag) || !OpenGroupShow(r, 1, kQuadEntries, 1, &range)) {
    return kHandlerInvalid;
  }
  const uint8_t* entry = QuadEntry(range.first);
  if (entry == nullptr) return kHandlerInvalid;
  if (variant == kVariantQuadFlag) return ShowChar(r, MaskBitsChar(kQuadFlagBit, entry));
  return ShowChar(r, NibbleToHexChar(GetHighNibble(entry + kQuadValueByte)));
}

// --- Slot 193: `ItemPairRecords`, 8 records of 50 four-byte items and a count. The SET only
// empties records (00 for all eight).

namespace {

constexpr uint8_t kItemRecords = 8;
constexpr uint8_t kItemsPerRecord = 50;
constexpr int kItemSize = 4;
constexpr int kItemCountByte = 200;
constexpr uint8_t kEmptyItemByte = 0xFF;

uint8_t* ItemRecord(int r) { return RecordAt(ItemPairRecords, sizeof ItemPairRecords, kItemPairRecordSize, r); }

}  // namespace

uint8_t SetEightByFiftyEntry(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t record = ParseByteField(r, c, 2, 0, kItemRecords);
  if (record == kInvalidByte || ParseByteField(r, c + 3, 2, 0, 0) != 0 || ParseByteField(r, c + 6, 1, 0, 0) != 0) {
    return kHandlerInvalid;
  }
  for (int n = record == 0 ? 1 : record; n <= (record == 0 ? kItemRecords : record); ++n) {
    uint8_t* items = ItemRecord(n);
    if (items == nullptr) return kHandlerInvalid;
    for (int i = 0; i < kItemsPerRecord * kItemSize; ++i) items[i] = kEmptyItemByte;
    items[kItemCountByte] = 0;
  }
  return kHandlerOk;
}

uint8_t ShowEightByFiftyEntry(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t record = ParseByteField(r, c, 2, 1, kItemRecords);
  uint8_t item = ParseByteField(r, c + 3, 2, 0, kItemsPerRecord);
  if (record == kInvalidByte || item == kInvalidByte || !HasShowRoom(r, 9)) return kHandlerInvalid;
  const uint8_t* bytes = ItemRecord(record);
  if (bytes == nullptr) return kHandlerInvalid;
  if (item == 0) {
    AppendNumber(r, bytes[kItemCountByte], 2, 10);
    return kHandlerOk;
  }
  const uint8_t* it = bytes + kItemSize * (item - 1);
  if (it[0] == kEmptyItemByte) return kHandlerOk;  // an empty item shows nothing
  AppendNumber(r, it[0], 2, 16);
  AppendNumber(r, it[1], 2, 16);
  AppendChar(r, ',');
  AppendNumber(r, it[2], 2, 16);
  AppendNumber(r, it[3], 2, 16);
  return kHandlerOk;
}

// --- Slot 194: image area 117, a bitmap of eight entries.

namespace {

constexpr int kBitmapArea = 117;
constexpr uint8_t kBitmapEntries = 8;

}  // namespace

uint8_t SetBitmapRange(EntryRecord* r) { return SetRangeBits(r, ImageArea(kBitmapArea), kBitmapEntries); }

uint8_t ShowBitmapRange(EntryRecord* r) { return ShowRangeBit(r, ImageArea(kBitmapArea), kBitmapEntries); }

// --- Slot 195: IPv4 addresses, twelve digits, three per octet, with their cross-checks, and the
// IP terminal modes (variant 9419). Every field and every cross-check comes before the store.

namespace {

constexpr int kOctetDigits = 3;
constexpr int kAddressDigits = 12;
constexpr int kIpTerminalModeByte = 4;

enum : uint8_t {
  kVariantOwnSettings = 1,  // 9400
  kVariantTerminalAddress,  // 9401
  kVariantAuxFirst,         // 9405
  kVariantAuxSecond,        // 9406
  kVariantEntryAddress,     // 9412
  kVariantTerminalMode,     // 9419
  kVariantCabinetAddress,   // 9420
  kVariantPairAddress,      // 9422
};

// The ranges of the first and the fourth octet; the other two are 0..255.
struct OctetRanges {
  uint8_t first_least, first_most, last_least, last_most;
};
constexpr OctetRanges kHostOctets = {0, 223, 0, 254};
constexpr OctetRanges kOwnHostOctets = {0, 223, 1, 254};  // own address and gateway
constexpr OctetRanges kMaskOctets = {128, 255, 0, 254};
constexpr OctetRanges kPairOctets = {0, 239, 0, 255};

// The stores an address must not repeat.
enum : uint16_t {
  kCheckOwn = 1 << 0,
  kCheckMask = 1 << 1,
  kCheckGateway = 1 << 2,
  kCheckTerminals = 1 << 3,       // any IP terminal port
  kCheckOtherTerminals = 1 << 4,  // the IP terminal ports but the one being set
  kCheckAux = 1 << 5,             // the address of 9406
  kCheckCabinets = 1 << 6,
  kCheckOtherCabinets = 1 << 7,
  kCheckPairs = 1 << 8,
};
constexpr uint16_t kCheckOwnSettings = kCheckOwn | kCheckMask | kCheckGateway;
constexpr uint16_t kCheckTables = kCheckTerminals | kCheckAux | kCheckCabinets | kCheckPairs;

struct IpTarget {
  uint8_t* address;
  OctetRanges octets;
  uint16_t checks;
  int own;     // the port or cabinet position the checks skip
  int column;  // of the address
};

// The position of a cabinet number in `CabinetNumberList`, or -1.
int CabinetPosition(uint8_t number) {
  for (int i = 0; i < kCabinetIpAddressCount; ++i) {
    if (number != 0 && CabinetNumberList[i] == number) return i;
  }
  return -1;
}

// The address fields of the variant name where the address goes; false when they are invalid.
// Each variant has its own address fields to parse before its target is known: the switch stays.
bool ResolveIpTarget(const EntryRecord* r, uint8_t variant, IpTarget* t) {
  const int c = FirstFieldColumn();
  t->own = 0;
  switch (variant) {
    case kVariantOwnSettings: {
      uint8_t selector = ParseByteField(r, c, 1, 0, 2);
      if (selector == kInvalidByte) return false;
      static constexpr int kOffsets[3] = {kOwnIpAddress, kOwnSubnetMask, kOwnGateway};
      static constexpr uint16_t kOthers[3] = {kCheckMask | kCheckGateway, kCheckOwn | kCheckGateway,
                                              kCheckOwn | kCheckMask};
      *t = {OwnIpSettings + kOffsets[selector], selector == 1 ? kMaskOctets : kOwnHostOctets,
            static_cast<uint16_t>(kOthers[selector] | kCheckTables), 0, c + 2};
      return true;
    }
    case kVariantTerminalAddress: {
      uint8_t port = IpTerminalPortAt(r, c);
      if (port == 0) return false;
      uint8_t* record = IpTerminalAt(port);
      if (record == nullptr) return false;
      *t = {record, kHostOctets, kCheckOwnSettings | kCheckOtherTerminals | kCheckAux | kCheckCabinets | kCheckPairs,
            port, c + 4};
      return true;
    }
    case kVariantAuxFirst: *t = {AuxIpSettings + kAuxIpFirstAddress, kHostOctets, 0, 0, c}; return true;
    case kVariantAuxSecond:
      *t = {AuxIpSettings + kAuxIpSecondAddress, kHostOctets,
            kCheckOwnSettings | kCheckTerminals | kCheckCabinets | kCheckPairs, 0, c};
      return true;
    case kVariantEntryAddress:
      // Entries 1..8 are typed; the commands reach only the first.
      if (ParseByteField(r, c, 1, 1, 8) != 1) return false;
      *t = {IpEntryRecord(1), kHostOctets, 0, 0, c + 2};
      return true;
    case kVariantCabinetAddress: {
      uint8_t number = ParseByteField(r, c, 2, 0, 99);
      int position = number == kInvalidByte ? -1 : CabinetPosition(number);
      if (position < 0) return false;
      *t = {CabinetIpAddress(position), kHostOctets,
            kCheckOwnSettings | kCheckTerminals | kCheckAux | kCheckOtherCabinets | kCheckPairs, position, c + 3};
      return true;
    }
    case kVariantPairAddress: {
      uint8_t n = ParseByteField(r, c, 1, 1, 2);
      if (n == kInvalidByte) return false;
      *t = {IpPairRecord(n), kPairOctets, kCheckOwnSettings | kCheckTerminals | kCheckAux | kCheckCabinets, 0, c + 2};
      return true;
    }
    default: return false;
  }
}

bool ParseAddress(const EntryRecord* r, int column, const OctetRanges& ranges, uint8_t octets[4]) {
  for (int i = 0; i < 4; ++i) {
    unsigned least = i == 0 ? ranges.first_least : i == 3 ? ranges.last_least : 0;
    unsigned most = i == 0 ? ranges.first_most : i == 3 ? ranges.last_most : 255;
    uint16_t value = ParseWordField(r, column + kOctetDigits * i, kOctetDigits, least, most);
    if (value == kInvalidWord) return false;
    octets[i] = static_cast<uint8_t>(value);
  }
  return true;
}

bool IsAddressTaken(const IpTarget& t, const uint8_t octets[4]) {
  const uint16_t c = t.checks;
  return ((c & kCheckOwn) && IsOwnIpAddress(octets)) || ((c & kCheckMask) && IsSubnetMaskValue(octets)) ||
         ((c & kCheckGateway) && IsGatewayAddress(octets)) ||
         ((c & kCheckTerminals) && IsIpTerminalAddressUsed(octets)) ||
         ((c & kCheckOtherTerminals) && IsIpTerminalAddressInUse(t.own, octets)) ||
         ((c & kCheckAux) && IsAuxIpAddress(octets)) || ((c & kCheckCabinets) && IsListIpAddressUsed(octets)) ||
         ((c & kCheckOtherCabinets) && IsListIpAddressInUse(t.own, octets)) ||
         ((c & kCheckPairs) && IsPairIpAddressUsed(octets));
}

// Whether an IP terminal port other than `port` has byte 4 of its record equal to the mode.
bool IsModeHeldByAnother(int port, uint8_t mode) {
  for (int p = 1; p <= kIpTerminalPorts; ++p) {
    const uint8_t* record = IpTerminalAt(p);
    if (p != port && record != nullptr && record[kIpTerminalModeByte] == mode) return true;
  }
  return false;
}

// 9419: modes 0 and 1 may be held by many ports, 2 and 3 by one port each.
constexpr uint8_t kIpTerminalModeMax = 3;
constexpr uint8_t kFirstSoleMode = 2;

uint8_t SetIpTerminalMode(EntryRecord* r) {
  AddressRange range;
  if (!ParsePortRange(r, FirstFieldColumn(), ParseIpTerminalPort, &range)) return kHandlerInvalid;
  uint8_t mode = ParseByteField(r, range.next, 1, 0, kIpTerminalModeMax);
  if (mode == kInvalidByte) return kHandlerInvalid;
  if (mode >= kFirstSoleMode && (range.first != range.last || IsModeHeldByAnother(DecodePortByte(range.first), mode))) {
    return kHandlerInvalid;
  }
  for (int code = range.first; code <= range.last; ++code) {
    uint8_t* record = IpTerminalAt(DecodePortByte(static_cast<uint8_t>(code)));
    if (record == nullptr) return kHandlerInvalid;
    if (StoreField(kBits10Field, mode, record + kIpTerminalModeByte) != kHandlerOk) return kHandlerDiffers;
  }
  return kHandlerOk;
}

uint8_t ShowIpTerminalMode(EntryRecord* r) {
  AddressRange range;
  if (!OpenPortShow(r, ParseIpTerminalPort, 1, &range)) return kHandlerInvalid;
  const uint8_t* record = IpTerminalAt(DecodePortByte(range.first));
  if (record == nullptr) return kHandlerInvalid;
  AppendChar(r, NibbleToHexChar(GetBits10(record + kIpTerminalModeByte)));
  return kHandlerOk;
}

}  // namespace

uint8_t SetIpAddress(EntryRecord* r) {
  const uint8_t variant = CurrentRow().variant;
  if (variant == kVariantTerminalMode) return SetIpTerminalMode(r);
  IpTarget t;
  uint8_t octets[4];
  if (!ResolveIpTarget(r, variant, &t) || !ParseAddress(r, t.column, t.octets, octets) || IsAddressTaken(t, octets)) {
    return kHandlerInvalid;
  }
  const uint32_t value = static_cast<uint32_t>(octets[0]) | static_cast<uint32_t>(octets[1]) << 8 |
                         static_cast<uint32_t>(octets[2]) << 16 | static_cast<uint32_t>(octets[3]) << 24;
  StoreDword(value, t.address);
  return ReadBackResult(LoadDword(t.address) == value);
}

// The terminal modes; a mode one port holds alone is refused on the others as well. The
// addresses are digits.
bool IpAddressChoices(const CommandRow& row, int field, FieldChoices* out) {
  return field == 1 && row.variant == kVariantTerminalMode && AddChoices(out, 0, kIpTerminalModeMax, 1);
}

uint8_t ShowIpAddress(EntryRecord* r) {
  const uint8_t variant = CurrentRow().variant;
  if (variant == kVariantTerminalMode) return ShowIpTerminalMode(r);
  IpTarget t;
  if (!ResolveIpTarget(r, variant, &t) || !HasShowRoom(r, kAddressDigits)) return kHandlerInvalid;
  for (int i = 0; i < 4; ++i) AppendNumber(r, t.address[i], kOctetDigits, 10);
  return kHandlerOk;
}

// --- Slot 196: five-digit port numbers; 1..1023 are refused.

namespace {

constexpr int kPortNumberDigits = 5;
constexpr uint32_t kPortNumberMax = 65535;
constexpr uint32_t kLeastPortNumber = 1024;
constexpr uint16_t kExchangePortNumber = 9000;  // the port of the main unit's exchange
constexpr int kEntryPortByte = 4;               // of an entry or pair record

enum : uint8_t {
  kVariantLinkPort = 1,   // 9402
  kVariantAuxFirstPort,   // 9404
  kVariantAuxSecondPort,  // 9409
  kVariantEntryPort,      // 9413
  kVariantTerminalPort,   // 9421
  kVariantPairPort,       // 9423
};

struct PortTarget {
  uint8_t* word;
  int column;
  int own_terminal;  // 9421: the port whose number may repeat nowhere else
};

// As for the addresses, each variant parses its own address fields first: the switch stays.
bool ResolvePortTarget(const EntryRecord* r, uint8_t variant, PortTarget* t) {
  const int c = FirstFieldColumn();
  t->own_terminal = 0;
  switch (variant) {
    case kVariantLinkPort: *t = {IpPortNumber(), c, 0}; return true;
    case kVariantAuxFirstPort: *t = {AuxIpSettings + kAuxIpFirstPort, c, 0}; return true;
    case kVariantAuxSecondPort: *t = {AuxIpSettings + kAuxIpSecondPort, c, 0}; return true;
    case kVariantEntryPort:
      if (ParseByteField(r, c, 1, 1, 8) != 1) return false;
      *t = {IpEntryRecord(1) + kEntryPortByte, c + 2, 0};
      return true;
    case kVariantTerminalPort: {
      uint8_t port = IpTerminalPortAt(r, c);
      uint8_t* record = port == 0 ? nullptr : IpTerminalAt(port);
      if (record == nullptr) return false;
      *t = {record + kIpTerminalPortOffset, c + 4, port};
      return true;
    }
    case kVariantPairPort: {
      uint8_t n = ParseByteField(r, c, 1, 1, 2);
      if (n == kInvalidByte) return false;
      *t = {IpPairRecord(n) + kEntryPortByte, c + 2, 0};
      return true;
    }
    default: return false;
  }
}

bool IsPortNumberHeldByAnother(int port, uint16_t number) {
  for (int p = 1; p <= kIpTerminalPorts; ++p) {
    const uint8_t* record = IpTerminalAt(p);
    if (p != port && record != nullptr && LoadWord(record + kIpTerminalPortOffset) == number) return true;
  }
  return false;
}

// The variants refuse different numbers: a rule each, not a target each.
bool IsPortNumberAllowed(uint8_t variant, const PortTarget& t, uint32_t number) {
  if (number != 0 && number < kLeastPortNumber) return false;
  switch (variant) {
    case kVariantLinkPort: return number != kExchangePortNumber && number != ExcludedPortNumber();
    case kVariantAuxSecondPort: return number != 0;
    case kVariantTerminalPort:
      return number == 0 || !IsPortNumberHeldByAnother(t.own_terminal, static_cast<uint16_t>(number));
    default: return true;
  }
}

}  // namespace

uint8_t SetIpPortNumber(EntryRecord* r) {
  const uint8_t variant = CurrentRow().variant;
  PortTarget t;
  if (!ResolvePortTarget(r, variant, &t)) return kHandlerInvalid;
  uint32_t number = ParseLongField(r, t.column, kPortNumberDigits, 0, kPortNumberMax);
  if (number == kInvalidLong || !IsPortNumberAllowed(variant, t, number)) return kHandlerInvalid;
  StoreWord(static_cast<uint16_t>(number), t.word);
  return ReadBackResult(LoadWord(t.word) == number);
}

uint8_t ShowIpPortNumber(EntryRecord* r) {
  PortTarget t;
  if (!ResolvePortTarget(r, CurrentRow().variant, &t) || !HasShowRoom(r, kPortNumberDigits)) return kHandlerInvalid;
  AppendLongNumber(r, LoadWord(t.word), kPortNumberDigits, 10);
  return kHandlerOk;
}

// --- Slot 197: `IpTerminalTable`, 4 entries of 3 bytes, which only shows: ppp,f,cc,d of entry n.

namespace {

constexpr int kIpTableEntries = 4;
constexpr int kIpTableEntrySize = 3;
constexpr int kIpTablePortByte = 2;
constexpr uint8_t kIpTableFlagBit = 0x08;
constexpr int kIpTableShown = 10;  // ppp,f,cc,d

const char* IpTableCodeText(uint8_t code) {
  switch (code) {
    case 2: return "46";
    case 3: return "89";
    default: return "00";
  }
}

}  // namespace

uint8_t ShowIpTerminalTable(EntryRecord* r) {
  uint8_t n = ParseByteField(r, FirstFieldColumn(), 1, 1, kIpTableEntries);
  if (n == kInvalidByte || !HasShowRoom(r, kIpTableShown)) return kHandlerInvalid;
  const uint8_t* entry = RecordAt(IpTerminalTable, kIpTerminalTableSize, kIpTableEntrySize, n);
  if (entry == nullptr) return kHandlerInvalid;
  AppendPortCode(r, entry[kIpTablePortByte]);
  AppendChar(r, ',');
  AppendChar(r, MaskBitsChar(kIpTableFlagBit, entry));
  AppendChar(r, ',');
  AppendText(r, IpTableCodeText(GetBits54(entry)));
  AppendChar(r, ',');
  AppendChar(r, NibbleToHexChar(GetBits210(entry)));
  return kHandlerOk;
}
