// The factory reset: default bytes, areas left zero, a clean engine state, the fixes after a load.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/change_marks.h"
#include "engine/command_text.h"
#include "engine/entry.h"
#include "engine/image.h"
#include "engine/memory_windows.h"
#include "engine/regions.h"
#include "engine/reset.h"
#include "phonebook/number_index.h"

namespace {

// Reads a little-endian 16-bit value, low byte first. For example, bytes 0x90, 0x1F give 0x1F90 =
// 8080.
uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A base pointer plus an offset lets bytes from many regions share one table, and what labels the
// failure output.
struct ByteCase {
  const char* what;
  const uint8_t* base;
  int offset;
  uint8_t value;
};

TEST(Reset, FactoryDefaultBytes) {
  // ResetImage writes the factory defaults. Pairs such as terminal 4 and 5 at offset 26, or area
  // 141 at bytes 5 and 6, check where a default run ends as well as its value.
  ResetImage();
  // clang-format off
  const ByteCase cases[] = {
      {"area 0", ImageArea(0), 0, 0x00},        {"area 0", ImageArea(0), 1, 0x5A},
      {"area 0", ImageArea(0), 3, 0xFF},        {"terminal 1", TerminalRecord(1), 0, 228},
      {"terminal 1", TerminalRecord(1), 1, 158}, {"terminal 11", TerminalRecord(11), 1, 190},
      {"terminal 12", TerminalRecord(12), 1, 190}, {"terminal 13", TerminalRecord(13), 1, 158},
      {"terminal 128", TerminalRecord(128), 2, 129}, {"terminal 128", TerminalRecord(128), 3, 128},
      {"terminal 5", TerminalRecord(5), 12, 255}, {"terminal 5", TerminalRecord(5), 13, 0},
      {"terminal 5", TerminalRecord(5), 46, 16}, {"terminal 5", TerminalRecord(5), 44, 9},
      {"terminal 64", TerminalRecord(64), 17, 0}, {"terminal 65", TerminalRecord(65), 17, 8},
      {"terminal 4", TerminalRecord(4), 26, 255}, {"terminal 5", TerminalRecord(5), 26, 0},
      {"terminal 1", TerminalRecord(1), 34, 255}, {"terminal 1", TerminalRecord(1), 35, 0},
      {"group 8", GroupRecord(8), 0, 24},       {"group 8", GroupRecord(8), 12, 4},
      {"system 25", SystemByteBlock(), 25, 8},  {"system 31", SystemByteBlock(), 31, 170},
      {"system 42", SystemByteBlock(), 42, 1},  {"system 43", SystemByteBlock(), 43, 0},
      {"system 46", SystemByteBlock(), 46, 2},  {"area 6", ImageArea(6), 101, 4},
      {"area 8", ImageArea(8), 0, 65},          {"area 8", ImageArea(8), 24, 64},
      {"area 14", ImageArea(14), 0, 0},         {"area 14", ImageArea(14), 7, 1},
      {"area 14", ImageArea(14), 8, 0},         {"area 16", ImageArea(16), 0, 122},
      {"area 16", ImageArea(16), 86, 102},      {"area 17", ImageArea(17), 280, 33},
      {"area 20", ImageArea(20), 16, 6},        {"area 32", ImageArea(32), 160, 90},
      {"area 34", ImageArea(34), 4, 85},        {"area 34", ImageArea(34), 16, 170},
      {"area 34", ImageArea(34), 45, 90},       {"area 34", ImageArea(34), 71, 175},
      {"area 52", ImageArea(52), 120, 5},       {"area 52", ImageArea(52), 1535, 1},
      {"area 55", ImageArea(55), 22, 19},       {"area 61", ImageArea(61), 8, 2},
      {"area 69", ImageArea(69), 95, 255},      {"area 69", ImageArea(69), 96, 0},
      {"area 80", ImageArea(80), 432, 16},      {"area 83", ImageArea(83), 116 * 127 + 3, 255},
      {"area 89", ImageArea(89), 17, 170},      {"area 89", ImageArea(89), 18, 136},
      {"area 90", ImageArea(90), 26, 98},       {"area 90", ImageArea(90), 60, 1},
      {"area 119", ImageArea(119), 63 * 16 + 14, 28}, {"area 119", ImageArea(119), 64 * 16 + 14, 0},
      {"area 122", ImageArea(122), 138, 18},    {"area 126", ImageArea(126), 0, 1},
      {"area 130", ImageArea(130), 89, 5},      {"area 141", ImageArea(141), 5, 255},
      {"area 141", ImageArea(141), 6, 0},       {"area 149", ImageArea(149), 9, 67},
      {"area 149", ImageArea(149), 35 * 32 + 31, 153}, {"area 150", ImageArea(150), 7 * 84 + 76, 1},
      {"area 158", ImageArea(158), 2, 0xA5},    {"area 160", ImageArea(160), 0, 1},
      {"area 178", ImageArea(178), 26, 255},    {"area 179", ImageArea(179), 0, 255},
      {"line entry 13", LineEntry(13), 1, 46},  {"line entry 14", LineEntry(14), 1, 0},
      {"line entry 64", LineEntry(64), 7, 160}, {"port record 128", PortRecord16(128), 12, 160},
      {"port table 8", PortTable8Record(128), 3, 3}, {"sixteen 15", SixteenByteRecords + 15 * 16, 12, 1},
      {"sixteen 15", SixteenByteRecords + 15 * 16, 13, 7}, {"weekly 1", WeeklyModeEntry(1, 0, 1), 4, 7},
      {"weekly 7", WeeklyModeEntry(7, 6, 4), 5, 1}, {"weekly 0", WeeklyModeEntry(0, 0, 1), 4, 0},
      {"weekly 8", WeeklyModeEntry(8, 6, 4), 4, 0}, {"number block 7", NumberBlockEntry(7, 20), 8, 11},
      {"number block lead", NumberBlock(1) - 22, 2, 16}, {"number block 2 lead", NumberBlock(2) - 22, 19, 1},
      {"item pairs", ItemPairRecords, 7 * 204 + 199, 255}, {"item pairs count", ItemPairRecords, 7 * 204 + 200, 0},
      {"dial pairs", ExtensionDialPairs, 23 * 12 + 7, 151}, {"extra 9", ExtraSystemBytes, 9, 17},
      {"extra 2", ExtraSystemBytes, 2, 0},      {"registered 42", RegisteredNumberBlock, 42, 97},
      {"registered 49", RegisteredNumberBlock, 49, 128}, {"registered 0", RegisteredNumberBlock, 0, 0},
      {"watched 23", WatchedSettingBytes, 23, 1}, {"watched 24", WatchedSettingBytes, 24, 0},
      {"number classes", NumberClassTable, 1408 * 8 - 1, 255}, {"dial table 3", DialNumberTable3, 5, 169},
      {"035 numbers", NumberTable035, 17, 170}, {"dial digits", DialDigitRecords, 4 * 18 + 17, 160},
      {"slot units", SlotUnitTypeTable, 26, 255}, {"slot kinds", SlotKindTable, 0, 0},
      {"slot-23 number", DefaultNumberField, 0, 0}, {"system text", SystemText, 0, 0},
  };
  // clang-format on
  for (const ByteCase& c : cases) EXPECT_EQ(c.base[c.offset], c.value) << c.what << " byte " << c.offset;
}

// Only the areas that have factory defaults (and the phone books and keys that the reset fills)
// hold anything after a reset; a default written into the wrong area shows up here.
TEST(Reset, AreasWithoutDefaultsStayZero) {
  ResetImage();
  // Only these areas may hold non-zero bytes after a reset. Every listed number must be below
  // kImageAreaCount, since it indexes has_defaults.
  const int kWithDefaults[] = {0,   1,   2,   3,   5,   6,   8,   9,   10,  11,  13,  14,  15,  16,  17,
                               18,  20,  26,  30,  32,  34,  36,  39,  40,  41,  44,  52,  53,  54,  55,
                               57,  58,  59,  61,  62,  63,  64,  69,  78,  80,  82,  83,  85,  87,  88,
                               89,  90,  91,  92,  99,  119, 120, 121, 122, 126, 127, 128, 130, 132, 139,
                               140, 141, 148, 149, 150, 151, 158, 159, 160, 169, 176, 178, 179};
  bool has_defaults[kImageAreaCount] = {};
  for (int a : kWithDefaults) has_defaults[a] = true;
  for (int a = 0; a < kImageAreaCount; ++a) {
    if (has_defaults[a]) continue;
    // Each other area is scanned in full but reports only its first non-zero byte, so one
    // misplaced default gives one failure line.
    for (uint32_t i = 0; i < ImageAreaSize[a]; ++i) {
      if (ImageArea(a)[i] != 0) {
        ADD_FAILURE() << "area " << a << " byte " << i << " is " << int(ImageArea(a)[i]);
        break;
      }
    }
  }
}

TEST(Reset, NetworkDefaults) {
  ResetImage();
  const uint8_t own[12] = {192, 168, 1, 100, 255, 255, 255, 0, 192, 168, 1, 2};
  // The 12 own-IP bytes are compared raw, so their order in the block matters.
  EXPECT_EQ(std::memcmp(OwnIpSettings, own, 12), 0);
  EXPECT_EQ(ExcludedPortNumber(), 8080);
  EXPECT_EQ(Word(AuxIpSettings + kAuxIpSecondPort), 8070);
  // Record 32 has port word 0, while records 33 to 36 count up by one from 50109 to 50112.
  EXPECT_EQ(Word(IpTerminalRecord(32) + 6), 0);
  EXPECT_EQ(Word(IpTerminalRecord(33) + 6), 50109);
  EXPECT_EQ(Word(IpTerminalRecord(36) + 6), 50112);
  const uint8_t cabinet[4] = {192, 168, 1, 113};
  EXPECT_EQ(std::memcmp(CabinetIpAddress(0), cabinet, 4), 0);
  // Pair records step their port by 2: record 1 holds 60000 and record 2 holds 60002.
  EXPECT_EQ(Word(IpPairRecord(1) + 4), 60000);
  EXPECT_EQ(Word(IpPairRecord(2) + 4), 60002);
  EXPECT_EQ(IpPairRecord(2)[3], 255);
  EXPECT_EQ(Word(IpPortNumber()), 50000);
}

TEST(Reset, DecodedNumberingDefaults) {
  ResetImage();
  // Directory numbers 10-21 for the terminals at internal positions 1-4, 9-12 and 33-36.
  const int positions[] = {1, 2, 3, 4, 9, 10, 11, 12, 33, 34, 35, 36};
  for (int i = 0; i < 12; ++i) {
    // Terminal table records are 8 bytes, so position p's code is at (p - 1) * 8. The tens digit
    // is the high nibble and a units 0 is stored as 10, so position 1's 0x1A decodes to 10 and
    // position 36 decodes to 21.
    uint8_t code = ImageArea(kAreaTerminalNumberTable)[(positions[i] - 1) * 8];
    int tens = code >> 4, units = (code & 0x0F) == 10 ? 0 : code & 0x0F;
    EXPECT_EQ(tens * 10 + units, 10 + i) << "position " << positions[i];
  }
  // Codes 70-73 for the entries 700-703.
  for (int e = 0; e < 4; ++e) EXPECT_EQ(ImageArea(kAreaDialCodes700)[e], e == 0 ? 0x7A : 0x70 + e);
  const uint16_t features[] = {969, 972, 984, 990, 994, 996, 998, 700};
  // Area 130 holds little-endian words from offset 2, eight of them checked here.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Word(ImageArea(130) + 2 + 2 * i), features[i]);
}

TEST(Reset, EngineStateAndEveryRegionStartClean) {
  ResetImage();
  // Before the second ResetImage, engine state is disturbed in many places: a typed command on
  // terminal 3, the key context, a change mark, scratch memory, ten regions filled with 0xEE, area
  // 105 and system byte 25. The second reset must undo all of it.
  RunCommandOnTerminal(3, "*001");
  KeyContext.request_value = 77;
  ChangeMarkBlock[2] = 255;
  MemoryScratch[5] = 9;
  std::memset(PortListBytes, 0xEE, sizeof PortListBytes);
  std::memset(DestinationRecords, 0xEE, sizeof DestinationRecords);
  std::memset(CodeSlotRecords, 0xEE, sizeof CodeSlotRecords);
  std::memset(UnitItemTable, 0xEE, sizeof UnitItemTable);
  std::memset(IpTerminalTable, 0xEE, sizeof IpTerminalTable);
  std::memset(LineCounterTable, 0xEE, sizeof LineCounterTable);
  std::memset(DialCodes800, 0xEE, sizeof DialCodes800);
  std::memset(SystemText, 0xEE, sizeof SystemText);
  std::memset(NumberSortKeys, 0xEE, sizeof NumberSortKeys);
  std::memset(WeeklyModeTable, 0xEE, sizeof WeeklyModeTable);
  ImageArea(105)[0] = 1;
  SystemByteBlock()[25] = 0xFF;
  ResetImage();
  // Every entry record returns to kNoTerminalHere, idle and length 0, whichever terminal touched
  // it.
  for (const EntryRecord& r : EntryRecords) {
    EXPECT_EQ(r.terminal[0], kNoTerminalHere);
    EXPECT_EQ(r.state, kStateIdle);
    EXPECT_EQ(r.length, 0);
  }
  EXPECT_EQ(KeyContext.request_value, 0);
  EXPECT_EQ(ChangeMarkBlock[2], 0);
  EXPECT_EQ(MemoryScratch[5], 0);
  struct Zeroed {
    const char* what;
    const uint8_t* bytes;
    size_t size;
  };
  const Zeroed zeroed[] = {
      {"port lists", PortListBytes, sizeof PortListBytes},
      {"destinations", DestinationRecords, sizeof DestinationRecords},
      {"code slots", CodeSlotRecords, sizeof CodeSlotRecords},
      {"unit items", UnitItemTable, sizeof UnitItemTable},
      {"ip terminal table", IpTerminalTable, sizeof IpTerminalTable},
      {"line counters", LineCounterTable, sizeof LineCounterTable},
      {"dial codes 800", DialCodes800, sizeof DialCodes800},
      {"system text", SystemText, sizeof SystemText},
      {"sort keys", NumberSortKeys, sizeof NumberSortKeys},
      {"weekly block 0", WeeklyModeTable, kWeeklyModeBlockStride},
  };
  for (const Zeroed& z : zeroed) {
    // The scan reports the first non-zero byte of each region and then moves on.
    for (size_t i = 0; i < z.size; ++i) {
      if (z.bytes[i] != 0) {
        ADD_FAILURE() << z.what << " byte " << i;
        break;
      }
    }
  }
  EXPECT_EQ(ImageArea(105)[0], 0);
  // System byte 25 returns to its default 8, not to 0, after being set to 0xFF.
  EXPECT_EQ(SystemByteBlock()[25], 8);
  // Weekly entry (3, 2, 2) byte 6 was 0xEE from the fill and must be 0 again.
  EXPECT_EQ(WeeklyModeEntry(3, 2, 2)[6], 0);
}

TEST(Reset, NormaliseForcesValues) {
  ResetImage();
  // Area 82's byte at 4 * 3 + 2 goes from 0x05 to 0x15. Record 2 of area 85 (12-byte stride) goes
  // from 0xF8 to 0xFA, 0x30 to 0x31, and 0 to 90.
  ImageArea(82)[4 * 3 + 2] = 0x05;
  uint8_t* rec = ImageArea(85) + 12 * 2;
  rec[1] = 0xF8;
  rec[8] = 0x30;
  rec[6] = 0;
  // Weekly entry (2, 3, 4) is set to 0x50, 9 and 9 and comes back as 0x57, 1 and 0. Block 0's
  // entry is left as it is even when 0.
  WeeklyModeEntry(2, 3, 4)[4] = 0x50;
  WeeklyModeEntry(2, 3, 4)[5] = 9;
  WeeklyModeEntry(2, 3, 4)[6] = 9;
  WeeklyModeEntry(0, 0, 1)[4] = 0;
  NormaliseAfterDefaults();
  EXPECT_EQ(ImageArea(82)[4 * 3 + 2], 0x15);
  EXPECT_EQ(rec[1], 0xFA);
  EXPECT_EQ(rec[8], 0x31);
  EXPECT_EQ(rec[6], 90);
  EXPECT_EQ(WeeklyModeEntry(2, 3, 4)[4], 0x57);
  EXPECT_EQ(WeeklyModeEntry(2, 3, 4)[5], 1);
  EXPECT_EQ(WeeklyModeEntry(2, 3, 4)[6], 0);
  EXPECT_EQ(WeeklyModeEntry(0, 0, 1)[4], 0);  // block 0 is left alone
}

TEST(Reset, DefaultNumberOnlyWhenEmptyOrForced) {
  ResetImage();
  EXPECT_STREQ(kDefaultTenDigitNumber, "");
  DefaultNumberField[0] = 0x12;
  // With 0 the call leaves a field that already holds a byte. With 1 it writes over it, as the
  // check on byte 0 shows.
  ApplyDefaultNumber(0);
  EXPECT_EQ(DefaultNumberField[0], 0x12);
  ApplyDefaultNumber(1);
  EXPECT_EQ(DefaultNumberField[0], 0);
}

TEST(Reset, ClearImageAfterLoad) {
  ResetImage();
  // The pairs 37/38 and 53/54 mark the edges of the cleared run in area 40. Likewise
  // terminal-table byte 0 against 4, and button-table records 63 against 64 (256-byte stride) at
  // offset 149.
  ImageArea(40)[37] = 7;
  ImageArea(40)[38] = 7;
  ImageArea(40)[53] = 7;
  ImageArea(40)[54] = 7;
  ImageArea(kAreaTerminalNumberTable)[4] = 7;
  ImageArea(kAreaButtonTable)[63 * 256 + 149] = 7;
  ImageArea(kAreaButtonTable)[64 * 256 + 149] = 7;
  NumberBlockEntry(3, 5)[0] = 7;
  PortRecord16(70)[14] = 7;
  TerminalRecord(9)[15] = 7;
  ClearImageAfterLoad();
  EXPECT_EQ(ImageArea(40)[37], 7);
  EXPECT_EQ(ImageArea(40)[38], 0);
  EXPECT_EQ(ImageArea(40)[53], 0);
  EXPECT_EQ(ImageArea(40)[54], 7);
  EXPECT_EQ(ImageArea(kAreaTerminalNumberTable)[0], 0);  // directory numbers cleared
  EXPECT_EQ(ImageArea(kAreaTerminalNumberTable)[4], 7);
  EXPECT_EQ(ImageArea(kAreaDialCodes700)[0], 0);
  EXPECT_EQ(ImageArea(kAreaButtonTable)[63 * 256 + 149], 0);
  EXPECT_EQ(ImageArea(kAreaButtonTable)[64 * 256 + 149], 7);
  // Number block entries are cleared at bytes 0 and 8, but NumberBlock(2)[242], outside the
  // entries, keeps its 16.
  EXPECT_EQ(NumberBlockEntry(3, 5)[0], 0);
  EXPECT_EQ(NumberBlockEntry(3, 5)[8], 0);
  EXPECT_EQ(NumberBlock(2)[242], 16);  // the bytes behind the entries stay
  // Port record 70 loses bytes 11, 14 and 15. Terminal record 9 has byte 15 cleared while byte 16
  // holds 144 afterwards.
  EXPECT_EQ(PortRecord16(70)[14], 0);
  EXPECT_EQ(PortRecord16(70)[11], 0);
  EXPECT_EQ(PortRecord16(70)[15], 0);
  EXPECT_EQ(TerminalRecord(9)[15], 0);
  EXPECT_EQ(TerminalRecord(9)[16], 144);
  // Some bytes are set to fixed values rather than zeroed: area 89 gets 1 then 0, and Records39(3)
  // starts with 80.
  EXPECT_EQ(ImageArea(89)[0], 1);
  EXPECT_EQ(ImageArea(89)[1], 0);
  EXPECT_EQ(Records39(3)[0], 80);
  const uint8_t line_bytes[6] = {51, 51, 18, 161, 0, 0};
  // Line entries 1 to 13 all get the same six bytes from offset 2. Byte 1 is set per entry, except
  // that entries 8 and 9 keep their value.
  for (int g = 1; g <= 13; ++g) EXPECT_EQ(std::memcmp(LineEntry(g) + 2, line_bytes, 6), 0) << g;
  EXPECT_EQ(LineEntry(1)[1], 0);
  EXPECT_EQ(LineEntry(7)[1], 6);
  EXPECT_EQ(LineEntry(8)[1], 41);  // entries 8 and 9 keep theirs
  EXPECT_EQ(LineEntry(10)[1], 7);
  EXPECT_EQ(LineEntry(13)[1], 10);
  EXPECT_EQ(LineEntry(5)[0], 0);
  EXPECT_EQ(LineEntry(6)[0], 1);
  EXPECT_EQ(LineEntry(14)[4], 34);
}

TEST(Reset, NameListIndexesAndSortKeys) {
  ResetImage();
  // Both 260-byte halves of the links are checked at byte 257, which is cleared, while 258, 259
  // and 519 keep the 9 from the fill. Heads B byte 19 is cleared too.
  std::memset(ImageArea(kAreaNameListLinks), 9, 520);
  ImageArea(kAreaNameListHeadsB)[19] = 9;
  ClearNameListIndexes();
  EXPECT_EQ(ImageArea(kAreaNameListLinks)[257], 0);
  EXPECT_EQ(ImageArea(kAreaNameListLinks)[258], 9);
  EXPECT_EQ(ImageArea(kAreaNameListLinks)[259], 9);
  EXPECT_EQ(ImageArea(kAreaNameListLinks)[260 + 257], 0);
  EXPECT_EQ(ImageArea(kAreaNameListLinks)[519], 9);
  EXPECT_EQ(ImageArea(kAreaNameListHeadsB)[19], 0);

  // Sort keys are 12 bytes each. After ClearSortKeys, key 199's bytes at 2395 and 2396 are 0,
  // while key 200 at 2400 keeps its 9.
  std::memset(NumberSortKeys, 9, sizeof NumberSortKeys);
  ClearSortKeys();
  EXPECT_EQ(NumberSortKeys[199 * 12 + 7], 0);
  // The cleared keys are rebuilt from their (empty) records; later keys are left alone.
  EXPECT_EQ(NumberSortKeys[199 * 12 + 8], 0);
  EXPECT_EQ(NumberSortKeys[200 * 12], 9);
}

TEST(Reset, FlatForms) {
  struct Form {
    int id;
    uint32_t size;
  };
  // clang-format off
  const Form forms[] = {{0, 39664}, {1, 41247}, {2, 173684}, {4, 133480}, {5, 144430}, {6, 144434},
                        {7, 45634}, {8, 27},   {9, 181298}, {10, 36864}, {11, 108},   {48, 40311},
                        {153, 191348}, {3, 39664 + 41247 + 191348}, {51, 40311 + 41247 + 191348},
                        {12, 0}, {-1, 0}};
  // clang-format on
  ResetImage();
  for (const Form& f : forms) {
    EXPECT_EQ(ImageFormSize(f.id), f.size) << f.id;
    EXPECT_EQ(AreaTypeSize(f.id), f.size) << f.id;
    // The buffer is one byte longer than the form and filled with 0xCD, so a write of even one
    // extra byte changes the spare.
    std::vector<uint8_t> flat(f.size + 1, 0xCD);
    // size goes in as 1 and must come back as the form size, so the output does not depend on the
    // caller's value.
    uint32_t size = 1;
    EXPECT_EQ(CopyImageFormOut(f.id, flat.data(), &size), f.size ? 1 : 0) << f.id;
    EXPECT_EQ(size, f.size) << f.id;
    EXPECT_EQ(flat[f.size], 0xCD) << f.id;  // nothing past the form
  }
  std::vector<uint8_t> flat(133480, 0x42);
  uint32_t size = 0;
  // Form 4 has the same 133480 bytes as areas (2, 11) and lands in the phone-book area. The final
  // ResetImage restores the defaults for later tests.
  ASSERT_EQ(CopyImageFormIn(4, flat.data(), &size), 1);
  EXPECT_EQ(PhoneBookArea()[133479], 0x42);
  ResetImage();
}

}  // namespace
