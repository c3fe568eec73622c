// The diagnostics sink; it writes nothing, as diagnostics may hold what came over the wire.
#include "unitlink/trace.h"

void TraceSink(const char* /*format*/, ...) {}
