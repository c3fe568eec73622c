// The settings pages: every available command on one page, each laid out from its row, every
// control filled from the engine, and a post of the page changing the image exactly as the
// command typed on the keypad does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>

#include "engine/command.h"
#include "engine/command_text.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "engine/reset.h"
#include "tests/file_bytes.h"
#include "tests/webedit/webedit_support.h"
#include "webedit/form_decoder.h"
#include "webedit/page_table.h"
#include "webedit/settings_layout.h"
#include "webedit/settings_pages.h"
#include "webedit/template_filler.h"

namespace {

// Every command number the table holds, by trying each number the keypad can type.
std::vector<std::string> TableCommands() {
  std::vector<std::string> numbers;
  char text[8];
  for (int n = 0; n < 1000; ++n) {
    std::snprintf(text, sizeof text, "%03d", n);
    if (n < 900 && LookupCommandRowByCode(text) != kNotAvailableRow) numbers.push_back(text);
  }
  for (int n = 9000; n < 10000; ++n) {
    std::snprintf(text, sizeof text, "%d", n);
    if (LookupCommandRowByCode(text) != kNotAvailableRow) numbers.push_back(text);
  }
  return numbers;
}

bool Available(const std::string& number) {
  const CommandRow& row = RowOf(LookupCommandRowByCode(number.c_str()));
  return row.slot != kSlotNotAvailable;
}

const SettingsPageCommands* PageOf(const std::string& number) {
  for (const SettingsPageCommands& page : SettingsPageTable)
    for (const std::string& n : SettingsPageCommandList(page))
      if (n == number) return &page;
  return nullptr;
}

std::string NameOf(const SettingsPageCommands& page) { return SettingsPageName(page.stem, page.page); }

TEST(SettingsPagesTest, EveryAvailableCommandIsOnExactlyOnePage) {
  // The settings pages are the registered pages in front of the phone books, stem by stem.
  for (int i = 0; i < kSettingsPageCount; ++i) EXPECT_EQ(NameOf(SettingsPageTable[i]), EditorPageTable[i]) << i;
  EXPECT_STREQ(EditorPageTable[kSettingsPageCount], "16tansyuku_01m.html");
  int topicPages = 0;
  for (const SettingsTopic& topic : SettingsTopics) topicPages += topic.pages;
  EXPECT_EQ(topicPages, kSettingsPageCount);

  std::map<std::string, std::string> pageOf;
  std::string stem;
  int last = -1;
  for (const SettingsPageCommands& page : SettingsPageTable) {
    std::vector<std::string> commands = SettingsPageCommandList(page);
    EXPECT_FALSE(commands.empty()) << NameOf(page);
    EXPECT_FALSE(SettingsPageTitle(page.stem, page.page).empty()) << NameOf(page);
    if (stem != page.stem) {
      stem = page.stem;
      last = -1;
    }
    for (const std::string& number : commands) {
      EXPECT_TRUE(pageOf.emplace(number, NameOf(page)).second) << "*" << number << " on " << pageOf[number] << " and " << NameOf(page);
      EXPECT_GT(std::stoi(number), last) << "*" << number << " out of order on " << NameOf(page);
      last = std::stoi(number);
      EXPECT_TRUE(Available(number)) << "*" << number << " is not offered";
    }
  }
  int available = 0;
  for (const std::string& number : TableCommands()) {
    if (!Available(number)) continue;
    ++available;
    EXPECT_TRUE(pageOf.count(number)) << "*" << number << " is on no page";
  }
  EXPECT_EQ(available, 488);
  EXPECT_EQ(pageOf.size(), 488u);
}

std::string Problems(const SettingsCommandLayout& layout) {
  std::string text;
  for (const std::string& p : layout.problems) text += "\n  " + p;
  return text;
}

TEST(SettingsPagesTest, EveryCommandIsLaidOutFromItsRow) {
  std::set<std::string> names;
  for (const SettingsPageCommands& page : SettingsPageTable) {
    for (const std::string& number : SettingsPageCommandList(page)) {
      SettingsCommandLayout layout = LayOutSettingsCommand(number);
      EXPECT_TRUE(layout.problems.empty()) << "*" << number << Problems(layout);
      EXPECT_FALSE(layout.label.empty()) << "*" << number;
      for (const SettingsRow& row : layout.rows) {
        for (const SettingsControl& c : row.controls) {
          EXPECT_TRUE(names.insert(c.name).second) << c.name;
          // The decoder and the filler read the command back out of the name.
          EXPECT_EQ(ClassifyFieldName(c.name), FormFieldKind::Command) << c.name;
          EXPECT_EQ(QueryCommandFromName(c.name).compare(0, number.size() + 1, "*" + number), 0) << c.name;
        }
      }
    }
  }
}

struct LayoutCase {
  const char* number;
  size_t rows;
  const char* address;  // of the first row
  std::vector<std::pair<SettingsControlKind, std::string>> controls;  // of the first row
};

TEST(SettingsPagesTest, ControlsFollowTheFieldsOfTheRow) {
  using K = SettingsControlKind;
  const LayoutCase cases[] = {
      {"002", 1, "", {{K::Flag, "h002"}}},
      {"091", 1, "", {{K::Select, "h091"}}},
      // The end of a range repeats the first address in a post and is left empty in a query.
      {"026", 8, "01", {{K::Flag, "h026_01s"}}},
      {"160", 8, "01,1", {{K::Select, "h160_01s_1n1"}, {K::Select, "h160_01s_1n2"}}},
      {"9419", 4, "109", {{K::Select, "h9419_109s"}}},
      {"9141", 12, "101", {{K::Text, "h9141_101"}}},
      {"9309", 1, "01", {{K::Text, "h9309_01n1"}, {K::Text, "h9309_01n2"}, {K::Flag, "h9309_01n3"}}},
      {"029", 8, "01,00", {{K::Check, "h029_01_00"}}},
      // A name keyed as character codes is only shown.
      {"721", 5, "0", {{K::Display, "h721_0"}}},
      // A display of several values has one box per value.
      {"860", 4, "1", {{K::Display, "h860_1n1"}, {K::Display, "h860_1n2"}, {K::Display, "h860_1n3"}, {K::Display, "h860_1n4"}}},
  };
  for (const LayoutCase& c : cases) {
    SettingsCommandLayout layout = LayOutSettingsCommand(c.number);
    ASSERT_EQ(layout.state, SettingsCommandState::Ready) << c.number;
    ASSERT_EQ(layout.rows.size(), c.rows) << c.number;
    EXPECT_EQ(layout.rows[0].address, c.address) << c.number;
    ASSERT_EQ(layout.rows[0].controls.size(), c.controls.size()) << c.number;
    for (size_t i = 0; i < c.controls.size(); ++i) {
      EXPECT_EQ(layout.rows[0].controls[i].kind, c.controls[i].first) << c.number << " " << i;
      EXPECT_EQ(layout.rows[0].controls[i].name, c.controls[i].second) << c.number << " " << i;
    }
  }
  EXPECT_EQ(LayOutSettingsCommand("9141").rows[0].controls[0].maxDigits, 4);
  EXPECT_EQ(LayOutSettingsCommand("029").rows[0].controls[0].values, std::vector<std::string>{"0"});
  EXPECT_EQ(LayOutSettingsCommand("023").state, SettingsCommandState::KeypadOnly);
  EXPECT_EQ(LayOutSettingsCommand("024").state, SettingsCommandState::KeypadOnly);
  // A command this system does not offer has no layout.
  EXPECT_FALSE(LayOutSettingsCommand("005").problems.empty());
  EXPECT_EQ(LayOutSettingsCommand("005").state, SettingsCommandState::NotOffered);
  EXPECT_EQ(LayOutSettingsCommand("299").state, SettingsCommandState::NotOffered);
}

TEST(SettingsPagesTest, ValueListsExpand) {
  EXPECT_EQ(ExpandValueList("101-103,137"), (std::vector<std::string>{"101", "102", "103", "137"}));
  EXPECT_EQ(ExpandValueList("1-9,0"), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}));
  EXPECT_EQ(ExpandValueList("08-10"), (std::vector<std::string>{"08", "09", "10"}));
  EXPECT_TRUE(ExpandValueList("").empty());
  EXPECT_TRUE(ExpandValueList("a-b,x").empty());
}

// ---------------------------------------------------------------------------------------------
// The rendered pages, read as a browser reads their form.

struct RenderedControl {
  std::string tag;  // "input" or "select"
  std::string type;
  std::string name;
  std::string value;  // an input's value, or the selected option's value
  bool checked = false;
  bool disabled = false;
  bool anySelected = false;
  std::string firstOption;
};

std::string Attribute(const std::string& tag, const std::string& name) {
  size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return std::string();
  at += name.size() + 3;
  return tag.substr(at, tag.find('"', at) - at);
}

std::string Unescaped(std::string text) {
  const std::pair<const char*, const char*> references[] = {{"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  for (const auto& r : references)
    for (size_t at; (at = text.find(r.first)) != std::string::npos;) text.replace(at, std::strlen(r.first), r.second);
  return text;
}

// The inputs and selects of a page in their order.
std::vector<RenderedControl> ControlsOf(const std::string& page) {
  std::vector<RenderedControl> controls;
  for (size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
    bool input = page.compare(at, 7, "<input ") == 0;
    if (!input && page.compare(at, 8, "<select ") != 0) continue;
    std::string open = page.substr(at, page.find('>', at) + 1 - at);
    RenderedControl c;
    c.tag = input ? "input" : "select";
    c.type = Attribute(open, "type");
    c.name = Attribute(open, "name");
    c.disabled = open.find(" disabled") != std::string::npos;
    if (input) {
      c.value = Unescaped(Attribute(open, "value"));
      c.checked = open.find(" checked ") != std::string::npos;
    } else {
      size_t end = page.find("</select>", at);
      std::string options = page.substr(at, end - at);
      bool first = true;
      for (size_t o = options.find("<option "); o != std::string::npos; o = options.find("<option ", o + 1)) {
        std::string tag = options.substr(o, options.find('>', o) + 1 - o);
        if (first) c.firstOption = Attribute(tag, "value");
        first = false;
        if (tag.find(" selected ") != std::string::npos) {
          c.value = Attribute(tag, "value");
          c.anySelected = true;
        }
      }
      if (!c.anySelected) c.value = c.firstOption;
    }
    controls.push_back(c);
  }
  return controls;
}

std::string UrlEncoded(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c)) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// The body a browser posts for the form, with some controls given new values.
std::string FormBody(const std::vector<RenderedControl>& controls, const std::map<std::string, std::string>& changes) {
  std::string body;
  std::set<std::string> sent;
  auto add = [&](const std::string& name, const std::string& value) {
    body += (body.empty() ? "" : "&") + name + "=" + UrlEncoded(value);
  };
  for (const RenderedControl& c : controls) {
    if (c.name.empty() || c.disabled) continue;
    auto change = changes.find(c.name);
    if (c.type == "radio" || c.type == "checkbox") {
      bool on = change != changes.end() ? change->second == c.value : c.checked;
      if (on) add(c.name, c.value);
    } else {
      add(c.name, change != changes.end() ? change->second : c.value);
    }
    sent.insert(c.name);
  }
  for (const auto& change : changes) EXPECT_TRUE(sent.count(change.first)) << change.first << " is not on the page";
  return body;
}

std::string Rendered(const std::string& pageName) {
  RenderContext context;
  context.documentRoot = HtmlFolder();
  std::string page;
  EXPECT_EQ(RenderTemplatePage(context, pageName, page), 1) << pageName;
  return page;
}

// The values a command's SHOW gives for a control name, read off the answer line as the user
// reads it: after the "-" of the addresses (or the "=") up to the closing "c", split at ",".
bool ShownValues(const std::string& name, std::vector<std::string>& values) {
  std::string query = QueryCommandFromName(name);
  const char* line = RunCommandOnTerminal(1, query.c_str());
  if (line == nullptr) return false;
  std::string text(line, strnlen(line, 27));
  size_t mark = text.find_first_of("-cP");
  size_t start = mark != std::string::npos && text[mark] == '-' ? mark + 1 : text.find('=') + 1;
  size_t end = text.find_first_of("cP", start);
  if (end == std::string::npos || text[end] != 'c') return false;
  values.clear();
  std::string shown = text.substr(start, end - start);
  for (size_t at = 0;;) {
    size_t comma = shown.find(',', at);
    values.push_back(shown.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return true;
}

int FieldIndex(const std::string& name) {
  size_t n = name.size();
  return n >= 2 && name[n - 2] == 'n' ? name[n - 1] - '1' : 0;
}

class SettingsPageRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetImage();
    SetEditorData(nullptr);
  }
};

TEST_F(SettingsPageRenderTest, EveryControlShowsTheValueOfItsCommand) {
  int filled = 0;
  for (const SettingsPageCommands& page : SettingsPageTable) {
    std::string text = Rendered(NameOf(page));
    std::vector<RenderedControl> controls = ControlsOf(text);
    std::map<std::string, std::vector<const RenderedControl*>> byName;
    for (const RenderedControl& c : controls) byName[c.name].push_back(&c);
    EXPECT_NE(text.find("<title>" + SettingsPageTitle(page.stem, page.page) + "</title>"), std::string::npos) << NameOf(page);
    for (const std::string& number : SettingsPageCommandList(page)) {
      for (const SettingsRow& row : LayOutSettingsCommand(number).rows) {
        for (const SettingsControl& c : row.controls) {
          const auto& rendered = byName[c.name];
          ASSERT_FALSE(rendered.empty()) << c.name << " is not on " << NameOf(page);
          std::vector<std::string> values;
          if (!ShownValues(c.name, values)) continue;
          int k = FieldIndex(c.name);
          std::string v = k < static_cast<int>(values.size()) ? values[k] : std::string();
          if (v.empty()) continue;
          ++filled;
          switch (c.kind) {
            case SettingsControlKind::Text:
            case SettingsControlKind::Display:
              EXPECT_EQ(rendered[0]->value, v) << c.name;
              break;
            case SettingsControlKind::Flag:
              ASSERT_EQ(rendered.size(), 2u) << c.name;
              for (const RenderedControl* r : rendered) EXPECT_EQ(r->checked, r->value == v) << c.name << " shows " << v;
              break;
            case SettingsControlKind::Select: {
              bool listed = std::find(c.values.begin(), c.values.end(), v) != c.values.end();
              EXPECT_EQ(rendered[0]->anySelected, listed) << c.name << " shows " << v;
              if (listed) {
                EXPECT_EQ(rendered[0]->value, v) << c.name;
              }
              break;
            }
            case SettingsControlKind::Check:
              EXPECT_EQ(rendered[0]->checked, v == c.values[0]) << c.name;
              break;
          }
        }
      }
    }
  }
  // A reset image answers most of them.
  EXPECT_GT(filled, 400);
}

// What a post can change: every area of the image, the regions beside them that the posted
// commands store into, and every value the settings pages show.
struct ImageState {
  std::vector<std::string> areas;
  std::map<std::string, std::string> pages;
};

#define SD_REGION(r) {#r, r, sizeof r}
struct Region {
  const char* name;
  const uint8_t* bytes;
  size_t size;
};
const Region kRegions[] = {
    SD_REGION(ExtraSystemBytes), SD_REGION(WatchedSettingBytes), SD_REGION(RegisteredNumberBlock),
    SD_REGION(AuxIpSettings),    SD_REGION(WeeklyModeTable),     SD_REGION(DestinationRecords),
    SD_REGION(PortListBytes),    SD_REGION(IpAddressBlock),      SD_REGION(OwnIpSettings),
    SD_REGION(LineCounterTable), SD_REGION(PortTable8),          SD_REGION(NumberBlockStorage),
    SD_REGION(LineEntries),      SD_REGION(PortRecords16),       SD_REGION(ItemPairRecords),
    SD_REGION(SignedLevelTable), SD_REGION(DialNumberTable3),
};
#undef SD_REGION

ImageState Snapshot(const std::string& onlyPage = std::string()) {
  ImageState s;
  for (int a = 0; a < kImageAreaCount; ++a)
    s.areas.emplace_back(reinterpret_cast<const char*>(ImageAreaAddress[a]), ImageAreaSize[a]);
  for (const Region& r : kRegions) s.areas.emplace_back(reinterpret_cast<const char*>(r.bytes), r.size);
  for (const SettingsPageCommands& page : SettingsPageTable)
    if (onlyPage.empty() || onlyPage == NameOf(page)) s.pages[NameOf(page)] = Rendered(NameOf(page));
  return s;
}

void ExpectSame(const ImageState& posted, const ImageState& typed, const std::string& what) {
  for (size_t a = 0; a < typed.areas.size(); ++a) {
    if (a < kImageAreaCount) EXPECT_EQ(posted.areas[a], typed.areas[a]) << what << ": image area " << a;
    else EXPECT_EQ(posted.areas[a], typed.areas[a]) << what << ": " << kRegions[a - kImageAreaCount].name;
  }
  for (const auto& page : typed.pages) EXPECT_EQ(posted.pages.at(page.first), page.second) << what << ": " << page.first;
}

// A page posted as it came stores its values again: every value it shows stays, and a second
// such post changes no byte. (The first may: a store can write a value twice over, as the
// numbering plan does into the destination records, or raise a change notice.)
TEST_F(SettingsPageRenderTest, PostingAnUnchangedPageKeepsItsValues) {
  for (const SettingsPageCommands& page : SettingsPageTable) {
    ResetImage();
    ImageState before = Snapshot(NameOf(page));
    std::string body = FormBody(ControlsOf(before.pages[NameOf(page)]), {});
    DecodeFormPost(body);
    ImageState once = Snapshot(NameOf(page));
    EXPECT_EQ(once.pages, before.pages) << NameOf(page);
    DecodeFormPost(body);
    ExpectSame(Snapshot(NameOf(page)), once, NameOf(page));
  }
}

struct PostCase {
  const char* kind;
  const char* command;
  std::map<std::string, std::string> changes;
  const char* typed;
  std::function<void()> prepare;
};

TEST_F(SettingsPageRenderTest, PostingAPageChangesTheImageAsTheTypedCommand) {
  const PostCase cases[] = {
      {"radio pair", "002", {{"h002", "0"}}, "*0020#", nullptr},
      {"select", "091", {{"h091", "2"}}, "*0912#", nullptr},
      {"text box", "9141", {{"h9141_103", "0456"}}, "*91411030456#", nullptr},
      // The first address of a range is posted as first and last; the keypad types it alone.
      {"range of one", "026", {{"h026_05s", "1"}}, "*02605#1#", nullptr},
      {"numbered selects", "160", {{"h160_01s_2n1", "1"}, {"h160_01s_2n2", "05"}}, "*16001#2105#", nullptr},
      {"text boxes and a radio pair", "9309", {{"h9309_01n1", "12"}, {"h9309_01n2", "31"}, {"h9309_01n3", "1"}},
       "*93090112311#", nullptr},
      {"check box", "029", {{"h029_03_00", "0"}}, "*02903000#",
       [] { std::memset(ItemPairRecords + 2 * kItemPairRecordSize, 0x11, kItemPairRecordSize); }},
  };
  for (const PostCase& c : cases) {
    const SettingsPageCommands* page = PageOf(c.command);
    ASSERT_NE(page, nullptr) << c.command;
    ASSERT_EQ(LayOutSettingsCommand(c.command).state, SettingsCommandState::Ready) << c.command;

    // The page posted as it came, then the command typed; against the page posted with the
    // change.
    ResetImage();
    if (c.prepare) c.prepare();
    std::vector<RenderedControl> controls = ControlsOf(Rendered(NameOf(*page)));
    DecodeFormPost(FormBody(controls, {}));
    ImageState before = Snapshot();
    ASSERT_NE(RunCommandOnTerminal(1, c.typed), nullptr) << c.typed;
    ImageState typed = Snapshot();

    ResetImage();
    if (c.prepare) c.prepare();
    DecodeFormPost(FormBody(controls, c.changes));
    ImageState posted = Snapshot();

    EXPECT_FALSE(typed.areas == before.areas && typed.pages == before.pages) << c.kind << ": the command changes nothing";
    ExpectSame(posted, typed, c.kind);
  }
}

}  // namespace
