// The data-set, one-touch and nandemo converters, on a reset image. From one input: an element's
// text through DsetElementToCommands and as one item through DsetItemToCommand (with the
// data-set flag both ways), then wrapped into a file; or the bytes as a whole pulled file. That
// file goes through the link's path for a data-set part (XML reader, elements, commands applied)
// and through OneTouchElementToLines and NandemoElementToLines. A listing row made of the bytes
// goes through IsDsetRowExported, FormatDsetItem, the file text (with the next row) and the
// one-touch record. Nothing throws or ends the program, and beyond that:
// - an item that cannot be applied whole, and a file that is not well-formed, change nothing
//   and write nothing;
// - an element writes exactly the texts of its items that can be applied whole, in order;
// - a one-touch or nandemo element gives one 190-character line per item.
//
// Input: a selector byte (bit 0: the data-set flag; bit 1: the one-touch flag; bit 2: the bytes
// are an element's text, not a file; bits 3-6: the part, taken modulo 10; bit 7: the high bit of
// the element's command among the part's) and the low byte of that command's place (taken
// modulo the part's commands), then the bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entry.h"
#include "engine/hardware_hooks.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "engine/reset.h"
#include "platform/sjis_text.h"
#include "tests/fuzz/fuzz_support.h"
#include "unitlink/dset_exchange.h"
#include "unitlink/onetouch_exchange.h"
#include "unitlink/xml_doc_reader.h"

namespace {

constexpr size_t kHeaderBytes = 2;
constexpr char kFileHead[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<root>\n";

// What a data set can store into: every image area, the tables beside the image that its own
// stores and pre-run steps write, and the entry records.
struct Region {
  const void* bytes;
  size_t size;
};
// clang-format off
const Region kRegions[] = {
    {LineCounterTable, sizeof LineCounterTable},   {SlotKindTable, sizeof SlotKindTable},
    {SlotUnitTypeTable, sizeof SlotUnitTypeTable}, {SlotInfoTable, sizeof SlotInfoTable},
    {SystemText, sizeof SystemText},               {DataSetNumberBytes, sizeof DataSetNumberBytes},
    {IpTerminalTable, sizeof IpTerminalTable},     {StatusInfoBytes, sizeof StatusInfoBytes},
    {EntryRecords, sizeof EntryRecords},
};
// clang-format on

// A copy of that state, kept in one buffer for the whole run (a fresh one each time would cost
// more than the converters).
class ImageCopy {
 public:
  ImageCopy() {
    size_t size = 0;
    ForEach([&](const uint8_t*, size_t n) { size += n; });
    bytes_.resize(size);
  }
  void Take() {
    size_t at = 0;
    ForEach([&](const uint8_t* p, size_t n) {
      std::memcpy(bytes_.data() + at, p, n);
      at += n;
    });
  }
  bool Same() const {
    size_t at = 0;
    bool same = true;
    ForEach([&](const uint8_t* p, size_t n) {
      same = same && std::memcmp(bytes_.data() + at, p, n) == 0;
      at += n;
    });
    return same;
  }

 private:
  template <typename Fn>
  static void ForEach(Fn fn) {
    for (int a = 0; a < kImageAreaCount; ++a) fn(ImageAreaAddress[a], ImageAreaSize[a]);
    for (const Region& r : kRegions) fn(static_cast<const uint8_t*>(r.bytes), r.size);
  }
  std::vector<uint8_t> bytes_;
};

ImageCopy& Before() {
  static ImageCopy copy;
  return copy;
}

// A local copy in memory: what the converters write into it, read once it is closed.
struct Local {
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* file = open_memstream(&buffer, &size);
  Local() {
    if (file == nullptr) fuzz::Fail("no memory stream");
  }
  std::string Close() {
    std::fclose(file);
    file = nullptr;
    std::string out(buffer, size);
    std::free(buffer);
    return out;
  }
  ~Local() {
    if (file != nullptr) Close();
  }
};

struct Input {
  int dataSetFlag;
  int oneTouchFlag;
  bool elementText;
  int part;
  int number;
  std::string_view bytes;
};

Input Read(const uint8_t* data, size_t size) {
  Input in;
  in.dataSetFlag = data[0] & 1;
  in.oneTouchFlag = (data[0] >> 1) & 1;
  in.elementText = (data[0] >> 2) & 1;
  in.part = ((data[0] >> 3) & 0x0F) % kDsetPartCount;
  const DsetCommandRange range = DsetCommandsOfPart(in.part);
  const int place = ((data[0] >> 7) << 8) | data[1];
  in.number = range.first + place % (range.last - range.first + 1);
  in.bytes = std::string_view(reinterpret_cast<const char*>(data + kHeaderBytes), size - kHeaderBytes);
  return in;
}

void Items(const Input& in) {
  ResetImage();
  for (int flag = 0; flag <= 1; ++flag) {
    Before().Take();
    bool whole = true;
    DsetItemToCommand(in.number, in.bytes, flag, &whole);
    if (!whole && !Before().Same()) fuzz::Fail("an item that cannot be applied whole changed the image");
  }

  std::string expected;
  for (std::string_view item : platform::SjisItems(in.bytes, ',')) {
    const std::string text = DsetItemText(in.number, item, in.dataSetFlag);
    if (IsDsetCommandWhole(text)) expected += text + "\n";
  }
  Local local;
  DsetElementToCommands(in.number, in.bytes, local.file, in.dataSetFlag);
  if (local.Close() != expected) fuzz::Fail("an element wrote other texts than those of its whole items");
}

// The whole file a data-set part would be pulled as.
std::string FileOf(const Input& in) {
  if (!in.elementText) return std::string(in.bytes);
  const std::string tag = DsetElementName(in.number);
  std::string file = kFileHead;
  for (const std::string& name : {tag, std::string(kOneTouchElement), std::string(kNandemoElement)})
    file += "<" + name + ">\n" + std::string(in.bytes) + "\n</" + name + ">\n";
  return file + "</root>\n";
}

size_t ItemCount(const CXmlElementList& elements) {
  return elements.Length() > 0 ? platform::SjisItems(elements.Item(0).Text(), ',').size() : 0;
}

void PulledFiles(const Input& in) {
  ResetImage();
  const std::string path = fuzz::ScratchFolder() + DsetFileName(in.part);
  const std::string file = FileOf(in);
  if (!fuzz::WriteBytes(path, file.data(), file.size())) fuzz::Fail("cannot write the input file");
  CXmlDocReader reader;
  // The link stops at a file that does not load; the reader of such a file hands out no
  // elements, so converting it anyway must change nothing either.
  const bool loaded = reader.Load(path) == 1;

  Before().Take();
  Local dset;
  DsetFileToCommands(in.part, reader, dset.file, in.dataSetFlag);
  const std::string written = dset.Close();
  if (!loaded && (!Before().Same() || !written.empty()))
    fuzz::Fail("a data-set file that did not load changed the image or the local copy");

  for (int nandemo = 0; nandemo <= 1; ++nandemo) {
    Before().Take();
    const CXmlElementList elements = reader.GetElementsByTagName(nandemo ? kNandemoElement : kOneTouchElement);
    Local keys;
    if (nandemo) NandemoElementToLines(elements, keys.file, in.oneTouchFlag);
    else OneTouchElementToLines(elements, keys.file);
    const std::string lines = keys.Close();
    if (lines.size() != ItemCount(elements) * (kOneTouchLineChars + 1))
      fuzz::Fail("a key file's items did not give one 190-character line each");
    if (!loaded && (!Before().Same() || !lines.empty()))
      fuzz::Fail("a key file that did not load changed the image or the local copy");
  }
}

void Rows(const Input& in) {
  // Two rows, so that the file text sees a row of the same command or of the next.
  static ListingRow rows[2];
  std::memset(rows, ' ', sizeof rows);
  std::memcpy(rows, in.bytes.data(), std::min(in.bytes.size(), sizeof rows));
  const std::string digits(rows[0] + 1, in.part == kDsetLongPart ? 4 : 3);
  IsDsetRowExported(rows[0], digits.c_str());
  int h082Digits = 0;
  FormatDsetItem(rows[0], digits.c_str(), in.dataSetFlag, &h082Digits);
  BuildH082Body(h082Digits);
  DsetFileText(rows, 2, in.part, 0, in.dataSetFlag);
  for (int fileIndex = 0; fileIndex <= 1; ++fileIndex)
    FormatOneTouchRecord(rows[0], fileIndex, in.oneTouchFlag, in.dataSetFlag);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaderBytes) return 0;
  fuzz::StartQuietly();
  const Input in = Read(data, size);
  if (in.elementText) Items(in);
  PulledFiles(in);
  Rows(in);
  return 0;
}
