// Group fields, the *082 numbering plan seen through the owner lookup, the unit type (slots 90-99).
#include <gtest/gtest.h>

#include "engine/change_marks.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

class GroupNumbering : public HandlerTest {};

uint8_t* TerminalNumber(int port) { return ImageArea(17) + 8 * (port - 1); }
uint8_t* ClassTable() { return ImageArea(14); }

TEST_F(GroupNumbering, MemberBitsOfOneOrBothArrays) {
  // clang-format off
  ExpectLines({
      {"*11003#1#", "110=03,,1-1c"}, {"*11003#2#", "110=03,,2-0c"}, {"*11703#1#", "117=03,,1-1c"},
      {"*11003#01#", "110=03,,0-1P"},                 // all six members, both arrays
      {"*11703#20#", "117=03,,2-0P"},                 // the second array only
      {"*11003#2#", "110=03,,2-1c"}, {"*11703#2#", "117=03,,2-0c"},
      {"*110010851#", "110=01,08,5-1P"},
      {"*11003#71#", "--P"}, {"*11003#12#", "--P"}, {"*110034#11#", "--P"}, {"*110050311#", "--P"},
      {"*11009#11#", "--P"}, {"*11000#11#", "--P"}, {"*1100108#1#", "--P"}, {"*11003#0#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(GroupRecord(3)[4], 0xFC);
  EXPECT_EQ(GroupRecord(3)[12], 0xF4);
  for (int g : {1, 2, 4, 8}) {
    EXPECT_EQ(GroupRecord(g)[4], 0x44) << g;  // member 5 is bit 6
    EXPECT_EQ(GroupRecord(g)[12], 0x44) << g;
  }
  // a series entry goes on at the member: the next digits are the next member of the group
  ExpectLines({{"*11004#50#21#", "110=04,,2-1P"}});
  EXPECT_EQ(GroupRecord(4)[4], 0x0C);
}

TEST_F(GroupNumbering, LevelAndNibblesOverAGroupRange) {
  // clang-format off
  ExpectLines({
      {"*11203##", "112=03,-1c"}, {"*11203#4#", "112=03,-4P"}, {"*11203##", "112=03,-4c"},
      {"*11203#5#", "--P"}, {"*11203#0#", "--P"}, {"*1120108#2#", "--P"}, {"*11201082#", "112=01,08-2P"},
      {"*64101##", "641=01,-01c"}, {"*64101#07#", "641=01,-07P"}, {"*64101##", "641=01,-07c"},
      {"*64101#00#", "--P"}, {"*64101#08#", "--P"}, {"*641020803#", "641=02,08-03P"},
      {"*65101##", "651=01,-00c"}, {"*65101#03#", "651=01,-03P"}, {"*65101#04#", "--P"},
      {"*6510102#02#", "--P"},  // the range form is not shown
      {"*651012#03#", "--P"},   // a last group of one digit
  });
  // clang-format on
  EXPECT_EQ(GroupRecord(3)[2], 0x31);  // level 2 kept less one, under class 3
  EXPECT_EQ(GroupRecord(1)[2], 0x71);
  EXPECT_EQ(ImageArea(53)[13], 3);
  EXPECT_EQ(ImageArea(53)[16 + 13], 0);
}

TEST_F(GroupNumbering, PortPairsAndTheClassCheck) {
  // clang-format off
  ExpectLines({
      {"*33301##", "333=01,-000,000c"},
      {"*33301#101#", "333=01,-101,P"}, {"*33301##", "333=01,-101,101c"},
      {"*33301#101137#", "333=01,-101,137P"},
      {"*3330108112000#", "333=01,08-112,000P"},
      {"*33301#113#", "--P"}, {"*33301#801#", "--P"}, {"*3330108##", "--P"},
  });
  // clang-format on
  for (int g = 1; g <= 8; ++g) {
    EXPECT_EQ(GroupRecord(g)[9], 36) << g;
    EXPECT_EQ(GroupRecord(g)[17], 0) << g;
    EXPECT_EQ(GroupRecord(g)[8], 0) << g;
  }

  // Groups start in class 1, and every port carries every class bit after a reset.
  // clang-format off
  ExpectLines({
      {"*32301#101#", "323=01,-101,P"},
      {"*642101#010#", "642=101,,01-0P"}, {"*32301#101#", "--P"}, {"*32301#137101#", "--P"},
      {"*64101#03#", "641=01,-03P"}, {"*32301#101#", "323=01,-101,P"},
      {"*642101#030#", "642=101,,03-0P"}, {"*32301#101#", "--P"}, {"*32301#000#", "323=01,-000,P"},
      {"*642101#031#", "642=101,,03-1P"}, {"*32301#101#", "323=01,-101,P"},
  });
  // clang-format on
  EXPECT_EQ(GroupRecord(1)[8], 1);
  EXPECT_EQ(GroupRecord(1)[16], 1);

  GroupRecord(2)[2] = 0x00;  // class 0 takes any port
  ExpectLines({{"*642102#020#", "642=102,,02-0P"}, {"*32302#102#", "323=02,-102,P"}});
  GroupRecord(3)[2] = 0x20;
  ExpectLines({{"*642103#020#", "642=103,,02-0P"}, {"*3230203#103#", "--P"}});  // group 3 refuses: nothing stored
  EXPECT_EQ(GroupRecord(2)[8], 2);
  EXPECT_EQ(GroupRecord(3)[8], 0);
}

TEST_F(GroupNumbering, NumberPlanOwnersAndShows) {
  // clang-format off
  ExpectLines({
      {"*082101#", "082=101-10c"}, {"*082112#", "082=112-21c"}, {"*082148#", "082=148-c"}, {"*082805#", "082=805-c"},
      {"*082700#", "082=700-70c"}, {"*082601#", "082=601-c"}, {"*082821#", "082=821-c"},
      {"*082999#", "--P"}, {"*082000#", "--P"}, {"*082704#", "--P"}, {"*082605#", "--P"},
      {"*082822#", "--P"}, {"*082113#", "--P"}, {"*082816#", "--P"},
  });
  // clang-format on
}

TEST_F(GroupNumbering, NumberPlanGivesANumberOneOwner) {
  ClassTable()[2] = 2;      // numbers that begin with 2 have three digits
  ImageArea(16)[1] = 0x2A;  // owner 701 holds 20, a prefix of 201
  // clang-format off
  ExpectLines({
      {"*082102201#", "082=102-201P"}, {"*082102#", "082=102-201c"},
      {"*082101201#", "082=101-201P"}, {"*082101#", "082=101-201c"},
      {"*082102#", "082=102-c"}, {"*082701#", "082=701-c"},
      {"*08210120#", "--P"}, {"*0821012011#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(TerminalNumber(1)[0], 0x2A);
  EXPECT_EQ(TerminalNumber(1)[1], 0x10);
  EXPECT_EQ(DestinationRecord(1)[0], 0x2A);
  EXPECT_EQ(DestinationRecord(1)[1], 0x10);
  EXPECT_EQ(DestinationRecord(2)[0], 0);
  EXPECT_EQ(PageChangedFlags()[0], 255);

  ExpectLines({{"*082805202#", "082=805-202P"}, {"*082805#", "082=805-202c"}});
  EXPECT_EQ(DestinationRecord(134)[0], 0x2A);
  EXPECT_EQ(DestinationRecord(134)[1], 0x20);
  EXPECT_EQ(PageChangedFlags()[2], 255);

  // "999" stores nothing and leaves the number to nobody
  ExpectLines({{"*082999201#", "082=999-201P"}, {"*082101#", "082=101-c"}, {"*082805#", "082=805-202c"}});
  EXPECT_EQ(TerminalNumber(1)[0], 0);
  EXPECT_EQ(DestinationRecord(1)[0], 0);
}

// The owner lookup of *010 sees every number that *082 gives and takes away.
TEST_F(GroupNumbering, NumberPlanSeenThroughTheOwnerLookup) {
  ClassTable()[2] = 2;  // numbers that begin with 2 have three digits
  // clang-format off
  ExpectLines({
      {"*01010##", "010=10-101c"}, {"*010201##", "010=201-99c"},
      {"*082102201#", "082=102-201P"}, {"*010201##", "010=201-102c"},
      {"*082101201#", "082=101-201P"}, {"*010201##", "010=201-101c"}, {"*01010##", "010=10-99c"},
      {"*082805202#", "082=805-202P"}, {"*010202##", "010=202-805c"},
      {"*082999201#", "082=999-201P"}, {"*010201##", "010=201-99c"}, {"*010202##", "010=202-805c"},
      {"*01070##", "010=70-700c"}, {"*08210370#", "082=103-70P"}, {"*01070##", "010=70-103c"},
      {"*082700#", "082=700-c"},
      {"*0109##", "010=9-14c"}, {"*0828219#", "082=821-9P"}, {"*0109##", "010=9-99c"},  // feature code 9 goes too
  });
  // clang-format on
}

TEST_F(GroupNumbering, NumberPlanFixedOwners) {
  ExpectLines({{"*0827025#", "--P"}});  // 5 begins two-digit numbers after a reset
  ClassTable()[5] = 0;
  // clang-format off
  ExpectLines({
      {"*0827025#", "082=702-5P"}, {"*082702#", "082=702-5c"}, {"*0827045#", "--P"},
      {"*0828219#", "082=821-9P"}, {"*082821#", "082=821-9c"}, {"*0828229#", "--P"}, {"*0828009#", "--P"},
      {"*08260112#", "082=601-12P"}, {"*082601#", "082=601-12c"}, {"*08260512#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(16)[2], 0x50);
  EXPECT_EQ(DialCodes800[21], 0x90);
  EXPECT_EQ(ImageArea(16)[104], 0x12);
  EXPECT_EQ(ImageArea(16)[105], 0x00);

  ClassTable()[3] = 3;  // four digits: a 7yy owner does not take them, a group does
  ExpectLines({{"*0827023456#", "--P"}, {"*0828153456#", "082=815-3456P"}, {"*082815#", "082=815-3456c"}});
  // 601 took 12 from port 103; port 112 takes it from 601
  // clang-format off
  ExpectLines({{"*082103#", "082=103-c"}, {"*08211212#", "082=112-12P"}, {"*082601#", "082=601-c"},
               {"*082112#", "082=112-12c"}});
  // clang-format on
}

TEST_F(GroupNumbering, UnitTypeOfACabinet) {
  ExpectLines({{"*01113#", "011=13-255c"}, {"*01115#", "--P"}, {"*01110#", "--P"}, {"*01140#", "--P"}});
  SlotUnitTypeTable[8] = 5;  // cabinet 13 is card slot 8
  ExpectLines({{"*01113#", "011=13-005c"}});
  SlotUnitTypeTable[8] = 31;
  const uint8_t circuits[] = {1, 2, 3, 40};
  for (int i = 0; i < 4; ++i) SlotCircuitTable[8 * 4 + i] = circuits[i];
  ExpectLines({{"*01113#", "011=13-001,002,003,040c"}});
}

TEST_F(GroupNumbering, MaskFlagOverTwelveRecords) {
  FlagRecord(3)[0] = 0x05;
  // clang-format off
  ExpectLines({
      {"*01601##", "016=01,-0c"}, {"*01601121#", "016=01,12-1P"}, {"*01612##", "016=12,-1c"},
      {"*01613#1#", "--P"}, {"*01601#2#", "--P"}, {"*016011#1#", "--P"}, {"*0160112#", "--P"},
      {"*01605#0#", "016=05,-0P"},
  });
  // clang-format on
  for (int e = 1; e <= 12; ++e) EXPECT_EQ(FlagRecord(e)[0], e == 3 ? 0x85 : e == 5 ? 0 : 0x80) << e;
  EXPECT_EQ(FlagRecordTable[52], 0x80);  // records stand 52 bytes apart
}

TEST_F(GroupNumbering, EntryFlagBytes) {
  // clang-format off
  ExpectLines({
      {"*01700#", "017=00-0c"}, {"*017001#", "017=00-1P"}, {"*01700#", "017=00-1c"}, {"*01800#", "018=00-00c"},
  });
  // clang-format on
  EXPECT_EQ(EntryFlagByte, 0x80);
  EntryFlagByte = 0x82;
  ExpectLines({{"*01800#", "018=00-10c"}, {"*017000#", "017=00-0P"}});
  EXPECT_EQ(EntryFlagByte, 0x02);

  // indexes 1 and 2 go through a terminal number; 0 and numbers past 128 name no terminal
  ExpectLines({{"*017011#", "--P"}, {"*01701#", "--P"}, {"*01801#", "--P"}});
  FlagTerminalNumbers[0] = 5;
  EntryRecords[4].terminal[2] = 0x01;
  ExpectLines({{"*017011#", "017=01-1P"}, {"*01701#", "017=01-1c"}, {"*01801#", "018=01-01c"}});
  EXPECT_EQ(EntryRecords[4].terminal[2], 0x81);
  EXPECT_EQ(EntryRecords[0].terminal[2], 0);
  for (uint8_t number : std::initializer_list<uint8_t>{129, 255}) {
    FlagTerminalNumbers[1] = number;
    ExpectLines({{"*017021#", "--P"}, {"*01802#", "--P"}});
  }
  FlagTerminalNumbers[1] = 128;
  ExpectLines({{"*017021#", "017=02-1P"}});
  EXPECT_EQ(EntryRecords[127].terminal[2], 0x80);
  ExpectLines({{"*01703#", "--P"}, {"*017002#", "--P"}});
}

TEST_F(GroupNumbering, DialStringPairsWithoutACommand) {
  PutRow("9300", {kKindOrdinary, 0x32, {0x22, 0x02, 0x11, 0x22, 0x22}, 1, kSlotDialStringPair, 1, 0, 0});
  PutRow("9301", {kKindOrdinary, 0x32, {0x22, 0x02, 0x11, 0x22, 0x22}, 1, kSlotDialStringPair, 2, 0, 0});
  PutRow("9302", {kKindOrdinary, 0x32, {0x22, 0x02, 0x11, 0x22, 0x22}, 1, kSlotDialStringPair, 3, 0, 0});
  // clang-format off
  ExpectLines({
      {"*930001#0#", "9300=01,,0-79,79c"},
      {"*930001#01234#", "9300=01,,0-12,34P"}, {"*930001#0#", "9300=01,,0-12,34c"},
      {"*9300020840579#", "9300=02,08,4-05,79P"}, {"*930008#3#", "9300=08,,3-05,79c"},
      {"*930001#08012#", "--P"}, {"*930001#51212#", "--P"}, {"*930009#01212#", "--P"},
      {"*930001#4#", "--P"}, {"*93000102#0#", "--P"},
      {"*930124#21020#", "9301=24,,2-10,20P"}, {"*930124#2#", "9301=24,,2-10,20c"},
      {"*930201#01212#", "--P"}, {"*930201#0#", "--P"},
  });
  // clang-format on
  const uint8_t* first = ImageArea(121);
  EXPECT_EQ(first[2], 0x21);
  EXPECT_EQ(first[3], 0x43);
  EXPECT_EQ(first[4], 0x97);
  for (int e = 2; e <= 8; ++e) {
    for (int b = 2; b < 10; ++b) ASSERT_EQ(ImageArea(121)[12 * (e - 1) + b], b % 2 == 0 ? 0x5A : 0x97) << e;
  }
  const uint8_t* last = ExtensionDialPairs + 12 * 23;
  EXPECT_EQ(last[4], 0xA1);
  EXPECT_EQ(last[5], 0xA2);
  EXPECT_EQ(last[0], 151);
}

}  // namespace
