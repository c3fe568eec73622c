// Values into the small field a row's variant chooses, five-entry fields (slots 109-114, 116-119).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/change_marks.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "tests/handlers/digit_sweep.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

class MultiFields : public HandlerTest {};

uint8_t* Rec85(int i) { return ImageArea(85) + 12 * (i - 1); }
uint8_t* Rec61(int e) { return ImageArea(61) + 4 * (e - 1); }

TEST_F(MultiFields, FactoryDefaultsShow) {
  // clang-format off
  ExpectLines({
      {"*3141#", "314=1-01c"}, {"*3144#", "314=4-10c"}, {"*6911#", "691=1-0c"}, {"*6822#", "682=2-2c"},
      {"*6851#", "685=1-90c"}, {"*6832#", "683=2-0c"}, {"*6843#", "684=3-0c"}, {"*6921#", "692=1-01c"},
      {"*8209#", "820=9-0c"}, {"*8213#", "821=3-0c"}, {"*92270#", "9227=0-0c"}, {"*92293#", "9229=3-0c"},
      {"*9272#", "9272=1,1c"}, {"*9307#", "9307=0,00c"}, {"*6150120#", "615=01,20-c"}, {"*0503#", "050=3-5c"},
      {"*0511#", "051=1-4c"}, {"*0525#", "052=5-4c"}, {"*92121#", "9212=1-0c"}, {"*92022#", "9202=2-1c"},
      {"*92023#", "9202=3-2c"}, {"*92031#", "9203=1-6c"}, {"*92041#", "9204=1-1c"}, {"*92083#", "9208=3-0c"},
      {"*144#", "144=1c"},
  });
  // clang-format on
}

TEST_F(MultiFields, OneDigitValuesIntoTheirFields) {
  const DigitSweep sweeps[] = {
      {"691", "2", [] { return Rec85(2) + 1; }, 4, 3, 0, 6},
      {"682", "1", [] { return Rec85(1) + 1; }, 0, 3, 1, 6},
      {"683", "2", [] { return Rec85(2) + 7; }, 0, 2, 0, 3},
      {"684", "3", [] { return Rec85(2) + 7; }, 2, 1, 0, 1},
      {"684", "4", [] { return Rec85(2) + 7; }, 3, 1, 0, 1},
      {"684", "1", [] { return Rec85(1) + 7; }, 2, 1, 0, 1},
      {"820", "9", [] { return BytesAfterArea58 + 8; }, 0, 3, 0, 7},
      {"820", "1", [] { return BytesAfterArea58 + 0; }, 0, 3, 0, 7},
      {"821", "3", [] { return Records39(3) + 37; }, 0, 3, 0, 7},
      {"9227", "0", [] { return Records39(0) + 4; }, 0, 3, 0, 6},
      {"9229", "3", [] { return Records39(3) + 4; }, 4, 3, 0, 7},
      {"050", "3", [] { return Rec61(3) + 2; }, 0, 3, 0, 7},
      {"051", "5", [] { return Rec61(5) + 3; }, 0, 3, 0, 7},
      {"052", "1", [] { return Rec61(1) + 3; }, 4, 3, 0, 7},
      {"9212", "5", [] { return BytesAfterArea116 + 4; }, 0, 3, 0, 7},
      {"9213", "2", [] { return BytesAfterArea116 + 1; }, 4, 3, 0, 7},
      {"9202", "4", [] { return Rec61(4); }, 0, 2, 0, 3},
      {"9203", "5", [] { return Rec61(5) + 1; }, 4, 4, 1, 9},
      {"9204", "2", [] { return Rec61(2) + 1; }, 0, 4, 1, 9},
      {"9208", "3", [] { return ImageArea(80) + 16; }, 0, 1, 0, 1},
      {"9209", "1", [] { return ImageArea(80) + 14; }, 1, 1, 0, 1},
      {"144", "", [] { return ImageArea(55) + 7; }, 5, 3, 0, 6},
  };
  for (const DigitSweep& s : sweeps) ExpectDigitSweep(s);
  // 050=3-5 stores 5 into bits 2-0 of byte 2 of the third record
  ExpectLines({{"*05035#", "050=3-5P"}});
  EXPECT_EQ(Rec61(3)[2] & 7, 5);
  EXPECT_EQ(SettingsChangedFlag(), 0);  // 144 marks nothing
  // indexes out of range
  // clang-format off
  ExpectLines({{"*69101#", "--P"}, {"*69131#", "--P"}, {"*68451#", "--P"}, {"*68401#", "--P"}, {"*82001#", "--P"},
               {"*82141#", "--P"}, {"*92274#", "--P"}, {"*92026#", "--P"}, {"*92030#", "--P"}, {"*92084#", "--P"},
               {"*05061#", "--P"}, {"*92130#", "--P"}, {"*6910#", "--P"}});
  // clang-format on
}

TEST_F(MultiFields, TwoDigitValues) {
  // clang-format off
  ExpectLines({
      {"*314110#", "314=1-10P"}, {"*314111#", "--P"}, {"*314311#", "314=3-11P"}, {"*314400#", "--P"},
      {"*314412#", "--P"}, {"*314502#", "--P"}, {"*3143#", "314=3-11c"},
      {"*685295#", "--P"}, {"*685291#", "--P"}, {"*685298#", "--P"}, {"*685299#", "685=2-99P"},
      {"*685190#", "685=1-90P"}, {"*685100#", "--P"}, {"*6852#", "685=2-99c"},
      {"*692203#", "692=2-03P"}, {"*692204#", "--P"}, {"*692100#", "--P"}, {"*6922#", "692=2-03c"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(148)[0], 10);
  EXPECT_EQ(ImageArea(148)[2], 11);
  EXPECT_EQ(Rec85(2)[6], 99);
  EXPECT_EQ(Rec85(2)[8] & 0x0F, 3);
}

TEST_F(MultiFields, TwoFieldsWithoutAddress) {
  // clang-format off
  ExpectLines({{"*927232#", "9272=3,2P"}, {"*9272#", "9272=3,2c"}, {"*927242#", "--P"}, {"*927203#", "--P"},
               {"*927200#", "--P"}});
  // clang-format on
  EXPECT_EQ(ExtraSystemBytes[9], 0x23);
  ExpectLines({{"*9307207#", "9307=2,07P"}, {"*9307#", "9307=2,07c"}, {"*9307316#", "--P"}, {"*9307016#", "--P"}});
  EXPECT_EQ(ExtraSystemBytes[0], 0x91);  // bits 7-6 = 2 over the default 17
  EXPECT_EQ(SystemByteBlock()[10], 0x07);
}

TEST_F(MultiFields, SixteenDigitNumbersOfTheBlocks) {
  // clang-format off
  ExpectLines({{"*61503051234567890123456#", "615=03,05-1234567890123456P"},
               {"*6150305#", "615=03,05-1234567890123456c"}, {"*61503061230#", "615=03,06-1230P"},
               {"*61502051#", "615=02,05-1P"}});
  // clang-format on
  const uint8_t sixteen[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0x12, 0x34, 0x56};
  EXPECT_EQ(std::memcmp(NumberBlockEntry(3, 5), sixteen, 8), 0);
  const uint8_t short_one[8] = {0x12, 0x3A, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(NumberBlockEntry(3, 6), short_one, 8), 0);
  // invalid blocks, entries and the clear-all form with another number
  // clang-format off
  ExpectLines({{"*61508051#", "--P"}, {"*61500051#", "--P"}, {"*61503211#", "--P"}, {"*615030012#", "--P"},
               {"*6150300#", "--P"}, {"*6150321#", "--P"}});
  // clang-format on
  // "0" clears one entry, or with entry 00 the whole block; bytes 8-9 stay
  ExpectLines({{"*61503050#", "615=03,05-0P"}, {"*6150305#", "615=03,05-c"}, {"*6150306#", "615=03,06-1230c"}});
  ExpectLines({{"*61503000#", "615=03,00-0P"}, {"*6150306#", "615=03,06-c"}});
  for (int e = 1; e <= 20; ++e) {
    for (int b = 0; b < 8; ++b) EXPECT_EQ(NumberBlockEntry(3, e)[b], 0) << e << "," << b;
    EXPECT_EQ(NumberBlockEntry(3, e)[8], 11) << e;
  }
  ExpectLines({{"*6150205#", "615=02,05-1c"}});
}

TEST_F(MultiFields, MultiFieldVariantsWithoutRows) {
  // 1: area 64 record byte 5 bits 6-4; 2: value block byte 28 + i with its marker in area 147
  PutRow("9300", FieldsRow(kSlotMultiField, 0x11, {0x11, 0x11}, 1));
  PutRow("9301", FieldsRow(kSlotMultiField, 0x11, {0x11, 0x11}, 2));
  ExpectDigitSweep({"9300", "2", [] { return ImageArea(64) + 13; }, 4, 3, 0, 7});
  ExpectLines({{"*930121#", "--P"}, {"*930126#", "--P"}, {"*930127#", "--P"}});
  EXPECT_EQ(ImageArea(147)[1], 0);
  ExpectLines({{"*930125#", "9301=2-5P"}, {"*930117#", "9301=1-7P"}, {"*93012#", "9301=2-5c"}});
  EXPECT_EQ(ImageArea(kAreaSystemValueBlock)[30] & 7, 5);
  EXPECT_EQ(ImageArea(kAreaSystemValueBlock)[29] & 7, 7);
  EXPECT_EQ(ImageArea(147)[0], 1);
  EXPECT_EQ(ImageArea(147)[1], 1);

  // 3: bits 4-0 of area 87 bytes 0..3; index 0 with 00 clears all four; 0 shows nothing
  PutRow("9302", FieldsRow(kSlotMultiField, 0x11, {0x11, 0x22}, 3));
  uint8_t* a87 = ImageArea(87);
  a87[1] = 0xE0;
  // clang-format off
  ExpectLines({{"*9302116#", "9302=1-16P"}, {"*9302205#", "9302=2-05P"}, {"*93022#", "9302=2-05c"},
               {"*9302117#", "--P"}, {"*9302005#", "--P"}, {"*9302505#", "--P"}, {"*93020#", "--P"}});
  // clang-format on
  EXPECT_EQ(a87[0], 0x10);
  EXPECT_EQ(a87[1], 0xE5);
  ExpectLines({{"*9302000#", "9302=0-00P"}, {"*93022#", "9302=2-c"}});
  EXPECT_EQ(a87[0], 0);
  EXPECT_EQ(a87[1], 0xE0);
  EXPECT_EQ(a87[4], 170);

  // 5: eight records 00..07 of area 82; 08 would lie past the area and is refused
  PutRow("9303", FieldsRow(kSlotMultiField, 0x11, {0x22, 0x11}, 5));
  // clang-format off
  ExpectLines({{"*9303077#", "9303=07-7P"}, {"*930307#", "9303=07-7c"}, {"*9303087#", "--P"}, {"*930308#", "--P"},
               {"*9303000#", "--P"}, {"*9303001#", "9303=00-1P"}});
  // clang-format on
  EXPECT_EQ(ImageArea(82)[29], 7);
  EXPECT_EQ(ImageArea(82)[1], 1);

  // 6: the row's mask bits of area 85 record byte 0; "1" only when all of them are set
  PutRow("9306", FieldsRow(kSlotMultiField, 0x11, {0x11, 0x11}, 6, 0, 0x06));
  ExpectLines({{"*930611#", "9306=1-1P"}, {"*93061#", "9306=1-1c"}});
  EXPECT_EQ(Rec85(1)[0], 0x06);
  Rec85(1)[0] = 0x02;
  ExpectLines({{"*93061#", "9306=1-0c"}, {"*930630#", "--P"}});
  PutRow("9307", FieldsRow(kSlotMultiField, 0x11, {0x11, 0x11}, 6));
  ExpectLines({{"*930711#", "--P"}, {"*93071#", "--P"}});

  // 10, 11 and 15 store nothing and show nothing; an unknown variant has no field
  for (uint8_t v : std::initializer_list<uint8_t>{10, 11, 15}) {
    PutRow("9312", FieldsRow(kSlotMultiField, 0x11, {0x11, 0x11}, v));
    ExpectLines({{"*931295#", "9312=9-5P"}, {"*93129#", "9312=9-c"}});
  }
  PutRow("9312", FieldsRow(kSlotMultiField, 0x11, {0x11, 0x11}, 23));
  ExpectLines({{"*931211#", "--P"}, {"*93121#", "--P"}});
}

TEST_F(MultiFields, SlotsWithoutRows) {
  // 109: five flags into the value block bytes 12 and 25
  PutRow("9300", FieldsRow(kSlotShiftedField, 0x05, {0x11, 0x11, 0x11, 0x11, 0x11}));
  uint8_t* values = ImageArea(kAreaSystemValueBlock);
  // clang-format off
  ExpectLines({{"*9300#", "9300=1,1,0,0,1c"}, {"*930001010#", "9300=0,1,0,1,0P"}, {"*9300#", "9300=0,1,0,1,0c"},
               {"*930001012#", "--P"}});
  // clang-format on
  EXPECT_EQ(values[12], 0x20);
  EXPECT_EQ(values[25], 0x40);
  // 111: bits 1-0 of area 63 byte 8 + i
  PutRow("9301", FieldsRow(kSlotPairModeField, 0x11, {0x11, 0x11}));
  ExpectDigitSweep({"9301", "2", [] { return ImageArea(63) + 10; }, 0, 2, 0, 3});
  ExpectLines({{"*930131#", "--P"}});
  // 112: bits 1-0 of area 64 record byte 0, or the whole byte 0 of an area 98 record
  PutRow("9302", FieldsRow(kSlotAuxByte, 0x11, {0x11, 0x11}, 1));
  PutRow("9303", FieldsRow(kSlotAuxByte, 0x11, {0x11, 0x22}, 2));
  ExpectDigitSweep({"9302", "1", [] { return ImageArea(64); }, 0, 2, 0, 2});
  ExpectLines({{"*9303208#", "9303=2-08P"}, {"*93032#", "9303=2-08c"}, {"*9303209#", "--P"}, {"*9303308#", "--P"}});
  EXPECT_EQ(ImageArea(98)[4], 8);
  PutRow("9306", FieldsRow(kSlotAuxByte, 0x11, {0x11, 0x11}, 3));
  ExpectLines({{"*930611#", "--P"}, {"*93061#", "--P"}});
  // 113: twelve line characters into area 62 bytes 10-21
  PutRow("9307", FieldsRow(kSlotTwelveByteField, 0x01, {0x1C}));
  // clang-format off
  ExpectLines({{"*9307#", "9307=            c"}, {"*9307123456789012#", "9307=123456789012P"},
               {"*9307#", "9307=123456789012c"}, {"*930712#", "9307=12P"}, {"*9307#", "9307=12          c"}});
  // clang-format on
  EXPECT_EQ(std::memcmp(ImageArea(62) + 10, "12          ", 12), 0);
  EXPECT_EQ(ImageArea(62)[22], 0);
}

TEST_F(MultiFields, TerminalItemBitsWithTheirLimit) {
  PutRow("9300", FieldsRow(kSlotTerminalItemBit, 0x31, {0x33, 0x03, 0x22, 0x11}));
  auto map = [](int port) { return DestinationRecord(port)[2] | DestinationRecord(port)[3] << 8; };
  // clang-format off
  ExpectLines({{"*9300101105031#", "9300=101,105,03-1P"}, {"*9300103#03#", "9300=103,,03-1c"},
               {"*9300106#03#", "9300=106,,03-0c"}});
  // clang-format on
  for (int port : {1, 2, 3, 4, 9}) EXPECT_EQ(map(port), 0x0004) << port;
  EXPECT_EQ(map(10), 0);
  EXPECT_EQ(PageChangedFlags()[0], 255);
  EXPECT_EQ(PageChangedFlags()[1], 0);
  // the second group, item 00 for all sixteen items, and a single port cleared
  // clang-format off
  ExpectLines({{"*9300137148001#", "9300=137,148,00-1P"}, {"*9300140#050#", "9300=140,,05-0P"},
               {"*9300140#05#", "9300=140,,05-0c"}, {"*9300141#16#", "9300=141,,16-1c"}});
  // clang-format on
  EXPECT_EQ(map(65), 0xFFFF);
  EXPECT_EQ(map(68), 0xFFEF);
  EXPECT_EQ(map(100), 0xFFFF);
  EXPECT_EQ(PageChangedFlags()[1], 255);
  ExpectLines({{"*9300101112000#", "9300=101,112,00-0P"}, {"*9300137148000#", "9300=137,148,00-0P"}});
  EXPECT_EQ(map(1), 0);
  EXPECT_EQ(map(65), 0);
  // invalid forms
  // clang-format off
  ExpectLines({{"*9300801#031#", "--P"}, {"*9300105101031#", "--P"}, {"*9300000#031#", "--P"},
               {"*9300101#171#", "--P"}, {"*9300101#032#", "--P"}, {"*9300101105#03#", "--P"},
               {"*9300101#00#", "--P"}});
  // clang-format on

  // an item may stand on at most 50 terminals: 48 outside the range already hold item 5
  for (int port = 129 - 48; port <= 128; ++port) DestinationRecord(port)[2] = 0x10;
  ExpectLines({{"*9300101103051#", "--P"}, {"*9300101102051#", "9300=101,102,05-1P"}});
  EXPECT_EQ(map(3), 0);
  EXPECT_EQ(map(2), 0x0010);
  // item 00 counts every item; clearing is never refused
  ExpectLines({{"*9300103#001#", "--P"}, {"*9300101102050#", "9300=101,102,05-0P"}});
}

TEST_F(MultiFields, PointedChangeVariantsWithoutRows) {
  PutRow("9300", DigitRow(kSlotPointedChangeField, 1));
  PutRow("9301", DigitRow(kSlotPointedChangeField, 4, 3));
  PutRow("9302", DigitRow(kSlotPointedChangeField, 3));
  PutRow("9303", DigitRow(kSlotPointedChangeField, 4, 17));
  ExpectDigitSweep({"9300", "", [] { return WatchedSettingBytes + 25; }, 0, 4, 0, 6});
  EXPECT_EQ(SettingsChangedFlag(), 0);
  ExpectDigitSweep({"9301", "", [] { return WatchedSettingBytes + 3; }, 0, 3, 0, 6});
  EXPECT_EQ(SettingsChangedFlag(), 255);
  ExpectLines(
      {{"*93025#", "9302=5P"}, {"*9302#", "9302=c"}, {"*93027#", "--P"}, {"*93031#", "--P"}, {"*9303#", "--P"}});
}

}  // namespace
