// A head from the main unit whose one header line is a mebibyte long, off a loopback connection:
// read by the head reader, as the exchange reads a head, beside the byte-by-byte line read. And a whole
// good read of both books against the simulated main unit, its fixed pauses at zero: the time
// the exchange's own waits and work take.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "netcore/http_head.h"
#include "netcore/tcp_socket.h"
#include "platform/net.h"
#include "platform/scripted_ui.h"
#include "platform/system.h"
#include "tests/unitsim/sim_main_unit.h"
#include "unitlink/device_link.h"

namespace {

namespace net = platform::net;

constexpr size_t kHugeLineBytes = 1 << 20;
constexpr int kLineBufferBytes = CDeviceLink::kLineBufferBytes;  // the exchange's line buffer
constexpr int kWaitSeconds = 10;

// The head: a request line, the huge header line, one more header line and the empty line.
std::string HugeHead() {
  return "GET /file_list.xml HTTP/1.1\r\nX-Pad: " + std::string(kHugeLineBytes, 'a') + "\r\nHost: 127.0.0.1\r\n\r\n";
}

// A socket of ours connected to a raw peer over loopback.
struct Loopback {
  CTcpSocket socket;
  int peer = -1;

  Loopback() {
    net::Startup();
    const int listener = net::OpenStream();
    int error = 0;
    net::Endpoint at;
    if (!net::BindExclusive(listener, {net::kLoopbackAddress, 0}, error) || !net::Listen(listener, 1) ||
        !net::LocalEndpoint(listener, at))
      return;
    socket.Create(CTcpSocket::kStream);
    std::thread connect([&] { socket.Connect("127.0.0.1", at.port); });
    net::Endpoint from;
    net::AcceptFailure failure;
    peer = net::Accept(listener, from, false, failure);
    connect.join();
    net::Close(listener);
  }
  ~Loopback() {
    if (peer >= 0) net::Close(peer);
  }
};

// A head reader that keeps nothing of the lines.
class KeepNothing : public HeadReader {
 public:
  KeepNothing() : HeadReader({kLineBufferBytes, 0}) {}

 protected:
  bool FirstLine(const std::string&) override { return true; }
  bool HeaderLine(const std::string&) override { return true; }
};

// Reads heads sent by the peer up to the empty line, with the reader of range(0): 0 the head
// reader, 1 line by line, each line byte by byte.
void BM_HugeHeaderLine(benchmark::State& state) {
  const bool as_a_head = state.range(0) == 0;
  state.SetLabel(as_a_head ? "as a head" : "byte by byte");
  Loopback link;
  if (link.peer < 0) {
    state.SkipWithError("no loopback connection");
    return;
  }
  const std::string head = HugeHead();
  std::vector<char> line(kLineBufferBytes);
  for (auto _ : state) {
    std::thread sender([&] {
      for (size_t done = 0; done < head.size();) {
        const int n = net::Send(link.peer, head.data() + done, static_cast<int>(head.size() - done));
        if (n <= 0) return;
        done += static_cast<size_t>(n);
      }
    });
    bool read = true;
    if (as_a_head) {
      KeepNothing head;
      read = ReadHeadWaiting(link.socket, head, {kWaitSeconds, kWaitSeconds, kWaitSeconds, 0}) == HeadReadEnd::kRead &&
             head.Progress() == HeadReader::State::kWhole;
    } else {
      int n;
      while ((n = link.socket.ReadLineBlocking(line.data(), kLineBufferBytes)) > 0) {
      }
      read = n == 0;
    }
    sender.join();
    if (!read) state.SkipWithError("read failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(head.size()));
}

// A folder of its own under /tmp, removed at the end.
struct BenchFolder {
  std::string path;
  BenchFolder() {
    std::string pattern = "/tmp/link_bench_XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// One whole read per iteration, each against a fresh simulated unit.
void BM_GoodRead(benchmark::State& state) {
  platform::ScriptedUi ui;
  platform::ScopedSleeper zero{platform::ZeroSleeper()};
  BenchFolder folder;
  if (folder.path.empty()) {
    state.SkipWithError("no folder");
    return;
  }
  unitsim::SimConfig config;
  config.password = "1234";
  config.files = {{"sys-tan.txt", unitsim::SysTanXml("000,0312345678,山田,ﾔﾏﾀﾞ,01,\n\n001,,,,01,\n\n")},
                  {"tel-tan.txt", unitsim::TelTanXml("101_980,0311112222,鈴木,ｽｽﾞｷ,\n\n")}};
  for (auto _ : state) {
    config.toolPort = unitsim::FreeLoopbackPort();
    unitsim::SimMainUnit unit(config);
    CDeviceLink link(platform::kNoWindow);
    link.SetLocalFolder(folder.path.c_str());
    link.SetPassword(config.password);
    link.SetListeningPort(static_cast<uint16_t>(config.toolPort));
    link.SetHostPort("127.0.0.1", unit.Port());
    unit.Start();
    const int result = link.ReadPhoneBooks(0);
    unit.Join();
    if (result != 0 || !unit.error.empty()) {
      state.SkipWithError("the read failed");
      return;
    }
  }
}

}  // namespace

BENCHMARK(BM_GoodRead)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeHeaderLine)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
