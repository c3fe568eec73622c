// Steps shared by the key handlers of key_machine.cpp and special_entry.cpp.
#pragma once
#include "engine/command.h"

namespace keys {

// The key being handled, as a character.
inline char Key() { return static_cast<char>(KeyContext.key_word); }

void EraseLast(EntryRecord* r);
// Cuts a shown value back to the field start before new characters go in.
void CutShownValue(EntryRecord* r);
// After a SET or SHOW: continue at the row's resume field, or end the entry.
void ResumeOrEnd(EntryRecord* r, const CommandRow& row);
// Shows a SET's error and gives false, or appends "P" and gives true.
bool FinishSet(EntryRecord* r, uint8_t result);
// Backspace in an empty first field: back into the command digits.
void EraseIntoCommandDigits(EntryRecord* r);
// Backspace over a separator into the field before it.
void EraseIntoPreviousField(EntryRecord* r);

}  // namespace keys
