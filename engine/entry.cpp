// The terminals' entry records, the key context and the appends to an entry line.
#include "engine/entry.h"

EntryRecord EntryRecords[kEntryTerminalCount];
KeyContextBlock KeyContext;

void AppendChar(EntryRecord* r, char c) {
  if (r->length >= kEntryLineColumns) return;
  r->line[r->length++] = c;
}

void AppendText(EntryRecord* r, const char* text) {
  while (*text) AppendChar(r, *text++);
}

void BlankLineFrom(EntryRecord* r, int column) {
  for (int c = column < 0 ? 0 : column; c < kEntryLineColumns; ++c) r->line[c] = ' ';
}
