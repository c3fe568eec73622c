// Generic system bits (slot 0), values (slot 8) and the value-pair table (slot 9).
#pragma once
#include <cstdint>

#include "engine/entry.h"

uint8_t SetSystemFlag(EntryRecord* r);
uint8_t ShowSystemFlag(EntryRecord* r);
uint8_t SetSystemValue(EntryRecord* r);
uint8_t ShowSystemValue(EntryRecord* r);
uint8_t SetValuePairTable(EntryRecord* r);
uint8_t ShowValuePairTable(EntryRecord* r);
