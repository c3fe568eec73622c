// Drops the cached ARP entry of a host before the tool connects to it.
#include "platform/arp.h"

#include <mutex>

#include "platform/system.h"

namespace platform {
namespace {
std::mutex g_mutex;
ArpDeleterFn g_deleter;
}  // namespace

void SetArpDeleter(ArpDeleterFn deleter) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_deleter = std::move(deleter);
}

void DeleteArpEntry(const std::string& host) {
  ArpDeleterFn deleter;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    deleter = g_deleter;
  }
  if (deleter) {
    deleter(host);
    return;
  }
  std::string program = ArpProgramPath();
  if (!program.empty()) LaunchProgram({program, "-d", host});  // outcome ignored
}

}  // namespace platform
