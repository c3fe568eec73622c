// The test seams of net.h as the socket backends consult them (net_posix.cpp,
// win32/net_win32.cpp); nothing else includes this.
#pragma once

#include "platform/net.h"

namespace platform::net::seams {

// Whether a test's send stands in for the system's; its result is then in `result`.
bool SendSome(Socket s, const char* data, int length, int& result);
// Tells a test's watcher of a wait that begins.
void WaitBegins(const Socket* sockets, int count, int milliseconds);

}  // namespace platform::net::seams
