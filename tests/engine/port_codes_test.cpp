// Typed port codes: parsing, internal ports, shown forms, range walks, appends at the line end.
#include <gtest/gtest.h>

#include <vector>

#include "engine/port_codes.h"
#include "model_lines.h"

namespace {

// Each code follows "*084" and is parsed from column 4. An accepted "1yy" returns yy, "8gg"
// returns 129 + gg, and "000" returns 0; 255 means refused. NoGroup and Terminal drop 800 to 815,
// Line also drops 137 to 148, and Restricted also drops 107 and 108.
TEST(PortCodes, ParsersAcceptTheirCodes) {
  struct Case {
    const char* code;
    uint8_t port, no_group, terminal, line, restricted;
  };
  // clang-format off
  const Case cases[] = {
      {"000", 0, 0, 0, 0, 0},
      {"101", 1, 1, 1, 1, 1},
      {"106", 6, 6, 6, 6, 6},
      {"107", 7, 7, 7, 7, 255},
      {"108", 8, 8, 8, 8, 255},
      {"109", 9, 9, 9, 9, 9},
      {"112", 12, 12, 12, 12, 12},
      {"113", 255, 255, 255, 255, 255},
      {"136", 255, 255, 255, 255, 255},
      {"137", 37, 37, 37, 255, 255},
      {"148", 48, 48, 48, 255, 255},
      {"149", 255, 255, 255, 255, 255},
      {"100", 255, 255, 255, 255, 255},
      {"800", 129, 255, 255, 255, 255},
      {"815", 144, 255, 255, 255, 255},
      {"816", 255, 255, 255, 255, 255},
      {"201", 255, 255, 255, 255, 255},
      {"237", 255, 255, 255, 255, 255},
      {"001", 255, 255, 255, 255, 255},
      {"1 1", 255, 255, 255, 255, 255},
      {"10#", 255, 255, 255, 255, 255},
      {"1:0", 255, 255, 255, 255, 255},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Blanks, "#" and ":" in the three digit columns are refused, as are gaps such as 113 to 136
    // and the leading "0" or "2" forms.
    EntryRecord r = RecordWithLine((std::string("*084") + c.code).c_str());
    EXPECT_EQ(ParsePortCode(&r, 4), c.port) << c.code;
    EXPECT_EQ(ParsePortCodeNoGroup(&r, 4), c.no_group) << c.code;
    EXPECT_EQ(ParseTerminalPortCode(&r, 4), c.terminal) << c.code;
    EXPECT_EQ(ParseLinePortCode(&r, 4), c.line) << c.code;
    EXPECT_EQ(ParseRestrictedLinePortCode(&r, 4), c.restricted) << c.code;
  }
}

TEST(PortCodes, DecodeIndexToInternalPort) {
  struct Case {
    uint8_t index, code, byte;
  };
  // clang-format off
  const Case cases[] = {
      {0, 0, 0},     {1, 1, 1},       {4, 4, 4},       {5, 9, 9},     {8, 12, 12},
      {9, 33, 33},   {12, 36, 36},    {13, 0, 0},      {37, 65, 0},   {40, 68, 0},
      {41, 73, 0},   {45, 97, 0},     {48, 100, 0},    {129, 129, 129}, {144, 144, 144},
      {200, 200, 200},
  };
  // clang-format on
  for (const Case& c : cases) {
    // DecodePortCode passes 0 to 4 and 129 upward unchanged, shifts 5 to 12 up by 4 (5 gives 9),
    // and maps 9 to 12 onto 33 to 36. Index 13 gives 0. DecodePortByte agrees except that 37 to 48
    // give 0.
    EXPECT_EQ(DecodePortCode(c.index), c.code) << int(c.index);
    EXPECT_EQ(DecodePortByte(c.index), c.byte) << int(c.index);
  }
  // Only slot 33 maps to a number (109) among these; 5 and 0 give 0.
  EXPECT_EQ(PortSlotToNumber(33), 109);
  EXPECT_EQ(PortSlotToNumber(5), 0);
  EXPECT_EQ(PortSlotToNumber(0), 0);
}

// Each internal value is appended after "084=" in its typed form, e.g. 65 shows "137" and 144
// shows "815". Values such as 5 show "000", and 69 shows "036".
TEST(PortCodes, AppendShowsTheTypedForm) {
  struct Case {
    uint8_t internal;
    const char* shown;
  };
  // clang-format off
  const Case cases[] = {
      {0, "000"},   {1, "101"},   {12, "108"},  {36, "112"},  {65, "137"},  {97, "145"},
      {100, "148"}, {129, "800"}, {130, "801"}, {144, "815"}, {5, "000"},   {69, "036"},
  };
  // clang-format on
  for (const Case& c : cases) {
    EntryRecord r = RecordWithLine("084=");
    AppendPortCode(&r, c.internal);
    EXPECT_EQ(AppendedText(r), std::string("084=") + c.shown) << int(c.internal);
  }
}

// Every typed code parses, decodes and shows as itself.
TEST(PortCodes, RoundTripsThroughTheInternalForm) {
  // The list holds 000, 101 to 112, 137 to 148 and 800 to 815, 41 codes in all. Each is parsed at
  // column 0, decoded, and appended to an empty line.
  std::vector<std::string> codes = {"000"};
  for (int yy = 1; yy <= 12; ++yy) codes.push_back(std::to_string(100 + yy));
  for (int yy = 37; yy <= 48; ++yy) codes.push_back(std::to_string(100 + yy));
  for (int g = 0; g <= 15; ++g) codes.push_back(std::to_string(800 + g));
  for (const std::string& code : codes) {
    EntryRecord in = RecordWithLine(code.c_str());
    uint8_t internal = DecodePortCode(ParsePortCode(&in, 0));
    EntryRecord out = RecordWithLine("");
    AppendPortCode(&out, internal);
    EXPECT_EQ(AppendedText(out), code);
  }
}

TEST(PortCodes, RangeWalkSkipsTheGap) {
  // Index 13 jumps to 37, while 12 and 38 pass unchanged. PassPortIndex returns 13 as it is.
  EXPECT_EQ(SkipPortIndexGap(12), 12);
  EXPECT_EQ(SkipPortIndexGap(13), 37);
  EXPECT_EQ(SkipPortIndexGap(38), 38);
  EXPECT_EQ(PassPortIndex(13), 13);
}

// An append at the end of the line writes nothing past column 26.
TEST(PortCodes, AppendStopsAtTheLineEnd) {
  // A 26-character line leaves one column, so appending "101" stores only its first "1" at column
  // 26 and the length stops at kEntryLineColumns.
  EntryRecord r = RecordWithLine("12345678901234567890123456");
  AppendPortCode(&r, 1);
  EXPECT_EQ(r.length, kEntryLineColumns);
  EXPECT_EQ(r.line[26], '1');
}

}  // namespace
