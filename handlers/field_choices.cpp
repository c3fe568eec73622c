#include "handlers/field_choices.h"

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
#include "handlers/first/value_grids.h"
#include "handlers/second/digit_records.h"
#include "handlers/second/group_numbering.h"
#include "handlers/second/ip_settings.h"
#include "handlers/second/masks_dates.h"
#include "handlers/second/multi_fields.h"
#include "handlers/second/port_settings.h"
#include "handlers/second/range_records.h"
#include "handlers/second/selected_fields.h"
#include "handlers/second/weekly_modes.h"

namespace {

struct SlotChoices {
  uint8_t slot;
  ChoicesOf choices;
};

// The slots whose families parse some data field from a fixed set of values, in slot order.
constexpr SlotChoices kSlotChoices[] = {
    {kSlotSystemMode, SystemModeChoices},
    {kSlotHourlyPattern, HourlyPatternChoices},
    {kSlotSystemValue, SystemValueChoices},
    {kSlotSmallValueField, SmallValueFieldChoices},
    {kSlotGroupModePair, GroupModePairChoices},
    {kSlotSelectedField, SelectedFieldChoices},
    {kSlotDigitField, DigitFieldChoices},
    {kSlotOneHotEntry, OneHotEntryChoices},
    {kSlotDialCodeLength, DialCodeLengthChoices},
    {kSlotRecordField, RecordFieldChoices},
    {kSlotSmallChoice, SmallChoiceChoices},
    {kSlotNonZeroDigitField, NonZeroDigitFieldChoices},
    {kSlotPointedField, PointedFieldChoices},
    {kSlotRecordCodeByte, RecordCodeByteChoices},
    {kSlotCodeOrIndex, CodeOrIndexChoices},
    {kSlotTwoDigitValue, TwoDigitValueChoices},
    {kSlotValueFlagMode, ValueFlagModeChoices},
    {kSlotTerminalLevelPair, TerminalLevelPairChoices},
    {kSlotLineTerminalNibble, LineTerminalNibbleChoices},
    {kSlotTerminalLineFields, TerminalLineFieldsChoices},
    {kSlotGroupMode, GroupModeChoices},
    {kSlotGroupLevelPair, GroupLevelPairChoices},
    {kSlotGroupThreeBitField, GroupThreeBitFieldChoices},
    {kSlotGroupNibble, GroupNibbleChoices},
    {kSlotTimeSchedule, TimeScheduleChoices},
    {kSlotNibbleValue, NibbleValueChoices},
    {kSlotMultiField, MultiFieldChoices},
    {kSlotFiveEntryLevel, FiveEntryLevelChoices},
    {kSlotFiveEntryByte, FiveEntryByteChoices},
    {kSlotFiveEntryField, FiveEntryFieldChoices},
    {kSlotPointedChangeField, PointedChangeFieldChoices},
    {kSlotRangeLevelPair, RangeLevelPairChoices},
    {kSlotSmallByteValue, SmallByteValueChoices},
    {kSlotCountValue, CountValueChoices},
    {kSlotLimitValue, LimitValueChoices},
    {kSlotEightEntryNibble, EightEntryNibbleChoices},
    {kSlotSubDispatch, SubHandlerChoices},
    {kSlotRangeRecordByte, RangeRecordByteChoices},
    {kSlotPortByte, PortByteChoices},
    {kSlotTerminalRangeField, TerminalRangeFieldChoices},
    {kSlotThreeBitField, ThreeBitFieldChoices},
    {kSlotRecordEightField, RecordEightFieldChoices},
    {kSlotGroupValue, GroupValueChoices},
    {kSlotGroupCode, GroupCodeChoices},
    {kSlotMappedCode, MappedCodeChoices},
    {kSlotTwoDigitSetting, TwoDigitSettingChoices},
    {kSlotTerminalRangeValue, TerminalRangeValueChoices},
    {kSlotLineEntryId, LineEntryIdChoices},
    {kSlotPortCodeByte, PortCodeByteChoices},
    {kSlotLineRecordField, LineRecordFieldChoices},
    {kSlotExtensionDigits8, ExtensionDigits8Choices},
    {kSlotExtensionDigits24, ExtensionDigits24Choices},
    {kSlotEightEntrySetting, EightEntrySettingChoices},
    {kSlotDialNumberTableEntry, DialNumberTableEntryChoices},
    {kSlotSingleByteSetting, SingleByteSettingChoices},
    {kSlotBlockEntryField, BlockEntryFieldChoices},
    {kSlotWideRecordEntry, WideRecordEntryChoices},
    {kSlotSixteenEntryNumber, SixteenEntryNumberChoices},
    {kSlotQuadEntryField, QuadEntryFieldChoices},
    {kSlotIpAddress, IpAddressChoices},
    {kSlotRecordIndexField, RecordIndexFieldChoices},
    {kSlotThreeEntryNumber, ThreeEntryNumberChoices},
    {kSlotWeeklyModeEntry, WeeklyModeEntryChoices},
};

constexpr bool SlotChoicesInOrder() {
  for (size_t i = 1; i < sizeof kSlotChoices / sizeof kSlotChoices[0]; ++i)
    if (kSlotChoices[i - 1].slot >= kSlotChoices[i].slot) return false;
  return true;
}
static_assert(SlotChoicesInOrder(), "one line per slot, in slot order");

}  // namespace

bool AddChoice(FieldChoices* c, unsigned value, int digits) {
  if (c->count > 0) {
    ChoiceRun& last = c->runs[c->count - 1];
    if (last.digits == digits && value == last.hi + 1u) {
      last.hi = static_cast<uint8_t>(value);
      return true;
    }
  }
  if (c->count == kMostChoiceRuns) return false;
  c->runs[c->count++] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value), static_cast<uint8_t>(digits)};
  return true;
}

bool AddChoices(FieldChoices* c, unsigned lo, unsigned hi, int digits) {
  for (unsigned v = lo; v <= hi; ++v)
    if (!AddChoice(c, v, digits)) return false;
  return true;
}

bool RowFieldChoices(const CommandRow& row, int field, FieldChoices* out) {
  out->count = 0;
  for (const SlotChoices& s : kSlotChoices) {
    if (s.slot != row.slot) continue;
    if (s.choices(row, field, out) && out->count > 0) return true;
    break;
  }
  out->count = 0;
  return false;
}
