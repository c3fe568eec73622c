// The handler kit: the field pointer table, the stores, group and port range forms, code values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/image.h"
#include "engine/regions.h"
#include "engine/port_codes.h"
#include "handlers/kit.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

// Calls the shared handler helpers directly on hand-built EntryRecord lines, not through typed
// commands. The tests cover the field pointer table and where it stops, bit-field stores and their
// read-back, group and port range parsing with the column where the value starts, code values,
// digit counts, and the room left on a 27-column answer line. HandlerTest resets the image before
// each test, so pointers into areas are compared against a fresh image.
class Kit : public HandlerTest {};

// Blank-fills the line, copies the text and sets length to the text's length, so parsers see
// exactly the typed characters followed by blanks.
EntryRecord LineOf(const char* text) {
  EntryRecord r{};
  std::memset(r.line, ' ', sizeof r.line);
  std::memcpy(r.line, text, std::strlen(text));
  r.length = static_cast<uint8_t>(std::strlen(text));
  return r;
}

TEST_F(Kit, FieldPointerTableStaysInsideItsBlocks) {
  // Entry 29 of the system-byte block is byte 44, matching position 29 of the byte list in the
  // next test.
  EXPECT_EQ(FieldPointerByte(kPointerSystemBytes, 29), SystemByteBlock() + 44);
  EXPECT_EQ(FieldPointerByte(kPointerArea40, 6), ImageArea(40) + 35);
  EXPECT_EQ(FieldPointerByte(kPointerArea55, 17), ImageArea(55) + 8);
  EXPECT_EQ(FieldPointerByte(kPointerArea63, 4), ImageArea(63) + 11);
  EXPECT_EQ(FieldPointerByte(kPointerWatched, 16), WatchedSettingBytes + 16);
  EXPECT_EQ(FieldPointerByte(kPointerRegistered, 0), RegisteredNumberBlock + 36);
  EXPECT_EQ(FieldPointerByte(kPointerRegistered, 5), RegisteredNumberBlock + 47);
  EXPECT_EQ(FieldPointerByte(kPointerSystemBytes, 32), nullptr);  // would be entry 32
  EXPECT_EQ(FieldPointerByte(kPointerArea63, 5), nullptr);
  EXPECT_EQ(FieldPointerByte(kPointerRegistered, 6), nullptr);
  EXPECT_EQ(FieldPointerByte(kPointerSystemBytes, -1), nullptr);
  EXPECT_EQ(FieldPointerByte(33, 0), nullptr);             // not a block's first entry
  EXPECT_EQ(ResolveTarget(AreaByte(105, 1), 0), nullptr);  // past a one-byte area
  EXPECT_EQ(ResolveTarget(RegionByte(kRegionAuxIp, 15), 0), nullptr);
  EXPECT_EQ(ResolveTarget(NoTarget(), 0), nullptr);
}

TEST_F(Kit, FieldPointerTableNamesEveryByte) {
  struct Block {
    int first;
    uint8_t* base;
    std::initializer_list<int> bytes;
  };
  const Block blocks[] = {
      {kPointerSystemBytes, SystemByteBlock(), {0,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                                17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 32, 33, 44, 45, 46}},
      {kPointerArea40, ImageArea(40), {0, 1, 4, 5, 8, 10, 35, 11}},
      {kPointerArea55, ImageArea(55), {0, 1, 2, 3, 4, 5, 9, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 8}},
      {kPointerArea63, ImageArea(63), {0, 1, 2, 8, 11}},
      {kPointerWatched, WatchedSettingBytes, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {kPointerRegistered, RegisteredNumberBlock, {36, 34, 35, 48, 49, 47}},
  };
  int entries = 0;
  for (const Block& b : blocks) {
    int item = 0;
    for (int byte : b.bytes) {
      EXPECT_EQ(FieldPointerByte(b.first, item), b.base + byte) << "entry " << b.first + item;
      // ResolveTarget on the raw table entry must reach the same byte as FieldPointerByte, so the
      // two lookups cannot drift apart.
      EXPECT_EQ(ResolveTarget(FieldPointerTable[b.first + item], 0), b.base + byte) << "entry " << b.first + item;
      ++item;
    }
    EXPECT_EQ(FieldPointerByte(b.first, item), nullptr) << "past block " << b.first;
    entries += item;
  }
  // The block lengths add up to kFieldPointerCount, so every table entry belongs to exactly one
  // block.
  EXPECT_EQ(entries, kFieldPointerCount);
}

TEST_F(Kit, StoresReadBack) {
  uint8_t byte = 0xFF;
  EXPECT_EQ(StoreField(kBits54Field, 2, &byte), kHandlerOk);
  // 2 in bits 5-4 of 0xFF clears bit 4 and gives 0xEF.
  EXPECT_EQ(byte, 0xEF);
  EXPECT_EQ(StoreField(kBits54Field, 5, &byte), kHandlerDiffers);  // does not fit: "--c"
  EXPECT_EQ(byte, 0xCF);
  // Mask 0x30 with 1 sets both masked bits and gives 0xFF; mask 0x81 with 0 then clears both and
  // gives 0x7E.
  EXPECT_EQ(StoreMaskBits(0x30, 1, &byte), kHandlerOk);
  EXPECT_EQ(byte, 0xFF);
  EXPECT_EQ(StoreMaskBits(0x81, 0, &byte), kHandlerOk);
  EXPECT_EQ(byte, 0x7E);
  // 0x7E has no bit in common with 0x81, so the answer is '0'; it shares bit 0x02 with 0x82, so
  // the answer is '1'.
  EXPECT_EQ(MaskBitsChar(0x81, &byte), '0');
  EXPECT_EQ(MaskBitsChar(0x82, &byte), '1');
}

TEST_F(Kit, GroupRangeForms) {
  struct Case {
    const char* line;
    bool ok;
    int first, last, next;
  };
  // clang-format off
  const Case cases[] = {
      {"013=03,-1", true, 3, 3, 8},   {"013=01,08-0", true, 1, 8, 10}, {"013=03,4-1", false, 0, 0, 0},
      {"013=05,03-1", false, 0, 0, 0}, {"013=00,-1", false, 0, 0, 0},  {"013=09,-1", false, 0, 0, 0},
      {"013=02,09-1", false, 0, 0, 0}, {"013=04,04-1", true, 4, 4, 10},
  };
  // clang-format on
  for (const Case& c : cases) {
    EntryRecord r = LineOf(c.line);
    AddressRange range;
    ASSERT_EQ(ParseGroupRange(&r, 4, 1, 8, &range), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(range.first, c.first) << c.line;
    EXPECT_EQ(range.last, c.last) << c.line;
    EXPECT_EQ(range.next, c.next) << c.line;
    // next is the column where the value starts: 8 after "03,-" and 10 after "01,08-"; a single
    // group is exactly the case where next is 8.
    EXPECT_EQ(range.single, c.next == 8) << c.line;
  }
}

TEST_F(Kit, PortRangeFormsAndWalk) {
  struct Case {
    const char* line;
    bool ok;
    int first, last, next;
  };
  // Codes 101..112 parse to 1..12 and 801 to 130; the single form puts the value at column 9 and
  // the range form at column 12.
  const Case cases[] = {
      {"156=101,-1", true, 1, 1, 9},     {"156=112,801-1", true, 12, 130, 12}, {"156=000,-1", false, 0, 0, 0},
      {"156=137,10-1", false, 0, 0, 0},  {"156=801,101-1", false, 0, 0, 0},    {"156=113,-1", false, 0, 0, 0},
      {"156=101,000-1", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EntryRecord r = LineOf(c.line);
    AddressRange range;
    ASSERT_EQ(ParsePortRange(&r, 4, ParsePortCode, &range), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(range.first, c.first) << c.line;
    EXPECT_EQ(range.last, c.last) << c.line;
    EXPECT_EQ(range.next, c.next) << c.line;
  }
  int visited = 0;
  // NextTypedPortIndex visits 1..12, 37..48 and 129..144, 40 indices in all, and each one decodes
  // to a nonzero code.
  for (int i = 1; i <= 144; i = NextTypedPortIndex(i)) {
    EXPECT_TRUE((i >= 1 && i <= 12) || (i >= 37 && i <= 48) || i >= 129) << i;
    EXPECT_NE(DecodePortCode(static_cast<uint8_t>(i)), 0) << i;
    ++visited;
  }
  EXPECT_EQ(visited, 12 + 12 + 16);
}

TEST_F(Kit, CodeValuesAndShowRoom) {
  EntryRecord r = LineOf("100=00,06,07,14,15,64,65");
  const uint8_t expected[] = {0, 255, 7, 14, 255, 64, 255};
  // Two-digit fields three columns apart: 00, 07, 14 and 64 keep their value, while 06, 15 and 65
  // give 255.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(ParseCodeValue(&r, 4 + 3 * i), expected[i]) << i;

  EntryRecord full = LineOf("9300=1-0123456789012345");  // 23 characters
  // Each append adds to length and is refused once it would leave no column for the closing "c"; a
  // refused append leaves length at 26.
  EXPECT_EQ(ShowDecimal(&full, 12, 2), kHandlerOk);      // 25 characters
  EXPECT_EQ(ShowChar(&full, '1'), kHandlerOk);           // 26: the "c" still fits
  EXPECT_EQ(ShowChar(&full, '1'), kHandlerInvalid);      // 27 would leave no room for it
  EXPECT_EQ(ShowDecimal(&full, 1, 1), kHandlerInvalid);
  EXPECT_EQ(full.length, 26);
}

TEST_F(Kit, DigitCountsAndSecondGroupCodes) {
  EntryRecord r = LineOf("9521=137-0123 4567890123456");  // all 27 columns
  EXPECT_EQ(DigitsAt(&r, 9, 9), 4);
  EXPECT_EQ(DigitsAt(&r, 14, 9), 9);
  // Counting stops at the end of the 27-column line even when the limit is 40, so column 14 gives
  // 13.
  EXPECT_EQ(DigitsAt(&r, 14, 40), 13);  // never past the line
  EXPECT_EQ(DigitsAt(&r, 4, 9), 0);
  EntryRecord zero = LineOf("9523=137,-0");
  EntryRecord zeros = LineOf("9523=137,-00");
  EXPECT_TRUE(IsLoneZero(&zero, 10));
  // Only a single "0" counts; "00" does not.
  EXPECT_FALSE(IsLoneZero(&zeros, 10));

  const struct {
    const char* code;
    uint8_t index;
  } codes[] = {{"137", 37},  {"148", 48},  {"000", 0},   {"101", 255}, {"112", 255},
               {"149", 255}, {"136", 255}, {"801", 255}, {"1 7", 255}};
  for (const auto& c : codes) {
    EntryRecord line = LineOf((std::string("9534=1-") + c.code).c_str());
    // Only codes 137..148 give 37..48, 000 gives 0, and every other code, including the 101..112
    // codes, gives 255.
    EXPECT_EQ(ParseSecondGroupPortCode(&line, 7), c.index) << c.code;
  }
}

}  // namespace
