// Line ids and value bytes kept unique among lines in use, and the port records (slots 170-179).
#include <gtest/gtest.h>

#include <string>

#include "engine/bit_fields.h"
#include "engine/image.h"
#include "engine/line_regions.h"
#include "engine/regions.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

class LinePorts : public HandlerTest {};

// The line entries the commands reach: "101".."106" are entries 1..6, "109".."112" 7..10.
const int kLines[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

uint8_t LineId(int g) { return LineEntry(g)[0] & 0x1F; }

TEST_F(LinePorts, LineIdOverARange) {
  LineEntry(3)[0] = 0xA0;  // bits 7-5 are kept by every store
  // clang-format off
  ExpectLines({
      {"*9500101##", "9500=101,-00c"},                       // factory default
      {"*9500107#03#", "--P"}, {"*9500108#03#", "--P"}, {"*950010110803#", "--P"},  // no lines 107, 108
      {"*9500113#03#", "--P"}, {"*9500201#03#", "--P"}, {"*9500000#03#", "--P"}, {"*9500137#03#", "--P"},
      {"*950010511003", "9500=105,110-03"}, {"*9500101#32#", "--P"}, {"*950010510103#", "--P"},
      {"*950010111203#", "9500=101,112-03P"},
      {"*9500112##", "9500=112,-03c"}, {"*9500109##", "9500=109,-03c"}, {"*9500101112#", "--P"},
  });
  // clang-format on
  for (int g : kLines) EXPECT_EQ(LineId(g), 3) << g;
  EXPECT_EQ(LineEntry(3)[0], 0xA3);
  EXPECT_EQ(LineEntry(11)[0], 0);  // beyond the lines the commands reach
}

TEST_F(LinePorts, LinePairStaysUniqueAmongLinesInUse) {
  // line 102 takes id 05 and the value byte of line 101 (32): the pair (32, 05) is now used
  // clang-format off
  ExpectLines({
      {"*9500102#05#", "9500=102,-05P"}, {"*950210200#", "9502=102-00P"},
      {"*9500101#05#", "--P"}, {"*9500101#04#", "9500=101,-04P"}, {"*9500101#05#", "--P"},
      {"*950210299#", "9502=102-99P"}, {"*9502102#", "9502=102-99c"},  // out of use: no longer counted
      {"*9500101#05#", "9500=101,-05P"},
      {"*9500102#05#", "9500=102,-05P"},    // a line out of use is not checked itself
      {"*950210200#", "--P"},               // coming back into use with (32, 05) collides with 101
      {"*950210201#", "9502=102-01P"},
  });
  // clang-format on
  EXPECT_EQ(LineEntry(1)[1], 32);
  EXPECT_EQ(LineEntry(2)[1], 33);
  EXPECT_EQ(LineStatus(2), 0);
}

TEST_F(LinePorts, RangeFormsCompareLowerLinesByValueOnly) {
  // the range forms compare the lines below the edited one without their id (kept as the unit
  // does it); the single form compares the whole pair
  ExpectLines({{"*9500102#03#", "9500=102,-03P"}, {"*950210200#", "9502=102-00P"}});  // line 102: (32, 3)
  // clang-format off
  ExpectLines({
      {"*950010210307#", "--P"},            // line 101 below holds value byte 32, whatever its id
      {"*9500102#07#", "9500=102,-07P"},    // (32, 7) is free
      {"*950010110207#", "--P"},            // line 101 sees line 102 above it with (32, 7)
      {"*950010110206#", "--P"},            // and line 102 sees line 101's value byte below it
      {"*950010310406#", "9500=103,104-06P"},
  });
  // clang-format on
  EXPECT_EQ(LineId(1), 0);
  EXPECT_EQ(LineId(2), 7);
  EXPECT_EQ(LineId(3), 6);
  EXPECT_EQ(LineId(4), 6);
}

TEST_F(LinePorts, HighPartOfTheValueByte) {
  // clang-format off
  ExpectLines({
      {"*9501101##", "9501=101,-1c"}, {"*9501109##", "9501=109,-1c"},  // value bytes 32 and 40
      {"*9501101#2#", "9501=101,-2P"}, {"*9501101#8#", "--P"}, {"*9501101102#", "--P"},
      {"*95011021043#", "9501=102,104-3P"},
      {"*950210501#", "9502=105-01P"},   // line 105: 33
      {"*9501105#3#", "--P"},            // 96 + 1 with id 0 is line 102's pair
      {"*9501105#4#", "9501=105,-4P"},
  });
  // clang-format on
  EXPECT_EQ(LineEntry(1)[1], 64);
  EXPECT_EQ(LineEntry(2)[1], 97);
  EXPECT_EQ(LineEntry(3)[1], 98);
  EXPECT_EQ(LineEntry(4)[1], 99);
  EXPECT_EQ(LineEntry(5)[1], 129);
  // a range compares the lower lines' low parts and ids only: line 101 (64, low part 0) blocks
  // line 106 (32, low part 0) in a range, not on its own
  ExpectLines({{"*950210600#", "9502=106-00P"}, {"*95011061091#", "--P"}, {"*9501106#1#", "9501=106,-1P"}});
  EXPECT_EQ(LineEntry(6)[1], 32);
}

TEST_F(LinePorts, LowPartAndLinesOutOfUse) {
  // on the factory defaults line 106 holds value byte 37 = 32 + 5 with id 0
  // clang-format off
  ExpectLines({
      {"*9502101#", "9502=101-00c"}, {"*950210132#", "--P"}, {"*950210150#", "--P"},
      {"*950210105#", "--P"},  // 32 + 5: line 106's pair
      {"*950210107#", "9502=101-07P"}, {"*9502101#", "9502=101-07c"}, {"*9501101##", "9501=101,-1c"},
  });
  // clang-format on
  EXPECT_EQ(LineEntry(1)[1], 39);  // the high part stays in place
  // clang-format off
  ExpectLines({
      {"*950210199#", "9502=101-99P"}, {"*9502101#", "9502=101-99c"}, {"*9501101##", "9501=101,-1c"},
  });
  // clang-format on
  EXPECT_EQ(LineEntry(1)[1], 32);
  EXPECT_EQ(LineStatus(1), kLineOutOfUse);
  // clang-format off
  ExpectLines({
      {"*9500106#01#", "9500=106,-01P"}, {"*950210105#", "9502=101-05P"}, {"*9502101#", "9502=101-05c"},
  });
  // clang-format on
  EXPECT_EQ(LineEntry(1)[1], 37);
  EXPECT_EQ(LineStatus(1), 0);  // back in use
  ExpectLines({{"*950210700#", "--P"}, {"*9502000#", "--P"}, {"*9502113#", "--P"}});
}

TEST_F(LinePorts, PortValueUniqueAmongThePorts) {
  // port 137 is internal port 65, 138 is 66
  // clang-format off
  ExpectLines({
      {"*9521137#", "9521=137-c"}, {"*9521137123456789#", "9521=137-123456789P"},
      {"*9521137#", "9521=137-123456789c"},
      {"*9521138123456789#", "9521=138-123456789P"}, {"*9521137#", "9521=137-c"},
      {"*9521138#", "9521=138-123456789c"},
      {"*952113712345#", "--P"}, {"*9521137268435456#", "--P"}, {"*952113700#", "--P"},
      {"*9521137268435455#", "9521=137-268435455P"}, {"*9521137000000001#", "9521=137-000000001P"},
      {"*9521101123456789#", "--P"}, {"*9521000123456789#", "--P"}, {"*9521112#", "--P"},
      {"*95211380#", "9521=138-0P"}, {"*9521138#", "9521=138-c"},
  });
  // clang-format on
  EXPECT_EQ(LoadDword(PortRecord16(65)), 1u);
  EXPECT_EQ(PortRecord16(65)[13] & 0x80, 0x80);
  EXPECT_EQ(LoadDword(PortRecord16(66)), 0u);
  EXPECT_EQ(PortRecord16(66)[13] & 0x80, 0);
}

TEST_F(LinePorts, PortMarkingFollowsTheLeadTerminal) {
  PortRecord16(66)[13] = 0x01;                                      // bits other than 7 are kept
  EntryRecords[0].terminal[0] = EntryRecords[0].terminal[1] = 255;  // terminal 1 leads ports 65-68
  ExpectLines({{"*9521138123456789#", "9521=138-123456789P"}});
  EXPECT_EQ(EntryRecords[65].terminal[0], kNoTerminalHere);  // a value that is set marks nothing
  ExpectLines({{"*9521137123456789#", "9521=137-123456789P"}});
  EXPECT_EQ(EntryRecords[65].terminal[0], 255);  // port 66 gave its value up
  EXPECT_EQ(EntryRecords[65].terminal[1], 255);
  EXPECT_EQ(PortRecord16(66)[13], 0x01);
  EXPECT_EQ(EntryRecords[64].terminal[0], kNoTerminalHere);
  ExpectLines({{"*95211370#", "9521=137-0P"}});
  EXPECT_EQ(EntryRecords[64].terminal[0], 255);
  // a lead that is not marked marks nothing
  ExpectLines({{"*95211480#", "9521=148-0P"}});
  EXPECT_EQ(EntryRecords[99].terminal[0], kNoTerminalHere);
}

TEST_F(LinePorts, PortCodeBytes) {
  // clang-format off
  ExpectLines({
      {"*953013714011#", "9530=137,140-11P"}, {"*9530140##", "9530=140,-11c"}, {"*9530141##", "9530=141,-00c"},
      {"*9530137#09#", "--P"}, {"*9530137#15#", "--P"}, {"*9530137#20#", "--P"}, {"*9530137#25#", "--P"},
      {"*9530101#11#", "--P"}, {"*9530112#11#", "--P"}, {"*953014013711#", "--P"}, {"*9530137140#", "--P"},
      {"*953013714824#", "9530=137,148-24P"}, {"*9530141#00#", "9530=141,-00P"},
  });
  // clang-format on
  for (int port : {65, 66, 67, 68, 74, 75, 76, 97, 98, 99, 100}) EXPECT_EQ(PortRecord16(port)[15], 0x24) << port;
  EXPECT_EQ(PortRecord16(73)[15], 0x00);
}

TEST_F(LinePorts, PortFourDigitNumbers) {
  // clang-format off
  ExpectLines({
      {"*9523137##", "9523=137,-440c"},  // factory default
      {"*9523137#440#", "9523=137,-440P"}, {"*9523137#0#", "9523=137,-0P"}, {"*9523137##", "9523=137,-c"},
      {"*9523137#0440", "9523=137,-0440"}, {"*9523137#0440#", "9523=137,-0440P"},
      {"*9523137##", "9523=137,-0440c"},
      {"*95231381487#", "9523=138,148-7P"}, {"*9523148##", "9523=148,-7c"},
      {"*9523101#1#", "--P"}, {"*9523000#1#", "--P"}, {"*95231481371#", "--P"}, {"*9523137148#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(PortRecord16(65)[11], 0xA4);
  EXPECT_EQ(PortRecord16(65)[12], 0x4A);
  EXPECT_EQ(PortRecord16(66)[11], 0x70);
  EXPECT_EQ(PortRecord16(66)[12], 0x00);

  // variant 0 reads its addresses as empty codes and refuses everything
  PutRow("9300", FieldsRow(kSlotPortFourDigitNumber, 0x21, {0x33, 0x03, 0x14}, 0));
  PutRow("9301", FieldsRow(kSlotPortFourDigitNumber, 0x21, {0x33, 0x03, 0x14}, 2));
  // clang-format off
  ExpectLines({{"*9300000#12#", "--P"}, {"*9300137#12#", "--P"}, {"*9300000##", "--P"},
               {"*9301137#12#", "--P"}, {"*9301137##", "--P"}});
  // clang-format on
}

TEST_F(LinePorts, HandlersNoRowSelects) {
  // slots 172 and 173 take no address
  PutRow("9300", FieldsRow(kSlotLineEntryPortB, 0x11, {0x33, 0x11}));
  PutRow("9301", FieldsRow(kSlotLineEntryPortC, 0x11, {0x33, 0x11}));
  ExpectLines({{"*93000001#", "--P"}, {"*9300000#", "--P"}, {"*93011011#", "--P"}, {"*9301000#", "--P"}});

  // slot 174: two numbers of eight hexadecimal characters in image area 78
  PutRow("9302", {kKindHexData, 0x11, {0x11, 0x88}, 1, kSlotHexNumber, 0, 0, 0});
  // clang-format off
  ExpectLines({
      {"*930220123ABCD#", "9302=2-0123ABCDP"}, {"*93022#", "9302=2-0123ABCDc"}, {"*93021#", "9302=1-00000000c"},
      {"*930230123ABCD#", "--P"}, {"*93020#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(78)[4], 0x01);
  EXPECT_EQ(ImageArea(78)[7], 0xCD);
  EXPECT_EQ(ImageArea(78)[3], 0x00);

  // slot 177: a five-digit number kept unique among the ports
  PutRow("9303", FieldsRow(kSlotPortShortNumber, 0x11, {0x33, 0x15}));
  EntryRecords[0].terminal[0] = EntryRecords[0].terminal[1] = 255;
  // clang-format off
  ExpectLines({
      {"*9303137123#", "9303=137-123P"}, {"*9303137#", "9303=137-123c"},
      {"*9303138123#", "9303=138-123P"}, {"*9303137#", "9303=137-c"}, {"*9303138#", "9303=138-123c"},
      {"*93031380123#", "--P"}, {"*9303101123#", "--P"},
      {"*930313898765#", "9303=138-98765P"}, {"*93031380#", "9303=138-0P"}, {"*9303138#", "9303=138-c"},
  });
  // clang-format on
  EXPECT_EQ(EntryRecords[64].terminal[0], 255);  // port 65 lost its number
  EXPECT_EQ(EntryRecords[65].terminal[0], 255);
  EXPECT_EQ(PortRecord16(66)[4], 0);
}

}  // namespace
