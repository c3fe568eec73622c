// The data-set items as command texts and what applying them stores in the image, the default
// commands, and the data-set files written from listing rows made here.
#include "unitlink/dset_exchange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/card_slots.h"
#include "engine/command.h"
#include "engine/command_text.h"
#include "engine/hardware_hooks.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "engine/reset.h"
#include "phonebook/buttons.h"
#include "platform/scripted_ui.h"
#include "platform/sjis_text.h"
#include "tests/file_bytes.h"
#include "unitlink/progress.h"

namespace {

constexpr int kQueryTerminal = 5;  // SHOWs run apart from the data set's terminal 1

// The answer of a typed SHOW, trailing blanks removed.
std::string Show(const char* keys) {
  RunCommandOnTerminal(kQueryTerminal, keys);
  std::string line = AnswerLineOf(kQueryTerminal);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// Whether every item of an element can be applied whole.
bool IsDsetElementWhole(int number, std::string_view text, int dataSetFlag) {
  for (std::string_view item : platform::SjisItems(text, ',')) {
    if (!IsDsetCommandWhole(DsetItemText(number, item, dataSetFlag))) return false;
  }
  return true;
}

std::string ReadBack(std::FILE* f) {
  std::rewind(f);
  std::string out;
  for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<char>(c));
  return out;
}

class DsetTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetImage(); }
};

TEST_F(DsetTest, ItemsBecomeCommandTexts) {
  struct Case {
    int number;
    const char* item;
    int flag;
    const char* text;
  };
  // clang-format off
  const Case cases[] = {
      {50, "4@5", 0, "*05045#"},
      {12, "12s34_56", 0, "*01212#3456#"},
      {9200, "4_01@101", 0, "*9200401101#"},
      {50, "4-@5", 0, "*05045#"},          // "-" is ignored
      {83, "12@34", 0, "*0831234#"},       // no address fields: "@" is ignored
      {9200, "4@01@101", 0, "*9200401101#"},  // a later "@" is ignored
      {9419, "109@0", 1, "*94191090#"},
      {9419, "109@0", 0, "*9419109#0#"},  // before the data-set firmware the address is closed
      {0, "-", 0, "*000#"},
      // Double-byte characters stay whole: the trail bytes "s" (83 73), "_" (83 5F), "@" (83 40).
      {50, "4@\x83\x73\x83\x5F\x83\x40", 0, "*0504\x83\x73\x83\x5F\x83\x40#"},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(DsetItemText(c.number, c.item, c.flag), c.text) << c.number << " " << c.item;
  }
}

TEST_F(DsetTest, ElementsAreAppliedAndWrittenToTheLocalCopy) {
  std::FILE* local = ScratchFile();
  EXPECT_EQ(DsetElementToCommands(50, "\n4@6,\n\n 5@7 ,,\n", local, 0), "*05057#");
  EXPECT_EQ(ReadBack(local), "*05046#\n*05057#\n");
  std::fclose(local);
  EXPECT_EQ(Show("*0504#"), "050=4-6c");
  EXPECT_EQ(Show("*0505#"), "050=5-7c");

  // An element without items writes nothing; 083 then runs its cleared form "*08300#".
  ASSERT_NE(RunCommandOnTerminal(1, "*0831234#"), nullptr);
  local = ScratchFile();
  EXPECT_EQ(DsetElementToCommands(83, "", local, 0), "");
  EXPECT_EQ(ReadBack(local), "");
  std::fclose(local);
  const std::string emptied = Show("*083#");
  ResetImage();
  RunCommandOnTerminal(1, "*08300#");
  EXPECT_EQ(emptied, Show("*083#"));
  EXPECT_EQ(emptied, "083=c");

  // So does an item whose command text carries no field, and one that is skipped (a second
  // command inside it): nothing was applied.
  RunCommandOnTerminal(1, "*0831234#");
  EXPECT_EQ(DsetElementToCommands(83, "-", nullptr, 0), "*083#");
  EXPECT_EQ(Show("*083#"), emptied);
  RunCommandOnTerminal(1, "*0831234#");
  EXPECT_EQ(DsetElementToCommands(83, "12*0504", nullptr, 0), "");
  EXPECT_EQ(Show("*083#"), emptied);
}

TEST_F(DsetTest, AnItemWithTooManyFieldsIsNotApplied) {
  // "4@6s7" would store 6 for 4 and then go on into a further entry of 050.
  bool whole = true;
  EXPECT_EQ(DsetItemToCommand(50, "4@6s7", 0, &whole), "*05046#7#");
  EXPECT_FALSE(whole);
  EXPECT_EQ(Show("*0504#"), "050=4-5c");

  // The element skips that item alone: the items before and after it are applied and written.
  std::FILE* local = ScratchFile();
  EXPECT_EQ(DsetElementToCommands(50, "4@6,5@6s7,5@7", local, 0), "*05057#");
  EXPECT_EQ(ReadBack(local), "*05046#\n*05057#\n");
  std::fclose(local);
  EXPECT_EQ(Show("*0504#"), "050=4-6c");
  EXPECT_EQ(Show("*0505#"), "050=5-7c");

  EXPECT_TRUE(IsDsetElementWhole(50, "4@6, 5@7", 0));
  EXPECT_FALSE(IsDsetElementWhole(50, "4@6, 5@7s8", 0));
  EXPECT_FALSE(IsDsetElementWhole(50, "4@5*0504", 0));  // a second command inside an item
  // Texts stored without a run are not judged by the command's fields.
  EXPECT_TRUE(IsDsetElementWhole(12, "12s34_56", 0));
}

TEST_F(DsetTest, DefaultCommandsComeBeforeStarZero) {
  for (const char* command : DefaultCommands) EXPECT_EQ(CommandTextSurplusKeys(command), 0) << command;
  ASSERT_NE(RunCommandOnTerminal(1, "*05046#"), nullptr);
  ASSERT_NE(RunCommandOnTerminal(1, "*4201#"), nullptr);
  ASSERT_NE(RunCommandOnTerminal(1, "*82015#"), nullptr);
  std::string text = "*000#";
  EXPECT_EQ(ApplyDsetCommand(text), 0);
  EXPECT_EQ(Show("*0504#"), "050=4-5c");
  EXPECT_EQ(Show("*420#"), "420=0c");
  EXPECT_EQ(Show("*8201#"), "820=1-0c");
  EXPECT_EQ(AnswerLineOf(1).substr(0, 4), "000=");  // "*000#" itself ran last
}

TEST_F(DsetTest, SettingsStoredWithoutARun) {
  const std::string before = AnswerLineOf(1);
  std::string t = "*0091010001002003255#";
  EXPECT_EQ(PrepareDsetCommand(t), 0);
  EXPECT_EQ(LineCounterTable[0], 1);
  EXPECT_EQ(LineCounterTable[1], 2);
  EXPECT_EQ(LineCounterTable[2], 3);
  EXPECT_EQ(LineCounterTable[3], 255);
  EXPECT_EQ(Show("*009101##"), "009=101,-001,002,003,255c");

  t = "*01112030#";
  EXPECT_EQ(PrepareDsetCommand(t), 0);
  EXPECT_EQ(SlotCardTable()[SlotOfCabinetNumber(12)], 30);
  EXPECT_EQ(SlotUnitTypeTable[SlotOfCabinetNumber(12)], 30);
  EXPECT_EQ(Show("*01112#"), "011=12-030c");
  // An unknown cabinet names slot 27, which is no slot: nothing is stored.
  uint8_t cards[kSlotCount], types[kSlotCount];
  std::memcpy(cards, SlotCardTable(), kSlotCount);
  std::memcpy(types, SlotUnitTypeTable, kSlotCount);
  t = "*01115031#";
  EXPECT_EQ(PrepareDsetCommand(t), 0);
  EXPECT_EQ(std::memcmp(cards, SlotCardTable(), kSlotCount), 0);
  EXPECT_EQ(std::memcmp(types, SlotUnitTypeTable, kSlotCount), 0);

  t = "*0121011#";
  EXPECT_EQ(PrepareDsetCommand(t), 0);
  EXPECT_EQ(EntryRecordOf(1)->terminal[0], 0);
  t = "*0121010#";
  EXPECT_EQ(PrepareDsetCommand(t), 0);
  EXPECT_EQ(EntryRecordOf(1)->terminal[0], kNoTerminalHere);

  t = "*9504123456789#";
  EXPECT_EQ(PrepareDsetCommand(t), 0);
  EXPECT_EQ(Show("*9504#"), "9504=123456789c");

  t = "*0990312#";
  EXPECT_EQ(PrepareDsetCommand(t), 0);
  EXPECT_EQ(Show("*09903#"), "099=03-1,2c");

  t = "*00311ABCDE#";
  EXPECT_EQ(PrepareDsetCommand(t), 0);
  const uint8_t* record = SlotInfoTable[SlotInfoRecordOfSlot(SlotOfCabinetNumber(11))];
  EXPECT_EQ(SlotKindTable[SlotOfCabinetNumber(11)], 20);
  EXPECT_EQ(record[kSlotLongInfoLength], 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record + kSlotLongInfoText), 6), "ABCDE-");
  t = "*00313WXYZ#";
  EXPECT_EQ(PrepareDsetCommand(t), 0);
  record = SlotInfoTable[SlotInfoRecordOfSlot(SlotOfCabinetNumber(13))];
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record + kSlotLongInfoText), 6), "WXYZ--");

  t = "*00300AB12#";
  EXPECT_EQ(PrepareDsetCommand(t), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(SystemText), kSystemTextSize), "AB-12-");
  EXPECT_EQ(SlotInfoTable[SlotInfoRecordOfSlot(SlotOfCabinetNumber(11))][kSlotLongInfoLength], 0);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    EXPECT_EQ(SlotCardTable()[slot], 255);
    EXPECT_EQ(SlotKindTable[slot], 255);
    EXPECT_EQ(SlotUnitTypeTable[slot], 255);
  }

  // Texts whose digits are not all there store nothing.
  uint8_t counters[kLineCounterTableSize];
  std::memcpy(counters, LineCounterTable, sizeof counters);
  const uint8_t records[] = {EntryRecordOf(1)->terminal[0], EntryRecordOf(9)->terminal[0]};
  for (const char* text : {"*0091010001002#", "*01212#3456#", "*009#", "*012#", "*0090011000000000000#"}) {
    t = text;
    EXPECT_EQ(PrepareDsetCommand(t), 0) << text;
  }
  EXPECT_EQ(std::memcmp(counters, LineCounterTable, sizeof counters), 0);
  EXPECT_EQ(EntryRecordOf(1)->terminal[0], records[0]);
  EXPECT_EQ(EntryRecordOf(9)->terminal[0], records[1]);
  // None of them ran on terminal 1.
  EXPECT_EQ(AnswerLineOf(1), before);
}

TEST_F(DsetTest, KeyCommandStoresTheKeyAtOnce) {
  std::string t = "*0300010102#";  // terminal 01, key 01, function 02
  EXPECT_EQ(PrepareDsetCommand(t), 1);
  const uint8_t* key = ButtonKey(1, 1);
  EXPECT_EQ(key[0], kKindFunction);
  EXPECT_EQ(key[1], 0x02);

  t = "*0300019905#";  // key 99 stands for key 31
  PrepareDsetCommand(t);
  EXPECT_EQ(ButtonKey(1, 31)[1], 0x05);
  EXPECT_EQ(KeyContext.request_key, 99);

  // Functions 9 and 800 cannot be given to a key: the request is left, nothing is assigned.
  for (const char* text : {"*0300010209#", "*03000102800#"}) {
    uint8_t before[2] = {ButtonKey(1, 2)[0], ButtonKey(1, 2)[1]};
    t = text;
    EXPECT_EQ(PrepareDsetCommand(t), 1);
    EXPECT_EQ(KeyContext.result, 6) << text;
    EXPECT_EQ(KeyContext.request_byte, 1) << text;
    EXPECT_EQ(KeyContext.request_key, 2) << text;
    EXPECT_EQ(KeyContext.request_value, std::strlen(text) == 12 ? 9 : 800) << text;
    EXPECT_EQ(ButtonKey(1, 2)[0], before[0]) << text;
    EXPECT_EQ(ButtonKey(1, 2)[1], before[1]) << text;
  }
}

TEST_F(DsetTest, TextsAreCompletedBeforeTheyRun) {
  struct Case {
    const char* text;
    const char* completed;
  };
  // Every command the apply completes, each where its text ends early.
  // clang-format off
  const Case cases[] = {
      {"*361123#", "*36112300000#"},
      {"*6151234#", "*61512340#"},
      {"*6191011#", "*61910110#"},  // 7 holds "1"
      {"*6191012#", "*6191012#"},
      {"*6901#", "*69010#"},
      {"*0851#", "*085100#"},  // one digit of the field: two zeros before the "#"
      {"*08512#", "*08512#"},  // two digits: unchanged
      {"*085#", "*085#"},      // no digit: unchanged
      {"*0831#", "*083100#"},
      {"*083#", "*083#"},
      {"*14212#", "*1421200000#"},
      {"*16812#", "*1681200000#"},
      {"*165123#", "*1651210#"},  // "10#" from position 6
      {"*1651234#", "*1651234#"},  // 7 holds no "#"
      {"*166123#", "*1661210#"},
      {"*923312#", "*923312000#"},
      {"*92841234#", "*9284123400000#"},
      {"*164#", "*16400000#"},
      {"*163#", "*1630#"},
      {"*08912#", "*089120#"},
      {"*10312#", "*103120#"},
      {"*14112#", "*141120#"},
      {"*16212#", "*162120#"},
      {"*93061#", "*9306100000#"},
      {"*930812#", "*930812000000#"},
      {"*9521123#", "*95211230#"},
      {"*42312#", "*423120#"},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string t = c.text;
    EXPECT_EQ(PrepareDsetCommand(t), 1) << c.text;
    EXPECT_EQ(t, c.completed) << c.text;
  }
}

TEST_F(DsetTest, StepsBeforeTheRun) {
  EXPECT_EQ(Show("*021#"), "021=1c");
  struct Case {
    const char* text;
    const char* show;
    const char* answer;
  };
  // In this order: 021 goes to 0 and back.
  const Case cases[] = {
      {"*86011011463#", "*8601#", "860=1-101,1,46,3c"},
      {"*0210#", "*021#", "021=0c"},
      {"*0211#", "*021#", "021=1c"},
      {"*94107#", "*9410#", "9410=7c"},
  };
  for (const Case& c : cases) {
    std::string t = c.text;
    PrepareDsetCommand(t);
    EXPECT_EQ(Show(c.show), c.answer) << c.text;
  }

  std::string t = "*86059911463#";  // no fifth entry
  uint8_t table[kIpTerminalTableSize];
  std::memcpy(table, IpTerminalTable, sizeof table);
  PrepareDsetCommand(t);
  EXPECT_EQ(std::memcmp(table, IpTerminalTable, sizeof table), 0);

  // 081 "00" clears the whole plan before the new codes come in.
  t = "*08100#";
  PrepareDsetCommand(t);
  const uint8_t* codes700 = ImageArea(kAreaDialCodes700);
  for (int i = 0; i < 104; ++i) EXPECT_EQ(codes700[i], 0) << i;
  const uint8_t* numbers = ImageArea(kAreaTerminalNumberTable);
  for (int i = 0; i < kEntryTerminalCount; ++i) EXPECT_EQ(numbers[8 * i] | numbers[8 * i + 1], 0) << i;
}

// ---- Writing ----

// A listing row in its key-replay form: the keys from column 0, the display from 16.
std::string Row(const std::string& keys, const std::string& display) {
  std::string row(kListingRowBytes, ' ');
  row.replace(0, keys.size(), keys);
  row.replace(kRowDisplayColumn, display.size(), display);
  return row;
}

TEST_F(DsetTest, RowsBecomeItems) {
  struct Case {
    const char* display;
    const char* digits;
    int flag;
    const char* item;
  };
  // clang-format off
  const Case cases[] = {
      {"050=4-5c", "050", 0, "4@5,"},
      {"9200=4,01-101c", "9200", 0, "4_01@101,"},
      {"360=4,01-101c", "360", 0, "4@01@101,"},  // 360 separates its address fields with "@"
      {"050=4-c", "050", 0, "4@ ,"},                // an empty field: blanks of its width
      {"050=4- ", "050", 0, "4@ ,"},
      {"050=4--Pc", "050", 0, "4@--P ,"},
      {"050 4-5c", "050", 0, "--P,"},               // no "="
      {"163=c", "163", 0, "0,"},                    // completed with "0"
      {"9200=4,01-1,2,3c", "9200", 0, "4_01@1@2@3,"},
      // A double-byte character whose trail byte is "c" (83 63) does not end the item.
      {"050=4-\x83\x63" "5c", "050", 0, "4@5,"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::string row = Row(std::string("*") + c.digits, c.display);
    EXPECT_EQ(FormatDsetItem(row.c_str(), c.digits, c.flag, nullptr), c.item) << c.display;
  }
  // An empty address field is a variable one ("s"); the field after it is joined with "_" by
  // a few commands only.
  EXPECT_EQ(FormatDsetItem(Row("*110", "110=1,,2-5c").c_str(), "110", 0, nullptr), "1s_2@5,");
  EXPECT_EQ(FormatDsetItem(Row("*050", "050=1,,2-5c").c_str(), "050", 0, nullptr), "1s2@5,");

  // 9419 before the data-set firmware moves columns 25-27 one to the left, over the "-".
  const std::string row9419 = Row("*9419", "9419=109-0c");
  EXPECT_EQ(FormatDsetItem(row9419.c_str(), "9419", 1, nullptr), "109@0,");
  EXPECT_EQ(FormatDsetItem(row9419.c_str(), "9419", 0, nullptr), "1090,");

  int digits = 0;
  FormatDsetItem(Row("*080", "080=0-3c").c_str(), "080", 0, &digits);
  EXPECT_EQ(digits, 3);
  const std::string item081 = FormatDsetItem(Row("*081", "081=00-1c").c_str(), "081", 0, nullptr);
  EXPECT_EQ(item081.substr(0, 14), "99@0,\n99@1,\n99");
  EXPECT_EQ(item081.substr(item081.size() - 19), "99@98,\n99@99,\n00@1,");
}

TEST_F(DsetTest, RowsThatAreExported) {
  EXPECT_EQ(IsDsetRowExported(Row("*0504#", "050=4-5c").c_str(), "050"), 1);
  EXPECT_EQ(IsDsetRowExported(Row("*050", "050=").c_str(), "050"), 0);  // 20 characters
  EXPECT_EQ(IsDsetRowExported(Row("*0504#", "--P 1234567").c_str(), "050"), 0);
  EXPECT_EQ(IsDsetRowExported(Row("*00300#", "003=00-1234c").c_str(), "003"), 0);
}

TEST_F(DsetTest, TheH082Body) {
  const std::string body = BuildH082Body(2);
  EXPECT_EQ(body.substr(0, 8), "101@00,\n");
  EXPECT_EQ(body.substr(body.size() - 8), "999@00,\n");
  EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 30 + 28 + 8 + 8 + 12 + 18 + 12 + 1);
  EXPECT_NE(body.find("\n164@00,\n601@00,\n"), std::string::npos);
  EXPECT_EQ(BuildH082Body(0).substr(0, 6), "101@,\n");
  EXPECT_EQ(BuildH082Body(5).substr(0, 6), "101@,\n");
  EXPECT_EQ(BuildH082Body(4).substr(0, 10), "101@0000,\n");
}

// Listings made here instead of by key replay.
void PutRows(const std::vector<std::string>& rows) {
  std::memset(ListingRows, ' ', sizeof ListingRows);
  for (size_t i = 0; i < rows.size(); ++i) std::memcpy(ListingRows[i], rows[i].data(), kListingRowBytes);
}
int BuildTestListing(char) {
  PutRows({Row("*0504#", "050=4-6c"), Row("*0505#", "050=5-7c"), Row("*0800#", "080=0-2c"),
           Row("*08101#", "081=01-12c"), Row("*1890#", "189=0c")});
  return 0;
}
int BuildEmptyListing(char) {
  PutRows({});
  return 0;
}

class DsetFileTest : public DsetTest {
 protected:
  TempFolder temp{"dset_file"};
  const std::string folder = temp.path();
};

TEST_F(DsetFileTest, FileFromListingRows) {
  ASSERT_EQ(WriteDsetFile(0, folder, 0, 1, BuildTestListing), 1);
  EXPECT_EQ(ReadFile(folder + "/dset-000.txt"),
            "<root>\r\n"
            "<h050>\r\n4@6,\r\n5@7,\r\n</h050>\r\n"
            "<h080>\r\n0@2\r\n</h080>\r\n"
            "<h082>\r\n"
            "101@00,\r\n102@00,\r\n103@00,\r\n104@00,\r\n105@00,\r\n106@00,\r\n107@00,\r\n108@00,\r\n"
            "109@00,\r\n110@00,\r\n111@00,\r\n112@00,\r\n113@00,\r\n114@00,\r\n115@00,\r\n116@00,\r\n"
            "117@00,\r\n118@00,\r\n119@00,\r\n120@00,\r\n121@00,\r\n122@00,\r\n123@00,\r\n124@00,\r\n"
            "125@00,\r\n126@00,\r\n127@00,\r\n128@00,\r\n129@00,\r\n130@00,\r\n137@00,\r\n138@00,\r\n"
            "139@00,\r\n140@00,\r\n141@00,\r\n142@00,\r\n143@00,\r\n144@00,\r\n145@00,\r\n146@00,\r\n"
            "147@00,\r\n148@00,\r\n149@00,\r\n150@00,\r\n151@00,\r\n152@00,\r\n153@00,\r\n154@00,\r\n"
            "155@00,\r\n156@00,\r\n157@00,\r\n158@00,\r\n159@00,\r\n160@00,\r\n161@00,\r\n162@00,\r\n"
            "163@00,\r\n164@00,\r\n601@00,\r\n602@00,\r\n603@00,\r\n604@00,\r\n605@00,\r\n606@00,\r\n"
            "607@00,\r\n608@00,\r\n700@00,\r\n701@00,\r\n702@00,\r\n703@00,\r\n704@00,\r\n705@00,\r\n"
            "706@00,\r\n707@00,\r\n716@00,\r\n717@00,\r\n718@00,\r\n719@00,\r\n720@00,\r\n721@00,\r\n"
            "722@00,\r\n723@00,\r\n724@00,\r\n725@00,\r\n726@00,\r\n727@00,\r\n739@00,\r\n740@00,\r\n"
            "741@00,\r\n742@00,\r\n743@00,\r\n744@00,\r\n745@00,\r\n746@00,\r\n747@00,\r\n748@00,\r\n"
            "749@00,\r\n750@00,\r\n751@00,\r\n752@00,\r\n753@00,\r\n754@00,\r\n755@00,\r\n756@00,\r\n"
            "781@00,\r\n782@00,\r\n783@00,\r\n784@00,\r\n785@00,\r\n786@00,\r\n787@00,\r\n788@00,\r\n"
            "789@00,\r\n790@00,\r\n791@00,\r\n792@00,\r\n999@00,\r\n"
            "</h082>\r\n"
            "<h081>\r\n01@12\r\n</h081>\r\n"
            "<h189>\r\n0\r\n</h189>\r\n"
            "</root>\r\n");

  // An empty listing writes nothing and leaves an older file as it was.
  WriteFile(folder + "/dset-100.txt", "older");
  EXPECT_EQ(WriteDsetFile(1, folder, 0, 1, BuildEmptyListing), 0);
  EXPECT_EQ(ReadFile(folder + "/dset-100.txt"), "older");
  EXPECT_EQ(WriteDsetFile(2, folder, 0, 1), 0);  // the system's own listings are empty
  EXPECT_FALSE(std::filesystem::exists(folder + "/dset-200.txt"));
}

}  // namespace

namespace {

class FileProgressWindow : public platform::Window {
 public:
  FileProgressWindow() {
    SetCaption(kFileProgressCaption);
    RegisterWindow();
  }
};

int BuildElevenRows(char) {
  std::vector<std::string> rows(10, Row("*0504#", "050=4-5c"));
  rows.push_back(Row("*1890#", "189=0c"));
  PutRows(rows);
  return 0;
}

TEST_F(DsetFileTest, StepsPostedWhileWriting) {
  platform::ScriptedUi ui;
  FileProgressWindow window;
  ASSERT_EQ(WriteDsetFile(0, folder, 1, 1, BuildElevenRows), 1);
  std::vector<long> steps;
  for (const auto& e : ui.Transcript(platform::ScriptedUi::Kind::Posted)) {
    if (e.message.window == window.GetSafeHwnd() && e.message.message == WM_PRG_STEP)
      steps.push_back(static_cast<long>(e.message.wparam));
  }
  // The start, the built listing, and the command whose next row is row 10.
  EXPECT_EQ(steps, (std::vector<long>{0, 1, 2}));
  ASSERT_EQ(WriteDsetFile(0, folder, 0, 1, BuildElevenRows), 1);
  EXPECT_EQ(ui.Transcript(platform::ScriptedUi::Kind::Posted).size(), 3u);
}

}  // namespace
