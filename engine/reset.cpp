// The reset of the data image and the engine state to the factory defaults.
#include "engine/reset.h"

#include <cstring>
#include <initializer_list>

#include "engine/change_marks.h"
#include "engine/entry.h"
#include "engine/image.h"
#include "engine/line_regions.h"
#include "engine/memory_windows.h"
#include "engine/regions.h"
#include "phonebook/buttons.h"
#include "phonebook/data_files.h"
#include "phonebook/number_index.h"
#include "phonebook/records.h"

namespace {

constexpr int kAreaFlagByte = 126;  // one flag byte, 1 after reset
constexpr int kAreaModelKeyRequest = 105;
constexpr int kTemplateRequestByte = 25;  // SystemByteBlock: bit 0 keys, bit 1 extra keys
constexpr uint8_t kTemplateKeys = 0x01;
constexpr uint8_t kTemplateExtraKeys = 0x02;
// Written unchanged into both the data clear marker area and the phone-data clear marker area by
// ResetImage.
constexpr uint8_t kClearMarker[4] = {0x00, 0x5A, 0xA5, 0xFF};
// Passed to SetExcludedPortNumber as the last step of ResetImage.
constexpr uint16_t kExcludedPortAfterReset = 8080;

// The two name-ordered lists: 129 link words at the start of each 260-byte half of area 164.
constexpr int kNameListHalf = 260;
// 129 link words of 2 bytes each give 258 bytes, so the last 2 bytes of each 260-byte half (bytes
// 258-259 and 518-519) are left as they are.
constexpr int kNameListLinkBytes = 258;

}  // namespace

// The order matters: engine state, regions and all three image area groups are zeroed before the
// factory defaults are written and normalised, and fixed flags, buttons and phone-book tables
// follow. ChangeMarkBlock is zeroed again near the end, so whatever the steps in between left in
// it is cleared too.
void ResetImage() {
  std::memset(&KeyContext, 0, sizeof KeyContext);
  std::memset(EntryRecords, 0, sizeof EntryRecords);
  // Runs after the zero fill, so the first terminal byte of every record ends as kNoTerminalHere
  // rather than 0.
  for (EntryRecord& r : EntryRecords) r.terminal[0] = kNoTerminalHere;
  ClearRegions();
  ClearLineStatusBytes();
  std::memset(MemoryScratch, 0, sizeof MemoryScratch);
  std::memset(ChangeMarkBlock, 0, kChangeMarkBytes);
  ClearImageAreas(0);
  ClearImageAreas(1);
  ClearImageAreas(2);
  ApplyFactoryDefaults();
  NormaliseAfterDefaults();
  // Set after the defaults and normalisation, so it ends as 1 whatever they wrote there.
  ImageArea(kAreaFlagByte)[0] = 1;
  SetDefaultButtons();
  // The request byte is read after the defaults are written; when it is non-zero, the type's
  // buttons go over the default ones and the byte is cleared, so the request takes effect once.
  if (ImageArea(kAreaModelKeyRequest)[0] != 0) {
    ApplyTypeDefaultButtons();
    ImageArea(kAreaModelKeyRequest)[0] = 0;
  }
  // Capacity type 1 matches the argument 1 given to both phone-book resets that follow.
  ImageArea(kAreaCapacityType)[0] = 1;
  ResetPhoneBookTables(1);
  ResetCommonPhoneBook(1);
  PhoneBooksStoredFlag = 0;
  std::memcpy(ImageArea(kAreaDataClearMarker), kClearMarker, sizeof kClearMarker);
  std::memcpy(ImageArea(kAreaPhoneDataClearMarker), kClearMarker, sizeof kClearMarker);
  uint8_t& requests = SystemByteBlock()[kTemplateRequestByte];
  // Only bits 0 and 1 are looked at and cleared; other bits of the byte are kept. For example,
  // 0x03 runs both copies, while 0x02 runs only the extra-key copy.
  const uint8_t asked = requests & (kTemplateKeys | kTemplateExtraKeys);
  if (asked) {
    requests &= static_cast<uint8_t>(~(kTemplateKeys | kTemplateExtraKeys));
    if (asked & kTemplateKeys) CopyTemplatePhoneButtons();
    if (asked & kTemplateExtraKeys) CopyTemplatePhoneExtraButtons();
  }
  RebuildNumberKeys();
  BlankHeaderTexts();
  std::memset(ChangeMarkBlock, 0, kChangeMarkBytes);
  ClearNameListIndexes();
  // Both slot tables are filled with 255, not 0.
  std::memset(ImageArea(kAreaSlotCardTable), 255, ImageAreaSize[kAreaSlotCardTable]);
  std::memset(SlotUnitTypeTable, 255, sizeof SlotUnitTypeTable);
  SetExcludedPortNumber(kExcludedPortAfterReset);
}

// Zeroes the 258 link bytes at offsets 0 and 260 of the link area, then both head areas in full.
void ClearNameListIndexes() {
  uint8_t* links = ImageArea(kAreaNameListLinks);
  std::memset(links, 0, kNameListLinkBytes);
  std::memset(links + kNameListHalf, 0, kNameListLinkBytes);
  std::memset(ImageArea(kAreaNameListHeadsA), 0, ImageAreaSize[kAreaNameListHeadsA]);
  std::memset(ImageArea(kAreaNameListHeadsB), 0, ImageAreaSize[kAreaNameListHeadsB]);
}

namespace {

void ZeroArea(int area) { std::memset(ImageArea(area), 0, ImageAreaSize[area]); }
// The range is inclusive: ZeroBytes(40, 38, 53) clears 53 - 38 + 1 = 16 bytes.
void ZeroBytes(int area, int first, int last) { std::memset(ImageArea(area) + first, 0, last - first + 1); }

constexpr int kTerminalNumberEntrySize = 8;

}  // namespace

// Zeroes the listed areas and byte ranges first, then writes fixed values into some of the bytes
// just cleared, and ends by setting the default buttons.
void ClearImageAfterLoad() {
  ZeroArea(kAreaDialCodes00);
  ZeroArea(kAreaDialCodes700);  // with the 601 codes from byte 104
  for (int e = 0; e < kTerminalCount; ++e) {
    // Only the first 4 bytes of each 8-byte entry are cleared: entry 2 clears bytes 16-19 and
    // keeps bytes 20-23.
    std::memset(ImageArea(kAreaTerminalNumberTable) + e * kTerminalNumberEntrySize, 0, 4);
  }
  for (int area : {12, 13, 36, 37, 86, 87, 89, 90, 93, 150, 151}) ZeroArea(area);
  ZeroBytes(40, 38, 53);
  ZeroBytes(99, 0, 1);
  ZeroBytes(122, 84, 111);
  ZeroBytes(148, 4, 35);
  for (int b = 1; b <= kNumberBlockCount; ++b) {
    std::memset(NumberBlock(b), 0, kNumberBlockEntries * kNumberBlockEntrySize);
  }
  // The first 15 bytes of each record are cleared; the remaining bytes are kept.
  for (int r = 0; r < kPortRecords16Count; ++r) std::memset(PortRecords16 + r * kPortRecords16Size, 0, 15);
  for (int t = 1; t <= kTerminalCount; ++t) TerminalRecord(t)[15] = 0;
  for (int row = 0; row < 64; ++row) {
    // Bytes 80-149 of each of the 64 button rows are cleared.
    std::memset(ImageArea(kAreaButtonTable) + row * kButtonRowSize + 80, 0, 70);
  }

  for (int t = 1; t <= kTerminalCount; ++t) TerminalRecord(t)[16] = 144;
  for (int area : {89, 90}) {
    // Areas 89 and 90 were zeroed above; now the first byte of every 4-byte group is set to 1.
    for (uint32_t e = 0; e < ImageAreaSize[area]; e += 4) ImageArea(area)[e] = 1;
  }
  for (int i = 0; i < 4; ++i) Records39(i)[0] = 80;
  // Line entries 1-13: for g 1..7, byte 1 is g - 1 (0..6); for g 10..13 it is g - 3 (7..10); g 8
  // and 9 keep their byte 1. Byte 0 is 0 for g up to 5 and 1 otherwise.
  for (int g = 1; g <= 13; ++g) {
    uint8_t* entry = LineEntry(g);
    const uint8_t kLineBytes[6] = {51, 51, 18, 161, 0, 0};
    std::memcpy(entry + 2, kLineBytes, sizeof kLineBytes);
    if (g <= 7) entry[1] = static_cast<uint8_t>(g - 1);
    if (g >= 10) entry[1] = static_cast<uint8_t>(g - 3);
    entry[0] = g <= 5 ? 0 : 1;
  }
  SetDefaultButtons();
}

// Flat forms. Each form lists its areas in copy order; the last area of a form may be cut
// short so the form keeps its fixed size. Forms 3, 7 and 51 are other forms one after another.
namespace {

// A simple form: its id, its fixed flat size in bytes and its area list in copy order.
struct ImageForm {
  int id;
  uint32_t size;
  const int* areas;  // ends with -1
};

constexpr int kEnd = -1;
// clang-format off
const int kSlice0Areas[] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
    20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39,
    40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59,
    60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,
    80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99,
    100, 101, 102, 103, 104, 105, 116, 117, 118, kEnd};
const int kSlice1Areas[] = {119, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132,
                            133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145,
                            146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, kEnd};
const int kSlice2Areas[] = {158, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169,
                            170, 171, 172, 173, 174, 175, 176, 177, kEnd};
const int kPhoneBookAreas[] = {169, kEnd};
const int kPhoneBookIndexAreas[] = {169, 171, 162, 163, 170, 177, 164, 165, 166, 160, 161, kEnd};
const int kPhoneBookMarkedAreas[] = {169, 171, 162, 163, 170, 177, 164, 165, 166, 160, 161, 158, kEnd};
// The same as kSlice2Areas without areas 167 and 168.
const int kSlice2WithoutWork[] = {158, 160, 161, 162, 163, 164, 165, 166, 169, 170, 171,
                                  172, 173, 174, 175, 176, 177, kEnd};
const int kKeyAreas[] = {168, 176, kEnd};
const int kButtonPageAreas[] = {168, kEnd};
const int kSlotAreas[] = {178, kEnd};
const int kSmallTableAreas[] = {6, kEnd};
// clang-format on

constexpr int kPagesPart = -7;  // a part of form 7, not a form of its own

// Form 7 expands to form 1 plus kPagesPart (41247 + 4387 = 45634 bytes). Form 3 expands to forms
// 0, 1 and 153 (272259 bytes), and form 51 to forms 48, 1 and 153.
const ImageForm kForms[] = {
    {0, 39664, kSlice0Areas},
    {1, 41247, kSlice1Areas},
    {2, 173684, kSlice2WithoutWork},
    {4, 133480, kPhoneBookAreas},
    {5, 144430, kPhoneBookIndexAreas},
    {6, 144434, kPhoneBookMarkedAreas},
    {8, 27, kSlotAreas},
    {9, 181298, kSlice2Areas},
    {10, 36864, kKeyAreas},
    {11, 108, kSmallTableAreas},
    {48, 40311, kSlice0Areas},
    {153, 191348, kSlice2Areas},
    {kPagesPart, 4387, kButtonPageAreas},  // form 7 is form 1 and these
};

// Linear search; gives nullptr for an id not in kForms.
const ImageForm* FindForm(int id) {
  for (const ImageForm& f : kForms) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

// The simple forms that make up a form: itself, or the parts of forms 3, 7 and 51.
int PartsOf(int form, int parts[3]) {
  // Negative ids give no parts, so kPagesPart can only be reached through form 7.
  if (form < 0) return 0;
  if (form == 7) {
    parts[0] = 1;
    parts[1] = kPagesPart;
    return 2;
  }
  if (form == 3 || form == 51) {
    parts[0] = form == 3 ? 0 : 48;
    parts[1] = 1;
    parts[2] = 153;
    return 3;
  }
  parts[0] = form;
  // An unknown id gives 0 parts even though parts[0] has been written.
  return FindForm(form) ? 1 : 0;
}

// Copies one simple form between the image and `flat`; gives the bytes copied.
uint32_t CopyForm(const ImageForm& form, uint8_t* flat, bool out) {
  uint32_t done = 0;
  // Stops at kEnd or once the form's size is reached. The last area copied is cut to the bytes
  // left, so form 8 copies at most 27 bytes of area 178.
  for (const int* a = form.areas; *a != kEnd && done < form.size; ++a) {
    uint32_t n = ImageAreaSize[*a];
    if (n > form.size - done) n = form.size - done;
    if (out) {
      std::memcpy(flat + done, ImageArea(*a), n);
    } else {
      std::memcpy(ImageArea(*a), flat + done, n);
    }
    done += n;
  }
  return done;
}

int CopyFlat(int form, uint8_t* flat, uint32_t* out_size, bool out) {
  int parts[3];
  int count = PartsOf(form, parts);
  uint32_t done = 0;
  // Each part starts in flat where the bytes actually copied by the previous parts end.
  for (int i = 0; i < count; ++i) done += CopyForm(*FindForm(parts[i]), flat + done, out);
  *out_size = done;
  // Gives 1 for a known form and 0 otherwise; in both cases *out_size holds the bytes copied,
  // which is 0 for an unknown form.
  return count > 0 ? 1 : 0;
}

}  // namespace

uint32_t ImageFormSize(int form) {
  int parts[3];
  int count = PartsOf(form, parts);
  uint32_t size = 0;
  // Sums the declared sizes of the parts, e.g. 45634 for form 7 and 0 for an unknown form.
  for (int i = 0; i < count; ++i) size += FindForm(parts[i])->size;
  return size;
}

uint32_t AreaTypeSize(int form) { return ImageFormSize(form); }

int CopyImageFormOut(int form, uint8_t* destination, uint32_t* out_size) {
  return CopyFlat(form, destination, out_size, true);
}

int CopyImageFormIn(int form, const uint8_t* source, uint32_t* out_size) {
  // CopyForm only reads from flat when out is false, so source is never written through.
  return CopyFlat(form, const_cast<uint8_t*>(source), out_size, false);
}
