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

#include "engine/change_marks.h"
#include "engine/command.h"
#include "engine/command_text.h"
#include "engine/form_commands.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "engine/reset.h"
#include "tests/file_bytes.h"
#include "tests/image_bytes.h"
#include "tests/webedit/webedit_support.h"
#include "webedit/form_decoder.h"
#include "webedit/form_grammar.h"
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
      EXPECT_TRUE(pageOf.emplace(number, NameOf(page)).second)
          << "*" << number << " on " << pageOf[number] << " and " << NameOf(page);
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

// The notes are looked up in an index by their command numbers: each note must be found by its
// own number, and a text that is no note's number by none.
TEST(SettingsPagesTest, EveryNoteIsFoundByItsNumberAndNoOtherText) {
  for (int i = 0; i < kSettingsCommandNoteCount; ++i)
    EXPECT_EQ(FindSettingsCommandNote(SettingsCommandNotes[i].number), &SettingsCommandNotes[i])
        << SettingsCommandNotes[i].number;
  const std::string others[] = {"",     "0",     "03",    "005",  "930",  "9000", "9999", "0000",
                                "0030", "09306", "93060", "030 ", " 030", "03a",  "9x06", std::string("030\0", 4)};
  for (const std::string& text : others) EXPECT_EQ(FindSettingsCommandNote(text), nullptr) << text;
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
  const char* address;                                                // of the first row
  std::vector<std::pair<SettingsControlKind, std::string>> controls;  // of the first row
};

TEST(SettingsPagesTest, ControlsFollowTheFieldsOfTheRow) {
  using K = SettingsControlKind;
  // clang-format off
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
  // clang-format on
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

TEST(SettingsPagesTest, ControlsOfARowOfSeveralAreCaptionedInFieldOrder) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"9524", {"値", "フラグ", "フラグ"}},           // the label names one per field
      {"9337", {"値", "フラグ", "モード"}},           // a label that is only names
      {"101", {"項目1", "項目2"}},                    // bytes, not names
      {"9307", {"項目1", "項目2"}},                   // one name for two fields
      {"011", {"項目1", "項目2", "項目3", "項目4"}},  // boxes that only show
      {"002", {""}},                                  // a row of one control has none
  };
  for (const auto& c : cases) {
    for (const SettingsRow& row : LayOutSettingsCommand(c.first).rows) {
      std::vector<std::string> captions;
      for (const SettingsControl& control : row.controls) captions.push_back(control.caption);
      EXPECT_EQ(captions, c.second) << "*" << c.first << " " << row.address;
    }
  }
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
  const std::pair<const char*, const char*> references[] = {{"&quot;", "\""},
                                                            {"&lt;", "<"},
                                                            {"&gt;", ">"},
                                                            {"&amp;", "&"}};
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

TEST_F(SettingsPageRenderTest, ACaptionStandsBeforeItsControl) {
  const SettingsRow row = LayOutSettingsCommand("9524").rows[0];
  const std::string page = Rendered(NameOf(*PageOf("9524")));
  EXPECT_NE(page.find("値 <select name=\"" + row.controls[0].name + "\">"), std::string::npos);
  EXPECT_NE(page.find("フラグ <label><input type=\"radio\" name=\"" + row.controls[1].name + "\""), std::string::npos);
}

TEST_F(SettingsPageRenderTest, EveryControlShowsTheValueOfItsCommand) {
  int filled = 0;
  for (const SettingsPageCommands& page : SettingsPageTable) {
    std::string text = Rendered(NameOf(page));
    std::vector<RenderedControl> controls = ControlsOf(text);
    std::map<std::string, std::vector<const RenderedControl*>> byName;
    for (const RenderedControl& c : controls) byName[c.name].push_back(&c);
    EXPECT_NE(text.find("<title>" + SettingsPageTitle(page.stem, page.page) + "</title>"), std::string::npos)
        << NameOf(page);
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
            case SettingsControlKind::Display: EXPECT_EQ(rendered[0]->value, v) << c.name; break;
            case SettingsControlKind::Flag:
              ASSERT_EQ(rendered.size(), 2u) << c.name;
              for (const RenderedControl* r : rendered)
                EXPECT_EQ(r->checked, r->value == v) << c.name << " shows " << v;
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
              EXPECT_FALSE(rendered[0]->checked) << c.name << ": an action box is never shown ticked";
              break;
          }
        }
      }
    }
  }
  // What a reset image answers, counted once: a control that stops being filled shows here.
  EXPECT_EQ(filled, 2205);
}

// What the browser posts for a control left as it is: the box's value, the checked radio's,
// the selected option's (the first when none is); nothing for a radio pair with none checked.
std::string PostedAsShown(const std::vector<const RenderedControl*>& rendered) {
  for (const RenderedControl* r : rendered)
    if (r->type != "radio" || r->checked) return r->value;
  return std::string();
}

TEST_F(SettingsPageRenderTest, EveryPostedControlIsFollowedByItsShownTwin) {
  int twins = 0;
  for (bool filledImage : {false, true}) {
    ResetImage();
    if (filledImage) FillSettingsImage();
    for (const SettingsPageCommands& page : SettingsPageTable) {
      std::vector<RenderedControl> controls = ControlsOf(Rendered(NameOf(page)));
      std::map<std::string, std::vector<const RenderedControl*>> byName;
      std::map<std::string, size_t> at;
      for (size_t i = 0; i < controls.size(); ++i) {
        byName[controls[i].name].push_back(&controls[i]);
        at[controls[i].name] = i;
      }
      for (const std::string& number : SettingsPageCommandList(page)) {
        for (const SettingsRow& row : LayOutSettingsCommand(number).rows) {
          size_t lastControl = 0;
          for (const SettingsControl& c : row.controls) lastControl = std::max(lastControl, at[c.name]);
          for (const SettingsControl& c : row.controls) {
            auto twin = byName.find(ShownTwinName(c.name));
            bool posted = c.kind != SettingsControlKind::Display && c.kind != SettingsControlKind::Check;
            ASSERT_EQ(twin != byName.end(), posted) << c.name << " on " << NameOf(page);
            if (!posted) continue;
            ++twins;
            ASSERT_EQ(twin->second.size(), 1u) << c.name;
            EXPECT_EQ(twin->second[0]->type, "hidden") << c.name;
            EXPECT_GT(at[twin->first], lastControl) << c.name << ": the row's controls stay together";
            EXPECT_EQ(twin->second[0]->value, PostedAsShown(byName[c.name])) << c.name << " on " << NameOf(page);
          }
        }
      }
    }
  }
  EXPECT_GT(twins, 3000);
}

// What a post can change: every area of the image, the writable regions beside them, the
// change markers and the remembered flags of the posted-command fix-ups; and every value the
// settings pages show.
struct ImageState {
  std::vector<std::string> areas;
  std::map<std::string, std::string> pages;
};

// The bytes only.
ImageState Bytes() {
  ImageState s;
  ForEachPostablePart([&](const char* part, size_t size) { s.areas.emplace_back(part, size); });
  return s;
}

ImageState Snapshot(const std::string& onlyPage = std::string()) {
  ImageState s = Bytes();
  for (const SettingsPageCommands& page : SettingsPageTable)
    if (onlyPage.empty() || onlyPage == NameOf(page)) s.pages[NameOf(page)] = Rendered(NameOf(page));
  return s;
}

// The keys that type a row of controls with these values: its address keys, the values in field
// order, "#".
std::string KeypadText(const SettingsRow& row, const std::vector<std::string>& values) {
  std::string keys = KeypadAddress(row);
  for (const std::string& v : values) keys += v;
  return keys + "#";
}

std::string PartName(size_t part) {
  size_t areas = kImageAreaCount, regions = static_cast<size_t>(WritableRegionCount());
  if (part < areas) return "image area " + std::to_string(part);
  if (part < areas + regions) return "region " + std::to_string(part - areas) + " beside the areas";
  return part == areas + regions ? "the change markers" : "the fix-up flags";
}

void ExpectSame(const ImageState& posted, const ImageState& typed, const std::string& what) {
  for (size_t a = 0; a < typed.areas.size(); ++a)
    EXPECT_EQ(posted.areas[a], typed.areas[a]) << what << ": " << PartName(a);
  for (const auto& page : typed.pages)
    EXPECT_EQ(posted.pages.at(page.first), page.second) << what << ": " << page.first;
}

// A page posted as it came runs nothing: no byte changes, on a reset image and on a filled one
// (01hosyu_08m once raised the settings-changed flag, 09naisen_01m rewrote destination
// records and marked their page changed, 13kakin_05m set a change notice), and nothing is
// named as refused.
TEST_F(SettingsPageRenderTest, PostingAnUnchangedPageChangesNothing) {
  for (bool filledImage : {false, true}) {
    ResetImage();
    if (filledImage) FillSettingsImage();
    for (const SettingsPageCommands& page : SettingsPageTable) {
      std::string what = NameOf(page) + (filledImage ? " (filled image)" : " (reset image)");
      ImageState before = Snapshot(NameOf(page));
      std::vector<RefusedSetting> refused;
      DecodeFormPost(FormBody(ControlsOf(before.pages[NameOf(page)]), {}), refused);
      EXPECT_TRUE(refused.empty()) << what << ": " << RefusalNotice(refused);
      ExpectSame(Snapshot(NameOf(page)), before, what);
    }
  }
}

// The posted text of these commands is edited before it runs (a value that means "none" ends
// the command early, a field is filled in), so the keys that type it are not the row's values.
const std::set<std::string> kEditedWhenPosted = {"030", "085", "161", "165",  "166",  "185",  "351",  "601",
                                                 "616", "619", "698", "9309", "9316", "9321", "9337", "9500"};

// For every command shown with a flag or a choice, each row posted with that one control
// changed leaves the image as the keys of the same change do; and the answer page names the
// row exactly when the keys store nothing.
TEST_F(SettingsPageRenderTest, EveryFlagAndChoiceChangedOnItsPageStoresAsTheKeypad) {
  int changes = 0, stored = 0;
  for (const SettingsPageCommands& page : SettingsPageTable) {
    ResetImage();
    const ImageState reset = Bytes();
    std::vector<RenderedControl> controls = ControlsOf(Rendered(NameOf(page)));
    std::map<std::string, std::vector<const RenderedControl*>> byName;
    for (const RenderedControl& c : controls) byName[c.name].push_back(&c);
    for (const std::string& number : SettingsPageCommandList(page)) {
      for (const SettingsRow& row : LayOutSettingsCommand(number).rows) {
        std::vector<std::string> shown;
        for (const SettingsControl& c : row.controls) shown.push_back(PostedAsShown(byName[c.name]));
        for (size_t i = 0; i < row.controls.size(); ++i) {
          const SettingsControl& c = row.controls[i];
          if (c.kind != SettingsControlKind::Flag && c.kind != SettingsControlKind::Select) continue;
          std::vector<std::string> choices = c.kind == SettingsControlKind::Flag ? std::vector<std::string>{"1", "0"}
                                                                                 : c.values;
          auto other = std::find_if(choices.begin(), choices.end(),
                                    [&](const std::string& v) { return v != shown[i]; });
          if (other == choices.end()) continue;  // a single choice, shown already
          std::vector<std::string> values = shown;
          values[i] = *other;
          // A row whose other controls show nothing cannot be typed whole: the post names it.
          bool whole = std::none_of(values.begin(), values.end(), [](const std::string& v) { return v.empty(); });
          std::string what = c.name + "=" + values[i] + " on " + NameOf(page);

          ResetImage();
          std::vector<RefusedSetting> refused;
          DecodeFormPost(FormBody(controls, {{c.name, values[i]}}), refused);
          ImageState posted = Bytes();
          ++changes;
          if (!whole) {
            EXPECT_EQ(refused.size(), 1u) << what;
            ExpectSame(posted, reset, what);
            continue;
          }
          ResetImage();
          std::string keys = KeypadText(row, values);
          if (kEditedWhenPosted.count(number)) {
            // Against the row posted alone.
            std::string alone;
            for (size_t j = 0; j < row.controls.size(); ++j)
              alone += (j ? "&" : "") + row.controls[j].name + "=" + values[j];
            DecodeFormPost(alone);
            ExpectSame(posted, Bytes(), what + " against " + alone);
            continue;
          }
          RunCommandOnTerminal(1, keys.c_str());
          std::string answer = AnswerLineOf(1);
          size_t last = answer.find_last_not_of(' ');
          bool keypadStored = answer.compare(0, 2, "--") != 0 && last != std::string::npos && answer[last] == 'P';
          ExpectSame(posted, Bytes(), what + " against " + keys);
          EXPECT_EQ(refused.empty(), keypadStored) << what << ": " << keys << " answers " << answer;
          if (keypadStored) ++stored;
        }
      }
    }
  }
  EXPECT_GT(changes, 1000);
  EXPECT_GT(stored, 1000);
}

// The rows the seen faults came from: a store that moves a value shown further down the page,
// and one that sets a value another command of the page shows.
TEST_F(SettingsPageRenderTest, AStoreThatMovesAnotherValueKeepsIt) {
  struct Case {
    const char* page;
    std::map<std::string, std::string> changes;
    const char* typed;
    std::vector<std::pair<const char*, const char*>> answers;  // query, its answer after the post
  };
  // clang-format off
  const Case cases[] = {
      // Row 02 holds (00,2): the store of row 01 moves it.
      {"15digital_02m.html", {{"h9525_01n2", "2"}}, "*952501002#", {{"*952501#", "9525=01-00,2c"}, {"*952502#", "9525=02-31,7c"}}},
      // Position 02 holds 02: the store at position 01 clears it.
      {"15digital_02m.html", {{"h9526_01_01", "02"}}, "*9526010102#", {{"*95260101#", "9526=01,01-02c"}, {"*95260102#", "9526=01,02-00c"}}},
      // The group mode sets the nibbles *042 and *043 show.
      {"01hosyu_05m.html", {{"h040_01s", "2"}}, "*04001#2#", {{"*04201##", "042=01,-4c"}, {"*04301##", "043=01,-4c"}}},
      // *110 also sets the bit *117 shows.
      {"03gaisen_01m.html", {{"h110_01s_1", "0"}}, "*11001#10#", {{"*11001#1#", "110=01,,1-0c"}, {"*11701#1#", "117=01,,1-0c"}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    ResetImage();
    std::vector<RenderedControl> controls = ControlsOf(Rendered(c.page));
    ASSERT_NE(RunCommandOnTerminal(1, c.typed), nullptr) << c.typed;
    ImageState typed = Bytes();
    ResetImage();
    std::vector<RefusedSetting> refused;
    DecodeFormPost(FormBody(controls, c.changes), refused);
    EXPECT_TRUE(refused.empty()) << c.typed << ": " << RefusalNotice(refused);
    ExpectSame(Bytes(), typed, c.typed);
    for (const auto& a : c.answers) {
      RunCommandOnTerminal(1, a.first);
      EXPECT_EQ(AnswerLineOf(1).substr(0, std::strlen(a.second)), a.second) << c.typed << " then " << a.first;
    }
  }
}

// The answer page posted again (a reload), or a tab left open while the keypad changed a value
// it shows: nothing runs that the page has not changed since, nor what already holds.
TEST_F(SettingsPageRenderTest, AReloadAndAStaleTabChangeNothingMore) {
  ResetImage();
  const std::string page = "01hosyu_08m.html";
  std::vector<RenderedControl> controls = ControlsOf(Rendered(page));
  std::string body = FormBody(controls, {{"h080_1", "3"}});
  std::vector<RefusedSetting> refused;
  auto post = [&](const std::string& text) {
    refused.clear();
    DecodeFormPost(text, refused);
    EXPECT_TRUE(refused.empty()) << RefusalNotice(refused);
  };
  post(body);
  RunCommandOnTerminal(1, "*0801#");
  ASSERT_EQ(AnswerLineOf(1).substr(0, 7), "080=1-3");
  // Each store of *080 raises the settings-changed flag.
  SettingsChangedFlag() = 0;
  ImageState once = Snapshot(page);
  post(body);
  ExpectSame(Snapshot(page), once, "reload");

  // The tab still shows the group mode and the nibbles of reset; the keypad changes both.
  ResetImage();
  std::vector<RenderedControl> stale = ControlsOf(Rendered("01hosyu_05m.html"));
  ASSERT_NE(RunCommandOnTerminal(1, "*04001#2#"), nullptr);
  ASSERT_NE(RunCommandOnTerminal(1, "*04202#5#"), nullptr);
  ImageState keypad = Snapshot("01hosyu_05m.html");
  post(FormBody(stale, {}));
  ExpectSame(Snapshot("01hosyu_05m.html"), keypad, "stale tab posted as it was");
  // The tab changes the nibble of row 02 to what the keypad set, and another row: only that one runs.
  post(FormBody(stale, {{"h042_02s", "5"}, {"h041_03s", "1"}}));
  ImageState posted = Bytes();
  ResetImage();
  for (const char* keys : {"*04001#2#", "*04202#5#", "*04103#1#"})
    ASSERT_NE(RunCommandOnTerminal(1, keys), nullptr) << keys;
  ExpectSame(posted, Bytes(), "stale tab with a change");
}

// A value the field cannot take is refused before it runs, one the command refuses after; either
// leaves the image as it was and is named with its row, while a good value of the same post is
// stored.
TEST_F(SettingsPageRenderTest, RefusedValuesChangeNothingAndAreNamed) {
  struct Case {
    const char* what;
    const char* page;
    std::map<std::string, std::string> changes;  // the refused value and a good one
    const char* good;                            // the good one typed
    const char* line;                            // the row named on the answer page
  };
  // clang-format off
  const Case cases[] = {
      {"a letter", "03gaisen_09m.html", {{"h361_01_1", "12a4"}, {"h372", "5"}}, "*3725#",
       "*361 アドレス 01,1：使えない文字があります「a」"},
      {"too few digits", "13kakin_06m.html", {{"h9309_01n1", "1"}, {"h9306_2", "4321"}}, "*93062" "4321#",
       "*9309 アドレス 01：桁数が足りません"},
      {"too many digits", "03gaisen_09m.html", {{"h361_01_1", "123456"}, {"h372", "5"}}, "*3725#",
       "*361 アドレス 01,1：桁数が多すぎます"},
      {"out of range", "15digital_02m.html", {{"h9525_01n1", "32"}, {"h9525_02n2", "5"}}, "*95250200" "5#",
       "*9525 アドレス 01：値が範囲外です"},
      {"month 13", "13kakin_06m.html", {{"h9309_01n1", "13"}, {"h9306_2", "4321"}}, "*93062" "4321#",
       "*9309 アドレス 01：値が範囲外です"},
      // A day of one digit is padded with a blank, which the keys skip: the flag's digit would
      // go into the day, and the entry stays open.
      {"a short day", "13kakin_06m.html", {{"h9309_01n1", "12"}, {"h9309_01n2", "5"}, {"h9306_2", "4321"}}, "*93062" "4321#",
       "*9309 アドレス 01：設定が完了しませんでした"},
      {"25:00", "06gaisen_07m.html", {{"h698_01_0_1n1", "2500"}, {"h698_01_0_2n1", "0800"}, {"h698_01_0_2n2", "1700"}},
       "*698010208001700#", "*698 アドレス 01,0,1：値が範囲外です"},
  };
  // clang-format on
  for (const Case& c : cases) {
    ResetImage();
    ASSERT_NE(RunCommandOnTerminal(1, c.good), nullptr) << c.good;
    ImageState typed = Bytes();
    ResetImage();
    std::vector<RefusedSetting> refused;
    DecodeFormPost(FormBody(ControlsOf(Rendered(c.page)), c.changes), refused);
    ExpectSame(Bytes(), typed, c.what);
    std::string notice = RefusalNotice(refused);
    EXPECT_EQ(refused.size(), 1u) << c.what << ": " << notice;
    EXPECT_NE(notice.find(std::string("<p>次の設定は登録されませんでした。</p>")), std::string::npos) << c.what;
    EXPECT_NE(notice.find(std::string("<li>") + c.line + "</li>"), std::string::npos) << c.what << ": " << notice;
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
  // clang-format off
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
  // clang-format on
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

    EXPECT_FALSE(typed.areas == before.areas && typed.pages == before.pages)
        << c.kind << ": the command changes nothing";
    ExpectSame(posted, typed, c.kind);
  }
}

}  // namespace
