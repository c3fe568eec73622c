// Base64 and URL codings of byte strings for the two HTTP sides; the calls no flow makes at the
// end.
#include "netcore/text_codec.h"

#include <cstdint>

#include "platform/text.h"

namespace {

// Indexed by 6-bit groups, so every index computed below lies in 0..63.
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kBase64Pad = '=';
constexpr int kOutsideAlphabetValue = 63;

// Every public call trims its input here: bytes from the first NUL on are ignored, and a view
// without one is kept whole.
std::string_view UpToNul(std::string_view text) {
  const size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

int Base64Value(char c) {
  if (c == kBase64Pad) return 0;
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return kOutsideAlphabetValue;
}

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c;  // not a hex digit: its own byte value stands in
}

}  // namespace

// Each full group of three bytes gives four characters, high bits first: "Man" (0x4D 0x61 0x6E)
// gives indexes 19, 22, 5 and 46, that is "TWFu".
std::string CTextCodec::Base64Encode(std::string_view text) {
  text = UpToNul(text);
  std::string out;
  // Four characters per started group of three bytes, so 4 input bytes reserve 8.
  out.reserve((text.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= text.size(); i += 3) {
    const uint8_t b0 = text[i], b1 = text[i + 1], b2 = text[i + 2];
    out.push_back(kBase64Alphabet[b0 >> 2]);
    out.push_back(kBase64Alphabet[((b0 & 3) << 4) | (b1 >> 4)]);
    out.push_back(kBase64Alphabet[((b1 & 15) << 2) | (b2 >> 6)]);
    out.push_back(kBase64Alphabet[b2 & 63]);
  }
  // Leftover bytes are zero-filled to whole 6-bit groups and padded to four characters: "M" gives
  // "TQ==" and "Ma" gives "TWE=".
  const size_t left = text.size() - i;
  if (left == 1) {
    const uint8_t b0 = text[i];
    out.push_back(kBase64Alphabet[b0 >> 2]);
    out.push_back(kBase64Alphabet[(b0 & 3) << 4]);
    out.append(2, kBase64Pad);
  } else if (left == 2) {
    const uint8_t b0 = text[i], b1 = text[i + 1];
    out.push_back(kBase64Alphabet[b0 >> 2]);
    out.push_back(kBase64Alphabet[((b0 & 3) << 4) | (b1 >> 4)]);
    out.push_back(kBase64Alphabet[(b1 & 15) << 2]);
    out.push_back(kBase64Pad);
  }
  return out;
}

// Each group of four characters yields one byte per adjacent pair of values, so a short last group
// gives one byte fewer than it has characters.
std::string CTextCodec::Base64Decode(std::string_view text) {
  text = UpToNul(text);
  std::string out;
  for (size_t g = 0; g < text.size(); g += 4) {
    const size_t have = text.size() - g < 4 ? text.size() - g : 4;
    const char* c = text.data() + g;
    // "TQ==" gives 19 and 16, so (19<<2)|(16>>4) is 77, "M", before the pad in the third place
    // ends decoding; bytes already produced are kept.
    if (have < 2 || c[0] == kBase64Pad || c[1] == kBase64Pad) break;
    const int w = Base64Value(c[0]), x = Base64Value(c[1]);
    out.push_back(static_cast<char>((w << 2) | (x >> 4)));
    if (have < 3 || c[2] == kBase64Pad) break;
    const int y = Base64Value(c[2]);
    out.push_back(static_cast<char>(((x & 15) << 4) | (y >> 2)));
    if (have < 4 || c[3] == kBase64Pad) break;
    const int z = Base64Value(c[3]);
    out.push_back(static_cast<char>(((y & 3) << 6) | z));
  }
  return out;
}

std::string CTextCodec::UrlDecode(std::string_view text) {
  text = UpToNul(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = text[i];
    if (b == '+') {
      out.push_back(' ');
    } else if (b == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
      out.push_back(static_cast<char>((high * 16 + low) & 0xFF));
      i += 2;
    } else {
      out.push_back(static_cast<char>(b));
    }
  }
  return out;
}

// ---- Part of the codecs' interface; no flow calls these two ----

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// ISO-2022-JP mode switches.
constexpr char kJisToDoubleByte[] = "\x1B\x24\x42";  // ESC $ B
constexpr char kJisToSingleByte[] = "\x1B\x28\x42";  // ESC ( B

// Two uppercase hex digits per byte: 0x2F gives "%2F".
void AppendPercent(std::string& out, unsigned char b) {
  out.push_back('%');
  out.push_back(kHexDigits[b >> 4]);
  out.push_back(kHexDigits[b & 15]);
}

bool IsKeptInUrl(unsigned char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '*' || b == '-' ||
         b == '.' || b == '@' || b == '_';
}

}  // namespace

std::string CTextCodec::UrlEncode(std::string_view text) {
  text = UpToNul(text);
  std::string out;
  // Set from each byte just handled; after a Shift-JIS lead byte the next byte is escaped whatever
  // it is, so a second byte that happens to be a letter is not left bare.
  bool afterLead = false;
  for (const char ch : text) {
    const unsigned char b = ch;
    if (afterLead) {
      AppendPercent(out, b);
    } else if (IsKeptInUrl(b)) {
      out.push_back(ch);
    } else if (b == ' ') {
      out.push_back('+');
    } else {
      AppendPercent(out, b);
    }
    afterLead = platform::IsSjisLeadByte(b);
  }
  return out;
}

std::string CTextCodec::SjisToJis(std::string_view text) {
  text = UpToNul(text);
  std::string out;
  // Tracks the current mode so the switch to double-byte mode is written once per run of
  // double-byte characters.
  bool doubleByte = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t s1 = text[i];
    if (platform::IsSjisLeadByte(s1)) {
      if (i + 1 >= text.size()) break;  // a lead byte without its second byte
      if (!doubleByte) {
        out += kJisToDoubleByte;
        doubleByte = true;
      }
      const uint8_t s2 = text[++i];
      // Row and cell follow from the two Shift-JIS bytes: 0x88 0x9F gives (0x88-0x70)*2 = 0x30 and
      // 0x9F-0x7E = 0x21; 0x82 0x60 gives 0x12*2-1 = 0x23 and 0x60-0x1F = 0x41.
      const uint8_t j1 = static_cast<uint8_t>((s1 - (s1 <= 0x9F ? 0x70 : 0xB0)) * 2 - (s2 < 0x9F ? 1 : 0));
      const uint8_t j2 = static_cast<uint8_t>(s2 < 0x7F ? s2 - 0x1F : s2 < 0x9F ? s2 - 0x20 : s2 - 0x7E);
      out.push_back(static_cast<char>(j1));
      out.push_back(static_cast<char>(j2));
      continue;
    }
    // The return to single-byte mode comes before any single byte, including a CR that is then
    // dropped while the LF after it is copied.
    if (doubleByte) {
      out += kJisToSingleByte;
      doubleByte = false;
    }
    if (s1 == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(static_cast<char>(s1));
  }
  // Text that ends in a double-byte character still returns to single-byte mode.
  if (doubleByte) out += kJisToSingleByte;
  return out;
}
