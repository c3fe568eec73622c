// The values a data field takes, for a form that offers them as choices. A handler family
// whose SET parses a field from a fixed set of values gives that set from the same constants
// and tables its SET parses with, so a page offers exactly what the handler takes. A set is a
// list of runs lo..hi, each written in a fixed number of digits ("0,01-07" is the run 0 of one
// digit and the run 1..7 of two).
#pragma once
#include <array>
#include <cstdint>

#include "engine/command.h"

struct ChoiceRun {
  uint8_t lo;
  uint8_t hi;
  uint8_t digits;
};
constexpr int kMostChoiceRuns = 16;
struct FieldChoices {
  int count;
  ChoiceRun runs[kMostChoiceRuns];
};

// Adds one value written in `digits` digits; a value right after the last run in the same
// width extends it. False when the list is full.
bool AddChoice(FieldChoices* c, unsigned value, int digits);
// Adds the values lo..hi (none when lo > hi).
bool AddChoices(FieldChoices* c, unsigned lo, unsigned hi, int digits);
// Adds the values lo..hi that `takes(value)` accepts.
template <typename Takes>
bool AddChoicesWhere(FieldChoices* c, unsigned lo, unsigned hi, int digits, Takes takes) {
  for (unsigned v = lo; v <= hi; ++v)
    if (takes(v) && !AddChoice(c, v, digits)) return false;
  return true;
}
// Adds the values 0..31 whose bit is set in `bits`.
bool AddChoiceBits(FieldChoices* c, uint32_t bits, int digits);

// A family's choices: data field `field` (1 for the first data field) of a row of one of its
// slots. False when the field takes no fixed set of values.
using ChoicesOf = bool (*)(const CommandRow& row, int field, FieldChoices* out);

// The choices functions by slot, from the slot lines beside the handler tables
// (handlers/handler_tables.cpp); nullptr for a slot whose family gives none.
extern const std::array<ChoicesOf, kHandlerSlotCount> ChoicesTable;

// The choices of data field `field` of a row, by the family of the row's slot; false, with
// `out` empty, when that family gives none for it.
bool RowFieldChoices(const CommandRow& row, int field, FieldChoices* out);
