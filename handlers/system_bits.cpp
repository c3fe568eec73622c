// Generic system bits and values: one on/off bit of a system byte (slot 0), a small value in a
// bit field of a system byte (slot 8), and a table of value pairs (slot 9). The row alone says
// which byte: its variant picks a fixed byte or a block of the field pointer table, its item the
// entry within the block, and for slot 0 its mask the bit.
#include "handlers/system_bits.h"

#include "engine/change_marks.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "handlers/kit.h"

// --- Shared by slots 0 and 8: what a variant does besides its store.

namespace {

enum : uint8_t {
  kAfterNothing = 0,
  kAfterMarkSettings,  // SettingsChangedFlag after an equal read-back
  kAfterRequest7,      // slot 0: the key context's result byte becomes 7
  kFlagMarker,         // slot 0: "1" writes the marker byte, nothing else
};

}  // namespace

// --- Slot 0: one on/off bit of a byte, the bit given by the row's mask.

namespace {

struct FlagVariant {
  ByteTarget target;
  uint8_t after;
};

constexpr int kFlagVariantCount = 54;
constexpr int kFlagMarkerArea = 43;
constexpr uint8_t kFlagMarkerValue = 255;
constexpr uint8_t kRequestResult = 7;

constexpr FlagVariant F(ByteTarget t, uint8_t after = kAfterNothing) { return {t, after}; }
constexpr FlagVariant kNoFlag = {NoTarget(), kAfterNothing};

// Slot 0, by variant.
constexpr FlagVariant kFlagVariants[kFlagVariantCount] = {
    /*  0 */ kNoFlag,
    /*  1 */ F(PointerEntry(kPointerSystemBytes)),
    /*  2 */ F(PointerEntry(kPointerArea40)),
    /*  3 */ F(AreaByte(66, 0)),
    /*  4 */ F(AreaByte(5, 2)),
    /*  5 */ F(AreaByte(6, 0)),
    /*  6 */ F(PointerEntry(kPointerArea55)),
    /*  7 */ F(PointerEntry(kPointerArea63)),
    /*  8 */ F(AreaByte(kAreaSystemValueBlock, 12)),
    /*  9 */ F(PointerEntry(kPointerWatched), kAfterMarkSettings),
    /* 10 */ F(PointerEntry(kPointerRegistered)),
    /* 11 */ F(PointerEntry(kPointerArea55), kAfterRequest7),
    /* 12 */ F(AreaByte(40, 36)),
    /* 13 */ F(AreaByte(78, 8)),
    /* 14 */ F(AreaByte(139, 0)),
    /* 15 */ F(AreaByte(139, 1)),
    /* 16 */ F(AreaByte(139, 2)),
    /* 17 */ F(AreaByte(139, 4)),
    /* 18 */ kNoFlag,
    /* 19 */ F(AreaByte(132, 0)),
    /* 20 */ F(AreaByte(132, 1)),
    /* 21 */ F(AreaByte(132, 2)),
    /* 22 */ F(RegionByte(kRegionWatched, 24), kAfterMarkSettings),
    /* 23 */ F(AreaByte(129, 27)),
    /* 24 */ F(AreaByte(103, 0)),
    /* 25 */ F(AreaByte(130, 90)),
    /* 26 */ F(AreaByte(kFlagMarkerArea, 0), kFlagMarker),
    /* 27 */ F(AreaByte(55, 4)),
    /* 28 */ F(AreaByte(80, 9)),
    /* 29 */ F(AreaByte(80, 20)),
    /* 30 */ F(AreaByte(80, 9)),
    /* 31 */ F(AreaByte(kAreaSystemByteBlock, 1)),
    /* 32 */ F(AreaByte(80, 12)),
    /* 33 */ F(AreaByte(80, 12)),
    /* 34 */ F(AreaByte(104, 0)),
    /* 35 */ kNoFlag,
    /* 36 */ F(AreaByte(80, 45)),
    /* 37 */ F(AreaByte(80, 45)),
    /* 38 */ F(AreaByte(80, 45)),
    /* 39 */ kNoFlag,
    /* 40 */ kNoFlag,
    /* 41 */ F(RegionByte(kRegionExtraSystem, 0)),
    /* 42 */ kNoFlag,
    /* 43 */ F(AreaByte(kAreaSystemByteBlock, 14)),
    /* 44 */ F(RegionByte(kRegionExtraSystem, 0)),
    /* 45 */ F(RegionByte(kRegionAuxIp, 6)),
    /* 46 */ F(RegionByte(kRegionExtraSystem, 3)),
    /* 47 */ F(RegionByte(kRegionAuxIp, 14)),
    /* 48 */ F(RegionByte(kRegionExtraSystem, 5)),
    /* 49 */ kNoFlag,
    /* 50 */ F(RegionByte(kRegionExtraSystem, 7)),
    /* 51 */ F(AreaByte(139, 5)),
    /* 52 */ F(AreaByte(132, 3)),
    /* 53 */ F(RegionByte(kRegionExtraSystem, 6)),
};

}  // namespace

uint8_t SetSystemFlag(EntryRecord* r) {
  const CommandRow& row = CurrentRow();
  uint8_t value = ParseByteField(r, FirstFieldColumn(), 1, 0, 1);
  if (value == kInvalidByte) return kHandlerInvalid;
  const FlagVariant* v;
  uint8_t* byte = CurrentVariantByte(kFlagVariants, &v);
  if (byte == nullptr) return kHandlerInvalid;
  if (v->after == kFlagMarker) {
    if (value != 1) return kHandlerInvalid;
    *byte = kFlagMarkerValue;
    return kHandlerOk;
  }
  if (row.mask == 0) return kHandlerInvalid;  // a row without a bit
  uint8_t result = StoreMaskBits(row.mask, value, byte);
  if (v->after == kAfterRequest7) KeyContext.result = kRequestResult;
  if (result == kHandlerOk && v->after == kAfterMarkSettings) SettingsChangedFlag() = 255;
  return result;
}

uint8_t ShowSystemFlag(EntryRecord* r) {
  const FlagVariant* v;
  uint8_t* byte = CurrentVariantByte(kFlagVariants, &v);
  const uint8_t mask = CurrentRow().mask;
  if (byte == nullptr || v->after == kFlagMarker || mask == 0) return kHandlerInvalid;
  return ShowChar(r, MaskBitsChar(mask, byte));
}

// --- Slot 8: a field of a byte, or the coded whole byte.

namespace {

struct ValueVariant {
  ByteTarget target;
  const BitField* field;  // nullptr: the coded byte
  uint8_t min;
  uint8_t max;
  uint8_t after;
};

constexpr int kValueVariantCount = 28;
constexpr int kValueDigits = 1;
// The coded byte of slot 8: value v is stored as kValueCodes[v].
constexpr uint8_t kValueCodes[4] = {2, 7, 10, 15};

constexpr ValueVariant V(ByteTarget t, const BitField* f, uint8_t after = kAfterNothing) { return {t, f, 0, 3, after}; }
constexpr ValueVariant kNoValue = {NoTarget(), nullptr, 0, 0, kAfterNothing};

const ValueVariant kValueVariants[kValueVariantCount] = {
    /*  0 */ kNoValue,
    /*  1 */ V(PointerEntry(kPointerSystemBytes), &kBits10Field),
    /*  2 */ V(PointerEntry(kPointerSystemBytes), &kBits54Field),
    /*  3 */ V(PointerEntry(kPointerSystemBytes), &kBits32Field),
    /*  4 */ V(PointerEntry(kPointerSystemBytes), &kBits54Field),
    /*  5 */ V(PointerEntry(kPointerSystemBytes), &kBits43Field),
    /*  6 */ V(PointerEntry(kPointerSystemBytes), nullptr),
    /*  7 */ V(AreaByte(kAreaSystemByteBlock, 7), &kBits76Field),
    /*  8 */ V(PointerEntry(kPointerArea40), &kBits54Field),
    /*  9 */ V(PointerEntry(kPointerArea40), &kBits32Field),
    /* 10 */ V(PointerEntry(kPointerArea40), &kBits10Field),
    /* 11 */ kNoValue,
    /* 12 */ V(PointerEntry(kPointerArea55), &kBits76Field),
    /* 13 */ V(PointerEntry(kPointerArea55), &kBits54Field),
    /* 14 */ V(PointerEntry(kPointerWatched), &kBits10Field, kAfterMarkSettings),
    /* 15 */ V(AreaByte(6, 0), &kBits54Field),
    /* 16 */ V(AreaByte(40, 1), &kBits54Field),
    /* 17 */ V(AreaByte(40, 4), &kBits76Field),
    /* 18 */ kNoValue,
    /* 19 */ kNoValue,
    /* 20 */ V(AreaByte(78, 8), &kBits10Field),
    /* 21 */ V(AreaByte(139, 3), &kLowNibbleField),
    /* 22 */ kNoValue,
    /* 23 */ V(AreaByte(132, 1), &kBits10Field),
    /* 24 */ V(AreaByte(80, 45), &kBits10Field),
    /* 25 */ {RegionByte(kRegionExtraSystem, 2), &kBits654Field, 0, 5, kAfterNothing},
    /* 26 */ V(RegionByte(kRegionExtraSystem, 4), &kBits10Field),
    /* 27 */ {RegionByte(kRegionExtraSystem, 7), &kBits210Field, 1, 2, kAfterNothing},
};

}  // namespace

uint8_t SetSystemValue(EntryRecord* r) {
  const ValueVariant* v;
  uint8_t* byte = CurrentVariantByte(kValueVariants, &v);
  if (byte == nullptr) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, FirstFieldColumn(), kValueDigits, v->min, v->max);
  if (value == kInvalidByte) return kHandlerInvalid;
  uint8_t result;
  if (v->field == nullptr) {
    *byte = kValueCodes[value];
    result = ReadBackResult(*byte == kValueCodes[value]);
  } else {
    result = StoreField(*v->field, value, byte);
  }
  if (result == kHandlerOk && v->after == kAfterMarkSettings) SettingsChangedFlag() = 255;
  return result;
}

uint8_t ShowSystemValue(EntryRecord* r) {
  const ValueVariant* v;
  uint8_t* byte = CurrentVariantByte(kValueVariants, &v);
  if (byte == nullptr) return kHandlerInvalid;
  if (v->field != nullptr) return ShowChar(r, NibbleToHexChar(v->field->get(byte)));
  char shown = '0';  // a byte that holds no code shows as 0
  for (int code = 0; code < 4; ++code) {
    if (*byte == kValueCodes[code]) shown = static_cast<char>('0' + code);
  }
  return ShowChar(r, shown);
}

bool SystemValueChoices(const CommandRow& row, int field, FieldChoices* out) {
  const ValueVariant& v = ByVariant(kValueVariants, row.variant);
  return field == 1 && v.target.base != kTargetNone && AddChoices(out, v.min, v.max, kValueDigits);
}

// --- Slot 9: image area 44, two sets of four pairs; the variant names the set.

namespace {

constexpr int kPairArea = 44;
constexpr int kPairSets = 2;
constexpr int kPairCount = 4;
constexpr int kPairSetStride = 8;     // set 2 starts 8 bytes after set 1
constexpr int kPairSecondOffset = 4;  // the second value of pair i lies 4 bytes after the first

// Set 1 or 2; variant 0 and those past the sets have none.
uint8_t* PairSet(uint8_t variant) {
  if (variant > kPairSets) return nullptr;
  return AreaRecord(kPairArea, kPairSetStride, variant);
}

}  // namespace

uint8_t SetValuePairTable(EntryRecord* r) {
  int c = FirstFieldColumn();
  uint8_t index = ParseByteField(r, c, 1, 0, kPairCount - 1);
  uint8_t first = ParseByteField(r, c + 2, 2, 0, 99);
  uint8_t second = ParseByteField(r, c + 5, 2, 0, 99);
  if (index == kInvalidByte || first == kInvalidByte || second == kInvalidByte) return kHandlerInvalid;
  uint8_t* set = PairSet(CurrentRow().variant);
  if (set == nullptr) return kHandlerInvalid;
  uint8_t* pair = set + index;
  pair[0] = first;
  pair[kPairSecondOffset] = second;
  return ReadBackResult(pair[0] == first && pair[kPairSecondOffset] == second);
}

uint8_t ShowValuePairTable(EntryRecord* r) {
  uint8_t index = ParseByteField(r, FirstFieldColumn(), 1, 0, kPairCount - 1);
  if (index == kInvalidByte) return kHandlerInvalid;
  const uint8_t* set = PairSet(CurrentRow().variant);
  if (set == nullptr || !HasShowRoom(r, 5)) return kHandlerInvalid;
  const uint8_t* pair = set + index;
  AppendNumber(r, pair[0], 2, 10);
  AppendChar(r, ',');
  AppendNumber(r, pair[kPairSecondOffset], 2, 10);
  return kHandlerOk;
}
