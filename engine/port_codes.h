// Port codes: the three-digit port numbers the administrator types and the one-byte ports the
// image stores.
//
// Typed: "000" none; "101".."112" and "137".."148" the extension positions of the two groups;
// "800".."815" the groups 00..15. Internal: 0 none; 1-4, 9-12, 33-36 the first twelve positions,
// the same plus 64 for the second twelve; 129..144 the groups. The parsers give the position
// index (yy of 1yy) or 129 + yy for a group, 255 for anything else.
#pragma once
#include <cstdint>

#include "engine/entry.h"

constexpr uint8_t kNoPort = 0;
constexpr uint8_t kInvalidPort = 255;
constexpr uint8_t kFirstGroupPort = 129;
constexpr uint8_t kLastGroupPort = 144;
constexpr uint8_t kSecondBlockOffset = 64;  // internal ports 65..128 mirror 1..64
constexpr int kSecondGroupFirstIndex = 37;  // the second group's positions are 37..48

uint8_t ParsePortCode(const EntryRecord* r, int column);
uint8_t ParsePortCodeNoGroup(const EntryRecord* r, int column);
uint8_t ParseTerminalPortCode(const EntryRecord* r, int column);
uint8_t ParseLinePortCode(const EntryRecord* r, int column);
uint8_t ParseRestrictedLinePortCode(const EntryRecord* r, int column);

// Position index -> internal port byte.
uint8_t DecodePortByte(uint8_t index);
uint8_t DecodePortCode(uint8_t index);
uint8_t PortIndexToSlot(uint8_t index);       // 1-4 kept, 5-8 +4, 9-12 +24, else 0
uint16_t PortSlotToNumber(uint8_t internal);  // 1-4, 9-12, 33-36 -> 101..112, else 0

// Appends the typed form of an internal port byte (three digits). Positions unknown to
// `PortSlotToNumber` show as "000", or "036" in the second group.
void AppendPortCode(EntryRecord* r, uint8_t internal);

// A range walk over positions steps from 12 straight to 37.
uint8_t SkipPortIndexGap(uint8_t index);
uint8_t PassPortIndex(uint8_t index);  // the index unchanged; no flow calls it
