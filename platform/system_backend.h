// What the system services ask of the operating system, one implementation per system
// (system_posix.cpp, win32/system_win32.cpp).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace platform::backend {

std::int64_t RealNowMilliseconds();
void RealSleep(int milliseconds);
// std::tm of the time, local or GMT; false when it cannot be had.
bool BreakDownTime(std::time_t t, bool local, std::tm& out);
// Starts argv without waiting for it; true when it started.
bool SpawnDetached(const std::vector<std::string>& argv);
// Hands the URL to the default browser without waiting; true when it was taken.
bool OpenInBrowser(const std::string& url);

}  // namespace platform::backend
