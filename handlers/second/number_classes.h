// The number class table (slot 37): sorted keys of up to five digits with three classes each,
// listed one entry per "#".
#pragma once
#include <cstdint>

#include "engine/entry.h"

uint8_t SetNumberClassEntry(EntryRecord* r);
uint8_t ShowNumberClassEntries(EntryRecord* r);
