// The browser forms' command strings: fix-ups of posted commands, run-and-read, shown fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/form_commands.h"
#include "engine/image.h"
#include "phonebook/buttons.h"
#include "tests/engine/test_rows.h"
#include "tests/phonebook/button_fixture.h"

namespace {

using namespace test_rows;

// A handler slot of these tests: its SET keeps every entry line it is given.
constexpr uint8_t kRecordSlot = 5;
std::vector<std::string> g_lines;
uint8_t RecordSet(EntryRecord* r) {
  g_lines.emplace_back(r->line, kEntryLineColumns);
  return kHandlerOk;
}

class FormCommands : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetDefaultButtons();
    std::memset(Command619Flags, 0, sizeof Command619Flags);
    g_lines.clear();
    g_set[kRecordSlot] = RecordSet;
    g_show[kRecordSlot] = PairShow;
    // 006: one 1-digit address field and three data fields of 4, 4 and 1 digits.
    PutRow("006", {kKindOrdinary, 0x13, {0x11, 0x44, 0x44, 0x11}, 1, kPairSlot, 0, 0, 0});
    // 9500: a line code, an optional last line code, a two-digit value.
    PutRow("9500", {kKindOrdinary, 0x21, {0x33, 0x03, 0x22}, 1, kRecordSlot, 0, 0, 0});
  }
};

std::string Fixed(const char* posted) {
  char text[64];
  std::snprintf(text, sizeof text, "%s", posted);
  EXPECT_EQ(FixupFormCommand(text), 0);
  return text;
}

TEST_F(FormCommands, FixupsOfPostedCommands) {
  struct Case {
    const char* posted;
    const char* run;
  };
  // clang-format off
  const Case cases[] = {
      {"*085100 1730 2#", "*085100#"},          // second field "00" and a blank
      {"*0851090017302#", "*0851090017302#"},
      {"*161100123456#", "*161100#"},           // index 6 "0"
      {"*16110112345 #", "*161100#"},           // index 12 blank: index 6 becomes "0"
      {"*161101123456#", "*161101123456#"},
      {"*165123#", "*165121#"},
      {"*166120#", "*166121#"},
      {"*18512034#", "*185120#"},
      {"*18512134#", "*18512134#"},
      {"*35110000012#", "*35110000#"},          // indexes 6-8 "000"
      {"*35110010012#", "*35110010012#"},
      {"*6011230#", "*601123##"},               // the first "0" of the last three
      {"*61612345#", "*61612345#"},
      {"*616123450#", "*61612345##"},
      {"*698123456 #", "*698123456#"},          // index 10 blank
      {"*6981234567#", "*6981234567#"},
      {"*9309100012#", "*93091000#"},           // indexes 7-8 "00"
      {"*9321100012#", "*93211000#"},
      {"*9321111112#", "*9321111112#"},
      {"*931612 3#", "*931612#"},               // index 7 blank
      {"*93370001#", "*9337000#"},              // indexes 5-7 "000"
      {"*9337000 2#", "*9337000#"},
      {"*93371001#", "*93371001#"},
      {"*0011123#", "*0011123#"},               // no edit for other commands
      {"*9301100012#", "*9301100012#"},
      // An index at or past the end is no match.
      {"*085100", "*085100"},
      {"*161", "*161"},
      {"*1610", "*1610"},
      {"*161101", "*161101"},
      {"*165", "*165"},
      {"*35110000", "*35110000"},
      {"*60", "*60"},
      {"*698123456", "*698123456"},
      {"*93370000", "*9337000#"},
      {"*9337000", "*9337000"},
      {"*9316", "*9316"},
      {"*", "*"},
      {"", ""},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(Fixed(c.posted), c.run) << c.posted;
  EXPECT_EQ(FixupFormCommand(nullptr), 0);
}

TEST_F(FormCommands, Fixup619RemembersEachEntry) {
  EXPECT_EQ(Fixed("*6191121234#"), "*6191121234#");  // no flag yet
  EXPECT_EQ(Fixed("*6191111 #"), "*6191111 #");      // index 8 blank: the flag stays off
  EXPECT_EQ(Fixed("*61911110 #"), "*61911110 #");    // index 8 "0", index 9 blank: flag on
  EXPECT_EQ(Fixed("*6191112345#"), "*6191112#");
  EXPECT_EQ(Fixed("*6192212345#"), "*6192212345#");  // another entry has its own flag
  EXPECT_EQ(Command619Flags[1][1][1], 1);
  EXPECT_EQ(Fixed("*61911105#"), "*61911105#");  // flag off again
  EXPECT_EQ(Fixed("*6191112345#"), "*6191112345#");
  EXPECT_EQ(Fixed("*619a1110 #"), "*619a1110 #");  // no digits, no flag
  EXPECT_EQ(Fixed("*619-1110 #"), "*619-1110 #");
  for (const auto& a : Command619Flags)
    for (const auto& b : a)
      for (uint8_t f : b) EXPECT_LE(f, 1);
}

TEST_F(FormCommands, Fixup9500RunsAnEditedCopyFirst) {
  char text[] = "*950010111203#";
  EXPECT_EQ(RunFormCommand(1, text, nullptr, 0), 0);
  ASSERT_EQ(g_lines.size(), 2u);
  EXPECT_NE(g_lines[0].find("04"), std::string::npos) << g_lines[0];
  EXPECT_NE(g_lines[1].find("03"), std::string::npos) << g_lines[1];
  EXPECT_STREQ(text, "*950010111203#");

  g_lines.clear();
  char other[] = "*950010111253#";
  RunFormCommand(1, other, nullptr, 0);
  ASSERT_EQ(g_lines.size(), 2u);
  EXPECT_NE(g_lines[0].find("13"), std::string::npos) << g_lines[0];
  EXPECT_NE(g_lines[1].find("53"), std::string::npos) << g_lines[1];

  g_lines.clear();
  char short_text[] = "*95001011";  // index 11 past the end: no copy
  RunFormCommand(1, short_text, nullptr, 0);
  EXPECT_TRUE(g_lines.empty());
}

TEST_F(FormCommands, Fixup030StoresTheKey) {
  // Code 805 on key 99 (key 31) of position 101; another key with the same pair is emptied.
  AssignButton(1, 10, 0x0805);
  char text[] = "*03010199805#";
  FixupFormCommand(text);
  EXPECT_EQ(KeyPair(1, 31), std::make_pair(140, 0x05));
  EXPECT_EQ(KeyPair(1, 10), std::make_pair(12, 0));
  EXPECT_EQ(KeyContext.request_byte, 1);
  EXPECT_EQ(KeyContext.request_key, 99);
  EXPECT_EQ(KeyContext.request_value, 805);

  // A two-digit code closed by a blank; position 105 is telephone 9.
  char two[] = "*0301050508 #";
  FixupFormCommand(two);
  EXPECT_EQ(KeyPair(9, 5), std::make_pair(12, 0x08));

  std::vector<uint8_t> before(ImageArea(kAreaButtonTable),
                              ImageArea(kAreaButtonTable) + ImageAreaSize[kAreaButtonTable]);
  std::vector<uint8_t> area175(ImageArea(175), ImageArea(175) + ImageAreaSize[175]);
  const char* refused[] = {
      "*03010105809#",  // 809 lies outside the assignable codes
      "*03010105069#", "*03010133805#", "*03010100805#",
      "*03011305805#",  // port 13 decodes to no telephone
      "*03016405805#", "*03016505805#", "*030100058a5#", "*0301x105805#", "*030101058",
  };
  for (const char* posted : refused) {
    char copy[32];
    std::snprintf(copy, sizeof copy, "%s", posted);
    FixupFormCommand(copy);
  }
  EXPECT_TRUE(std::equal(before.begin(), before.end(), ImageArea(kAreaButtonTable)));
  EXPECT_TRUE(std::equal(area175.begin(), area175.end(), ImageArea(175)));

  // The keypad path posts the request and leaves the key to whoever takes it; the form path
  // stores the key before the command posts the same request.
  char posted[] = "*03010106965#";
  KeyContext.request_byte = 0;
  KeyContext.request_key = 0;
  KeyContext.request_value = 0;
  RunCommandOnTerminal(1, posted);
  EXPECT_EQ(Shown(), "030=101,06-965P");
  EXPECT_EQ(KeyContext.result, 6);
  EXPECT_EQ(KeyContext.request_byte, 1);
  EXPECT_EQ(KeyContext.request_key, 6);
  EXPECT_EQ(KeyContext.request_value, 965);
  EXPECT_EQ(KeyPair(1, 6), std::make_pair(12, 6));
  EXPECT_EQ(RunFormCommand(1, posted, nullptr, 0), 0);
  EXPECT_EQ(KeyPair(1, 6), std::make_pair(0x9C, 0x65));
  EXPECT_EQ(KeyContext.result, 6);
}

TEST_F(FormCommands, RunFormCommandAndQueries) {
  char show[] = "*0011#";
  char out[32] = "?";
  EXPECT_EQ(RunFormCommand(1, show, out, sizeof out), 1);
  EXPECT_STREQ(out, "101c");
  char store[] = "*0011150#";
  EXPECT_EQ(RunFormCommand(1, store, nullptr, 0), 0);
  EXPECT_EQ(g_stored, 150);
  char refused[] = "*299#";
  EXPECT_EQ(RunFormCommand(1, refused, out, sizeof out), -1);
  char bad_value[] = "*0011005#";
  EXPECT_EQ(RunFormCommand(1, bad_value, nullptr, 0), -1);
  EXPECT_EQ(RunFormCommand(1, nullptr, nullptr, 0), -1);

  char first[32] = "?";
  char* list[] = {first};
  EXPECT_EQ(QueryFieldArray(1, "*0011#", list, 0, sizeof first), 1);
  EXPECT_STREQ(first, "150c");
  EXPECT_EQ(QueryFieldArray(1, "*299#", list, 0, sizeof first), -1);

  const char* value = QueryDisplayValue(1, "*0011#");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(std::string(value, 4), "150c");
  value = QueryDisplayValue(1, "*003#");  // no address part: after "="
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(std::string(value, 1), "a");
  EXPECT_EQ(QueryDisplayValue(1, "*299#"), nullptr);

  // A shown value that holds "--P" is still an answer.
  g_show_text = "--P";
  char wide_show[] = "*9303#";
  EXPECT_EQ(RunFormCommand(1, wide_show, out, sizeof out), 1);
  EXPECT_STREQ(out, "-P");
}

TEST_F(FormCommands, ParseDisplayFieldsOnAnswerLines) {
  struct Case {
    const char* line;
    int fields;
    const char* value;
  };
  // clang-format off
  const Case cases[] = {
      {"001=1-101c                 ", 1, "101c"},
      {"001=1-123P                 ", 1, "123P"},
      {"006=1-0900,1730,2c         ", 3, "0900,1730,2c"},
      {"003=12,34c", 2, "12,34c"},        // no address part: the value starts after "="
      {"004=12c", 1, "12c"},               // no data field still counts one
      {"001=1-101", 1, "101"},             // no end character: up to the end of the line
      {"abc", 1, ""},                      // no "=": empty
      {"", 1, ""},
      {"001=1-1234567890123456789012345c", 1, "123456789012345678901"},  // 27 columns at most
  };
  // clang-format on
  for (const Case& c : cases) {
    char out[40] = "?";
    EXPECT_EQ(ParseDisplayFields(c.line, out, sizeof out), c.fields) << c.line;
    EXPECT_STREQ(out, c.value) << c.line;
  }
  // The output's size bounds the copy.
  char small[4];
  EXPECT_EQ(ParseDisplayFields("006=1-0900,1730,2c", small, sizeof small), 3);
  EXPECT_STREQ(small, "090");
  EXPECT_EQ(ParseDisplayFields("006=1-0900,1730,2c", nullptr, 0), 3);

  // The array forms: a list of buffers of a given size, or consecutive 17-byte buffers.
  char block[3 * kDisplayFieldBytes];
  std::memset(block, 'x', sizeof block);
  char* outputs[] = {block};
  EXPECT_EQ(ParseDisplayFieldArray("001=1-1234567890123456789012345c", outputs, 3, 0), 1);
  EXPECT_EQ(std::strlen(block), kDisplayFieldBytes - 1);
  EXPECT_EQ(block[kDisplayFieldBytes], 'x');
  char wide[40];
  char* list[] = {wide};
  EXPECT_EQ(ParseDisplayFieldArray("006=1-0900,1730,2c", list, 0, sizeof wide), 3);
  EXPECT_STREQ(wide, "0900,1730,2c");
  char* none[] = {nullptr};
  EXPECT_EQ(ParseDisplayFieldArray("001=1-101c", none, 0, 8), -1);
  EXPECT_EQ(ParseDisplayFieldArray("001=1-101c", nullptr, 0, 8), -1);

  EXPECT_EQ(CountConversions("", "%s,%d-%03d"), 3);
  EXPECT_EQ(CountConversions("", "none"), 0);
  EXPECT_EQ(CountConversions("", nullptr), 0);
}

TEST_F(FormCommands, FormattedCommands) {
  char buffer[64] = "dd";
  EXPECT_EQ(FormatSetCommand(buffer, sizeof buffer, "001", 1, 123), 9);
  EXPECT_STREQ(buffer, "*0011123#");
  std::strcpy(buffer, "sd");
  FormatSetCommand(buffer, sizeof buffer, "002", "5", "7", 3);
  EXPECT_STREQ(buffer, "*00205073#");  // fixed-width text fields are padded with "0"
  std::strcpy(buffer, "ss");
  FormatSetCommand(buffer, sizeof buffer, "9300", "123");  // 1 to 2 digits: left-aligned, cut
  EXPECT_STREQ(buffer, "*930012#");
  std::strcpy(buffer, "d");
  EXPECT_EQ(FormatQueryCommand(buffer, sizeof buffer, "002", 5), 8);
  EXPECT_STREQ(buffer, "*00205##");  // the optional end of the range stays empty
  std::strcpy(buffer, "d");
  FormatQueryCommand(buffer, sizeof buffer, "001", 1);
  EXPECT_STREQ(buffer, "*0011#");

  // Only "s" and "d" are taken; unknown commands and small buffers are refused.
  std::strcpy(buffer, "nd");
  EXPECT_EQ(FormatSetCommand(buffer, sizeof buffer, "001", 1, 123), -1);
  std::strcpy(buffer, "dd");
  EXPECT_EQ(FormatSetCommand(buffer, sizeof buffer, "0x1", 1, 123), -1);
  char tiny[6] = "dd";
  EXPECT_EQ(FormatSetCommand(tiny, sizeof tiny, "001", 1, 123), -1);

  EXPECT_EQ(RunFormattedCommand(1, "dd", "001", nullptr, 0, 1, 177), 0);
  EXPECT_EQ(g_stored, 177);
  EXPECT_EQ(RunFormattedCommand(1, "dd", "001", nullptr, 0, 1, 5), -1);
  char first[32];
  char* outputs[] = {first};
  EXPECT_EQ(RunFormattedCommand(1, "dd", "001", outputs, sizeof first, 1), 1);
  EXPECT_STREQ(first, "177c");
}

}  // namespace
