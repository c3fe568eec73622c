// The two handler tables, SetHandlerTable and ShowHandlerTable, and the choices table beside
// them, indexed by a row's slot and assembled at compile time from the slot lists of the
// families and of the idle slots. Every slot 0-208 stands in exactly one list.
#include <array>
#include <span>

#include "handlers/code_bytes_units.h"
#include "handlers/dial_code_records.h"
#include "handlers/dial_strings_weekly_modes.h"
#include "handlers/extension_digits.h"
#include "handlers/function_key_groups.h"
#include "handlers/group_numbering.h"
#include "handlers/group_settings.h"
#include "handlers/idle_slots.h"
#include "handlers/ip_settings.h"
#include "handlers/line_ports.h"
#include "handlers/masks_dates.h"
#include "handlers/multi_fields.h"
#include "handlers/number_classes.h"
#include "handlers/port_settings.h"
#include "handlers/range_levels.h"
#include "handlers/range_records.h"
#include "handlers/selected_fields.h"
#include "handlers/system_bits.h"
#include "handlers/system_flags.h"
#include "handlers/system_info.h"
#include "handlers/terminal_flags.h"
#include "handlers/three_bit_fields.h"
#include "handlers/unit_values.h"
#include "handlers/value_grids.h"

namespace {

// clang-format off
constexpr std::span<const HandlerSlotLine> kSlotLists[] = {
    kCodeBytesUnitsSlots,
    kDialCodeRecordsSlots,
    kDialStringsWeeklyModesSlots,
    kExtensionDigitsSlots,
    kFunctionKeyGroupsSlots,
    kGroupNumberingSlots,
    kGroupSettingsSlots,
    kIpSettingsSlots,
    kLinePortsSlots,
    kMasksDatesSlots,
    kMultiFieldsSlots,
    kNumberClassesSlots,
    kPortSettingsSlots,
    kRangeLevelsSlots,
    kRangeRecordsSlots,
    kSelectedFieldsSlots,
    kSystemBitsSlots,
    kSystemFlagsSlots,
    kSystemInfoSlots,
    kTerminalFlagsSlots,
    kThreeBitFieldsSlots,
    kUnitValuesSlots,
    kValueGridsSlots,
    kIdleSlots,
};
// clang-format on

constexpr bool EverySlotOnce() {
  // One counter per slot; a slot that no list names stays 0 here and fails the check below.
  int lines[kHandlerSlotCount] = {};
  for (std::span<const HandlerSlotLine> list : kSlotLists) {
    for (const HandlerSlotLine& line : list) {
      // A slot number past the table ends the check before it is used as an index, so a bad entry
      // fails the build rather than writing outside `lines`.
      if (line.slot >= kHandlerSlotCount) return false;
      ++lines[line.slot];
    }
  }
  // A count of 0 is a slot no list serves and a count of 2 or more is a slot listed twice; either
  // makes the whole check false.
  for (int count : lines) {
    if (count != 1) return false;
  }
  return true;
}
// The build stops here when the lists miss or repeat a slot, which is what lets SideOf fill every
// entry exactly once.
static_assert(EverySlotOnce(), "every slot 0-208 in exactly one slot list");

// Builds one column of the tables from the pointer-to-member `Side`, so the SET, SHOW and choices
// tables all come from the same lists.
template <typename Column, Column HandlerSlotLine::*Side>
constexpr std::array<Column, kHandlerSlotCount> SideOf() {
  // Value-initialised, so each entry starts as a null pointer.
  std::array<Column, kHandlerSlotCount> side{};
  for (std::span<const HandlerSlotLine> list : kSlotLists) {
    // Because the static_assert holds, each slot is written exactly once and the order of
    // `kSlotLists` cannot change the result.
    for (const HandlerSlotLine& line : list) side[line.slot] = line.*Side;
  }
  return side;
}

}  // namespace

// constinit makes these tables constant-initialised, so they are already filled before any dynamic
// initialiser can read them.
constinit const std::array<CommandHandler, kHandlerSlotCount> SetHandlerTable =
    SideOf<CommandHandler, &HandlerSlotLine::set>();
constinit const std::array<CommandHandler, kHandlerSlotCount> ShowHandlerTable =
    SideOf<CommandHandler, &HandlerSlotLine::show>();
constinit const std::array<ChoicesOf, kHandlerSlotCount> ChoicesTable = SideOf<ChoicesOf, &HandlerSlotLine::choices>();
