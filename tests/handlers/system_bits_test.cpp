// Each system bit and value command on its own bit or field only, and value pairs (slots 0, 8, 9).
#include <gtest/gtest.h>

#include <string>

#include "engine/change_marks.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

// Checks, table by table, that each on/off command and each small-value command reads and writes
// only its own bit or field of the image. It then covers factory defaults, neighbouring bits, odd
// stored forms, and hand-built rows for variants no command carries. It also covers refusals for
// rows without a target and the value pair table. The tables name a byte through a getter plus an
// offset, so the address is only taken when a test reads it. An answer ending in c comes from a
// show, one ending in P from a store, and "--P" marks a refusal.
template <int N>
uint8_t* Area() {
  return ImageArea(N);
}
uint8_t* Extra() { return ExtraSystemBytes; }
uint8_t* Aux() { return AuxIpSettings; }

// Names one image byte through base() and offset. base is called on every dereference, so the
// constant tables below hold no address taken before a test runs.
struct ByteAt {
  uint8_t* (*base)();
  int offset;
  uint8_t& operator*() const { return base()[offset]; }
};

// Builds the key sequence *command digits #; with empty digits it asks for the command's show.
std::string Keys(const char* command, const char* digits) { return std::string("*") + command + digits + "#"; }
// Builds the expected answer command=tail, where tail carries the value and the c or P ending.
std::string Line(const char* command, const std::string& tail) { return std::string(command) + "=" + tail; }

// Every on/off command: the byte and bit it owns.
struct FlagCase {
  const char* command;
  ByteAt byte;
  // Bit number 0..7 within the byte; the test turns it into the mask 1 << bit.
  int bit;
};
// clang-format off
const FlagCase kFlagCases[] = {
      {"9313", {Area<3>, 0}, 7},
      {"810", {Area<3>, 0}, 6},
      {"813", {Area<3>, 0}, 5},
      {"812", {Area<3>, 0}, 4},
      {"675", {Area<3>, 2}, 7},
      {"134", {Area<3>, 2}, 6},
      {"671", {Area<3>, 2}, 5},
      {"022", {Area<3>, 4}, 4},
      {"143", {Area<3>, 4}, 3},
      {"124", {Area<3>, 9}, 7},
      {"137", {Area<3>, 9}, 6},
      {"811", {Area<3>, 9}, 5},
      {"182", {Area<3>, 9}, 4},
      {"123", {Area<3>, 9}, 3},
      {"612", {Area<3>, 14}, 6},
      {"628", {Area<3>, 14}, 0},
      {"509", {Area<3>, 16}, 3},
      {"502", {Area<3>, 16}, 1},
      {"843", {Area<3>, 17}, 7},
      {"844", {Area<3>, 17}, 6},
      {"845", {Area<3>, 18}, 6},
      {"344", {Area<3>, 19}, 5},
      {"347", {Area<3>, 19}, 4},
      {"352", {Area<3>, 19}, 3},
      {"346", {Area<3>, 21}, 7},
      {"342", {Area<3>, 21}, 6},
      {"708", {Area<3>, 21}, 5},
      {"002", {Area<3>, 21}, 4},
      {"700", {Area<3>, 23}, 6},
      {"703", {Area<3>, 24}, 6},
      {"720", {Area<3>, 24}, 5},
      {"9217", {Area<3>, 24}, 2},
      {"841", {Area<3>, 25}, 4},
      {"031", {Area<3>, 25}, 1},
      {"032", {Area<3>, 25}, 0},
      {"814", {Area<3>, 27}, 3},
      {"613", {Area<3>, 27}, 1},
      {"9251", {Area<3>, 27}, 0},
      {"330", {Area<3>, 32}, 3},
      {"324", {Area<3>, 32}, 2},
      {"336", {Area<3>, 33}, 3},
      {"9281", {Area<3>, 46}, 3},
      {"9282", {Area<3>, 46}, 2},
      {"9283", {Area<3>, 46}, 1},
      {"392", {Area<40>, 1}, 7},
      {"849", {Area<40>, 1}, 6},
      {"609", {Area<40>, 5}, 1},
      {"039", {Area<40>, 11}, 7},
      {"9242", {Area<40>, 11}, 5},
      {"714", {Area<40>, 11}, 4},
      {"626", {Area<40>, 11}, 1},
      {"713", {Area<40>, 35}, 7},
      {"9289", {Area<40>, 36}, 0},
      {"618", {Area<55>, 0}, 7},
      {"133", {Area<55>, 0}, 6},
      {"131", {Area<55>, 0}, 3},
      {"138", {Area<55>, 0}, 2},
      {"125", {Area<55>, 0}, 1},
      {"9285", {Area<55>, 0}, 0},
      {"842", {Area<55>, 2}, 6},
      {"9271", {Area<55>, 2}, 5},
      {"380", {Area<55>, 2}, 4},
      {"376", {Area<55>, 3}, 5},
      {"375", {Area<55>, 3}, 4},
      {"524", {Area<55>, 4}, 3},
      {"617", {Area<55>, 5}, 4},
      {"045", {Area<55>, 22}, 4},
      {"046", {Area<55>, 22}, 3},
      {"9205", {Area<6>, 0}, 7},
      {"9532", {Area<78>, 8}, 2},
      {"622", {Area<80>, 9}, 5},
      {"097", {Area<80>, 9}, 4},
      {"637", {Area<80>, 9}, 3},
      {"623", {Area<80>, 9}, 2},
      {"377", {Area<80>, 9}, 0},
      {"817", {Area<80>, 12}, 7},
      {"9292", {Area<80>, 12}, 2},
      {"418", {Area<80>, 45}, 3},
      {"677", {Area<80>, 45}, 4},
      {"417", {Area<80>, 45}, 2},
      {"852", {Area<103>, 0}, 0},
      {"9288", {Area<132>, 2}, 0},
      {"730", {Area<132>, 3}, 2},
      {"808", {Area<132>, 3}, 0},
      {"416", {Area<139>, 0}, 0},
      {"411", {Area<139>, 2}, 0},
      {"733", {Area<139>, 5}, 6},
      {"510", {Extra, 0}, 4},
      {"9294", {Extra, 3}, 3},
      {"420", {Extra, 5}, 6},
      {"405", {Extra, 5}, 4},
      {"809", {Extra, 7}, 7},
      {"425", {Extra, 7}, 3},
      {"9403", {Aux, 6}, 0},
      {"9411", {Aux, 14}, 0},
};
// clang-format on

// Every small-value command: the byte, the field (shift and width; width 8 is the coded byte)
// and the values it takes.
struct ValueCase {
  const char* command;
  ByteAt byte;
  // Position of the field's lowest bit. The row with -1 has width 8, and in that case the test
  // never uses the shift.
  int shift;
  int width;
  // Smallest and largest digit accepted; every digit 0..9 outside this range must be refused
  // without touching the byte.
  int min;
  int max;
};
// clang-format off
const ValueCase kValueCases[] = {
      {"028", {Area<139>, 3}, 0, 4, 0, 3},
      {"091", {Area<3>, 4}, 0, 2, 0, 3},
      {"092", {Area<3>, 3}, -1, 8, 0, 3},
      {"093", {Area<3>, 2}, 3, 2, 0, 3},
      {"094", {Area<3>, 7}, 6, 2, 0, 3},
      {"095", {Area<3>, 44}, 2, 2, 0, 3},
      {"096", {Area<3>, 44}, 4, 2, 0, 3},
      {"132", {Area<55>, 0}, 4, 2, 0, 3},
      {"187", {Extra, 4}, 0, 2, 0, 3},
      {"317", {Area<80>, 45}, 0, 2, 0, 3},
      {"348", {Area<40>, 4}, 4, 2, 0, 3},
      {"373", {Area<40>, 8}, 0, 2, 0, 3},
      {"406", {Extra, 7}, 0, 3, 1, 2},
      {"413", {Area<132>, 1}, 0, 2, 0, 3},
      {"508", {Area<3>, 16}, 4, 2, 0, 3},
      {"522", {Area<3>, 17}, 4, 2, 0, 3},
      {"705", {Extra, 2}, 4, 3, 0, 5},
      {"723", {Area<40>, 1}, 4, 2, 0, 3},
      {"725", {Area<40>, 5}, 2, 2, 0, 3},
      {"816", {Area<40>, 4}, 6, 2, 0, 3},
      {"846", {Area<3>, 17}, 0, 2, 0, 3},
      {"847", {Area<3>, 25}, 2, 2, 0, 3},
      {"851", {Area<55>, 5}, 6, 2, 0, 3},
      {"9206", {Area<6>, 0}, 4, 2, 0, 3},
      {"9224", {Area<40>, 10}, 2, 2, 0, 3},
      {"9531", {Area<78>, 8}, 0, 2, 0, 3},
};
// clang-format on

// The coded byte of *092: value v is kept as this byte.
const uint8_t kCodes[4] = {2, 7, 10, 15};

class SystemBits : public HandlerTest {};

TEST_F(SystemBits, EveryFlagCommandSetsClearsAndShowsOnlyItsBit) {
  // Pins the table size, so an added or dropped row is noticed.
  EXPECT_EQ(std::size(kFlagCases), 95u);
  for (const FlagCase& c : kFlagCases) {
    const uint8_t bit = static_cast<uint8_t>(1 << c.bit);
    // The first show must echo whatever the bit holds on entry, so the test needs no knowledge of
    // defaults.
    uint8_t before = *c.byte;
    EXPECT_EQ(Answer(Keys(c.command, "").c_str()), Line(c.command, (before & bit) ? "1c" : "0c")) << c.command;
    EXPECT_EQ(Answer(Keys(c.command, "1").c_str()), Line(c.command, "1P")) << c.command;
    EXPECT_EQ(*c.byte, before | bit) << c.command;
    EXPECT_EQ(Answer(Keys(c.command, "").c_str()), Line(c.command, "1c")) << c.command;
    EXPECT_EQ(Answer(Keys(c.command, "0").c_str()), Line(c.command, "0P")) << c.command;
    EXPECT_EQ(*c.byte, before & ~bit) << c.command;
    EXPECT_EQ(Answer(Keys(c.command, "").c_str()), Line(c.command, "0c")) << c.command;
    *c.byte = before;
    EXPECT_EQ(Answer(Keys(c.command, "2").c_str()), "--P") << c.command;
    EXPECT_EQ(*c.byte, before) << c.command;
  }
}

TEST_F(SystemBits, EveryValueCommandStoresOnlyItsRangeIntoItsField) {
  EXPECT_EQ(std::size(kValueCases), 26u);
  for (const ValueCase& c : kValueCases) {
    const uint8_t before = *c.byte;
    // For *705 (shift 4, width 3) the mask is ((1 << 3) - 1) << 4 = 0x70. Width 8 takes the whole
    // byte.
    const uint8_t field = c.width == 8 ? uint8_t{0xFF} : static_cast<uint8_t>(((1 << c.width) - 1) << c.shift);
    for (int v = 0; v <= 9; ++v) {
      *c.byte = before;
      // A one-character, zero-terminated string, so Keys and Line can append it.
      const char digit[2] = {static_cast<char>('0' + v), 0};
      if (v < c.min || v > c.max) {
        EXPECT_EQ(Answer(Keys(c.command, digit).c_str()), "--P") << c.command << " " << v;
        EXPECT_EQ(*c.byte, before) << c.command << " " << v;
        continue;
      }
      EXPECT_EQ(Answer(Keys(c.command, digit).c_str()), Line(c.command, std::string(digit) + "P")) << c.command;
      // *092 with 2 expects the whole byte to be kCodes[2] = 10; *705 with 5 expects 5 << 4 = 0x50
      // inside its field.
      uint8_t stored = c.width == 8 ? kCodes[v] : static_cast<uint8_t>(v << c.shift);
      EXPECT_EQ(*c.byte, static_cast<uint8_t>((before & ~field) | stored)) << c.command << " " << v;
      EXPECT_EQ(Answer(Keys(c.command, "").c_str()), Line(c.command, std::string(digit) + "c")) << c.command;
    }
    *c.byte = before;
  }
}

TEST_F(SystemBits, FactoryDefaultsShow) {
  // clang-format off
  ExpectLines({
      {"*022#", "022=0c"}, {"*143#", "143=1c"}, {"*812#", "812=1c"}, {"*810#", "810=0c"},
      {"*849#", "849=1c"}, {"*131#", "131=1c"}, {"*637#", "637=1c"}, {"*377#", "377=1c"},
      {"*817#", "817=1c"}, {"*677#", "677=1c"}, {"*9288#", "9288=1c"}, {"*416#", "416=1c"},
      {"*510#", "510=1c"}, {"*9532#", "9532=1c"}, {"*843#", "843=1c"}, {"*9205#", "9205=0c"},
      {"*092#", "092=0c"}, {"*094#", "094=1c"}, {"*187#", "187=2c"}, {"*406#", "406=1c"},
      {"*132#", "132=1c"}, {"*348#", "348=1c"}, {"*723#", "723=1c"}, {"*846#", "846=3c"},
      {"*522#", "522=2c"}, {"*9206#", "9206=2c"}, {"*9531#", "9531=1c"}, {"*317#", "317=1c"},
      {"*705#", "705=0c"}, {"*028#", "028=0c"},
  });
  // clang-format on
}

TEST_F(SystemBits, NeighbourBitsAndFieldsStay) {
  uint8_t& byte4 = SystemByteBlock()[4];
  byte4 = 0x08;  // only the bit of *143
  ExpectLines({{"*0221#", "022=1P"}});
  // Setting bit 4 for *022 keeps the bit 3 of *143: 0x08 | 0x10 = 0x18.
  EXPECT_EQ(byte4, 0x18);
  ExpectLines({{"*1430#", "143=0P"}});
  // Clearing bit 3 for *143 leaves the bit of *022: 0x18 & ~0x08 = 0x10.
  EXPECT_EQ(byte4, 0x10);
  ExpectLines({{"*022#", "022=1c"}, {"*143#", "143=0c"}});

  ExtraSystemBytes[2] = 0x8F;  // bits 7 and 3-0 around the field of *705
  ExpectLines({{"*7055#", "705=5P"}});
  // (0x8F & ~0x70) | (5 << 4) = 0x8F | 0x50 = 0xDF, so bit 7 and bits 3-0 survive.
  EXPECT_EQ(ExtraSystemBytes[2], 0xDF);
}

TEST_F(SystemBits, ShownFormsOfOddBytes) {
  SystemByteBlock()[3] = 5;  // no code
  ImageArea(139)[3] = 0x0C;  // a nibble above 9
  // 5 matches no entry of kCodes and shows as 0. A low nibble of 0x0C shows as the letter C.
  ExpectLines({{"*092#", "092=0c"}, {"*028#", "028=Cc"}});
  ExpectLines({{"*0923#", "092=3P"}});
  // The digit 3 is kept as kCodes[3] = 15.
  EXPECT_EQ(SystemByteBlock()[3], 15);
}

// Variants and items that no command row carries, through made-up rows.
TEST_F(SystemBits, VariantsWithoutRows) {
  // slot 0 variant 9: a watched byte, then the settings mark
  PutRow("9300", {kKindOrdinary, 0x01, {0x11}, 0, 0, 9, 2, 0x04});
  ExpectLines({{"*93001#", "9300=1P"}, {"*9300#", "9300=1c"}});
  EXPECT_EQ(WatchedSettingBytes[2], 0x04);
  EXPECT_EQ(SettingsChangedFlag(), 255);
  // slot 0 variant 11: the request result
  PutRow("9301", {kKindOrdinary, 0x01, {0x11}, 0, 0, 11, 1, 0x02});
  // The result is cleared first, so the 7 seen afterwards can only come from variant 11.
  KeyContext.result = 0;
  RunCommandOnTerminal(1, "*93011#");
  EXPECT_EQ(ImageArea(55)[1] & 0x02, 0x02);
  EXPECT_EQ(KeyContext.result, 7);
  // slot 0 variant 26: a marker byte; "0" and the SHOW are refused
  PutRow("9302", {kKindOrdinary, 0x01, {0x11}, 0, 0, 26, 0, 0x01});
  ExpectLines({{"*93021#", "9302=1P"}, {"*93020#", "--P"}, {"*9302#", "--P"}});
  // Variant 26 writes 255 to the first byte of area 43.
  EXPECT_EQ(ImageArea(43)[0], 255);
  // slot 8 variant 14: bits 1-0 of a watched byte with the settings mark
  SettingsChangedFlag() = 0;
  PutRow("9303", {kKindOrdinary, 0x01, {0x11}, 0, 8, 14, 16, 0});
  // The upper bits are set so that 0xF3 shows the store of 3 touched only bits 1-0.
  WatchedSettingBytes[16] = 0xF0;
  ExpectLines({{"*93033#", "9303=3P"}, {"*9303#", "9303=3c"}});
  EXPECT_EQ(WatchedSettingBytes[16], 0xF3);
  EXPECT_EQ(SettingsChangedFlag(), 255);
}

TEST_F(SystemBits, VariantsAndItemsWithoutTargetRefuse) {
  // clang-format off
  const CommandRow rows[] = {
      {kKindOrdinary, 0x01, {0x11}, 0, 0, 18, 0, 0x01},   // slot 0 variant without a byte
      {kKindOrdinary, 0x01, {0x11}, 0, 0, 60, 0, 0x01},   // slot 0 variant beyond the table
      {kKindOrdinary, 0x01, {0x11}, 0, 0, 1, 32, 0x01},   // item past the system block
      {kKindOrdinary, 0x01, {0x11}, 0, 0, 7, 5, 0x01},    // item past the block of area 63
      {kKindOrdinary, 0x01, {0x11}, 0, 0, 1, 3, 0},       // no bit
      {kKindOrdinary, 0x01, {0x11}, 0, 8, 11, 0, 0},      // slot 8 variant without a field
      {kKindOrdinary, 0x01, {0x11}, 0, 8, 22, 0, 0},
      {kKindOrdinary, 0x01, {0x11}, 0, 8, 40, 0, 0},
      {kKindOrdinary, 0x01, {0x11}, 0, 8, 14, 17, 0},     // item past the watched block
  };
  // clang-format on
  for (const CommandRow& row : rows) {
    // Each row starts from a freshly reset image, so the stores of one row cannot affect the next.
    ResetImage();
    PutRow("9300", row);
    ExpectLines({{"*93001#", "--P"}, {"*9300#", "--P"}});
    // A refused row must not raise the settings mark.
    EXPECT_EQ(SettingsChangedFlag(), 0);
  }
}

TEST_F(SystemBits, ValuePairTable) {
  // one address digit (the pair) and two two-digit values
  PutRow("9300", {kKindOrdinary, 0x12, {0x11, 0x22, 0x22}, 1, 9, 1, 0, 0});
  PutRow("9301", {kKindOrdinary, 0x12, {0x11, 0x22, 0x22}, 1, 9, 2, 0, 0});
  PutRow("9302", {kKindOrdinary, 0x12, {0x11, 0x22, 0x22}, 1, 9, 3, 0, 0});
  // clang-format off
  ExpectLines({
      {"*93000#", "9300=0-10,10c"},  // the defaults of area 44
      {"*930024599#", "9300=2-45,99P"}, {"*93002#", "9300=2-45,99c"},
      {"*930131207#", "9301=3-12,07P"}, {"*93013#", "9301=3-12,07c"},
      {"*930040101#", "--P"},                            // pair 4
      {"*930211111#", "--P"}, {"*93021#", "--P"},       // a set that does not exist
  });
  // clang-format on
  const uint8_t* pairs = ImageArea(44);
  // The checks place set s, pair p at 8*(s-1)+p for the first value and 4 bytes further for the
  // second. Set 1 pair 2 gives 2 and 6, and set 2 pair 3 gives 11 and 15.
  EXPECT_EQ(pairs[2], 45);
  EXPECT_EQ(pairs[6], 99);
  EXPECT_EQ(pairs[11], 12);
  EXPECT_EQ(pairs[15], 7);
}

}  // namespace
