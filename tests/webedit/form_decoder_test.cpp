// The posted-form decoder: entries, keys and command rows, refusals and the notice that names them.
#include <gtest/gtest.h>

#include "netcore/text_codec.h"
#include "tests/engine/test_rows.h"
#include "tests/webedit/webedit_support.h"
#include "webedit/form_grammar.h"

namespace {

class FormDecoderTest : public WebEditTest {};

std::string Enc(const std::string& text) { return CTextCodec::UrlEncode(text); }

std::string CommonSet(int entry, const std::string& number, const std::string& kanji, const std::string& kana,
                      const std::string& group) {
  char stem[8];
  std::snprintf(stem, sizeof stem, "s%03d", entry);
  std::string s = stem;
  return s + "n1=" + Enc(number) + "&" + s + "n2=" + Enc(kanji) + "&" + s + "n3=" + Enc(kana) + "&" + s + "n4=" + group;
}

TEST_F(FormDecoderTest, CommonEntryFromItsFourFields) {
  // One double-byte kanji (88 A4), one half-width kana (B1), group value "01".
  std::string body = "s000n1=0312345678&s000n2=%88%A4&s000n3=%B1&s000n4=01&" +
                     CommonSet(1, "0451112222", "名前", "ﾅﾏｴ", "07");
  EXPECT_GT(DecodeFormPost(body), 0);
  PhoneBookText t = Common(0);
  EXPECT_EQ(Field(t, kTextNumberOffset), "0312345678");
  EXPECT_EQ(Field(t, kKanjiOffset), "\x88\xA4");
  EXPECT_EQ(Field(t, kKanaOffset), "\xB1");
  EXPECT_EQ(t.bytes[kGroupOffset], '1');
  PhoneBookText u = Common(1);
  EXPECT_EQ(Field(u, kTextNumberOffset), "0451112222");
  EXPECT_EQ(Field(u, kKanjiOffset), "名前");
  EXPECT_EQ(Field(u, kKanaOffset), "ﾅﾏｴ");
  EXPECT_EQ(u.bytes[kGroupOffset], '7');
}

TEST_F(FormDecoderTest, NamesAreCutAtTwentyBytesOnACharacterBoundary) {
  std::string kanji21;
  for (int i = 0; i < 21; ++i) kanji21 += "漢";
  struct Case {
    std::string name;
    size_t kept;
  };
  // clang-format off
  const Case cases[] = {
      {kanji21, 20},                       // 10 whole characters
      {std::string("a").append(kanji21, 0, 20), 19},  // the 20th byte is a lead byte: it goes too
      {std::string(25, 'x'), 20},
      {"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆ", 20},     // half-width kana are single bytes
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(CutName(c.name).size(), c.kept) << c.name;
    ResetPhoneBookImage();
    DecodeFormPost(CommonSet(5, "1", c.name, "", "01"));
    EXPECT_EQ(Field(Common(5), kKanjiOffset), c.name.substr(0, c.kept));
  }
}

TEST_F(FormDecoderTest, MyEntryAndSkippedFields) {
  std::string body =
      "x=1&&t101_980n1=123&t101_980n2=%96%BC&t101_980n3=%B1&"
      "s000n2=lost&s000n3=lost&s000n4=02&"  // a set without its n1 field
      "t112_999n1=99&t112_999n2=&t112_999n3=";
  DecodeFormPost(body);
  PhoneBookText t;
  ASSERT_EQ(data.GetMyRecord(101, 980, t, false), 1);
  EXPECT_EQ(Field(t, kTextNumberOffset), "123");
  EXPECT_EQ(Field(t, kKanjiOffset), "\x96\xBC");
  EXPECT_EQ(Field(t, kKanaOffset), "\xB1");
  ASSERT_EQ(data.GetMyRecord(112, 999, t, false), 1);
  EXPECT_EQ(Field(t, kTextNumberOffset), "99");
  EXPECT_EQ(Field(Common(0), kKanjiOffset), "");  // the incomplete set stored nothing
}

TEST_F(FormDecoderTest, WithTheCheckOnEntriesGoToTheWorkingCopyAndDuplicatesAreReported) {
  DuplicateCheckEnabled = 1;
  data.SyncPhoneBookCopies(0, 0, 2);
  std::string body;
  for (int e = 100; e < 150; ++e) {
    std::string number = (e == 100 || e == 149) ? "0311112222" : (e == 120 ? "0311112222" : "");
    if (!body.empty()) body += '&';
    body += CommonSet(e, number, "", "", "01");
  }
  DecodeFormPost(body);
  EXPECT_EQ(Field(Common(100, true), kTextNumberOffset), "0311112222");
  EXPECT_EQ(Field(Common(100, false), kTextNumberOffset), "");  // the image is untouched
  DuplicateReport r = data.Duplicates();
  EXPECT_EQ(r.lower, 100);
  EXPECT_EQ(r.higher, 120);
  EXPECT_EQ(r.count, 3);  // 120 matches 100; 149 matches both
  // The next post starts with a clear report.
  DecodeFormPost("x=1");
  EXPECT_EQ(data.Duplicates().count, 0);
}

std::string MySet(int position, int number, const std::string& phone, const std::string& kanji,
                  const std::string& kana) {
  char stem[16];
  std::snprintf(stem, sizeof stem, "t%03d_%03d", position, number);
  std::string s = stem;
  return s + "n1=" + Enc(phone) + "&" + s + "n2=" + Enc(kanji) + "&" + s + "n3=" + Enc(kana);
}

// A name posted with a control byte (two spreadsheet cells pasted into one field, a %00 that
// would cut it) stores nothing of the entry's names: they keep what they held, the notice names
// the entry and each such field, and the rest of the post is stored as ever, the entry's number
// and group too.
TEST_F(FormDecoderTest, ANamePostedWithAControlByteKeepsTheNamesItHad) {
  struct Case {
    const char* what;
    bool check;  // the duplicate check on: the post goes into the working copy
    std::string body;
    std::string notice;  // the refused lines
    std::string number5, kanji5, kana5, kanji981;
  };
  const std::string tab = "\t";
  // A browser sends a NUL as %00.
  const std::string withNul = "s005n1=0455550005&s005n2=" + Enc("鈴") + "%00" + Enc("木") + "&s005n3=" + Enc("ｽｽﾞｷ") +
                              "&s005n4=03";
  const std::string clean = CommonSet(6, "0455556666", "AT&T", "ｴｰﾃｨｰ", "01");
  // clang-format off
  const Case cases[] = {
      {"a tab in both names", false, CommonSet(5, "0455550005", "鈴木" + tab + "花子", "ｽｽﾞｷ" + tab + "ﾊﾅｺ", "03") + "&" + clean,
       "短縮番号005 名前（漢字）|使えない文字があります「%09」\n短縮番号005 名前（ｶﾅ）|使えない文字があります「%09」\n",
       "0455550005", "前の名前", "ﾏｴ", "前"},
      {"a DEL in the kana name", false, clean + "&" + CommonSet(5, "0455550005", "鈴木", "ｽｽﾞｷ\x7F", "03"),
       "短縮番号005 名前（ｶﾅ）|使えない文字があります「%7F」\n", "0455550005", "前の名前", "ﾏｴ", "前"},
      {"a NUL in the kanji name", false, withNul + "&" + clean,
       "短縮番号005 名前（漢字）|使えない文字があります「%00」\n", "0455550005", "前の名前", "ﾏｴ", "前"},
      {"a personal name", false, MySet(101, 981, "0311110981", "田中\x01", "ﾀﾅｶ") + "&" + clean,
       "収容位置101 短縮番号981 名前（漢字）|使えない文字があります「%01」\n", "0300000005", "前の名前", "ﾏｴ", "前"},
      {"names without one", false, CommonSet(5, "0455550005", "鈴木 花子", "ｽｽﾞｷ ﾊﾅｺ", "03") + "&" + clean, "",
       "0455550005", "鈴木 花子", "ｽｽﾞｷ ﾊﾅｺ", "前"},
      // The page's first entry empties the working copy's page before the refused one comes.
      {"with the check on", true, CommonSet(0, "0300000000", "", "", "01") + "&" +
       CommonSet(5, "0455550005", "鈴木" + tab, "ｽｽﾞｷ", "03") + "&" + clean,
       "短縮番号005 名前（漢字）|使えない文字があります「%09」\n", "0455550005", "前の名前", "ﾏｴ", "前"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetPhoneBookImage();
    PhoneBookText before;
    std::memcpy(before.bytes, "0300000005", 10);
    std::memcpy(before.bytes + kKanjiOffset, "前の名前", std::strlen("前の名前"));
    std::memcpy(before.bytes + kKanaOffset, "ﾏｴ", std::strlen("ﾏｴ"));
    before.bytes[kGroupOffset] = '2';
    data.PutCommonRecord(5, before);
    std::memset(before.bytes + kKanjiOffset, 0, kNameFieldBytes);
    std::memcpy(before.bytes + kKanjiOffset, "前", std::strlen("前"));
    data.PutMyRecord(101, 981, before);
    DuplicateCheckEnabled = c.check ? 1 : 0;
    data.SyncPhoneBookCopies(0, 0, 2);

    std::vector<RefusedSetting> refused;
    DecodeFormPost(c.body, refused);
    std::string notice;
    for (const RefusedSetting& r : refused) notice += r.place + "|" + r.reason + "\n";
    EXPECT_EQ(notice, c.notice);
    PhoneBookText t = Common(5, c.check);
    EXPECT_EQ(Field(t, kTextNumberOffset), c.number5);
    EXPECT_EQ(Field(t, kKanjiOffset), c.kanji5);
    EXPECT_EQ(Field(t, kKanaOffset), c.kana5);
    EXPECT_EQ(t.bytes[kGroupOffset], c.number5 == "0455550005" ? '3' : '2');
    PhoneBookText my;
    ASSERT_EQ(data.GetMyRecord(101, 981, my, c.check), 1);
    EXPECT_EQ(Field(my, kKanjiOffset), c.kanji981);
    PhoneBookText u = Common(6, c.check);
    EXPECT_EQ(Field(u, kKanjiOffset), "AT&T");
    EXPECT_EQ(Field(u, kKanaOffset), "ｴｰﾃｨｰ");
  }
  // The notice shows a refused field by its place.
  RefusedSetting r;
  r.place = "短縮番号005 名前（漢字）";
  r.reason = "使えない文字があります「%09」";
  EXPECT_NE(RefusalNotice({r}).find("<li>短縮番号005 名前（漢字）：使えない文字があります「%09」</li>"),
            std::string::npos);
}

TEST_F(FormDecoderTest, OneTouchAndNandemoKeys) {
  DecodeFormPost(
      "i92_101_05n1=1&i92_101_05n2=012&"  // speed dial
      "i92_101_06n1=B&i92_101_06n2=12&"   // a function code is cleared to 000
      "i92_101_07n1=&i92_101_07n2=3&"     // no code letter: nothing stored
      "i14_101_11n1=B&"                   // one character: too short to store
      "i14_101_101n1=D_980&"
      "i99_1=2");
  EXPECT_EQ(data.storedKeys, (std::vector<std::string>{"i92_101_05-1,012", "i92_101_06-B,00", "i14_101_101D_980"}));
}

TEST_F(FormDecoderTest, ARefusedKeyEndsTheDecoding) {
  data.refusedKeys = {"i92_101_01"};
  EXPECT_EQ(DecodeFormPost("i92_101_01n1=1&i92_101_01n2=700&" + CommonSet(0, "5", "", "", "01")), -1);
  EXPECT_EQ(Field(Common(0), kTextNumberOffset), "");
}

TEST_F(FormDecoderTest, CommandFieldsAreTypedAsKeys) {
  data.commands["101"] = Limits(1, 1, {{0, 2}, {0, 3}});
  data.commands["102"] = Limits(0, 2, {{1, 2}, {1, 2}});
  data.commands["103"] = Limits(0, 2, {{1, 2}, {2, 2}});
  data.commands["104"] = Limits(1, 1, {{0, 4}, {1, 8}});
  data.commands["9306"] = Limits(0, 1, {{0, 0}});
  data.refusedCommands = {"*1016  1#"};
  DecodeFormPost(
      "h101_5=7&"            // one data field of 0-3 digits: right-aligned
      "h101_6=1&"            // refused: decoding goes on
      "h102=5&"              // two data fields, no numbered set: no value
      "h103n1=1&h103n2=07&"  // a numbered set: left-aligned 1-2, exactly two digits
      "h104_12s=12&"         // "s" writes its piece twice; 1-8 digits left-aligned
      "h9306=123");          // four-digit command; maximum 0 stands for 16
  EXPECT_EQ(data.ran, (std::vector<std::string>{"*1015  7#", "*1016  1#", "*102#", "*1031 07#",
                                                "*1041212"
                                                "12      #",
                                                "*9306" + std::string(13, ' ') + "123#"}));
  // A value shorter than an exact field is right-aligned in it (the post refuses such a value
  // before it gets here).
  std::string text = "*103";
  const std::string values[] = {"1", "7"};
  AppendFormattedValues(text, data.commands["103"], values, 2);
  EXPECT_EQ(text, "*1031  7");
}

TEST_F(FormDecoderTest, AnEmptyLastValueBecomesBlanks) {
  data.commands["101"] = Limits(1, 1, {{0, 2}, {0, 3}});
  DecodeFormPost("h101_5=&h101_6=");
  EXPECT_EQ(data.ran, (std::vector<std::string>{"*1015#", "*1016   #"}));
}

TEST(FormFieldNameTest, Classification) {
  struct Case {
    const char* name;
    FormFieldKind kind;
  };
  // clang-format off
  const Case cases[] = {
      {"h0301", FormFieldKind::Command},       {"i92_101_01n1", FormFieldKind::OneTouchKey},
      {"i14_101_101n1", FormFieldKind::NandemoKey}, {"i15_101", FormFieldKind::Other},
      {"s000n1", FormFieldKind::CommonEntry},  {"t101_980n1", FormFieldKind::MyEntry},
      {"x", FormFieldKind::Other},             {"", FormFieldKind::Other},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(ClassifyFieldName(c.name), c.kind) << c.name;
}

TEST(FormFieldNameTest, ValuesEndAtTheirDelimitersAndNeverOverflow) {
  EXPECT_EQ(UrlDecodeValue("a+b%41%4a%zz,rest", 0, 32), "a bAJ%zz");
  EXPECT_EQ(UrlDecodeValue("abc<d", 0, 32), "abc");
  EXPECT_EQ(UrlDecodeValue(std::string(100, '9'), 0, kCommandValueBuffer), std::string(16, '9'));
  EXPECT_EQ(UrlDecodeValue("%4", 0, 32), "%4");
}

}  // namespace

namespace {

TEST(CoreEditorDataTest, CommandFieldsComeFromTheCommandTable) {
  CommandFieldLimits limits;
  ASSERT_TRUE(CoreData().CommandFields("023", limits));  // the memory display row
  EXPECT_EQ(limits.addressFields, 3);
  EXPECT_EQ(limits.dataFields, 1);  // the byte value
  EXPECT_FALSE(CoreData().CommandFields("abc", limits));
}

TEST(CoreEditorDataTest, CommandFieldsSayHowThePagesOfferTheCommand) {
  CommandFieldLimits limits;
  for (const char* keypadOnly : {"007", "023", "024"}) {
    ASSERT_TRUE(CoreData().CommandFields(keypadOnly, limits));
    EXPECT_TRUE(limits.keypadOnly) << keypadOnly;
  }
  ASSERT_TRUE(CoreData().CommandFields("601", limits));  // three selects
  EXPECT_FALSE(limits.keypadOnly);
  EXPECT_EQ(limits.selectValues[2], (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  ASSERT_TRUE(CoreData().CommandFields("9306", limits));  // a text box
  EXPECT_TRUE(limits.selectValues[0].empty());
}

}  // namespace

namespace {

TEST(CoreEditorDataTest, ARefusedEngineCommandLeavesTheRestOfThePost) {
  ResetPhoneBookImage();
  SetEditorData(nullptr);
  std::string shown = "x";
  EXPECT_EQ(CoreData().QueryFieldArray("*299#", shown), -1);  // not offered: "--P"
  std::string text = "*299#";
  EXPECT_LT(CoreData().RunFormCommand(text), 0);
  DecodeFormPost("h299=1&s000n1=123&s000n2=&s000n3=&s000n4=01");
  PhoneBookText t;
  ASSERT_EQ(CoreData().GetCommonRecord(0, t, false), 1);
  EXPECT_STREQ(t.bytes, "123");
}

}  // namespace

namespace {

class CommandRowPostTest : public WebEditTest {
 protected:
  void SetUp() override {
    WebEditTest::SetUp();
    data.commands["101"] = Limits(1, 1, {{0, 1}, {1, 3}});          // 1-3 digits, left-aligned
    data.commands["160"] = Limits(1, 2, {{0, 1}, {1, 1}, {2, 2}});  // a radio pair and two digits
  }
  std::vector<RefusedSetting> Post(const std::string& body) {
    std::vector<RefusedSetting> refused;
    DecodeFormPost(body, refused);
    return refused;
  }
  static std::string Lines(const std::vector<RefusedSetting>& refused) {
    std::string text;
    for (const RefusedSetting& r : refused) text += r.command + "|" + r.address + "|" + r.reason + "\n";
    return text;
  }
};

TEST_F(CommandRowPostTest, ARowRunsOnlyWhenItDiffersFromWhatThePageShowedAndFromTheCommand) {
  data.shown["*1013#"] = "9c";  // since the page was shown, the keypad set what the post asks
  data.shown["*1604##"] = "1,06c";
  std::vector<RefusedSetting> refused = Post(
      "h101_1=7&v101_1=7&"                               // as shown: not run
      "h101_2=8&v101_2=7&"                               // changed
      "h101_3=9&v101_3=7&"                               // already so: not run
      "h101_4=5++&v101_4=4&"                             // the blanks are padding
      "h160_1n1=1&h160_1n2=05&v160_1n1=1&v160_1n2=05&"   // a set as shown
      "h160_2n1=1&h160_2n2=06&v160_2n1=1&v160_2n2=05&"   // one value of the set changed
      "h160_3n2=05&v160_3n1=&v160_3n2=05&"               // a radio pair shown unchosen, left so
      "h160_4n1=1&h160_4n2=06&v160_4n1=0&v160_4n2=06");  // already so
  EXPECT_EQ(data.ran, (std::vector<std::string>{"*1012"
                                                "8  #",
                                                "*1014"
                                                "5  #",
                                                "*1602106#"}));
  EXPECT_EQ(Lines(refused), "");
}

TEST_F(CommandRowPostTest, ValuesAreCheckedWholeAndRefusalsNamed) {
  data.answers
      ["*1016"
       "1  #"] = kFormRunDiffers;
  data.answers
      ["*1017"
       "1  #"] = kFormRunNotStored;
  data.refusedCommands = {
      "*1018"
      "1  #",
      "*299#"};
  std::vector<RefusedSetting> refused = Post(
      "h101_1=12a4&"                        // a letter inside digits
      "h101_2=1234&"                        // one digit more than the field holds: not cut
      "h101_3=%82%A0&"                      // a double-byte character is echoed whole
      "h101_4=&v101_4=7&"                   // a value cleared where one was shown
      "h160_5n1=1&h160_5n2=6&"              // too few digits for an exact field
      "h160_6n2=06&v160_6n1=&v160_6n2=05&"  // changed while the radio pair stays unchosen
      "h160_7n1=1&h160_7n2=&"               // a choice left at "－"
      "h101_6=1&h101_7=1&h101_8=1&h299=1&"
      "h101_9=3");  // a good value in the same post is stored
  EXPECT_EQ(data.ran, (std::vector<std::string>{"*1016"
                                                "1  #",
                                                "*1017"
                                                "1  #",
                                                "*1018"
                                                "1  #",
                                                "*299#",
                                                "*1019"
                                                "3  #"}));
  EXPECT_EQ(Lines(refused), std::string("101|1|") + "使えない文字があります「a」\n" +
                                "101|2|桁数が多すぎます\n"
                                "101|3|使えない文字があります「あ」\n"
                                "101|4|未選択の項目があります\n"
                                "160|5|桁数が足りません\n"
                                "160|6|未選択の項目があります\n"
                                "160|7|未選択の項目があります\n"
                                "101|6|読み戻した値が違います（--c）\n"
                                "101|7|設定が完了しませんでした\n"
                                "101|8|値が範囲外です\n"
                                "299||この設定は使えません\n");
}

TEST_F(CommandRowPostTest, RowsWithoutTwinsRunAsBefore) {
  // Posts from tests and tools: every row runs, a shown value or not; an empty value shows.
  data.shown["*1011#"] = "7c";
  std::vector<RefusedSetting> refused = Post("h101_1=7&h101_2=&h160_1n1=1&h160_1n2=05");
  EXPECT_EQ(data.ran, (std::vector<std::string>{"*1011"
                                                "7  #",
                                                "*1012#", "*1601105#"}));
  EXPECT_EQ(Lines(refused), "");
}

TEST_F(CommandRowPostTest, TheNoticeEscapesEveryEchoedCharacter) {
  EXPECT_EQ(RefusalNotice({}), "");
  // Names are used as sent: a tool may put markup into one. A lead byte without its second
  // byte would take the first byte of the closing bracket as its own.
  std::string notice = RefusalNotice(
      Post("h101_<b>=1x&h101_1=%22%3C&h101_2=1%01&h9306=5&"
           "h101_3=%81&h101_4=1%81&h101_5=%81%31&h101_6=%E0%7F&h101_7=%9F%FD&"
           "h101_8=%82%A0"));
  EXPECT_EQ(notice, std::string("<div id=\"refused\">\n<p>次の設定は登録されませんでした。</p>\n<ul>\n") +
                        "<li>*101 アドレス &lt;b&gt;：使えない名前です</li>\n"
                        "<li>*101 アドレス 1：使えない文字があります「&quot;」</li>\n"
                        "<li>*101 アドレス 2：使えない文字があります「%01」</li>\n"
                        "<li>*101 アドレス 3：使えない文字があります「%81」</li>\n"
                        "<li>*101 アドレス 4：使えない文字があります「%81」</li>\n"
                        "<li>*101 アドレス 5：使えない文字があります「%81」</li>\n"
                        "<li>*101 アドレス 6：使えない文字があります「%E0」</li>\n"
                        "<li>*101 アドレス 7：使えない文字があります「%9F」</li>\n"
                        "<li>*101 アドレス 8：使えない文字があります「あ」</li>\n"
                        "</ul>\n</div>\n");
}

// Only digits of a name are typed, with "_", "s" and the set index of the page grammar around
// them; a command the pages leave to the telephone's keys never runs from a post.
TEST_F(CommandRowPostTest, ANameWithAnyOtherByteIsRefusedAndTypesNothing) {
  data.commands["007"] = Limits(1, 1, {{2, 2}, {1, 1}});
  data.commands["007"].keypadOnly = true;
  std::vector<RefusedSetting> refused = Post(
      "h101_1#2=5&"      // "#" would end the command and run it
      "h101*00700#1=5&"  // "*" would begin another
      "h101_1%23=5&"     // names are not decoded: "%" is no digit
      "h101_1\x81=5&"    // a raw byte, shown in its escape
      "h160_1n=5&h160_1n1x=5&h=5&"
      "h00700=1&h007_00n1=1&h007_00n2=1&"  // the data clear, whatever the name
      "h0_0700=1&h0s700=1&h0s7_00n1=1&"    // or wherever "_" and "s" stand in its digits
      "h101_2=5&h101_12s=6&h160_1n1=1&h160_1n2=05");
  EXPECT_EQ(data.ran, (std::vector<std::string>{"*1012"
                                                "5  #",
                                                "*1011212"
                                                "6  #",
                                                "*1601105#"}));
  EXPECT_EQ(Lines(refused), std::string("101|1#2|使えない名前です\n") +
                                "101|*00700#1|使えない名前です\n"
                                "101|1%23|使えない名前です\n"
                                "101|1%81|使えない名前です\n"
                                "160|1|使えない名前です\n"
                                "160|1|使えない名前です\n"
                                "||使えない名前です\n"
                                "007|00|この設定は使えません\n"
                                "007|00|この設定は使えません\n"
                                "007|00|この設定は使えません\n"
                                "007|00|この設定は使えません\n"
                                "007|00|この設定は使えません\n");
}

TEST_F(CommandRowPostTest, AValueNoneOfItsSelectsOptionsIsOutOfRange) {
  data.commands["101"].selectValues[0] = {"1", "2", "3"};
  data.commands["160"].selectValues[1] = {"05", "06"};
  std::vector<RefusedSetting> refused = Post("h101_1=4&h101_2=2&h160_1n1=1&h160_1n2=07&h160_2n1=1&h160_2n2=06");
  EXPECT_EQ(data.ran, (std::vector<std::string>{"*1012"
                                                "2  #",
                                                "*1602106#"}));
  EXPECT_EQ(Lines(refused), "101|1|値が範囲外です\n160|1|値が範囲外です\n");
}

// Key presses, not time: a run of one name is typed once, however the engine answers it.
TEST_F(CommandRowPostTest, ARunOfOneNameIsOneCommandWithAtMostOneRefusal) {
  data.refusedCommands = {
      "*1011"
      "5  #"};
  std::string body;
  for (int i = 0; i < 1000; ++i) body += "h101_1=5&";
  body += "h160_1n1=1&h160_1n1=0&h160_1n2=05&h160_1n2=06&h101_2=7";
  std::vector<RefusedSetting> refused = Post(body);
  EXPECT_EQ(data.ran, (std::vector<std::string>{"*1011"
                                                "5  #",
                                                "*1601006#",
                                                "*1012"
                                                "7  #"}));
  EXPECT_EQ(Lines(refused), "101|1|値が範囲外です\n");
}

TEST_F(CommandRowPostTest, APostOfMoreFieldsThanAnyPageStoresNothing) {
  // The fields one past the limit, empty fields between two "&" aside; the first ones would store.
  auto body = [](int fields) {
    std::string b = "s000n1=123&s000n2=&s000n3=&s000n4=01&h101_1=5&&&";
    for (int i = 5; i < fields; ++i) b += "x=" + std::to_string(i) + "&&";
    return b;
  };
  std::vector<RefusedSetting> refused;
  EXPECT_EQ(DecodeFormPost(body(4097), refused), kPostRefusedWhole);
  EXPECT_TRUE(data.ran.empty());
  EXPECT_TRUE(refused.empty());
  EXPECT_EQ(Field(Common(0), kTextNumberOffset), "");
  EXPECT_GT(DecodeFormPost(body(4096), refused), 0);
  EXPECT_EQ(data.ran, (std::vector<std::string>{"*1011"
                                                "5  #"}));
  EXPECT_EQ(Field(Common(0), kTextNumberOffset), "123");
  EXPECT_EQ(TooManyFieldsNotice(),
            "<div id=\"refused\">\n<p>項目数が多すぎるため登録されませんでした（上限4096）</p>\n</div>\n");
}

TEST_F(CommandRowPostTest, TheNoticeShowsAHundredLinesAndCountsTheRest) {
  std::string body;
  for (int i = 0; i < 150; ++i) body += "h101_" + std::to_string(i) + "=x&";
  body += "h101_" + std::string(40, '1') + "#=1";  // a long name is shown cut
  std::string notice = RefusalNotice(Post(body));
  size_t lines = 0;
  for (size_t at = 0; (at = notice.find("<li>", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, kMaxRefusalLines + 1);
  EXPECT_NE(notice.find("<li>*101 アドレス 99：使えない文字があります「x」</li>\n"
                        "<li>ほか 51 件の設定も登録されませんでした</li>\n</ul>"),
            std::string::npos)
      << notice;
  EXPECT_EQ(notice.find("*101 アドレス 100："), std::string::npos);
  std::vector<RefusedSetting> refused = Post("h101_" + std::string(40, '1') + "#=1");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].address, std::string(32, '1') + "…");
}

}  // namespace

namespace {

// The engine's port reads the answer line of each posted command: only a line closed by "P"
// is a store.
TEST(CoreEditorDataTest, TheAnswerLineSaysWhetherACommandStored) {
  ResetImage();
  test_rows::InstallTestTables();
  struct Case {
    const char* text;
    int result;
  };
  // clang-format off
  const Case cases[] = {
      {"*0011150#", 0},                  // stored: "001=1-150P"
      {"*0011250#", kFormRunRefused},    // out of its range: "--P"
      {"*93041#", kFormRunDiffers},      // "--c"
      {"*0011#", kFormRunNotStored},     // only shown
      {"*00115#", kFormRunNotStored},    // too few digits: the entry stays open
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(CoreData().RunFormCommand(text), c.result) << c.text;
  }
  RestoreCommandTables();
}

}  // namespace
