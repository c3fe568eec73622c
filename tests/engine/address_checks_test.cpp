// Addresses and line pairs refused when in use elsewhere, their tables' offsets, unit items let go.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/address_checks.h"
#include "engine/bit_fields.h"
#include "engine/image.h"
#include "engine/line_regions.h"
#include "engine/regions.h"
#include "engine/reset.h"
#include "engine/unit_tables.h"

namespace {

// The four address bytes are kept as an array, so a whole address can be copied and passed to the
// checks as a pointer.
struct Octets {
  uint8_t o[4];
};

// The four bytes are copied in the order written, so {192, 168, 1, 10} is stored with 192 first.
void Put(uint8_t* where, Octets a) { std::memcpy(where, a.o, 4); }

// The image is reset before and after each test, so addresses written here never reach another
// test.
class AddressChecks : public ::testing::Test {
 protected:
  void SetUp() override { ResetImage(); }
  void TearDown() override { ResetImage(); }
};

TEST_F(AddressChecks, AddressInUseTable) {
  const Octets own{{192, 168, 1, 10}}, mask{{255, 255, 255, 0}}, gateway{{192, 168, 1, 1}};
  const Octets aux{{192, 168, 1, 20}}, first_aux{{192, 168, 1, 21}};
  const Octets terminal{{192, 168, 1, 30}}, zero_octet{{10, 0, 1, 5}};
  const Octets cabinet{{0, 0, 0, 1}}, pair{{192, 168, 1, 40}}, zero{{0, 0, 0, 0}};
  // Each address is written to one place only, and the table's columns say which checks must
  // report it.
  Put(OwnIpSettings + kOwnIpAddress, own);
  Put(OwnIpSettings + kOwnSubnetMask, mask);
  Put(OwnIpSettings + kOwnGateway, gateway);
  Put(AuxIpSettings + kAuxIpFirstAddress, first_aux);
  Put(AuxIpSettings + kAuxIpSecondAddress, aux);
  Put(IpTerminalRecord(5), terminal);
  Put(IpTerminalRecord(6), zero_octet);
  Put(CabinetIpAddress(3), cabinet);
  Put(IpPairRecord(2), pair);

  // own terminal port 5, own cabinet index 3, own pair 2 for the skipping forms
  struct Case {
    const char* what;
    Octets a;
    bool own, mask, gateway, aux, term_other, term_own, term_any, list_other, list_own, list_any, pair_other, pair_own,
        pair_any;
  };
  // The InUse forms skip the caller's own record. Terminal 5, cabinet index 3 and pair 2 are
  // reported when asking for 7, 0 or 1, but not when asking for themselves. The Used forms report
  // them for any caller. The first aux address, the record-6 address and the all-zero address are
  // reported by no check.
  const Case cases[] = {
      {"own", own, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"mask", mask, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"gateway", gateway, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"aux 9406", aux, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"aux 9405", first_aux, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"terminal", terminal, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0},
      {"zero octet", zero_octet, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"cabinet", cabinet, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0},
      {"pair", pair, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1},
      {"all zero", zero, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsOwnIpAddress(c.a.o), c.own) << c.what;
    EXPECT_EQ(IsSubnetMaskValue(c.a.o), c.mask) << c.what;
    EXPECT_EQ(IsGatewayAddress(c.a.o), c.gateway) << c.what;
    EXPECT_EQ(IsAuxIpAddress(c.a.o), c.aux) << c.what;
    EXPECT_EQ(IsIpTerminalAddressInUse(7, c.a.o), c.term_other) << c.what;
    EXPECT_EQ(IsIpTerminalAddressInUse(5, c.a.o), c.term_own) << c.what;
    EXPECT_EQ(IsIpTerminalAddressUsed(c.a.o), c.term_any) << c.what;
    EXPECT_EQ(IsListIpAddressInUse(0, c.a.o), c.list_other) << c.what;
    EXPECT_EQ(IsListIpAddressInUse(3, c.a.o), c.list_own) << c.what;
    EXPECT_EQ(IsListIpAddressUsed(c.a.o), c.list_any) << c.what;
    EXPECT_EQ(IsPairIpAddressInUse(1, c.a.o), c.pair_other) << c.what;
    EXPECT_EQ(IsPairIpAddressInUse(2, c.a.o), c.pair_own) << c.what;
    EXPECT_EQ(IsPairIpAddressUsed(c.a.o), c.pair_any) << c.what;
  }
}

// The tables sit where the block's layout puts them.
TEST_F(AddressChecks, BlockOffsets) {
  const Octets a{{1, 2, 3, 4}};
  // 8 * 127 = 1016 is the record of terminal port 128. It is reported by the any-port check but
  // skipped when port 128 itself asks.
  IpAddressBlock[8 * 127 + 0] = 1;
  IpAddressBlock[8 * 127 + 1] = 2;
  IpAddressBlock[8 * 127 + 2] = 3;
  IpAddressBlock[8 * 127 + 3] = 4;
  EXPECT_TRUE(IsIpTerminalAddressUsed(a.o));
  EXPECT_FALSE(IsIpTerminalAddressInUse(128, a.o));
  ClearRegions();
  // 1072 + 4 * 26 = 1176 is list index 26, and it is skipped only when index 26 asks.
  std::memcpy(IpAddressBlock + 1072 + 4 * 26, a.o, 4);
  EXPECT_TRUE(IsListIpAddressUsed(a.o));
  EXPECT_FALSE(IsListIpAddressInUse(26, a.o));
  ClearRegions();
  // The bytes at 1180 belong to pair 1: they are skipped for pair 1 and reported for pair 2.
  std::memcpy(IpAddressBlock + 1180, a.o, 4);
  EXPECT_TRUE(IsPairIpAddressInUse(2, a.o));
  EXPECT_FALSE(IsPairIpAddressInUse(1, a.o));
  ClearRegions();
  // Offset 1024 lies in the block, yet none of the three table scans reaches it.
  std::memcpy(IpAddressBlock + 1024, a.o, 4);  // an entry record is not a table of the checks
  EXPECT_FALSE(IsIpTerminalAddressUsed(a.o));
  EXPECT_FALSE(IsListIpAddressUsed(a.o));
  EXPECT_FALSE(IsPairIpAddressUsed(a.o));
}

class LinePairs : public AddressChecks {
 protected:
  // The line status bytes are cleared too, and TearDown reuses SetUp so that both kinds of state
  // are cleared after each test.
  void SetUp() override {
    ResetImage();
    ClearLineStatusBytes();
  }
  void TearDown() override { SetUp(); }
};

TEST_F(LinePairs, OnlyOtherEntriesInUseCollide) {
  EXPECT_EQ(LineEntryCount(), 12);
  LineEntry(3)[0] = 0xE5;  // id 5, the high bits play no part
  LineEntry(3)[1] = 0x27;
  // Asking for entry 1 finds entry 3's pair 0x27 with id 5. A different id or second byte does not
  // collide, and marking entry 3 out of use removes it from the search.
  EXPECT_TRUE(IsLineEntryPairUsed(1, 0x27, 5));
  EXPECT_FALSE(IsLineEntryPairUsed(3, 0x27, 5));  // its own pair
  EXPECT_FALSE(IsLineEntryPairUsed(1, 0x27, 6));
  EXPECT_FALSE(IsLineEntryPairUsed(1, 0x28, 5));
  LineStatus(3) = kLineOutOfUse;
  EXPECT_FALSE(IsLineEntryPairUsed(1, 0x27, 5));
  // Entry 3's status is byte 16, which is 8 * (3 - 1).
  EXPECT_EQ(LineStatusBytes[16], kLineOutOfUse);  // entry 3's status, 8 bytes apart

  // Entries 9 and 10 are walked (steps 11 and 12); 11 is not.
  LineEntry(10)[1] = 0x40;
  LineEntry(10)[0] = 2;
  EXPECT_TRUE(IsLineEntryPairUsed(1, 0x40, 2));
  LineEntry(11)[1] = 0x41;
  LineEntry(11)[0] = 2;
  // Entry 11 holds the same form of pair as entry 10 yet is not found, even though LineEntryCount
  // gives 12.
  EXPECT_FALSE(IsLineEntryPairUsed(1, 0x41, 2));
}

class UnitItems : public ::testing::Test {
 protected:
  void SetUp() override { ResetImage(); }
  void TearDown() override { ResetImage(); }
  // Reads the 16-bit mask word of code entry v.
  static uint16_t Mask(int v) { return LoadWord(UnitCodeEntry(v) + kUnitCodeEntryMask); }
};

TEST_F(UnitItems, ReleaseKeepsTheMaskWhileAnotherItemHoldsTheValue) {
  // Unit 1 items 5 and 6 hold entry 7; unit 2 holds it too.
  *UnitItemByte(1, 5) = 7;
  *UnitItemByte(1, 6) = 7;
  *UnitItemByte(2, 1) = 7;
  // The mask has one bit for each unit holding entry 7: 0x02 for unit 1 and 0x04 for unit 2, as
  // the releases below show.
  StoreWord(0x0006, UnitCodeEntry(7) + kUnitCodeEntryMask);
  // Unit 1, item 5 sits at 96 * 1 + 5 - 1 = 100.
  EXPECT_EQ(ImageArea(38)[96 + 4], 7);  // the layout: 96u + k - 1
  // Value 7, held in unit 1, gives 0. Value 9, held nowhere, gives 1.
  EXPECT_EQ(IsUnitValueUnused(1, 5, 7), 0);
  EXPECT_EQ(IsUnitValueUnused(1, 7, 9), 1);

  // Releasing item 5 keeps bit 0x02 because item 6 of unit 1 still holds 7. Releasing item 6 as
  // well drops that bit and leaves unit 2's 0x04.
  ReleaseUnitAssignment(1, 5);
  EXPECT_EQ(*UnitItemByte(1, 5), 0);
  EXPECT_EQ(Mask(7), 0x0006);
  ReleaseUnitAssignment(1, 6);
  EXPECT_EQ(*UnitItemByte(1, 6), 0);
  EXPECT_EQ(Mask(7), 0x0004);
  // 6 * (7 - 1) = 36, plus 4, is the byte that holds the mask word's low half.
  EXPECT_EQ(ImageArea(37)[6 * 6 + 4], 0x04);  // entry 7 at byte 6(v - 1)
  ReleaseUnitAssignment(1, 6);                // empty: nothing changes
  EXPECT_EQ(Mask(7), 0x0004);
}

TEST_F(UnitItems, AValueBeyondTheCodeEntriesOnlyEmptiesTheItem) {
  *UnitItemByte(3, 30) = 200;
  // Value 200 names no code entry, so only the item is emptied and the first 144 bytes of area 37
  // stay as they were.
  uint8_t before[144];
  std::memcpy(before, ImageArea(37), sizeof before);
  ReleaseUnitAssignment(3, 30);
  EXPECT_EQ(*UnitItemByte(3, 30), 0);
  EXPECT_EQ(std::memcmp(before, ImageArea(37), sizeof before), 0);
  // Unit 4 and item 0 carry no expectations; these calls only have to return.
  ReleaseUnitAssignment(4, 1);  // no such unit row
  ReleaseUnitAssignment(1, 0);
}

}  // namespace
