// The handler slots: one line per slot in slot order (engine/slots.h names them), its SET
// handler then its SHOW handler. A slot whose handler family is not in the engine yet refuses
// both with "--P". Show-only slots store nothing (AcceptNoop as SET), store-only slots show
// nothing.
#include <array>

#include "engine/command.h"
#include "handlers/first/code_bytes_units.h"
#include "handlers/first/dial_code_records.h"
#include "handlers/first/function_key_groups.h"
#include "handlers/first/group_settings.h"
#include "handlers/first/line_ports.h"
#include "handlers/first/range_levels.h"
#include "handlers/first/system_bits.h"
#include "handlers/first/system_flags.h"
#include "handlers/first/system_info.h"
#include "handlers/first/terminal_flags.h"
#include "handlers/first/three_bit_fields.h"
#include "handlers/first/unit_values.h"
#include "handlers/first/value_grids.h"
#include "handlers/second/digit_records.h"
#include "handlers/second/group_numbering.h"
#include "handlers/second/ip_settings.h"
#include "handlers/second/masks_dates.h"
#include "handlers/second/multi_fields.h"
#include "handlers/second/number_classes.h"
#include "handlers/second/port_settings.h"
#include "handlers/second/range_records.h"
#include "handlers/second/selected_fields.h"
#include "handlers/second/weekly_modes.h"

namespace {

// One row of the compile-time slot list, pairing a slot number with its SET handler and its SHOW
// handler. Rows exist only while the two lookup tables below are built. Nothing outside this file
// sees the struct, and the lookup tables keep just the handlers, indexed by slot.
struct HandlerSlot {
  // Only SlotsInOrder reads this field, and SideOf drops it. After the build a handler is found
  // purely by its position in a table, and this field is what proves that position matches the
  // slot. It is a uint8_t, so every slot value placed here has to fit in 0..255.
  uint8_t slot;  // the line's own slot: the lines stand in slot order
  // Copied by SideOf<&HandlerSlot::set> into SetHandlerTable. Rows whose slot keeps nothing put
  // AcceptNoop here, kSlotNotAvailable and kSlotIpTerminalTable put RejectNotAvailable, and
  // kSlotLineCounters sends a SET to ClearLineCounters rather than to a Set handler.
  CommandHandler set;
  // Copied into ShowHandlerTable. The store-only rows (kSlotDataClear, kSlotGroupPlaceholder,
  // kSlotHexPairCheck) put AcceptNoop here. The idle rows carry AcceptNoop on both sides, so every
  // index of both tables still holds a handler.
  CommandHandler show;
};

// Sized by kHandlerSlotCount, so more rows than that fail to compile. Fewer rows leave the
// trailing rows value-initialized with slot 0, which SlotsInOrder rejects because slot 0 cannot
// match a later index. Adding a slot therefore means adding its enumerator, keeping the count
// equal to the number of rows, and placing the row at exactly its slot's position, even when both
// of its handlers are AcceptNoop.
constexpr HandlerSlot kHandlerSlots[kHandlerSlotCount] = {
    {kSlotSystemFlag, SetSystemFlag, ShowSystemFlag},
    {kSlotRangeFlagPair, SetRangeFlagPair, ShowRangeFlagPair},
    {kSlotOptionByte, SetOptionByte, ShowOptionByte},
    {kSlotIndexedPortCode, SetIndexedPortCode, ShowIndexedPortCode},
    {kSlotSystemMode, SetSystemMode, ShowSystemMode},
    {kSlotHourlyPattern, SetHourlyPattern, ShowHourlyPattern},
    {kSlotIndexedNumber, SetIndexedNumber, ShowIndexedNumber},
    {kSlotPortList, SetPortList, ShowPortList},
    {kSlotSystemValue, SetSystemValue, ShowSystemValue},
    {kSlotValuePairTable, SetValuePairTable, ShowValuePairTable},
    {kSlotSmallValueField, SetSmallValueField, ShowSmallValueField},
    {kSlotFiveEntryFlag, SetFiveEntryFlag, ShowFiveEntryFlag},
    {kSlotFlagPair, SetFlagPair, ShowFlagPair},
    {kSlotGroupModePair, SetGroupModePair, ShowGroupModePair},
    {kSlotFiveEntryCode, SetFiveEntryCode, ShowFiveEntryCode},
    {kSlotFiveEntryText, SetFiveEntryText, ShowFiveEntryText},
    {kSlotSelectedField, SetSelectedField, ShowSelectedField},
    {kSlotDigitField, SetDigitField, ShowDigitField},
    {kSlotOneHotEntry, SetOneHotEntry, ShowOneHotEntry},
    {kSlotDialCodeLength, SetDialCodeLength, ShowDialCodeLength},
    {kSlotTextTable, SetTextTable, ShowTextTable},
    {kSlotDigitByte, SetDigitByte, ShowDigitByte},
    {kSlotDialCodeOwner, AcceptNoop, ShowDialCodeOwner},  // shows only
    {kSlotModeAndNumber, SetModeAndNumber, ShowModeAndNumber},
    {kSlotIndexedFlag, SetIndexedFlag, ShowIndexedFlag},
    {kSlotFourEntryMode, SetFourEntryMode, ShowFourEntryMode},
    {kSlotRecordField, SetRecordField, ShowRecordField},
    {kSlotFourEntryLevel, SetFourEntryLevel, ShowFourEntryLevel},
    {kSlotRecordNumber, SetRecordNumber, ShowRecordNumber},
    {kSlotSmallChoice, SetSmallChoice, ShowSmallChoice},
    {kSlotSixModeField, SetSixModeField, ShowSixModeField},
    {kSlotWordMaskPair, SetWordMaskPair, ShowWordMaskPair},
    {kSlotDateEntry, SetDateEntry, ShowDateEntry},
    {kSlotNumberAndValue, SetNumberAndValue, ShowNumberAndValue},
    {kSlotStatusValue, AcceptNoop, ShowStatusValue},  // shows only
    {kSlotUniqueCode, SetUniqueCode, ShowUniqueCode},
    {kSlotNonZeroDigitField, SetNonZeroDigitField, ShowNonZeroDigitField},
    {kSlotNumberClassEntry, SetNumberClassEntry, ShowNumberClassEntries},
    {kSlotHexSetting, SetHexSetting, ShowHexSetting},
    {kSlotPointedField, SetPointedField, ShowPointedField},
    {kSlotRecordCodeByte, SetRecordCodeByte, ShowRecordCodeByte},
    {kSlotUnitItemValue, SetUnitItemValue, ShowUnitItemValue},
    {kSlotUnitAssignment, SetUnitAssignment, ShowUnitAssignment},
    {kSlotPortListEntry, SetPortListEntry, ShowPortListEntry},
    {kSlotDialCode, SetDialCode, ShowDialCode},
    {kSlotCodeOrIndex, SetCodeOrIndex, ShowCodeOrIndex},
    {kSlotTwoDigitValue, SetTwoDigitValue, ShowTwoDigitValue},
    {kSlotCommonSpeedDialNumber, SetCommonSpeedDialNumber, ShowCommonSpeedDialNumber},
    {kSlotPackedNumberField, SetPackedNumberField, ShowPackedNumberField},
    {kSlotPortAssignment, SetPortAssignment, ShowPortAssignment},
    {kSlotUnitValuePair, SetUnitValuePair, ShowUnitValuePair},
    {kSlotPlaceholder, SetPlaceholder, ShowPlaceholder},
    {kSlotDayHourMinute, SetDayHourMinute, ShowDayHourMinute},
    {kSlotNumberListEntry, SetNumberListEntry, ShowNumberListEntry},
    {kSlotFourDigitValue, SetFourDigitValue, ShowFourDigitValue},
    {kSlotTerminalListEntry, SetTerminalListEntry, ShowTerminalListEntry},
    {kSlotTerminalNumberByte, SetTerminalNumberByte, ShowTerminalNumberByte},
    {kSlotSixDigitGrid, SetSixDigitGrid, ShowSixDigitGrid},
    {kSlotFourDigitCodeEntry, SetFourDigitCodeEntry, ShowFourDigitCodeEntry},
    {kSlotTerminalThreeBitField, SetTerminalThreeBitField, ShowTerminalThreeBitField},
    {kSlotNotAvailable, RejectNotAvailable, RejectNotAvailable},  // not available
    {kSlotDataClear, RequestDataClear, AcceptNoop},  // stores only
    {kSlotRegisteredNumber, SetRegisteredNumber, ShowRegisteredNumber},
    {kSlotValueFlagMode, SetValueFlagMode, ShowValueFlagMode},
    {kSlotFourDigitCode, SetFourDigitCode, ShowFourDigitCode},
    {kSlotFiveDigitValue, SetFiveDigitValue, ShowFiveDigitValue},
    {kSlotSixDigitNumber, SetSixDigitNumber, ShowSixDigitNumber},
    {kSlotTerminalState, AcceptNoop, ShowTerminalState},  // shows only
    {kSlotTerminalFlag, SetTerminalFlag, ShowTerminalFlag},
    {kSlotTerminalModePair, SetTerminalModePair, ShowTerminalModePair},
    {kSlotTerminalLevelPair, SetTerminalLevelPair, ShowTerminalLevelPair},
    {kSlotTerminalDialString, SetTerminalDialString, ShowTerminalDialString},
    {kSlotTerminalItemMaskA, SetTerminalItemMaskA, ShowTerminalItemMaskA},
    {kSlotLineCounters, ClearLineCounters, ShowLineCounters},
    {kSlotLineTerminalNibble, SetLineTerminalNibble, ShowLineTerminalNibble},
    {kSlotTerminalItemMaskB, SetTerminalItemMaskB, ShowTerminalItemMaskB},
    {kSlotTerminalLineFields, SetTerminalLineFields, ShowTerminalLineFields},
    {kSlotTerminalItemFlags, SetTerminalItemFlags, ShowTerminalItemFlags},
    {kSlotLinePartner, SetLinePartner, ShowLinePartner},
    {kSlotTerminalBitAndValues, SetTerminalBitAndValues, ShowTerminalBitAndValues},
    {kSlotTwoWayChoice, SetTwoWayChoice, ShowTwoWayChoice},
    {kSlotNameListPort, SetNameListPort, ShowNameListPort},
    {kSlotGroupNumberByte, SetGroupNumberByte, ShowGroupNumberByte},
    {kSlotGroupFlag, SetGroupFlag, ShowGroupFlag},
    {kSlotGroupPlaceholder, SetGroupPlaceholder, AcceptNoop},  // stores only
    {kSlotGroupText, SetGroupText, ShowGroupText},
    {kSlotGroupMode, SetGroupMode, ShowGroupMode},
    {kSlotGroupSetting, SetGroupSetting, ShowGroupSetting},
    {kSlotGroupHighLevel, SetGroupHighLevel, ShowGroupHighLevel},
    {kSlotGroupLevelPair, SetGroupLevelPair, ShowGroupLevelPair},
    {kSlotGroupMemberBit, SetGroupMemberBit, ShowGroupMemberBit},
    {kSlotGroupThreeBitField, SetGroupThreeBitField, ShowGroupThreeBitField},
    {kSlotGroupNibble, SetGroupNibble, ShowGroupNibble},
    {kSlotDialStringPair, SetDialStringPair, ShowDialStringPair},
    {kSlotNumberPlanEntry, SetNumberPlanEntry, ShowNumberPlanEntry},
    {kSlotGroupPortIndex, SetGroupPortIndex, ShowGroupPortIndex},
    {kSlotUnitType, AcceptNoop, ShowUnitType},  // shows only
    {kSlotRangeMaskFlag, SetRangeMaskFlag, ShowRangeMaskFlag},
    {kSlotEntryFlags, AcceptNoop, ShowEntryFlags},  // shows only
    {kSlotEntryFlag, SetEntryFlag, ShowEntryFlag},
    {kSlotSystemInfo, AcceptNoop, ShowSystemInfo},  // shows only
    {kSlotPackedDigitsField, SetPackedDigitsField, ShowPackedDigitsField},
    {kSlotNumberEntry, SetNumberEntry, ShowNumberEntry},
    {kSlotTimeSchedule, SetTimeSchedule, ShowTimeSchedule},
    {kSlotUnitItemSlot, SetUnitItemSlot, ShowUnitItemSlot},
    {kSlotFiveCodeNumbers, SetFiveCodeNumbers, ShowFiveCodeNumbers},
    {kSlotNibbleValue, SetNibbleValue, ShowNibbleValue},
    {kSlotStatusInfo, AcceptNoop, ShowStatusInfo},  // shows only
    {kSlotEightCodeNumbers, SetEightCodeNumbers, ShowEightCodeNumbers},
    {kSlotShiftedField, SetShiftedField, ShowShiftedField},
    {kSlotMultiField, SetMultiField, ShowMultiField},
    {kSlotPairModeField, SetPairModeField, ShowPairModeField},
    {kSlotAuxByte, SetAuxByte, ShowAuxByte},
    {kSlotTwelveByteField, SetTwelveByteField, ShowTwelveByteField},
    {kSlotFiveEntryLevel, SetFiveEntryLevel, ShowFiveEntryLevel},
    {kSlotIdle115, AcceptNoop, AcceptNoop},  // selected by no row
    {kSlotFiveEntryByte, SetFiveEntryByte, ShowFiveEntryByte},
    {kSlotFiveEntryField, SetFiveEntryField, ShowFiveEntryField},
    {kSlotTerminalItemBit, SetTerminalItemBit, ShowTerminalItemBit},
    {kSlotPointedChangeField, SetPointedChangeField, ShowPointedChangeField},
    {kSlotRangeLevelPair, SetRangeLevelPair, ShowRangeLevelPair},
    {kSlotSmallByteValue, SetSmallByteValue, ShowSmallByteValue},
    {kSlotIdle122, AcceptNoop, AcceptNoop},  // selected by no row
    {kSlotCountValue, SetCountValue, ShowCountValue},
    {kSlotLimitValue, SetLimitValue, ShowLimitValue},
    {kSlotSpecialNumber, SetSpecialNumber, ShowSpecialNumber},
    {kSlotIdle126, AcceptNoop, AcceptNoop},  // selected by no row
    {kSlotEightEntryText, SetEightEntryText, ShowEightEntryText},
    {kSlotTwelveEntryFlags, SetTwelveEntryFlags, ShowTwelveEntryFlags},
    {kSlotUniquePortCode, SetUniquePortCode, ShowUniquePortCode},
    {kSlotIdle130, AcceptNoop, AcceptNoop},  // selected by no row
    {kSlotRangedCount, SetRangedCount, ShowRangedCount},
    {kSlotValueGrid, SetValueGrid, ShowValueGrid},
    {kSlotNumberRecord, SetNumberRecord, ShowNumberRecord},
    {kSlotEightEntryFlags, SetEightEntryFlags, ShowEightEntryFlags},
    {kSlotEightEntryNibble, SetEightEntryNibble, ShowEightEntryNibble},
    {kSlotEightEntryCode, SetEightEntryCode, ShowEightEntryCode},
    {kSlotRangeFlag, SetRangeFlag, ShowRangeFlag},
    {kSlotSubDispatch, SelectSubSetHandler, SelectSubShowHandler},
    {kSlotRangeHighLevel, SetRangeHighLevel, ShowRangeHighLevel},
    {kSlotHexPairCheck, CheckHexPair, AcceptNoop},  // stores only
    {kSlotEightEntryBit, SetEightEntryBit, ShowEightEntryBit},
    {kSlotEightEntryTriple, SetEightEntryTriple, ShowEightEntryTriple},
    {kSlotRangeRecordByte, SetRangeRecordByte, ShowRangeRecordByte},
    {kSlotRangeRecordValue, SetRangeRecordValue, ShowRangeRecordValue},
    {kSlotRangeTerminalIndex, SetRangeTerminalIndex, ShowRangeTerminalIndex},
    {kSlotPortDialString, SetPortDialString, ShowPortDialString},
    {kSlotLineTerminalLink, SetLineTerminalLink, ShowLineTerminalLink},
    {kSlotPortByte, SetPortByte, ShowPortByte},
    {kSlotTerminalRangeField, SetTerminalRangeField, ShowTerminalRangeField},
    {kSlotPointedChangeValue, SetPointedChangeValue, ShowPointedChangeValue},
    {kSlotChangeByte, SetChangeByte, ShowChangeByte},
    {kSlotGroupFlagPair, SetGroupFlagPair, ShowGroupFlagPair},
    {kSlotThreeBitField, SetThreeBitField, ShowThreeBitField},
    {kSlotRecordEightField, SetRecordEightField, ShowRecordEightField},
    {kSlotGroupThreeBitPair, SetGroupThreeBitPair, ShowGroupThreeBitPair},
    {kSlotExtensionFlag, SetExtensionFlag, ShowExtensionFlag},
    {kSlotExtensionNumberSlots, SetExtensionNumberSlots, ShowExtensionNumberSlots},
    {kSlotExtensionCodeSlots, SetExtensionCodeSlots, ShowExtensionCodeSlots},
    {kSlotRecordNibble, SetRecordNibble, ShowRecordNibble},
    {kSlotFunctionKey, SetFunctionKey, ShowFunctionKey},
    {kSlotTerminalPartner, SetTerminalPartner, ShowTerminalPartner},
    {kSlotGroupBit, SetGroupBit, ShowGroupBit},
    {kSlotGroupValue, SetGroupValue, ShowGroupValue},
    {kSlotGroupCode, SetGroupCode, ShowGroupCode},
    {kSlotMappedCode, SetMappedCode, ShowMappedCode},
    {kSlotTwoDigitSetting, SetTwoDigitSetting, ShowTwoDigitSetting},
    {kSlotTerminalRangeValue, SetTerminalRangeValue, ShowTerminalRangeValue},
    {kSlotExtensionDigitRecord, SetExtensionDigitRecord, ShowExtensionDigitRecord},
    {kSlotIdle169, AcceptNoop, AcceptNoop},  // selected by no row
    {kSlotLineEntryPort, SetLineEntryPort, ShowLineEntryPort},
    {kSlotLineEntryId, SetLineEntryId, ShowLineEntryId},
    {kSlotLineEntryPortB, SetLineEntryPortB, ShowLineEntryPortB},
    {kSlotLineEntryPortC, SetLineEntryPortC, ShowLineEntryPortC},
    {kSlotHexNumber, SetHexNumber, ShowHexNumber},
    {kSlotLineEntryValue, SetLineEntryValue, ShowLineEntryValue},
    {kSlotPortLongValue, SetPortLongValue, ShowPortLongValue},
    {kSlotPortShortNumber, SetPortShortNumber, ShowPortShortNumber},
    {kSlotPortCodeByte, SetPortCodeByte, ShowPortCodeByte},
    {kSlotPortFourDigitNumber, SetPortFourDigitNumber, ShowPortFourDigitNumber},
    {kSlotExtensionTableBit, SetExtensionTableBit, ShowExtensionTableBit},
    {kSlotEightEntryNumber, SetEightEntryNumber, ShowEightEntryNumber},
    {kSlotLineRecordField, SetLineRecordField, ShowLineRecordField},
    {kSlotExtensionDigits8, SetExtensionDigits8, ShowExtensionDigits8},
    {kSlotExtensionDigits24, SetExtensionDigits24, ShowExtensionDigits24},
    {kSlotEightEntrySetting, SetEightEntrySetting, ShowEightEntrySetting},
    {kSlotDialNumberTableEntry, SetDialNumberTableEntry, ShowDialNumberTableEntry},
    {kSlotSingleByteSetting, SetSingleByteSetting, ShowSingleByteSetting},
    {kSlotBlockEntryField, SetBlockEntryField, ShowBlockEntryField},
    {kSlotWideRecordEntry, SetWideRecordEntry, ShowWideRecordEntry},
    {kSlotSixteenEntryNumber, SetSixteenEntryNumber, ShowSixteenEntryNumber},
    {kSlotWideRecordNumber, SetWideRecordNumber, ShowWideRecordNumber},
    {kSlotQuadEntryField, SetQuadEntryField, ShowQuadEntryField},
    {kSlotEightByFiftyEntry, SetEightByFiftyEntry, ShowEightByFiftyEntry},
    {kSlotBitmapRange, SetBitmapRange, ShowBitmapRange},
    {kSlotIpAddress, SetIpAddress, ShowIpAddress},
    {kSlotIpPortNumber, SetIpPortNumber, ShowIpPortNumber},
    {kSlotIpTerminalTable, RejectNotAvailable, ShowIpTerminalTable},  // shows only; a store is refused
    {kSlotIdle198, AcceptNoop, AcceptNoop},  // selected by no row
    {kSlotIdle199, AcceptNoop, AcceptNoop},  // selected by no row
    {kSlotIdle200, AcceptNoop, AcceptNoop},  // selected by no row
    {kSlotIdle201, AcceptNoop, AcceptNoop},  // selected by no row
    {kSlotIdle202, AcceptNoop, AcceptNoop},  // selected by no row
    {kSlotIdle203, AcceptNoop, AcceptNoop},  // selected by no row
    {kSlotExtensionDialString, SetExtensionDialString, ShowExtensionDialString},
    {kSlotRecordIndexField, SetRecordIndexField, ShowRecordIndexField},
    {kSlotThreeEntryNumber, SetThreeEntryNumber, ShowThreeEntryNumber},
    {kSlotWeeklyModeEntry, SetWeeklyModeEntry, ShowWeeklyModeEntry},
    {kSlotFiveEntryDialDigits, SetFiveEntryDialDigits, ShowFiveEntryDialDigits},
};

// Walks the rows during compilation and gives false at the first index whose row names a different
// slot. Example: with the kSlotDialCode and kSlotCodeOrIndex rows swapped, the row at
// kSlotDialCode's index carries kSlotCodeOrIndex, so the check fails there.
constexpr bool SlotsInOrder() {
  // Covers every index up to kHandlerSlotCount, including the idle rows, so a misplaced row is
  // caught anywhere in the list, not only among the named slots.
  for (int s = 0; s < kHandlerSlotCount; ++s) {
    // The uint8_t field is promoted to int for the comparison, so the test is exact for any value
    // the field can hold.
    if (kHandlerSlots[s].slot != s) return false;
  }
  // Reached only when each of the kHandlerSlotCount rows sits at its own index.
  return true;
}
// Evaluated at compile time, so a misplaced row stops the build. Without it, a SET or SHOW of one
// slot would run a neighbouring slot's handler, because the tables are indexed by slot number
// alone.
static_assert(SlotsInOrder(), "one line per slot, in slot order");

// The pointer-to-member template argument picks which column to copy, set or show. One function
// thus builds both tables from the same rows, and the two tables cannot disagree about slot order.
template <CommandHandler HandlerSlot::*Side>
constexpr std::array<CommandHandler, kHandlerSlotCount> SideOf() {
  // Starts value-initialized. The loop then overwrites every element, so each entry of the result
  // holds exactly its row's handler.
  std::array<CommandHandler, kHandlerSlotCount> side{};
  // kHandlerSlots[s].*Side reads the chosen member of row s into element s, keeping the order the
  // static_assert proved. Example: at index kSlotDialCodeOwner the set column yields AcceptNoop
  // and the show column yields ShowDialCodeOwner.
  for (int s = 0; s < kHandlerSlotCount; ++s) side[s] = kHandlerSlots[s].*Side;
  // Returned by value from a constexpr call, so the whole copy happens during compilation.
  return side;
}

}  // namespace

// constinit requires the initializer to run at compile time, so the table is filled before any
// dynamic initialization. Code in other files that runs during start-up therefore reads the
// finished table rather than unfilled elements. Indexed by slot: for example,
// SetHandlerTable[kSlotIpTerminalTable] is RejectNotAvailable.
constinit const std::array<CommandHandler, kHandlerSlotCount> SetHandlerTable = SideOf<&HandlerSlot::set>();
// Built the same way from the show column. Entry kSlotIpTerminalTable here is ShowIpTerminalTable,
// so that slot answers a SHOW while its SET is refused. An idle slot such as kSlotIdle198 holds
// AcceptNoop in both tables.
constinit const std::array<CommandHandler, kHandlerSlotCount> ShowHandlerTable = SideOf<&HandlerSlot::show>();
