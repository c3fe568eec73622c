// A line of the handler slot tables: a slot and the SET and SHOW handlers that serve it. Every
// family header lists its slots so (k<Family>Slots); handlers/handler_tables.cpp assembles the
// two tables from those lists and the idle ones of handlers/idle_slots.h.
#pragma once
#include <cstdint>

#include "engine/command.h"

struct HandlerSlotLine {
  uint8_t slot;
  CommandHandler set;
  CommandHandler show;
};
