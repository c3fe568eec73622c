// The handler kit's shared targets, parsers, stores and shows (declared in kit.h).
#include "handlers/kit.h"

#include "engine/bit_fields.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/port_codes.h"
#include "engine/regions.h"

// --- Targets

namespace {

// The start and byte length of a named region, so FixedTargetByte can bound an offset against it.
struct RegionSpan {
  uint8_t* bytes;
  unsigned size;
};

// An unknown region gives a null span, which FixedTargetByte turns into nullptr; the two
// single-byte regions resolve only offset 0.
RegionSpan RegionOf(uint8_t region) {
  switch (region) {
    case kRegionExtraSystem: return {ExtraSystemBytes, kExtraSystemBytesSize};
    case kRegionWatched: return {WatchedSettingBytes, kWatchedSettingBytesSize};
    case kRegionRegistered: return {RegisteredNumberBlock, kRegisteredNumberBlockSize};
    case kRegionAuxIp: return {AuxIpSettings, kAuxIpSettingsSize};
    case kRegionNibbleOption: return {&NibbleOptionByte, 1};
    case kRegionWorkArea: return {&WorkAreaValueByte, 1};
    default: return {nullptr, 0};
  }
}

// The six blocks of the pointer table: first entry and entry count.
struct PointerBlock {
  // Index in FieldPointerTable where the block starts; a lookup must name exactly this index.
  uint8_t first;
  // Entries in the block; the six counts add to 86 and match the ranges marked in
  // FieldPointerTable.
  uint8_t count;
};
// clang-format off
constexpr PointerBlock kPointerBlocks[] = {
    {kPointerSystemBytes, 32}, {kPointerArea40, 8},     {kPointerArea55, 18},
    {kPointerArea63, 5},       {kPointerWatched, 17},   {kPointerRegistered, 6},
};
// clang-format on

uint8_t* FixedTargetByte(const ByteTarget& t) {
  // Both the area index and the offset are checked, so an offset past the area's size gives
  // nullptr rather than a byte of the next area.
  if (t.base == kTargetArea) {
    if (t.where >= kImageAreaCount || t.offset >= ImageAreaSize[t.where]) return nullptr;
    return ImageArea(t.where) + t.offset;
  }
  if (t.base == kTargetRegion) {
    RegionSpan span = RegionOf(t.where);
    if (span.bytes == nullptr || t.offset >= span.size) return nullptr;
    return span.bytes + t.offset;
  }
  // Every other base, pointer targets among them, gives nullptr here; pointer targets resolve
  // through ResolveTarget.
  return nullptr;
}

// Shorthands that build the FieldPointerTable entries for one area or region.
constexpr ByteTarget Sys(int b) { return AreaByte(kAreaSystemByteBlock, b); }
constexpr ByteTarget A40(int b) { return AreaByte(40, b); }
constexpr ByteTarget A55(int b) { return AreaByte(55, b); }
constexpr ByteTarget A63(int b) { return AreaByte(63, b); }
constexpr ByteTarget Wat(int b) { return RegionByte(kRegionWatched, b); }
constexpr ByteTarget Reg(int b) { return RegionByte(kRegionRegistered, b); }

}  // namespace

// clang-format off
const ByteTarget FieldPointerTable[kFieldPointerCount] = {
    // 0-31: the system byte block
    Sys(0), Sys(2), Sys(3), Sys(4), Sys(5), Sys(6), Sys(7), Sys(8), Sys(9), Sys(10), Sys(11),
    Sys(12), Sys(13), Sys(14), Sys(15), Sys(16), Sys(17), Sys(18), Sys(19), Sys(20), Sys(21),
    Sys(22), Sys(23), Sys(24), Sys(25), Sys(26), Sys(27), Sys(32), Sys(33), Sys(44), Sys(45),
    Sys(46),
    // 32-39: image area 40
    A40(0), A40(1), A40(4), A40(5), A40(8), A40(10), A40(35), A40(11),
    // 40-57: image area 55
    A55(0), A55(1), A55(2), A55(3), A55(4), A55(5), A55(9), A55(11), A55(14), A55(15), A55(16),
    A55(17), A55(18), A55(19), A55(20), A55(21), A55(22), A55(8),
    // 58-62: image area 63
    A63(0), A63(1), A63(2), A63(8), A63(11),
    // 63-79: the watched setting bytes 0-16
    Wat(0), Wat(1), Wat(2), Wat(3), Wat(4), Wat(5), Wat(6), Wat(7), Wat(8), Wat(9), Wat(10),
    Wat(11), Wat(12), Wat(13), Wat(14), Wat(15), Wat(16),
    // 80-85: the registered number block
    Reg(36), Reg(34), Reg(35), Reg(48), Reg(49), Reg(47),
};
// clang-format on

uint8_t* FieldPointerByte(int block_first, int item) {
  // Finds the block whose first index equals `block_first` and bounds `item` by its count; for the
  // area-63 block, item 3 takes the fourth entry listed there, A63(8), and item 5 gives nullptr.
  for (const PointerBlock& block : kPointerBlocks) {
    if (block.first != block_first) continue;
    if (item < 0 || item >= block.count) return nullptr;
    return FixedTargetByte(FieldPointerTable[block_first + item]);
  }
  // A `block_first` that starts no block, even one inside a block, gives nullptr.
  return nullptr;
}

// Pointer targets use `where` as the block start and `item` as the entry in it; fixed targets
// ignore `item`.
uint8_t* ResolveTarget(const ByteTarget& target, int item) {
  if (target.base == kTargetPointer) return FieldPointerByte(target.where, item);
  return FixedTargetByte(target);
}

// Bit fields and records

namespace {
// Adapts StoreByte to the int-valued setter a BitField needs, so a whole byte can be stored like
// any narrower field.
void StoreWholeByte(int value, uint8_t* byte) { StoreByte(static_cast<uint8_t>(value), byte); }
}  // namespace

// Each field holds its setter, its getter and its largest value: 3 for two bits, 7 for three, 15
// for a nibble, 255 for a byte.
const BitField kBits76Field = {SetBits76, GetBits76, 3};
const BitField kBits54Field = {SetBits54, GetBits54, 3};
const BitField kBits32Field = {SetBits32, GetBits32, 3};
const BitField kBits10Field = {SetBits10, GetBits10, 3};
const BitField kBits43Field = {SetBits43, GetBits43, 3};
const BitField kBits21Field = {SetBits21, GetBits21, 3};
const BitField kBits765Field = {SetBits765, GetBits765, 7};
const BitField kBits654Field = {SetBits654, GetBits654, 7};
const BitField kBits210Field = {SetBits210, GetBits210, 7};
const BitField kHighNibbleField = {SetHighNibble, GetHighNibble, 15};
const BitField kLowNibbleField = {SetLowNibble, GetLowNibble, 15};
const BitField kWholeByteField = {StoreWholeByte, LoadByte, 255};

// Record n is 1-based and spans [size*(n-1), size*n); with size 4 and n 3, end is 12 and the
// record starts at byte 8, and it gives nullptr when `bytes` is under 12.
uint8_t* RecordAt(uint8_t* base, unsigned bytes, int size, int n) {
  if (base == nullptr || size <= 0 || n < 1) return nullptr;
  const unsigned end = static_cast<unsigned>(size) * static_cast<unsigned>(n);
  if (end > bytes) return nullptr;
  return base + (end - static_cast<unsigned>(size));
}

// Bounds the area index, then bounds the record by that area's whole size.
uint8_t* AreaRecord(int area, int size, int n) {
  if (area < 0 || area >= kImageAreaCount) return nullptr;
  return RecordAt(ImageArea(area), ImageAreaSize[area], size, n);
}

// Here the record is 0-based: stride 12, offset 3 and record 2 give byte 27, which must lie inside
// the area.
uint8_t* RecordByteOf(const AreaRecordByte& at, int record) {
  if (at.stride == 0 || at.area >= kImageAreaCount || record < 0) return nullptr;
  uint32_t offset = static_cast<uint32_t>(at.stride) * static_cast<uint32_t>(record) + at.offset;
  if (offset >= ImageAreaSize[at.area]) return nullptr;
  return ImageArea(at.area) + offset;
}

namespace {
constexpr int kPortTable12Size = 12;
constexpr int kPortTable116Size = 116;
}  // namespace

// `port` is the 1-based record number, so port 1 is the first record and port 0 gives nullptr.
uint8_t* PortTable12Record(int port) { return AreaRecord(kAreaPortTable12, kPortTable12Size, port); }
uint8_t* PortTable116Record(int port) { return AreaRecord(kAreaPortTable116, kPortTable116Size, port); }
uint8_t* TerminalTableRecord(int port) { return AreaRecord(kAreaTerminalRecords, kTerminalRecordSize, port); }

// --- Parsing

namespace {

// After a first address of `width` digits at `column` and its ",", the last address is either
// empty (a separator straight away), complete (`width` digits), or short. 0 empty, 1 complete,
// -1 short.
int LastAddressForm(const EntryRecord* r, int column, int width) {
  // Skips the first address and its comma.
  int start = column + width + 1;
  int digits = 0;
  while (digits < width && IsDigitChar(LineAt(r, start + digits))) ++digits;
  // Any non-digit straight after the comma means no last address.
  if (digits == 0) return 0;
  return digits == width ? 1 : -1;
}

}  // namespace

// "03,05,7" gives first 3, last 5 and the value at column+6; a single address leaves a non-digit
// after its comma and its value starts at column+4; a one-digit last address such as "03,5" is
// refused.
bool ParseGroupRange(const EntryRecord* r, int column, unsigned lo, unsigned hi, AddressRange* out) {
  int form = LastAddressForm(r, column, 2);
  if (form < 0) return false;
  uint8_t first = ParseByteField(r, column, 2, lo, hi);
  if (first == kInvalidByte) return false;
  out->first = first;
  out->single = form == 0;
  if (out->single) {
    out->last = first;
    out->next = column + 4;
    return true;
  }
  // The last address may not be below the first, so "05,03" is refused.
  uint8_t last = ParseByteField(r, column + 3, 2, first, hi);
  if (last == kInvalidByte) return false;
  out->last = last;
  out->next = column + 6;
  return true;
}

// Three-digit port codes: "000" (0) is refused at both ends, the range compares parser results
// rather than decoded ports, and the value follows at column+5 for one code or column+8 for two.
bool ParsePortRange(const EntryRecord* r, int column, PortParser parse, AddressRange* out) {
  int form = LastAddressForm(r, column, 3);
  if (form < 0) return false;
  uint8_t first = parse(r, column);
  if (first == kInvalidByte || first == 0) return false;
  out->first = first;
  out->single = form == 0;
  if (out->single) {
    out->last = first;
    out->next = column + 5;
    return true;
  }
  uint8_t last = parse(r, column + 4);
  if (last == kInvalidByte || last == 0 || last < first) return false;
  out->last = last;
  out->next = column + 8;
  return true;
}

// Steps to the next index with a typed port: 12 goes to 37 and 48 to 129, so stores over a range
// skip 13-36 and 49-128.
int NextTypedPortIndex(int index) {
  ++index;
  if (index > 12 && index < 37) return 37;
  if (index > 48 && index < 129) return 129;
  return index;
}

// Each form pairs a code parser with the decoder that turns its result into a port.
const PortForm kLineForm = {ParseLinePortCode, DecodePortByte};
const PortForm kTerminalForm = {ParseTerminalPortCode, DecodePortCode};
const PortForm kPlainForm = {ParsePortCodeNoGroup, DecodePortCode};

// A blank second code repeats the first; only kInvalidPort is refused, so kNoPort passes through
// to the decoder.
bool ParsePortPair(const EntryRecord* r, int column, const PortForm& kind, uint8_t* first, uint8_t* second) {
  uint8_t a = kind.parse(r, column);
  uint8_t b = IsBlankAt(r, column + 4) ? a : kind.parse(r, column + 4);
  if (a == kInvalidPort || b == kInvalidPort) return false;
  *first = kind.decode(a);
  *second = kind.decode(b);
  return true;
}

// Keeps kNoPort and valid indices from kSecondGroupFirstIndex on; any lower index becomes
// kInvalidPort.
uint8_t ParseSecondGroupPortCode(const EntryRecord* r, int column) {
  uint8_t index = ParseTerminalPortCode(r, column);
  if (index == kNoPort || (index != kInvalidPort && index >= kSecondGroupFirstIndex)) return index;
  return kInvalidPort;
}

uint8_t ParseRecord39(const EntryRecord* r, int column) { return ParseByteField(r, column, 1, 0, kLastRecord39); }

// The two typed digits index CodeValueTable; a table entry of kInvalidByte comes back as invalid.
uint8_t ParseCodeValue(const EntryRecord* r, int column) {
  uint8_t value = ParseByteField(r, column, 2, 0, kCodeValueTableSize - 1);
  if (value == kInvalidByte) return kInvalidByte;
  return CodeValueTable[value];
}

bool IsCodeValue(unsigned value) { return value < kCodeValueTableSize && CodeValueTable[value] != kInvalidByte; }

// With `blank` set to kInvalidByte a blank is not accepted and falls through to the digit parser.
uint8_t ParseDigitOrBlank(const EntryRecord* r, int column, unsigned lo, unsigned hi, uint8_t blank) {
  if (blank != kInvalidByte && IsBlankAt(r, column)) return blank;
  return ParseByteField(r, column, 1, lo, hi);
}

// The second value is two columns on; a blank there repeats the first, so "3, " gives 3 and 3.
bool ParseValuePair(const EntryRecord* r, int column, unsigned lo, unsigned hi, uint8_t* first, uint8_t* second) {
  *first = ParseByteField(r, column, 1, lo, hi);
  if (*first == kInvalidByte) return false;
  *second = ParseDigitOrBlank(r, column + 2, lo, hi, *first);
  return *second != kInvalidByte;
}

// A blank gives kBlankDigit, so the caller can tell it from every typed digit.
uint8_t ParseOptionalDigit(const EntryRecord* r, int column, unsigned lo, unsigned hi) {
  if (IsBlankAt(r, column)) return kBlankDigit;
  return ParseByteField(r, column, 1, lo, hi);
}

int DigitsAt(const EntryRecord* r, int column, int n) {
  int count = 0;
  while (count < n && IsDigitChar(LineAt(r, column + count))) ++count;
  return count;
}

namespace {
constexpr int kLongestDigitField = 16;
}  // namespace

// True only for exactly n zeros with no further digit, counted up to 16: with n 2, "00," is true
// but "000" and "0" are false.
bool IsZeroDigitsField(const EntryRecord* r, int column, int n) {
  if (DigitsAt(r, column, kLongestDigitField) != n) return false;
  for (int i = 0; i < n; ++i) {
    if (LineAt(r, column + i) != '0') return false;
  }
  return true;
}

// --- Storing

uint8_t ClearBytes(uint8_t* bytes, int n) {
  // Each byte is read back after the write; n of 0 or less writes nothing and reports a match.
  bool cleared = true;
  for (int i = 0; i < n; ++i) {
    bytes[i] = 0;
    if (bytes[i] != 0) cleared = false;
  }
  return ReadBackResult(cleared);
}

// A value beyond the field's width is cut by the setter, so the read-back differs and the store
// reports a mismatch.
uint8_t StoreField(const BitField& field, int value, uint8_t* byte) {
  field.set(value, byte);
  return ReadBackResult(field.get(byte) == value);
}

// A value of 1 sets every bit of the mask; any other value clears them all.
uint8_t StoreMaskBits(uint8_t mask, int value, uint8_t* byte) {
  if (value == 1) {
    *byte = static_cast<uint8_t>(*byte | mask);
    return ReadBackResult((*byte & mask) == mask);
  }
  *byte = static_cast<uint8_t>(*byte & ~mask);
  return ReadBackResult((*byte & mask) == 0);
}

uint8_t StoreDigits(const EntryRecord* r, int column, int n, uint8_t* packed) {
  PackDigits(r, n, column, packed);
  return ReadBackResult(CompareDigits(r, n, column, packed) == kCompareEqual);
}

uint8_t StoreCodeByte(const EntryRecord* r, int column, uint8_t* byte) {
  PackCodeByte(r, column, byte);
  return ReadBackResult(CompareCodeByte(r, column, *byte) == kCompareEqual);
}

// Copies n characters as they stand, blanks included, with no end marker.
uint8_t StoreTextAsTyped(const EntryRecord* r, int column, int n, uint8_t* bytes) {
  bool equal = true;
  for (int i = 0; i < n; ++i) {
    const uint8_t c = static_cast<uint8_t>(LineAt(r, column + i));
    bytes[i] = c;
    if (bytes[i] != c) equal = false;
  }
  return ReadBackResult(equal);
}

// Blanks become 0, the form ShowTextZeroAsBlank turns back into blanks.
uint8_t StoreTextBlankAsZero(const EntryRecord* r, int column, int n, uint8_t* bytes) {
  bool equal = true;
  for (int i = 0; i < n; ++i) {
    const char c = LineAt(r, column + i);
    const uint8_t stored = c == ' ' ? 0 : static_cast<uint8_t>(c);
    bytes[i] = stored;
    if (bytes[i] != stored) equal = false;
  }
  return ReadBackResult(equal);
}

// Clears every other entry equal to `value` before writing it at `index`, so it appears once:
// {5,2,5}, index 0, value 2 gives {2,0,5}.
uint8_t StoreUniqueByte(uint8_t* list, int count, int index, uint8_t value) {
  bool equal = true;
  for (int i = 0; i < count; ++i) {
    if (i == index || list[i] != value) continue;
    list[i] = 0;
    if (list[i] != 0) equal = false;
  }
  list[index] = value;
  return ReadBackResult(equal && list[index] == value);
}

// A port with no byte stops at once as invalid, keeping the ports already stored; with `go_on`
// false the first mismatch stops the loop, otherwise the rest are still stored and the mismatch is
// reported at the end.
uint8_t StoreFieldOverPorts(const AddressRange& range, const PortForm& kind, const PortByte& at, const BitField& field,
                            int value, bool go_on) {
  uint8_t result = kHandlerOk;
  for (int index = range.first; index <= range.last; index = NextTypedPortIndex(index)) {
    uint8_t* byte = PortByteOf(at, kind.decode(static_cast<uint8_t>(index)));
    if (byte == nullptr) return kHandlerInvalid;
    if (StoreField(field, value, byte) == kHandlerOk) continue;
    if (!go_on) return kHandlerDiffers;
    result = kHandlerDiffers;
  }
  return result;
}

uint8_t SetFieldOverPortRange(const EntryRecord* r, const PortForm& kind, const PortByte& at, const BitField& field,
                              int digits, unsigned min, unsigned max, bool go_on) {
  AddressRange range;
  if (!ParsePortRange(r, FirstFieldColumn(), kind.parse, &range)) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, range.next, digits, min, max);
  if (value == kInvalidByte) return kHandlerInvalid;
  return StoreFieldOverPorts(range, kind, at, field, value, go_on);
}

// Entry n is bit n-1; the first mismatch stops the loop and leaves the bits already set.
uint8_t SetRangeBits(EntryRecord* r, uint8_t* bits, int count) {
  AddressRange range;
  if (!ParseGroupRange(r, FirstFieldColumn(), 1, count, &range)) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, range.next, 1, 0, 1);
  if (value == kInvalidByte) return kHandlerInvalid;
  for (int n = range.first; n <= range.last; ++n) {
    SetBitAt(n - 1, value, bits);
    if (CompareBitAt(n - 1, value, bits) != kCompareEqual) return kHandlerDiffers;
  }
  return kHandlerOk;
}

// --- Showing

bool OpenGroupShow(const EntryRecord* r, unsigned lo, unsigned hi, int n, AddressRange* out) {
  // Parses the range, then requires ShowsOneAddress to accept it for a show of n characters.
  return ParseGroupRange(r, FirstFieldColumn(), lo, hi, out) && ShowsOneAddress(r, *out, n);
}

bool OpenPortShow(const EntryRecord* r, PortParser parse, int n, AddressRange* out) {
  return ParsePortRange(r, FirstFieldColumn(), parse, out) && ShowsOneAddress(r, *out, n);
}

uint8_t ShowChar(EntryRecord* r, char c) {
  if (!HasShowRoom(r, 1)) return kHandlerInvalid;
  AppendChar(r, c);
  return kHandlerOk;
}

// The value is cut to 16 bits and padded to n decimal digits.
uint8_t ShowDecimal(EntryRecord* r, unsigned value, int n) {
  if (!HasShowRoom(r, n)) return kHandlerInvalid;
  AppendNumber(r, static_cast<uint16_t>(value), n, 10);
  return kHandlerOk;
}

uint8_t ShowCharPair(EntryRecord* r, char first, char second) {
  if (!HasShowRoom(r, 3)) return kHandlerInvalid;
  AppendChar(r, first);
  AppendChar(r, ',');
  AppendChar(r, second);
  return kHandlerOk;
}

// One digit shows the value as a single hex character; more digits show it in decimal.
uint8_t ShowFieldValue(EntryRecord* r, const BitField& field, const uint8_t* byte, int digits) {
  uint8_t value = field.get(byte);
  if (digits == 1) return ShowChar(r, NibbleToHexChar(value));
  return ShowDecimal(r, value, digits);
}

// `digits` is both the width of the show and the room asked of OpenPortShow.
uint8_t ShowPortField(EntryRecord* r, const PortForm& kind, const PortByte& at, const BitField& field, int digits) {
  AddressRange range;
  if (!OpenPortShow(r, kind.parse, digits, &range)) return kHandlerInvalid;
  const uint8_t* byte = PortByteOf(at, kind.decode(range.first));
  if (byte == nullptr) return kHandlerInvalid;
  return ShowFieldValue(r, field, byte, digits);
}

// Only the first address of the range is shown.
uint8_t ShowRangeBit(EntryRecord* r, const uint8_t* bits, int count) {
  AddressRange range;
  if (!OpenGroupShow(r, 1, count, 1, &range)) return kHandlerInvalid;
  AppendBitAt(r, range.first - 1, bits);
  return kHandlerOk;
}

uint8_t ShowDigits(EntryRecord* r, const uint8_t* packed, int n) {
  if (!HasShowRoom(r, n)) return kHandlerInvalid;
  AppendDigits(r, n, packed);
  return kHandlerOk;
}

uint8_t ShowTextAsStored(EntryRecord* r, const uint8_t* bytes, int n) {
  if (!HasShowRoom(r, n)) return kHandlerInvalid;
  for (int i = 0; i < n; ++i) AppendChar(r, static_cast<char>(bytes[i]));
  return kHandlerOk;
}

uint8_t ShowTextZeroAsBlank(EntryRecord* r, const uint8_t* bytes, int n) {
  if (!HasShowRoom(r, n)) return kHandlerInvalid;
  for (int i = 0; i < n; ++i) AppendChar(r, bytes[i] == 0 ? ' ' : static_cast<char>(bytes[i]));
  return kHandlerOk;
}

// Stops at the first zero byte, so an all-zero field shows nothing.
uint8_t ShowTextUpToZero(EntryRecord* r, const uint8_t* bytes, int n) {
  int shown = 0;
  while (shown < n && bytes[shown] != 0) ++shown;
  return ShowTextAsStored(r, bytes, shown);
}

// Checks no room, so the caller must ask HasShowRoom first.
void AppendPortPair(EntryRecord* r, uint8_t first, uint8_t second) {
  AppendPortCode(r, first);
  AppendChar(r, ',');
  AppendPortCode(r, second);
}
