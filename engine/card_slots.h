// The card-slot and line model: which card sits in the slot behind a port or an outside line.
// The main unit has 27 card slots (0..26) of four circuits each; port p lies in slot
// (p - 1) / 4, circuit (p - 1) % 4. Slot 27 stands for "no slot".
#pragma once
#include <cstdint>

#include "engine/regions.h"

// The tables themselves (`LinePortTable`, `SlotKindTable`, `SlotUnitTypeTable`,
// `SlotCircuitTable`) lie with the regions; `SlotCardTable` is image area 178 (same bytes as 179).
constexpr int kNoCardSlot = kSlotCount;
constexpr int kHighestSlotPort = 133;

uint8_t* SlotCardTable();

// Live accessors.
int PortToSlot(int port);                           // 1..133 -> (port-1)/4, else 27; no flow calls it
uint8_t SlotKindOf(int slot);                       // 255 above 26
uint8_t SlotUnitTypeOf(int slot);                   // 255 above 26
uint8_t SlotCircuitValueOf(int slot, int circuit);  // 255 outside 0..26 / 0..3
int SlotOfCabinetNumber(int number);                // cabinet slot 11..14 -> card slot, else 27

// Stores for the data-set apply. A slot of 27 or more (an unknown cabinet) stores nothing.
void StoreSlotKind(int slot, uint8_t kind);
void StoreSlotCardKind(int slot, uint8_t kind);
void StoreSlotUnitType(int slot, uint8_t type);

// Card-kind tests, each in a slot, a port and a line form; no flow calls them.
enum CardKindTest {
  kKind18Or23Or228,
  kKind23Or228,
  kKind18,
  kKind234,
  kKind20Or21,
};
bool SlotHasCardKind(CardKindTest test, int slot);  // slot 0..26
bool PortHasCardKind(CardKindTest test, int port);  // port 1..133
bool LineHasCardKind(CardKindTest test, int line);  // line 1..8 through `LinePortTable`

int LinePort(int line);  // the port of line 1..8, or 0

// Kinds as they are reported: the line's `SlotCardTable` kind with 228 as 23 (255 for an invalid
// line or port); the `SlotKindTable` kind with 21 as 20, 237 as 4 and 238 as 12. No flow calls
// these five.
uint8_t LineReportedCardKind(int line);
uint8_t SlotReportedKind(int slot);
uint8_t LineReportedSlotKind(int line);
bool LineSlotKindIn234To236(int line);
// True when the entry record of the line's port has byte 1 equal to 2, or the line's slot holds
// a card of kind 234, 23 or 228.
bool LineEntryOrSlotKindTest(int line);

// The slot of the n-th card (n from 1) of the kind, walking slots 0..26; a card of kind 6 or 7
// fills two slots. 27 when there is none. No flow calls these two.
int NthSlotOfKind(uint8_t kind, int n);
int FirstPortOfSlot(int slot);  // slot * 4 + 1 for slots 0..26, else 0

// The ports' device codes. Ports 61 and 62 have two codings chosen by a system setting, handed
// in as `alternate`. Unknown ports give 0; unknown codes give 0. No flow calls these two.
uint8_t PortToDeviceCode(int port, bool alternate);
int DeviceCodeToPort(int code, bool alternate);

// Sets bit 0 of `Kind29FlagByte` when any slot holds a kind-29 card, unless the once-only flag
// is 1; `ResetKind29Flag` clears the flag byte. No flow calls these two.
extern uint8_t Kind29FlagByte;
extern uint8_t Kind29OnceFlag;
void ScanForKind29Cards();
void ResetKind29Flag();
