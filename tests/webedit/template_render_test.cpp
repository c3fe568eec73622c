// Every generated template renders to the same bytes as the plain filler that scans the
// template text on each request (kept here as the reference), from the first render and from
// the compiled form kept for the next; and an edited template is picked up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/image.h"
#include "engine/reset.h"
#include "phonebook/records.h"
#include "tests/webedit/webedit_support.h"
#include "webedit/form_grammar.h"
#include "webedit/template_filler.h"

namespace {

// ---- The reference: the filler as it scanned the raw template on every request ----

constexpr size_t kNone = std::string::npos;
constexpr size_t kMaxButtonValue = 63;

enum class TagKind { None, Input, Select, Option, Other };
enum class Attribute { None, Type, Name, Value, Other };
enum class InputType { None, Radio, Checkbox, Text, Button, Submit, Hidden, Other };

TagKind TagKindOf(const std::string& word) {
  if (word == "input") return TagKind::Input;
  if (word == "select") return TagKind::Select;
  if (word == "option") return TagKind::Option;
  return TagKind::Other;
}

Attribute AttributeOf(const std::string& word) {
  if (word == "type") return Attribute::Type;
  if (word == "name") return Attribute::Name;
  if (word == "value") return Attribute::Value;
  return Attribute::Other;
}

InputType InputTypeOf(const std::string& word) {
  if (word == "radio") return InputType::Radio;
  if (word == "checkbox") return InputType::Checkbox;
  if (word == "text") return InputType::Text;
  if (word == "button") return InputType::Button;
  if (word == "submit") return InputType::Submit;
  if (word == "hidden") return InputType::Hidden;
  return InputType::Other;
}

// One run of the filler: the value cache and the scanner state.
class ReferenceFiller {
 public:
  ReferenceFiller(const std::string& text, std::string& out) : text_(text), out_(out) {}
  int Run();

 private:
  void Write(size_t begin, size_t end) { out_.append(text_, begin, end - begin); }
  void TakeValue(size_t begin, size_t end, bool quoted);
  void EndOfTag();
  const std::string& LookUp();
  void NoteShown();

  const std::string& text_;
  std::string& out_;
  // Value cache: the values of one control group, fetched once.
  std::string cache_[kValueCacheEntries];
  int fill_ = 0;
  int cursor_ = 0;
  std::string group_ = "\"";
  size_t groupLength_ = 1;
  int valueCount_ = 0;
  std::string current_;
  // What the browser posts for each control left as it is shown ("" for a radio group with
  // none checked), for the shown twins that follow the controls.
  std::map<std::string, std::string> shown_;
  std::string select_;  // the select whose options are being written
  bool firstOption_ = false;
  // Scanner.
  TagKind tag_ = TagKind::None;
  Attribute attribute_ = Attribute::None;
  InputType type_ = InputType::None;
  std::string name_;
  std::string templateValue_;
  bool closing_ = false;  // an end tag such as "</option>" gets no attributes
  bool named_ = false;    // this tag has its own name attribute
  char last_ = 0;
};

// The index of a name's value within its group: d - 1 for a name ending in "n" and digit d.
int ValueIndex(const std::string& name) {
  size_t n = name.size();
  if (n >= 2 && name[n - 2] == 'n' && name[n - 1] >= '1' && name[n - 1] <= '9') return name[n - 1] - '1';
  return 0;
}

const std::string& ReferenceFiller::LookUp() {
  static const std::string kEmpty;
  int k = ValueIndex(name_);
  if (name_.empty()) return kEmpty;  // a control without a name gets nothing
  if (cursor_ <= 0 && name_.compare(0, groupLength_, group_) != 0) {
    if (cursor_ < 0 || fill_ < 0) cursor_ = fill_ = 0;
    if (fill_ == 0) {
      for (std::string& entry : cache_) entry.clear();
      group_ = name_;
      groupLength_ = name_.find_first_of("n\" ");
      if (groupLength_ == kNone) groupLength_ = name_.size();
      group_.resize(groupLength_);
    }
    // The cache is full: no room for the five values, or the one this control reads lies
    // beyond it ("n9" reads the ninth).
    if (fill_ + std::max(kControlValueCount, k + 1) > kValueCacheEntries) return kEmpty;
    std::string values[kControlValueCount];
    valueCount_ = CurrentControlValues(name_, values);
    for (int i = 0; i < kControlValueCount; ++i) cache_[fill_ + i] = values[i];
    const std::string& value = cache_[fill_ + k];
    if (type_ == InputType::Radio ? valueCount_ > 0 : valueCount_ > 1) fill_ += valueCount_;
    return value;
  }
  if (cursor_ < 0) cursor_ = 0;
  int at = cursor_ + k;
  if (at >= kValueCacheEntries) return kEmpty;
  if (cursor_ == 4 && at >= 2 && cache_[at].size() > 1 && cache_[at][1] == '_') at -= 2;
  const std::string& value = cache_[at];
  cursor_ += valueCount_ > 0 ? valueCount_ : 0;
  if (cursor_ >= fill_) cursor_ = -1;
  return value;
}

void ReferenceFiller::TakeValue(size_t begin, size_t end, bool quoted) {
  std::string value = quoted && end - begin >= 2 ? text_.substr(begin + 1, end - begin - 2)
                                                 : text_.substr(begin, end - begin);
  switch (attribute_) {
    case Attribute::Type: type_ = InputTypeOf(value); break;
    case Attribute::Name:
      name_ = value;
      named_ = true;
      break;
    case Attribute::Value: templateValue_ = value; break;
    default: break;
  }
  last_ = end < text_.size() ? text_[end] : 0;
  if (attribute_ != Attribute::Value) Write(begin, end);
}

// Notes what the browser posts for the control of this tag when it is left as shown: a text
// box its value, a radio group its checked radio's, a select its selected option's (its first
// option's when none is selected).
void ReferenceFiller::NoteShown() {
  if (tag_ == TagKind::Select) {
    select_ = closing_ ? std::string() : name_;
    firstOption_ = !closing_;
    if (!closing_) shown_[name_].clear();
  } else if (tag_ == TagKind::Option && !closing_ && !select_.empty()) {
    if (firstOption_ || current_ == templateValue_) shown_[select_] = templateValue_;
    firstOption_ = false;
  } else if (tag_ == TagKind::Input && type_ == InputType::Radio) {
    std::string& value = shown_[name_];
    if (current_ == templateValue_) value = templateValue_;
  } else if (tag_ == TagKind::Input && type_ == InputType::Text) {
    shown_[name_] = current_;
  }
}

void ReferenceFiller::EndOfTag() {
  bool looksUp = type_ == InputType::Radio || type_ == InputType::Checkbox || type_ == InputType::Text ||
                 tag_ == TagKind::Select;
  if (looksUp) current_ = LookUp();
  NoteShown();
  if (closing_ || (tag_ != TagKind::Input && tag_ != TagKind::Option)) return;
  if (type_ == InputType::Hidden) {
    // Only a shown twin gets a value: what its control showed.
    auto control = shown_.end();
    if (named_ && !name_.empty() && name_[0] == kShownTwinLetter) {
      std::string controlName = name_;
      controlName[0] = 'h';
      control = shown_.find(controlName);
    }
    if (control != shown_.end()) out_ += " value=\"" + EscapeHtml(control->second) + "\"";
  } else if (type_ == InputType::Radio || type_ == InputType::Checkbox ||
             (tag_ == TagKind::Option && type_ == InputType::None)) {
    out_ += " value=\"" + templateValue_ + "\"";
    // A check box of a command acts when it is posted: it is never shown ticked.
    bool action = type_ == InputType::Checkbox && !name_.empty() && name_[0] == 'h';
    if (current_ == templateValue_ && !action) out_ += tag_ == TagKind::Option ? " selected " : " checked ";
  } else if (type_ == InputType::Text) {
    out_ += " value=\"" + EscapeHtml(current_) + "\"";
  } else if (type_ == InputType::Button || type_ == InputType::Submit) {
    out_ += " value=\"" + templateValue_.substr(0, kMaxButtonValue) + "\"";
  }
}

int ReferenceFiller::Run() {
  size_t pos = text_.find('<');
  if (pos == kNone) {
    out_ += text_;
    return 0;
  }
  Write(0, pos);
  while (pos < text_.size()) {
    int kind = 0;
    size_t next = NextHtmlToken(text_, pos, kind);
    if (next == kNone) {  // an unclosed quote: the rest goes out as it stands
      Write(pos, text_.size());
      break;
    }
    switch (kind) {
      case kTokenChar:
        if (last_ != '=') {
          if (text_[pos] == '/' && tag_ == TagKind::None && last_ == '<') closing_ = true;
          last_ = text_[pos];
          if (attribute_ != Attribute::Value) Write(pos, next);
        } else {
          TakeValue(pos, SkipToBlankOrTagEnd(text_, pos), false);
          next = SkipToBlankOrTagEnd(text_, pos);
        }
        break;
      case kTokenWord: {
        std::string word = text_.substr(pos, next - pos);
        if (tag_ == TagKind::Other) {
          Write(pos, next);
        } else if (tag_ == TagKind::None) {
          tag_ = TagKindOf(word);
          Write(pos, next);
        } else if (last_ != '=') {
          attribute_ = AttributeOf(word);
          if (attribute_ != Attribute::Value) Write(pos, next);
        } else {
          next = SkipToBlankOrTagEnd(text_, pos);
          TakeValue(pos, next, false);
        }
        break;
      }
      case kTokenQuoted: TakeValue(pos, next, true); break;
      case kTokenSpace:
      case kTokenComment:
        if (attribute_ != Attribute::Value) Write(pos, next);
        break;
      case kTokenTagEnd:
        EndOfTag();
        tag_ = TagKind::None;
        attribute_ = Attribute::None;
        type_ = InputType::None;
        templateValue_.clear();
        closing_ = false;
        named_ = false;
        last_ = 0;  // an unquoted value of another tag must not reach the next one
        Write(pos, next);
        break;
      default: Write(pos, next); break;
    }
    pos = next;
  }
  return 0;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a render of this template text must give.
std::string ReferencePage(const std::string& text) {
  std::string filled;
  ReferenceFiller(text, filled).Run();
  return WithCrLfLineEnds(filled);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<std::string> TemplateNames() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(HtmlFolder()))
    if (e.path().extension() == ".html") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Over the engine's own port: settings pages answered by the keypad queries, key pages by the
// key assignments, phone-book pages by the books.
class TemplateRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetImage();
    ResetPhoneBookImage();
    SetEditorData(nullptr);
  }
  void TearDown() override { SetEditorData(nullptr); }

  // Every seventh entry of a 600-entry common book, with text that needs escaping.
  static void FillCommonBook() {
    constexpr int kCommonEntries = 600;
    ImageArea(kAreaCapacityType)[0] = 1;
    ResetPhoneBookTables(1);
    ResetCommonPhoneBook(1);
    for (int e = 0; e < kCommonEntries; e += 7) {
      PhoneBookText t;
      std::string number = "03" + std::to_string(10000000 + e);
      std::memcpy(t.bytes + kTextNumberOffset, number.data(), number.size());
      std::memcpy(t.bytes + kKanjiOffset, "山田&<太郎>", std::strlen("山田&<太郎>"));
      std::memcpy(t.bytes + kKanaOffset, "ﾔﾏﾀﾞ\"ﾀﾛｳ", std::strlen("ﾔﾏﾀﾞ\"ﾀﾛｳ"));
      t.bytes[kGroupOffset] = static_cast<char>('0' + e % 8);
      ASSERT_EQ(EditorData().PutCommonRecord(e, t), 1);
    }
  }

  // Renders every template twice (the second from the kept form) beside the reference.
  static void ExpectEveryTemplateAsTheReference(const std::string& what) {
    int posted = 0;
    RenderContext context{HtmlFolder(), &posted, platform::kNoWindow};
    std::vector<std::string> names = TemplateNames();
    ASSERT_GE(names.size(), 160u);
    for (const std::string& name : names) {
      std::string expected = ReferencePage(ReadFile(HtmlFolder() + name));
      for (int round = 0; round < 2; ++round) {
        std::string page;
        ASSERT_EQ(RenderTemplatePage(context, "\\" + name, page), 1) << name;
        ASSERT_EQ(page, expected) << name << " (" << what << ", render " << round + 1 << ")";
      }
    }
  }
};

TEST_F(TemplateRenderTest, EveryTemplateGivesTheBytesOfThePlainFiller) {
  ExpectEveryTemplateAsTheReference("reset image");
  FillCommonBook();
  FillSettingsImage();
  ExpectEveryTemplateAsTheReference("filled image");
}

// Hand-written templates over scripted values: line ends of every kind inside literal text,
// values and template values, tags cut short, an unclosed quote, no tag at all.
TEST(TemplateRenderCases, OddTemplatesGiveTheBytesOfThePlainFiller) {
  TestEditorData data;
  ResetPhoneBookImage();
  SetEditorData(&data);
  data.shown["*12##"] = "a\nb,c\r\nd,2c";
  data.shown["*13#"] = "1c";
  const char* const kTemplates[] = {
      "no tag at all\nsecond line\r\n",
      "\n<p>\r\n\n\r\r\n</p>\n",
      "<input type=\"text\" name=\"h12n1\">\n<input type=\"text\" name=\"h12n2\">\n",
      "<input type=radio name=h13 value=\"0\"><input type=radio name=h13 value=1>\n"
      "<input type=\"radio\" name=\"h13\" value=\"2\nx\">",
      "<select name=\"h13\">\n<option value=\"0\">a\n<option value=\"1\">b</select>\n"
      "<input type=\"hidden\" name=\"v13\"><input type=\"hidden\" name=\"q13\" value=\"k\">",
      "<!-- <input type=\"text\" name=\"h12n1\"> -->\n<input type=\"checkbox\" name=\"h13\" value=\"1\">",
      "<input type=\"button\" value=\"press\nhere\"><INPUT type=\"text\" name=\"h12n1\">",
      "<input type=\"text\" name=\"h12n1\" value=\"unclosed>\n",
      "<input type=\"text\">\n<input name=\"h12n2\" type=\"text\" value=x>\n<input type=\"text\">",
      "<a href=/x/y>link</a>\n<input type=\"submit\" value=\"ok\">\r",
  };
  std::string folder = ScratchFolder() + "render_cases/";
  std::filesystem::create_directories(folder);
  int posted = 0;
  RenderContext context{folder, &posted, platform::kNoWindow};
  for (const char* text : kTemplates) {
    WriteFile(folder + "t.html", text);
    std::string expected = ReferencePage(text);
    std::string page;
    ASSERT_EQ(RenderTemplatePage(context, "\\t.html", page), 1);
    EXPECT_EQ(page, expected) << text;
    std::string filled;
    FillFormPage(text, filled);
    std::string plain;
    ReferenceFiller(text, plain).Run();
    EXPECT_EQ(filled, plain) << text;
  }
  SetEditorData(nullptr);
}

// An edit that keeps the file's size is seen by its new time; a replaced file as well.
TEST(TemplateRenderCases, AnEditedTemplateIsPickedUp) {
  TestEditorData data;
  ResetPhoneBookImage();
  SetEditorData(&data);
  std::string folder = ScratchFolder() + "render_edit/";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "e.html";
  int posted = 0;
  RenderContext context{folder, &posted, platform::kNoWindow};
  std::string page;
  WriteFile(path, "<p>first</p>\n");
  ASSERT_EQ(RenderTemplatePage(context, "\\e.html", page), 1);
  EXPECT_EQ(page, "<p>first</p>\r\n");
  ASSERT_EQ(RenderTemplatePage(context, "\\e.html", page), 1);
  EXPECT_EQ(page, "<p>first</p>\r\n");

  // Two seconds on, past the time steps of any file system.
  auto before = std::filesystem::last_write_time(path);
  WriteFile(path, "<p>again</p>\n");
  std::filesystem::last_write_time(path, before + std::chrono::seconds(2));
  ASSERT_EQ(RenderTemplatePage(context, "\\e.html", page), 1);
  EXPECT_EQ(page, "<p>again</p>\r\n");

  // A replacement of the same size and time: only the file itself is new.
  WriteFile(path + ".new", "<p>third</p>\n");
  std::filesystem::last_write_time(path + ".new", std::filesystem::last_write_time(path));
  std::filesystem::rename(path + ".new", path);
  ASSERT_EQ(RenderTemplatePage(context, "\\e.html", page), 1);
  EXPECT_EQ(page, "<p>third</p>\r\n");

  WriteFile(path, std::string(kPageBufferSize, 'x'));
  EXPECT_EQ(RenderTemplatePage(context, "\\e.html", page), 0);
  SetEditorData(nullptr);
}

}  // namespace
