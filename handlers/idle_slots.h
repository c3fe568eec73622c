// The slots no handler family serves: the engine's refusal answers the commands this system
// does not offer, and its no-op accepts both sides of the slots that no row selects.
#pragma once
#include "handlers/slot_line.h"

inline constexpr HandlerSlotLine kIdleSlots[] = {
    {kSlotNotAvailable, RejectNotAvailable, RejectNotAvailable, nullptr},  // not available
    {kSlotIdle115, AcceptNoop, AcceptNoop, nullptr},
    {kSlotIdle122, AcceptNoop, AcceptNoop, nullptr},
    {kSlotIdle126, AcceptNoop, AcceptNoop, nullptr},
    {kSlotIdle130, AcceptNoop, AcceptNoop, nullptr},
    {kSlotIdle169, AcceptNoop, AcceptNoop, nullptr},
    {kSlotIdle198, AcceptNoop, AcceptNoop, nullptr},
    {kSlotIdle199, AcceptNoop, AcceptNoop, nullptr},
    {kSlotIdle200, AcceptNoop, AcceptNoop, nullptr},
    {kSlotIdle201, AcceptNoop, AcceptNoop, nullptr},
    {kSlotIdle202, AcceptNoop, AcceptNoop, nullptr},
    {kSlotIdle203, AcceptNoop, AcceptNoop, nullptr},
};
