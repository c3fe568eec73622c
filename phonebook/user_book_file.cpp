// Reads a user's book file: the CSV walk, the checks of every row, and the refusals.
#include "phonebook/user_book_file.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "phonebook/records.h"
#include "platform/text.h"

namespace {

constexpr char kQuote = '"';
constexpr char kBlank = ' ';  // passed over around an entry number, and in an empty row
// A number may hold blanks and brackets besides its dial characters, which are dropped; any
// other byte refuses it.
constexpr char kDroppedNumberCharacters[] = " ()";
constexpr char kHighestGroupChar = '7';
// An entry number, position or speed-dial number has one to three digits (the tool writes
// three).
constexpr int kEntryDigits = 3;
// UTF-8: the byte-order mark, and the lead bytes of sequences of 2, 3 and 4 bytes.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr uint8_t kUtf8Lead2 = 0xC2, kUtf8Lead3 = 0xE0, kUtf8Lead4 = 0xF0, kUtf8LastLead = 0xF4;
// Code points of Japanese text: kana (hiragana, katakana and their extension, half-width
// katakana) and kanji (the unified ideographs, extension A, the compatibility ideographs); and
// the full-width forms besides them: the ideographic space and punctuation, full-width ASCII
// and the full-width signs.
struct CodeRange {
  uint32_t first, last;
};
constexpr CodeRange kKanaAndKanji[] = {{0x3040, 0x30FF}, {0x31F0, 0x31FF}, {0xFF66, 0xFF9F},
                                       {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}};
constexpr CodeRange kFullWidthForms[] = {{0x3000, 0x303F}, {0xFF01, 0xFF65}, {0xFFE0, 0xFFE6}};
// UTF-16: the byte-order marks of both byte orders.
constexpr char kUtf16LittleMark[] = "\xFF\xFE";
constexpr char kUtf16BigMark[] = "\xFE\xFF";
// What a spreadsheet's own files begin with: a zip archive (.xlsx) and a compound file (.xls).
constexpr char kZipMark[] = "PK\x03\x04";
constexpr char kCompoundFileMark[] = "\xD0\xCF\x11\xE0";

// A refusal and the place it names.
DataFileResult Refuse(int code, int line = 0, int column = 0) { return {code, line, column}; }

// ---- The rows' fields ---------------------------------------------------------------------

// A number of dial characters, with blanks and brackets, which are dropped; at most 24 dial
// characters.
int CheckNumberField(const char* field, int length) {
  int dial = 0;
  for (int i = 0; i < length; ++i) {
    if (IsDialCharacter(field[i])) ++dial;
    else if (!std::memchr(kDroppedNumberCharacters, field[i], sizeof kDroppedNumberCharacters - 1))
      return kDataFileBadNumber;
  }
  return dial > kNumberChars ? kDataFileNumberTooLong : kDataFileDone;
}

// A kanji name's characters, in order: a first byte followed by a second byte, or a single
// byte that is a character; kDataFileCutCharacter or kDataFileNoCharacter at the first that is
// neither.
int CheckKanjiCharacters(const char* text, int length) {
  for (int i = 0; i < length; ++i) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    if (platform::IsSjisLeadByte(b)) {
      if (i + 1 >= length || !platform::IsSjisTrailByte(static_cast<uint8_t>(text[i + 1])))
        return kDataFileCutCharacter;
      ++i;
    } else if (platform::IsSjisNonCharacter(b)) {
      return kDataFileNoCharacter;
    }
  }
  return kDataFileDone;
}

// A kana name is single-byte: from 0x80 up only half-width katakana. kDataFileNoCharacter or
// kDataFileWideKana at the first byte that is none.
int CheckKanaCharacters(const char* text, int length) {
  for (int i = 0; i < length; ++i) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    if (b < 0x80 || platform::IsSjisHalfWidthKana(b)) continue;
    return platform::IsSjisNonCharacter(b) ? kDataFileNoCharacter : kDataFileWideKana;
  }
  return kDataFileDone;
}

// A control byte: a tab pasted in from two cells, or any other a name cannot show. None of them
// is the trail byte of a double-byte character.
bool HoldsControlByte(const char* text, int length) {
  for (int i = 0; i < length; ++i)
    if (IsControlByte(static_cast<uint8_t>(text[i]))) return true;
  return false;
}

// A name as the book holds it, or a refusal: no NUL, whole characters in the kanji name, no
// control byte, single-byte characters in the kana name, no byte that is no character, at most
// 20 bytes.
int CheckNameField(const char* field, int length, bool kanji) {
  if (std::memchr(field, '\0', static_cast<size_t>(length))) return kDataFileNulInName;
  int characters = kanji ? CheckKanjiCharacters(field, length) : kDataFileDone;
  if (characters != kDataFileDone) return characters;
  if (HoldsControlByte(field, length)) return kDataFileControlInName;
  characters = kanji ? kDataFileDone : CheckKanaCharacters(field, length);
  if (characters != kDataFileDone) return characters;
  return length > kNameChars ? kDataFileNameTooLong : kDataFileDone;
}

// A group: empty (the group of an emptied entry), one digit 0-7, or "0" and one.
bool TakeGroupField(const char* field, int length) {
  auto group = [](char c) { return c >= '0' && c <= kHighestGroupChar; };
  if (length == 2 && field[0] == '0') {
    ++field;
    --length;
  }
  if (length == 0) {
    GroupEditChar = kDefaultGroupChar;
  } else if (length == 1 && group(field[0])) {
    GroupEditChar = field[0];
  } else {
    return false;
  }
  return true;
}

// The edit buffers from a common-book row, or a refusal with the column it names (the first
// is 1).
int TakeCommonRow(const CsvFields& f, int& column) {
  column = 2;
  int taken = CheckNumberField(f.start[1], f.length[1]);
  if (taken != kDataFileDone) return taken;
  // The two names in their column order.
  for (int name = kCommonFirstNameField; name <= kCommonFirstNameField + 1; ++name) {
    column = name + 1;
    taken = CheckNameField(f.start[name], f.length[name], name == CommonKanjiField());
    if (taken != kDataFileDone) return taken;
  }
  TakeCommonNumberAndNames(f);
  column = 5;
  return TakeGroupField(f.start[4], f.length[4]) ? kDataFileDone : kDataFileBadGroup;
}

// The personal books' name columns (the first is 1).
constexpr int kMyKanjiColumn = 4, kMyKanaColumn = 5;

// The edit buffers from a personal-book row, as TakeCommonRow.
int TakeMyRow(const CsvFields& f, int& column) {
  column = 3;
  int taken = CheckNumberField(f.start[2], f.length[2]);
  if (taken != kDataFileDone) return taken;
  column = kMyKanjiColumn;
  taken = CheckNameField(f.start[kMyKanjiColumn - 1], f.length[kMyKanjiColumn - 1], true);
  if (taken != kDataFileDone) return taken;
  column = kMyKanaColumn;
  taken = CheckNameField(f.start[kMyKanaColumn - 1], f.rest, false);
  if (taken != kDataFileDone) return taken;
  TakeMyLine(f);
  return kDataFileDone;
}

// ---- UTF-8 --------------------------------------------------------------------------------

bool InRanges(uint32_t code, const CodeRange* ranges, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (code >= ranges[i].first && code <= ranges[i].last) return true;
  return false;
}
template <size_t N>
bool InRanges(uint32_t code, const CodeRange (&ranges)[N]) {
  return InRanges(code, ranges, N);
}

// What the bytes are as UTF-8.
struct Utf8Reading {
  bool valid = true;  // a UTF-8 reader takes them whole
  bool kana_or_kanji = false;
  bool full_width = false;  // a full-width form other than kana and kanji
};

Utf8Reading ReadAsUtf8(const char* data, size_t size) {
  Utf8Reading r;
  const auto* p = reinterpret_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size;) {
    uint8_t b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t n = b >= kUtf8Lead4 ? 4 : b >= kUtf8Lead3 ? 3 : 2;
    if (b < kUtf8Lead2 || b > kUtf8LastLead || i + n > size) return Utf8Reading{false};
    uint32_t code = b & (0x7F >> n);
    for (size_t j = 1; j < n; ++j) {
      if ((p[i + j] & 0xC0) != 0x80) return Utf8Reading{false};
      code = code << 6 | (p[i + j] & 0x3F);
    }
    // Over-long forms, surrogates and values past the last code point are not UTF-8.
    if ((n == 3 && code < 0x800) || (n == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
      return Utf8Reading{false};
    r.kana_or_kanji = r.kana_or_kanji || InRanges(code, kKanaAndKanji);
    r.full_width = r.full_width || InRanges(code, kFullWidthForms);
    i += n;
  }
  return r;
}

// A name typed or pasted in UTF-8: its bytes read as UTF-8 kana or kanji.
bool ReadsAsUtf8KanaOrKanji(const char* name, size_t size) {
  Utf8Reading r = ReadAsUtf8(name, size);
  return r.valid && r.kana_or_kanji;
}

// ---- The lines ------------------------------------------------------------------------------

// The lines of a body with their line numbers in the file.
struct UserLines {
  LineCursor c;
  int number;        // the file line of the line last read
  std::string text;  // the line last read, its fields decoded
  CsvFields f;
};

// Reads the next line: 1, 0 at the end of the data, or kDataFileBreakInField.
int NextUserLine(UserLines& l) {
  ++l.number;
  bool broken = false;
  if (!NextCsvLine(l.c, l.text, l.f, broken)) return 0;
  return broken ? kDataFileBreakInField : 1;
}

// ---- The books ----------------------------------------------------------------------------

// The value of a field of one to three digits, blanks around them passed over; -1 for any
// other field. `digits` gets the count of digits.
int ShortNumberField(const char* field, int length, int& digits) {
  while (length > 0 && field[0] == kBlank) ++field, --length;
  while (length > 0 && field[length - 1] == kBlank) --length;
  digits = length;
  if (length < 1 || length > kEntryDigits) return -1;
  int value = 0;
  for (int i = 0; i < length; ++i) {
    if (field[i] < '0' || field[i] > '9') return -1;
    value = value * 10 + (field[i] - '0');
  }
  return value;
}

// What a row names: the slot of the book it goes to, or a refusal with its column.
// `short_number` tells that its entry number has fewer digits than the tool writes.
int CommonRowSlot(const CsvFields& f, int& slot, int& column, bool& short_number) {
  int digits = 0;
  column = 1;
  slot = ShortNumberField(f.start[0], f.length[0], digits);
  if (slot < 0) return kDataFileBadEntryNumber;
  if (slot >= static_cast<int>(EntryLimit)) return kDataFileEntryOutOfRange;
  short_number = digits < kEntryDigits;
  return kDataFileDone;
}

int MyRowSlot(const CsvFields& f, int& slot, int& column, bool&) {
  int digits = 0;
  column = 1;
  int position = ShortNumberField(f.start[0], f.length[0], digits);
  if (!IsPagePosition(position)) return kDataFileBadPosition;
  column = 2;
  int number = ShortNumberField(f.start[1], f.length[1], digits);
  if (number < FirstSpeedDial() || number > kLastSpeedDial) return kDataFileEntryOutOfRange;
  slot = (position - kFirstPagePosition) * static_cast<int>(EntryLimit) + number - FirstSpeedDial();
  return kDataFileDone;
}

void StoreCommonRow(int slot) { StoreCommonEntry(slot); }
void StoreMyRow(int slot) {
  int per_position = static_cast<int>(EntryLimit);
  StoreMyEntry(kFirstPagePosition + slot / per_position, FirstSpeedDial() + slot % per_position);
}

int CommonNameColumn(bool kanji) { return (kanji ? CommonKanjiField() : CommonKanaField()) + 1; }
int MyNameColumn(bool kanji) { return kanji ? kMyKanjiColumn : kMyKanaColumn; }

// How a file of each book is read.
struct UserBook {
  int (*slot_of)(const CsvFields& f, int& slot, int& column, bool& short_number);
  int (*take)(const CsvFields& f, int& column);
  void (*store)(int slot);
  int (*name_column)(bool kanji);
  int entry_column;  // the column a slot named twice is refused at
  // The common book: its entry numbers carry leading zeros of their own, which show a
  // spreadsheet's loss; entries below the highest that no row names are emptied.
  bool common;
};
const UserBook kCommonUserBook = {CommonRowSlot, TakeCommonRow, StoreCommonRow, CommonNameColumn, 1, true};
const UserBook kMyUserBook = {MyRowSlot, TakeMyRow, StoreMyRow, MyNameColumn, 2, false};

// A number of digits behind a caller-ID prefix: 184 (the caller's number withheld) or 186 (sent),
// then the number with its 0. It is whole as it stands.
constexpr const char* kCallerIdPrefixes[] = {"1840", "1860"};
bool HasCallerIdPrefix(const char* number) {
  for (const char* prefix : kCallerIdPrefixes)
    if (std::strncmp(number, prefix, std::strlen(prefix)) == 0) return true;
  return false;
}

// A number that a spreadsheet took for a value: digits only, so many that dialled in full it
// would start with 0, yet starting with 1-9. Short ones (117, 1234) and ones with a sign or a
// pause were kept as written.
constexpr size_t kLongestWithoutZero = 8;
bool LostItsZero(const char* number) {
  size_t n = strnlen(number, kNumberChars);
  if (n <= kLongestWithoutZero || number[0] < '1' || number[0] > '9') return false;
  for (size_t i = 0; i < n; ++i)
    if (number[i] < '0' || number[i] > '9') return false;
  return true;
}

// A line that a column line cannot be: one that starts with an entry number or a position.
bool IsRowLine(const CsvFields& f) {
  int digits = 0;
  return ShortNumberField(f.start[0], f.length[0], digits) >= 0;
}

// The name in an edit buffer is not what the book keeps: its filter blanks a symbol in it (the
// rows' checks have refused every other byte the filter changes).
bool SymbolsBlanked(const char* buffer, bool kanji) {
  char kept[kNameFieldBytes];
  std::memcpy(kept, buffer, sizeof kept);
  if (kanji) FilterKanjiName(kept);
  else FilterKanaName(kept);
  return std::memcmp(kept, buffer, sizeof kept) != 0;
}

// The first line and column of a name that a question is about; 0 while none.
struct NamePlace {
  int line = 0, column = 0;
  void Note(int at_line, int at_column) {
    if (line != 0) return;
    line = at_line;
    column = at_column;
  }
};

// Reads a file of `slots` slots: every row is checked, then stored in the order of its slot,
// as the same rows sorted would be. Empty lines and rows of blank fields are passed over, before
// the column line too.
DataFileResult ReadUserBook(UserLines lines, const UserBook& book, int slots, int rules) {
  int got = 0;
  do {
    got = NextUserLine(lines);  // the column line, whatever it holds but a row
  } while (got == 1 && lines.f.blank);
  if (got == 0) return Refuse(kDataFileNoEntries);
  if (got != 1) return Refuse(got, lines.number, lines.f.count);
  if (IsRowLine(lines.f)) return Refuse(kDataFileNoColumnLine, lines.number);
  std::vector<const char*> rows(static_cast<size_t>(slots), nullptr);  // where each slot's row starts
  int highest = -1;
  bool short_entry = false, dial_digit_first = false, zero_first = false, lost_zero = false;
  NamePlace symbols, utf8;
  const bool kanji_first = book.name_column(true) < book.name_column(false);
  for (;;) {
    const char* at = lines.c.p;
    got = NextUserLine(lines);
    if (got == 0) break;
    const CsvFields& f = lines.f;
    if (got != 1) return Refuse(got, lines.number, f.count);
    if (f.blank) continue;
    if (f.count < kFieldsPerLine) return Refuse(kDataFileMissingField, lines.number, f.count + 1);
    if (f.extra != 0) return Refuse(kDataFileExtraField, lines.number, f.extra);
    int slot = 0, column = 0;
    bool short_number = false;
    int taken = book.slot_of(f, slot, column, short_number);
    if (taken != kDataFileDone) return Refuse(taken, lines.number, column);
    if (rows[slot]) return Refuse(kDataFileRepeatedEntry, lines.number, book.entry_column);
    taken = book.take(f, column);
    if (taken != kDataFileDone) return Refuse(taken, lines.number, column);
    rows[slot] = at;
    if (slot > highest) highest = slot;
    short_entry = short_entry || short_number;
    if (!HasCallerIdPrefix(NumberEditBuffer)) {
      if (NumberEditBuffer[0] >= '1' && NumberEditBuffer[0] <= '9') dial_digit_first = true;
      if (NumberEditBuffer[0] == '0') zero_first = true;
      lost_zero = lost_zero || LostItsZero(NumberEditBuffer);
    }
    // The two names in their column order.
    for (bool kanji : {kanji_first, !kanji_first})
      if (SymbolsBlanked(kanji ? KanjiEditBuffer : KanaEditBuffer, kanji))
        symbols.Note(lines.number, book.name_column(kanji));
    // Only the kanji name: the kana name's checks have refused every lead byte of UTF-8 kana and
    // kanji.
    if (ReadsAsUtf8KanaOrKanji(KanjiEditBuffer, strnlen(KanjiEditBuffer, kNameChars)))
      utf8.Note(lines.number, book.name_column(true));
  }
  if (highest < 0) return Refuse(kDataFileNoEntries);
  if (rules & kReadCheckLostZeros) {
    if (book.common && short_entry && dial_digit_first) return Refuse(kDataFileZerosLost);
    if (lost_zero || (!book.common && dial_digit_first && !zero_first)) return Refuse(kDataFileNumberZerosLost);
  }
  if ((rules & kReadCheckUtf8Names) && utf8.line != 0) return Refuse(kDataFileUtf8Name, utf8.line, utf8.column);
  if ((rules & kReadCheckSymbols) && symbols.line != 0)
    return Refuse(kDataFileSymbolsBlanked, symbols.line, symbols.column);

  int next = 0;  // the common book: the lowest entry not stored yet
  for (int slot = 0; slot <= highest; ++slot) {
    if (!rows[slot]) continue;
    lines.c.p = rows[slot];
    NextUserLine(lines);
    int column = 0;
    book.take(lines.f, column);
    book.store(slot);
    if (book.common)
      for (; next < slot; ++next) StoreEmptyCommonEntry(next);
    next = slot + 1;
  }
  return {};
}

UserLines StartLines(const char* data, size_t size, int first_line) {
  return UserLines{{data, data + size}, first_line - 1, {}, {}};
}

// ---- The whole file -----------------------------------------------------------------------

// Text in UTF-8 rather than Shift-JIS: a UTF-8 reader takes it whole and finds Japanese in it.
// Half-width katakana in Shift-JIS may be UTF-8 too (ﾕｷ is U+0577), but never kana, kanji or
// full-width forms.
bool IsUtf8Text(const char* data, size_t size) {
  Utf8Reading r = ReadAsUtf8(data, size);
  return r.valid && (r.kana_or_kanji || r.full_width);
}

// The data start with the bytes of `mark`.
template <size_t N>
bool StartsWith(const char* data, size_t size, const char (&mark)[N]) {
  return size >= N - 1 && std::memcmp(data, mark, N - 1) == 0;
}

// Text in UTF-16: a byte-order mark, or two digits one after the other as UTF-16 characters of
// either byte order (each with a NUL byte beside it, at a character's place). Every book has
// them, in its entry numbers or positions; a NUL typed between two digits is no such pair.
bool IsUtf16Text(const char* data, size_t size) {
  if (StartsWith(data, size, kUtf16LittleMark) || StartsWith(data, size, kUtf16BigMark)) return true;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  constexpr size_t kTwoCharacters = 4;
  for (size_t i = 0; i + kTwoCharacters <= size; i += 2) {
    const char* p = data + i;
    if (digit(p[0]) && p[1] == '\0' && digit(p[2]) && p[3] == '\0') return true;
    if (p[0] == '\0' && digit(p[1]) && p[2] == '\0' && digit(p[3])) return true;
  }
  return false;
}

// A spreadsheet's own file format rather than text.
bool IsSpreadsheetForm(const char* data, size_t size) {
  return StartsWith(data, size, kZipMark) || StartsWith(data, size, kCompoundFileMark);
}

}  // namespace

// (Neither a quote nor a comma is ever the trail byte of a double-byte character.)
bool NextCsvLine(LineCursor& c, std::string& text, CsvFields& f, bool& broken) {
  if (c.p >= c.end) return false;
  text.clear();
  broken = false;
  f.extra = 0;
  f.blank = true;
  size_t starts[kKeptFields + 1] = {};
  int field = 0;
  bool field_start = true, quoted = false;
  auto keep = [&](char ch) {
    text += ch;
    if (ch == kBlank) return;
    f.blank = false;
    if (field >= kFieldsPerLine && f.extra == 0) f.extra = field + 1;
  };
  while (c.p < c.end) {
    char ch = *c.p++;
    if (quoted) {
      if (ch == '\r' || ch == '\n') {
        broken = true;
        break;
      }
      if (ch != kQuote) {
        keep(ch);
      } else if (c.p < c.end && *c.p == kQuote) {
        keep(kQuote);
        ++c.p;
      } else {
        quoted = false;
      }
      continue;
    }
    if (ch == '\n') break;
    if (ch == '\r') {
      if (c.p < c.end && *c.p == '\n') ++c.p;
      break;
    }
    if (ch == kQuote && field_start) {
      quoted = true;
      field_start = false;
      continue;
    }
    field_start = ch == ',';
    if (!field_start) {
      keep(ch);
      continue;
    }
    if (++field <= kKeptFields) starts[field] = text.size() + 1;
    text += ch;
  }
  f.count = field + 1;
  for (int i = 0; i < kKeptFields; ++i) {
    size_t start = i < f.count ? starts[i] : text.size();
    size_t stop = i + 1 < f.count ? starts[i + 1] - 1 : text.size();  // at its comma
    f.start[i] = text.data() + start;
    f.length[i] = static_cast<int>(stop - start);
  }
  f.rest = f.length[kFieldsPerLine - 1];
  return true;
}

int UserFileRefusal(const char* data, size_t size, bool too_large) {
  if (IsSpreadsheetForm(data, size)) return kDataFileSpreadsheetForm;
  if (IsUtf16Text(data, size)) return kDataFileNotShiftJis;
  if (too_large) return kDataFileTooLarge;
  if (StartsWith(data, size, kUtf8Mark) || IsUtf8Text(data, size)) return kDataFileNotShiftJis;
  return kDataFileDone;
}

DataFileResult ReadUserCommonBook(const char* data, size_t size, int rules, int first_line) {
  if (!CountFreeEntries(0)) return {};
  return ReadUserBook(StartLines(data, size, first_line), kCommonUserBook, static_cast<int>(EntryLimit), rules);
}

DataFileResult ReadUserMyBook(const char* data, size_t size, int rules, int first_line) {
  if (!CountFreeEntries(kFirstPagePosition)) return {};
  constexpr int kPositions = kLastPagePosition - kFirstPagePosition + 1;
  return ReadUserBook(StartLines(data, size, first_line), kMyUserBook, kPositions * static_cast<int>(EntryLimit),
                      rules);
}
