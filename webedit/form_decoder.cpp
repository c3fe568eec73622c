// Turns a posted form into commands, key assignments and phone-book entries.
#include "webedit/form_decoder.h"

#include <cstring>

#include "platform/text.h"

namespace {

constexpr size_t kNone = std::string::npos;
constexpr size_t kLongStem = 15;       // a name part longer than this is not a numbered stem
constexpr size_t kKeyBufferLimit = 63; // bytes of a built key string
constexpr size_t kOneTouchValueLength = 3;
constexpr size_t kNandemoValueLength = 5;
constexpr size_t kMinNandemoKeyLength = 12;
constexpr int kCommonSetSize = 4;
constexpr int kPersonalSetSize = 3;
constexpr int kOneTouchSetSize = 2;
constexpr int kNandemoSetSize = 1;
// Fixed places of a built one-touch key: the code letter and the first two value digits.
constexpr size_t kKeyLetterAt = 11;
constexpr size_t kKeyValueAt = 13;

// One field "name=value" of the body.
struct Field {
  size_t begin = 0;
  size_t nameEnd = 0;   // the "=" or the end of the field
  size_t value = kNone; // after the "=", none without one
  size_t end = 0;       // the "&" or the end of the body
};

Field FieldAt(const std::string& body, size_t pos) {
  Field f;
  f.begin = pos;
  f.end = body.find('&', pos);
  if (f.end == kNone) f.end = body.size();
  size_t eq = body.find('=', pos);
  if (eq != kNone && eq < f.end) {
    f.nameEnd = eq;
    f.value = eq + 1;
  } else {
    f.nameEnd = f.end;
  }
  return f;
}

size_t After(const Field& f, const std::string& body) { return f.end < body.size() ? f.end + 1 : body.size(); }

std::string NameOf(const std::string& body, const Field& f) { return body.substr(f.begin, f.nameEnd - f.begin); }

std::string RawValue(const std::string& body, const Field& f) {
  return f.value == kNone ? std::string() : body.substr(f.value, f.end - f.value);
}

// The stem of a numbered name: up to its first "n", or the whole name when that is long.
std::string StemOf(const std::string& name) {
  size_t n = name.find('n', 1);
  if (n == kNone || n > kLongStem) return name;
  return name.substr(0, n);
}

// The fields stem+"n1" .. stem+"nK" in order. An incomplete set is passed over whole.
struct NumberedSet {
  bool complete = false;
  std::string stem;
  std::string raw[kMaxCommandFields + 1];   // raw values, 1..K
  size_t valuePos[kMaxCommandFields + 1] = {};
  size_t next = 0;
};

bool HasStem(const std::string& name, const std::string& stem) {
  return name.size() > stem.size() && name.compare(0, stem.size(), stem) == 0 && name[stem.size()] == 'n';
}

NumberedSet ReadNumberedSet(const std::string& body, size_t pos, int k) {
  NumberedSet set;
  Field f = FieldAt(body, pos);
  set.stem = StemOf(NameOf(body, f));
  size_t at = pos;
  int got = 0;
  while (got < k && at < body.size()) {
    Field g = FieldAt(body, at);
    if (NameOf(body, g) != set.stem + "n" + std::to_string(got + 1) || g.value == kNone) break;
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

void PutText(PhoneBookText& record, int offset, const std::string& text, size_t limit) {
  std::memcpy(record.bytes + offset, text.data(), std::min(text.size(), limit));
}

// Number, kanji name and kana name of a set into a zeroed record.
PhoneBookText RecordFromSet(const std::string& body, const NumberedSet& set) {
  PhoneBookText record;
  PutText(record, kTextNumberOffset, UrlDecodeValue(body, set.valuePos[1], kRecordValueBuffer), kNumberChars);
  PutText(record, kKanjiOffset, CutName(UrlDecodeValue(body, set.valuePos[2], kRecordValueBuffer)),
          kNameChars);
  PutText(record, kKanaOffset, CutName(UrlDecodeValue(body, set.valuePos[3], kRecordValueBuffer)),
          kNameChars);
  return record;
}

size_t PostCommonSet(const std::string& body, size_t pos) {
  NumberedSet set = ReadNumberedSet(body, pos, kCommonSetSize);
  int entry = 0;
  if (!set.complete || !ThreeDigits(set.stem, 1, entry)) return set.next;
  PhoneBookText record = RecordFromSet(body, set);
  // The group is the second character of the value as sent ("01" is group 1).
  const std::string& group = set.raw[4];
  record.bytes[kGroupOffset] = group.size() >= 2 ? group[1] : '\0';
  EditorDataPort& data = EditorData();
  if (data.DuplicateCheckEnabled())
    data.PutCommonRecordChecked(entry, record);
  else
    data.PutCommonRecord(entry, record);
  return set.next;
}

size_t PostPersonalSet(const std::string& body, size_t pos) {
  NumberedSet set = ReadNumberedSet(body, pos, kPersonalSetSize);
  int position = 0, number = 0;
  if (!set.complete || !ThreeDigits(set.stem, 1, position) || set.stem.size() < 8 || set.stem[4] != '_' ||
      !ThreeDigits(set.stem, 5, number))
    return set.next;
  PhoneBookText record = RecordFromSet(body, set);
  EditorDataPort& data = EditorData();
  if (data.DuplicateCheckEnabled())
    data.PutMyRecordChecked(position, number, record);
  else
    data.PutMyRecord(position, number, record);
  return set.next;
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

void AppendField(std::string& out, const CommandFieldLimits& limits, int field, const std::string& value) {
  int max = limits.maxDigits[field] ? limits.maxDigits[field] : 16;
  int min = limits.minDigits[field];
  std::string text = value.substr(0, max);
  std::string pad(max - text.size(), ' ');
  if (min != 0 && min != max)
    out += text + pad;  // left-aligned in exactly max characters
  else
    out += pad + text;  // right-aligned
}

// "*" and the digit pieces of an "h" name: "_" separates, "s" writes the piece twice, and the
// name ends at "=", "n" or the end. Returns the character that ended it.
char CommandFromPostName(std::string& out, const std::string& name) {
  out.assign(1, '*');
  std::string piece;
  for (size_t i = 1; i < name.size(); ++i) {
    char c = name[i];
    if (c == '_') {
      out += piece;
      piece.clear();
    } else if (c == 's') {
      out += piece + piece;
      piece.clear();
    } else if (c == 'n') {
      out += piece;
      return 'n';
    } else {
      piece += c;
    }
  }
  out += piece;
  return '=';
}

size_t PostNumberedCommandField(const std::string& body, size_t pos) {
  Field f = FieldAt(body, pos);
  std::string name = NameOf(body, f);
  CommandFieldLimits limits;
  EditorDataPort& data = EditorData();
  if (!data.CommandFields(CommandNumberOf(name.substr(1)), limits) || limits.dataFields < 1 ||
      limits.addressFields + limits.dataFields > kMaxCommandFields)
    return kNone;
  NumberedSet set = ReadNumberedSet(body, pos, limits.dataFields);
  if (!set.complete) return set.next;
  std::string text;
  CommandFromPostName(text, name);
  std::string values[kMaxCommandFields];
  for (int j = 0; j < limits.dataFields; ++j)
    values[j] = UrlDecodeValue(body, set.valuePos[j + 1], kCommandValueBuffer);
  AppendFormattedValues(text, limits, values, limits.dataFields);
  text += "#";
  if (data.RunFormCommand(text) < 0) return kNone;
  return set.next;
}

// A plain "h" field: the command with its one data field's value.
size_t PostCommandField(const std::string& body, size_t pos) {
  Field f = FieldAt(body, pos);
  std::string name = NameOf(body, f);
  std::string text;
  if (CommandFromPostName(text, name) == 'n') return PostNumberedCommandField(body, pos);
  // Fields of the same name that follow are one command; the last value counts.
  size_t valuePos = f.value;
  Field last = f;
  while (After(last, body) < body.size()) {
    Field g = FieldAt(body, After(last, body));
    if (NameOf(body, g) != name) break;
    last = g;
    valuePos = g.value;
  }
  bool empty = valuePos == kNone || valuePos >= last.end;
  bool atEnd = last.end >= body.size();
  CommandFieldLimits limits;
  EditorDataPort& data = EditorData();
  if ((!empty || atEnd) && data.CommandFields(CommandNumberOf(name.substr(1)), limits) && limits.dataFields == 1 &&
      limits.addressFields < kMaxCommandFields) {
    std::string value = empty ? std::string() : UrlDecodeValue(body, valuePos, kCommandValueBuffer);
    AppendField(text, limits, limits.addressFields, value);
  }
  text += "#";
  if (data.RunFormCommand(text) < 0) return kNone;
  return After(last, body);
}

}  // namespace

FormFieldKind ClassifyFieldName(const std::string& name) {
  if (name.empty()) return FormFieldKind::Other;
  switch (name[0]) {
    case 'h': return FormFieldKind::Command;
    case 'i':
      if (name.compare(0, 4, "i92_") == 0) return FormFieldKind::OneTouchKey;
      if (name.compare(0, 4, "i14_") == 0) return FormFieldKind::NandemoKey;
      return FormFieldKind::Other;
    case 's': return FormFieldKind::CommonEntry;
    case 't': return FormFieldKind::PersonalEntry;
    default: return FormFieldKind::Other;
  }
}

std::string UrlDecodeValue(const std::string& body, size_t pos, size_t limit) {
  std::string out;
  if (pos == kNone) return out;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (size_t i = pos; i < body.size() && out.size() + 1 < limit; ++i) {
    char c = body[i];
    if (std::strchr("&=,<>\r\n\t", c) || c == '\0') break;
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < body.size() && hex(body[i + 1]) >= 0 && hex(body[i + 2]) >= 0) {
      out += static_cast<char>(hex(body[i + 1]) * 16 + hex(body[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string CutName(const std::string& name, size_t limit) {
  if (name.size() <= limit) return name;
  std::string cut = name.substr(0, limit);
  // Count the run of lead-byte-range bytes that ends at the last kept byte: an odd run means
  // the last byte starts a character whose second byte was cut off.
  size_t run = 0;
  for (size_t i = limit; i > 0 && platform::IsSjisLeadByte(static_cast<unsigned char>(cut[i - 1])); --i) ++run;
  if (run % 2 == 1) cut.pop_back();
  return cut;
}

void AppendFormattedValues(std::string& out, const CommandFieldLimits& limits, const std::string* values,
                           int count) {
  for (int j = 0; j < limits.dataFields && j < count; ++j) {
    int field = limits.addressFields + j;
    if (field >= kMaxCommandFields) break;
    AppendField(out, limits, field, values[j]);
  }
}

int DecodeFormPost(const std::string& body) {
  EditorDataPort& data = EditorData();
  data.ClearDuplicates();
  int steps = 0;
  size_t pos = 0;
  while (pos < body.size() && body[pos] != '\0') {
    ++steps;
    Field f = FieldAt(body, pos);
    switch (ClassifyFieldName(NameOf(body, f))) {
      case FormFieldKind::Command: {
        size_t next = PostCommandField(body, pos);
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
      case FormFieldKind::CommonEntry: pos = PostCommonSet(body, pos); break;
      case FormFieldKind::PersonalEntry: pos = PostPersonalSet(body, pos); break;
      case FormFieldKind::Other: pos = After(f, body); break;
    }
  }
  return steps;
}
