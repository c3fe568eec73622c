// A line of the handler slot tables: a slot, the SET and SHOW handlers that serve it and the
// choices of its fixed-set fields (nullptr when it has none). Every family header lists its
// slots so (k<Family>Slots); handlers/handler_tables.cpp assembles the tables from those lists
// and the idle ones of handlers/idle_slots.h.
#pragma once
#include <cstdint>

#include "engine/command.h"
#include "handlers/field_choices.h"

struct HandlerSlotLine {
  uint8_t slot;
  CommandHandler set;
  CommandHandler show;
  ChoicesOf choices;
};
