// The terminals' entry records, the key context and the appends to an entry line.
#include "engine/entry.h"

EntryRecord EntryRecords[kEntryTerminalCount];
KeyContextBlock KeyContext;

void AppendText(EntryRecord* r, const char* text) {
  while (*text) AppendChar(r, *text++);
}
