// The unit's and its cards' information, numbers, day and group schedules (slots 100-103, 105-108).
#include <gtest/gtest.h>

#include <cstring>

#include "engine/bit_fields.h"
#include "engine/card_slots.h"
#include "engine/hardware_hooks.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

// Every test here uses HandlerTest unchanged, so each one starts from the state that fixture gives
// it; the "after a reset" comments below refer to that state.
class SystemInfo : public HandlerTest {};

// The Store* helpers take bytes, not chars. The terminating zero is never counted, because every
// call passes its length explicitly.
const uint8_t* U8(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

TEST_F(SystemInfo, SystemTextsAndCardLongInformation) {
  // With nothing stored, each text item shows six spaces between "-" and the closing "c". An empty
  // text is therefore padded to its full six places.
  ExpectLines({{"*00300#", "003=00-      c"}, {"*00301#", "003=01-      c"}, {"*00391#", "003=91-      c"}});
  // item 00 reads the six-byte system text; a 0 or 255 byte ends a text
  std::memcpy(SystemText, "12-34-", 6);
  // Item 90 reads the second six-byte text, which starts six bytes into the texts area. The 0xFF
  // after "AB" ends that text, so "CDE" is never shown and "AB" is padded with four spaces.
  std::memcpy(SystemInfoBlock + kSystemInfoTextsOffset + 6,
              "AB\xFF"
              "CDE",
              6);
  ExpectLines({{"*00300#", "003=00-12-34-c"}, {"*00390#", "003=90-AB    c"}});
  // cabinet 11 is card slot 7, whose information is record 8
  ExpectLines({{"*00311#", "--P"}});
  // A slot kind alone does not make the cabinet answer; it still refuses until record 8 holds long
  // information.
  StoreSlotKind(7, 20);
  ExpectLines({{"*00311#", "--P"}});  // no long information yet
  StoreSlotLongInfo(8, U8("ABCDE"), 5);
  // Five stored bytes fill only five of the six places, so one "-" pads the line.
  ExpectLines({{"*00311#", "003=11-ABCDE-c"}});
  StoreSlotLongInfo(8, U8("ABCDEFGH"), 8);
  // Of the eight stored bytes, only the first six, "ABCDEF", fit the six places.
  ExpectLines({{"*00311#", "003=11-ABCDEFc"}});
  // Kind 12 makes cabinet 11 refuse again although record 8 still holds "ABCDEFGH". The slot kind,
  // not the record, decides whether the cabinet answers.
  StoreSlotKind(7, 12);
  ExpectLines({{"*00311#", "--P"}});
  StoreSlotKind(6, 11);
  StoreSlotLongInfo(7, U8("X"), 1);
  // Cabinet 12 is slot 6 with record 7, and kind 11 also shows long information; the one byte "X"
  // is padded with five dashes. Cabinets 15 and 10 stay refused.
  ExpectLines({{"*00312#", "003=12-X-----c"}, {"*00315#", "--P"}, {"*00310#", "--P"}});
}

TEST_F(SystemInfo, WordsAndCardShortInformation) {
  // Word items read four hex digits, and 0000 when the word is zero. Cabinet 13 has no card kind
  // stored, so it refuses.
  ExpectLines({{"*00400#", "004=00-0000c"}, {"*00490#", "004=90-0000c"}, {"*00413#", "--P"}});
  StoreWord(0x1234, SystemInfoBlock + 8);   // item 98
  StoreWord(0xFF00, SystemInfoBlock + 10);  // item 99
  StoreWord(0xABCD, SystemInfoBlock + 6);   // item 09
  // Items 98, 99 and 09 show the words at block offsets 8, 10 and 6 directly. Item 90 has no store
  // of its own here, yet changes from 0000 to 1134, so its value depends on the stored words.
  ExpectLines({{"*00498#", "004=98-1234c"}, {"*00409#", "004=09-ABCDc"}, {"*00490#", "004=90-1134c"}});
  StoreSlotKind(12, 21);  // cabinet 14
  StoreSlotShortInfo(13, U8("\x12\x34"), 2);
  // Cabinet 14 is slot 12 with record 13. Two short-information bytes show as four hex digits.
  ExpectLines({{"*00414#", "004=14-1234c"}});
  StoreSlotShortInfo(13, U8("\xAB"), 1);
  // A single byte fills the left pair of digits and the right pair reads 00.
  ExpectLines({{"*00414#", "004=14-AB00c"}});
}

TEST_F(SystemInfo, UnitTerminalDigit) {
  // Every *020 item refuses while the index table and the entry records are empty.
  ExpectLines({{"*02001#", "--P"}, {"*02000#", "--P"}, {"*02005#", "--P"}});
  IndexTerminalTable[3] = 7;
  EntryRecords[6].terminal[5] = 0x35;
  // Item 02 follows IndexTerminalTable[3] = 7 to EntryRecords[6] and shows its terminal byte 5,
  // 0x35, as the character "5". Item 01 still refuses because its own table entry is empty.
  ExpectLines({{"*02002#", "020=02-5c"}, {"*02001#", "--P"}});
}

TEST_F(SystemInfo, StatusValues) {
  // At reset *021 reads 1 and *9410 reads 0.
  ExpectLines({{"*021#", "021=1c"}, {"*9410#", "9410=0c"}});
  StatusInfoBytes[kStatusFlag021] = 1;
  // With the flag byte set to 1 and the value byte still 0, *021 reads 0.
  ExpectLines({{"*021#", "021=0c"}});
  StatusInfoBytes[kStatusValue021] = 16;
  StatusInfoBytes[kStatusDigit9410] = 7;
  // The flag stays 1 while the value byte becomes 16, and *021 reads 1 again, so the answer
  // depends on both bytes. *9410 shows its digit byte directly.
  ExpectLines({{"*021#", "021=1c"}, {"*9410#", "9410=7c"}});
}

TEST_F(SystemInfo, VariantsWithoutRows) {
  PutRow("9300", {kKindOrdinary, 0x10, {0x22}, 1, kSlotSystemInfo, 4, 0, 0});
  // Variant 4 of the system-info slot shows a seven-place text, a comma, and a two-place text,
  // blank-filled while the tail area is empty.
  ExpectLines({{"*930000#", "9300=00-       ,  c"}});
  std::memcpy(SystemInfoBlock + kSystemInfoTailTextOffset, "SYSTEM1AB", 9);
  // The nine tail bytes split as the first seven, "SYSTEM1", before the comma and the last two,
  // "AB", after it.
  ExpectLines({{"*930000#", "9300=00-SYSTEM1,ABc"}});
  PutRow("9301", {kKindOrdinary, 0x00, {}, 0, kSlotStatusInfo, 1, 0, 0});
  PutRow("9302", {kKindOrdinary, 0x00, {}, 0, kSlotStatusInfo, 4, 0, 0});
  PutRow("9303", {kKindOrdinary, 0x00, {}, 0, kSlotStatusInfo, 3, 0, 0});
  StoreDword(0x12AB34CD, ImageArea(122) + 68);
  ImageArea(46)[0] = 24, ImageArea(46)[1] = 5, ImageArea(46)[2] = 9;
  // Status variant 1 shows the dword at area 122 offset 68 as eight hex digits. Variant 4 shows
  // area 46 bytes 0..2 as two-digit decimals, "24 05/09". Variant 3 shows nothing after "=".
  ExpectLines({{"*9301#", "9301=12AB34CDc"}, {"*9302#", "9302=24 05/09c"}, {"*9303#", "9303=c"}});
}

TEST_F(SystemInfo, NumberEntriesAndTheirClearForms) {
  // area 13 entry 5 holds 108 after a reset
  // clang-format off
  ExpectLines({
      {"*14205#", "142=05-108c"},
      {"*1420500000#", "142=05-00000P"}, {"*14205#", "142=05-c"},
      {"*142050#", "142=05-0P"}, {"*14205#", "142=05-0c"},
      {"*142051234567890#", "142=05-1234567890P"}, {"*14205#", "142=05-1234567890c"},
      {"*14200123#", "--P"}, {"*1420000000#", "--P"}, {"*14265123#", "--P"}, {"*14200#", "--P"},
  });
  // clang-format on
  ExpectLines({{"*142000#", "142=00-0P"}});
  // "*142000#" is entry 00 with a lone 0, the clear-all form, unlike entry 00 with digits, which
  // was refused. All 512 bytes of area 13 end up zero, including entry 5's reset value.
  for (uint32_t i = 0; i < 512; ++i) ASSERT_EQ(ImageArea(13)[i], 0) << i;
  // clang-format off
  ExpectLines({
      {"*69001#", "--P"}, {"*69011234#", "690=1-1234P"}, {"*6901#", "690=1-1234c"}, {"*69010#", "690=1-0P"},
      {"*6901#", "690=1-c"}, {"*69051#", "--P"},
      {"*0351#", "035=1-104c"}, {"*03500#", "--P"}, {"*03540#", "--P"}, {"*03510#", "035=1-0P"}, {"*0351#", "035=1-c"},
      {"*16832123456789012#", "168=32-123456789012P"}, {"*16832#", "168=32-123456789012c"},
      {"*168000#", "--P"}, {"*1680000000#", "168=00-00000P"}, {"*16832#", "168=32-c"},
      {"*930816000000#", "9308=16-000000P"}, {"*930816#", "9308=16-c"},
      {"*93081600000#", "9308=16-00000P"}, {"*930816#", "9308=16-00000c"},
      {"*9308000#", "--P"}, {"*930800000000#", "9308=00-000000P"}, {"*930816#", "9308=16-c"},
      {"*089200312#", "089=20-0312P"}, {"*08921#", "--P"}, {"*089000#", "089=00-0P"}, {"*08920#", "089=20-c"},
      {"*4230112345678901234567#", "423=01-1234567890123456P"}, {"*42301#", "423=01-1234567890123456c"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(148)[4], 0);
  // Of the nineteen digits typed for *423, only the first sixteen are kept, packed two per byte
  // with the first digit high. That puts 0x12 in byte 0 and 0x56 in byte 7.
  EXPECT_EQ(NumberTable423[0], 0x12);
  EXPECT_EQ(NumberTable423[7], 0x56);
}

// Day records are four bytes each from offset 84 of area 122, with days 0..6. Offset 84 + 28 would
// be day 7, which is never written.
uint8_t* DayEntry(int day) { return ImageArea(122) + 84 + 4 * day; }

TEST_F(SystemInfo, WeekdaySchedule) {
  ExpectLines({{"*0853#", "085=3-,,c"}, {"*0857090017302#", "085=7-0900,1730,2P"}, {"*0853#", "085=3-0900,1730,2c"}});
  const uint8_t expected[4] = {0x30, 0x97, 0x00, 0x89};
  // Day 7 in *085 writes the same four bytes into every one of days 0..6.
  for (int d = 0; d < 7; ++d) EXPECT_EQ(std::memcmp(DayEntry(d), expected, 4), 0) << d;
  // The byte just past day 6 stays zero, so day 7 has no record of its own.
  EXPECT_EQ(ImageArea(122)[84 + 28], 0);
  // clang-format off
  ExpectLines({
      {"*0853240017302#", "--P"}, {"*0853090024002#", "--P"}, {"*0853096017302#", "--P"},
      {"*0853090017304#", "--P"}, {"*0853090017300#", "--P"}, {"*0858090017302#", "--P"}, {"*085800#", "--P"}, {"*0857#", "--P"},
      {"*0853173009001#", "085=3-1730,0900,1P"},  // the end may come before the start
      {"*085300#", "085=3-00P"}, {"*0853#", "085=3-,,c"}, {"*0852#", "085=2-0900,1730,2c"},
      {"*085700#", "085=7-00P"}, {"*0852#", "085=2-,,c"},
  });
  // clang-format on
}

TEST_F(SystemInfo, GroupSchedule) {
  // Group 01, day 0, period 1 takes a start and an end time, and the answer echoes both.
  ExpectLines({{"*698010109001730#", "698=01,0,1-0900,1730P"}, {"*6980101#", "698=01,0,1-0900,1730c"}});
  const uint8_t* e = WeeklyModeEntry(1, 0, 1);
  // The entry stores the start minute, start hour, end minute and end hour as two-digit pairs, so
  // 0900 gives 00, 09 and 1730 gives 30, 17.
  EXPECT_EQ(e[0], 0x00);
  EXPECT_EQ(e[1], 0x09);
  EXPECT_EQ(e[2], 0x30);
  EXPECT_EQ(e[3], 0x17);
  EXPECT_EQ(e[4], 7);  // the mode entry stays
  // clang-format off
  ExpectLines({
      {"*698990312002400#", "698=99,0,3-1200,2400P"}, {"*6989903#", "698=99,0,3-1200,2400c"},
      {"*698010124002400#", "698=01,0,1-2400,2400P"},
      {"*698010112001159#", "--P"}, {"*698010124002401#", "--P"}, {"*698010123302430#", "--P"},
      {"*698010125002500#", "--P"}, {"*698010108601000#", "--P"},
      {"*698010008001000#", "--P"}, {"*698080108001000#", "--P"}, {"*698010508001000#", "--P"},
      {"*6980001#", "--P"}, {"*6980801#", "--P"}, {"*6980171#", "--P"}, {"*6980100#", "--P"},
      {"*698012212001200#", "698=01,2,2-1200,1200P"},  // an empty window
  });
  // clang-format on
  EXPECT_EQ(WeeklyModeEntry(8, 0, 3)[3], 0x24);
  // group 00 is blocks 1..8, day 7 every day
  ExpectLines({{"*698007208001000#", "698=00,7,2-0800,1000P"}});
  // Group 00 with day 7 writes blocks 1..8 on all seven days; group 99 is block 8 and appears just
  // above. Block 0 is left as it was.
  for (int b = 1; b <= 8; ++b)
    for (int d = 0; d < 7; ++d) EXPECT_EQ(WeeklyModeEntry(b, d, 2)[1], 0x08) << b << d;
  EXPECT_EQ(WeeklyModeEntry(0, 0, 2)[1], 0);
  // the clear form: one period, or all four
  ExpectLines({{"*6980102#", "698=01,0,2-0800,1000c"}});
  // Clearing one period zeroes its times but keeps the mode byte 7 of that entry.
  ExpectLines({{"*698010200#", "698=01,0,2-00P"}, {"*6980102#", "698=01,0,2-0000,0000c"}});
  EXPECT_EQ(WeeklyModeEntry(1, 0, 2)[4], 7);
  // Group 00, day 7, period 0 with "00" clears every period of every block and day, checked
  // through the end-hour byte of each.
  ExpectLines({{"*698007000#", "698=00,7,0-00P"}});
  for (int b = 1; b <= 8; ++b)
    for (int d = 0; d < 7; ++d)
      for (int p = 1; p <= 4; ++p) EXPECT_EQ(WeeklyModeEntry(b, d, p)[3], 0) << b << d << p;
}

// Area 55 byte 15 starts as 0x53. *047 reads and writes only its low nibble (3 at reset, then 8)
// and refuses 9, which leaves 0x58.
TEST_F(SystemInfo, NibbleSettings) {
  // area 55 byte 15 holds 83 after a reset
  // clang-format off
  ExpectLines({
      {"*047#", "047=3c"}, {"*0478#", "047=8P"}, {"*0479#", "--P"}, {"*047#", "047=8c"},
      {"*92145#", "9214=5P"}, {"*92153#", "9215=3P"}, {"*9214#", "9214=5c"}, {"*9215#", "9215=3c"}, {"*92159#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(55)[15], 0x58);
  // *9214 lands in the low nibble of the shared byte and *9215 in the high nibble, so 5 and 3 give
  // 0x35. A 9 is refused.
  EXPECT_EQ(NibblePairByte, 0x35);
  // Nibble-slot variant 3 writes the high nibble of area 130 byte 0 and accepts at most 7,
  // refusing 8. Variant 2 writes 6 into the high nibble of area 55 byte 17. Variant 6 refuses both
  // setting and showing.
  PutRow("9300", {kKindOrdinary, 0x01, {0x11}, 0, kSlotNibbleValue, 3, 0, 0});
  PutRow("9301", {kKindOrdinary, 0x01, {0x11}, 0, kSlotNibbleValue, 2, 0, 0});
  PutRow("9302", {kKindOrdinary, 0x01, {0x11}, 0, kSlotNibbleValue, 6, 0, 0});
  ExpectLines(
      {{"*93008#", "--P"}, {"*93007#", "9300=7P"}, {"*93016#", "9301=6P"}, {"*93021#", "--P"}, {"*9302#", "--P"}});
  EXPECT_EQ(ImageArea(130)[0] >> 4, 7);
  EXPECT_EQ(ImageArea(55)[17], 0x62);
}

// *9306 has entries 1..8, and entries 1 and 2 hold 184 and 186 after a reset. Entries take up to
// four digits, "00000" clears one, other five-digit values are refused, and entries 0 and 9 are
// refused.
TEST_F(SystemInfo, EightCodeNumbers) {
  // entries 1 and 2 hold 184 and 186 after a reset
  // clang-format off
  ExpectLines({
      {"*93061#", "9306=1-184c"}, {"*93062#", "9306=2-186c"},
      {"*9306112#", "9306=1-12P"}, {"*93061#", "9306=1-12c"},
      {"*930681234#", "9306=8-1234P"}, {"*9306800000#", "9306=8-00000P"}, {"*93068#", "9306=8-c"},
      {"*9306112345#", "--P"}, {"*9306100001#", "--P"}, {"*9306912#", "--P"}, {"*9306012#", "--P"}, {"*93069#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(40)[38], 0x12);
  // Entry 1's "12" sits in area 40 bytes 38..39 as 0x12, 0x00: digits are packed from the left and
  // the rest of the pair stays zero.
  EXPECT_EQ(ImageArea(40)[39], 0x00);
}

// Sixteen digits are accepted and echoed, but only fifteen are shown afterwards. "00000" clears
// the field, while "000000" is stored as six zero digits.
TEST_F(SystemInfo, NumberFieldsWithoutRows) {
  // slot 101: image area 62 bytes 0..7; shown up to 15 digits
  PutRow("9300", {kKindOrdinary, 0x01, {0x10}, 0, kSlotPackedDigitsField, 0, 0, 0});
  // clang-format off
  ExpectLines({{"*9300#", "9300=c"}, {"*93001234567890123456#", "9300=1234567890123456P"},
               {"*9300#", "9300=123456789012345c"}, {"*930000000#", "9300=00000P"}, {"*9300#", "9300=c"},
               {"*9300000000#", "9300=000000P"}, {"*9300#", "9300=000000c"}});
  // clang-format on
  // slot 105: five code numbers in the registered number block; "0" or "B" clears one
  PutRow("9301", {kKindHexData, 0x11, {0x22, 0x14}, 1, kSlotFiveCodeNumbers, 0, 0, 0});
  // clang-format off
  ExpectLines({
      {"*930101#", "9301=01-001c"}, {"*930102#", "9301=02-0041c"},
      {"*9301011234#", "9301=01-1234P"}, {"*930101#", "9301=01-1234c"},
      {"*9301010#", "9301=01-0P"}, {"*930101#", "9301=01-c"},
      {"*930102B#", "9301=02-BP"}, {"*930102#", "9301=02-c"},
      {"*930103A1#", "--P"}, {"*9301001#", "--P"}, {"*9301061#", "--P"}, {"*930100#", "--P"},
      {"*9301000#", "9301=00-0P"},
  });
  // clang-format on
  for (int b = 37; b <= 46; ++b) EXPECT_EQ(RegisteredNumberBlock[b], 0) << b;
  // Entry 00 with "0" clears all five code numbers, bytes 37..46. Byte 47, just past them, still
  // reads 7, so the clear stops at the block's end.
  EXPECT_EQ(RegisteredNumberBlock[47], 7);
}

}  // namespace
