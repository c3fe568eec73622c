// The settings of groups 01..08, set over a group range and shown per group (slots 13, 80-89, 152).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/regions.h"
#include "engine/slots.h"
#include "handlers/group_settings.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

// Drives the group-setting handlers the way a terminal would: each test types whole commands
// through Answer or ExpectLines on a freshly reset image, then reads raw image bytes to see where
// the value landed. A store is typed as the command number, a group or group range, "#", a value
// and "#"; an empty value asks for a show, which answers ending in "c", while a store answers "P"
// and a refused line answers "--P". Handlers that no real row selects are reached by PutRow, which
// swaps made-up rows into a copy of the command table. HandlerTest resets the image before each
// test and restores the command tables after it, so no test sees another's stores.
class GroupSettings : public HandlerTest {};

// Copies a whole image area into a vector so that a later copy can be compared byte for byte, for
// example to prove that refused lines stored nothing, not even part of a value.
std::vector<uint8_t> Area(int area) {
  return std::vector<uint8_t>(ImageArea(area), ImageArea(area) + ImageAreaSize[area]);
}

// Gives group records the short form Group(g)[i] in the assertions below.
uint8_t* Group(int g) { return GroupRecord(g); }

TEST_F(GroupSettings, GroupRangeForms) {
  uint8_t* area121 = ImageArea(121);
  // Group 03 first shows 0, the store answers "P", and the next show reads 1, so a show reads back
  // what the store wrote.
  ExpectLines({{"*01303##", "013=03,-0c"}, {"*01303#1#", "013=03,-1P"}, {"*01303##", "013=03,-1c"}});
  // Records in area 121 are 12 bytes apart, so group 3's record starts at 12 * 2 = 24 and the
  // stored 1 appears there as bit 0x80.
  EXPECT_EQ(area121[12 * 2], 0x80);
  // Taken just before the refused lines, so the comparison after them proves none of them wrote
  // anything.
  const std::vector<uint8_t> before = Area(121);
  // clang-format off
  ExpectLines({
      {"*013034#1#", "--P"},   // a second group of one digit
      {"*01305031#", "--P"},   // backwards
      {"*01309#1#", "--P"}, {"*01300#1#", "--P"}, {"*01301092#", "--P"}, {"*01303#2#", "--P"},
      {"*0130108#", "--P"},    // a range is not shown
  });
  // clang-format on
  EXPECT_EQ(Area(121), before);
  // The range form 01,08 stores into all eight groups with one command, and the answer echoes both
  // ends of the range.
  ExpectLines({{"*01301081#", "013=01,08-1P"}});
  for (int g = 1; g <= 8; ++g) EXPECT_EQ(area121[12 * (g - 1)], 0x80) << g;
  ExpectLines({{"*01301080#", "013=01,08-0P"}});
  for (int g = 1; g <= 8; ++g) EXPECT_EQ(area121[12 * (g - 1)], 0) << g;
  // Byte 2 of group 1's record still holds 151 after the range clear, so the store changes only
  // the 0x80 bit and leaves the rest of the record alone.
  EXPECT_EQ(area121[2], 151);  // the record's other bytes stay
}

// One row per command whose value is a single bit: the area that holds it, the distance between
// group records, the byte within a record, the bit mask, and the digit a show gives after reset.
struct FlagCase {
  const char* command;
  int area;
  int stride;
  int offset;
  uint8_t mask;
  char shown;  // factory default
};

TEST_F(GroupSettings, GroupFlagsByVariant) {
  const FlagCase cases[] = {
      {"013", 121, 12, 0, 0x80, '0'}, {"041", 53, 16, 9, 0x04, '0'}, {"102", 53, 16, 0, 0x01, '0'},
      {"145", 2, 20, 0, 0x10, '1'},   {"327", 81, 4, 3, 0x10, '0'},  {"410", 138, 4, 0, 0x01, '0'},
      {"9142", 82, 4, 2, 0x08, '0'},  {"9302", 2, 20, 0, 0x08, '1'},
  };
  for (const FlagCase& c : cases) {
    // Group 6 is record 5, so for command 041 the byte is 16 * 5 + 9 = 89 bytes into area 53.
    uint8_t* byte = ImageArea(c.area) + c.stride * 5 + c.offset;  // group 6
    const std::string head = std::string(c.command) + "=06,-";
    const std::string star = std::string("*") + c.command;
    EXPECT_EQ(Answer((star + "06##").c_str()), head + c.shown + "c") << c.command;
    // The bits outside the mask are saved before any store, so the checks after storing 1 and then
    // 0 prove that only the masked bit moves.
    const uint8_t others = static_cast<uint8_t>(*byte & ~c.mask);
    EXPECT_EQ(Answer((star + "06#1#").c_str()), head + "1P") << c.command;
    EXPECT_EQ(*byte, others | c.mask) << c.command;
    EXPECT_EQ(Answer((star + "06##").c_str()), head + "1c") << c.command;
    EXPECT_EQ(Answer((star + "06#0#").c_str()), head + "0P") << c.command;
    EXPECT_EQ(*byte, others) << c.command;
  }
  // *320 sets both members of a pair; its SHOW reads the first.
  ExpectLines({{"*32004#1#", "320=04,-1P"}, {"*32004##", "320=04,-1c"}});
  // One store of 320 sets 0x10 in both byte 5 and byte 13 of group 4's record, so the pair's two
  // members are 8 bytes apart.
  EXPECT_EQ(Group(4)[5], 0x10);
  EXPECT_EQ(Group(4)[13], 0x10);
  // Only the first member is cleared here; the show then reads 0 even though byte 13 still holds
  // 0x10.
  Group(4)[5] = 0;
  ExpectLines({{"*32004##", "320=04,-0c"}});
}

TEST_F(GroupSettings, GroupFlagVariantsWithoutRows) {
  const uint8_t variants[] = {4, 5, 8, 9};
  const int bytes[] = {11, 2, 12, 11};  // area 53 byte 11, group byte 2, area 53 bytes 12 and 11
  for (int i = 0; i < 4; ++i) {
    // Each pass installs a 9300 row on the group-flag slot with mask 0x20 and a different variant;
    // bytes[] gives the byte that variant writes for group 2.
    PutRow("9300", FieldsRow(kSlotGroupFlag, 0x21, {0x22, 0x02, 0x11}, variants[i], 0, 0x20));
    ExpectLines({{"*930002#1#", "9300=02,-1P"}, {"*930002##", "9300=02,-1c"}});
    // Variant 5 writes into group 2's own record, while the other variants write into area 53,
    // whose records are 16 bytes apart, so group 2's record starts at offset 16.
    const uint8_t* byte = variants[i] == 5 ? Group(2) + bytes[i] : ImageArea(53) + 16 + bytes[i];
    EXPECT_EQ(*byte & 0x20, 0x20) << int(variants[i]);
    ExpectLines({{"*930002#0#", "9300=02,-0P"}});
    EXPECT_EQ(*byte & 0x20, 0) << int(variants[i]);
  }
  // Rows with variant 13, or variant 1 with a zero mask, are refused for both the store and the
  // show.
  PutRow("9301", FieldsRow(kSlotGroupFlag, 0x21, {0x22, 0x02, 0x11}, 13, 0, 0x40));
  PutRow("9302", FieldsRow(kSlotGroupFlag, 0x21, {0x22, 0x02, 0x11}, 1, 0, 0));
  ExpectLines({{"*930102#1#", "--P"}, {"*930102##", "--P"}, {"*930202#1#", "--P"}, {"*930202##", "--P"}});
}

TEST_F(GroupSettings, GroupModes) {
  // clang-format off
  ExpectLines({
      {"*10001##", "100=01,-0c"}, {"*10001#2#", "100=01,-2P"}, {"*10001##", "100=01,-2c"}, {"*10001#3#", "--P"},
      {"*04005##", "040=05,-0c"}, {"*04005#2#", "040=05,-2P"}, {"*04005##", "040=05,-2c"},
      {"*04001081#", "040=01,08-1P"},
  });
  // clang-format on
  EXPECT_EQ(Group(1)[0], 24 | 2);
  // The 040 range store of 1 over groups 01..08 leaves the low two bits of byte 9 at 1 and byte 10
  // at 0x33 in each 16-byte record of area 53.
  for (int g = 1; g <= 8; ++g) {
    const uint8_t* record = ImageArea(53) + 16 * (g - 1);
    EXPECT_EQ(record[9] & 3, 1) << g;
    EXPECT_EQ(record[10], 0x33) << g;
  }
  // A mode of 2 for group 5 writes byte 10 as 0x44 and byte 11 as 196 in its record at 16 * 4, so
  // a single mode value sets more than one byte.
  ExpectLines({{"*04005#2#", "040=05,-2P"}});
  EXPECT_EQ(ImageArea(53)[16 * 4 + 10], 0x44);
  EXPECT_EQ(ImageArea(53)[16 * 4 + 11], 196);
}

TEST_F(GroupSettings, ModeLevelAndFlagPairs) {
  ExpectLines({
      {"*10102##", "101=02,-0,0c"},
      {"*10102#3#", "101=02,-3,P"},  // a blank second value takes the first
      {"*10102##", "101=02,-3,3c"},
  });
  // Storing 3 with a blank second value leaves 4 | 3 = 7 in both byte 4 and byte 12 of group 2's
  // record.
  EXPECT_EQ(Group(2)[4], 4 | 3);
  EXPECT_EQ(Group(2)[12], 4 | 3);
  // clang-format off
  ExpectLines({
      {"*10102#31#", "101=02,-3,1P"}, {"*10102##", "101=02,-3,1c"}, {"*10102#4#", "--P"}, {"*10102#34#", "--P"},
      {"*64007##", "640=07,-0,0c"}, {"*6400107##", "--P"}, {"*640010721#", "640=01,07-2,1P"}, {"*64004##", "640=04,-2,1c"},
      {"*30001#4#", "--P"}, {"*30001#54#", "--P"}, {"*30001#6#", "--P"},
      {"*30001#5#", "300=01,-5,P"}, {"*30001##", "300=01,-5,5c"}, {"*30001#23#", "300=01,-2,3P"},
      {"*60002##", "600=02,-0,0c"}, {"*60002#10#", "600=02,-1,0P"}, {"*60002##", "600=02,-1,0c"},
      {"*33103##", "331=03,-0,0c"}, {"*33103#1#", "331=03,-1,P"}, {"*33103##", "331=03,-1,1c"},
      {"*60002#2#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(Group(7)[6], 2);
  // 640 stored 2 and 1 over groups 01..07, so group 7 holds the first value in byte 6 and the
  // second in byte 14.
  EXPECT_EQ(Group(7)[14], 1);
  // 300 with 2,3 leaves its values in the low three bits of bytes 5 and 13 of group 1.
  EXPECT_EQ(Group(1)[5] & 7, 2);
  EXPECT_EQ(Group(1)[13] & 7, 3);
  // The refused "*60002#2#" left the earlier 1,0 in place: byte 7 is 1 and byte 15 is 0.
  EXPECT_EQ(Group(2)[7], 1);
  EXPECT_EQ(Group(2)[15], 0);
  // 331 with a blank second value puts 0x08 into both members.
  EXPECT_EQ(Group(3)[5], 0x08);
  EXPECT_EQ(Group(3)[13], 0x08);
}

TEST_F(GroupSettings, InertMembersWithoutRows) {
  // Slot 80: 1 clears, 2 sets the row's mask.
  PutRow("9300", FieldsRow(kSlotTwoWayChoice, 0x01, {0x11}, 1, 0, 0x80));
  PutRow("9301", FieldsRow(kSlotTwoWayChoice, 0x01, {0x11}, 2, 0, 0x04));
  // clang-format off
  ExpectLines({
      {"*9300#", "9300=2c"}, {"*93001#", "9300=1P"}, {"*9300#", "9300=1c"}, {"*93000#", "--P"}, {"*93003#", "--P"},
      {"*93012#", "9301=2P"}, {"*9301#", "9301=2c"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(5)[2], 0);
  // After 9301 stores 2, byte 7 of area 55 holds 32 | 0x04, so the row's mask was added without
  // clearing the byte's other bit; storing 1 through 9300 left byte 2 of area 5 at 0.
  EXPECT_EQ(ImageArea(55)[7], 32 | 0x04);

  // Slot 82: a group number 00..08.
  PutRow("9302", FieldsRow(kSlotGroupNumberByte, 0x01, {0x22}, 1));
  PutRow("9303", FieldsRow(kSlotGroupNumberByte, 0x01, {0x22}, 2));
  // Rows 9302 and 9303 differ only in variant and write different bytes of area 40: byte 6 takes
  // 08 and byte 3 takes 05, while 09 is refused.
  ExpectLines({{"*9302#", "9302=00c"}, {"*930208#", "9302=08P"}, {"*930209#", "--P"}, {"*930305#", "9303=05P"}});
  EXPECT_EQ(ImageArea(40)[6], 8);
  EXPECT_EQ(ImageArea(40)[3], 5);

  // Slot 84 accepts and shows nothing.
  PutRow("9304", FieldsRow(kSlotGroupPlaceholder, 0x01, {0x11}));
  // The store answers "P" and the show has nothing after the "=".
  ExpectLines({{"*93047#", "9304=7P"}, {"*9304#", "9304=c"}});

  // Slot 88: a level 0..5 into bits 7-5 of both members.
  PutRow("9305", FieldsRow(kSlotGroupHighLevel, 0x21, {0x22, 0x02, 0x11}));
  // Level 5 lands as 5 << 5 = 0xA0 in both byte 5 and byte 13 of group 3's record, and 6 is
  // refused.
  ExpectLines({{"*930503#5#", "9305=03,-5P"}, {"*930503##", "9305=03,-5c"}, {"*930503#6#", "--P"}});
  EXPECT_EQ(Group(3)[5], 0xA0);
  EXPECT_EQ(Group(3)[13], 0xA0);
}

TEST_F(GroupSettings, NamesAndTextsTypedAsCharacterCodes) {
  // Slot 81: six characters of a terminal's name, then the name list is linked again. The last
  // column keeps the first digit of the last character code typed.
  PutRow("9300", {kKindCharCodes, 0x11, {0x33, 0x16}, 1, kSlotNameListPort, 0, 0, 0});
  uint8_t* name = ImageArea(kAreaNameOrderNames);
  // After the three-digit terminal code 101, the line takes six two-digit character codes, and the
  // show gives them back as "ABCDEF".
  ExpectLines({{"*9300101#", "9300=101-      c"}, {"*9300101202122232425#", "9300=101-ABCDEFP          2"}});
  EXPECT_EQ(std::memcmp(name, "ABCDEF", 6), 0);
  EXPECT_EQ(ImageArea(kAreaNameListHeadsA)[0], 1);  // the list starts at terminal 1
  // clang-format off
  ExpectLines({
      {"*9300101#", "9300=101-ABCDEFc"},
      {"*930013720#", "9300=137-A     P          2"},  // position 137 is terminal 65
      {"*9300000#", "--P"}, {"*9300113#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(std::memcmp(name + 20 * 64, "A     ", 6), 0);
  // Six codes of 10 give six blanks, which are stored as zero bytes.
  ExpectLines({{"*9300101101010101010#", "9300=101-      P          1"}});  // six blanks clear the name
  for (int i = 0; i < 6; ++i) EXPECT_EQ(name[i], 0) << i;
  // Once terminal 1's name is gone, the list begins at terminal 65, the one named by the earlier
  // store.
  EXPECT_EQ(ImageArea(kAreaNameListHeadsA)[0], 65);

  // Slot 85: ten characters of an odd group's text; a blank is kept as 0.
  PutRow("9301", {kKindCharCodes, 0x11, {0x22, 0x1A}, 1, kSlotGroupText, 0, 0, 0});
  uint8_t* text = ImageArea(36);
  // clang-format off
  ExpectLines({
      {"*930101#", "9301=01-c"},
      {"*930103202122#", "9301=03-ABC       P       2"}, {"*930103#", "9301=03-ABCc"},
      {"*93010220#", "--P"}, {"*930102#", "--P"}, {"*93010920#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(std::memcmp(text + 15 * 2, "ABC\0\0\0\0\0\0\0", 10), 0);
  // Group 3's text starts at 15 * 2 = 30 in area 36; unused characters are zero bytes, and byte 12
  // of the record holds 1 after this store.
  EXPECT_EQ(text[15 * 2 + 12], 1);
  // Five codes of 00 store zeros, so the next show of group 03 is empty, as if nothing had been
  // typed.
  ExpectLines({{"*9301030000000000#", "9301=03-00000     P       0"}, {"*930103#", "9301=03-c"}});
  EXPECT_EQ(text[15 * 2], 0);
}

TEST_F(GroupSettings, GroupSettingRecordsBesideTheAreas) {
  PutRow("9300", FieldsRow(kSlotGroupSetting, 0x21, {0x22, 0x02, 0x11}, 1, 0, 12));
  PutRow("9301", FieldsRow(kSlotGroupSetting, 0x21, {0x22, 0x02, 0x11}, 2, 0, 48));
  PutRow("9302", FieldsRow(kSlotGroupSetting, 0x21, {0x22, 0x02, 0x11}, 1, 0, 24));
  // The 4th argument of these rows picks the byte of the 28-byte record: variant 1 writes byte 0,
  // variant 2 writes byte 1, and variant 3 is refused.
  PutRow("9303", FieldsRow(kSlotGroupSetting, 0x21, {0x22, 0x02, 0x11}, 3, 0, 12));
  // clang-format off
  ExpectLines({
      {"*930001##", "9300=01,-0c"}, {"*930001#3#", "9300=01,-3P"}, {"*930001##", "9300=01,-3c"},
      {"*930001#4#", "--P"},
      {"*930107082#", "9301=07,08-2P"}, {"*930108##", "9301=08,-2c"},
      {"*930205#3#", "9302=05,-3P"},
      {"*930301#1#", "--P"}, {"*930301##", "--P"},
  });
  // clang-format on
  EXPECT_EQ(GroupSettingRecords[0], 0x0C);
  // Row 9301's mask is 48 = 0x30, so the value 2 sits in bits 5-4 as 0x20 for groups 7 and 8; row
  // 9300 with mask 12 put 3 in as 0x0C.
  EXPECT_EQ(GroupSettingRecords[28 * 6 + 1], 0x20);
  EXPECT_EQ(GroupSettingRecords[28 * 7 + 1], 0x20);
  // Row 9302's mask is 24 = 0x18, so 3 for group 5 becomes 0x18 in byte 0 of the record at 28 * 4.
  EXPECT_EQ(GroupSettingRecords[28 * 4], 0x18);
  // These stores also leave GroupSettingMarker at 0x02.
  EXPECT_EQ(GroupSettingMarker, 0x02);
}

// The record nibble pair stands in no slot; a test puts it into an idle one.
TEST_F(GroupSettings, RecordNibblePairInASlotOfItsOwn) {
  // The copies are static because InstallCommandTables installs them in place of the real tables,
  // so they must last until TearDown restores the originals.
  static CommandRow rows[kCommandRowCount];
  static CommandHandler set[kHandlerSlotCount], show[kHandlerSlotCount];
  std::memcpy(rows, CommandTable, sizeof rows);
  std::memcpy(set, SetHandlerTable.data(), sizeof set);
  std::memcpy(show, ShowHandlerTable.data(), sizeof show);
  // The nibble handlers go into the idle slot in both the set copy and the show copy; without
  // both, only one direction would reach them.
  set[kSlotIdle115] = SetGroupRecordNibble;
  show[kSlotIdle115] = ShowGroupRecordNibble;
  rows[LookupCommandRowByCode("9300")] = FieldsRow(kSlotIdle115, 0x21, {0x22, 0x02, 0x22}, 1);
  rows[LookupCommandRowByCode("9301")] = FieldsRow(kSlotIdle115, 0x21, {0x22, 0x02, 0x22}, 2);
  InstallCommandTables(rows, set, show);
  // clang-format off
  ExpectLines({
      {"*930002##", "9300=02,-00c"}, {"*930002#11#", "9300=02,-11P"}, {"*930002##", "9300=02,-11c"},
      {"*930002#12#", "--P"}, {"*9301010307#", "9301=01,03-07P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(41)[20 + 9], 16 | 11);
  // Records in area 41 are 20 bytes apart, with the value in the low nibble of byte 9 or byte 5
  // beside a 16: group 2's 11 reads 16 | 11, and 07 over 01..03 gives 16 | 7 in each.
  for (int g = 1; g <= 3; ++g) EXPECT_EQ(ImageArea(41)[20 * (g - 1) + 5], 16 | 7) << g;
}

}  // namespace
