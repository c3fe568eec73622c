// The socket calls whose form both systems' socket libraries share.
#include "platform/net.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/net_sockaddr.h"
#include "platform/net_seams.h"

namespace platform::net {
namespace {

// Connections a pair's listener takes at most before its own end comes.
constexpr int kPairAccepts = 8;

std::mutex g_seamsMutex;
TestSeams g_seams;
// Whether any seam is set: the calls of a program that sets none take no lock.
std::atomic<bool> g_seamsSet{false};

}  // namespace

TestSeams SetTestSeams(TestSeams seams) {
  std::lock_guard<std::mutex> lock(g_seamsMutex);
  TestSeams before = std::exchange(g_seams, std::move(seams));
  g_seamsSet = g_seams.sendSome || g_seams.waitBegins;
  return before;
}

namespace seams {

bool SendSome(Socket s, const char* data, int length, int& result) {
  if (!g_seamsSet) return false;
  std::lock_guard<std::mutex> lock(g_seamsMutex);
  if (!g_seams.sendSome) return false;
  result = g_seams.sendSome(s, data, length);
  return true;
}

void WaitBegins(const Socket* sockets, int count, int milliseconds) {
  if (!g_seamsSet) return;
  std::lock_guard<std::mutex> lock(g_seamsMutex);
  if (g_seams.waitBegins) g_seams.waitBegins(sockets, count, milliseconds);
}

}  // namespace seams

bool ParseDottedIpv4(const std::string& text, std::uint32_t& address) {
  in_addr addr{};
  if (inet_pton(AF_INET, text.c_str(), &addr) != 1) return false;
  address = ntohl(addr.s_addr);
  return true;
}

bool Resolve(const std::string& host, std::uint32_t& address) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  sockaddr_in addr{};
  std::memcpy(&addr, found->ai_addr, sizeof addr);
  freeaddrinfo(found);
  address = ntohl(addr.sin_addr.s_addr);
  return true;
}

bool LocalEndpoint(Socket s, Endpoint& at) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return false;
  at = FromSockaddr(addr);
  return true;
}

bool PeerEndpoint(Socket s, Endpoint& at) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (getpeername(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return false;
  at = FromSockaddr(addr);
  return true;
}

bool OpenLoopbackPair(Socket& a, Socket& b) {
  a = b = kNoSocket;
  Socket listener = OpenStream();
  int error = 0;
  Endpoint at;
  bool ok = listener != kNoSocket && BindExclusive(listener, {kLoopbackAddress, 0}, error) && Listen(listener, 1) &&
            LocalEndpoint(listener, at);
  if (ok) a = OpenStream();
  Endpoint own;
  ok = ok && a != kNoSocket && Connect(a, at) && LocalEndpoint(a, own);
  // Another program may connect to the short-lived listener too: only our own end is taken.
  for (int tries = 0; ok && b == kNoSocket && tries < kPairAccepts; ++tries) {
    Endpoint peer;
    AcceptFailure failure;
    Socket accepted = Accept(listener, peer, false, failure);
    if (accepted == kNoSocket) {
      ok = failure == AcceptFailure::kInterrupted;
    } else if (peer.address == own.address && peer.port == own.port) {
      b = accepted;
    } else {
      Close(accepted);
    }
  }
  if (listener != kNoSocket) Close(listener);
  if (b != kNoSocket) return true;
  if (a != kNoSocket) Close(a);
  a = kNoSocket;
  return false;
}

bool CanBindLoopback(std::uint16_t port) {
  Socket s = OpenStream();
  if (s == kNoSocket) return false;
  int error = 0;
  // A port another program holds (on Windows WSAEADDRINUSE, or WSAEACCES when it holds it
  // exclusively) sends the caller to a free one.
  bool ok = BindExclusive(s, {kLoopbackAddress, port}, error);
  Close(s);
  return ok;
}

}  // namespace platform::net
