#include "unitlink/trace.h"

void TraceSink(const char* /*format*/, ...) {}
