// What both systems' file backends share (files_posix.cpp, win32/files_win32.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace platform::backend {

// A replacing save has reached `step`: what the test's hook answers (0 without one).
int ReplaceStepReached(ReplaceStep step);

// The names on the way down a path below a folder, empty and "." parts left out; false for a
// ".." part or a path with no name in it.
bool PartsBeneath(const std::string& relative, std::vector<std::string>& parts);

}  // namespace platform::backend
