// The handler slots: one line per slot in slot order (engine/slots.h names them), its SET
// handler then its SHOW handler. A slot whose handler family is not in the engine yet refuses
// both with "--P". Show-only slots store nothing (AcceptNoop as SET), store-only slots show
// nothing.
#include <array>

#include "engine/command.h"
#include "handlers/first/line_ports.h"
#include "handlers/first/system_bits.h"
#include "handlers/first/system_flags.h"
#include "handlers/first/terminal_flags.h"
#include "handlers/first/three_bit_fields.h"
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

struct HandlerSlot {
  uint8_t slot;  // the line's own slot: the lines stand in slot order
  CommandHandler set;
  CommandHandler show;
};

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
    {kSlotGroupModePair, RejectNotAvailable, RejectNotAvailable},
    {kSlotFiveEntryCode, SetFiveEntryCode, ShowFiveEntryCode},
    {kSlotFiveEntryText, SetFiveEntryText, ShowFiveEntryText},
    {kSlotSelectedField, SetSelectedField, ShowSelectedField},
    {kSlotDigitField, SetDigitField, ShowDigitField},
    {kSlotOneHotEntry, SetOneHotEntry, ShowOneHotEntry},
    {kSlotDialCodeLength, SetDialCodeLength, ShowDialCodeLength},
    {kSlotTextTable, RejectNotAvailable, RejectNotAvailable},
    {kSlotDigitByte, RejectNotAvailable, RejectNotAvailable},
    {kSlotDialCodeOwner, AcceptNoop, RejectNotAvailable},  // shows only
    {kSlotModeAndNumber, RejectNotAvailable, RejectNotAvailable},
    {kSlotIndexedFlag, RejectNotAvailable, RejectNotAvailable},
    {kSlotFourEntryMode, RejectNotAvailable, RejectNotAvailable},
    {kSlotRecordField, RejectNotAvailable, RejectNotAvailable},
    {kSlotFourEntryLevel, RejectNotAvailable, RejectNotAvailable},
    {kSlotRecordNumber, RejectNotAvailable, RejectNotAvailable},
    {kSlotSmallChoice, RejectNotAvailable, RejectNotAvailable},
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
    {kSlotRecordCodeByte, RejectNotAvailable, RejectNotAvailable},
    {kSlotUnitItemValue, RejectNotAvailable, RejectNotAvailable},
    {kSlotUnitAssignment, RejectNotAvailable, RejectNotAvailable},
    {kSlotPortListEntry, RejectNotAvailable, RejectNotAvailable},
    {kSlotDialCode, RejectNotAvailable, RejectNotAvailable},
    {kSlotCodeOrIndex, RejectNotAvailable, RejectNotAvailable},
    {kSlotTwoDigitValue, RejectNotAvailable, RejectNotAvailable},
    {kSlotCommonSpeedDialNumber, RejectNotAvailable, RejectNotAvailable},
    {kSlotPackedNumberField, RejectNotAvailable, RejectNotAvailable},
    {kSlotPortAssignment, RejectNotAvailable, RejectNotAvailable},
    {kSlotUnitValuePair, RejectNotAvailable, RejectNotAvailable},
    {kSlotPlaceholder, RejectNotAvailable, RejectNotAvailable},
    {kSlotDayHourMinute, RejectNotAvailable, RejectNotAvailable},
    {kSlotNumberListEntry, RejectNotAvailable, RejectNotAvailable},
    {kSlotFourDigitValue, RejectNotAvailable, RejectNotAvailable},
    {kSlotTerminalListEntry, SetTerminalListEntry, ShowTerminalListEntry},
    {kSlotTerminalNumberByte, SetTerminalNumberByte, ShowTerminalNumberByte},
    {kSlotSixDigitGrid, RejectNotAvailable, RejectNotAvailable},
    {kSlotFourDigitCodeEntry, RejectNotAvailable, RejectNotAvailable},
    {kSlotTerminalThreeBitField, RejectNotAvailable, RejectNotAvailable},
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
    {kSlotTwoWayChoice, RejectNotAvailable, RejectNotAvailable},
    {kSlotNameListPort, RejectNotAvailable, RejectNotAvailable},
    {kSlotGroupNumberByte, RejectNotAvailable, RejectNotAvailable},
    {kSlotGroupFlag, RejectNotAvailable, RejectNotAvailable},
    {kSlotGroupPlaceholder, RejectNotAvailable, AcceptNoop},  // stores only
    {kSlotGroupText, RejectNotAvailable, RejectNotAvailable},
    {kSlotGroupMode, RejectNotAvailable, RejectNotAvailable},
    {kSlotGroupSetting, RejectNotAvailable, RejectNotAvailable},
    {kSlotGroupHighLevel, RejectNotAvailable, RejectNotAvailable},
    {kSlotGroupLevelPair, RejectNotAvailable, RejectNotAvailable},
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
    {kSlotSystemInfo, AcceptNoop, RejectNotAvailable},  // shows only
    {kSlotPackedDigitsField, RejectNotAvailable, RejectNotAvailable},
    {kSlotNumberEntry, RejectNotAvailable, RejectNotAvailable},
    {kSlotTimeSchedule, RejectNotAvailable, RejectNotAvailable},
    {kSlotUnitItemSlot, RejectNotAvailable, RejectNotAvailable},
    {kSlotFiveCodeNumbers, RejectNotAvailable, RejectNotAvailable},
    {kSlotNibbleValue, RejectNotAvailable, RejectNotAvailable},
    {kSlotStatusInfo, AcceptNoop, RejectNotAvailable},  // shows only
    {kSlotEightCodeNumbers, RejectNotAvailable, RejectNotAvailable},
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
    {kSlotRangeLevelPair, RejectNotAvailable, RejectNotAvailable},
    {kSlotSmallByteValue, RejectNotAvailable, RejectNotAvailable},
    {kSlotIdle122, AcceptNoop, AcceptNoop},  // selected by no row
    {kSlotCountValue, RejectNotAvailable, RejectNotAvailable},
    {kSlotLimitValue, RejectNotAvailable, RejectNotAvailable},
    {kSlotSpecialNumber, RejectNotAvailable, RejectNotAvailable},
    {kSlotIdle126, AcceptNoop, AcceptNoop},  // selected by no row
    {kSlotEightEntryText, RejectNotAvailable, RejectNotAvailable},
    {kSlotTwelveEntryFlags, RejectNotAvailable, RejectNotAvailable},
    {kSlotUniquePortCode, RejectNotAvailable, RejectNotAvailable},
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
    {kSlotGroupFlagPair, RejectNotAvailable, RejectNotAvailable},
    {kSlotThreeBitField, SetThreeBitField, ShowThreeBitField},
    {kSlotRecordEightField, SetRecordEightField, ShowRecordEightField},
    {kSlotGroupThreeBitPair, SetGroupThreeBitPair, ShowGroupThreeBitPair},
    {kSlotExtensionFlag, SetExtensionFlag, ShowExtensionFlag},
    {kSlotExtensionNumberSlots, SetExtensionNumberSlots, ShowExtensionNumberSlots},
    {kSlotExtensionCodeSlots, SetExtensionCodeSlots, ShowExtensionCodeSlots},
    {kSlotRecordNibble, SetRecordNibble, ShowRecordNibble},
    {kSlotFunctionKey, RejectNotAvailable, RejectNotAvailable},
    {kSlotTerminalPartner, SetTerminalPartner, ShowTerminalPartner},
    {kSlotGroupBit, RejectNotAvailable, RejectNotAvailable},
    {kSlotGroupValue, RejectNotAvailable, RejectNotAvailable},
    {kSlotGroupCode, RejectNotAvailable, RejectNotAvailable},
    {kSlotMappedCode, RejectNotAvailable, RejectNotAvailable},
    {kSlotTwoDigitSetting, RejectNotAvailable, RejectNotAvailable},
    {kSlotTerminalRangeValue, RejectNotAvailable, RejectNotAvailable},
    {kSlotExtensionDigitRecord, RejectNotAvailable, RejectNotAvailable},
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

constexpr bool SlotsInOrder() {
  for (int s = 0; s < kHandlerSlotCount; ++s) {
    if (kHandlerSlots[s].slot != s) return false;
  }
  return true;
}
static_assert(SlotsInOrder(), "one line per slot, in slot order");

template <CommandHandler HandlerSlot::*Side>
constexpr std::array<CommandHandler, kHandlerSlotCount> SideOf() {
  std::array<CommandHandler, kHandlerSlotCount> side{};
  for (int s = 0; s < kHandlerSlotCount; ++s) side[s] = kHandlerSlots[s].*Side;
  return side;
}

}  // namespace

constinit const std::array<CommandHandler, kHandlerSlotCount> SetHandlerTable = SideOf<&HandlerSlot::set>();
constinit const std::array<CommandHandler, kHandlerSlotCount> ShowHandlerTable = SideOf<&HandlerSlot::show>();
