// The host text of the main unit, as typed in the host dialog and handed to the connect: a host
// name or a dotted IPv4 address. Anything else (blanks, quotes, separators of a command line)
// is refused before it reaches the resolver or the ARP utility.
#pragma once
#include <string_view>

bool IsValidHostText(std::string_view host);
