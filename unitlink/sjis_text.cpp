/*
 * Copies the text left to right, replacing each match of `from`; a lead byte and its follower are
 * copied as one pair, so matches begin only at character boundaries.
 */
#include "unitlink/sjis_text.h"

#include "platform/text.h"

std::string SjisReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (!from.empty() && text.compare(i, from.size(), from) == 0) {
      out.append(to);
      i += from.size();
    } else if (platform::IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
      out.append(text.substr(i, 2));
      i += 2;
    } else {
      out.push_back(text[i]);
      ++i;
    }
  }
  return out;
}
