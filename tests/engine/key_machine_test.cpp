// The key state machine on made-up rows: digits and fields, shows, sets, results, display window.
#include <gtest/gtest.h>

#include "tests/engine/test_rows.h"

namespace {

using namespace test_rows;

struct KeyCase {
  const char* keys;
  const char* line;  // all 27 columns, trailing blanks removed
  uint8_t state;
  int length;
};

class KeyMachine : public EngineTest {};

void Check(const KeyCase& c) {
  ResetImage();
  g_stored = 101;
  Type(c.keys);
  EXPECT_EQ(Shown(), c.line) << "keys " << c.keys;
  EXPECT_EQ(Terminal1().state, c.state) << "keys " << c.keys;
  EXPECT_EQ(Terminal1().length, c.length) << "keys " << c.keys;
}

TEST_F(KeyMachine, CommandDigitsAndFields) {
  // clang-format off
  const KeyCase cases[] = {
      {"*001", "001=", kStateAddress, 4},
      {"*0011101", "001=1-101", kStateDataComplete, 9},
      {"*0011101#", "001=1-101P", kStateAddress, 10},
      {"*0011101#2", "001=2-", kStateData, 6},     // the next digit re-enters field 1
      {"*0011005#", "--P", kStateIdle, 0},         // the handler refuses 005
      {"*0011#", "001=1-101c", kStateAddress, 10},  // SHOW, then series entry at field 1
      {"*9200", "9200=", kStateFieldless, 5},      // four-digit form
      {"*299#", "--P", kStateIdle, 0},             // no such command
      {"*9", "9   =", kStateLongCommand, 1},
      {"*9<", "   =", kStateCommand, 0},           // "=" back at column 3
      {"*001<", "00 =", kStateCommand, 2},         // backspace in the empty first field
      {"*9200<", "920 =", kStateLongCommand, 3},
      {"*<<", "   =", kStateCommand, 0},
      {"*5", "5  =", kStateCommand, 1},
      {"#", "", kStateIdle, 0},                    // idle takes only "*"
  };
  // clang-format on
  for (const KeyCase& c : cases) Check(c);
}

TEST_F(KeyMachine, AddressFieldsCloseAndReopen) {
  // clang-format off
  const KeyCase cases[] = {
      {"*00212", "002=12,", kStateAddress, 7},      // a 2-digit field closes itself with ","
      {"*0021#", "002=1", kStateAddress, 5},        // "#" below the minimum is ignored
      {"*00212#", "002=12,-", kStateData, 8},       // the optional field left empty
      {"*00212#<", "002=12,", kStateAddress, 7},    // backspace takes only the "-"
      {"*00212#<<", "002=1", kStateAddress, 5},     // then the "," and the last digit
      {"*002123", "002=12,3", kStateAddress, 8},
      {"*0021234", "002=12,34-", kStateData, 10},
      {"*00212345", "002=12,34-5", kStateDataComplete, 11},
      {"*00212345<", "002=12,34-", kStateData, 10},
      {"*00212345<<", "002=12,3", kStateAddress, 8},  // back into the last address field
      {"*0021<", "002=", kStateAddress, 4},
      {"*0021<<", "00 =", kStateCommand, 2},
      {"*00212345#", "002=12,34-5P", kStateAddress, 12},
      {"*93071#", "9307=1-", kStateData, 7},        // "#" closes a 1..2-digit field early
      {"*930712", "9307=12-", kStateData, 8},
  };
  // clang-format on
  for (const KeyCase& c : cases) Check(c);
  Type("*00212345#");
  EXPECT_EQ(Terminal1().field, 1);
  EXPECT_EQ(Terminal1().value_shown, 255);
  EXPECT_EQ(Terminal1().field_start, 4);
}

TEST_F(KeyMachine, DataFieldsShowAndOptionalSet) {
  // clang-format off
  const KeyCase cases[] = {
      {"*003#", "003=ac", kStateData, 6},       // nothing typed in the first field: SHOW
      {"*003#4", "003=4", kStateData, 5},       // a digit replaces the shown value
      {"*003#<", "003=ac", kStateData, 6},      // backspace waits while a value is shown
      {"*003#*", "   =", kStateCommand, 0},
      {"*0031#", "003=1", kStateData, 5},       // too few digits: nothing
      {"*00312#", "003=12,P", kStateIdle, 8},   // the optional second field: SET
      {"*003123", "003=12,3", kStateData, 8},
      {"*0031234", "003=12,34", kStateDataComplete, 9},
      {"*0031234#", "003=12,34P", kStateIdle, 10},
      {"*0031234<", "003=12,3", kStateData, 8},
      {"*00312<", "003=1", kStateData, 5},
      {"*0031<<", "00 =", kStateCommand, 2},
      {"*93041#", "--c", kStateIdle, 0},        // read back differs
      {"*9306", "9306=", kStateDataComplete, 5},
      {"*9306#", "9306=P", kStateIdle, 6},
  };
  // clang-format on
  for (const KeyCase& c : cases) Check(c);
}

TEST_F(KeyMachine, FieldlessCommands) {
  // clang-format off
  const KeyCase cases[] = {
      {"*9305#", "9305=Vc", kStateIdle, 7},
      {"*9305<", "930 =", kStateLongCommand, 3},
      {"*00412", "004=12-", kStateFieldless, 7},
      {"*00412#", "004=12-Vc", kStateAddress, 9},
      {"*00412#<", "004=12-Vc", kStateAddress, 9},  // the shown value waits
      {"*00412#3", "004=3", kStateAddress, 5},
      {"*00412<", "004=1", kStateAddress, 5},
      {"*0051#", "005=1,-", kStateFieldless, 7},
      {"*0051#<", "005=1,", kStateAddress, 6},      // an empty optional field keeps its ","
      {"*0051#<<", "005=", kStateAddress, 4},
      {"*9200#", "--P", kStateIdle, 0},
  };
  // clang-format on
  for (const KeyCase& c : cases) Check(c);
  Type("*0051#<");
  EXPECT_EQ(Terminal1().field, 2);
  EXPECT_EQ(Terminal1().digits, 0);
}

TEST_F(KeyMachine, ResultsAndIgnoredKeys) {
  Type("5");
  EXPECT_EQ(KeyContext.key_accepted, 0);
  EXPECT_EQ(KeyContext.result, kResultIgnored);
  Type("*");
  EXPECT_EQ(KeyContext.key_accepted, 1);
  EXPECT_EQ(KeyContext.result, kResultAccepted);
  Type("0011101#");
  EXPECT_EQ(KeyContext.result, kResultStored);
  EXPECT_EQ(g_stored, 101);
  Type("*00111A");  // "A" in an ordinary data field: taken, nothing written
  EXPECT_EQ(KeyContext.key_accepted, 1);
  EXPECT_EQ(Shown(), "001=1-1");
  Type("*9302A1F0");
  EXPECT_EQ(Shown(), "9302=A1F0");
  EXPECT_EQ(Terminal1().state, kStateDataComplete);
}

TEST_F(KeyMachine, WideValuesAndDisplayWindow) {
  g_show_width = 16;
  Type("*003#");  // 4 + 16 + "c" = 21 characters
  EXPECT_EQ(Terminal1().length, 21);
  EXPECT_EQ(Terminal1().first_shown, 1);
  g_show_width = 20;
  Type("*9303#");  // 20 characters or more: "c" after the value, not counted
  EXPECT_EQ(Terminal1().length, 25);
  EXPECT_EQ(Terminal1().line[25], 'c');
  EXPECT_EQ(Terminal1().first_shown, 5);
  g_show_width = 22;
  Type("*9303#");
  EXPECT_EQ(Terminal1().length, 27);
  EXPECT_EQ(Terminal1().line_end, 0);  // nothing written past column 26
  g_show_width = 40;
  Type("*9303#");
  EXPECT_EQ(Terminal1().length, 27);
  EXPECT_EQ(Terminal1().line_end, 0);
  EXPECT_EQ(Terminal1().field_start, 5);
}

TEST_F(KeyMachine, TerminalsKeepTheirOwnEntries) {
  KeyTerminal() = 2;
  for (char k : std::string("*0011")) {
    KeyContext.key_word = static_cast<uint8_t>(k);
    HandleKey();
  }
  EXPECT_EQ(Shown(EntryRecords[1]), "001=1-");
  EXPECT_EQ(Terminal1().state, kStateIdle);
  for (int t : {0, 129, 255}) {
    KeyTerminal() = static_cast<uint8_t>(t);
    KeyContext.key_word = '*';
    HandleKey();  // refused: no record is touched
    EXPECT_EQ(KeyContext.key_accepted, 0) << t;
  }
  for (const EntryRecord& r : EntryRecords) {
    if (&r == &EntryRecords[1]) continue;
    EXPECT_EQ(r.state, kStateIdle);
  }
}

}  // namespace
