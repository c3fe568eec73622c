// The template filler: controls filled from current values, escapes, scanner tokens, full pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "tests/webedit/webedit_support.h"
#include "webedit/page_table.h"
#include "webedit/template_filler.h"

namespace {

// Fixture helpers over the WebEditTest data: a filler that expects success, a writer of one common
// phone-book entry, and a counter of substrings in a rendered page.
class TemplateFillerTest : public WebEditTest {
 protected:
  // EXPECT rather than ASSERT, so a non-zero result from FillFormPage is reported but the output
  // is still returned and compared by the caller.
  std::string Fill(const std::string& text) {
    std::string out;
    EXPECT_EQ(FillFormPage(text, out), 0);
    return out;
  }
  // Copies each string at its field offset without a terminator; the group is one character. A
  // failed PutCommonRecord ends only this helper, since ASSERT in a void function returns from it
  // and the calling test goes on.
  void PutCommon(int entry, const std::string& number, const std::string& kanji, const std::string& kana, char group) {
    PhoneBookText t;
    std::memcpy(t.bytes + kTextNumberOffset, number.data(), number.size());
    std::memcpy(t.bytes + kKanjiOffset, kanji.data(), kanji.size());
    std::memcpy(t.bytes + kKanaOffset, kana.data(), kana.size());
    t.bytes[kGroupOffset] = group;
    ASSERT_EQ(data.PutCommonRecord(entry, t), 1);
  }
  // The search resumes one past each hit, so overlapping matches count: "aa" is found twice in
  // "aaa".
  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

// The name h0011 is looked up as "*0011#", whose answer "1c" carries a trailing "c" that is not
// part of the value; so the radio with value 1 is the only one checked.
TEST_F(TemplateFillerTest, RadioGroupIsCheckedFromTheCurrentValue) {
  data.shown["*0011#"] = "1c";
  std::string out = Fill(
      "<p><input type=\"radio\" name=\"h0011\" value=\"0\">"
      "<input type=\"radio\" name=\"h0011\" value=\"1\">"
      "<input type=\"radio\" name=\"h0011\" value=\"2\"></p>");
  // The template's value attribute is dropped and written again at the tag's end.
  EXPECT_EQ(out,
            "<p><input type=\"radio\" name=\"h0011\"  value=\"0\">"
            "<input type=\"radio\" name=\"h0011\"  value=\"1\" checked >"
            "<input type=\"radio\" name=\"h0011\"  value=\"2\"></p>");
}

TEST_F(TemplateFillerTest, CommonEntryControlsShowTheEntry) {
  // Group '3' is shown as the two-digit option value "03".
  PutCommon(50, "0312345678", "山田", "ﾔﾏﾀﾞ", '3');
  std::string out = Fill(
      "<input type=\"text\" name=\"s050n1\"><input type=\"text\" name=\"s050n2\">"
      "<input type=\"text\" name=\"s050n3\">"
      "<select name=\"s050n4\"><option value=\"00\">0</option><option value=\"03\">3</option>"
      "<option value=\"07\">7</option></select>");
  // Each option's template value is dropped and written again after the tag's other text, which
  // leaves the doubled space before value.
  EXPECT_EQ(out,
            "<input type=\"text\" name=\"s050n1\" value=\"0312345678\">"
            "<input type=\"text\" name=\"s050n2\" value=\"山田\">"
            "<input type=\"text\" name=\"s050n3\" value=\"ﾔﾏﾀﾞ\">"
            "<select name=\"s050n4\"><option  value=\"00\">0</option>"
            "<option  value=\"03\" selected >3</option><option  value=\"07\">7</option></select>");
}

TEST_F(TemplateFillerTest, ValuesAreEscapedAndSurviveAPost) {
  // The expectation for n3 shows the store turning "<x>" into " x ".
  PutCommon(7, "1", "A&B", "<x>", '1');  // the store blanks "<" and ">", keeps "&"
  std::string out = Fill("<input type=\"text\" name=\"s007n2\"><input type=\"text\" name=\"s007n3\">");
  EXPECT_EQ(out,
            "<input type=\"text\" name=\"s007n2\" value=\"A&amp;B\">"
            "<input type=\"text\" name=\"s007n3\" value=\" x \">");
  // The posted %26 decodes back to "&", so the stored kanji equals what was put, although the page
  // showed "&amp;".
  DecodeFormPost("s007n1=1&s007n2=A%26B&s007n3=&s007n4=01");
  EXPECT_EQ(Field(Common(7), kKanjiOffset), "A&B");
}

// Each case is text the filler must leave alone or change only slightly. Upper-case tags pass
// untouched. A hidden control that is not a shown twin loses its value. A submit keeps its value,
// written again at the tag's end. A comment's contents are not filled. The unquoted href of the
// link does not reach the later nameless text box, which gets an empty value. Text from an
// unclosed quote onwards goes out as it stands.
TEST_F(TemplateFillerTest, TextThatIsNotAControlPassesUnchanged) {
  struct Case {
    const char* in;
    const char* out;
  };
  // clang-format off
  const Case cases[] = {
      {"no tags at all\n", "no tags at all\n"},
      {"<INPUT TYPE=\"text\" NAME=\"s000n1\" VALUE=\"x\">", "<INPUT TYPE=\"text\" NAME=\"s000n1\" VALUE=\"x\">"},
      {"<input type=\"hidden\" name=\"h0011\" value=\"abc\">", "<input type=\"hidden\" name=\"h0011\" >"},
      {"<input type=\"submit\" value=\"登録\">", "<input type=\"submit\"  value=\"登録\">"},
      {"<!-- <input type=\"text\" name=\"s000n1\"> --><i>x</i>", "<!-- <input type=\"text\" name=\"s000n1\"> --><i>x</i>"},
      {"<a href=x>y</a><input type=\"text\">", "<a href=x>y</a><input type=\"text\" value=\"\">"},
      {"<p title=\"open", "<p title=\"open"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(Fill(c.in), c.out) << c.in;
}

TEST_F(TemplateFillerTest, KeyControlsShowCodeAndLabel) {
  // Each key entry holds a code "kind,code" and a label whose trailing "c" is dropped when shown.
  data.keys["i92_101_05n1"] = data.keys["i92_101_05n2"] = data.keys["i92_101_05n3"] = {"1,012", "短縮 :012      c"};
  data.keys["i92_101_06n1"] = data.keys["i92_101_06n2"] = data.keys["i92_101_06n3"] = {"B,03", "外線03         c"};
  data.keys["i14_101_101n1"] = data.keys["i14_101_101n2"] = {"D,980", "内線           c"};
  // Builds one key's controls from its stem: a kind select (n1), a code box (n2) and a disabled
  // label box (n3).
  auto oneTouch = [](const char* stem) {
    std::string s = stem;
    return "<select name=\"" + s +
           "n1\"><option value=\"\">-</option><option value=\"1\">1</option></select>"
           "<input type=\"text\" name=\"" +
           s + "n2\"><input type=\"text\" name=\"" + s + "n3\" disabled>";
  };
  std::string out = Fill(
      oneTouch("i92_101_05") + oneTouch("i92_101_06") +
      "<input type=\"text\" name=\"i14_101_101n1\"><input type=\"text\" name=\"i14_101_101n2\" disabled>");
  // Kind 1 matches an option, so it is selected, and the code box shows 012.
  EXPECT_NE(
      out.find(
          "<option  value=\"1\" selected >1</option></select><input type=\"text\" name=\"i92_101_05n2\" value=\"012\">"
          "<input type=\"text\" name=\"i92_101_05n3\" disabled value=\"短縮 :012      \">"),
      std::string::npos)
      << out;
  // Kind B has no option in this select, and the expectation shows the empty "-" option selected
  // instead; the code box still shows 03.
  EXPECT_NE(out.find("<option  value=\"\" selected >-</option><option  value=\"1\">1</option></select>"
                     "<input type=\"text\" name=\"i92_101_06n2\" value=\"03\">"),
            std::string::npos)
      << out;
  // In a text box the code's comma is shown as an underscore: "D,980" becomes "D_980".
  EXPECT_NE(out.find("name=\"i14_101_101n1\" value=\"D_980\"><input type=\"text\" name=\"i14_101_101n2\" disabled "
                     "value=\"内線           \">"),
            std::string::npos)
      << out;
}

TEST_F(TemplateFillerTest, ShownValuesSplitIntoTheGroup) {
  // An answer's values are split on commas and handed out in order to n1, n2 and so on. ",,c"
  // gives an empty first value.
  data.shown["*2015##"] = "12,3c";
  data.shown["*202##"] = ",,c";
  std::string out = Fill(
      "<input type=\"text\" name=\"h201_5n1\"><input type=\"text\" name=\"h201_5n2\">"
      "<input type=\"text\" name=\"h202n1\">");
  EXPECT_EQ(out,
            "<input type=\"text\" name=\"h201_5n1\" value=\"12\"><input type=\"text\" name=\"h201_5n2\" value=\"3\">"
            "<input type=\"text\" name=\"h202n1\" value=\"\">");
  // The first value of a text group makes a single lookup.
  struct Case {
    const char* name;
    const char* query;
  };
  // Worked names: the leading letter and underscores go, a bare name ends in one "#", an "n"
  // suffix makes it "##", and "s3" becomes "#3#".
  const Case queries[] = {{"h0011", "*0011#"}, {"h101_5", "*1015#"}, {"h104_12s3", "*10412#3#"}, {"h103n1", "*103##"}};
  for (const Case& q : queries) EXPECT_EQ(QueryCommandFromName(q.name), q.query) << q.name;
}

TEST_F(TemplateFillerTest, ScannerTokens) {
  struct Case {
    const char* text;
    size_t pos;
    int kind;
    size_t next;
  };
  // Positions in this text: "<" at 0, "input" at 1 to 6, two blanks to 8, the quoted "a b" to 13,
  // the comment to 23, and "> d" from 23 up to the "<" at 26.
  const std::string text = "<input  \"a b\"<!-- c -->> d<e";
  // clang-format off
  const Case cases[] = {
      {"", 0, kTokenChar, 1},        // "<"
      {"", 1, kTokenWord, 6},        // "input"
      {"", 6, kTokenSpace, 8},
      {"", 8, kTokenQuoted, 13},
      {"", 13, kTokenComment, 23},
      {"", 23, kTokenTagEnd, 26},    // "> d" up to the next "<"
      {"", 27, kTokenWord, 28},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Preset to a value no kind has, so the check proves that NextHtmlToken wrote the kind.
    int kind = 99;
    EXPECT_EQ(NextHtmlToken(text, c.pos, kind), c.next) << c.pos;
    EXPECT_EQ(kind, c.kind) << c.pos;
  }
  int kind = 99;
  // At the end of the text the scanner gives npos and kTokenEnd.
  EXPECT_EQ(NextHtmlToken(text, text.size(), kind), std::string::npos);
  EXPECT_EQ(kind, kTokenEnd);
  // The skip stops before a '>' (3 in "abc>d") or before a blank (2 in "ab c").
  EXPECT_EQ(SkipToBlankOrTagEnd("abc>d", 0), 3u);
  EXPECT_EQ(SkipToBlankOrTagEnd("ab c", 0), 2u);
}

TEST_F(TemplateFillerTest, RenderedPagesEndLinesInCrLfOnce) {
  // Only a "\n" without a "\r" before it gains one; "\r\n" and "\r\r\n" stay as they are, so
  // rendering twice adds nothing.
  EXPECT_EQ(WithCrLfLineEnds("a\nb\r\nc\r\r\nd"), "a\r\nb\r\nc\r\r\nd");
  std::string folder = ScratchFolder() + "render_crlf/";
  std::filesystem::create_directories(folder);
  // Written in binary so the file keeps its mixed line ends on every platform.
  FILE* f = std::fopen((folder + "p.html").c_str(), "wb");
  std::fputs("<html>\n<p>x</p>\r\n<input type=\"text\" name=\"s000n1\">\n</html>\n", f);
  std::fclose(f);
  int posted = 0;
  RenderContext context{folder, &posted, platform::kNoWindow};
  std::string page;
  // The page path begins with a backslash and is resolved in the context's folder; a render
  // returns 1, and 0 when the file is missing.
  ASSERT_EQ(RenderTemplatePage(context, "\\p.html", page), 1);
  EXPECT_EQ(page, "<html>\r\n<p>x</p>\r\n<input type=\"text\" name=\"s000n1\" value=\"\">\r\n</html>\r\n");
  EXPECT_EQ(RenderTemplatePage(context, "\\missing.html", page), 0);
}

TEST_F(TemplateFillerTest, WithTheCheckOnARenderSynchronisesTheCopies) {
  // With the check on, a render after a post (posted set to 1) clears the flag. The sync calls of
  // all three renders are recorded in order in data.syncs.
  DuplicateCheckEnabled = 1;
  int posted = 0;
  RenderContext context{HtmlFolder(), &posted, platform::kNoWindow};
  std::string page;
  ASSERT_EQ(RenderTemplatePage(context, "\\16tansyuku_03m.html", page), 1);
  posted = 1;
  ASSERT_EQ(RenderTemplatePage(context, "\\16tansyuku_03m.html", page), 1);
  EXPECT_EQ(posted, 0);
  posted = 1;
  ASSERT_EQ(RenderTemplatePage(context, "\\17tel_02m.html", page), 1);
  EXPECT_EQ(data.syncs, (std::vector<std::string>{"0,0,2", "1,3,1", "1,2,0"}));
}

TEST_F(TemplateFillerTest, AFullCommonPageShowsEveryEntry) {
  // Fifty entries with numbers 1000 to 1049 and groups cycling through '0' to '7'.
  for (int e = 0; e < 50; ++e) PutCommon(e, std::to_string(1000 + e), "名", "ﾅ", static_cast<char>('0' + e % 8));
  int posted = 0;
  RenderContext context{HtmlFolder(), &posted, platform::kNoWindow};
  std::string page;
  ASSERT_EQ(RenderTemplatePage(context, "\\16tansyuku_01m.html", page), 1);
  EXPECT_NE(page.find("<title>" + PageTitleText(0, true) + "</title>"), std::string::npos);
  for (int e = 0; e < 50; ++e) {
    char expect[160];
    // The template's own size and maxlength attributes come before the filled value. The buffer is
    // large enough for any entry number here.
    std::snprintf(expect, sizeof expect, "name=\"s%03dn1\" size=\"26\" maxlength=\"24\" value=\"%d\">", e, 1000 + e);
    EXPECT_NE(page.find(expect), std::string::npos) << expect;
  }
  // Exactly one option is selected in each entry's group select.
  EXPECT_EQ(Count(page, " selected "), 50u);
  EXPECT_EQ(Count(page, "value=\"名\""), 50u);
}

}  // namespace

namespace {

// No helpers of its own; the generated key pages are checked through the WebEditTest data alone.
class GeneratedKeyPagesTest : public WebEditTest {};

TEST_F(GeneratedKeyPagesTest, ShowTheirKeysCodesAndLabels) {
  // "F,110" fills the kind select, the code box and the label of one key on page 07.
  for (const char* n : {"n1", "n2", "n3"}) data.keys[std::string("i92_109_32") + n] = {"F,110", "内線ﾜﾝﾀｯﾁ:110  c"};
  for (const char* n : {"n1", "n2"}) data.keys[std::string("i14_102_316") + n] = {"B,05", "外線05         c"};
  int posted = 0;
  RenderContext context{HtmlFolder(), &posted, platform::kNoWindow};
  std::string page;
  ASSERT_EQ(RenderTemplatePage(context, "\\19one_07m.html", page), 1);  // page 07: position 109
  EXPECT_NE(page.find("<option  value=\"F\" selected >"), std::string::npos);
  EXPECT_NE(page.find("name=\"i92_109_32n2\" size=\"4\" maxlength=\"3\" value=\"110\""), std::string::npos);
  EXPECT_NE(page.find("name=\"i92_109_32n3\" size=\"18\" disabled value=\"内線ﾜﾝﾀｯﾁ:110  \""), std::string::npos);
  ASSERT_EQ(RenderTemplatePage(context, "\\18nandemo_06m.html", page), 1);  // position 102, key pages 3 and 4
  // On this page n1 is a text box, so the comma of "B,05" shows as an underscore.
  EXPECT_NE(page.find("name=\"i14_102_316n1\" size=\"6\" maxlength=\"5\" value=\"B_05\""), std::string::npos);
  EXPECT_NE(page.find("name=\"i14_102_316n2\" size=\"18\" disabled value=\"外線05         \""), std::string::npos);
}

}  // namespace

namespace {

TEST_F(TemplateFillerTest, AFullValueCacheIsNeverOverrun) {
  // Each radio of another entry is a fresh lookup of four values; 178 of them fill the cache
  // to its last free entries, and a control reading the ninth value of its set lies beyond it.
  std::string text;
  char control[96];
  // Names s000n1 to s177n1 each belong to a different entry, so none reuses the values already
  // cached.
  for (int e = 0; e < 178; ++e) {
    std::snprintf(control, sizeof control, "<input type=\"radio\" name=\"s%03dn1\" value=\"1\">", e);
    text += control;
  }
  text += "<input type=\"text\" name=\"s178n9\">";
  std::string out = Fill(text);
  // The lookup that would read past the cache gives an empty value instead.
  EXPECT_NE(out.find("name=\"s178n9\" value=\"\">"), std::string::npos);
}

}  // namespace

namespace {

// A hidden control named with the twin letter in place of "h" gets what the browser would post for
// the "h" control shown before it, with the template's own value dropped. Radios without a match
// give "", and a select without a match gives its first option, here "".
TEST_F(TemplateFillerTest, ShownTwinsCarryWhatTheirControlsShow) {
  data.shown["*0011#"] = "1c";      // a radio pair
  data.shown["*0021#"] = "7c";      // a radio pair without that value: none checked
  data.shown["*0031#"] = "2c";      // a select
  data.shown["*0041#"] = "9c";      // a select without that value: the browser posts the first
  data.shown["*0051#"] = "1&\"2c";  // a text box
  auto radios = [](const char* name) {
    std::string n = name;
    // Two radios of one name, values 1 then 0.
    return "<input type=\"radio\" name=\"" + n + "\" value=\"1\"><input type=\"radio\" name=\"" + n + "\" value=\"0\">";
  };
  auto select = [](const char* name) {
    // The first option has an empty value, so an unmatched select yields "".
    return std::string("<select name=\"") + name +
           "\"><option value=\"\">-</option><option value=\"2\">2</option></select>";
  };
  std::string out = Fill(radios("h0011") + radios("h0021") + select("h0031") + select("h0041") +
                         "<input type=\"text\" name=\"h0051\">"
                         "<input type=\"hidden\" name=\"v0011\"><input type=\"hidden\" name=\"v0021\" value=\"x\">"
                         "<input type=\"hidden\" name=\"v0031\"><input type=\"hidden\" name=\"v0041\">"
                         "<input type=\"hidden\" name=\"v0051\">"
                         // Not twins: no control of that name, another letter, no name of its own.
                         "<input type=\"hidden\" name=\"v0061\"><input type=\"hidden\" name=\"h0011\">"
                         "<input type=\"hidden\" value=\"y\">");
  // The text box value is escaped again in its twin, with "&" and "\"" written as entities.
  EXPECT_NE(out.find(
                "<input type=\"hidden\" name=\"v0011\" value=\"1\"><input type=\"hidden\" name=\"v0021\"  value=\"\">"
                "<input type=\"hidden\" name=\"v0031\" value=\"2\"><input type=\"hidden\" name=\"v0041\" value=\"\">"
                "<input type=\"hidden\" name=\"v0051\" value=\"1&amp;&quot;2\">"
                "<input type=\"hidden\" name=\"v0061\"><input type=\"hidden\" name=\"h0011\">"
                "<input type=\"hidden\" >"),
            std::string::npos)
      << out;
}

TEST_F(TemplateFillerTest, AnActionBoxIsNeverShownTicked) {
  data.shown["*009101##"] = "00c";
  // The current value "00" matches the box's value, yet no "checked" is written for an h-named
  // check box.
  std::string out = Fill("<input type=\"checkbox\" name=\"h009_101s\" value=\"00\">");
  EXPECT_EQ(out, "<input type=\"checkbox\" name=\"h009_101s\"  value=\"00\">");
}

TEST_F(TemplateFillerTest, ANoticeGoesToTheTopOfTheBody) {
  std::string page = "<html>\r\n<body>\r\n<h1>t</h1>\r\n</body>\r\n</html>\r\n";
  // The notice goes just after the "<body>" line, and its "\n" ends become "\r\n" like the page.
  PutAtTopOfBody(page, "<p>a</p>\n<p>b</p>\n");
  EXPECT_EQ(page, "<html>\r\n<body>\r\n<p>a</p>\r\n<p>b</p>\r\n<h1>t</h1>\r\n</body>\r\n</html>\r\n");
  std::string bare = "<p>x</p>";
  // Without a body tag the notice goes at the very start. An empty notice leaves the text
  // unchanged.
  PutAtTopOfBody(bare, "<p>a</p>\n");
  EXPECT_EQ(bare, "<p>a</p>\r\n<p>x</p>");
  PutAtTopOfBody(bare, "");
  EXPECT_EQ(bare, "<p>a</p>\r\n<p>x</p>");
}

}  // namespace
