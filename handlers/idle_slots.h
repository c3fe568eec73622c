// The slots no handler family serves: the engine's refusal answers the commands this system
// does not offer, and its no-op accepts both sides of the slots that no row selects.
#pragma once
#include "handlers/slot_line.h"

inline constexpr HandlerSlotLine kIdleSlots[] = {
    {kSlotNotAvailable, RejectNotAvailable, RejectNotAvailable},  // not available
    {kSlotIdle115, AcceptNoop, AcceptNoop},
    {kSlotIdle122, AcceptNoop, AcceptNoop},
    {kSlotIdle126, AcceptNoop, AcceptNoop},
    {kSlotIdle130, AcceptNoop, AcceptNoop},
    {kSlotIdle169, AcceptNoop, AcceptNoop},
    {kSlotIdle198, AcceptNoop, AcceptNoop},
    {kSlotIdle199, AcceptNoop, AcceptNoop},
    {kSlotIdle200, AcceptNoop, AcceptNoop},
    {kSlotIdle201, AcceptNoop, AcceptNoop},
    {kSlotIdle202, AcceptNoop, AcceptNoop},
    {kSlotIdle203, AcceptNoop, AcceptNoop},
};
