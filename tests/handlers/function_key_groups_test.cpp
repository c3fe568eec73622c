// The *030 key request, which stores nothing, and the settings of groups 1..7 (slots 160, 162-168).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/regions.h"
#include "engine/slots.h"
#include "phonebook/buttons.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

// Fixture with no members of its own; every test here runs on the state that HandlerTest prepares.
class FunctionKeyGroups : public HandlerTest {};

// Copies the whole button-table area into a vector, so a test can compare snapshots taken before
// and after a run of commands byte for byte.
std::vector<uint8_t> ButtonBytes() {
  return std::vector<uint8_t>(ImageArea(kAreaButtonTable),
                              ImageArea(kAreaButtonTable) + ImageAreaSize[kAreaButtonTable]);
}

// Fills the three request fields with 0xEE and 0xEEEE, which no accepted line posts (telephone at
// most 36, key at most 32, code at most 999), so a field a command leaves alone shows up as a
// mismatch.
void ClearRequest() {
  KeyContext.request_byte = 0xEE;
  KeyContext.request_key = 0xEE;
  KeyContext.request_value = 0xEEEE;
}

TEST_F(FunctionKeyGroups, KeyCommandPostsItsRequestAndStoresNothing) {
  const std::vector<uint8_t> keys = ButtonBytes();
  struct Posted {
    const char* keys;
    const char* answer;
    uint8_t telephone, key;
    uint16_t code;
  };
  // clang-format off
  const Posted posted[] = {
      {"*0301010508#", "030=101,05-08P", 1, 5, 8},
      {"*03010105801#", "030=101,05-801P", 1, 5, 801},
      {"*03010199805#", "030=101,99-805P", 1, 31, 805},  // key 99 stands for key 31
      {"*03011230999#", "030=112,30-999P", 36, 30, 999},
      {"*0301050100#", "030=105,01-00P", 9, 1, 0},
  };
  // clang-format on
  for (const Posted& p : posted) {
    // Cleared for every row, so that one row's request cannot satisfy the next row's checks.
    ClearRequest();
    KeyContext.result = 0;
    EXPECT_EQ(Answer(p.keys), p.answer) << p.keys;
    // A result of 6 marks a posted request; the rows then show the mapping, e.g. telephone 101
    // becomes 1, 105 becomes 9, 112 becomes 36, and key 99 is posted as key 31.
    EXPECT_EQ(KeyContext.result, 6) << p.keys;
    EXPECT_EQ(KeyContext.request_byte, p.telephone) << p.keys;
    EXPECT_EQ(KeyContext.request_key, p.key) << p.keys;
    EXPECT_EQ(KeyContext.request_value, p.code) << p.keys;
  }
  // Keys 31 and 32 take only code 00, and answer without a request.
  ClearRequest();
  // Both lines are accepted, yet the result stays off 6 and request_key keeps 0xEE, so no request
  // was posted for keys 31 and 32.
  ExpectLines({{"*0301013100#", "030=101,31-00P"}, {"*0301013200#", "030=101,32-00P"}});
  EXPECT_NE(KeyContext.result, 6);
  EXPECT_EQ(KeyContext.request_key, 0xEE);
  // clang-format off
  ExpectLines({
      {"*0301013105#", "--P"}, {"*0301010509#", "--P"}, {"*0301010569#", "--P"}, {"*0301010570#", "--P"},
      {"*03010105800#", "--P"}, {"*03010105809#", "--P"}, {"*03010105973#", "--P"},
      {"*0301014005#", "--P"}, {"*0301019805#", "--P"}, {"*0301010005#", "--P"},
      {"*0300000505#", "--P"}, {"*0301130505#", "--P"}, {"*0301370505#", "--P"}, {"*0308000505#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ButtonBytes(), keys);  // the caller assigns the key, not the command
}

TEST_F(FunctionKeyGroups, KeyCommandShowsTheKeyAsItsCode) {
  // The first expected line shows key 6 as 06 without writing it, so that line relies on key 6
  // already holding a plain function kind.
  ASSERT_EQ(ButtonKey(1, 6)[0], kKindFunction);
  // Writes a key's kind into byte 0 and its value into byte 1 of the record that ButtonKey
  // returns.
  auto put = [](int telephone, int key, uint8_t kind, uint8_t value) {
    ButtonKey(telephone, key)[0] = kind;
    ButtonKey(telephone, key)[1] = value;
  };
  // The kind picks how the value is shown: the 900 kind with 0x75 shows 975, the 800 kind with
  // 0x05 shows 805, voice shows 973, one-touch shows 00.
  put(1, 7, kKindFunction900, 0x75);
  put(1, 8, kKindFunction800, 0x05);
  put(1, 9, kKindVoice, 0);
  put(1, 10, kKindOneTouch, 3);
  // Asking for key 99 reads this record and shows 03, while asking for key 31 itself still shows
  // 00.
  put(1, 31, kKindFunction, 0x03);
  put(9, 2, kKindFunction, 0x08);
  // clang-format off
  ExpectLines({
      {"*03010106#", "030=101,06-06c"}, {"*03010107#", "030=101,07-975c"}, {"*03010108#", "030=101,08-805c"},
      {"*03010109#", "030=101,09-973c"}, {"*03010110#", "030=101,10-00c"},
      {"*03010199#", "030=101,99-03c"}, {"*03010131#", "030=101,31-00c"}, {"*03010132#", "030=101,32-00c"},
      {"*03010502#", "030=105,02-08c"},
      {"*03010133#", "--P"}, {"*03010198#", "--P"},  // keys past the key row
      {"*03010100#", "--P"}, {"*03000001#", "--P"},
  });
  // clang-format on
}

TEST_F(FunctionKeyGroups, GroupBits) {
  // clang-format off
  ExpectLines({
      {"*40001#", "400=01-0c"}, {"*62703#", "627=03-0c"}, {"*39002#", "390=02-0c"}, {"*60801#", "608=01-0c"},
      {"*400011#", "400=01-1P"}, {"*40001#", "400=01-1c"},
      {"*627031#", "627=03-1P"}, {"*390021#", "390=02-1P"}, {"*608071#", "608=07-1P"}, {"*60807#", "608=07-1c"},
      {"*400081#", "--P"}, {"*400001#", "--P"}, {"*400012#", "--P"}, {"*40008#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(41)[20], 0x02);
  // Each of the four set lines puts a single bit into a byte; the other bits, 17 here and 48
  // below, are expected to survive the write.
  EXPECT_EQ(ImageArea(82)[14], 17 | 0x04);
  // Group 2's bit for *390 sits in the byte at 2 * 24 + 17 of area 39.
  EXPECT_EQ(ImageArea(39)[2 * 24 + 17], 0x08);
  EXPECT_EQ(GroupBlock(7)[14], 48 | 0x01);
  // Writing 0 clears the *400 bit, and the check below shows it was the only bit set in that byte.
  ExpectLines({{"*400010#", "400=01-0P"}});
  EXPECT_EQ(ImageArea(41)[20], 0);
}

// Describes one setting stored as a bit field: where its byte is, its shift and width, the value
// shown before any change, and the accepted range.
struct ValueCase {
  const char* command;
  // A function rather than a pointer, so the address is worked out on every call, after the
  // fixture has prepared the image.
  uint8_t* (*byte)();
  int shift;
  int width;  // bits
  int shown;  // factory default
  int min, max;
};
// Each accessor returns group 2's byte for one setting; in area 41 group 2 starts at 40, in area
// 82 at 8 and in area 150 at 168.
uint8_t* A41g2b4() { return ImageArea(41) + 40 + 4; }
uint8_t* A41g2b5() { return ImageArea(41) + 40 + 5; }
uint8_t* A41g2b1() { return ImageArea(41) + 40 + 1; }
uint8_t* B2b14() { return GroupBlock(2) + 14; }
uint8_t* A41g2b9() { return ImageArea(41) + 40 + 9; }
uint8_t* A82g2b2() { return ImageArea(82) + 8 + 2; }
uint8_t* A150g2b78() { return ImageArea(150) + 168 + 78; }
uint8_t* A150g2b80() { return ImageArea(150) + 168 + 80; }
uint8_t* A150g2b77() { return ImageArea(150) + 168 + 77; }

TEST_F(FunctionKeyGroups, GroupValuesStoreIntoTheirField) {
  const ValueCase cases[] = {
      {"382", A41g2b4, 2, 2, 0, 0, 3},   {"384", A41g2b5, 4, 2, 1, 0, 3},   {"391", A41g2b1, 2, 2, 1, 0, 3},
      {"385", B2b14, 4, 4, 3, 1, 9},     {"606", A41g2b9, 4, 2, 1, 0, 3},   {"403", A82g2b2, 0, 2, 1, 0, 3},
      {"686", A150g2b78, 0, 2, 0, 0, 3}, {"680", A150g2b80, 0, 2, 0, 0, 3}, {"394", A150g2b77, 0, 2, 0, 0, 3},
  };
  for (const ValueCase& c : cases) {
    // For command 382 the head is "382=02-", and a show line adds the digit and "c", a set line
    // the digit and "P".
    const std::string head = std::string(c.command) + "=02-";
    const std::string show = std::string("*") + c.command + "02#";
    EXPECT_EQ(Answer(show.c_str()), head + static_cast<char>('0' + c.shown) + "c") << c.command;
    const uint8_t before = *c.byte();
    // Mask of the field, e.g. width 2 and shift 4 give ((1 << 2) - 1) << 4 = 0x30.
    const uint8_t field = static_cast<uint8_t>(((1 << c.width) - 1) << c.shift);
    for (int v = 0; v <= 9; ++v) {
      const std::string keys = std::string("*") + c.command + "02" + static_cast<char>('0' + v) + "#";
      *c.byte() = before;
      // Out-of-range values are refused and leave the byte as it was, e.g. *385 refuses 0 because
      // its range starts at 1.
      if (v < c.min || v > c.max) {
        EXPECT_EQ(Answer(keys.c_str()), "--P") << keys;
        EXPECT_EQ(*c.byte(), before) << keys;
        continue;
      }
      EXPECT_EQ(Answer(keys.c_str()), head + static_cast<char>('0' + v) + "P") << keys;
      // Bits outside the field must stay: with before = 0xFF, mask 0x30 and v = 2 the byte becomes
      // (0xFF & 0xCF) | 0x20 = 0xEF.
      EXPECT_EQ(*c.byte(), static_cast<uint8_t>((before & ~field) | v << c.shift)) << keys;
      EXPECT_EQ(Answer(show.c_str()), head + static_cast<char>('0' + v) + "c") << keys;
    }
    // Group 08 is refused by every setting in the table.
    EXPECT_EQ(Answer((std::string("*") + c.command + "083#").c_str()), "--P") << c.command;
  }
}

TEST_F(FunctionKeyGroups, ThreeFlagsOfTheGroupBlock) {
  // The high five bits are preset, so the check below can show that the flag writes touch only the
  // low three bits.
  GroupBlock(3)[19] = 0xF8;
  // clang-format off
  ExpectLines({
      {"*40403#", "404=03-0,0,0c"}, {"*40401#", "404=01-1,0,0c"},
      {"*40403101#", "404=03-1,0,1P"}, {"*40403#", "404=03-1,0,1c"},
      {"*40403121#", "--P"}, {"*40408101#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(GroupBlock(3)[19], 0xFD);
}

// Code bytes are stored as two BCD digits, e.g. 24 becomes 0x24.
TEST_F(FunctionKeyGroups, GroupCodeBytes) {
  // clang-format off
  ExpectLines({
      {"*395010#", "395=01,0-10c"}, {"*395011#", "395=01,1-11c"}, {"*396010#", "396=01,0-10c"},
      {"*687011#", "687=01,1-11c"},
      {"*39602412#", "396=02,4-12P"}, {"*396023#", "396=02,3-12c"}, {"*396024#", "--P"},
      {"*39502412#", "--P"}, {"*39502209#", "395=02,2-09P"}, {"*395022#", "395=02,2-09c"},
      {"*39502208#", "--P"}, {"*39502215#", "--P"}, {"*39502225#", "--P"}, {"*39502224#", "395=02,2-24P"},
      {"*68702316#", "687=02,3-16P"}, {"*68702026#", "687=02,0-26P"}, {"*68702017#", "--P"},
      {"*68702009#", "--P"}, {"*68702427#", "--P"}, {"*39608012#", "--P"},
  });
  // clang-format on
  const uint8_t* block = GroupBlock(2);
  // *395 at index 2 writes byte 2 + 2 of group 2's block.
  EXPECT_EQ(block[2 + 2], 0x24);
  // The single *396 line at index 4 leaves 0x12 in bytes 6 through 9, and the show at index 3 then
  // reads 12 as well.
  for (int b = 6; b <= 9; ++b) EXPECT_EQ(block[b], 0x12) << b;
  // *687 at index i writes byte 15 + i: index 0 holds 26 and index 3 holds 16.
  EXPECT_EQ(block[15], 0x26);
  EXPECT_EQ(block[18], 0x16);
}

TEST_F(FunctionKeyGroups, MappedCodes) {
  // Presets the bit that *390 set for group 4, so the 0x0E checked below shows *393 adding 6
  // beside it (0x08 | 0x06).
  ImageArea(39)[24 * 4 + 17] = 0x08;  // *390's bit stays
  // clang-format off
  ExpectLines({
      {"*34004#", "340=04-00c"}, {"*50404#", "504=04-00c"}, {"*39304#", "393=04-0c"}, {"*40104#", "401=04-2c"},
      {"*3400409#", "340=04-09P"}, {"*34004#", "340=04-09c"}, {"*3400421#", "340=04-21P"},
      {"*3400410#", "--P"}, {"*3400420#", "--P"}, {"*3400425#", "--P"},
      {"*5040414#", "504=04-14P"}, {"*50404#", "504=04-14c"},
      {"*393046#", "393=04-6P"}, {"*39304#", "393=04-6c"}, {"*393047#", "--P"},
      {"*401041#", "401=04-1P"}, {"*401040#", "--P"}, {"*401043#", "--P"}, {"*40108#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(41)[80 + 13], 0x21);
  // Group 4's record in area 41 starts at 80; *504 stores 14 at offset 12 and *340 stores 21 at
  // offset 13.
  EXPECT_EQ(ImageArea(41)[80 + 12], 0x14);
  EXPECT_EQ(ImageArea(39)[24 * 4 + 17], 0x0E);
  EXPECT_EQ(GroupBlock(4)[10], 1);

  // Variant 4 keeps the code's value in the high nibble; codes past 15 do not fit it.
  PutRow("9300", FieldsRow(kSlotMappedCode, 0x11, {0x22, 0x22}, 4));
  // The same row with variant 2 accepts neither setting nor showing.
  PutRow("9301", FieldsRow(kSlotMappedCode, 0x11, {0x22, 0x22}, 2));
  // clang-format off
  ExpectLines({
      {"*93000212#", "9300=02-12P"}, {"*930002#", "9300=02-12c"}, {"*93000221#", "--c"}, {"*93000210#", "--P"},
      {"*93010212#", "--P"}, {"*930102#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(41)[40 + 8], 0x04);  // the low nibble of the default 4 stays
}

TEST_F(FunctionKeyGroups, TwoDigitSettings) {
  // clang-format off
  ExpectLines({
      {"*38302#", "383=02-00c"}, {"*60502#", "605=02-00c"}, {"*40202#", "402=02-10c"}, {"*38102#", "381=02-00c"},
      {"*931801#", "9318=01-09c"}, {"*930312#", "9303=1,2-10c"}, {"*923701#", "9237=0,1-0c"}, {"*92430#", "9243=0-00c"},
      {"*3830207#", "383=02-07P"}, {"*38302#", "383=02-07c"}, {"*3830210#", "--P"}, {"*3830820#", "--P"},
      {"*6050224#", "605=02-24P"}, {"*6050220#", "--P"},
      {"*4020210#", "402=02-10P"}, {"*4020209#", "--P"}, {"*4020221#", "402=02-21P"},
      {"*3810209#", "381=02-09P"}, {"*3810207#", "--P"}, {"*3810220#", "381=02-20P"},
      {"*93186499#", "9318=64-99P"}, {"*931864#", "9318=64-99c"}, {"*93186599#", "--P"}, {"*93180099#", "--P"},
      {"*93031255#", "9303=1,2-55P"}, {"*930312#", "9303=1,2-55c"}, {"*93032155#", "--P"}, {"*93031455#", "--P"},
      {"*93031055#", "--P"},
      {"*9237015#", "9237=0,1-5P"}, {"*923701#", "9237=0,1-5c"}, {"*92373312#", "9237=3,3-12P"},
      {"*923733#", "9237=3,3-12c"}, {"*92374112#", "--P"}, {"*92370012#", "--P"},
      {"*9243221#", "9243=2-21P"}, {"*92432#", "9243=2-21c"}, {"*9243215#", "--P"}, {"*9243209#", "--P"},
      {"*9243421#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(GroupBlock(2)[1], 0x07);
  // *605 stores 24 at offset 13, *402 stores 21 at offset 11 and *381 stores 20 at offset 0 of
  // group 2's block, all as BCD.
  EXPECT_EQ(GroupBlock(2)[13], 0x24);
  EXPECT_EQ(GroupBlock(2)[11], 0x21);
  EXPECT_EQ(GroupBlock(2)[0], 0x20);
  // *9318 keeps 99 as a plain binary byte; entry 64 sits at 20 * (64 - 1) + 14.
  EXPECT_EQ(ImageArea(57)[20 * 63 + 14], 99);
  EXPECT_EQ(ImageArea(91)[1], 55);
  // *9237 with second index n writes byte 34 + n - 1 of the record named by the first index; the
  // one-digit value 5 lands as 0x50.
  EXPECT_EQ(Records39(0)[34], 0x50);
  EXPECT_EQ(Records39(3)[36], 0x12);
  EXPECT_EQ(Records39(2)[38], 0x21);
}

TEST_F(FunctionKeyGroups, TwoDigitSettingsWithoutRows) {
  // Each row is built for one variant number, the last argument, so the lines below show how that
  // variant stores or refuses.
  PutRow("9300", FieldsRow(kSlotTwoDigitSetting, 0x12, {0x22, 0x22, 0x22}, 4));
  PutRow("9301", FieldsRow(kSlotTwoDigitSetting, 0x21, {0x11, 0x11, 0x22}, 6));
  PutRow("9302", FieldsRow(kSlotTwoDigitSetting, 0x11, {0x22, 0x22}, 9));
  PutRow("9304", FieldsRow(kSlotTwoDigitSetting, 0x11, {0x22, 0x22}, 12));
  // clang-format off
  ExpectLines({
      {"*9300051234#", "9300=05-12,34P"}, {"*930005#", "9300=05-12,34c"}, {"*9300651234#", "--P"},
      {"*93011307#", "9301=1,3-07P"}, {"*930113#", "9301=1,3-07c"},
      {"*93020112#", "9302=01-12P"}, {"*930201#", "--P"},
      {"*93040112#", "--P"}, {"*930401#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(57)[80 + 14], 12);
  // Entry 5 of *9300 lands at 20 * (5 - 1) + 14 = 94 = 80 + 14; its two pairs 12 and 34 take two
  // bytes.
  EXPECT_EQ(ImageArea(57)[80 + 15], 34);
  EXPECT_EQ(ImageArea(92)[2], 7);
  EXPECT_EQ(ImageArea(91)[2], 10);
}

// Terminals 101 to 104 map to ports 1 to 4, 105 to 108 to ports 9 to 12, and 109 to 112 to ports
// 33 to 36; each port has a 4-byte record in area 140.
TEST_F(FunctionKeyGroups, ValuePerTerminalOverARange) {
  uint8_t* values = ImageArea(140);
  // clang-format off
  ExpectLines({
      {"*364101##", "364=101,-00c"},
      {"*36410111224#", "364=101,112-24P"}, {"*364112##", "364=112,-24c"},
      {"*36411213705#", "364=112,137-05P"}, {"*364137##", "364=137,-05c"}, {"*364112##", "364=112,-05c"},
      {"*364148#03#", "364=148,-03P"},
      {"*364101#25#", "--P"}, {"*364000#01#", "--P"}, {"*36410510101#", "--P"}, {"*364113#01#", "--P"},
      {"*364101105#", "--P"}, {"*36410114901#", "--P"},
  });
  // clang-format on
  for (int port : {1, 2, 3, 4, 9, 10, 11, 12, 33, 34, 35}) EXPECT_EQ(values[4 * (port - 1)], 24) << port;
  // Port 36 (terminal 112) got 24 from the first range, then 5 when the second range began at 112.
  EXPECT_EQ(values[4 * 35], 5);
  EXPECT_EQ(values[4 * 64], 5);
  EXPECT_EQ(values[4 * 99], 3);
  // Port 5 lies in neither range and keeps 0.
  EXPECT_EQ(values[4 * 4], 0);
  EXPECT_EQ(values[2], 170);  // the record's other bytes stay

  // Variants without a row: the next byte, and the high nibble of the 116-byte port records.
  PutRow("9300", FieldsRow(kSlotTerminalRangeValue, 0x21, {0x33, 0x03, 0x22}, 2));
  // Variant 2 stores into byte 1 of each port's record, variant 3 into the high nibble of the
  // port's 116-byte record, and variant 4 is refused.
  PutRow("9301", FieldsRow(kSlotTerminalRangeValue, 0x21, {0x33, 0x03, 0x22}, 3));
  PutRow("9302", FieldsRow(kSlotTerminalRangeValue, 0x21, {0x33, 0x03, 0x22}, 4));
  uint8_t* ports = ImageArea(kAreaPortTable116);
  // The low nibble 0x0A is preset so that the 0x3A checked below shows variant 3 writing only the
  // high nibble of port 9, which is terminal 105.
  ports[116 * 8] = 0x0A;
  // clang-format off
  ExpectLines({
      {"*930010510612#", "9300=105,106-12P"}, {"*9300106##", "9300=106,-12c"}, {"*9300137#12#", "--P"},
      {"*9301105#03#", "9301=105,-03P"}, {"*9301105##", "9301=105,-03c"}, {"*9301105#04#", "--P"},
      {"*9302101#01#", "--P"}, {"*9302101##", "--P"},
  });
  // clang-format on
  EXPECT_EQ(values[4 * 8 + 1], 12);
  // Terminals 105 and 106 are ports 9 and 10, so byte 1 of their records holds 12.
  EXPECT_EQ(values[4 * 9 + 1], 12);
  EXPECT_EQ(ports[116 * 8], 0x3A);
}

TEST_F(FunctionKeyGroups, EightFlags) {
  uint8_t& flags = ImageArea(141)[0];
  ExpectLines({{"*929003##", "9290=03,-1c"}});
  // Cleared after the first show, so that flag n being bit n - 1 can be checked from zero: 3 to 5
  // and 8 give 0x04 | 0x08 | 0x10 | 0x80 = 0x9C.
  flags = 0;
  // clang-format off
  ExpectLines({
      {"*929003051#", "9290=03,05-1P"}, {"*929004##", "9290=04,-1c"},
      {"*929002##", "9290=02,-0c"}, {"*929008#1#", "9290=08,-1P"},
      {"*929003021#", "--P"}, {"*929009#1#", "--P"}, {"*929000#1#", "--P"}, {"*92900305#", "--P"},
      {"*929003082#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(flags, 0x9C);
}

}  // namespace
