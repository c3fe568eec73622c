// Search and replace in Shift-JIS text by whole characters.
#include "platform/sjis_text.h"

#include "platform/text.h"

namespace platform {

// The bounds test comes first, so `text[at + 1]` is read only inside the text; at the last byte
// the result is false.
bool SjisTrailFollows(std::string_view text, size_t at) {
  return at + 1 < text.size() && IsSjisTrailByte(static_cast<unsigned char>(text[at + 1]));
}

// `at` must be inside the text. A lead byte at the very end counts as 1 byte.
size_t SjisCharLength(std::string_view text, size_t at) {
  return IsSjisLeadByte(static_cast<unsigned char>(text[at])) && SjisTrailFollows(text, at) ? 2 : 1;
}

// An empty pattern gives npos rather than matching at every position. The scan steps by whole
// characters, so a match can only start on a boundary. `compare` stops at the end of the text, so
// a pattern running past the end simply does not match.
size_t SjisFind(std::string_view text, std::string_view pattern, size_t from) {
  if (pattern.empty()) return std::string_view::npos;
  for (size_t i = from; i < text.size(); i += SjisCharLength(text, i)) {
    if (text.compare(i, pattern.size(), pattern) == 0) return i;
  }
  return std::string_view::npos;
}

std::string SjisReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  // Each search resumes after the replaced bytes. For example, "aaa" with "aa" replaced by "b"
  // gives "ba".
  for (size_t hit; (hit = SjisFind(text, from, i)) != std::string_view::npos; i = hit + from.size()) {
    out.append(text.substr(i, hit - i));
    out.append(to);
  }
  out.append(text.substr(i));
  return out;
}

std::vector<std::string_view> SjisSplit(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  // The one-byte view points at the parameter, which lives for the whole call.
  const std::string_view mark(&separator, 1);
  size_t i = 0;
  // "a,,b" splits into "a", "" and "b"; empty text gives one empty piece.
  for (size_t hit; (hit = SjisFind(text, mark, i)) != std::string_view::npos; i = hit + 1) {
    pieces.push_back(text.substr(i, hit - i));
  }
  pieces.push_back(text.substr(i));
  return pieces;
}

std::vector<std::string_view> SjisItems(std::string_view text, char separator) {
  constexpr char kSpace[] = " \t\r\n\v\f";
  std::vector<std::string_view> items;
  for (std::string_view piece : SjisSplit(text, separator)) {
    const size_t begin = piece.find_first_not_of(kSpace);
    if (begin == std::string_view::npos) continue;
    items.push_back(piece.substr(begin, piece.find_last_not_of(kSpace) - begin + 1));
  }
  return items;
}

}  // namespace platform
