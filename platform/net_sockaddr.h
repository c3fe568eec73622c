// The system's socket headers and the address form of its calls, for the socket files of the
// platform layer only (on Windows this brings in <windows.h>).
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "platform/net.h"

namespace platform::net {

inline sockaddr_in ToSockaddr(const Endpoint& at) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(at.port);
  addr.sin_addr.s_addr = htonl(at.address);
  return addr;
}

inline Endpoint FromSockaddr(const sockaddr_in& addr) { return {ntohl(addr.sin_addr.s_addr), ntohs(addr.sin_port)}; }

}  // namespace platform::net
