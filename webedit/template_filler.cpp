// Fills an editing page's form controls with the current values.
#include "webedit/template_filler.h"


#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/files.h"
#include "webedit/editor_data.h"
#include "webedit/form_decoder.h"
#include "webedit/http_protocol.h"

const char kTemplateCloseError[] = "THMLファイルCloseERR。: %ld";

namespace {

constexpr size_t kNone = std::string::npos;
constexpr size_t kMaxButtonValue = 63;
const char kErrorCaption[] = "エラー";

enum class TagKind { None, Input, Select, Option, Other };
enum class Attribute { None, Type, Name, Value, Other };
enum class InputType { None, Radio, Checkbox, Text, Button, Submit, Hidden, Other };

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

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

std::string Cut(const std::string& text, size_t size) { return text.substr(0, size - 1); }

// Splits a shown value "a,b,c" (ended by "c") into the value buffers.
void SplitShownValue(const std::string& shown, std::string values[kControlValueCount]) {
  size_t firstC = shown.find('c');
  std::string before = shown.substr(0, firstC);
  for (int i = 0; i < kControlValueCount; ++i) values[i].clear();
  if (before.empty() || shown.compare(0, 3, ",,c") == 0) return;
  size_t at = 0;
  for (int i = 0; i < kControlValueCount && at < shown.size(); ++i) {
    size_t end = shown.find_first_of(",c", at);
    if (end == kNone) end = shown.size();
    std::string piece = shown.substr(at, end - at);
    if (piece.empty()) break;
    values[i] = Cut(piece, kControlValueSize);
    if (end >= shown.size() || shown[end] == 'c') break;
    at = end + 1;
  }
}

// One run of the filler: the value cache and the scanner state.
class PageFiller {
 public:
  PageFiller(const std::string& text, std::string& out) : text_(text), out_(out) {}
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

const std::string& PageFiller::LookUp() {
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

void PageFiller::TakeValue(size_t begin, size_t end, bool quoted) {
  std::string value = quoted && end - begin >= 2 ? text_.substr(begin + 1, end - begin - 2) : text_.substr(begin, end - begin);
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
void PageFiller::NoteShown() {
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

void PageFiller::EndOfTag() {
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
  } else if (type_ == InputType::Radio || type_ == InputType::Checkbox || (tag_ == TagKind::Option && type_ == InputType::None)) {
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

int PageFiller::Run() {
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

}  // namespace

size_t NextHtmlToken(const std::string& text, size_t pos, int& kind) {
  kind = kTokenEnd;
  if (pos >= text.size()) return kNone;
  char c = text[pos];
  size_t end = pos + 1;
  if (IsLetter(c)) {
    while (end < text.size() && IsLetter(text[end])) ++end;
    kind = kTokenWord;
  } else if (IsSpace(c)) {
    while (end < text.size() && IsSpace(text[end])) ++end;
    kind = kTokenSpace;
  } else if (c == '"' || c == '\'') {
    size_t close = text.find(c, pos + 1);
    if (close == kNone) return kNone;
    end = close + 1;
    kind = kTokenQuoted;
  } else if (text.compare(pos, 4, "<!--") == 0) {
    size_t close = text.find("-->", pos + 4);
    end = close == kNone ? text.size() : close + 3;
    kind = kTokenComment;
  } else if (c == '>') {
    size_t open = text.find('<', pos + 1);
    end = open == kNone ? text.size() : open;
    kind = kTokenTagEnd;
  } else {
    kind = kTokenChar;
  }
  return end;
}

size_t SkipToBlankOrTagEnd(const std::string& text, size_t pos) {
  while (pos < text.size() && !IsSpace(text[pos]) && text[pos] != '>') ++pos;
  return pos;
}

std::string QueryCommandFromName(const std::string& name) {
  std::string out = "*";
  for (size_t i = 1; i <= name.size(); ++i) {
    char c = i < name.size() ? name[i] : '\0';
    if (c == '\0' || c == ' ' || c == '"') {
      out += "#";
      break;
    }
    if (c == 'n') {
      out += "##";
      break;
    }
    if (c == 's') out += "#";
    else if (c != '_') out += c;
  }
  return out;
}

int CurrentControlValues(const std::string& name, std::string values[kControlValueCount]) {
  for (int i = 0; i < kControlValueCount; ++i) values[i].clear();
  if (name.empty()) return -1;
  EditorDataPort& data = EditorData();
  switch (name[0]) {
    case 'h': {
      std::string shown;
      int result = data.QueryFieldArray(QueryCommandFromName(name), shown);
      if (result != -1) SplitShownValue(shown, values);
      return result;
    }
    case 'i': {
      bool oneTouch = name.compare(0, 4, "i92_") == 0;
      bool nandemo = name.compare(0, 4, "i14_") == 0;
      if (!oneTouch && !nandemo) return -1;
      std::string code, label;
      data.GetButtonForForm(name, code, label);
      if (!label.empty()) label.pop_back();
      if (oneTouch) {
        std::string letter = code.substr(0, 1);
        if (letter == "0") letter = "1";
        if (letter == "B") letter.clear();
        values[0] = letter;
        values[1] = code.size() > 2 ? code.substr(2, 3) : std::string();
        values[2] = Cut(label, kControlValueSize);
        return 3;
      }
      if (code.size() > 1) code[1] = '_';
      values[0] = code.substr(0, 5);
      values[1] = Cut(label, kControlValueSize);
      return 2;
    }
    case 's':
    case 't': {
      PhoneBookText record;
      bool edit = data.DuplicateCheckEnabled();
      int ok = 0;
      int entry = 0, position = 0, number = 0;
      auto digits = [&](size_t at, int& value) {
        if (name.size() < at + 3) return false;
        value = 0;
        for (size_t i = at; i < at + 3; ++i) {
          if (name[i] < '0' || name[i] > '9') return false;
          value = value * 10 + (name[i] - '0');
        }
        return true;
      };
      if (name[0] == 's') {
        if (digits(1, entry)) ok = data.GetCommonRecord(entry, record, edit);
      } else if (digits(1, position) && name.size() > 4 && name[4] == '_' && digits(5, number)) {
        ok = data.GetMyRecord(position, number, record, edit);
      }
      if (!ok) return -1;
      auto text = [&](int offset, int length) { return std::string(record.bytes + offset, strnlen(record.bytes + offset, length)); };
      values[0] = text(kTextNumberOffset, kNumberChars);
      values[1] = text(kKanjiOffset, kNameChars);
      values[2] = text(kKanaOffset, kNameChars);
      if (name[0] == 't') return 3;
      values[3] = std::string("0") + record.bytes[kGroupOffset];
      return 4;
    }
    default: return -1;
  }
}

int FillFormPage(const std::string& text, std::string& out) {
  PageFiller filler(text, out);
  return filler.Run();
}

std::string EscapeHtml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string WithCrLfLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

int RenderTemplatePage(RenderContext& context, const std::string& requestPath, std::string& page) {
  int fd = platform::OpenFileBeneath(context.documentRoot, SlashedPath(requestPath));
  FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
  if (!f) {
    if (fd >= 0) platform::CloseFile(fd);
    return 0;
  }
  std::string text;
  char block[8192];
  size_t n;
  bool tooLarge = false;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
    text.append(block, n);
    if (text.size() > kPageBufferSize - 1) {
      tooLarge = true;
      break;
    }
  }
  if (std::fclose(f) != 0) {
    char message[128];
    std::snprintf(message, sizeof message, kTemplateCloseError, static_cast<long>(errno));
    platform::Ui().MessageBox(context.owner, message, kErrorCaption, platform::MB_ICONWARNING);
  }
  if (tooLarge) return 0;
  EditorDataPort& data = EditorData();
  if (data.DuplicateCheckEnabled()) {
    if (context.postedFlag && *context.postedFlag == 1) {
      size_t underscore = requestPath.find('_');
      int pageNumber = 0;
      for (size_t i = underscore + 1; underscore != kNone && i < underscore + 3 && i < requestPath.size(); ++i)
        if (requestPath[i] >= '0' && requestPath[i] <= '9') pageNumber = pageNumber * 10 + (requestPath[i] - '0');
      data.SyncPhoneBookCopies(1, pageNumber, requestPath.find("16tansyuku_") != kNone ? 1 : 0);
      *context.postedFlag = 0;
    } else {
      data.SyncPhoneBookCopies(0, 0, 2);
    }
  }
  std::string filled;
  filled.reserve(text.size() + text.size() / 4);
  FillFormPage(text, filled);
  page = WithCrLfLineEnds(filled);
  return 1;
}

void PutAtTopOfBody(std::string& page, const std::string& html) {
  if (html.empty()) return;
  size_t body = page.find("<body");
  size_t at = body == kNone ? kNone : page.find('>', body);
  if (at == kNone) {
    page.insert(0, WithCrLfLineEnds(html));
  } else if (page.compare(at + 1, 2, "\r\n") == 0) {
    page.insert(at + 3, WithCrLfLineEnds(html));
  } else {
    page.insert(at + 1, WithCrLfLineEnds("\n" + html));
  }
}
