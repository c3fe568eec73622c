// What both systems' file backends share (files_posix.cpp, win32/files_win32.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/files.h"

namespace platform::backend {

// A replacing save has reached `step`: what the test's hook answers (0 without one).
int ReplaceStepReached(ReplaceStep step);

// A system error number and the reason a save gives for it.
struct ErrorFault {
  int error;
  FileFault fault;
};
// The failure for `error`: the reason of its row in `faults`, else the system's own words.
template <size_t N>
FileFailure FailureByTable(int error, const ErrorFault (&faults)[N], std::string (*words)(int error)) {
  for (const ErrorFault& e : faults)
    if (e.error == error) return {e.fault, ""};
  return {FileFault::kOther, words(error)};
}

// The names on the way down a path below a folder, empty and "." parts left out; false for a
// ".." part or a path with no name in it.
bool PartsBeneath(const std::string& relative, std::vector<std::string>& parts);

}  // namespace platform::backend
