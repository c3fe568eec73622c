// Transfer forms of byte strings for the two HTTP sides: Base64 for the main unit's
// Authorization header, URL decoding of request targets, and two conversions no flow uses (at
// the end).
// Inputs are Shift-JIS byte strings; each input ends at its first NUL, as a C string would.
#pragma once
#include <string>
#include <string_view>

class CTextCodec {
 public:
  virtual ~CTextCodec() = default;

  static std::string Base64Encode(std::string_view text);
  // A character outside the alphabet counts as 63 and "=" as 0; decoding stops at a pad in
  // the first two places of a group or when fewer than two characters are left.
  static std::string Base64Decode(std::string_view text);
  // "+" is a blank, "%hh" a byte (a non-hex digit takes its own byte value); a "%" with
  // fewer than two characters behind it is copied as it stands.
  static std::string UrlDecode(std::string_view text);

  // ---- Part of the codecs' interface; no flow calls these two ----
  // Every byte but letters, digits and * - . @ _ as "%HH", a blank as "+"; the second byte of a
  // double-byte character always as "%HH".
  static std::string UrlEncode(std::string_view text);
  // Shift-JIS to ISO-2022-JP; CR LF becomes LF. A lead byte at the very end is dropped.
  static std::string SjisToJis(std::string_view text);
};
