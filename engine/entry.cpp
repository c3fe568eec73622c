#include "engine/entry.h"

EntryRecord EntryRecords[kEntryTerminalCount];
KeyContextBlock KeyContext;

void AppendText(EntryRecord* r, const char* text) {
  while (*text) AppendChar(r, *text++);
}
