// Selected fields and digits, five-entry flags and texts, one-hot bytes (slots 10, 11, 14-19).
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

// Runs the handlers for selected fields, digit nibbles, five-entry flags, ports and texts, one-hot
// entries and dial code lengths through key sequences. Each test compares the answer lines and
// then the image bytes the stores changed. An answer ending in c comes from a show (no digits),
// one ending in P from a store, and "--P" is a refusal. Rows placed with PutRow reach variants
// that no built-in command carries. Each DigitSweep pairs a command with a lambda that returns its
// target byte, and ExpectDigitSweep checks the command against that byte.
class SelectedFields : public HandlerTest {};

// Returns a pointer b bytes into SystemByteBlock(), calling it afresh on every use.
uint8_t* Sys(int b) { return SystemByteBlock() + b; }

// Every byte is first filled with the non-zero 0xEE, so any byte that ResetImage skipped would
// still read 0xEE and fail.
TEST_F(SelectedFields, RegionsOfTheseFamiliesStartClean) {
  WorkAreaValueByte = 0xEE;
  std::memset(BytesAfterArea58, 0xEE, sizeof BytesAfterArea58);
  std::memset(BytesAfterArea116, 0xEE, sizeof BytesAfterArea116);
  std::memset(DataSetNumberBytes, 0xEE, sizeof DataSetNumberBytes);
  ResetImage();
  EXPECT_EQ(WorkAreaValueByte, 0);
  for (uint8_t b : BytesAfterArea58) EXPECT_EQ(b, 0);
  for (uint8_t b : BytesAfterArea116) EXPECT_EQ(b, 0);
  for (uint8_t b : DataSetNumberBytes) EXPECT_EQ(b, 0);
}

// Shows without digits must return the factory values. *150 and *080 take an entry digit and
// answer entry-value, and *9222 answers a three-digit code.
TEST_F(SelectedFields, FactoryDefaultsShow) {
  // clang-format off
  ExpectLines({
      {"*350#", "350=4c"}, {"*064#", "064=2c"}, {"*065#", "065=2c"}, {"*322#", "322=0c"}, {"*025#", "025=0c"},
      {"*706#", "706=1c"}, {"*157#", "157=1c"}, {"*158#", "158=6c"}, {"*712#", "712=3c"}, {"*602#", "602=4c"},
      {"*063#", "063=3c"}, {"*055#", "055=4c"}, {"*848#", "848=5c"}, {"*9533#", "9533=1c"}, {"*077#", "077=1c"},
      {"*341#", "341=6c"}, {"*345#", "345=3c"}, {"*343#", "343=9c"}, {"*027#", "027=5c"}, {"*372#", "372=3c"},
      {"*121#", "121=0c"},  // nibble 10 of the packed digit
      {"*318#", "318=3c"}, {"*1500#", "150=0-1c"}, {"*1501#", "150=1-0c"}, {"*0800#", "080=0-1c"},
      {"*0807#", "080=7-2c"}, {"*92220#", "9222=0-000c"}, {"*92234#", "9223=4-0c"},
  });
  // clang-format on
}

TEST_F(SelectedFields, SmallValuesIntoThreeBitFields) {
  const DigitSweep sweeps[] = {
      {"350", "", [] { return Sys(19); }, 0, 3, 0, 4},
      {"064", "", [] { return ImageArea(55) + 16; }, 0, 3, 0, 4},
      {"065", "", [] { return ImageArea(55) + 16; }, 4, 3, 0, 4},
      {"322", "", [] { return ImageArea(55) + 2; }, 0, 3, 0, 4},
      {"025", "", [] { return &WorkAreaValueByte; }, 0, 3, 0, 4},
      {"673", "", [] { return ExtraSystemBytes + 2; }, 0, 3, 0, 4},
      {"706", "", [] { return ExtraSystemBytes + 3; }, 0, 3, 0, 4},
  };
  for (const DigitSweep& s : sweeps) ExpectDigitSweep(s);
  // *025 with 4 leaves 4 in the work byte; with 5 it is refused
  ExpectLines({{"*0254#", "025=4P"}, {"*0255#", "--P"}});
  // The refused 5 must leave the 4 from the store before it, not a partial write.
  EXPECT_EQ(WorkAreaValueByte, 4);
  // variant 1 (no row): the system value block byte 12; a variant past the table has no target
  PutRow("9300", DigitRow(kSlotSmallValueField, 1));
  PutRow("9301", DigitRow(kSlotSmallValueField, 8));
  ExpectDigitSweep({"9300", "", [] { return ImageArea(kAreaSystemValueBlock) + 12; }, 0, 3, 0, 4});
  // A variant past the table refuses both its store and its show, so it has no readable value
  // either.
  ExpectLines({{"*93011#", "--P"}, {"*9301#", "--P"}});
}

TEST_F(SelectedFields, SelectedFieldsByVariant) {
  const DigitSweep sweeps[] = {
      {"9312", "", [] { return ImageArea(kAreaSystemValueBlock) + 17; }, 0, 3, 0, 7},
      {"157", "", [] { return Sys(4); }, 5, 3, 0, 7},
      {"158", "", [] { return Sys(5); }, 5, 3, 0, 7},
      {"712", "", [] { return Sys(32); }, 5, 3, 1, 7},
      {"670", "", [] { return Sys(2); }, 0, 3, 0, 7},
      {"602", "", [] { return Sys(15); }, 0, 3, 0, 7},
      {"9218", "", [] { return Sys(23); }, 0, 3, 1, 7},
      {"062", "", [] { return ImageArea(55) + 14; }, 0, 3, 0, 7},
      {"053", "", [] { return ImageArea(55) + 17; }, 0, 3, 0, 7},
      {"056", "", [] { return ImageArea(55) + 18; }, 0, 3, 0, 7},
      {"057", "", [] { return ImageArea(55) + 19; }, 0, 3, 0, 7},
      {"055", "", [] { return ImageArea(55) + 20; }, 0, 3, 0, 7},
      {"063", "", [] { return ImageArea(55) + 14; }, 4, 3, 0, 7},
      {"054", "", [] { return ImageArea(55) + 18; }, 4, 3, 0, 7},
      {"848", "", [] { return ImageArea(55) + 8; }, 4, 3, 0, 7},
      {"9533", "", [] { return ImageArea(78) + 8; }, 4, 3, 1, 7},
      {"058", "", [] { return ImageArea(80) + 34; }, 4, 3, 0, 7},
      {"059", "", [] { return ImageArea(80) + 34; }, 0, 3, 0, 7},
      {"077", "", [] { return ImageArea(80) + 35; }, 0, 4, 0, 7},
      {"038", "", [] { return Sys(18); }, 0, 4, 0, 7},
  };
  for (const DigitSweep& s : sweeps) ExpectDigitSweep(s);
}

TEST_F(SelectedFields, SelectedVariantsWithoutRows) {
  PutRow("9300", DigitRow(kSlotSelectedField, 13));
  ExpectDigitSweep({"9300", "", [] { return ImageArea(kAreaSystemValueBlock) + 29; }, 0, 3, 0, 7});
  // variants 6 and 8 store nothing and answer 0; variant 0 and one past the table have no target
  PutRow("9301", DigitRow(kSlotSelectedField, 6));
  PutRow("9302", DigitRow(kSlotSelectedField, 8));
  PutRow("9303", DigitRow(kSlotSelectedField, 0));
  // Variant 6 accepts a store of 5, yet its show carries no digit at all. Variant 8 accepts 7 but
  // refuses 8.
  PutRow("9306", DigitRow(kSlotSelectedField, 14));
  // clang-format off
  ExpectLines({{"*93015#", "9301=5P"}, {"*9301#", "9301=c"}, {"*93027#", "9302=7P"}, {"*93028#", "--P"},
               {"*93031#", "--P"}, {"*9303#", "--P"}, {"*93061#", "--P"}, {"*9306#", "--P"}});
  // clang-format on
  // an item past its pointer block has no target
  PutRow("9307", DigitRow(kSlotSelectedField, 2, 32));
  // The third DigitRow argument is the item; 32 lies beyond the pointer block, so both the store
  // and the show refuse.
  ExpectLines({{"*93071#", "--P"}, {"*9307#", "--P"}});
}

TEST_F(SelectedFields, DigitsIntoNibbles) {
  const DigitSweep sweeps[] = {
      {"156", "", [] { return Sys(6); }, 0, 4, 0, 9},
      {"341", "", [] { return Sys(20); }, 0, 4, 0, 9},
      {"343", "", [] { return Sys(21); }, 0, 4, 0, 9},
      {"354", "", [] { return Sys(22); }, 0, 4, 0, 9},
      {"027", "", [] { return ImageArea(40) + 35; }, 0, 4, 0, 9},
      {"345", "", [] { return Sys(20); }, 4, 4, 0, 9},
      {"372", "", [] { return ImageArea(40) + 8; }, 4, 4, 0, 9},
      {"318", "", [] { return ExtraSystemBytes + 1; }, 0, 4, 0, 9},
  };
  for (const DigitSweep& s : sweeps) ExpectDigitSweep(s);
  // *121 packs the digit low nibble first: 0 is nibble 10 and shows back as 0
  ExpectLines({{"*1210#", "121=0P"}, {"*121#", "121=0c"}});
  // The high nibble C of Sys(5) is kept and the low nibble takes 10 for the digit 0, giving 0xCA.
  EXPECT_EQ(*Sys(5), 0xCA);
  ExpectLines({{"*1217#", "121=7P"}, {"*121#", "121=7c"}});
  // Digit 7 goes straight into the low nibble: 0xC0 | 7 = 0xC7.
  EXPECT_EQ(*Sys(5), 0xC7);
}

TEST_F(SelectedFields, DigitVariantsWithoutRows) {
  PutRow("9300", DigitRow(kSlotDigitField, 0, 4));  // registered block byte 49 (entry 80 + 4)
  PutRow("9301", DigitRow(kSlotDigitField, 3));
  PutRow("9302", DigitRow(kSlotDigitField, 5));
  PutRow("9303", DigitRow(kSlotDigitField, 6));
  PutRow("9306", DigitRow(kSlotDigitField, 7));
  PutRow("9307", DigitRow(kSlotDigitField, 11));
  const DigitSweep sweeps[] = {
      {"9301", "", [] { return ImageArea(55) + 8; }, 0, 4, 0, 9},
      {"9302", "", [] { return ImageArea(63); }, 0, 4, 0, 9},
      {"9303", "", [] { return ImageArea(55) + 13; }, 0, 4, 0, 9},
      {"9306", "", [] { return ImageArea(55) + 13; }, 4, 4, 0, 9},
      {"9307", "", [] { return RegisteredNumberBlock + 48; }, 4, 4, 0, 9},
  };
  for (const DigitSweep& s : sweeps) ExpectDigitSweep(s);
  ExpectLines({{"*93006#", "9300=6P"}});
  // 0x80 | 6 = 0x86: only the low nibble takes the stored 6.
  EXPECT_EQ(RegisteredNumberBlock[49], 0x86);  // the high nibble of the default 128 kept

  // variant 4 marks the settings after a store
  PutRow("9306", DigitRow(kSlotDigitField, 4, 2));
  ExpectLines({{"*93068#", "9306=8P"}});
  EXPECT_EQ(WatchedSettingBytes[2] & 0x0F, 8);
  EXPECT_EQ(SettingsChangedFlag(), 255);

  // variant 12 keeps 1..9 raised by 5; a nibble it cannot have stored shows as a blank
  PutRow("9307", DigitRow(kSlotDigitField, 12));
  ExpectLines({{"*93079#", "9307=9P"}, {"*9307#", "9307=9c"}});
  // The stored 9 is raised by 5, so the nibble holds 14 while the show gives 9 back.
  EXPECT_EQ(RegisteredNumberBlock[47] & 0x0F, 14);
  ExpectLines({{"*93070#", "9307=0P"}, {"*9307#", "9307=0c"}});
  // 0 is not raised: it stays 0 in the nibble and shows as 0.
  EXPECT_EQ(RegisteredNumberBlock[47] & 0x0F, 0);
  // Variant 12 can only write 0 or 6..14 into this nibble; 3 is neither, so the show prints a
  // blank digit.
  RegisteredNumberBlock[47] = 0x03;
  ExpectLines({{"*9307#", "9307= c"}});

  PutRow("9300", DigitRow(kSlotDigitField, 14));
  // Variant 14 is refused for both store and show.
  ExpectLines({{"*93001#", "--P"}, {"*9300#", "--P"}});
}

TEST_F(SelectedFields, FiveEntryFlagsAndPorts) {
  uint8_t* a40 = ImageArea(40);
  // The upper nibble is set beforehand so that the later 0xF1 proves the flag stores leave it
  // alone.
  a40[10] = 0xF0;
  // clang-format off
  ExpectLines({
      {"*922301#", "9223=0-1P"}, {"*922341#", "9223=4-1P"}, {"*92234#", "9223=4-1c"}, {"*922340#", "9223=4-0P"},
      {"*922311#", "9223=1-1P"}, {"*922351#", "--P"}, {"*922302#", "--P"}, {"*92235#", "--P"},
      {"*92220112#", "9222=0-112P"}, {"*92220#", "9222=0-112c"}, {"*92223105#", "9222=3-105P"},
      {"*92224000#", "9222=4-000P"}, {"*92221113#", "--P"}, {"*92221137#", "--P"}, {"*92225101#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(a40[10], 0xF1);
  EXPECT_EQ(a40[13], 0x01);
  EXPECT_EQ(a40[25], 0x00);
  EXPECT_EQ(a40[9], 36);  // 112
  EXPECT_EQ(a40[20], 9);  // 105
  // Refused codes such as 113, 137 and entry 5 must leave these bytes as the accepted stores left
  // them.
  EXPECT_EQ(a40[24], 0);
  // a row without a mask changes no bit
  PutRow("9300", FieldsRow(kSlotFiveEntryFlag, 0x11, {0x11, 0x11}));
  ExpectLines({{"*930011#", "--P"}, {"*93001#", "--P"}});
}

TEST_F(SelectedFields, FiveEntryTextsByCharacterCode) {
  // 20..24: A..E, five characters; the record keeps them and five blanks. The line keeps the
  // last code's first digit in its last column.
  EXPECT_EQ(Answer("*72122021222324#"), "721=2-ABCDE   P" + std::string(11, ' ') + "2");
  ExpectLines({{"*7212#", "721=2-ABCDE   c"}});
  const uint8_t* record = ImageArea(11) + 24;
  // The record at byte 24 of area 11 holds ten bytes of text padded with blanks, then a zero at
  // index 10.
  EXPECT_EQ(std::memcmp(record, "ABCDE     ", 10), 0);
  EXPECT_EQ(record[10], 0);
  // eight characters fill the field; the SHOW gives eight
  EXPECT_EQ(Answer("*72105051525354555657#"), "721=0-\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8P" + std::string(11, ' ') + "5");
  ExpectLines({{"*7210#",
                "721=0-\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8"
                "c"}});
  // Entry 5 lies past the five entries, so both its show and a store into it are refused.
  ExpectLines({{"*7215#", "--P"}, {"*721520#", "--P"}});
}

TEST_F(SelectedFields, OneHotEntries) {
  // *153 refuses 1 and 2, and *152 refuses 3. Accepted values then leave a single set bit, or
  // none, in each checked byte. The value 3 of entry 0 ends as 0x04 in a9[29].
  uint8_t* a9 = ImageArea(9);
  // clang-format off
  ExpectLines({
      {"*15305#", "153=0-5P"}, {"*15302#", "--P"}, {"*15301#", "--P"},  // refused bit numbers
      {"*15303#", "153=0-3P"}, {"*1530#", "153=0-3c"}, {"*15314#", "153=1-4P"},
      {"*15222#", "--P"}, {"*15224#", "152=2-4P"}, {"*15223#", "--P"},
      {"*15198#", "151=9-8P"}, {"*1519#", "151=9-8c"}, {"*15190#", "151=9-0P"},
      {"*15011#", "150=1-1P"}, {"*15009#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(a9[29], 0x04);  // entry 0 is the tenth byte
  EXPECT_EQ(a9[20], 0x08);
  EXPECT_EQ(a9[31], 0x08);
  EXPECT_EQ(a9[8], 0x00);
  EXPECT_EQ(a9[10], 0x01);
  EXPECT_EQ(a9[19], 0x01);  // the default of entry 0 of *150 kept
  PutRow("9300", FieldsRow(kSlotOneHotEntry, 0x11, {0x11, 0x11}, 5));
  // This row is refused for both the store and the show.
  ExpectLines({{"*930011#", "--P"}, {"*93001#", "--P"}});
}

TEST_F(SelectedFields, DialCodeLengthsAndTheirMirror) {
  uint8_t* classes = ImageArea(kAreaDialCodeClassTable);
  // The upper six bits are set so that the result 0xFE shows the store of 3 wrote only 0b10 into
  // bits 1-0.
  classes[10] = 0xFC;
  ExpectLines({{"*08003#", "080=0-3P"}, {"*0800#", "080=0-3c"}});
  EXPECT_EQ(classes[10], 0xFE);
  // The store into entry 0 leaves the settings mark at 0 and WatchedSettingBytes 17..23 at 1.
  EXPECT_EQ(SettingsChangedFlag(), 0);
  for (int d = 17; d <= 23; ++d) EXPECT_EQ(WatchedSettingBytes[d], 1) << d;
  ExpectLines({{"*08074#", "080=7-4P"}, {"*0807#", "080=7-4c"}});
  EXPECT_EQ(classes[7] & 3, 3);
  // The store into entry 7 mirrors its class 3 into WatchedSettingBytes[23] and raises the mark to
  // 255.
  EXPECT_EQ(WatchedSettingBytes[23], 3);
  EXPECT_EQ(SettingsChangedFlag(), 255);
  // The mark is cleared so the next lines can show that a store into entry 8 does not raise it.
  SettingsChangedFlag() = 0;
  // Entry 7 refuses both 5 and 0, so only the store into entry 8 changes anything here.
  ExpectLines({{"*08081#", "080=8-1P"}, {"*08075#", "--P"}, {"*08070#", "--P"}});
  EXPECT_EQ(classes[8] & 3, 0);
  EXPECT_EQ(WatchedSettingBytes[24], 0);
  EXPECT_EQ(SettingsChangedFlag(), 0);
}

}  // namespace
