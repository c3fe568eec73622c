// Fills an editing page's form controls with the current values.
#include "webedit/template_filler.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/app_lock.h"
#include "platform/files.h"
#include "webedit/editor_data.h"
#include "webedit/form_grammar.h"
#include "webedit/http_protocol.h"

const char kTemplateCloseError[] = "THMLファイルCloseERR。: %ld";

namespace {

constexpr size_t kNone = std::string::npos;
constexpr size_t kMaxButtonValue = 63;
// What ends a name's group: its set index, or the end of its attribute value.
constexpr char kGroupEnds[] = {kSetIndexLetter, '"', ' ', '\0'};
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

// The value of a control that has none.
const std::string kNoValue;

bool NeedsEscape(char c) { return c == '&' || c == '"' || c == '<' || c == '>' || c == '\n'; }

// Short texts compared in place (control values and group prefixes are a few bytes).
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (text[i] != prefix[i]) return false;
  return true;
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

// A template compiled once: the literal runs between the control tags that get a value at
// their end, and those tags. runs.size() == slots.size() + 1: run 0, slot 0, run 1, ...
struct ControlSlot {
  TagKind tag = TagKind::None;
  InputType type = InputType::None;
  bool closing = false;
  bool looksUp = false;
  std::string name;           // the last name attribute seen, of this tag or an earlier one
  std::string templateValue;  // the value written in the template for this tag
  int valueIndex = 0;         // within the name's group
  size_t groupLength = 0;     // of the name, up to its first "n", double quote or blank
  std::string shownOf;        // a shown twin: the name of its control
  // Written when the current value is the template's (after the fixed value attribute, which
  // ends the literal run before the slot).
  std::string_view mark;
};

// A literal run: a stretch of the compiled template's text.
struct LiteralRun {
  size_t begin = 0;
  size_t size = 0;
  // Its raw text starts with a lone line feed: its CR is dropped after an output CR.
  bool startsWithLineFeed = false;
};

struct CompiledTemplate {
  std::string text;  // the literal runs one after another
  std::vector<LiteralRun> runs;
  std::vector<ControlSlot> slots;
  bool crLf = false;      // runs already end their lines in CR LF
  bool hasTwins = false;  // some hidden input carries what its control shows
};

// Appends `text` to `out` with "&", double quote, "<" and ">" as character references; with
// `crLf` every lone line feed gets its CR, as the whole page's lines are.
void AppendEscaped(std::string& out, const std::string& text, bool crLf) {
  size_t plain = 0;
  while (plain < text.size() && !NeedsEscape(text[plain])) ++plain;
  out.append(text.data(), plain);
  for (size_t i = plain; i < text.size(); ++i) {
    char c = text[i];
    switch (c) {
      case '&': out.append("&amp;"); break;
      case '"': out.append("&quot;"); break;
      case '<': out.append("&lt;"); break;
      case '>': out.append("&gt;"); break;
      case '\n':
        if (crLf && (out.empty() || out.back() != '\r')) out += '\r';
        out += c;
        break;
      default: out += c;
    }
  }
}

// One scan of a template's text: the tokens sorted into literal runs and control slots.
class TemplateScanner {
 public:
  TemplateScanner(const std::string& text, CompiledTemplate& out, std::vector<std::string>& runs)
      : text_(text), out_(out), runs_(runs) {
    runs_.emplace_back();
  }
  void Run();

 private:
  void Write(size_t begin, size_t end) { runs_.back().append(text_, begin, end - begin); }
  void TakeValue(size_t begin, size_t end, bool quoted);
  void EndOfTag();

  const std::string& text_;
  CompiledTemplate& out_;
  std::vector<std::string>& runs_;  // the raw text of each literal run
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
  if (n >= 2 && name[n - 2] == kSetIndexLetter && name[n - 1] >= '1' && name[n - 1] <= '9') return name[n - 1] - '1';
  return 0;
}

void TemplateScanner::TakeValue(size_t begin, size_t end, bool quoted) {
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

// A slot for every tag whose end looks up a value, notes what its control shows or writes a
// value; any other tag end stays literal text.
void TemplateScanner::EndOfTag() {
  bool looksUp = type_ == InputType::Radio || type_ == InputType::Checkbox || type_ == InputType::Text ||
                 tag_ == TagKind::Select;
  if (!looksUp && tag_ != TagKind::Input && tag_ != TagKind::Select && tag_ != TagKind::Option) return;
  ControlSlot slot;
  slot.tag = tag_;
  slot.type = type_;
  slot.closing = closing_;
  slot.looksUp = looksUp;
  slot.name = name_;
  slot.templateValue = templateValue_;
  slot.valueIndex = ValueIndex(name_);
  slot.groupLength = std::min(name_.find_first_of(kGroupEnds), name_.size());
  bool writes = !closing_ && (tag_ == TagKind::Input || tag_ == TagKind::Option);
  if (writes && type_ == InputType::Hidden) {
    if (named_ && !name_.empty() && name_[0] == kShownTwinLetter) {
      slot.shownOf = ControlOfShownTwin(name_);
      out_.hasTwins = true;
    }
  } else if (writes && (type_ == InputType::Radio || type_ == InputType::Checkbox ||
                        (tag_ == TagKind::Option && type_ == InputType::None))) {
    runs_.back() += " value=\"" + templateValue_ + "\"";
    // A check box of a command acts when it is posted: it is never shown ticked.
    bool action = type_ == InputType::Checkbox && ClassifyFieldName(name_) == FormFieldKind::Command;
    if (!action) slot.mark = tag_ == TagKind::Option ? std::string_view(" selected ") : std::string_view(" checked ");
  } else if (writes && (type_ == InputType::Button || type_ == InputType::Submit)) {
    runs_.back() += " value=\"" + templateValue_.substr(0, kMaxButtonValue) + "\"";
  }
  // A tag whose end does nothing at render time (an end tag other than the select's, a button,
  // a plain hidden input) stays within its literal run.
  bool acts = looksUp || !slot.mark.empty() || !slot.shownOf.empty() || (tag_ == TagKind::Option && !closing_);
  if (!acts) return;
  out_.slots.push_back(std::move(slot));
  runs_.emplace_back();
}

void TemplateScanner::Run() {
  size_t pos = text_.find('<');
  if (pos == kNone) {
    runs_.back() = text_;
    return;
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
        if (tag_ == TagKind::Other) {
          Write(pos, next);
        } else if (tag_ == TagKind::None) {
          tag_ = TagKindOf(text_.substr(pos, next - pos));
          Write(pos, next);
        } else if (last_ != '=') {
          attribute_ = AttributeOf(text_.substr(pos, next - pos));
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
}

// Compiles a template; with `crLf` its literal runs get their CR LF line ends here.
std::shared_ptr<const CompiledTemplate> CompileTemplate(const std::string& text, bool crLf) {
  auto compiled = std::make_shared<CompiledTemplate>();
  std::vector<std::string> runs;
  TemplateScanner(text, *compiled, runs).Run();
  compiled->crLf = crLf;
  compiled->text.reserve(text.size() + text.size() / 16);
  for (const std::string& run : runs) {
    LiteralRun literal;
    literal.begin = compiled->text.size();
    literal.startsWithLineFeed = !run.empty() && run[0] == '\n';
    compiled->text += crLf ? WithCrLfLineEnds(run) : run;
    literal.size = compiled->text.size() - literal.begin;
    compiled->runs.push_back(literal);
  }
  return compiled;
}

// One run of the filler over a compiled template: the value cache and what the controls show.
class PageFiller {
 public:
  PageFiller(const CompiledTemplate& page, std::string& out) : page_(page), out_(out) {}
  void Run();

 private:
  void PutValue(const std::string& value);
  void PutRun(size_t i);
  void EndOfTag(const ControlSlot& slot);
  const std::string& LookUp(const ControlSlot& slot);
  const std::string& Entry(int at) const { return at < static_cast<int>(cache_.size()) ? cache_[at] : kNoValue; }
  void NoteShown(const ControlSlot& slot);

  const CompiledTemplate& page_;
  std::string& out_;
  // Value cache: the values of one control group, fetched once. Entries past its size are
  // empty; it grows only as far as values were written.
  std::vector<std::string> cache_;
  int fill_ = 0;
  int cursor_ = 0;
  std::string group_ = "\"";
  size_t groupLength_ = 1;
  int valueCount_ = 0;
  const std::string* current_ = &kNoValue;  // the value of the last control looked up
  // What the browser posts for each control left as it is shown ("" for a radio group with
  // none checked), for the shown twins that follow the controls.
  std::map<std::string, std::string> shown_;
  std::string select_;  // the select whose options are being written
  bool firstOption_ = false;
};

const std::string& PageFiller::LookUp(const ControlSlot& slot) {
  const std::string& name = slot.name;
  int k = slot.valueIndex;
  if (name.empty()) return kNoValue;  // a control without a name gets nothing
  if (cursor_ <= 0 && !StartsWith(name, group_)) {
    if (cursor_ < 0 || fill_ < 0) cursor_ = fill_ = 0;
    if (fill_ == 0) {
      for (std::string& entry : cache_) entry.clear();
      group_.assign(name, 0, slot.groupLength);
      groupLength_ = slot.groupLength;
    }
    // The cache is full: no room for the five values, or the one this control reads lies
    // beyond it ("n9" reads the ninth).
    if (fill_ + std::max(kControlValueCount, k + 1) > kValueCacheEntries) return kNoValue;
    if (cache_.size() < static_cast<size_t>(fill_ + kControlValueCount)) cache_.resize(fill_ + kControlValueCount);
    valueCount_ = CurrentControlValues(name, &cache_[fill_]);
    const std::string& value = Entry(fill_ + k);
    if (slot.type == InputType::Radio ? valueCount_ > 0 : valueCount_ > 1) fill_ += valueCount_;
    return value;
  }
  if (cursor_ < 0) cursor_ = 0;
  int at = cursor_ + k;
  if (at >= kValueCacheEntries) return kNoValue;
  if (cursor_ == 4 && at >= 2 && Entry(at).size() > 1 && Entry(at)[1] == '_') at -= 2;
  const std::string& value = Entry(at);
  cursor_ += valueCount_ > 0 ? valueCount_ : 0;
  if (cursor_ >= fill_) cursor_ = -1;
  return value;
}

// Notes what the browser posts for the control of this tag when it is left as shown: a text
// box its value, a radio group its checked radio's, a select its selected option's (its first
// option's when none is selected).
void PageFiller::NoteShown(const ControlSlot& slot) {
  if (slot.tag == TagKind::Select) {
    select_ = slot.closing ? std::string() : slot.name;
    firstOption_ = !slot.closing;
    if (!slot.closing) shown_[slot.name].clear();
  } else if (slot.tag == TagKind::Option && !slot.closing && !select_.empty()) {
    if (firstOption_ || SameText(*current_, slot.templateValue)) shown_[select_] = slot.templateValue;
    firstOption_ = false;
  } else if (slot.tag == TagKind::Input && slot.type == InputType::Radio) {
    std::string& value = shown_[slot.name];
    if (SameText(*current_, slot.templateValue)) value = slot.templateValue;
  } else if (slot.tag == TagKind::Input && slot.type == InputType::Text) {
    shown_[slot.name] = *current_;
  }
}

void PageFiller::EndOfTag(const ControlSlot& slot) {
  if (slot.looksUp) current_ = &LookUp(slot);
  if (page_.hasTwins) NoteShown(slot);  // only the twins read what was shown
  if (slot.closing || (slot.tag != TagKind::Input && slot.tag != TagKind::Option)) return;
  if (slot.type == InputType::Hidden) {
    // Only a shown twin gets a value: what its control showed.
    if (slot.shownOf.empty()) return;
    auto control = shown_.find(slot.shownOf);
    if (control != shown_.end()) PutValue(control->second);
  } else if (slot.type == InputType::Text) {
    PutValue(*current_);
  } else if (!slot.mark.empty() && SameText(*current_, slot.templateValue)) {
    out_.append(slot.mark);
  }
}

// Writes a value attribute holding `value` escaped, its lone line feeds given their CR.
void PageFiller::PutValue(const std::string& value) {
  static constexpr std::string_view kValueStart = " value=\"";
  out_.append(kValueStart);
  AppendEscaped(out_, value, page_.crLf);
  out_ += '"';
}

void PageFiller::PutRun(size_t i) {
  const LiteralRun& run = page_.runs[i];
  const char* text = page_.text.data() + run.begin;
  size_t size = run.size;
  // The run's CR was given for a line feed after anything but a CR.
  if (run.startsWithLineFeed && page_.crLf && !out_.empty() && out_.back() == '\r') {
    ++text;
    --size;
  }
  out_.append(text, size);
}

void PageFiller::Run() {
  for (size_t i = 0; i < page_.slots.size(); ++i) {
    PutRun(i);
    EndOfTag(page_.slots[i]);
  }
  PutRun(page_.slots.size());
}

// The compiled templates, each kept beside the identity, size and time of the file it was
// compiled from, so an edited or replaced template is compiled again. Shared by the server's
// workers: every use holds the application lock.
class CompiledTemplates {
 public:
  static CompiledTemplates& Get() {
    static CompiledTemplates templates;
    return templates;
  }
  std::shared_ptr<const CompiledTemplate> Find(const std::string& path, const platform::FileStamp& stamp) {
    platform::AppLockGuard lock;
    auto it = kept_.find(path);
    if (it == kept_.end() || !(it->second.stamp == stamp)) return nullptr;
    return it->second.page;
  }
  void Keep(const std::string& path, const platform::FileStamp& stamp, std::shared_ptr<const CompiledTemplate> page) {
    platform::AppLockGuard lock;
    if (page) kept_[path] = Kept{stamp, std::move(page)};
    else kept_.erase(path);
  }

 private:
  struct Kept {
    platform::FileStamp stamp;
    std::shared_ptr<const CompiledTemplate> page;
  };
  std::map<std::string, Kept> kept_;
};

void ShowCloseError(RenderContext& context) {
  char message[128];
  std::snprintf(message, sizeof message, kTemplateCloseError, static_cast<long>(errno));
  platform::Ui().MessageBox(context.owner, message, kErrorCaption, platform::MB_ICONWARNING);
}

// The template of an open file: the one kept when the file is unchanged, else read (closing
// the file) and compiled. Null when it cannot be read or is too large.
std::shared_ptr<const CompiledTemplate> TemplateOf(RenderContext& context, const std::string& path, int fd) {
  platform::FileStamp stamp;
  bool stamped = platform::OpenedFileStamp(fd, stamp);
  if (stamped) {
    if (auto kept = CompiledTemplates::Get().Find(path, stamp)) {
      if (!platform::CloseFile(fd)) ShowCloseError(context);
      return kept;
    }
  }
  FILE* f = fdopen(fd, "rb");
  if (!f) {
    platform::CloseFile(fd);
    return nullptr;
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
  if (std::fclose(f) != 0) ShowCloseError(context);
  std::shared_ptr<const CompiledTemplate> page = tooLarge ? nullptr : CompileTemplate(text, true);
  if (stamped) CompiledTemplates::Get().Keep(path, stamp, page);
  return page;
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
    if (c == kSetIndexLetter) {
      out += "##";
      break;
    }
    if (c == kPieceTwice) out += "#";
    else if (c != kPieceSeparator) out += c;
  }
  return out;
}

int CurrentControlValues(const std::string& name, std::string values[kControlValueCount]) {
  for (int i = 0; i < kControlValueCount; ++i) values[i].clear();
  EditorDataPort& data = EditorData();
  const FormFieldKind kind = ClassifyFieldName(name);
  switch (kind) {
    case FormFieldKind::Command: {
      std::string shown;
      int result = data.QueryFieldArray(QueryCommandFromName(name), shown);
      if (result != -1) SplitShownValue(shown, values);
      return result;
    }
    case FormFieldKind::OneTouchKey:
    case FormFieldKind::NandemoKey: {
      bool oneTouch = kind == FormFieldKind::OneTouchKey;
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
    case FormFieldKind::CommonEntry:
    case FormFieldKind::MyEntry: {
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
      if (kind == FormFieldKind::CommonEntry) {
        if (digits(1, entry)) ok = data.GetCommonRecord(entry, record, edit);
      } else if (digits(1, position) && name.size() > 4 && name[4] == kPieceSeparator && digits(5, number)) {
        ok = data.GetMyRecord(position, number, record, edit);
      }
      if (!ok) return -1;
      auto text = [&](int offset, int length) {
        return std::string_view(record.bytes + offset, strnlen(record.bytes + offset, length));
      };
      values[0].assign(text(kTextNumberOffset, kNumberChars));
      values[1].assign(text(kKanjiOffset, kNameChars));
      values[2].assign(text(kKanaOffset, kNameChars));
      if (kind == FormFieldKind::MyEntry) return 3;
      values[3].assign(1, '0').push_back(record.bytes[kGroupOffset]);
      return 4;
    }
    case FormFieldKind::Other: return -1;
  }
  return -1;
}

int FillFormPage(const std::string& text, std::string& out) {
  std::shared_ptr<const CompiledTemplate> page = CompileTemplate(text, false);
  PageFiller(*page, out).Run();
  return 0;
}

std::string EscapeHtml(const std::string& text) {
  std::string out;
  AppendEscaped(out, text, false);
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
  std::string relative = SlashedPath(requestPath);
  int fd = platform::OpenFileBeneath(context.documentRoot, relative);
  if (fd < 0) return 0;
  std::shared_ptr<const CompiledTemplate> compiled = TemplateOf(context, context.documentRoot + relative, fd);
  if (!compiled) return 0;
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
  page.clear();
  page.reserve(compiled->text.size() + compiled->text.size() / 4);
  PageFiller(*compiled, page).Run();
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
