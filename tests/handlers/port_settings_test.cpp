// Per-port settings over a port range, *351's dial strings, *009's counters (slots 70-79, 161).
#include <gtest/gtest.h>

#include "engine/image.h"
#include "engine/regions.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

class PortSettings : public HandlerTest {};

// Internal ports of the typed codes: 101-104 are 1-4, 105-108 are 9-12, 109-112 are 33-36;
// 137-148 are the same plus 64.
constexpr int kTypedPorts[] = {1, 2, 3, 4, 9, 10, 11, 12, 33, 34, 35, 36};
constexpr int kUntypedPorts[] = {5, 8, 13, 32, 37, 64};

uint8_t* PortTable12(int port) { return ImageArea(52) + 12 * (port - 1); }
uint8_t* PortTable116(int port) { return ImageArea(83) + 116 * (port - 1); }
uint8_t* DialString(int n) { return ImageArea(97) + 4 * (n - 1); }

TEST_F(PortSettings, LevelPairOverAPortRange) {
  TerminalRecord(2)[20] = 0xF8;
  // clang-format off
  ExpectLines({
      {"*140101##", "140=101,-0,0c"},
      {"*140101#3#", "140=101,-3,P"},  // a blank second level takes the first
      {"*140101##", "140=101,-3,3c"},
      {"*14010111225#", "140=101,112-2,5P"},
      {"*140112##", "140=112,-2,5c"},
      {"*140101112##", "--P"},        // a range is not shown
      {"*140101#7#", "--P"}, {"*140101#27#", "--P"}, {"*14011210113#", "--P"},
      {"*140801#3#", "--P"}, {"*140000#3#", "--P"}, {"*14010111#3#", "--P"},
  });
  // clang-format on
  for (int p : kTypedPorts) {
    EXPECT_EQ(TerminalRecord(p)[20] & 7, 2) << p;
    EXPECT_EQ(TerminalRecord(p)[28] & 7, 5) << p;
  }
  EXPECT_EQ(TerminalRecord(2)[20], 0xFA);  // the bits above the level stay
  for (int p : kUntypedPorts) EXPECT_EQ(TerminalRecord(p)[20], 0) << p;
}

TEST_F(PortSettings, ItemBitsOfByteFour) {
  // clang-format off
  ExpectLines({
      {"*113101#1#", "113=101,,1-1c"},           // factory default: all set
      {"*11310114800#", "113=101,148,0-0P"},     // item 0: all eight bits, both groups
      {"*113137#4#", "113=137,,4-0c"},
      {"*113101#31#", "113=101,,3-1P"}, {"*113101#3#", "113=101,,3-1c"},
      {"*113101#0#", "--P"},                     // item 0 is not shown
      {"*113101#51#", "--P"}, {"*113101#12#", "--P"}, {"*113801#11#", "--P"},
      {"*1131011481#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(TerminalRecord(1)[4], 0x04);
  for (int p : kTypedPorts) {
    EXPECT_EQ(TerminalRecord(p + 64)[4], 0) << p;
    if (p != 1) {
      EXPECT_EQ(TerminalRecord(p)[4], 0) << p;
    }
  }
  for (int p : kUntypedPorts) EXPECT_EQ(TerminalRecord(p)[4], 255) << p;  // between the codes
}

TEST_F(PortSettings, LineCountersAreClearedAndShown) {
  const uint8_t counts[] = {1, 2, 3, 250};
  for (int i = 0; i < 4; ++i) LineCounterTable[i] = counts[i];
  ExpectLines({{"*009101##", "009=101,-001,002,003,250c"}, {"*009101#00#", "009=101,-00P"}});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(LineCounterTable[i], 0);
  EXPECT_EQ(KeyContext.result, 5);
  EXPECT_EQ(KeyContext.request_byte, 1);

  for (int port : {9, 36, 37}) LineCounterTable[4 * (port - 1) + 2] = 7;
  ExpectLines({{"*00910511200#", "009=105,112-00P"}});
  EXPECT_EQ(LineCounterTable[4 * 8 + 2], 0);
  EXPECT_EQ(LineCounterTable[4 * 35 + 2], 0);
  EXPECT_EQ(LineCounterTable[4 * 36 + 2], 7);  // past the last line
  EXPECT_EQ(KeyContext.request_byte, 9);       // the first line of the command

  // clang-format off
  ExpectLines({
      {"*009101#01#", "--P"}, {"*009000#00#", "--P"}, {"*00911210100#", "--P"},
      {"*009137#00#", "--P"}, {"*009101112##", "--P"},
  });
  // clang-format on
}

TEST_F(PortSettings, NibblesOfLinesAndTerminals) {
  // clang-format off
  ExpectLines({
      {"*325101##", "325=101,-00c"}, {"*710101##", "710=101,-01c"}, {"*718137##", "718=137,-00c"},
      {"*325101#04#", "325=101,-04P"}, {"*325101##", "325=101,-04c"},
      {"*325101#05#", "--P"}, {"*325137#01#", "--P"},       // lines are 101..112 only
      {"*710137#03#", "710=137,-03P"}, {"*710101#00#", "--P"}, {"*710101#04#", "--P"},
      {"*71813714803#", "718=137,148-03P"}, {"*718148##", "718=148,-03c"}, {"*718137#04#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(TerminalRecord(1)[3], 0x84);  // the high nibble stays
  EXPECT_EQ(TerminalRecord(65)[2], 0x83);
  for (int p : kTypedPorts) EXPECT_EQ(ImageArea(127)[4 * (p + 63)], 3) << p;
  EXPECT_EQ(ImageArea(127)[4 * 68], 0);  // internal port 69 is no typed code
  EXPECT_EQ(ImageArea(127)[4 * 64 + 1], 1);
}

TEST_F(PortSettings, ClassBitsOfALine) {
  // clang-format off
  ExpectLines({
      {"*642101#03#", "642=101,,03-1c"},
      {"*642101#030#", "642=101,,03-0P"}, {"*642101#03#", "642=101,,03-0c"},
      {"*642101#00#", "--P"},                     // class 00 is not shown
      {"*642101#081#", "--P"}, {"*642137#011#", "--P"}, {"*642101#012#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(TerminalRecord(1)[5], 0xF7);
  ExpectLines({{"*642101112000#", "642=101,112,00-0P"}});
  for (int p : kTypedPorts) {
    EXPECT_EQ(TerminalRecord(p)[5], 0x01) << p;  // bits 1..15 cleared, bit 0 kept
    EXPECT_EQ(TerminalRecord(p)[6], 0x00) << p;
  }
  ExpectLines({{"*642101#071#", "642=101,,07-1P"}});
  EXPECT_EQ(TerminalRecord(1)[5], 0x81);
}

TEST_F(PortSettings, LineAndTerminalFields) {
  // clang-format off
  ExpectLines({
      {"*9140101##", "9140=101,-1c"}, {"*520101##", "520=101,-0c"}, {"*701101##", "701=101,-0c"},
      {"*9140101#2#", "9140=101,-2P"}, {"*9140101#0#", "--P"}, {"*9140101#3#", "--P"},
      {"*5201011122#", "520=101,112-2P"}, {"*520137#3#", "--P"},
      {"*701101#4#", "701=101,-4P"}, {"*701101##", "701=101,-4c"}, {"*9140101##", "9140=101,-2c"},
      {"*701101#5#", "--P"}, {"*701137#1#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(PortTable8Record(1)[1], 0x24);
  for (int p : kTypedPorts) EXPECT_EQ(PortTable8Record(p)[0], 0x20) << p;
  EXPECT_EQ(PortTable8Record(5)[0], 0);

  // the variants that no command selects
  const CommandRow row = {kKindOrdinary, 0x21, {0x33, 0x03, 0x11}, 1, kSlotTerminalLineFields, 1, 0, 0};
  for (uint8_t v : std::initializer_list<uint8_t>{1, 2, 3, 0, 7}) {
    CommandRow r = row;
    r.variant = v;
    PutRow(v == 1 ? "9300" : v == 2 ? "9301" : v == 3 ? "9302" : v == 0 ? "9303" : "9304", r);
  }
  // clang-format off
  ExpectLines({
      {"*9300101#3#", "9300=101,-3P"}, {"*9300101##", "9300=101,-3c"}, {"*9300137#1#", "--P"},
      {"*9301137#2#", "9301=137,-2P"}, {"*9301137#4#", "--P"},
      {"*9302101#1#", "9302=101,-1P"}, {"*9302101#2#", "--P"}, {"*9302101##", "9302=101,-1c"},
      {"*9303101#1#", "--P"}, {"*9303101##", "--P"}, {"*9304101#1#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(PortTable12(1)[10], 0x03);
  EXPECT_EQ(PortTable12(65)[9], 0x02);
  EXPECT_EQ(PortTable8Record(1)[1], 0x25);
}

TEST_F(PortSettings, TwentyFourFlagsWithTheirItemZeroForm) {
  // clang-format off
  ExpectLines({
      {"*366101#00#", "366=101,,00-1c"},            // all 24 flags set after a reset
      {"*366101#001#", "366=101,,00-1P"}, {"*366101#00#", "366=101,,00-1c"},
      {"*366101#050#", "366=101,,05-0P"}, {"*366101#05#", "366=101,,05-0c"},
      {"*366101#00#", "--P"},                        // the flags no longer agree
      {"*366101#240#", "366=101,,24-0P"}, {"*366101#23#", "366=101,,23-1c"},
      {"*366101#251#", "--P"}, {"*366801#011#", "--P"}, {"*366101112#05#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(PortTable116(1)[1], 0xEF);
  EXPECT_EQ(PortTable116(1)[3], 0x7F);
  // clang-format off
  ExpectLines({
      {"*36610111200#", "--P"},                     // 101 differs from the others
      {"*366101112000#", "366=101,112,00-0P"}, {"*36610111200#", "366=101,112,00-0c"},
      {"*366101#00#", "366=101,,00-0c"},
  });
  // clang-format on
  for (int b = 1; b <= 3; ++b) EXPECT_EQ(PortTable116(36)[b], 0) << b;
  EXPECT_EQ(PortTable116(65)[1], 255);
  // a series entry goes on at the item: the next digits are the next item of the same port
  ExpectLines({{"*366137#051#060#", "366=137,,06-0P"}});
  EXPECT_EQ(PortTable116(65)[1], 0xDF);

  // variants 1 and 2: bytes 0-2 and 12-14 of image area 69 (records 1-4 set after a reset)
  PutRow("9300", {kKindOrdinary, 0x31, {0x33, 0x03, 0x22, 0x11}, 1, kSlotTerminalItemFlags, 1, 0, 0});
  PutRow("9301", {kKindOrdinary, 0x31, {0x33, 0x03, 0x22, 0x11}, 1, kSlotTerminalItemFlags, 2, 0, 0});
  // clang-format off
  ExpectLines({
      {"*930010110400#", "9300=101,104,00-1c"}, {"*930010110500#", "--P"},
      {"*9301101#020#", "9301=101,,02-0P"}, {"*9301101#02#", "9301=101,,02-0c"},
      {"*9301101#03#", "9301=101,,03-1c"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(69)[12], 0xFD);
  EXPECT_EQ(ImageArea(69)[0], 255);  // the flags of variant 1 stay
}

TEST_F(PortSettings, PartnerLine) {
  // clang-format off
  ExpectLines({
      {"*707101##", "707=101,-000c"}, {"*707101#112#", "707=101,-112P"}, {"*707101##", "707=101,-112c"},
      {"*707101#137#", "--P"}, {"*707101#113#", "--P"},
      {"*707101104105#", "707=101,104-105P"}, {"*707101#000#", "707=101,-000P"},
  });
  // clang-format on
  EXPECT_EQ(TerminalRecord(1)[14], 0);
  for (int p : {2, 3, 4}) EXPECT_EQ(TerminalRecord(p)[14], 9) << p;
}

TEST_F(PortSettings, EightBitsWithTheirItemZeroForm) {
  // clang-format off
  ExpectLines({
      {"*180101#00#", "180=101,,00-1c"},
      {"*180101#080#", "180=101,,08-0P"}, {"*180101#08#", "180=101,,08-0c"}, {"*180101#07#", "180=101,,07-1c"},
      {"*180101#00#", "--P"}, {"*180101#091#", "--P"}, {"*180801#011#", "--P"},
      {"*180101148000#", "180=101,148,00-0P"}, {"*18010114800#", "180=101,148,00-0c"},
      {"*180137#011#", "180=137,,01-1P"}, {"*18010114800#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(TerminalRecord(65)[7], 0x01);
  EXPECT_EQ(TerminalRecord(100)[7], 0);

  // variants 1 and 2: TerminalRecord bytes 21 and 29 (set on the first four ports after a reset)
  PutRow("9300", {kKindOrdinary, 0x31, {0x33, 0x03, 0x22, 0x11}, 1, kSlotTerminalBitAndValues, 1, 0, 0});
  PutRow("9301", {kKindOrdinary, 0x31, {0x33, 0x03, 0x22, 0x11}, 1, kSlotTerminalBitAndValues, 2, 0, 0});
  // clang-format off
  ExpectLines({
      {"*930010110400#", "9300=101,104,00-1c"}, {"*930010110500#", "--P"},
      {"*9301137#031#", "9301=137,,03-1P"}, {"*9301137#03#", "9301=137,,03-1c"},
  });
  // clang-format on
  EXPECT_EQ(TerminalRecord(65)[29], 0x04);
}

TEST_F(PortSettings, PartnerTerminal) {
  // clang-format off
  ExpectLines({
      {"*711101#", "711=101-000c"},
      {"*711101137#", "711=101-137P"}, {"*711101#", "711=101-137c"},
      {"*711101101#", "--P"}, {"*711000101#", "--P"}, {"*711801101#", "--P"}, {"*711101113#", "--P"},
      {"*711000#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(TerminalRecord(1)[13], 65);
  ExpectLines({{"*711101000#", "711=101-000P"}});
  EXPECT_EQ(TerminalRecord(1)[13], 0);
}

TEST_F(PortSettings, DialStringsKeepPortFlagAndNumberUnique) {
  SystemByteBlock()[19] = (SystemByteBlock()[19] & 0xF8) | 3;  // numbers of three digits
  DialString(5)[2] = 1;                                        // port 101, flagged
  DialString(5)[3] = 0x81;
  DialString(7)[0] = 0x12;  // the number 123
  DialString(7)[1] = 0x30;
  DialString(7)[2] = 9;
  // clang-format off
  ExpectLines({
      {"*35102#", "351=02-000,0,c"},
      {"*351021011123#", "351=02-101,1,123P"}, {"*35102#", "351=02-101,1,123c"},
  });
  // clang-format on
  EXPECT_EQ(DialString(2)[0], 0x12);
  EXPECT_EQ(DialString(2)[1], 0x30);
  EXPECT_EQ(DialString(2)[2], 1);
  EXPECT_EQ(DialString(2)[3], 0x01);
  EXPECT_EQ(DialString(5)[2], 1);
  EXPECT_EQ(DialString(5)[3], 0x80);                                // the port's flag moved to record 2
  for (int b = 0; b < 4; ++b) EXPECT_EQ(DialString(7)[b], 0) << b;  // the number moved too

  // clang-format off
  ExpectLines({
      {"*35102101112#", "--P"}, {"*3510210111234#", "--P"},  // not three digits
      {"*351131011123#", "--P"}, {"*351001011123#", "--P"}, {"*351021012123#", "--P"},
      {"*351021131123#", "--P"}, {"*351020001123#", "--P"}, {"*35102101#", "--P"},
      {"*351031370456#", "351=03-137,0,456P"}, {"*35103#", "351=03-137,0,456c"},
      {"*35113#", "--P"}, {"*35100#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(DialString(3)[2], 65);
  EXPECT_EQ(DialString(2)[3], 0x01);

  ExpectLines({{"*35102000#", "351=02-000,P"}, {"*35102#", "351=02-000,0,c"}, {"*351030000#", "351=03-000,0,P"}});
  for (int b = 0; b < 3; ++b) EXPECT_EQ(DialString(3)[b], 0) << b;
  DialString(4)[2] = 9;
  DialString(12)[3] = 0x03;
  ExpectLines({{"*35100000#", "351=00-000,P"}});
  EXPECT_EQ(DialString(4)[2], 0);
  EXPECT_EQ(DialString(12)[3], 0x02);  // only the row's mask bits go
}

}  // namespace
