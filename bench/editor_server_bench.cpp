// A GET's time on the editing server over loopback, from the connect to the server's close: on
// an idle server, beside 200 connections that have each sent one byte (the listener holds the
// newest of them while their heads come), and beside 16 whole post heads whose bodies never come
// (the listener holds them while their bodies come), each beside its idle row. And six GETs
// started together, as a browser starts them, with a listen queue of 2 beside the configured
// one: the slowest of the six, and how many rounds had one wait a second for the system's retry.
#include <benchmark/benchmark.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net.h"
#include "tests/loopback.h"
#include "webedit/http_server.h"

namespace {

namespace fs = std::filesystem;

constexpr int kIterations = 100;
// The connections of a round come at once; the configured backlog of 16 would leave those past
// the seventeenth to the kernel's handshake retries, whatever the server does.
constexpr int kBacklog = 256;
constexpr int kBurst = 6;                   // GETs a browser starts together
constexpr double kRetrySeconds = 0.9;       // a GET this slow waited for the system's retry
constexpr int kRequestTimeoutSeconds = 60;  // no held connection ends inside a round
constexpr int kWaitMs = 10000;

struct Editor {
  std::string root = (fs::temp_directory_path() / "sd_bench_editor").string() + "/";
  CEasyHttpServer server;
  unsigned port = 0;

  explicit Editor(int backlog = kBacklog) {
    platform::net::Startup();
    fs::create_directories(root);
    FILE* f = std::fopen((root + "hello.txt").c_str(), "wb");
    if (f) {
      std::fputs("hello", f);
      std::fclose(f);
    }
    server.SetPort(0);
    if (backlog > 0) server.SetBacklog(backlog);
    server.SetDocumentRoot(root);
    server.SetRequestTimeout(kRequestTimeoutSeconds);
    if (server.StartServer() == 1) port = server.BoundPort();
  }
  ~Editor() {
    server.StopServer();
    fs::remove_all(root);
  }
};

double MonotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The whole answer to one GET; empty when there was none.
std::string Get(unsigned port) {
  int fd = ConnectToLoopback(port);
  if (fd < 0) return std::string();
  std::string request = "GET /hello.txt HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
  std::string reply = SendAllBytes(fd, request) ? ReceiveUntilClosed(fd, kWaitMs) : std::string();
  CloseConnection(fd);
  return reply;
}

// Connections that each sent one byte, once the listener has taken them all: it closes the
// oldest of them to make room for the newer ones, the last of those when it takes the last.
bool OneByteConnections(unsigned port, int count, std::vector<int>& fds) {
  for (int i = 0; i < count; ++i) {
    int fd = ConnectToLoopback(port);
    if (fd < 0) return false;
    fds.push_back(fd);
    if (!SendAllBytes(fd, "G")) return false;
  }
  const int evicted = count - CEasyHttpServer::kMaxWaitingConnections;
  return evicted <= 0 || ReadableWithin(fds[static_cast<size_t>(evicted - 1)], kWaitMs);
}

// Times a GET beside the connections that `open` makes anew for each round (false: they were not
// taken); `settled` says when the listener has let the last round's go.
void TimeGetsBeside(benchmark::State& state, Editor& editor, const std::function<bool(std::vector<int>&)>& open,
                    const std::function<bool()>& settled) {
  for (auto _ : state) {
    std::vector<int> fds;
    if (!open(fds)) {
      state.SkipWithError("the connections beside the GET were not taken");
      break;
    }
    const double begin = MonotonicSeconds();
    const std::string reply = Get(editor.port);
    state.SetIterationTime(MonotonicSeconds() - begin);
    for (int fd : fds) CloseConnection(fd);
    // The next round starts from an idle listener again.
    for (int i = 0; i < kWaitMs && !settled(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (reply.rfind("HTTP/1.0 200 OK\r\n", 0) != 0) {
      state.SkipWithError("the GET was not answered");
      break;
    }
  }
}

// range(0): the connections that each sent one byte beside the GET.
void BM_GetBesideOneByteConnections(benchmark::State& state) {
  const int beside = static_cast<int>(state.range(0));
  state.SetLabel(beside ? "beside " + std::to_string(beside) + " one-byte connections" : "idle server");
  Editor editor;
  if (!editor.port) {
    state.SkipWithError("the editor did not start");
    return;
  }
  TimeGetsBeside(
      state, editor, [&](std::vector<int>& fds) { return OneByteConnections(editor.port, beside, fds); },
      [] { return true; });
}

// Connections that each sent a whole post head announcing a body that never comes, once the
// listener holds them all.
bool HeldBodies(Editor& editor, int count, std::vector<int>& fds) {
  const std::string head = "POST /hello.txt HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(editor.port) +
                           "\r\nContent-Length: 1000\r\n\r\n";
  for (int i = 0; i < count; ++i) {
    int fd = ConnectToLoopback(editor.port);
    if (fd < 0) return false;
    fds.push_back(fd);
    if (!SendAllBytes(fd, head)) return false;
  }
  for (int i = 0; i < kWaitMs && editor.server.HeldBodies() != count; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return editor.server.HeldBodies() == count;
}

// range(0): the connections whose body has not come beside the GET.
void BM_GetBesideHeldBodies(benchmark::State& state) {
  const int beside = static_cast<int>(state.range(0));
  state.SetLabel(beside ? "beside " + std::to_string(beside) + " held bodies" : "idle server");
  Editor editor;
  if (!editor.port) {
    state.SkipWithError("the editor did not start");
    return;
  }
  TimeGetsBeside(
      state, editor, [&](std::vector<int>& fds) { return HeldBodies(editor, beside, fds); },
      [&] { return editor.server.HeldBodies() == 0; });
}

// range(0): the listen queue (0: the configured one). Each round starts six GETs together and
// times the slowest.
void BM_SixGetsAtOnce(benchmark::State& state) {
  const int backlog = static_cast<int>(state.range(0));
  state.SetLabel(backlog ? "a queue of " + std::to_string(backlog) : "the configured queue");
  Editor editor(backlog);
  if (!editor.port) {
    state.SkipWithError("the editor did not start");
    return;
  }
  int retried = 0;
  for (auto _ : state) {
    std::atomic<bool> go{false};
    std::atomic<int> answered{0};
    double slowest = 0;
    std::vector<double> times(kBurst);
    std::vector<std::thread> browsers;
    for (int i = 0; i < kBurst; ++i) {
      browsers.emplace_back([&, i] {
        while (!go) std::this_thread::yield();
        const double begin = MonotonicSeconds();
        if (Get(editor.port).rfind("HTTP/1.0 200 OK\r\n", 0) == 0) ++answered;
        times[static_cast<size_t>(i)] = MonotonicSeconds() - begin;
      });
    }
    go = true;
    for (std::thread& t : browsers) t.join();
    for (double t : times) slowest = t > slowest ? t : slowest;
    state.SetIterationTime(slowest);
    if (slowest >= kRetrySeconds) ++retried;
    if (answered != kBurst) {
      state.SkipWithError("a GET was not answered");
      break;
    }
  }
  state.counters["rounds with a retry"] = retried;
}

}  // namespace

BENCHMARK(BM_SixGetsAtOnce)->Arg(2)->Arg(0)->Iterations(kIterations)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetBesideOneByteConnections)
    ->Arg(0)
    ->Arg(200)
    ->Iterations(kIterations)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetBesideHeldBodies)
    ->Arg(0)
    ->Arg(16)
    ->Iterations(kIterations)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
