// Deleting the cached ARP entry of a host before the tool connects to it.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Runs "/usr/sbin/arp -d HOST" (arp.exe of the system folder on Windows) with the host as one
// argument (no shell, no window, output to /dev/null), does not wait for it and ignores its
// outcome. The caller has checked the host text.
void DeleteArpEntry(const std::string& host);

// Replace what DeleteArpEntry does (tests record the host); empty restores the real one.
using ArpDeleterFn = std::function<void(const std::string& host)>;
void SetArpDeleter(ArpDeleterFn deleter);

inline constexpr const char* kArpProgram = "/usr/sbin/arp";
// The ARP utility by its full path, never searched for; empty when it cannot be named.
std::string ArpProgramPath();

}  // namespace platform
