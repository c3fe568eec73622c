// The card-slot and line model: the card behind a port or an outside line.
#include "engine/card_slots.h"

#include "engine/entry.h"
#include "engine/image.h"

uint8_t Kind29FlagByte;
uint8_t Kind29OnceFlag;

namespace {

constexpr uint8_t kNoKind = 255;

// Cabinet slot numbers that the main unit reports, from 11 upward; 15..18 name no card slot.
constexpr int kFirstCabinetNumber = 11;
constexpr int kCabinetToSlot[] = {7, 6, 8, 12, kNoCardSlot, kNoCardSlot, kNoCardSlot, kNoCardSlot};
constexpr int kCabinetNumbers = sizeof(kCabinetToSlot) / sizeof(kCabinetToSlot[0]);

// Kinds that each card-kind test accepts; 0 ends a list (0 is never a card).
constexpr uint8_t kKindTestSets[][4] = {
    /* kKind18Or23Or228 */ {18, 23, 228, 0},
    /* kKind23Or228 */ {23, 228, 0, 0},
    /* kKind18 */ {18, 0, 0, 0},
    /* kKind234 */ {234, 0, 0, 0},
    /* kKind20Or21 */ {20, 21, 0, 0},
};

// Kinds that one card spreads over two slots.
bool IsDoubleSlotKind(uint8_t kind) { return kind == 6 || kind == 7; }

constexpr uint8_t kKind29 = 29;
constexpr uint8_t kEntryKindTwo = 2;  // entry record byte 1 of a port that the line test takes

// Device codes: ports 1..48 in groups of four from code 68 with a gap of four after each group,
// ports 49..60 likewise from code 36; the rest are single codes.
constexpr int kFirstGroupPort = 1, kFirstGroupCode = 68, kFirstGroupPorts = 48;
constexpr int kSecondGroupPort = 49, kSecondGroupCode = 36, kSecondGroupPorts = 12;
struct SingleDeviceCode {
  int port;
  uint8_t code;
  uint8_t alternate_code;
};
constexpr SingleDeviceCode kSingleDeviceCodes[] = {
    {61, 64, 49}, {62, 65, 51}, {63, 50, 50}, {64, 63, 63}, {129, 67, 67}, {132, 48, 48},
};

uint8_t GroupedCode(int offset, int first_code) {
  return static_cast<uint8_t>(first_code + (offset / 4) * 8 + offset % 4);
}

// The port of a grouped code, or 0 when the code lies in a gap or outside the group.
int GroupedPort(int code, int first_code, int first_port, int ports) {
  int offset = code - first_code;
  if (offset < 0 || offset % 8 >= 4) return 0;
  int port_offset = (offset / 8) * 4 + offset % 8;
  return port_offset < ports ? first_port + port_offset : 0;
}

}  // namespace

uint8_t* SlotCardTable() { return ImageArea(kAreaSlotCardTable); }

int PortToSlot(int port) {
  if (port < 1 || port > kHighestSlotPort) return kNoCardSlot;
  return (port - 1) / kSlotCircuits;
}

uint8_t SlotKindOf(int slot) { return (slot >= 0 && slot < kSlotCount) ? SlotKindTable[slot] : kNoKind; }

uint8_t SlotUnitTypeOf(int slot) { return (slot >= 0 && slot < kSlotCount) ? SlotUnitTypeTable[slot] : kNoKind; }

uint8_t SlotCircuitValueOf(int slot, int circuit) {
  if (slot < 0 || slot >= kSlotCount || circuit < 0 || circuit >= kSlotCircuits) return kNoKind;
  return SlotCircuitTable[slot * kSlotCircuits + circuit];
}

int SlotOfCabinetNumber(int number) {
  int i = number - kFirstCabinetNumber;
  return (i >= 0 && i < kCabinetNumbers) ? kCabinetToSlot[i] : kNoCardSlot;
}

void StoreSlotKind(int slot, uint8_t kind) {
  if (slot >= 0 && slot < kSlotCount) SlotKindTable[slot] = kind;
}

void StoreSlotCardKind(int slot, uint8_t kind) {
  if (slot >= 0 && slot < kSlotCount) SlotCardTable()[slot] = kind;
}

void StoreSlotUnitType(int slot, uint8_t type) {
  if (slot >= 0 && slot < kSlotCount) SlotUnitTypeTable[slot] = type;
}

bool SlotHasCardKind(CardKindTest test, int slot) {
  uint8_t kind = SlotKindOf(slot);
  if (kind == 0 || kind == kNoKind) return false;
  for (uint8_t k : kKindTestSets[test])
    if (k != 0 && k == kind) return true;
  return false;
}

bool PortHasCardKind(CardKindTest test, int port) {
  if (port < 1 || port > kHighestSlotPort) return false;
  return SlotHasCardKind(test, PortToSlot(port));
}

int LinePort(int line) { return (line >= 1 && line <= kLinePortTableSize) ? LinePortTable[line - 1] : 0; }

bool LineHasCardKind(CardKindTest test, int line) { return PortHasCardKind(test, LinePort(line)); }

uint8_t LineReportedCardKind(int line) {
  int port = LinePort(line);
  if (port < 1 || port > kHighestSlotPort) return kNoKind;
  int slot = PortToSlot(port);
  if (slot >= kSlotCount) return kNoKind;
  uint8_t kind = SlotCardTable()[slot];
  return kind == 228 ? 23 : kind;
}

uint8_t SlotReportedKind(int slot) {
  uint8_t kind = SlotKindOf(slot);
  switch (kind) {
    case 21: return 20;
    case 237: return 4;
    case 238: return 12;
    default: return kind;
  }
}

uint8_t LineReportedSlotKind(int line) {
  int port = LinePort(line);
  if (port < 1 || port > kHighestSlotPort) return kNoKind;
  return SlotReportedKind(PortToSlot(port));
}

bool LineSlotKindIn234To236(int line) {
  int port = LinePort(line);
  if (port < 1 || port > kHighestSlotPort) return false;
  uint8_t kind = SlotKindOf(PortToSlot(port));
  return kind >= 234 && kind <= 236;
}

bool LineEntryOrSlotKindTest(int line) {
  int port = LinePort(line);
  if (port < 1 || port > kHighestSlotPort) return false;
  const EntryRecord* r = EntryRecordOf(port);
  if (r != nullptr && r->terminal[1] == kEntryKindTwo) return true;
  uint8_t kind = SlotKindOf(PortToSlot(port));
  return kind == 234 || kind == 23 || kind == 228;
}

int NthSlotOfKind(uint8_t kind, int n) {
  int seen = 0;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    uint8_t k = SlotKindTable[slot];
    if (k == kind && ++seen == n) return slot;
    if (IsDoubleSlotKind(k)) ++slot;  // the card's second slot holds no card of its own
  }
  return kNoCardSlot;
}

int FirstPortOfSlot(int slot) { return (slot >= 0 && slot < kSlotCount) ? slot * kSlotCircuits + 1 : 0; }

uint8_t PortToDeviceCode(int port, bool alternate) {
  if (port >= kFirstGroupPort && port < kFirstGroupPort + kFirstGroupPorts)
    return GroupedCode(port - kFirstGroupPort, kFirstGroupCode);
  if (port >= kSecondGroupPort && port < kSecondGroupPort + kSecondGroupPorts)
    return GroupedCode(port - kSecondGroupPort, kSecondGroupCode);
  for (const SingleDeviceCode& s : kSingleDeviceCodes)
    if (s.port == port) return alternate ? s.alternate_code : s.code;
  return 0;
}

int DeviceCodeToPort(int code, bool alternate) {
  for (const SingleDeviceCode& s : kSingleDeviceCodes)
    if ((alternate ? s.alternate_code : s.code) == code) return s.port;
  if (int p = GroupedPort(code, kFirstGroupCode, kFirstGroupPort, kFirstGroupPorts)) return p;
  return GroupedPort(code, kSecondGroupCode, kSecondGroupPort, kSecondGroupPorts);
}

void ScanForKind29Cards() {
  if (Kind29OnceFlag == 1) return;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (SlotKindTable[slot] == kKind29) {
      Kind29FlagByte |= 1;
      return;
    }
  }
}

void ResetKind29Flag() { Kind29FlagByte = 0; }
