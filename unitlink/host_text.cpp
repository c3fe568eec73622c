// Checks the host text typed for the main unit before it reaches the resolver or the ARP utility.
#include "unitlink/host_text.h"

#include <string>

#include "limits/input_limits.h"
#include "platform/net.h"

namespace {

constexpr size_t kMaxHostChars = input_limits::kHostTextChars;
constexpr size_t kMaxLabelChars = input_limits::kHostLabelChars;

bool IsLabelChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Splits at each '.' and needs every label, the last included, to hold 1 to kMaxLabelChars
// letters, digits, '-' or '_' with no '-' at either end: "a..b", "a." and "-x.y" fail,
// "unit-1.lan" passes.
bool IsHostName(std::string_view host) {
  if (host.empty() || host.size() > kMaxHostChars) return false;
  size_t start = 0;
  for (;;) {
    const size_t dot = host.find('.', start);
    const std::string_view label = host.substr(start, dot == std::string_view::npos ? host.npos : dot - start);
    if (label.empty() || label.size() > kMaxLabelChars) return false;
    if (label.front() == '-' || label.back() == '-') return false;
    for (const char c : label) {
      if (!IsLabelChar(c)) return false;
    }
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

bool IsDottedIpv4(std::string_view host) {
  // Text holding a NUL byte is refused before it is copied into the std::string the parser reads.
  if (host.find('\0') != std::string_view::npos) return false;
  std::uint32_t address = 0;
  return platform::net::ParseDottedIpv4(std::string(host), address);
}

}  // namespace

bool IsValidHostText(std::string_view host) { return IsHostName(host) || IsDottedIpv4(host); }
