// Converts the main unit's phone-book files to and from the local CSV files.
#include "unitlink/phonebook_exchange.h"

#include <string>
#include <string_view>

#include "platform/sjis_text.h"
#include "platform/text.h"

namespace {

constexpr char kSysTanColumnLine[] = "短縮番号,電話番号,漢字名称,カナ名称,グループ番号\r\n";
constexpr char kTelTanColumnLine[] = "収容位置,短縮番号,電話番号,カナ名称,漢字名称\r\n";
static_assert(sizeof kSysTanColumnLine - 1 == 50);
static_assert(sizeof kTelTanColumnLine - 1 == 46);

constexpr char kSysTanElement[] = "systan";
constexpr char kTelTanElement[] = "teltan";
constexpr int kLocalLinesBeforeRecords = 2;  // header line and column line

void Write(std::FILE* f, std::string_view s) {
  if (!s.empty()) std::fwrite(s.data(), 1, s.size(), f);
}

std::string ReadAll(std::FILE* f) {
  std::string all;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
  return all;
}

// The fourth character of a record (the separator behind the 3-digit position) becomes "_".
// False for a line whose fourth character is a lead byte cut off by the line's end.
bool MarkPositionSeparator(std::string& line) {
  size_t at = 0;
  for (int c = 0; c < 3 && at < line.size(); ++c) {
    at += platform::IsSjisLeadByte(static_cast<unsigned char>(line[at])) ? 2 : 1;
  }
  if (at >= line.size()) return true;
  const size_t width = platform::IsSjisLeadByte(static_cast<unsigned char>(line[at])) ? 2 : 1;
  if (at + width > line.size()) return false;
  line.replace(at, width, "_");
  return true;
}

// The characters XML does not take as they are in an element's text, and what stands for
// each. None of them is ever the second byte of a double-byte character.
struct XmlEscape {
  char c;
  const char* entity;
};
constexpr XmlEscape kXmlEscapes[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}};

// A record's text as the element holds it: a name such as AT&T reaches the main unit, and
// comes back from its file, as written.
std::string EscapedForXml(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  for (char c : line) {
    const XmlEscape* e = nullptr;
    for (const XmlEscape& x : kXmlEscapes)
      if (x.c == c) e = &x;
    if (e) out += e->entity;
    else out += c;
  }
  return out;
}

std::string CsvToExchangeText(std::string_view all, int separatorFlag, const char* element, int lastRecord,
                              bool personal) {
  std::string out = "<root>\n\n";
  out += std::string("<") + element + ">\n\n";
  size_t pos = 0;
  for (int skipped = 0; skipped < kLocalLinesBeforeRecords && pos < all.size(); ++skipped) {
    const size_t lf = all.find('\n', pos);
    pos = lf == std::string::npos ? all.size() : lf + 1;
  }
  int count = 0;
  while (pos < all.size()) {
    const size_t lf = all.find('\n', pos);
    const size_t end = lf == std::string::npos ? all.size() : lf;
    std::string line(all.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] < '0' || line[0] > '9') continue;
    // A last line without its CR ends its record all the same.
    if (line.back() == '\r') line.pop_back();
    if (separatorFlag == 1) line = platform::SjisReplaceAll(line, ",", "s");
    if (personal && !MarkPositionSeparator(line)) continue;
    line = EscapedForXml(line);
    ++count;
    line += count == lastRecord ? "\n\n" : ",\n\n";
    out += line;
  }
  out += std::string("</") + element + ">\n\n";
  out += "</root>\n";
  return out;
}

int CsvToExchange(std::FILE* local, std::FILE* temp, int separatorFlag, const char* element, int lastRecord,
                  bool personal) {
  std::rewind(local);
  Write(temp, CsvToExchangeText(ReadAll(local), separatorFlag, element, lastRecord, personal));
  return 1;
}

std::string FirstElementText(const CXmlElementList& elements) {
  return elements.Length() > 0 ? elements.Item(0).Text() : std::string();
}

}  // namespace

int CsvToSysTan(std::FILE* local, std::FILE* temp, int separatorFlag) {
  return CsvToExchange(local, temp, separatorFlag, kSysTanElement, kSysTanRecordCount, false);
}

int CsvToTelTan(std::FILE* local, std::FILE* temp, int separatorFlag) {
  return CsvToExchange(local, temp, separatorFlag, kTelTanElement, kTelTanRecordCount, true);
}

std::string CsvToSysTanText(std::string_view local, int separatorFlag) {
  return CsvToExchangeText(local, separatorFlag, kSysTanElement, kSysTanRecordCount, false);
}

std::string CsvToTelTanText(std::string_view local, int separatorFlag) {
  return CsvToExchangeText(local, separatorFlag, kTelTanElement, kTelTanRecordCount, true);
}

void SysTanToCsv(const CXmlElementList& elements, std::FILE* local, int separatorFlag) {
  Write(local, kSysTanColumnLine);
  if (elements.Length() > 0) {
    std::string text = FirstElementText(elements);
    if (separatorFlag == 1) {
      text = platform::SjisReplaceAll(text, ",", "");
      text = platform::SjisReplaceAll(text, "s", ",");
      text = platform::SjisReplaceAll(text, "\n\n", "\r\n");
    } else {
      text = platform::SjisReplaceAll(text, ",\n\n", "\r\n");
    }
    Write(local, text);
  }
  Write(local, "\r\n");
}

void TelTanToCsv(const CXmlElementList& elements, std::FILE* local, int separatorFlag) {
  Write(local, kTelTanColumnLine);
  if (elements.Length() == 0) return;
  std::string text = FirstElementText(elements);
  if (separatorFlag == 1) {
    text = platform::SjisReplaceAll(text, ",", "");
    text = platform::SjisReplaceAll(text, "s", ",");
    text = platform::SjisReplaceAll(text, "_", ",");
    text = platform::SjisReplaceAll(text, "\n\n", "\r\n");
  } else {
    text = platform::SjisReplaceAll(text, "_", ",");
    text = platform::SjisReplaceAll(text, ",\n\n", "\r\n");
  }
  Write(local, text + "\r\n");
}
