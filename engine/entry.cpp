#include "engine/entry.h"

EntryRecord EntryRecords[kEntryTerminalCount];
KeyContextBlock KeyContext;

void AppendText(EntryRecord* r, const char* text) {
  while (*text) AppendChar(r, *text++);
}

void BlankLineFrom(EntryRecord* r, int column) {
  for (int c = column < 0 ? 0 : column; c < kEntryLineColumns; ++c) r->line[c] = ' ';
}
