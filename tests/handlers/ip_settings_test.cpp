// Addresses with their cross-checks, IP terminals, port numbers and packed numbers (slots 190-197).
#include <gtest/gtest.h>

#include <cstring>

#include "engine/bit_fields.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "handlers/ip_settings.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

// Checks the IP settings handlers: address commands typed as twelve digits, three per octet, port
// numbers, IP terminal modes, a table that can only be shown, and packed digit numbers. Most
// address stores are refused when the address matches one already held elsewhere: the own address,
// an IP terminal port, the auxiliary entry, a cabinet address or a pair. Refused lines answer
// "--P", and the tests then read the stored bytes to show which values got through. Port numbers
// are checked against a range and an excluded number read from the image. Each test starts from a
// reset image by way of HandlerTest.
class IpSettings : public HandlerTest {};

// Compares as many leading bytes as the list holds, so a four-octet list checks only the four
// address bytes.
bool Holds(const uint8_t* bytes, std::initializer_list<uint8_t> octets) {
  return std::memcmp(bytes, octets.begin(), octets.size()) == 0;
}

// Only the codes 109..112 parse to their own number; every other code gives 255, including other
// well-formed port codes and codes with a blank or '#'.
TEST(IpTerminalPort, OnlyTheFourIpTerminalCodes) {
  struct Case {
    const char* code;
    uint8_t value;
  };
  const Case cases[] = {{"000", 0},   {"109", 9},   {"110", 10},  {"112", 12},  {"101", 255}, {"108", 255},
                        {"113", 255}, {"137", 255}, {"148", 255}, {"209", 255}, {"309", 255}, {"173", 255},
                        {"409", 255}, {"800", 255}, {"1 9", 255}, {"10#", 255}};
  for (const Case& c : cases) {
    EntryRecord r{};
    // Blank-filling the line means the three code characters at column 5 are the only difference
    // between cases.
    std::memset(r.line, ' ', sizeof r.line);
    std::memcpy(r.line + 5, c.code, 3);
    EXPECT_EQ(ParseIpTerminalPort(&r, 5), c.value) << c.code;
  }
}

TEST_F(IpSettings, OwnAddressMaskAndGateway) {
  // clang-format off
  ExpectLines({
      {"*94000#", "9400=0-192168001100c"}, {"*94001#", "9400=1-255255255000c"}, {"*94002#", "9400=2-192168001002c"},
      {"*94000192168001010#", "9400=0-192168001010P"},
      {"*94001192168001010#", "--P"},                 // the mask would equal the own address
      {"*94002192168001010#", "--P"},
      {"*94001255255255248#", "9400=1-255255255248P"},
      {"*94000224001001001#", "--P"}, {"*94000192168001255#", "--P"}, {"*94002192168001000#", "--P"},
      {"*94001127255255000#", "--P"}, {"*94001255255255255#", "--P"},
      {"*94000192168001113#", "--P"},                 // a cabinet address
      {"*94000192168001002#", "--P"},                 // the gateway
      {"*94003192168001050#", "--P"}, {"*94003#", "--P"},
      {"*94000192168001010#", "9400=0-192168001010P"},  // its own value again
  });
  // clang-format on
  EXPECT_TRUE(Holds(OwnIpSettings, {0xC0, 0xA8, 0x01, 0x0A}));
  EXPECT_TRUE(Holds(OwnIpSettings + 4, {255, 255, 255, 248}));
  // 8080 is the excluded port number after reset; PortNumbers later changes it.
  EXPECT_EQ(ExcludedPortNumber(), 8080);
}

TEST_F(IpSettings, AddressesHeldByAnIpTerminalPort) {
  // clang-format off
  ExpectLines({
      {"*9401109010001001005#", "9401=109-010001001005P"}, {"*9401109#", "9401=109-010001001005c"},
      {"*94000010001001005#", "--P"},
      {"*9401110010001001005#", "--P"},
      {"*9401109010001001005#", "9401=109-010001001005P"},  // the port itself
      {"*9406010001001005#", "--P"},
      {"*942013010001001005#", "--P"},
      {"*94221010001001005#", "--P"},
      {"*9405010001001005#", "9405=010001001005P"},
      {"*94121010001001005#", "9412=1-010001001005P"},
  });
  // clang-format on
  EXPECT_TRUE(Holds(IpTerminalRecord(33), {10, 1, 1, 5}));
  EXPECT_TRUE(Holds(AuxIpSettings, {10, 1, 1, 5}));
  EXPECT_TRUE(Holds(IpEntryRecord(1), {10, 1, 1, 5}));

  // An address with a zero octet, and the all-zero address, block nothing.
  // clang-format off
  ExpectLines({
      {"*9401111010000001005#", "9401=111-010000001005P"}, {"*9401112010000001005#", "9401=112-010000001005P"},
      {"*9406010000001005#", "9406=010000001005P"},
      {"*9401109000000000000#", "9401=109-000000000000P"}, {"*9401110000000000000#", "9401=110-000000000000P"},
      {"*94000010001001005#", "9400=0-010001001005P"},
  });
  // clang-format on
  // clang-format off
  ExpectLines({
      {"*9401000010001001009#", "--P"}, {"*9401113010001001009#", "--P"}, {"*9401108010001001009#", "--P"},
      {"*9401109224001001009#", "--P"}, {"*9401109010001001255#", "--P"},
      {"*9401000#", "--P"}, {"*9401137#", "--P"},
  });
  // clang-format on
}

TEST_F(IpSettings, AuxiliaryEntryCabinetAndPairAddresses) {
  // clang-format off
  ExpectLines({
      {"*9405#", "9405=000000000000c"}, {"*9406#", "9406=000000000000c"},
      {"*942013#", "9420=13-192168001113c"}, {"*94221#", "9422=1-192168001255c"},
      {"*9406192168001100#", "--P"},                   // the own address
      {"*9406192168001113#", "--P"},                   // a cabinet address
      {"*9406192168001060#", "9406=192168001060P"},
      {"*94000192168001060#", "--P"}, {"*9401109192168001060#", "--P"},
      {"*942013192168001060#", "--P"}, {"*94221192168001060#", "--P"},
      {"*9405192168001060#", "9405=192168001060P"},
      {"*94121192168001070#", "9412=1-192168001070P"}, {"*94121#", "9412=1-192168001070c"},
      {"*94122192168001070#", "--P"}, {"*94129192168001070#", "--P"}, {"*94122#", "--P"},
      {"*942013192168001080#", "9420=13-192168001080P"}, {"*942013192168001080#", "9420=13-192168001080P"},
      {"*942012192168001081#", "--P"}, {"*942000192168001081#", "--P"}, {"*942012#", "--P"},
      {"*94221239001001255#", "9422=1-239001001255P"},
      {"*94221240001001255#", "--P"}, {"*94223192168001090#", "--P"},
      {"*94222192168001090#", "9422=2-192168001090P"},
      {"*94221192168001090#", "9422=1-192168001090P"},  // the pairs do not check each other
      {"*9401109192168001090#", "--P"}, {"*9406192168001090#", "--P"},
      {"*942013192168001090#", "--P"}, {"*94000192168001090#", "--P"},
      {"*94221192168001080#", "--P"},                  // the cabinet address
  });
  // clang-format on
  EXPECT_TRUE(Holds(AuxIpSettings + 7, {192, 168, 1, 60}));
  // Cabinet 13's address is kept at CabinetIpAddress(0).
  EXPECT_TRUE(Holds(CabinetIpAddress(0), {192, 168, 1, 80}));
  EXPECT_TRUE(Holds(IpPairRecord(1), {192, 168, 1, 90}));
}

// Each port's mode is byte 4 of its IP terminal record; ports 109..112 use records 33..36.
TEST_F(IpSettings, IpTerminalModes) {
  // clang-format off
  ExpectLines({
      {"*9419109##", "9419=109,-0c"},
      {"*9419109#2#", "9419=109,-2P"}, {"*9419109##", "9419=109,-2c"},
      {"*9419110#2#", "--P"},                  // mode 2 is held by one port
      {"*94191091102#", "--P"},                // modes 2 and 3 name one port
      {"*9419109#2#", "9419=109,-2P"},
      {"*94191091121#", "9419=109,112-1P"},
      {"*9419110#2#", "9419=110,-2P"},
      {"*94191121091#", "--P"},                // backwards: nothing is stored
      {"*9419000#1#", "--P"}, {"*9419113#1#", "--P"}, {"*9419108#1#", "--P"}, {"*9419109#4#", "--P"},
      {"*9419109110#", "--P"}, {"*9419000##", "--P"},
  });
  // clang-format on
  for (int p = 33; p <= 36; ++p) EXPECT_EQ(IpTerminalRecord(p)[4], p == 34 ? 2 : 1) << p;
  // Record 1 belongs to no 109..112 code, yet its mode 3 makes a store of 3 for port 111 refused,
  // so the check counts modes held outside the four coded ports.
  IpTerminalRecord(1)[4] = 3;  // a port no code names still holds its mode
  ExpectLines({{"*9419111#3#", "--P"}, {"*9419111#0#", "9419=111,-0P"}});
}

// 9402 refuses 01023 and 65536 and accepts 00000 and 65535, so a nonzero port must be at least
// 1024 and fit in 16 bits; 08080 is refused as the excluded number.
TEST_F(IpSettings, PortNumbers) {
  // clang-format off
  ExpectLines({
      {"*9402#", "9402=50000c"}, {"*9404#", "9404=00000c"}, {"*9409#", "9409=08070c"},
      {"*94131#", "9413=1-00000c"}, {"*9421109#", "9421=109-50109c"}, {"*9421112#", "9421=112-50112c"},
      {"*94231#", "9423=1-60000c"}, {"*94232#", "9423=2-60002c"},
      {"*940209000#", "--P"}, {"*940208080#", "--P"}, {"*940201023#", "--P"}, {"*940265536#", "--P"},
      {"*940200000#", "9402=00000P"}, {"*940201024#", "9402=01024P"}, {"*940265535#", "9402=65535P"},
      {"*940900000#", "--P"}, {"*940901023#", "--P"}, {"*940901024#", "9409=01024P"},
      {"*940401023#", "--P"}, {"*940400000#", "9404=00000P"}, {"*940409000#", "9404=09000P"},
      {"*9413212345#", "--P"}, {"*9413112345#", "9413=1-12345P"}, {"*94132#", "--P"},
      {"*942111050109#", "--P"},              // port 109 holds it
      {"*942110950109#", "9421=109-50109P"},
      {"*942111000000#", "9421=110-00000P"}, {"*942111100000#", "9421=111-00000P"},
      {"*942100012345#", "--P"}, {"*942110812345#", "--P"}, {"*9421000#", "--P"},
      {"*9423312345#", "--P"}, {"*9423212345#", "9423=2-12345P"},
  });
  // clang-format on
  EXPECT_EQ(LoadWord(IpPortNumber()), 65535);
  EXPECT_EQ(LoadWord(AuxIpSettings + 4), 9000);
  EXPECT_EQ(LoadWord(AuxIpSettings + 12), 1024);
  EXPECT_EQ(LoadWord(IpEntryRecord(1) + 4), 12345);
  EXPECT_EQ(LoadWord(IpTerminalRecord(34) + 6), 0);
  EXPECT_EQ(LoadWord(IpPairRecord(2) + 4), 12345);

  // After the excluded number changes to 8081, 08080 is accepted and 08081 refused, which proves
  // the check reads the current value.
  SetExcludedPortNumber(8081);  // the excluded number is read, not a fixed one
  ExpectLines({{"*940208080#", "9402=08080P"}, {"*940208081#", "--P"}});
}

TEST_F(IpSettings, IpTerminalTableOnlyShows) {
  IpTerminalTable[3] = 0x08 | 0x20 | 5;  // entry 2: flag, code 46, digit 5
  IpTerminalTable[5] = 33;
  IpTerminalTable[6] = 0x30 | 7;
  IpTerminalTable[8] = 65;
  IpTerminalTable[9] = 0x10;
  // clang-format off
  ExpectLines({
      {"*8601#", "860=1-000,0,00,0c"}, {"*8602#", "860=2-109,1,46,5c"},
      {"*8603#", "860=3-137,0,89,7c"}, {"*8604#", "860=4-000,0,00,0c"},
      {"*8605#", "--P"}, {"*8600#", "--P"},
  });
  // clang-format on
  EntryRecord r{};
  // A line already in the shown "860=2-" form still makes SetCommand return kHandlerInvalid, so
  // table 860 can only be shown.
  std::memcpy(r.line, "860=2-", 6);
  EXPECT_EQ(SetCommand(&r), kHandlerInvalid);
}

TEST_F(IpSettings, SixteenEntryNumbers) {
  // Entries of area 89 are four bytes apart, so entry 3 starts at byte 8.
  const uint8_t* entry3 = ImageArea(89) + 8;
  // clang-format off
  ExpectLines({
      {"*16501#", "165=01-1,0036c"}, {"*16601#", "166=01-1,0033c"}, {"*16508#", "165=08-1,c"},
      {"*16503112#", "--P"},
      {"*165031123456#", "165=03-1,123456P"}, {"*16503#", "165=03-1,123456c"},
      {"*1650310#", "165=03-1,0P"}, {"*16503#", "165=03-1,c"},
      {"*165031123#", "165=03-1,123P"}, {"*16503#", "165=03-1,123c"},
      {"*165032123456#", "--P"}, {"*165030123456#", "--P"}, {"*165171123#", "--P"}, {"*16517#", "--P"},
      {"*165031#", "165=03-1,"},                 // the number takes one digit at least
  });
  // clang-format on
  EXPECT_EQ(entry3[0] & 7, 1);
  // 123 packs two digits per byte, high nibble first: 0x12, then 0x30 with the unused nibble zero,
  // then 0x00; the kind 1 sits in the low three bits of byte 0.
  EXPECT_EQ(entry3[1], 0x12);
  EXPECT_EQ(entry3[2], 0x30);
  EXPECT_EQ(entry3[3], 0x00);
  // Setting the kind to 5 by hand shows that storing 0 empties only the number: entry 01 then
  // shows kind 5 with no digits, and 166 is untouched.
  ImageArea(89)[0] = 0x05;  // the clear keeps the kind
  ExpectLines({{"*1650110#", "165=01-1,0P"}, {"*16501#", "165=01-5,c"}, {"*16601#", "166=01-1,0033c"}});
}

TEST_F(IpSettings, NumbersInTwoHalves) {
  // Area 150 has 84-byte rows whose entries start at byte 2, 12 bytes each; the first half holds
  // up to twelve digits in bytes 0-5 and the second half starts at byte 6.
  auto pair = [](int r, int b) { return ImageArea(150) + 84 * r + 2 + 12 * (b - 1); };
  // clang-format off
  ExpectLines({
      {"*6190212123#", "--P"},                   // the first half holds fewer than twelve digits
      {"*6190211123456789012#", "619=02,1,1-123456789012P"},
      {"*6190212345#", "619=02,1,2-345P"}, {"*6190212#", "619=02,1,2-345c"},
      {"*6190211#", "619=02,1,1-123456789012c"},
  });
  // clang-format on
  EXPECT_TRUE(Holds(pair(2, 1), {0x12, 0x34, 0x56, 0x78, 0x9A, 0x12, 0x34, 0x50, 0, 0, 0, 0}));
  // A 0 digit is stored as nibble 0xA, so the digits 9, 0 of the first half pack as 0x9A and 345
  // packs as 0x34, 0x50.
  ExpectLines({{"*6190211987654321098#", "619=02,1,1-987654321098P"}, {"*6190212#", "619=02,1,2-c"}});
  EXPECT_EQ(pair(2, 1)[6], 0);  // a new first half empties the second
  // clang-format off
  ExpectLines({{"*6190312123456789012#", "--P"}, {"*6190311123456789012#", "619=03,1,1-123456789012P"},
               {"*61903120#", "619=03,1,2-0P"}, {"*6190311#", "619=03,1,1-123456789012c"}});
  // clang-format on
  ExpectLines({{"*61903110#", "619=03,1,1-0P"}, {"*6190311#", "619=03,1,1-c"}});
  // Storing 0 in the first half clears all twelve bytes of the entry, the second half too.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(pair(3, 1)[i], 0) << i;

  // Filling row 2 with 0x11 shows what entry 00, half 0 clears: bytes 2..73, six entries of 12
  // bytes, while bytes 0-1 and 74-83 keep 0x11.
  for (int i = 0; i < 84; ++i) ImageArea(150)[84 * 2 + i] = 0x11;
  ExpectLines({{"*61902000#", "619=02,0,0-0P"}});
  for (int i = 0; i < 84; ++i) EXPECT_EQ(ImageArea(150)[84 * 2 + i], i >= 2 && i < 74 ? 0 : 0x11) << i;
  // clang-format off
  ExpectLines({
      {"*6190201123#", "--P"}, {"*6190210123#", "--P"}, {"*6190200123#", "--P"}, {"*6190271123#", "--P"},
      {"*6190213123#", "--P"}, {"*6190811123#", "--P"}, {"*6190201#", "--P"}, {"*6190210#", "--P"},
  });
  // clang-format on
}

TEST_F(IpSettings, QuadEntryFields) {
  // clang-format off
  ExpectLines({
      {"*68101##", "681=01,-1c"}, {"*69301##", "693=01,-0c"},
      {"*68101074#", "681=01,07-4P"}, {"*68107##", "681=07,-4c"},
      {"*68101#5#", "--P"}, {"*68101#0#", "--P"}, {"*681010#4#", "--P"}, {"*68105023#", "--P"},
      {"*68108#1#", "--P"}, {"*6810107#", "--P"},
      {"*69302#1#", "693=02,-1P"}, {"*69302##", "693=02,-1c"}, {"*69303##", "693=03,-0c"},
      {"*69301071#", "693=01,07-1P"}, {"*69304060#", "693=04,06-0P"},
      {"*69302#2#", "--P"}, {"*6930107#", "--P"},
  });
  // clang-format on
  for (int e = 1; e <= 7; ++e) {
    // The range store of 4 over entries 01..07 of 681 writes byte 2 of each four-byte entry in
    // area 82 as 0x41.
    EXPECT_EQ(ImageArea(82)[4 * e + 2], 0x41) << e;
    // 693 set 0x08 in byte 0 of entries 1..7, and the store of 0 over 04..06 cleared it for those
    // three only.
    EXPECT_EQ(ImageArea(82)[4 * e] & 0x08, e >= 4 && e <= 6 ? 0 : 0x08) << e;
  }
  EXPECT_EQ(ImageArea(82)[2], 17);  // entry 0 is named by no command
  // A row with variant 2 on the quad-entry slot is refused for both store and show.
  PutRow("9300", FieldsRow(kSlotQuadEntryField, 0x21, {0x22, 0x02, 0x11}, 2));
  ExpectLines({{"*930001#1#", "--P"}, {"*930001##", "--P"}});
}

TEST_F(IpSettings, ItemRecords) {
  // Item records are 204 bytes apart; record 3 starts at 204 * 2.
  uint8_t* record3 = ItemPairRecords + 204 * 2;
  ExpectLines({{"*0290307#", "029=03,07-c"}, {"*0290300#", "029=03,00-00c"}});
  const uint8_t item[4] = {0x0A, 0x1B, 0x2C, 0x3D};
  // Item 07 is four bytes at 4 * 6, and the show prints them as two hex pairs, "0A1B,2C3D".
  std::memcpy(record3 + 4 * 6, item, 4);
  // Byte 200 holds the value that item 00 shows, here 12.
  record3[200] = 12;
  // clang-format off
  ExpectLines({
      {"*0290307#", "029=03,07-0A1B,2C3Dc"}, {"*0290300#", "029=03,00-12c"},
      {"*0290301#", "029=03,01-c"}, {"*0290351#", "--P"}, {"*0290007#", "--P"}, {"*0290907#", "--P"},
      {"*02903000#", "029=03,00-0P"}, {"*0290307#", "029=03,07-c"}, {"*0290300#", "029=03,00-00c"},
      {"*02903010#", "--P"}, {"*02903001#", "--P"}, {"*02909000#", "--P"},
  });
  // clang-format on
  for (int r = 0; r < 8; ++r) ItemPairRecords[204 * r + 200] = 5;
  // Record 8's byte 199 is zeroed first, so the check below proves the clear writes 0xFF there and
  // does not just leave it alone.
  ItemPairRecords[204 * 7 + 199] = 0;
  // Record 00, item 00 with 0 clears byte 200 and sets byte 199 to 0xFF in all eight records.
  ExpectLines({{"*02900000#", "029=00,00-0P"}});
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(ItemPairRecords[204 * r + 200], 0) << r;
    EXPECT_EQ(ItemPairRecords[204 * r + 199], 0xFF) << r;
  }
}

TEST_F(IpSettings, BitmapOverARange) {
  const uint8_t* bits = ImageArea(117);
  // clang-format off
  ExpectLines({
      {"*02601#1#", "026=01,-1P"}, {"*02603081#", "026=03,08-1P"}, {"*02605##", "026=05,-1c"},
      {"*02605060#", "026=05,06-0P"}, {"*02606##", "026=06,-0c"}, {"*02602##", "026=02,-0c"},
      {"*02609#1#", "--P"}, {"*02605030#", "--P"}, {"*02601#2#", "--P"}, {"*0260102#", "--P"},
      {"*02600#1#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(bits[0], 0xCD);
  // Groups 1, 3, 4, 7 and 8 are left set, as bits g - 1, giving 1 + 4 + 8 + 64 + 128 = 205 = 0xCD;
  // the refused lines set nothing in the second byte.
  EXPECT_EQ(bits[1], 0);
}

}  // namespace
