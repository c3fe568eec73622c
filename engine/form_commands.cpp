// Whole command strings for the browser forms: fix-ups, run-and-read, shown values.
#include "engine/form_commands.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/command.h"
#include "engine/command_text.h"
#include "engine/entry.h"
#include "engine/port_codes.h"
#include "phonebook/buttons.h"

// Static storage starts all flags at 0; only Fix619 writes them.
uint8_t Command619Flags[10][10][10];

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ---------------------------------------------------------------------------------------------
// Answer lines.

size_t AnswerLength(const char* line) { return strnlen(line, kAnswerLineChars); }

// Column of the first of `chars` in line[from, n), or n.
size_t FindFirst(const char* line, size_t from, size_t n, const char* chars) {
  for (size_t i = from; i < n; ++i) {
    // strchr also finds the terminating 0 of `chars`, so a 0 in the line is excluded separately.
    if (std::strchr(chars, line[i]) != nullptr && line[i] != '\0') return i;
  }
  return n;
}

// The shown value of a line: [start, end) with its end character.
struct ShownValue {
  size_t start;
  size_t end;
};

// A "-" is the start mark only if it comes before any "c" or "P". Otherwise the value starts after
// the first "=". Example: "*123=45c" finds "c" at 7, "=" at 4, and gives [5, 8), that is "45c".
ShownValue FindShownValue(const char* line) {
  size_t n = AnswerLength(line);
  size_t mark = FindFirst(line, 0, n, "-cP");
  size_t start;
  if (mark < n && line[mark] == '-') {
    start = mark + 1;
  } else {
    size_t equals = FindFirst(line, 0, n, "=");
    if (equals == n) return {n, n};  // nothing is shown without "="
    start = equals + 1;
  }
  size_t close = FindFirst(line, start, n, "cP");
  // With no "c" or "P" after the start, the value runs to the line end.
  return {start, close < n ? close + 1 : n};
}

// ---------------------------------------------------------------------------------------------
// Fix-ups of posted commands. Reads past the end give 0 and so never match; edits past the end
// are not made.

struct PostedText {
  char* s;
  // Kept in step with s by Cut, so At and Put see the shortened text.
  size_t length;

  char At(size_t i) const { return i < length ? s[i] : '\0'; }
  bool Has(size_t i, const char* chars) const {
    // An empty `chars` always matches.
    for (size_t k = 0; chars[k] != '\0'; ++k) {
      if (At(i + k) != chars[k]) return false;
    }
    return true;
  }
  // Reads exactly n digits as a decimal number; `out` is left unchanged when any of them is not a
  // digit.
  bool Number(size_t i, size_t n, int* out) const {
    int v = 0;
    for (size_t k = 0; k < n; ++k) {
      char c = At(i + k);
      if (!IsDigit(c)) return false;
      v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
  }
  void Put(size_t i, char c) {
    if (i < length) s[i] = c;
  }
  // The character becomes "#" and the text ends after it.
  void Cut(size_t i) {
    // With i < length, s[i + 1] is at most the old terminator, so the write stays inside the text.
    if (i >= length) return;
    s[i] = '#';
    s[i + 1] = '\0';
    length = i + 1;
  }
};

// The browser's key command stores the assignment itself: the key machine's SET of 030 only
// posts a request.
void FixKeyAssignment(PostedText& t) { AssignKeyFromCommandText(t.s, ' '); }

// Columns 5-6 "00" followed by a blank cut the text to seven characters plus "#".
void FixDaySchedule(PostedText& t) {
  if (t.Has(5, "00") && t.At(7) == ' ') t.Cut(7);
}

// Column 6 "0" cuts after it. Otherwise a blank at column 12 forces column 6 to "0" and cuts the
// same way; any other text is left unchanged.
void Fix161(PostedText& t) {
  if (t.At(6) == '0') {
    t.Cut(7);
  } else if (t.At(12) == ' ') {
    t.Put(6, '0');
    t.Cut(7);
  }
}

// Used for both 165 and 166.
void FixFirstFieldOne(PostedText& t) { t.Put(6, '1'); }

void Fix185(PostedText& t) {
  if (t.At(6) == '0') t.Cut(7);
}

void Fix351(PostedText& t) {
  if (t.Has(6, "000")) t.Cut(9);
}

// The first "0" among the last three characters becomes "#" and the length stays: "*601123400"
// becomes "*6011234#0".
void FixLastZero(PostedText& t) {
  size_t from = t.length >= 3 ? t.length - 3 : 0;
  for (size_t i = from; i < t.length; ++i) {
    if (t.s[i] == '0') {
      t.s[i] = '#';
      return;
    }
  }
}

// Digits 4-6 choose a flag. A posting without "2" at column 7 records whether column 8 holds "0"
// followed by a blank. A later "2" posting with the same digits is cut after column 7 only while
// that flag is 1, so the order of postings matters.
void Fix619(PostedText& t) {
  char a = t.At(4), b = t.At(5), c = t.At(6);
  if (!IsDigit(a) || !IsDigit(b) || !IsDigit(c)) return;
  uint8_t& flag = Command619Flags[a - '0'][b - '0'][c - '0'];
  if (t.At(7) == '2') {
    if (flag == 1) t.Cut(8);
  } else {
    flag = t.At(8) == '0' && t.At(9) == ' ' ? 1 : 0;
  }
}

void Fix698(PostedText& t) {
  if (t.At(10) == ' ') t.Cut(10);
}

void FixDoubleZeroAt7(PostedText& t) {
  if (t.Has(7, "00")) t.Cut(9);
}

void Fix9316(PostedText& t) {
  if (t.At(7) == ' ') t.Cut(7);
}

void Fix9337(PostedText& t) {
  if (t.Has(5, "000")) t.Cut(8);
}

// A line entry is set twice: first an edited copy, then the text as posted.
void Fix9500(PostedText& t) {
  // The copy is edited and run on terminal 1; what that run answers is not used, and the caller
  // then runs the posted text.
  std::string copy(t.s, t.length);
  char c = t.At(11);
  // Column 11 "0" to "2" raises column 12 by one character ("3" becomes "4"); otherwise column 11
  // becomes "1". A text too short for the edit runs no copy.
  if (c == '0' || c == '1' || c == '2') {
    if (t.length <= 12) return;
    copy[12] = static_cast<char>(copy[12] + 1);
  } else {
    if (t.length <= 11) return;
    copy[11] = '1';
  }
  RunCommandOnTerminal(1, copy.c_str());
}

struct Fixup {
  const char* number;
  void (*edit)(PostedText&);
};

// clang-format off
constexpr Fixup kFixups[] = {
    {"030", FixKeyAssignment}, {"085", FixDaySchedule},  {"161", Fix161},
    {"165", FixFirstFieldOne}, {"166", FixFirstFieldOne}, {"185", Fix185},
    {"351", Fix351},           {"601", FixLastZero},      {"616", FixLastZero},
    {"619", Fix619},           {"698", Fix698},           {"9309", FixDoubleZeroAt7},
    {"9316", Fix9316},         {"9321", FixDoubleZeroAt7}, {"9337", Fix9337},
    {"9500", Fix9500},
};
// clang-format on

// ---------------------------------------------------------------------------------------------
// Formatters.

constexpr size_t kCommandDigits = 3;
constexpr size_t kLongCommandDigits = 4;
// RunFormattedCommand's buffer; a formatted text of 128 characters or more gives -1 through
// CopyOut.
constexpr size_t kFormattedCommandBytes = 128;

bool IsValueLetter(char c) { return c == 's' || c == 'd'; }

// The command digits of a number text, or 0 when it is too short.
size_t CommandDigits(const char* number) {
  // A leading "9" means four command digits, else three; a non-digit among them gives 0.
  size_t n = number[0] == '9' ? kLongCommandDigits : kCommandDigits;
  for (size_t i = 0; i < n; ++i) {
    if (!IsDigit(number[i])) return 0;
  }
  return n;
}

// A text value: cut at `cut` (0 = no cut), aligned in `width`; right-aligned values are
// padded with "0" (they stand for digit fields), left-aligned ones with blanks.
void AppendFieldText(std::string& out, const char* s, size_t width, size_t cut, bool right) {
  // A null text counts as empty. Example: "12" in width 4 gives "0012" right-aligned and "12  "
  // left-aligned; a longer text is only shortened by `cut`.
  if (s == nullptr) s = "";
  size_t n = cut ? strnlen(s, cut) : std::strlen(s);
  size_t pad = n < width ? width - n : 0;
  if (right) out.append(pad, '0');
  out.append(s, n);
  if (!right) out.append(pad, ' ');
}

// The set form of one field: "%0M.Mx" when the minimum is 0 or equals the maximum M, else
// "%-m.Mx".
void AppendSetField(std::string& out, char letter, int min, int max, const char* s, int v) {
  // Text: fixed uses width max and right-aligns with "0"; otherwise width min, left-aligned with
  // blanks. Both cut at max.
  bool fixed = min == 0 || min == max;
  if (letter == 's') {
    AppendFieldText(out, s, static_cast<size_t>(fixed ? max : min), static_cast<size_t>(max), fixed);
    return;
  }
  char digits[48];
  if (fixed) {
    // The precision pads to max digits: max 3 and v 7 give "007".
    std::snprintf(digits, sizeof digits, "%.*d", max, v);  // max digits, zero-padded
  } else {
    // The precision still pads to max digits, so min 2, max 4 and v 7 give "0007".
    std::snprintf(digits, sizeof digits, "%-*.*d", min, max, v);
  }
  out += digits;
}

// The query form of one address field: "%0Mx" when fixed, else "%-Mx".
void AppendQueryField(std::string& out, char letter, int min, int max, const char* s, int v) {
  // Text is padded to max and not cut. Numbers: fixed with max 3 and v 7 gives "007", otherwise "7
  // ".
  bool fixed = min == 0 || min == max;
  if (letter == 's') {
    AppendFieldText(out, s, static_cast<size_t>(max), 0, fixed);
    return;
  }
  char digits[48];
  if (fixed) {
    std::snprintf(digits, sizeof digits, "%0*d", max, v);
  } else {
    std::snprintf(digits, sizeof digits, "%-*d", max, v);
  }
  out += digits;
}

int CopyOut(const std::string& text, char* buffer, size_t size) {
  // One more byte is needed for the terminator; on -1 the buffer is not written.
  if (text.size() + 1 > size) return -1;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<int>(text.size());
}

}  // namespace

int AssignKeyFromCommandText(const char* text, char short_code_mark) {
  constexpr int kKeyRequestKey31 = 99;  // the key command's name for key 31
  constexpr int kLastKeyPort = 64;
  // The text is only read here, never edited.
  const PostedText t{const_cast<char*>(text), std::strlen(text)};
  int yy, kk, code;
  // Terminal from columns 5-6, key from columns 7-8.
  if (!t.Number(5, 2, &yy) || !t.Number(7, 2, &kk)) return 0;
  if (!t.Number(9, t.At(11) == short_code_mark ? 2 : 3, &code)) return 0;
  // The request is recorded before the range check, so even refused values become the pending
  // request, and request_key keeps 99.
  KeyContext.request_byte = static_cast<uint8_t>(yy);
  KeyContext.request_key = static_cast<uint8_t>(kk);
  KeyContext.request_value = static_cast<uint16_t>(code);
  if (kk == kKeyRequestKey31) kk = 31;
  if (yy < 1 || yy > kLastKeyPort || kk < 1 || kk > kButtonKeys) return 0;
  // Ports that decode to no telephone (0) are refused by the store.
  return AssignFunctionKey(DecodePortByte(static_cast<uint8_t>(yy)), kk, code);
}

// Column 1 "9" selects four-digit entries; column 0 is not checked.
int FixupFormCommand(char* text) {
  if (text == nullptr) return 0;
  PostedText t{text, std::strlen(text)};
  size_t digits = t.At(1) == '9' ? kLongCommandDigits : kCommandDigits;
  for (const Fixup& f : kFixups) {
    if (std::strlen(f.number) == digits && t.Has(1, f.number)) {
      f.edit(t);
      break;
    }
  }
  return 0;
}

int RunFormCommand(int terminal, char* text, char* out, size_t out_size) {
  if (text == nullptr) return -1;
  // The text is edited in place, so the caller's buffer holds the edited form afterwards.
  FixupFormCommand(text);
  const char* line = RunCommandOnTerminal(terminal, text);
  if (line == nullptr) return -1;
  // The answer line is read only when there is an `out` buffer.
  return out != nullptr ? ParseDisplayFields(line, out, out_size) : 0;
}

int QueryFieldArray(int terminal, const char* text, char* const* outputs, int count, size_t size) {
  // Unlike RunFormCommand, the text is not edited before it runs.
  const char* line = RunCommandOnTerminal(terminal, text);
  if (line == nullptr) return -1;
  return ParseDisplayFieldArray(line, outputs, count, size);
}

int ParseDisplayFields(const char* line, char* out, size_t out_size) {
  if (line == nullptr) line = "";
  // A null line reads as empty. The count comes from the command row found for the line's code,
  // whether or not a value is copied.
  int fields = DataFieldCount(RowOf(LookupCommandRowByCode(line)));
  if (out != nullptr && out_size > 0) {
    ShownValue v = FindShownValue(line);
    size_t n = v.end - v.start;
    // out_size > 0 here, so out_size - 1 cannot wrap.
    if (n > out_size - 1) n = out_size - 1;
    std::memcpy(out, line + v.start, n);
    out[n] = '\0';
  }
  return fields > 1 ? fields : 1;
}

int ParseDisplayFieldArray(const char* line, char* const* outputs, int count, size_t size) {
  if (outputs == nullptr || outputs[0] == nullptr) return -1;
  // Only outputs[0] is filled; with count > 0 its size is taken as kDisplayFieldBytes.
  return ParseDisplayFields(line, outputs[0], count > 0 ? kDisplayFieldBytes : size);
}

int CountConversions(const char*, const char* format) {
  int n = 0;
  // The text argument is unused. Every "%" counts, so "%%" counts 2.
  for (const char* p = format; p != nullptr && *p != '\0'; ++p) {
    if (*p == '%') ++n;
  }
  return n;
}

const char* QueryDisplayValue(int terminal, const char* text) {
  const char* line = RunCommandOnTerminal(terminal, text);
  if (line == nullptr) return nullptr;
  size_t n = AnswerLength(line);
  size_t mark = FindFirst(line, 0, n, "-cP");
  if (mark < n && line[mark] == '-') return line + mark + 1;
  size_t equals = FindFirst(line, 0, n, "=");
  // Without "=" the pointer lands on the line's terminator, an empty value.
  return equals < n ? line + equals + 1 : line + n;
}

int VFormatSetCommand(char* buffer, size_t size, const char* number, va_list values) {
  if (buffer == nullptr || size < 2 || number == nullptr) return -1;
  // Both letters are read before the buffer is overwritten, which is why size must be at least 2.
  char address_letter = buffer[0], data_letter = buffer[1];
  size_t digits = CommandDigits(number);
  uint16_t index = digits ? LookupCommandRowByCode(number) : kNotAvailableRow;
  if (!IsValueLetter(address_letter) || !IsValueLetter(data_letter) || index == kNotAvailableRow) return -1;
  const CommandRow& row = RowOf(index);
  int a = AddressFieldCount(row);
  int fields = a + DataFieldCount(row);
  std::string text(1, '*');
  text.append(number, digits);
  // Fields are numbered from 1, and the address fields come first.
  for (int f = 1; f <= fields; ++f) {
    char letter = f <= a ? address_letter : data_letter;
    // Each field takes exactly one argument of its letter's type, in field order.
    const char* s = letter == 's' ? va_arg(values, const char*) : nullptr;
    int v = letter == 'd' ? va_arg(values, int) : 0;
    AppendSetField(text, letter, FieldMinDigits(row, f), FieldMaxDigits(row, f), s, v);
  }
  text += '#';
  return CopyOut(text, buffer, size);
}

int VFormatQueryCommand(char* buffer, size_t size, const char* number, va_list values) {
  if (buffer == nullptr || size < 1 || number == nullptr) return -1;
  char letter = buffer[0];
  size_t digits = CommandDigits(number);
  uint16_t index = digits ? LookupCommandRowByCode(number) : kNotAvailableRow;
  if (!IsValueLetter(letter) || index == kNotAvailableRow) return -1;
  const CommandRow& row = RowOf(index);
  std::string text(1, '*');
  text.append(number, digits);
  for (int f = 1; f <= AddressFieldCount(row); ++f) {
    int min = FieldMinDigits(row, f), max = FieldMaxDigits(row, f);
    // A field with minimum 0 and the previous field's maximum is the optional end of a range. It
    // becomes "#" and takes no argument.
    if (f > 1 && min == 0 && max == FieldMaxDigits(row, f - 1)) {
      text += '#';  // the optional end of a range is left empty
      continue;
    }
    const char* s = letter == 's' ? va_arg(values, const char*) : nullptr;
    int v = letter == 'd' ? va_arg(values, int) : 0;
    AppendQueryField(text, letter, min, max, s, v);
  }
  text += '#';
  return CopyOut(text, buffer, size);
}

int FormatSetCommand(char* buffer, size_t size, const char* number, ...) {
  va_list values;
  va_start(values, number);
  int n = VFormatSetCommand(buffer, size, number, values);
  va_end(values);
  return n;
}

int FormatQueryCommand(char* buffer, size_t size, const char* number, ...) {
  va_list values;
  va_start(values, number);
  int n = VFormatQueryCommand(buffer, size, number, values);
  va_end(values);
  return n;
}

int RunFormattedCommand(int terminal, const char* letters, const char* number, char* const* outputs, size_t size, ...) {
  if (letters == nullptr || letters[0] == '\0' || letters[1] == '\0') return -1;
  // Letters go into the first two bytes, where the formatters read them; the rest of the buffer is
  // zero.
  char buffer[kFormattedCommandBytes] = {letters[0], letters[1]};
  va_list values;
  va_start(values, size);
  int n = outputs != nullptr ? VFormatQueryCommand(buffer, sizeof buffer, number, values)
                             : VFormatSetCommand(buffer, sizeof buffer, number, values);
  va_end(values);
  if (n < 0) return -1;
  // Count 0 means `outputs` is a list of buffers of `size` bytes.
  if (outputs != nullptr) return QueryFieldArray(terminal, buffer, outputs, 0, size);
  const char* line = RunCommandOnTerminal(terminal, buffer);
  return line == nullptr ? -1 : 0;
}
