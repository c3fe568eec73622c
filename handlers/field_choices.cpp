// Choice lists of the fixed-set fields: building them, and a row's list by its slot.
#include "handlers/field_choices.h"

// A value joins the last run only when it has the same width and is exactly one past that run's
// hi. For example, 1, 2, 3 at two digits make the single run 1..3. Extending a run needs no free
// entry, so a full list can still grow its last run.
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

// Stops at the first full-list failure and keeps the values added before it.
bool AddChoices(FieldChoices* c, unsigned lo, unsigned hi, int digits) {
  for (unsigned v = lo; v <= hi; ++v)
    if (!AddChoice(c, v, digits)) return false;
  return true;
}

bool AddChoiceBits(FieldChoices* c, uint32_t bits, int digits) {
  return AddChoicesWhere(c, 0, 31, digits, [bits](unsigned v) { return (bits >> v & 1) != 0; });
}

// `out` is emptied first and again on failure. A function that returns true but adds nothing
// therefore reads as having no choices.
bool RowFieldChoices(const CommandRow& row, int field, FieldChoices* out) {
  out->count = 0;
  ChoicesOf choices = row.slot < kHandlerSlotCount ? ChoicesTable[row.slot] : nullptr;
  if (choices != nullptr && choices(row, field, out) && out->count > 0) return true;
  out->count = 0;
  return false;
}
