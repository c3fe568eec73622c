// The function-key request (slot 160) and the settings of groups 1..7 (slots 162-168).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

// Each declaration here is named by one line of kFunctionKeyGroupsSlots below, so renaming or
// removing a handler means changing its table line too; every SET and SHOW takes the entry record
// and returns a uint8_t status.
uint8_t SetFunctionKey(EntryRecord* r);
uint8_t ShowFunctionKey(EntryRecord* r);
uint8_t SetGroupBit(EntryRecord* r);
uint8_t ShowGroupBit(EntryRecord* r);
uint8_t SetGroupValue(EntryRecord* r);
uint8_t ShowGroupValue(EntryRecord* r);
// Choices functions differ in form from SET and SHOW: they take the command row and a field index,
// fill out, and return bool; the table gives one to the group-value, group-code, mapped-code,
// two-digit-setting and terminal-range-value slots.
bool GroupValueChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetGroupCode(EntryRecord* r);
uint8_t ShowGroupCode(EntryRecord* r);
bool GroupCodeChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetMappedCode(EntryRecord* r);
uint8_t ShowMappedCode(EntryRecord* r);
bool MappedCodeChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetTwoDigitSetting(EntryRecord* r);
uint8_t ShowTwoDigitSetting(EntryRecord* r);
bool TwoDigitSettingChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetTerminalRangeValue(EntryRecord* r);
uint8_t ShowTerminalRangeValue(EntryRecord* r);
bool TerminalRangeValueChoices(const CommandRow& row, int field, FieldChoices* out);
// Like the function-key and group-bit pairs, this pair has a nullptr choices entry in the table.
uint8_t SetExtensionDigitRecord(EntryRecord* r);
uint8_t ShowExtensionDigitRecord(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kFunctionKeyGroupsSlots[] = {
    {kSlotFunctionKey, SetFunctionKey, ShowFunctionKey, nullptr},
    {kSlotGroupBit, SetGroupBit, ShowGroupBit, nullptr},
    {kSlotGroupValue, SetGroupValue, ShowGroupValue, GroupValueChoices},
    {kSlotGroupCode, SetGroupCode, ShowGroupCode, GroupCodeChoices},
    {kSlotMappedCode, SetMappedCode, ShowMappedCode, MappedCodeChoices},
    {kSlotTwoDigitSetting, SetTwoDigitSetting, ShowTwoDigitSetting, TwoDigitSettingChoices},
    {kSlotTerminalRangeValue, SetTerminalRangeValue, ShowTerminalRangeValue, TerminalRangeValueChoices},
    {kSlotExtensionDigitRecord, SetExtensionDigitRecord, ShowExtensionDigitRecord, nullptr},
};
