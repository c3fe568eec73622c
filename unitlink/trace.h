// The diagnostic texts of the link, the editing server and the shell go here. No log is
// written: diagnostics may hold what came over the wire, and nothing depends on them.
#pragma once

void TraceSink(const char* format, ...) __attribute__((format(printf, 1, 2)));
