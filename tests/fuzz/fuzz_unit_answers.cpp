// The main unit's side of the HTTP exchange as the link reads it: a whole read or write of the
// phone books runs against a stand-in unit on loopback that sends the input's bytes. Nothing
// throws, crashes or hangs, and a failed exchange leaves the local files as they were.
//
// Input: a selector byte (bit 0: a write of the books, else a read; bit 1: the slow pauses),
// then what the unit sends in answer to the tool's request for "connection.xml", then the
// separator line, then everything the unit sends on its own connection to the tool's listener:
// its requests, and in a read its answers to the tool's pull requests.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/fuzz/fuzz_support.h"
#include "tests/loopback.h"
#include "unitlink/device_link.h"

namespace {

const char kSeparator[] = "\r\n#unit#\r\n";
const char kPassword[] = "1234";
constexpr int kWaitMs = 2000;  // no step of a stand-in exchange waits longer

const char kLocalSysTan[] = "header\r\ncolumns\r\n000,0311112222,name,kana,1\r\n";
const char kLocalTelTan[] = "header\r\ncolumns\r\n101,00,0311112222,kana,name\r\n";

// A listener on a free loopback port.
int LoopbackListener() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0)
    fuzz::Fail("no listener");
  return fd;
}

int PortOf(int fd) {
  sockaddr_in addr{};
  socklen_t length = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  return ntohs(addr.sin_port);
}

bool Readable(int fd) { return ReadableWithin(fd, kWaitMs); }

// Reads until the peer closes (or goes quiet); true when `until` was seen on the way.
bool Drain(int fd, const char* until = nullptr) {
  std::string seen;
  char block[4096];
  while (Readable(fd)) {
    ssize_t n = ReceiveSome(fd, block, sizeof block);
    if (n <= 0) break;
    seen.append(block, static_cast<size_t>(n));
    if (until && seen.find(until) != std::string::npos) return true;
  }
  return false;
}

struct StandIn {
  int unitListener = -1;
  int unitPort = 0;
  int toolPort = 0;
  std::string folder;

  StandIn() {
    fuzz::StartQuietly();
    unitListener = LoopbackListener();
    unitPort = PortOf(unitListener);
    int probe = LoopbackListener();
    toolPort = PortOf(probe);
    close(probe);
    folder = fuzz::ScratchFolder() + "link";
    std::filesystem::create_directories(folder);
  }

  // The unit's side of one exchange.
  void Serve(const std::string& answer, const std::string& ownConnection) const {
    if (!Readable(unitListener)) return;
    int tool;
    while ((tool = accept4(unitListener, nullptr, nullptr, SOCK_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (tool < 0) return;
    // The request is read whole first: the tool's listener is up by then.
    if (Drain(tool, "\r\n\r\n")) {
      SendAllBytes(tool, answer);
      shutdown(tool, SHUT_WR);
      int own = ConnectToLoopback(static_cast<unsigned>(toolPort));
      if (own >= 0) {
        SendAllBytes(own, ownConnection);
        shutdown(own, SHUT_WR);
        Drain(own);
        close(own);
      }
    }
    Drain(tool);
    close(tool);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static StandIn unit;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t split = bytes.find(kSeparator);
  std::string answer = bytes.substr(0, split);
  std::string own = split == std::string::npos ? "" : bytes.substr(split + sizeof kSeparator - 1);

  std::string sysTan = unit.folder + "/sys-tan.txt";
  std::string telTan = unit.folder + "/tel-tan.txt";
  fuzz::WriteBytes(sysTan, kLocalSysTan, sizeof kLocalSysTan - 1);
  fuzz::WriteBytes(telTan, kLocalTelTan, sizeof kLocalTelTan - 1);

  CDeviceLink link(platform::kNoWindow);
  link.SetLocalFolder(unit.folder.c_str());
  link.SetHostPort("127.0.0.1", unit.unitPort);
  link.SetPassword(kPassword);
  link.SetListeningPort(static_cast<uint16_t>(unit.toolPort));
  link.SetAcceptWaitSeconds(2);
  // No wait for the stand-in is longer than its own.
  CDeviceLink::ReadLimits limits;
  limits.requestWaitSeconds = limits.silenceSeconds = limits.headSeconds = limits.bodySeconds = kWaitMs / 1000;
  link.SetReadLimits(limits);
  std::thread standIn([&] { unit.Serve(answer, own); });
  bool write = data[0] & 1;
  int slow = (data[0] >> 1) & 1;
  int result = write ? link.WritePhoneBooks(slow) : link.ReadPhoneBooks(slow);
  standIn.join();
  if (result != 0 && (fuzz::ReadBytes(sysTan) != kLocalSysTan || fuzz::ReadBytes(telTan) != kLocalTelTan))
    fuzz::Fail("a failed exchange changed a local file");
  return 0;
}
