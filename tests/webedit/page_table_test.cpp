// The registered pages and their titles, and the generated templates against the filler's rules.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/reset.h"
#include "platform/text.h"
#include "tests/webedit/webedit_support.h"
#include "webedit/form_decoder.h"
#include "webedit/page_table.h"
#include "webedit/template_filler.h"

namespace {

TEST(PageTableTest, HoldsTheRegisteredPagesInOrder) {
  EXPECT_STREQ(EditorPageTable[0], "01hosyu_01m.html");
  EXPECT_STREQ(EditorPageTable[kEditorPageCount - 1], "19one_10m.html");
  // The table ends with a null entry one past kEditorPageCount.
  EXPECT_EQ(EditorPageTable[kEditorPageCount], nullptr);
  // Putting the names in a set and expecting 160 entries shows that no name appears twice.
  std::set<std::string> names(EditorPageTable, EditorPageTable + kEditorPageCount);
  EXPECT_EQ(names.size(), 160u);
  // Each name is two digits, a lowercase stem, an underscore, two more digits and "m.html".
  std::regex form("[0-9]{2}[a-z]+_[0-9]{2}m\\.html");
  for (int i = 0; i < kEditorPageCount; ++i) EXPECT_TRUE(std::regex_match(EditorPageTable[i], form)) << i;
  EXPECT_TRUE(names.count("16tansyuku_12m.html"));
  EXPECT_TRUE(names.count("18nandemo_40m.html"));
  // The index page without a number is not in the table, although the template test below also
  // reads it.
  EXPECT_FALSE(names.count("16tansyuku.html"));
  // Each stem's pages in turn, numbered from 01.
  struct Stem {
    const char* stem;
    int pages;
  };
  // clang-format off
  const Stem stems[] = {
      {"01hosyu", 9},  {"02system", 5},  {"03gaisen", 12}, {"04gaisen", 17},  {"05gaisen", 3},
      {"06gaisen", 14}, {"07naisen", 4}, {"08tel", 5},      {"09naisen", 1},   {"10gaibu", 5},
      {"11other", 2},  {"12isdn", 2},    {"13kakin", 9},    {"14ip", 1},       {"15digital", 3},
      {"16tansyuku", 12}, {"17tel", 6},  {"18nandemo", 40}, {"19one", 10},
  };
  // clang-format on
  int at = 0;
  for (const Stem& s : stems) {
    for (int page = 1; page <= s.pages; ++page, ++at) {
      char name[32];
      // For example, stem "01hosyu" and page 3 give "01hosyu_03m.html".
      std::snprintf(name, sizeof name, "%s_%02dm.html", s.stem, page);
      // If the stems list more pages than the table holds, this stops the test before it reads
      // past the end.
      ASSERT_LT(at, kEditorPageCount);
      EXPECT_STREQ(EditorPageTable[at], name) << at;
    }
  }
  // The stem counts add up to 160, so the walk must end exactly at the table's last entry.
  EXPECT_EQ(at, kEditorPageCount);
}

std::string g_version;
// The test's reader returns whatever g_version holds, so each case can set the version just before
// the title is made.
std::string Version() { return g_version; }

TEST(PageTableTest, WindowTitles) {
  SetBrowserVersionReader(Version);
  // As the cases expect, a common-book page is any multiple of 50 from 0 to 550, shown as
  // page/50+1 with a range of page to page+49. A private-book page is an odd position from 101,
  // shown as (page-101)/2+1. Any other value gets PAGE0 with no range.
  struct Case {
    int page;
    bool common;
    const char* title;
  };
  // clang-format off
  const Case cases[] = {
      {0, true, "共通電話帳[PAGE1(短縮番号000～049)]"},
      {550, true, "共通電話帳[PAGE12(短縮番号550～599)]"},
      {100, true, "共通電話帳[PAGE3(短縮番号100～149)]"},
      {101, false, "マイ電話帳[PAGE1(収容位置101,102)]"},
      {111, false, "マイ電話帳[PAGE6(収容位置111,112)]"},
      {51, true, "共通電話帳[PAGE0(短縮番号)]"},
      {600, true, "共通電話帳[PAGE0(短縮番号)]"},
      {102, false, "マイ電話帳[PAGE0(収容位置)]"},
  };
  // clang-format on
  for (const Case& c : cases) {
    g_version = "7.0.5730.13";
    // Version 7 expects the "Windows" suffix, while version 8 and an empty version both expect the
    // "Microsoft" suffix.
    EXPECT_EQ(MakePageWindowTitle(c.page, c.common), std::string(c.title) + " - Windows Internet Explorer");
    g_version = "8.0.6001";
    EXPECT_EQ(MakePageWindowTitle(c.page, c.common), std::string(c.title) + " - Microsoft Internet Explorer");
    g_version = "";  // cannot be read, as on this system
    EXPECT_EQ(MakePageWindowTitle(c.page, c.common), std::string(c.title) + " - Microsoft Internet Explorer");
  }
  // The default reader is restored so that later tests do not see this stub.
  SetBrowserVersionReader(nullptr);
}

// Every element closed in order (input, meta and br have no end tag) and every attribute value
// quoted; the first fault found, or empty.
std::string FirstMarkupFault(const std::string& text) {
  std::vector<std::string> open;
  // Each search starts one byte past the last '<', so every tag is visited once and in order.
  for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
    if (text.compare(at, 9, "<!DOCTYPE") == 0) continue;
    size_t end = text.find('>', at);
    if (end == std::string::npos) return "unclosed tag";
    std::string tag = text.substr(at + 1, end - at - 1);
    bool closing = !tag.empty() && tag[0] == '/';
    // The name runs from after an optional '/' to the first space or, if there is none, to the end
    // of the tag.
    std::string name = tag.substr(closing ? 1 : 0, tag.find_first_of(" >", closing ? 1 : 0) - (closing ? 1 : 0));
    for (size_t eq = tag.find('='); eq != std::string::npos; eq = tag.find('=', eq + 1)) {
      if (eq + 1 >= tag.size() || tag[eq + 1] != '"') return "unquoted value in <" + tag + ">";
      // Jumping to the closing quote means any '=' inside a quoted value is skipped rather than
      // checked.
      eq = tag.find('"', eq + 2);
      if (eq == std::string::npos) return "unclosed value in <" + tag + ">";
    }
    if (closing) {
      // A closing tag must match the innermost open element, so in "<p><b>x</p></b>" the </p> is
      // reported as closing <b>.
      if (open.empty() || open.back() != name)
        return "</" + name + "> closes <" + (open.empty() ? "" : open.back()) + ">";
      open.pop_back();
    } else if (name != "input" && name != "meta" && name != "br") {
      open.push_back(name);
    }
  }
  // Only the innermost element still open is reported.
  return open.empty() ? std::string() : "<" + open.back() + "> is not closed";
}

TEST(PageTableTest, GeneratedTemplatesKeepTheFillerRules) {
  EXPECT_EQ(FirstMarkupFault("<p><b>x</b></p>"), "");
  EXPECT_NE(FirstMarkupFault("<p><b>x</p></b>"), "");
  EXPECT_NE(FirstMarkupFault("<td rowspan=2>"), "");
  // Every registered page is generated, and the index page.
  std::vector<std::string> pages = {"16tansyuku.html"};
  // The list holds all 160 registered pages after the index page.
  for (int i = 0; i < kEditorPageCount; ++i) pages.push_back(EditorPageTable[i]);
  std::regex upperTag("<[/]?[A-Z]");
  // This matches an input tag that has no type=" anywhere before its '>'.
  std::regex inputWithoutType("<input(?![^>]*type=\")[^>]*>");
  // This matches a bare LF, which means lines must end with CRLF.
  std::regex lfWithoutCr("[^\r]\n");
  for (const std::string& name : pages) {
    std::string text = ReadFile(HtmlFolder() + name);
    ASSERT_FALSE(text.empty()) << name;
    EXPECT_NE(text.find("charset=Shift_JIS"), std::string::npos) << name;
    EXPECT_EQ(text.find("/>"), std::string::npos) << name;
    EXPECT_FALSE(std::regex_search(text, upperTag)) << name;
    EXPECT_FALSE(std::regex_search(text, inputWithoutType)) << name;
    EXPECT_FALSE(std::regex_search(text, lfWithoutCr)) << name;
    EXPECT_EQ(FirstMarkupFault(text), "") << name;
    // If converting to UTF-8 and back gives the same bytes, the file is valid CP932 text.
    EXPECT_EQ(platform::Utf8ToCp932(platform::Cp932ToUtf8(text)), text) << name << " is not Shift_JIS text";
  }
  // Phone-book pages carry their window title without the browser suffix.
  for (int page = 1; page <= 12; ++page) {
    char name[32];
    std::snprintf(name, sizeof name, "16tansyuku_%02dm.html", page);
    std::string text = ReadFile(HtmlFolder() + name);
    // Page p covers entries from (p-1)*50, so page 12 starts at 550. PageTitleText gives the title
    // without the browser suffix that MakePageWindowTitle adds.
    EXPECT_NE(text.find("<title>" + PageTitleText((page - 1) * 50, true) + "</title>"), std::string::npos) << name;
    // The first control of the page is its first entry's number.
    char first[16];
    // For example, page 2 gives "s050n1", which must come before the first name ending in n2.
    std::snprintf(first, sizeof first, "s%03dn1", (page - 1) * 50);
    EXPECT_LT(text.find(first), text.find("n2\"")) << name;
  }
  for (int page = 1; page <= 6; ++page) {
    char name[32];
    std::snprintf(name, sizeof name, "17tel_%02dm.html", page);
    std::string text = ReadFile(HtmlFolder() + name);
    // Page p starts at position 101+2(p-1), so page 6 covers 111 and 112, and its last name is
    // "t112_999n3".
    EXPECT_NE(text.find("<title>" + PageTitleText(101 + 2 * (page - 1), false) + "</title>"), std::string::npos);
    char last[24];
    std::snprintf(last, sizeof last, "t%03d_999n3", 102 + 2 * (page - 1));
    EXPECT_NE(text.find(last), std::string::npos) << name;
  }
}

// A post of any page stays far below the fields the decoder takes: every named control,
// shown twins included, counts (a radio group posts one field of its several inputs).
TEST(PageTableTest, EveryPageHasFarFewerControlsThanAPostMayHold) {
  ResetImage();
  SetEditorData(nullptr);
  std::regex control("<(input|select|textarea)[^>]* name=\"");
  int posted = 0;
  // The context gives the html folder, a counter for posts and no window.
  RenderContext context{HtmlFolder(), &posted, platform::kNoWindow};
  size_t most = 0;
  for (int i = 0; i < kEditorPageCount; ++i) {
    std::string page;
    // The page path is passed with a leading backslash, and a result of 1 means the page was
    // rendered.
    ASSERT_EQ(RenderTemplatePage(context, std::string("\\") + EditorPageTable[i], page), 1) << EditorPageTable[i];
    // This counts every opening control tag that has a name, so each radio input counts
    // separately.
    size_t controls = std::distance(std::sregex_iterator(page.begin(), page.end(), control), std::sregex_iterator());
    // Each page must stay below a quarter of the most fields the decoder takes.
    EXPECT_LT(controls, static_cast<size_t>(kMaxPostFields / 4)) << EditorPageTable[i];
    most = std::max(most, controls);
  }
  EXPECT_GT(most, 200u);  // the count sees the controls: a common-book page has 200
}

}  // namespace
