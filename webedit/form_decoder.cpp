// Turns a posted form into commands, key assignments and phone-book entries.
#include "webedit/form_decoder.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/sjis_text.h"
#include "platform/text.h"
#include "webedit/form_grammar.h"
#include "webedit/template_filler.h"

const char kRefusedOutOfRange[] = "値が範囲外です";
const char kRefusedReadBack[] = "読み戻した値が違います（--c）";
const char kRefusedNotAvailable[] = "この設定は使えません";
const char kRefusedNotStored[] = "設定が完了しませんでした";
const char kRefusedUnchosen[] = "未選択の項目があります";
const char kRefusedCharacter[] = "使えない文字があります「%s」";
const char kRefusedTooManyDigits[] = "桁数が多すぎます";
const char kRefusedTooFewDigits[] = "桁数が足りません";
const char kRefusedName[] = "使えない名前です";
const char kRefusedCommonEntry[] = "短縮番号%03d";
const char kRefusedMyEntry[] = "収容位置%03d 短縮番号%03d";
const char kRefusedKanjiName[] = "名前（漢字）";
const char kRefusedKanaName[] = "名前（ｶﾅ）";
const char kRefusedHeading[] = "次の設定は登録されませんでした。";
const char kRefusedMoreLines[] = "ほか %d 件の設定も登録されませんでした";
const char kPostTooManyFields[] = "項目数が多すぎるため登録されませんでした（上限%d）";

namespace {

constexpr size_t kNone = std::string::npos;
constexpr size_t kKeyBufferLimit = input_limits::kOneTouchKeyBytes;  // bytes of a built key string
constexpr size_t kOneTouchValueLength = 3;
constexpr size_t kNandemoValueLength = 5;
constexpr size_t kMinNandemoKeyLength = 12;
constexpr int kCommonSetSize = 4;
constexpr int kMySetSize = 3;
constexpr int kOneTouchSetSize = 2;
constexpr int kNandemoSetSize = 1;
// Fixed places of a built one-touch key: the code letter and the first two value digits.
constexpr size_t kKeyLetterAt = 11;
constexpr size_t kKeyValueAt = 13;
// Bytes of a refused name the notice shows.
constexpr size_t kMaxEchoedNameBytes = input_limits::kEchoedNameBytes;
// A data field whose maximum is 0 takes this many digits.
constexpr int kWidestDataField = input_limits::kPostCommandValueBytes;
const char kEchoCut[] = "…";

// One field "name=value" of the body.
struct Field {
  size_t begin = 0;
  size_t nameEnd = 0;    // the "=" or the end of the field
  size_t value = kNone;  // after the "=", none without one
  size_t end = 0;        // the "&" or the end of the body
};

Field FieldAt(const std::string& body, size_t pos) {
  Field f;
  f.begin = pos;
  f.end = body.find('&', pos);
  if (f.end == kNone) f.end = body.size();
  // The "=" is looked for in this field only: a search to the end of the body for every field
  // is quadratic in a body of many fields.
  const void* eq = std::memchr(body.data() + pos, '=', f.end - pos);
  if (eq) {
    f.nameEnd = static_cast<size_t>(static_cast<const char*>(eq) - body.data());
    f.value = f.nameEnd + 1;
  } else {
    f.nameEnd = f.end;
  }
  return f;
}

// The fields the decoder would walk (to one that starts with a zero byte), the empty ones
// between two "&" not counted.
size_t CountFields(const std::string& body) {
  size_t count = 0;
  for (size_t pos = 0; pos < body.size() && body[pos] != '\0';) {
    size_t end = body.find('&', pos);
    if (end == kNone) end = body.size();
    if (end > pos) ++count;
    pos = end + 1;
  }
  return count;
}

size_t After(const Field& f, const std::string& body) { return f.end < body.size() ? f.end + 1 : body.size(); }

std::string NameOf(const std::string& body, const Field& f) { return body.substr(f.begin, f.nameEnd - f.begin); }

bool NameIs(const std::string& body, const Field& f, const std::string& name) {
  return body.compare(f.begin, f.nameEnd - f.begin, name) == 0;
}

std::string RawValue(const std::string& body, const Field& f) {
  return f.value == kNone ? std::string() : body.substr(f.value, f.end - f.value);
}

// The stem of a numbered name: up to its first "n", or the whole name when that is long.
std::string StemOf(const std::string& name) {
  size_t n = name.find(kSetIndexLetter, 1);
  if (n == kNone || n > kLongestNumberedStem) return name;
  return name.substr(0, n);
}

// The fields stem+"n1" .. stem+"nK" in order. An incomplete set is passed over whole.
struct NumberedSet {
  bool complete = false;
  std::string stem;
  std::string raw[kMaxCommandFields + 1];  // raw values, 1..K
  size_t valuePos[kMaxCommandFields + 1] = {};
  size_t next = 0;
};

bool HasStem(const std::string& name, const std::string& stem) {
  return name.size() > stem.size() && name.compare(0, stem.size(), stem) == 0 && name[stem.size()] == kSetIndexLetter;
}

// With `lastOfRun`, fields of one name that follow each other count as one, the last of them.
NumberedSet ReadNumberedSet(const std::string& body, size_t pos, int k, bool lastOfRun = false) {
  NumberedSet set;
  Field f = FieldAt(body, pos);
  set.stem = StemOf(NameOf(body, f));
  size_t at = pos;
  int got = 0;
  while (got < k && at < body.size()) {
    Field g = FieldAt(body, at);
    const std::string expected = NumberedName(set.stem, got + 1);
    if (!NameIs(body, g, expected) || g.value == kNone) break;
    for (size_t next = After(g, body); lastOfRun && next < body.size();) {
      Field h = FieldAt(body, next);
      if (!NameIs(body, h, expected) || h.value == kNone) break;
      g = h;
      next = After(h, body);
    }
    ++got;
    set.raw[got] = RawValue(body, g);
    set.valuePos[got] = g.value;
    at = After(g, body);
  }
  if (got == k) {
    set.complete = true;
    set.next = at;
    return set;
  }
  // Pass over the rest of the fields of this stem.
  if (at == pos) at = After(f, body);
  while (at < body.size()) {
    Field g = FieldAt(body, at);
    if (!HasStem(NameOf(body, g), set.stem)) break;
    at = After(g, body);
  }
  set.next = at;
  return set;
}

bool ThreeDigits(const std::string& text, size_t at, int& value) {
  if (at + 3 > text.size()) return false;
  value = 0;
  for (size_t i = at; i < at + 3; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// One-touch keys: "i92_PPP_KK" + "-" + letter + "," + up to three value characters.
bool PostOneTouchSet(const std::string& body, size_t pos, size_t& next) {
  NumberedSet set = ReadNumberedSet(body, pos, kOneTouchSetSize);
  next = set.next;
  if (!set.complete) return true;
  std::string key = set.stem + "-" + UrlDecodeValue(body, set.valuePos[1], kRecordValueBuffer) + ",";
  key += UrlDecodeValue(body, set.valuePos[2], kRecordValueBuffer).substr(0, kOneTouchValueLength);
  key.resize(std::min(key.size(), kKeyBufferLimit));
  if (key.size() > kKeyLetterAt && key[kKeyLetterAt] == 'B') {
    // Function codes are cleared to 000 from the browser.
    if (key.size() < kKeyValueAt + 2) key.resize(kKeyValueAt + 2);
    key[kKeyValueAt] = '0';
    key[kKeyValueAt + 1] = '0';
  }
  if (key.size() > kKeyLetterAt && key[kKeyLetterAt] == ',') return true;  // no code letter
  return EditorData().PutButtonFromForm(key) != 0;
}

// Nandemo keys: the stem followed directly by up to five value characters.
bool PostNandemoSet(const std::string& body, size_t pos, size_t& next) {
  NumberedSet set = ReadNumberedSet(body, pos, kNandemoSetSize);
  next = set.next;
  if (!set.complete) return true;
  std::string key = set.stem + UrlDecodeValue(body, set.valuePos[1], kRecordValueBuffer).substr(0, kNandemoValueLength);
  if (key.size() < kMinNandemoKeyLength) return true;
  return EditorData().PutButtonFromForm(key) != 0;
}

// The command number of a name without its "h": three digits, four when the first is "9".
std::string CommandNumberOf(const std::string& name) {
  size_t digits = (!name.empty() && name[0] == '9') ? 4 : 3;
  return name.substr(0, digits);
}

int MaxDigitsOf(const CommandFieldLimits& limits, int field) {
  return limits.maxDigits[field] ? limits.maxDigits[field] : kWidestDataField;
}

void AppendField(std::string& out, const CommandFieldLimits& limits, int field, const std::string& value) {
  int max = MaxDigitsOf(limits, field);
  int min = limits.minDigits[field];
  std::string text = value.substr(0, max);
  std::string pad(max - text.size(), ' ');
  if (min != 0 && min != max) out += text + pad;  // left-aligned in exactly max characters
  else out += pad + text;                         // right-aligned
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

enum class CommandName { Plain, Numbered, Refused };

// "*" and the digit pieces of an "h" name: "_" separates, "s" writes the piece twice, and "n"
// with the set index digits ends a numbered name. A name holding any other byte is refused:
// none of it may be typed as keys ("#" and "*" would end the command and begin another).
CommandName CommandFromPostName(std::string& out, const std::string& name) {
  out.assign(1, '*');
  if (name.size() < 2) return CommandName::Refused;
  std::string piece;
  for (size_t i = 1; i < name.size(); ++i) {
    char c = name[i];
    if (IsDigit(c)) {
      piece += c;
    } else if (c == kPieceSeparator) {
      out += piece;
      piece.clear();
    } else if (c == kPieceTwice) {
      out += piece + piece;
      piece.clear();
    } else if (c == kSetIndexLetter) {
      out += piece;
      if (i + 1 == name.size()) return CommandName::Refused;
      for (size_t j = i + 1; j < name.size(); ++j)
        if (!IsDigit(name[j])) return CommandName::Refused;
      return CommandName::Numbered;
    } else {
      return CommandName::Refused;
    }
  }
  out += piece;
  return CommandName::Plain;
}

// The number of the command a name's keys reach, from the digits they type: a "_" or "s" among
// the first of them must not hide it. Empty for a name outside the grammar.
std::string ReachedCommand(const std::string& name) {
  std::string keys;
  if (CommandFromPostName(keys, name) == CommandName::Refused) return std::string();
  return CommandNumberOf(keys.substr(1));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The url-decoded text of body[pos, end): "+" a blank, "%" and two hex digits that byte; at most
// `limit` - 1 bytes, and when `delimited` it ends at the first of & = , < > CR LF tab or a zero.
std::string UrlDecoded(const std::string& body, size_t pos, size_t end, size_t limit, bool delimited) {
  std::string out;
  for (size_t i = pos; i < end && out.size() + 1 < limit; ++i) {
    char c = body[i];
    if (delimited && (std::strchr("&=,<>\r\n\t", c) || c == '\0')) break;
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < end && HexDigit(body[i + 1]) >= 0 && HexDigit(body[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(body[i + 1]) * 16 + HexDigit(body[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// A whole raw value decoded.
std::string UrlDecodeWhole(const std::string& raw) { return UrlDecoded(raw, 0, raw.size(), kNone, false); }

// Trailing blanks are a shown value's padding.
std::string WithoutTrailingBlanks(const std::string& value) {
  size_t end = value.find_last_not_of(' ');
  return end == kNone ? std::string() : value.substr(0, end + 1);
}

// What the data port says of a command number.
struct CommandInfo {
  bool known = false;
  CommandFieldLimits limits;
};

// One post's command rows: the shown twins it carries, the commands it names, and what it did
// not store.
struct CommandPost {
  const std::string& body;
  // Control name ("h...") -> decoded shown value; looked up once or twice per posted row.
  std::unordered_map<std::string, std::string> twins;
  std::vector<RefusedSetting>& refused;
  // Asked once per command number.
  std::unordered_map<std::string, CommandInfo> commands;
};

const CommandInfo& CommandOf(CommandPost& post, const std::string& name) {
  std::string number = ReachedCommand(name);
  auto it = post.commands.find(number);
  if (it == post.commands.end()) {
    CommandInfo info;
    info.known = EditorData().CommandFields(number, info.limits);
    it = post.commands.emplace(number, info).first;
  }
  return it->second;
}

// Whether the select the pages show for the data field, where it is one, offers the value.
bool Offered(const CommandFieldLimits& limits, int dataField, const std::string& value) {
  const std::vector<std::string>& options = limits.selectValues[dataField];
  return options.empty() || std::find(options.begin(), options.end(), value) != options.end();
}

std::string UrlEscape(unsigned char c) {
  char escape[4];
  std::snprintf(escape, sizeof escape, "%%%02X", c);
  return escape;
}

// Part of a name as the notice shows it: a byte outside printable ASCII in its url escape
// (names are used as sent, so it came unescaped), and only the first kMaxEchoedNameBytes.
std::string NameEcho(const std::string& text) {
  std::string echo;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == kMaxEchoedNameBytes) return echo + kEchoCut;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c > ' ' && c < 0x7F) echo += static_cast<char>(c);
    else echo += UrlEscape(c);
  }
  return echo;
}

void ReadTwins(CommandPost& post) {
  const std::string& body = post.body;
  for (size_t pos = 0; pos < body.size() && body[pos] != '\0';) {
    Field f = FieldAt(body, pos);
    std::string name = NameOf(body, f);
    if (name.size() > 1 && name[0] == kShownTwinLetter) {
      post.twins[ControlOfShownTwin(name)] = UrlDecodeWhole(RawValue(body, f));
    }
    pos = After(f, body);
    if (f.end >= body.size()) break;
  }
}

// Notes a row that was not stored, named as the page shows it: the command number and the
// address values of its "h" name.
void Refuse(CommandPost& post, const std::string& name, const std::string& reason) {
  RefusedSetting r;
  std::string rest = StemOf(name).substr(1);
  std::string command = CommandNumberOf(rest);
  std::string address, piece;
  auto close = [&] {
    if (piece.empty()) return;
    address += (address.empty() ? "" : ",") + piece;
    piece.clear();
  };
  for (size_t i = command.size(); i < rest.size(); ++i) {
    if (rest[i] == kPieceSeparator || rest[i] == kPieceTwice) close();
    else piece += rest[i];
  }
  close();
  // A name whose first keys hold "_" or "s" names the command they reach, and after it the
  // digits they type.
  std::string keys;
  if (CommandFromPostName(keys, name) != CommandName::Refused) {
    std::string reached = CommandNumberOf(keys.substr(1));
    if (reached != command) {
      command = reached;
      address = keys.substr(1 + reached.size());
    }
  }
  r.command = NameEcho(command);
  r.address = NameEcho(address);
  r.reason = reason;
  post.refused.push_back(r);
}

// The echo of a character a digit field does not take: a double-byte character whole; a
// control character, and a lead byte without its second byte (it would take the first byte of
// the closing bracket as its own), as its url escape.
std::string CharacterEcho(const std::string& value, size_t at) {
  unsigned char c = static_cast<unsigned char>(value[at]);
  if (platform::IsSjisLeadByte(c)) {
    if (platform::SjisTrailFollows(value, at)) return value.substr(at, 2);
    return UrlEscape(c);
  }
  if (IsControlByte(c)) return UrlEscape(c);
  return value.substr(at, 1);
}

// The notice's reason for the character at `at` of a value.
std::string RefusedCharacterText(const std::string& value, size_t at) {
  char text[64];
  std::snprintf(text, sizeof text, kRefusedCharacter, CharacterEcho(value, at).c_str());
  return text;
}

// Why a typed value (trailing blanks gone) does not fit its digit field, or empty when it does.
// The keys take digits only ("#" would end the field and run the rest), and a value is never cut.
std::string ValueProblem(const std::string& value, const CommandFieldLimits& limits, int field) {
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] >= '0' && value[i] <= '9') continue;
    return RefusedCharacterText(value, i);
  }
  if (static_cast<int>(value.size()) > MaxDigitsOf(limits, field)) return kRefusedTooManyDigits;
  if (static_cast<int>(value.size()) < limits.minDigits[field]) return kRefusedTooFewDigits;
  return std::string();
}

// Whether the command already holds these values, as the page would show them now.
bool AlreadyCurrent(const std::string& name, const std::string* typed, int count) {
  if (count > kControlValueCount) return false;
  std::string current[kControlValueCount];
  if (CurrentControlValues(name, current) == -1) return false;
  for (int j = 0; j < count; ++j)
    if (WithoutTrailingBlanks(current[j]) != typed[j]) return false;
  return true;
}

// Runs a command text and notes a row that carried values and stored nothing.
int RunRow(CommandPost& post, const std::string& name, std::string& text, bool known, bool posted) {
  int result = EditorData().RunFormCommand(text);
  if (!posted || result >= 0) return result;
  if (result == kFormRunRefused) Refuse(post, name, known ? kRefusedOutOfRange : kRefusedNotAvailable);
  else if (result == kFormRunDiffers) Refuse(post, name, kRefusedReadBack);
  else Refuse(post, name, kRefusedNotStored);
  return result;
}

void PutText(PhoneBookText& record, int offset, const std::string& text, size_t limit) {
  std::memcpy(record.bytes + offset, text.data(), std::min(text.size(), limit));
}

// The two names of an entry's set: the value of the set and the column's title on the page.
struct NameValue {
  int value;
  int offset;
  const char* title;
};
constexpr NameValue kEntryNames[] = {{2, kKanjiOffset, kRefusedKanjiName}, {3, kKanaOffset, kRefusedKanaName}};

// Number, kanji name and kana name of a set into a zeroed record. A name that holds a control
// byte (a tab pasted from two cells; a NUL, which would cut it) refuses both names of the entry,
// each such one named in the notice: true then, and the caller puts the names the entry has
// into the record.
bool RecordFromSet(CommandPost& post, const NumberedSet& set, const std::string& entry, PhoneBookText& record) {
  const std::string& body = post.body;
  PutText(record, kTextNumberOffset, UrlDecodeValue(body, set.valuePos[1], kRecordValueBuffer), kNumberChars);
  bool refused = false;
  for (const NameValue& n : kEntryNames) {
    std::string name = UrlDecodeValue(body, set.valuePos[n.value], kRecordValueBuffer);
    PutText(record, n.offset, CutName(name), kNameChars);
    auto control = std::find_if(name.begin(), name.end(),
                                [](char c) { return IsControlByte(static_cast<uint8_t>(c)); });
    if (control == name.end()) continue;
    RefusedSetting r;
    r.place = entry + " " + n.title;
    r.reason = RefusedCharacterText(name, static_cast<size_t>(control - name.begin()));
    post.refused.push_back(r);
    refused = true;
  }
  return refused;
}

// The names of `stored` in place of the record's. They come from the image, which the working
// copy matches when a post begins: the post's first entry of a page may have emptied the copy's.
void KeepStoredNames(PhoneBookText& record, const PhoneBookText& stored) {
  for (const NameValue& n : kEntryNames) std::memcpy(record.bytes + n.offset, stored.bytes + n.offset, kNameFieldBytes);
}

std::string EntryTitle(const char* format, int first, int second = 0) {
  char title[64];
  std::snprintf(title, sizeof title, format, first, second);
  return title;
}

size_t PostCommonSet(CommandPost& post, size_t pos) {
  NumberedSet set = ReadNumberedSet(post.body, pos, kCommonSetSize);
  int entry = 0;
  if (!set.complete || !ThreeDigits(set.stem, 1, entry)) return set.next;
  EditorDataPort& data = EditorData();
  PhoneBookText record;
  if (RecordFromSet(post, set, EntryTitle(kRefusedCommonEntry, entry), record)) {
    PhoneBookText stored;
    data.GetCommonRecord(entry, stored, false);
    KeepStoredNames(record, stored);
  }
  // The group is the second character of the value as sent ("01" is group 1).
  const std::string& group = set.raw[4];
  record.bytes[kGroupOffset] = group.size() >= 2 ? group[1] : '\0';
  if (data.DuplicateCheckEnabled()) data.PutCommonRecordChecked(entry, record);
  else data.PutCommonRecord(entry, record);
  return set.next;
}

size_t PostMySet(CommandPost& post, size_t pos) {
  NumberedSet set = ReadNumberedSet(post.body, pos, kMySetSize);
  int position = 0, number = 0;
  if (!set.complete || !ThreeDigits(set.stem, 1, position) || set.stem.size() < 8 || set.stem[4] != kPieceSeparator ||
      !ThreeDigits(set.stem, 5, number))
    return set.next;
  EditorDataPort& data = EditorData();
  PhoneBookText record;
  if (RecordFromSet(post, set, EntryTitle(kRefusedMyEntry, position, number), record)) {
    PhoneBookText stored;
    data.GetMyRecord(position, number, stored, false);
    KeepStoredNames(record, stored);
  }
  if (data.DuplicateCheckEnabled()) data.PutMyRecordChecked(position, number, record);
  else data.PutMyRecord(position, number, record);
  return set.next;
}

size_t PostNumberedCommandField(CommandPost& post, size_t pos) {
  const std::string& body = post.body;
  Field f = FieldAt(body, pos);
  std::string name = NameOf(body, f);
  std::string stem = StemOf(name);
  const CommandInfo& info = CommandOf(post, name);
  const CommandFieldLimits& limits = info.limits;
  if (!info.known || limits.keypadOnly || limits.dataFields < 1 ||
      limits.addressFields + limits.dataFields > kMaxCommandFields) {
    Refuse(post, name, kRefusedNotAvailable);
    return ReadNumberedSet(body, pos, kMaxCommandFields, true).next;
  }
  const int k = limits.dataFields;
  NumberedSet set = ReadNumberedSet(body, pos, k, true);

  // Untouched: every control as the page showed it (a radio pair left unchosen posts nothing).
  std::map<std::string, std::string> posted;
  for (size_t at = pos; at < set.next;) {
    Field g = FieldAt(body, at);
    posted[NameOf(body, g)] = UrlDecodeWhole(RawValue(body, g));
    at = After(g, body);
    if (g.end >= body.size()) break;
  }
  bool twinned = true, untouched = true;
  for (int j = 1; j <= k; ++j) {
    std::string control = NumberedName(stem, j);
    auto twin = post.twins.find(control);
    if (twin == post.twins.end()) {
      twinned = false;
      break;
    }
    auto value = posted.find(control);
    if ((value == posted.end() ? std::string() : value->second) != twin->second) untouched = false;
  }
  if (twinned && untouched) return set.next;
  if (!set.complete) {
    Refuse(post, name, kRefusedUnchosen);
    return set.next;
  }

  // A complete set is stem "n1".."nK" in a row, every one of them in `posted`.
  std::string values[kMaxCommandFields];
  for (int j = 0; j < k; ++j) {
    values[j] = WithoutTrailingBlanks(posted[NumberedName(stem, j + 1)]);
    std::string problem = values[j].empty() ? kRefusedUnchosen
                                            : ValueProblem(values[j], limits, limits.addressFields + j);
    if (problem.empty() && !Offered(limits, j, values[j])) problem = kRefusedOutOfRange;
    if (!problem.empty()) {
      Refuse(post, name, problem);
      return set.next;
    }
  }
  if (twinned && AlreadyCurrent(stem + "n1", values, k)) return set.next;
  std::string text;
  CommandFromPostName(text, name);
  AppendFormattedValues(text, limits, values, k);
  text += "#";
  RunRow(post, name, text, true, true);
  return set.next;
}

// A plain "h" field: the command with its one data field's value. The scan goes on after the
// fields of its name, whatever became of it.
size_t PostCommandField(CommandPost& post, size_t pos) {
  const std::string& body = post.body;
  Field f = FieldAt(body, pos);
  std::string name = NameOf(body, f);
  std::string text;
  CommandName form = CommandFromPostName(text, name);
  if (form == CommandName::Numbered) return PostNumberedCommandField(post, pos);
  // Fields of the same name that follow are one command; the last value counts.
  size_t valuePos = f.value;
  Field last = f;
  while (After(last, body) < body.size()) {
    Field g = FieldAt(body, After(last, body));
    if (!NameIs(body, g, name)) break;
    last = g;
    valuePos = g.value;
  }
  const size_t next = After(last, body);
  if (form == CommandName::Refused) {
    Refuse(post, name, kRefusedName);
    return next;
  }
  const CommandInfo& info = CommandOf(post, name);
  const CommandFieldLimits& limits = info.limits;
  if (info.known && limits.keypadOnly) {
    Refuse(post, name, kRefusedNotAvailable);
    return next;
  }
  bool empty = valuePos == kNone || valuePos >= last.end;
  bool atEnd = last.end >= body.size();
  std::string value = empty ? std::string() : UrlDecodeWhole(body.substr(valuePos, last.end - valuePos));
  auto twin = post.twins.find(name);
  bool twinned = twin != post.twins.end();
  if (twinned && twin->second == value) return next;  // as the page showed it

  const bool known = info.known;
  bool oneField = known && limits.dataFields == 1 && limits.addressFields < kMaxCommandFields;
  std::string typed = WithoutTrailingBlanks(value);
  if (twinned && typed.empty()) {
    // A value cleared or a choice taken back: the keys would only show the setting.
    Refuse(post, name, kRefusedUnchosen);
    return next;
  }
  if (oneField && !typed.empty()) {
    std::string problem = ValueProblem(typed, limits, limits.addressFields);
    if (problem.empty() && !Offered(limits, 0, typed)) problem = kRefusedOutOfRange;
    if (!problem.empty()) {
      Refuse(post, name, problem);
      return next;
    }
  }
  if (twinned && AlreadyCurrent(name, &typed, 1)) return next;
  if ((!empty || atEnd) && oneField) AppendField(text, limits, limits.addressFields, typed);
  text += "#";
  RunRow(post, name, text, known, !typed.empty());
  return next;
}

}  // namespace

std::string UrlDecodeValue(const std::string& body, size_t pos, size_t limit) {
  if (pos == kNone) return std::string();
  return UrlDecoded(body, pos, body.size(), limit, true);
}

std::string CutName(const std::string& name, size_t limit) {
  if (name.size() <= limit) return name;
  return name.substr(0, platform::SjisCutLength(name, limit));
}

void AppendFormattedValues(std::string& out, const CommandFieldLimits& limits, const std::string* values, int count) {
  for (int j = 0; j < limits.dataFields && j < count; ++j) {
    int field = limits.addressFields + j;
    if (field >= kMaxCommandFields) break;
    AppendField(out, limits, field, values[j]);
  }
}

int DecodeFormPost(const std::string& body) {
  std::vector<RefusedSetting> refused;
  return DecodeFormPost(body, refused);
}

int DecodeFormPost(const std::string& body, std::vector<RefusedSetting>& refused) {
  EditorDataPort& data = EditorData();
  data.ClearDuplicates();
  // No page posts so many: the post is not what a page sent, and none of it is stored.
  if (CountFields(body) > static_cast<size_t>(kMaxPostFields)) return kPostRefusedWhole;
  CommandPost post{body, {}, refused, {}};
  ReadTwins(post);
  int steps = 0;
  size_t pos = 0;
  while (pos < body.size() && body[pos] != '\0') {
    ++steps;
    Field f = FieldAt(body, pos);
    switch (ClassifyFieldName(NameOf(body, f))) {
      case FormFieldKind::Command: {
        size_t next = PostCommandField(post, pos);
        pos = next == kNone ? After(f, body) : next;  // a refused command: go on after it
        break;
      }
      case FormFieldKind::OneTouchKey: {
        size_t next = 0;
        if (!PostOneTouchSet(body, pos, next)) return -1;
        pos = next;
        break;
      }
      case FormFieldKind::NandemoKey: {
        size_t next = 0;
        if (!PostNandemoSet(body, pos, next)) return -1;
        pos = next;
        break;
      }
      case FormFieldKind::CommonEntry: pos = PostCommonSet(post, pos); break;
      case FormFieldKind::MyEntry: pos = PostMySet(post, pos); break;
      case FormFieldKind::Other: pos = After(f, body); break;
    }
  }
  return steps;
}

std::string RefusalNotice(const std::vector<RefusedSetting>& refused) {
  if (refused.empty()) return std::string();
  std::string html = std::string("<div id=\"refused\">\n<p>") + kRefusedHeading + "</p>\n<ul>\n";
  const size_t shown = std::min(refused.size(), kMaxRefusalLines);
  for (size_t i = 0; i < shown; ++i) {
    const RefusedSetting& r = refused[i];
    std::string line = r.place;
    if (line.empty()) {
      line = "*" + r.command;
      if (!r.address.empty()) line += " アドレス " + r.address;
    }
    html += "<li>" + EscapeHtml(line + "：" + r.reason) + "</li>\n";
  }
  if (refused.size() > shown) {
    char more[128];
    std::snprintf(more, sizeof more, kRefusedMoreLines, static_cast<int>(refused.size() - shown));
    html += std::string("<li>") + more + "</li>\n";
  }
  return html + "</ul>\n</div>\n";
}

std::string TooManyFieldsNotice() {
  char text[128];
  std::snprintf(text, sizeof text, kPostTooManyFields, kMaxPostFields);
  return std::string("<div id=\"refused\">\n<p>") + text + "</p>\n</div>\n";
}
