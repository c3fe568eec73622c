// The host text of the main unit: a host name or a dotted address, nothing else.
#include "unitlink/host_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Three labels of 63 letters and one of `last`: 192 + last characters.
std::string Labels(int last) {
  const std::string l63(63, 'a');
  return l63 + "." + l63 + "." + l63 + "." + std::string(last, 'b');
}

TEST(HostText, NamesAndDottedAddressesOnly) {
  // clang-format off
  const std::pair<std::string, bool> cases[] = {
      {"192.168.0.10", true}, {"main-unit", true}, {"pbx_1.office.example", true},
      {std::string(63, 'a') + ".b", true}, {"localhost", true},
      {"", false}, {"a b", false}, {"a\"b", false}, {"a;reboot", false}, {"a&b", false},
      {"a|b", false}, {"$(x)", false}, {"-d", false}, {"a-.b", false}, {"a..b", false},
      {"a.", false}, {std::string(64, 'a'), false}, {std::string("1.2.3.4\0x", 9), false},
      {Labels(61), true},   // 253 characters in all
      {Labels(62), false},  // 254
  };
  // clang-format on
  for (const auto& [host, ok] : cases) EXPECT_EQ(IsValidHostText(host), ok) << host;
}

}  // namespace
