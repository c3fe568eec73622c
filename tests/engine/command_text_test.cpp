// Command strings run as keys on a terminal, single keys, and the count of left-over keys.
#include <gtest/gtest.h>

#include "tests/engine/test_rows.h"

namespace {

using namespace test_rows;

class CommandText : public EngineTest {};

TEST_F(CommandText, RunCommandOnTerminal) {
  const char* line = RunCommandOnTerminal(1, "*0011123#");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(std::string(line), "001=1-123P" + std::string(17, ' '));
  EXPECT_EQ(g_stored, 123);
  EXPECT_EQ(RunCommandOnTerminal(1, "*299#"), nullptr);
  EXPECT_EQ(RunCommandOnTerminal(1, "*0011005#"), nullptr);
  EXPECT_NE(RunCommandOnTerminal(1, "*93041#"), nullptr);  // "--c" is passed back
  EXPECT_EQ(AnswerLineOf(1).substr(0, 3), "--c");

  // A shown value that holds "--P" is still an answer.
  g_show_text = "--P";
  line = RunCommandOnTerminal(1, "*9303#");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(AnswerLineOf(1).substr(0, 9), "9303=--Pc");
}

TEST_F(CommandText, TerminalsAndContextAreRestored) {
  KeyTerminal() = 7;
  KeyContext.current_terminal = 9;
  ASSERT_NE(RunCommandOnTerminal(128, "*0011#"), nullptr);
  EXPECT_EQ(AnswerLineOf(128).substr(0, 10), "001=1-101c");
  EXPECT_EQ(KeyTerminal(), 7);
  EXPECT_EQ(KeyContext.current_terminal, 9);
  for (int t : {0, -1, 129, 1000}) {
    EXPECT_EQ(RunCommandOnTerminal(t, "*0011#"), nullptr) << t;
    EXPECT_EQ(AnswerLineOf(t), "") << t;
  }
  EXPECT_EQ(Terminal1().state, kStateIdle);
}

TEST_F(CommandText, FeedKey) {
  EXPECT_EQ(FeedKey('5'), 3);  // not taken
  EXPECT_EQ(FeedKey('*'), 0);
  EXPECT_EQ(std::string(DisplayLineBuffer, kDisplayLineSize), "   =" + std::string(44, ' '));
  for (char k : std::string("0011101")) EXPECT_EQ(FeedKey(static_cast<uint8_t>(k)), 0);
  EXPECT_EQ(FeedKey('#'), 1);  // completes a store
  EXPECT_EQ(std::string(DisplayLineBuffer, 12), "001=1-101P  ");
  EXPECT_EQ(KeyEventBlock[0], '#');
  EXPECT_EQ(KeyEventBlock[3], 1);
  EXPECT_EQ(KeyContext.key_event[3], 1);
  EXPECT_EQ(KeyContext.current_terminal, 1);
  FeedKey('*');
  FeedKey('2');
  FeedKey('9');
  FeedKey('9');
  EXPECT_EQ(FeedKey('#'), 0);  // taken; a refusal stores nothing
  EXPECT_EQ(std::string(DisplayLineBuffer, 4), "--P ");
}

}  // namespace

namespace {

using namespace test_rows;

// Texts with more fields than their command takes run into a further entry; the count of
// left-over keys says so before anything is run. Each verdict is checked against the key
// machine itself: a text with left-over keys calls a second handler, one without calls one.
TEST_F(CommandText, SurplusKeysAgreeWithTheKeyMachine) {
  struct Case {
    const char* text;
    int surplus;
  };
  // clang-format off
  const Case cases[] = {
      {"*0011123#", 0},       // address, data, stored
      {"*0011123##", 0},      // a trailing "#" is ignored in the resumed address field
      {"*0011#", 0},          // shown
      {"*0011123#2150#", 4},  // resumes at the address field and stores a second value
      {"*0011#2123#", 4},     // shown, then a second address and value stored
      {"*0031122#", 0},
      {"*0031122#33#", 0},    // no resume field: the keys after the store are ignored
      {"*003#12#", 2},        // a SHOW leaves the data field open for a store
      {"*9306#", 0},
      {"*9302AB12#", 0},      // hex digits fill the data field
      {"*00112", 0},          // still open: nothing runs
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(CommandTextSurplusKeys(c.text), c.surplus) << c.text;
    g_sets = g_shows = 0;
    Type(c.text);
    EXPECT_EQ(g_sets + g_shows > 1, c.surplus > 0) << c.text;
    Type("*");  // leaves the entry for the next case
  }
}

TEST_F(CommandText, SurplusKeysOfOtherTexts) {
  EXPECT_EQ(CommandTextSurplusKeys("*001*0011123#"), 9);  // a second command inside
  EXPECT_EQ(CommandTextSurplusKeys("*93001#2#3#"), 0);    // a series is not judged
  EXPECT_EQ(CommandTextSurplusKeys("0011123#"), 0);
  EXPECT_EQ(CommandTextSurplusKeys("*0"), 0);
  EXPECT_EQ(CommandTextSurplusKeys(nullptr), 0);
}

}  // namespace
