// A head from the main unit whose one header line is a mebibyte long, off a loopback connection:
// read by the head reader, as the exchange reads a head, beside the byte-by-byte line read. A whole
// good read of both books against the simulated main unit, its fixed pauses at zero: the time
// the exchange's own waits and work take. And a whole read and write with every sleep waking late,
// as a coarse timer wakes: the time slept beside the pauses the exchange demands.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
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

// A line read one byte per receive, as lines were read before the head reader: its length without
// its CR LF, or -1. A line longer than the buffer comes in pieces.
int ByteByByteLine(CTcpSocket& socket, char* buffer, int size) {
  int length = 0;
  char previous = 0;
  while (length < size - 1) {
    char byte;
    const int n = socket.Recv(&byte, 1);
    if (n == 0) break;
    if (n < 0) return -1;
    if (previous == '\r' && byte == '\n') return length - 1;
    buffer[length++] = byte;
    previous = byte;
  }
  return length;
}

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
      KeepNothing reader;
      read = ReadHeadWaiting(link.socket, reader, {kWaitSeconds, kWaitSeconds, kWaitSeconds, 0}) ==
                 HeadReadEnd::kRead &&
             reader.Progress() == HeadReader::State::kWhole;
    } else {
      int n;
      while ((n = ByteByByteLine(link.socket, line.data(), kLineBufferBytes)) > 0) {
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

// The unit's books for a read, and the tool's local books for a write.
unitsim::SimConfig UnitConfig() {
  unitsim::SimConfig config;
  config.password = "1234";
  config.files = {{"sys-tan.txt", unitsim::SysTanXml("000,0312345678,山田,ﾔﾏﾀﾞ,01,\n\n001,,,,01,\n\n")},
                  {"tel-tan.txt", unitsim::TelTanXml("101_980,0311112222,鈴木,ｽｽﾞｷ,\n\n")}};
  return config;
}

// A local book file: its header line (the time and six blank header texts), the column line, rows.
void WriteLocalBook(const std::string& path, const std::string& columns, const std::string& rows) {
  std::string header = "202612160930";
  for (int width : {24, 24, 24, 24, 72, 4}) header.append(1, ',').append(static_cast<size_t>(width), ' ');
  std::ofstream(path, std::ios::binary) << header << "\r\n" << columns << "\r\n" << rows;
}

// One whole read (or write) against a fresh simulated unit; whether it went through.
bool WholeExchange(const std::string& folder, bool read) {
  unitsim::SimConfig config = UnitConfig();
  config.toolPort = unitsim::FreeLoopbackPort();
  unitsim::SimMainUnit unit(config);
  CDeviceLink link(platform::kNoWindow);
  link.SetLocalFolder(folder.c_str());
  link.SetPassword(config.password);
  link.SetListeningPort(static_cast<uint16_t>(config.toolPort));
  link.SetHostPort("127.0.0.1", unit.Port());
  if (!read) {
    WriteLocalBook(folder + "/sys-tan.txt", "短縮番号,電話番号,漢字名称,カナ名称,グループ番号",
                   "000,0312345678,山田,ﾔﾏﾀﾞ,01\r\n");
    WriteLocalBook(folder + "/tel-tan.txt", "収容位置,短縮番号,電話番号,漢字名称,カナ名称",
                   "101,980,0311112222,鈴木,ｽｽﾞｷ\r\n");
  }
  unit.Start();
  const int result = read ? link.ReadPhoneBooks(0) : link.WritePhoneBooks(0);
  unit.Join();
  return result == 0 && unit.error.empty();
}

// One whole read per iteration, each against a fresh simulated unit.
void BM_GoodRead(benchmark::State& state) {
  platform::ScriptedUi ui;
  platform::ScopedSleeper zero{platform::ZeroSleeper()};
  BenchFolder folder;
  if (folder.path.empty()) {
    state.SkipWithError("no folder");
    return;
  }
  for (auto _ : state) {
    if (!WholeExchange(folder.path, true)) {
      state.SkipWithError("the read failed");
      return;
    }
  }
}

// How late every sleep wakes in the coarse timer's run: a timer of 15.6 ms ticks, as Windows'
// is, wakes up to a tick late, and a busy machine later still.
constexpr int kLateMs = 20;

// What the sleeper was asked for and what it slept, in milliseconds.
struct SleepTally {
  std::atomic<long long> sleeps{0};
  std::atomic<long long> askedMs{0};
  std::atomic<double> sleptMs{0};
};

// The sleep of a timer that wakes kLateMs late, timed.
void LateSleep(SleepTally& tally, int ms) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point began = Clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms + kLateMs));
  const std::chrono::duration<double, std::milli> slept = Clock::now() - began;
  ++tally.sleeps;
  tally.askedMs += ms;
  tally.sleptMs += slept.count();
}

// The slicing the pauses had before they slept to a deadline: every slice was a sleep of its own,
// so every slice cost its length and one late wake. Given the slices the exchange asks for when
// no time passes (the zero sleeper's run: each pause in slices of at most 100 ms), what a timer
// that wakes kLateMs late made them cost. (Run on the code that sliced so, this benchmark measured
// 45.7 s slept for a read and 40.9 s for a write, as this gives within a tenth of a second.)
double FreshSlicesMs(const SleepTally& zeroRun) {
  return static_cast<double>(zeroRun.askedMs + zeroRun.sleeps * kLateMs);
}

// A whole read (range(0) 1) or write (0) with the late timer: the seconds slept beside the seconds
// the exchange's pauses demand, and beside what the fresh slices slept (the same exchange's slices
// each waking late). A pause that sleeps to its deadline costs its length and one late wake.
void BM_PausesWithACoarseTimer(benchmark::State& state) {
  const bool read = state.range(0) == 1;
  state.SetLabel(read ? "a whole read" : "a whole write");
  platform::ScriptedUi ui;
  BenchFolder folder;
  if (folder.path.empty()) {
    state.SkipWithError("no folder");
    return;
  }
  SleepTally zero, late;
  for (auto _ : state) {
    state.PauseTiming();
    bool went = false;
    {
      platform::ScopedSleeper asked{[&zero](int ms) {
        ++zero.sleeps;
        zero.askedMs += ms;
      }};
      went = WholeExchange(folder.path, read);
    }
    state.ResumeTiming();
    platform::ScopedSleeper coarse{[&late](int ms) { LateSleep(late, ms); }, true};
    if (!went || !WholeExchange(folder.path, read)) {
      state.SkipWithError("the exchange failed");
      return;
    }
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["demanded_s"] = static_cast<double>(zero.askedMs) / 1000 / runs;
  state.counters["fresh_slices_s"] = FreshSlicesMs(zero) / 1000 / runs;
  state.counters["slept_s"] = late.sleptMs / 1000 / runs;
  state.counters["slices"] = static_cast<double>(zero.sleeps) / runs;
  state.counters["sleeps"] = static_cast<double>(late.sleeps) / runs;
}

}  // namespace

BENCHMARK(BM_GoodRead)->UseRealTime()->Unit(benchmark::kMillisecond);
// About forty seconds each: the pauses are slept.
BENCHMARK(BM_PausesWithACoarseTimer)->Arg(1)->Arg(0)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_HugeHeaderLine)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
