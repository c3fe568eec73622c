// Saves and loads the local data files: header line, then CSV body or listing rows.
#include "phonebook/data_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/command_text.h"
#include "engine/image.h"
#include "engine/reset.h"
#include "phonebook/listing_rows.h"
#include "phonebook/listings.h"
#include "phonebook/records.h"
#include "platform/files.h"
#include "platform/system.h"

char HeaderText1[kHeaderText1Width];
char HeaderText2[kHeaderText2Width];
char HeaderText3[kHeaderText3Width];
char HeaderText4[kHeaderText4Width];
char HeaderText5[kHeaderText5Width];
char HeaderText6[kHeaderText6Width];

const char* WorkFolderPtr = "";
const char* FileNamePtr = "";
int32_t ColumnOrderFlag = 0;

ScopedDataFileTarget::ScopedDataFileTarget(const char* folder, const char* name, int32_t order)
    : folder_(WorkFolderPtr), name_(FileNamePtr), order_(ColumnOrderFlag) {
  WorkFolderPtr = folder;
  FileNamePtr = name;
  ColumnOrderFlag = order;
}

ScopedDataFileTarget::~ScopedDataFileTarget() {
  WorkFolderPtr = folder_;
  FileNamePtr = name_;
  ColumnOrderFlag = order_;
}
int DataFileRefusedLine = 0;
int DataFileRefusedColumn = 0;

namespace {

// The header texts with their widths and columns in the header line, and where a user's header
// line read as CSV holds them: the field (the time is field 0) and the offset inside it. The
// third and the fourth text share a field, as the tool writes them.
struct HeaderField {
  char* text;
  int width;
  int column;
  int field;
  int offset;
};
const HeaderField kHeaderFields[] = {
    {HeaderText1, kHeaderText1Width, kHeaderText1Column, 1, 0},
    {HeaderText2, kHeaderText2Width, kHeaderText2Column, 2, 0},
    {HeaderText3, kHeaderText3Width, kHeaderText3Column, 3, 0},
    {HeaderText4, kHeaderText4Width, kHeaderText4Column, 3, kHeaderText4Column - kHeaderText3Column},
    {HeaderText5, kHeaderText5Width, kHeaderText5Column, 4, 0},
    {HeaderText6, kHeaderText6Width, kHeaderText6Column, 5, 0},
};

// The tool's local copies: a file whose first byte is the first digit of a year starts with a
// header line of 192 bytes.
constexpr char kHeaderLineMark = '2';
// A user's file: the first line is the header line when its first field is the save time. Its
// texts are taken by column when its commas stand at the tool's columns (the last at 185),
// otherwise field by field.
constexpr int kHeaderFormBytes = 186;

// The column names of the two CSV forms, in column order; the common book's with the kana name
// first (ColumnOrderFlag 0), its third and fourth swapped for the kanji name first.
constexpr int kFieldsPerLine = 5;
constexpr const char* kCommonColumnNames[kFieldsPerLine] = {"短縮番号", "電話番号", "カナ名称", "漢字名称",
                                                            "グループ番号"};
constexpr const char* kMyBookColumnNames[kFieldsPerLine] = {"収容位置", "短縮番号", "電話番号", "漢字名称", "カナ名称"};
constexpr int kCommonFirstNameField = 2;  // the field of the name that comes first
constexpr char kLineEnd[] = "\r\n";

// Readers: the longest line each reads from a local copy (the rest of a longer line is
// skipped), the first data line they accept, and the characters a number keeps. A user's file
// may hold blanks and brackets in a number too, which are dropped; any other byte refuses it.
constexpr int kCommonLineLimit = 79;
constexpr int kMyBookLineLimit = 96;
constexpr char kFirstCommonLine[] = "000";
constexpr char kFirstCommonLineShort[] = "0,";  // the entry number without its zeros
constexpr char kFirstMyLine[] = "101";
constexpr char kDialCharacters[] = "#*-0123456789MP";
constexpr char kDroppedNumberCharacters[] = " ()";
constexpr char kDefaultGroupChar = '1';  // the group of an emptied entry
constexpr char kHighestGroupChar = '7';
constexpr char kQuote = '"';
constexpr char kBlank = ' ';  // passed over around a user's entry number, and in an empty row
// A user's row: an entry number, position or speed-dial number has one to three digits (the
// tool writes three).
constexpr int kEntryDigits = 3;
// Fields a CSV line keeps: a row's five, or the header line's time and its five text fields.
constexpr int kKeptFields = 6;
// A Ctrl-Z as the last byte of a user's file ends the file.
constexpr char kEndOfFileMark = '\x1A';
// Half-width katakana, the only bytes from 0x80 up that a user's kana name may hold.
constexpr uint8_t kFirstHalfWidthKana = 0xA1;
constexpr uint8_t kLastHalfWidthKana = 0xDF;
bool IsHalfWidthKana(uint8_t b) { return b >= kFirstHalfWidthKana && b <= kLastHalfWidthKana; }
// The control bytes a user's name may not hold besides NUL.
constexpr uint8_t kFirstControlByte = 0x01, kLastControlByte = 0x1F, kDeleteByte = 0x7F;
// Shift-JIS: the bytes that may lead a double-byte character, and its trail bytes.
bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrailByte(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }
// UTF-8: the byte-order mark, and the lead bytes of sequences of 2, 3 and 4 bytes.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr uint8_t kUtf8Lead2 = 0xC2, kUtf8Lead3 = 0xE0, kUtf8Lead4 = 0xF0, kUtf8LastLead = 0xF4;
// UTF-16: the byte-order marks of both byte orders.
constexpr char kUtf16LittleMark[] = "\xFF\xFE";
constexpr char kUtf16BigMark[] = "\xFE\xFF";
// What a spreadsheet's own files begin with: a zip archive (.xlsx) and a compound file (.xls).
constexpr char kZipMark[] = "PK\x03\x04";
constexpr char kCompoundFileMark[] = "\xD0\xCF\x11\xE0";

constexpr int kListingBytes = kListingRowCount * kListingRowBytes;
static_assert(kListingBytes == kUserFileMaxBytes, "a user's file is read whole into the listing rows");
constexpr int kFirstSpeedDial = 980;  // the personal books' first speed-dial number

void BlankListingRows() { std::memset(ListingRows, ' ', sizeof ListingRows); }
void BlankRowsFrom(int row) {
  std::memset(ListingRows[row], ' ', static_cast<size_t>(kListingRowCount - row) * kListingRowBytes);
}

// ---- Writing ------------------------------------------------------------------------------

// One field of a CSV line: a row's text of up to `width` bytes, ending at a NUL, after a
// fixed prefix.
struct CsvColumn {
  int column;
  int width;
  const char* prefix;
};

// The column line of the book `kind`, then one line of five fields from each row up to the first
// blank row.
void WriteRowsCsv(std::string& out, int kind, const CsvColumn (&columns)[kFieldsPerLine]) {
  for (int place = 1; place <= kFieldsPerLine; ++place) {
    if (place > 1) out += ',';
    out += BookColumnName(kind, ColumnOrderFlag, place);
  }
  out += kLineEnd;
  for (const char* row : ListingRows) {
    if (row[kRowEntryColumn] == ' ') break;
    for (const CsvColumn& c : columns) {
      if (&c != columns) out += ',';
      out += c.prefix;
      out.append(row + c.column, strnlen(row + c.column, c.width));
    }
    out += kLineEnd;
  }
}

// ---- Reading ------------------------------------------------------------------------------

// A walk over the lines of a body. A line ends at CR LF (a lone LF too, or the end of the data).
struct LineCursor {
  const char* p;
  const char* end;
};

// Copies the next line, at most `limit` bytes of it, into `line` (NUL-terminated) and moves past
// its line end; the rest of a longer line is skipped. False at the end of the data.
bool NextLine(LineCursor& c, char* line, int limit) {
  if (c.p >= c.end) return false;
  int n = 0;
  while (c.p < c.end && *c.p != '\r' && *c.p != '\n') {
    if (n < limit) line[n++] = *c.p;
    ++c.p;
  }
  line[n] = '\0';
  while (c.p < c.end && *c.p != '\n') ++c.p;  // the LF after a CR (or what follows a lone CR)
  if (c.p < c.end) ++c.p;
  return true;
}

// The fields of a line. A local copy's line keeps five; a user's line keeps kKeptFields and
// tells what lies past them. `rest` is the personal books' kana name: in a local copy from
// field 5's start to the end of the line, in a user's file field 5 alone.
struct CsvFields {
  const char* start[kKeptFields];
  int length[kKeptFields];
  int rest;
  int count;   // a user's line: its fields
  int extra;   // a user's line: the place of the first field past the five that holds more
               // than blanks (the first field is 1); 0 when there is none
  bool blank;  // a user's line: no field holds more than blanks
};

// A local copy's line split at its first four commas: fields 1-4 end at their comma, field 5 is
// the rest.
CsvFields SplitFields(const char* line) {
  CsvFields f{};
  const char* p = line;
  for (int i = 0; i < kFieldsPerLine; ++i) {
    f.start[i] = p;
    const char* stop = (i < kFieldsPerLine - 1) ? std::strchr(p, ',') : nullptr;
    if (!stop) stop = p + std::strlen(p);
    f.length[i] = static_cast<int>(stop - p);
    p = (*stop == ',') ? stop + 1 : stop;
  }
  f.rest = f.length[kFieldsPerLine - 1];
  return f;
}

// A user's line read whole as CSV: a field that starts with a quote runs to its closing quote
// ("" inside it is one quote, bytes after the closing quote stay in the field), and a line ends
// at CR LF, at LF or at a CR alone outside quotes. The fields are kept decoded in `text`, one
// comma between two. A quoted field that reaches a line break sets `broken`: the file is
// refused, so the line is read no further.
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

// The lines of a body as the rules read them, with their line numbers in the file.
struct BookLines {
  LineCursor c;
  bool csv;          // a user's file: whole lines of CSV
  int limit;         // a local copy: the bytes of a line that are read
  int number;        // the file line of the line last read
  std::string text;  // the line last read (a user's file: its fields decoded)
  CsvFields f;
};

BookLines StartLines(const char* data, size_t size, int rules, int limit, int first_line) {
  BookLines l{{data, data + size}, (rules & kReadCheckFields) != 0, limit, first_line - 1, {}, {}};
  return l;
}

// Reads the next line: 1, 0 at the end of the data, or kDataFileBreakInField.
int NextBookLine(BookLines& l) {
  ++l.number;
  if (l.csv) {
    bool broken = false;
    if (!NextCsvLine(l.c, l.text, l.f, broken)) return 0;
    return broken ? kDataFileBreakInField : 1;
  }
  l.text.resize(static_cast<size_t>(l.limit) + 1);
  if (!NextLine(l.c, l.text.data(), l.limit)) return 0;
  l.f = SplitFields(l.text.c_str());
  return 1;
}

// A local copy's line as a C text.
const char* LineText(const BookLines& l) { return l.text.c_str(); }

// Records the line and the column a refusal names and returns the refusal.
int Refuse(int code, int line, int column = 0) {
  DataFileRefusedLine = line;
  DataFileRefusedColumn = column;
  return code;
}

bool InSet(const char* set, size_t size, char c) { return std::memchr(set, c, size - 1) != nullptr; }

// Keeps the dial characters of a number field, at most 24 of them. Checked, blanks and brackets
// are dropped, any other byte refuses the field and so do more than 24 dial characters;
// unchecked, every other byte is dropped and the rest cut.
int TakeNumberField(const char* field, int length, bool checked) {
  std::memset(NumberEditBuffer, 0, sizeof NumberEditBuffer);
  int n = 0, dial = 0;
  for (int i = 0; i < length; ++i) {
    if (InSet(kDialCharacters, sizeof kDialCharacters, field[i])) {
      if (n < kNumberChars) NumberEditBuffer[n++] = field[i];
      ++dial;
    } else if (checked && !InSet(kDroppedNumberCharacters, sizeof kDroppedNumberCharacters, field[i])) {
      return kDataFileBadNumber;
    }
  }
  return checked && dial > kNumberChars ? kDataFileNumberTooLong : kDataFileDone;
}

// The kanji name: the first 20 bytes unchanged, without a double-byte character cut in half at
// the end. Bytes that may be lead bytes are counted back from the last; an odd run means the
// last byte is a lead byte without its trail.
void TakeKanjiField(const char* field, int length) {
  std::memset(KanjiEditBuffer, 0, sizeof KanjiEditBuffer);
  int n = length < kNameChars ? length : kNameChars;
  std::memcpy(KanjiEditBuffer, field, n);
  if (n < kNameChars) return;
  int i = kNameChars - 1;
  while (i >= 0 && IsLeadByte(static_cast<uint8_t>(KanjiEditBuffer[i]))) --i;
  if (i >= 0 && i % 2 == 0) KanjiEditBuffer[kNameChars - 1] = '\0';
}

// A user's kana name is single-byte: from 0x80 up only half-width katakana.
bool KanaFieldSingleByte(const char* field, int length) {
  for (int i = 0; i < length; ++i) {
    uint8_t b = static_cast<uint8_t>(field[i]);
    if (b >= 0x80 && !IsHalfWidthKana(b)) return false;
  }
  return true;
}

// Every lead byte of the text is followed, inside it, by a trail byte.
bool WholeCharacters(const char* text, int length) {
  for (int i = 0; i < length; ++i) {
    if (!IsLeadByte(static_cast<uint8_t>(text[i]))) continue;
    if (i + 1 >= length || !IsTrailByte(static_cast<uint8_t>(text[i + 1]))) return false;
    ++i;
  }
  return true;
}

// A control byte: a tab pasted in from two cells, or any other a name cannot show. None of them
// is the trail byte of a double-byte character.
bool HoldsControlByte(const char* text, int length) {
  for (int i = 0; i < length; ++i) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    if ((b >= kFirstControlByte && b <= kLastControlByte) || b == kDeleteByte) return true;
  }
  return false;
}

// A user's name as the book holds it, or a refusal: no NUL, whole characters in the kanji name,
// no control byte, single-byte characters in the kana name, at most 20 bytes.
int CheckNameField(const char* field, int length, bool kanji) {
  if (std::memchr(field, '\0', static_cast<size_t>(length))) return kDataFileNulInName;
  if (kanji && !WholeCharacters(field, length)) return kDataFileCutCharacter;
  if (HoldsControlByte(field, length)) return kDataFileControlInName;
  if (!kanji && !KanaFieldSingleByte(field, length)) return kDataFileWideKana;
  return length > kNameChars ? kDataFileNameTooLong : kDataFileDone;
}

// The kana name, at most 20 bytes: single-byte characters pass, a double-byte character becomes
// two blanks. In the common book any other byte ends the name; in the personal books it passes.
void TakeKanaField(const char* field, int length, bool other_bytes_end) {
  std::memset(KanaEditBuffer, 0, sizeof KanaEditBuffer);
  if (length > kNameChars) length = kNameChars;
  int n = 0;
  for (int i = 0; i < length && n < kNameChars; ++i) {
    uint8_t b = static_cast<uint8_t>(field[i]);
    if (b >= 0x80 && b <= 0xA0) {
      KanaEditBuffer[n++] = ' ';
      if (n < kNameChars) KanaEditBuffer[n++] = ' ';
      ++i;
    } else if ((b >= 0x20 && b <= 0x7F) || IsHalfWidthKana(b) || !other_bytes_end) {
      KanaEditBuffer[n++] = static_cast<char>(b);
    } else {
      break;
    }
  }
}

// The group: "0" and a digit, or a digit alone; "0" without a digit after it is group 0, and a
// field without a digit is the group of an emptied entry.
char TakeGroupField(const char* field, int length) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (length >= 1 && field[0] == '0') return (length >= 2 && digit(field[1])) ? field[1] : '0';
  if (length >= 1 && digit(field[0])) return field[0];
  return kDefaultGroupChar;
}

// A user's group: empty (the group of an emptied entry), one digit 0-7, or "0" and one.
bool TakeCheckedGroupField(const char* field, int length) {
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

void StoreEmptyCommonEntry(int entry) {
  std::memset(NumberEditBuffer, 0, sizeof NumberEditBuffer);
  std::memset(KanaEditBuffer, 0, sizeof KanaEditBuffer);
  std::memset(KanjiEditBuffer, 0, sizeof KanjiEditBuffer);
  GroupEditChar = kDefaultGroupChar;
  StoreCommonEntry(entry);
}

// The edit buffers from a common-book line; 0 or the refusal of a user's file, with the column
// it names (the first is 1).
int TakeCommonLine(const CsvFields& f, bool checked, int& column) {
  int kanji = ColumnOrderFlag == 1 ? kCommonFirstNameField : kCommonFirstNameField + 1;
  int kana = ColumnOrderFlag == 1 ? kCommonFirstNameField + 1 : kCommonFirstNameField;
  column = 2;
  int taken = TakeNumberField(f.start[1], f.length[1], checked);
  if (taken != kDataFileDone) return taken;
  // The two names in their column order.
  for (int name = kCommonFirstNameField; checked && name <= kCommonFirstNameField + 1; ++name) {
    column = name + 1;
    taken = CheckNameField(f.start[name], f.length[name], name == kanji);
    if (taken != kDataFileDone) return taken;
  }
  TakeKanjiField(f.start[kanji], f.length[kanji]);
  TakeKanaField(f.start[kana], f.length[kana], true);
  column = 5;
  if (!checked) {
    GroupEditChar = TakeGroupField(f.start[4], f.length[4]);
  } else if (!TakeCheckedGroupField(f.start[4], f.length[4])) {
    return kDataFileBadGroup;
  }
  return kDataFileDone;
}

// The edit buffers from a personal-book line (the kana name is its `rest`), as TakeCommonLine.
int TakeMyLine(const CsvFields& f, bool checked, int& column) {
  column = 3;
  int taken = TakeNumberField(f.start[2], f.length[2], checked);
  if (taken != kDataFileDone) return taken;
  if (checked) {
    column = 4;
    taken = CheckNameField(f.start[3], f.length[3], true);
    if (taken != kDataFileDone) return taken;
    column = 5;
    taken = CheckNameField(f.start[4], f.rest, false);
    if (taken != kDataFileDone) return taken;
  }
  TakeKanjiField(f.start[3], f.length[3]);
  TakeKanaField(f.start[4], f.rest, false);
  return kDataFileDone;
}

// The personal books' first speed-dial number for the entries a position holds (980).
int FirstSpeedDial() { return kLastSpeedDial + 1 - static_cast<int>(EntryLimit); }

// ---- A local copy: the lines in the order the unit's files hold them --------------------------

// Passes over the column line; true when the first data line, not read yet, starts with one of
// the two texts (`other` may be nullptr).
bool StartBody(BookLines& lines, const char* first, const char* other) {
  if (NextBookLine(lines) != 1) return false;  // the column line, whatever it holds
  BookLines probe = lines;
  if (NextBookLine(probe) != 1) return false;
  const char* line = LineText(probe);
  return std::strncmp(line, first, std::strlen(first)) == 0 ||
         (other && std::strncmp(line, other, std::strlen(other)) == 0);
}

// The common book's entry lines: each line is stored as the entry it names, the entries skipped
// before it emptied.
void ReadCommonLines(BookLines lines) {
  const int limit = static_cast<int>(EntryLimit);
  int k = 0;  // the entry the next line is expected to hold
  int column = 0;
  while (k < limit && NextBookLine(lines) == 1) {
    // A line without an entry number (an empty one too) holds no entry: it would read as 0.
    const char* line = LineText(lines);
    if (line[0] < '0' || line[0] > '9') continue;
    int e = ParseDecimalPrefix(line);
    if (e >= limit) {
      for (int i = k; i < limit; ++i) StoreEmptyCommonEntry(i);
      break;
    }
    TakeCommonLine(lines.f, false, column);
    StoreCommonEntry(e);
    for (int i = k; i < e; ++i) StoreEmptyCommonEntry(i);
    k = (e > k ? e : k) + 1;
  }
}

// The personal books' lines: 20 lines for each position, placed by their order within the
// position, not by the number they carry.
void ReadMyLines(BookLines lines) {
  const int per_position = static_cast<int>(EntryLimit);
  const int first_number = FirstSpeedDial();
  int column = 0;
  for (int p = kFirstPagePosition; p <= kLastPagePosition; ++p) {
    for (int k = 0; k < per_position; ++k) {
      if (NextBookLine(lines) != 1) return;
      if (ParseDecimalPrefix(LineText(lines)) != p) continue;
      TakeMyLine(lines.f, false, column);
      StoreMyEntry(p, first_number + k);
    }
  }
}

// ---- A user's file: every row read whole, in any order ---------------------------------------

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

// What a user's row names: the slot of the book it goes to, or a refusal with its column.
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

// How a user's file of each book is read.
struct UserBook {
  int (*slot_of)(const CsvFields& f, int& slot, int& column, bool& short_number);
  int (*take)(const CsvFields& f, bool checked, int& column);
  void (*store)(int slot);
  int entry_column;  // the column a slot named twice is refused at
  // The common book: its entry numbers carry leading zeros of their own, which show a
  // spreadsheet's loss; entries below the highest that no row names are emptied.
  bool common;
};
const UserBook kCommonUserBook = {CommonRowSlot, TakeCommonLine, StoreCommonRow, 1, true};
const UserBook kMyUserBook = {MyRowSlot, TakeMyLine, StoreMyRow, 2, false};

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

// Reads a user's file of `slots` slots: every row is checked, then stored in the order of its
// slot, as the same rows sorted would be. Empty lines and rows of blank fields are passed over.
int ReadUserBook(BookLines lines, const UserBook& book, int slots, int rules) {
  int got = NextBookLine(lines);  // the column line, whatever it holds but a row
  if (got == 0) return kDataFileNoEntries;
  if (got != 1) return Refuse(got, lines.number, lines.f.count);
  if (IsRowLine(lines.f)) return Refuse(kDataFileNoColumnLine, lines.number);
  std::vector<const char*> rows(static_cast<size_t>(slots), nullptr);  // where each slot's row starts
  int highest = -1;
  bool short_entry = false, dial_digit_first = false, zero_first = false, lost_zero = false;
  for (;;) {
    const char* at = lines.c.p;
    got = NextBookLine(lines);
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
    taken = book.take(f, true, column);
    if (taken != kDataFileDone) return Refuse(taken, lines.number, column);
    rows[slot] = at;
    if (slot > highest) highest = slot;
    short_entry = short_entry || short_number;
    if (NumberEditBuffer[0] >= '1' && NumberEditBuffer[0] <= '9') dial_digit_first = true;
    if (NumberEditBuffer[0] == '0') zero_first = true;
    lost_zero = lost_zero || LostItsZero(NumberEditBuffer);
  }
  if (highest < 0) return kDataFileNoEntries;
  if (rules & kReadCheckLostZeros) {
    if (book.common && short_entry && dial_digit_first) return Refuse(kDataFileZerosLost, 0);
    if (lost_zero || (!book.common && dial_digit_first && !zero_first)) return Refuse(kDataFileNumberZerosLost, 0);
  }

  int next = 0;  // the common book: the lowest entry not stored yet
  for (int slot = 0; slot <= highest; ++slot) {
    if (!rows[slot]) continue;
    lines.c.p = rows[slot];
    NextBookLine(lines);
    int column = 0;
    book.take(lines.f, true, column);
    book.store(slot);
    if (book.common)
      for (; next < slot; ++next) StoreEmptyCommonEntry(next);
    next = slot + 1;
  }
  return kDataFileDone;
}

// Text that a UTF-8 reader takes whole, with at least one character of several bytes.
bool IsUtf8Text(const char* data, size_t size) {
  const auto* p = reinterpret_cast<const uint8_t*>(data);
  bool several = false;
  for (size_t i = 0; i < size;) {
    uint8_t b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t n = b >= kUtf8Lead4 ? 4 : b >= kUtf8Lead3 ? 3 : 2;
    if (b < kUtf8Lead2 || b > kUtf8LastLead || i + n > size) return false;
    uint32_t code = b & (0x7F >> n);
    for (size_t j = 1; j < n; ++j) {
      if ((p[i + j] & 0xC0) != 0x80) return false;
      code = code << 6 | (p[i + j] & 0x3F);
    }
    // Over-long forms, surrogates and values past the last code point are not UTF-8.
    if ((n == 3 && code < 0x800) || (n == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
      return false;
    several = true;
    i += n;
  }
  return several;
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

// ---- Files --------------------------------------------------------------------------------

// Reads up to `capacity` bytes; -1 on a read error.
long ReadUpTo(int fd, char* data, size_t capacity) {
  size_t total = 0;
  while (total < capacity) {
    long n = platform::ReadFromFile(fd, data + total, capacity - total);
    if (n < 0) return -1;
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  return static_cast<long>(total);
}

// The header line and the rows of a file read in: the header texts are taken only once the
// whole file has been read (and, for a user's file, has passed).
struct LoadedFile {
  char header[kHeaderLineBytes];  // the header texts stand at the tool's columns
  long header_bytes = 0;          // 0 when the file has no header line
  const char* body = nullptr;     // in the listing rows
  long body_bytes = 0;
  int body_line = 1;       // the file line the body starts on
  long file_bytes = 0;     // a user's file: every byte read, from its first
  bool too_large = false;  // a user's file: longer than the listing rows
};

// The whole characters of a text that lie inside its bytes [from, to): the first byte of the
// first and one past the last byte of the last (both 0 when there is none). A lead byte goes
// with the byte after it; a lead byte that ends the text is no character.
void WholeCharactersWithin(const char* text, int length, int from, int to, int& first, int& last) {
  first = last = -1;
  for (int i = 0; i < length && i < to;) {
    int width = IsLeadByte(static_cast<uint8_t>(text[i])) ? 2 : 1;
    if (i + width > length || i + width > to) break;
    if (i >= from) {
      if (first < 0) first = i;
      last = i + width;
    }
    i += width;
  }
  if (first < 0) first = last = 0;
}

bool IsTimeField(const CsvFields& f) {
  if (f.length[0] != kHeaderTimeDigits) return false;
  for (int i = 0; i < kHeaderTimeDigits; ++i)
    if (f.start[0][i] < '0' || f.start[0][i] > '9') return false;
  return true;
}

// A user's file: the whole file goes into the rows. A first line whose first field, read as CSV,
// is the save time is the header line, up to its line end. Its texts are taken at the tool's
// columns when its commas stand there; otherwise field by field, each cut to its width at a
// whole character, and laid at those columns.
void FindHeaderLine(LoadedFile& file, const char* rows, long size) {
  file.body = rows;
  file.body_bytes = size;
  file.file_bytes = size;
  long line = 0;
  while (line < size && rows[line] != '\r' && rows[line] != '\n') ++line;
  LineCursor c{rows, rows + line};
  std::string text;
  CsvFields f{};
  bool broken = false;
  if (!NextCsvLine(c, text, f, broken) || !IsTimeField(f)) return;
  bool at_columns = line >= kHeaderFormBytes;
  for (int column : kHeaderCommaColumns) at_columns = at_columns && rows[column] == ',';
  if (at_columns) {
    file.header_bytes = line < kHeaderLineBytes ? line : kHeaderLineBytes;
    std::memcpy(file.header, rows, static_cast<size_t>(file.header_bytes));
  } else {
    std::memset(file.header, 0, sizeof file.header);
    for (const HeaderField& h : kHeaderFields) {
      int first = 0, last = 0;
      WholeCharactersWithin(f.start[h.field], f.length[h.field], h.offset, h.offset + h.width, first, last);
      std::memcpy(file.header + h.column, f.start[h.field] + first, static_cast<size_t>(last - first));
    }
    file.header_bytes = kHeaderLineBytes;
  }
  long next = line;
  if (next < size && rows[next] == '\r') ++next;
  if (next < size && rows[next] == '\n') ++next;
  file.body = rows + next;
  file.body_bytes = size - next;
  file.body_line = 2;
}

bool ReadDataFile(const std::string& path, LoadedFile& file, bool user_file) {
  int fd = platform::OpenFileForReading(path);
  if (fd < 0) return false;
  char* rows = &ListingRows[0][0];
  BlankListingRows();
  if (user_file) {
    long size = ReadUpTo(fd, rows, kListingBytes);
    char beyond = 0;
    long more = size == kListingBytes ? ReadUpTo(fd, &beyond, 1) : 0;
    platform::CloseFile(fd);
    if (size < 0 || more < 0) return false;
    file.too_large = more > 0;
    if (size > 0 && rows[size - 1] == kEndOfFileMark) --size;
    FindHeaderLine(file, rows, size);
    return true;
  }
  long first = ReadUpTo(fd, file.header, kHeaderLineBytes);
  long rest = 0;
  if (first > 0 && file.header[0] == kHeaderLineMark) {
    file.header_bytes = first;
    rest = ReadUpTo(fd, rows, kListingBytes);
  } else if (first >= 0) {
    std::memcpy(rows, file.header, static_cast<size_t>(first));
    rest = ReadUpTo(fd, rows + first, kListingBytes - static_cast<size_t>(first));
    if (rest >= 0) rest += first;
  }
  platform::CloseFile(fd);
  if (first < 0 || rest < 0) return false;
  file.body = rows;
  file.body_bytes = rest;
  return true;
}

// Why a user's file cannot be a book file at all, before any of its rows is read; 0 when it may
// be one. What its first bytes show goes before its size.
int UserFileRefusal(const LoadedFile& file) {
  const char* rows = &ListingRows[0][0];
  size_t size = static_cast<size_t>(file.file_bytes);
  if (IsSpreadsheetForm(rows, size)) return kDataFileSpreadsheetForm;
  if (IsUtf16Text(rows, size)) return kDataFileNotShiftJis;
  if (file.too_large) return kDataFileTooLarge;
  if (StartsWith(rows, size, kUtf8Mark) || IsUtf8Text(rows, size)) return kDataFileNotShiftJis;
  return kDataFileDone;
}

void TakeHeaderTexts(const LoadedFile& file) {
  for (const HeaderField& f : kHeaderFields) {
    std::memset(f.text, 0, f.width);
    long available = file.header_bytes - f.column;
    if (available > 0) std::memcpy(f.text, file.header + f.column, available < f.width ? available : f.width);
  }
}

std::string CurrentPath() { return DataFilePath(WorkFolderPtr, FileNamePtr); }

}  // namespace

void BlankHeaderTexts() {
  for (const HeaderField& f : kHeaderFields) std::memset(f.text, ' ', f.width);
}

void FormatDataFileHeaderLine(char line[kHeaderLineBytes]) {
  std::memset(line, ' ', kHeaderLineBytes);
  std::string time = platform::LocalTimeDigits();
  std::memcpy(line, time.data(), time.size() < kHeaderTimeDigits ? time.size() : kHeaderTimeDigits);
  for (int column : kHeaderCommaColumns) line[column] = ',';
  for (const HeaderField& f : kHeaderFields) std::memcpy(line + f.column, f.text, strnlen(f.text, f.width));
  line[kHeaderLineBytes - 2] = '\r';
  line[kHeaderLineBytes - 1] = '\n';
}

std::string DataFilePath(const char* folder, const char* name) {
  std::string f = folder ? folder : "";
  std::string n = name ? name : "";
  return f.empty() ? n : platform::WithTrailingSlash(f) + n;
}

const char* BookColumnName(int kind, int32_t order, int place) {
  if (place < 1 || place > kFieldsPerLine) return nullptr;
  int i = place - 1;
  if (kind == kDataFilePersonalBooks) return kMyBookColumnNames[i];
  if (kind != kDataFileCommonBook) return nullptr;
  // The kanji name first: the two name columns change places.
  if (order == 1 && (i == kCommonFirstNameField || i == kCommonFirstNameField + 1))
    i = 2 * kCommonFirstNameField + 1 - i;
  return kCommonColumnNames[i];
}

void WriteCommonBookCsv(std::string& out) {
  bool kanji_first = ColumnOrderFlag == 1;
  const CsvColumn columns[] = {
      {kRowEntryColumn, 3, ""},
      {kRowNumberColumn, kNumberChars, ""},
      {kanji_first ? kRowKanjiColumn : kRowKanaColumn, kNameChars, ""},
      {kanji_first ? kRowKanaColumn : kRowKanjiColumn, kNameChars, ""},
      {kRowGroupColumn, 1, "0"},
  };
  WriteRowsCsv(out, kDataFileCommonBook, columns);
}

void WriteMyBookCsv(std::string& out) {
  // clang-format off
  static const CsvColumn kColumns[] = {
      {kRowEntryColumn, 3, ""},
      {kRowSpeedDialColumn, 3, ""},
      {kRowNumberColumn, kNumberChars, ""},
      {kRowKanjiColumn, kNameChars, ""},
      {kRowKanaColumn, kNameChars, ""},
  };
  // clang-format on
  WriteRowsCsv(out, kDataFilePersonalBooks, kColumns);
}

int ParseCommonBookCsv(const char* data, size_t size, int rules, int first_line) {
  BookLines lines = StartLines(data, size, rules, kCommonLineLimit, first_line);
  if (lines.csv) {
    if (!CountFreeEntries(0)) return kDataFileDone;
    return ReadUserBook(lines, kCommonUserBook, static_cast<int>(EntryLimit), rules);
  }
  if (StartBody(lines, kFirstCommonLine, kFirstCommonLineShort) && CountFreeEntries(0)) ReadCommonLines(lines);
  return kDataFileDone;
}

int ParseMyBookCsv(const char* data, size_t size, int rules, int first_line) {
  BookLines lines = StartLines(data, size, rules, kMyBookLineLimit, first_line);
  if (lines.csv) {
    if (!CountFreeEntries(kFirstPagePosition)) return kDataFileDone;
    constexpr int kPositions = kLastPagePosition - kFirstPagePosition + 1;
    return ReadUserBook(lines, kMyUserBook, kPositions * static_cast<int>(EntryLimit), rules);
  }
  if (StartBody(lines, kFirstMyLine, nullptr) && CountFreeEntries(kFirstPagePosition)) ReadMyLines(lines);
  return kDataFileDone;
}

// ---- Listing-row files ----------------------------------------------------------------------

namespace {

constexpr int kRawRowCount = 300;   // rows of an image-slice file
constexpr int kRowEndColumn = 190;  // CR LF of a listing-row record
constexpr int kFirstRowMarkColumn = 189;
constexpr char kFirstRowMark = 'e';
constexpr char kCommandRecordMark = '*';
constexpr char kOneTouchRecordMark = 'i';
constexpr int kReplayTerminal = 1;
constexpr char kProgramDataFolder[] = "RM_DAT/dat/";

// Appends `count` rows as records, each ending in CR LF.
void AppendRecords(std::string& out, const char (*rows)[kListingRowBytes], int count) {
  for (int i = 0; i < count; ++i) {
    out.append(rows[i], kRowEndColumn);
    out += kLineEnd;
  }
}

int CategoryRowCount(char category) { return KeyListLength(CategoryKeyList(category)); }

void AppendCategoryListing(std::string& out, char category) {
  BuildCategoryListing(category);
  AppendRecords(out, ListingRows, CategoryRowCount(category));
}

// The rows of `size` bytes of body, a last partial row included.
int BodyRows(size_t size) { return static_cast<int>((size + kListingRowBytes - 1) / kListingRowBytes); }

// Writers and readers of each kind; the kind is passed on for the kinds that share one.
void WriteCommonBook(int, std::string& out) {
  // A layout the rows cannot be built for gives a body without lines, never stale rows.
  if (!BuildCommonBookRows(0)) BlankListingRows();
  WriteCommonBookCsv(out);
}

void WriteMyBooks(int, std::string& out) {
  if (!BuildMyBookRows(kFirstPagePosition, kFirstSpeedDial)) BlankListingRows();
  WriteMyBookCsv(out);
}

void WriteAllCategories(int, std::string& out) {
  for (char c = kFirstCategory; c <= kLastCategory; ++c) AppendCategoryListing(out, c);
}

// The image is cleared once, before the first replayed command record.
void PrepareImageForCommandRecords() { ClearImageAfterLoad(); }

// Command records are replayed on terminal 1 over an image cleared for them.
void ReadCommandRecords(int, size_t size) {
  bool cleared = false;
  for (int r = 0; r < BodyRows(size) && r < kListingRowCount; ++r) {
    const char* row = ListingRows[r];
    if (row[0] != kCommandRecordMark) continue;
    if (!cleared) PrepareImageForCommandRecords();
    cleared = true;
    char command[kRowKeysWidth + 1] = {};
    for (int i = 0; i < kRowKeysWidth && row[i] != ' ' && row[i] != '\0'; ++i) command[i] = row[i];
    RunCommandOnTerminal(kReplayTerminal, command);
  }
}

void WriteEverything(int kind, std::string& out) {
  WriteAllCategories(kind, out);
  if (!BuildCommonBookRows(0)) BlankListingRows();
  int rows = 0;
  while (rows < kListingRowCount && ListingRows[rows][kRowEntryColumn] != ' ') ++rows;
  AppendRecords(out, ListingRows, rows);
}

// The category listings come first, then the common-book rows.
void ReadEverything(int, size_t) {
  int row = 0;
  for (char c = kFirstCategory; c <= kLastCategory; ++c) {
    ReplayCategoryListingFrom(c, row);
    row += CategoryRowCount(c);
  }
  if (row > 0 && row < kListingRowCount) {
    std::memmove(ListingRows[0], ListingRows[row], static_cast<size_t>(kListingRowCount - row) * kListingRowBytes);
    BlankRowsFrom(kListingRowCount - row);
  }
  ReadCommonBookRows(0);
}

// Image slices: as many whole areas as the rows hold, one after another.
int SliceOfKind(int kind) { return kind - kDataFileFirstSliceKind; }

// Copies the slice's areas that fit whole into the first `limit` bytes of the rows, out of the
// image or into it.
void CopySliceAreas(int kind, size_t limit, bool into_image) {
  int slice = SliceOfKind(kind);
  uint8_t* rows = reinterpret_cast<uint8_t*>(&ListingRows[0][0]);
  size_t at = 0;
  for (int a = kSliceStart[slice]; a < kSliceStart[slice + 1] && at + ImageAreaSize[a] <= limit; ++a) {
    uint32_t size = 0;
    int index = a - kSliceStart[slice];
    if (into_image) CopyAreasIn(slice, index, rows + at, &size);
    else CopyAreasOut(slice, index, rows + at, &size);
    at += size;
  }
}

void WriteSlice(int kind, std::string& out) {
  BlankListingRows();
  CopySliceAreas(kind, kRawRowCount * kListingRowBytes, false);
  out.append(&ListingRows[0][0], kRawRowCount * kListingRowBytes);
}

void ReadSlice(int kind, size_t size) { CopySliceAreas(kind, size, true); }

char CategoryOfKind(int kind) { return static_cast<char>(kFirstCategory + kind - kDataFileFirstCategoryKind); }

void WriteOneCategory(int kind, std::string& out) { AppendCategoryListing(out, CategoryOfKind(kind)); }
void ReadOneCategory(int kind, size_t) { ReplayCategoryListing(CategoryOfKind(kind)); }

// These listings have no key lists here: one blank row, marked as the first.
void WriteMarkedListing(int, std::string& out) {
  BlankListingRows();
  ListingRows[0][kFirstRowMarkColumn] = kFirstRowMark;
  AppendRecords(out, ListingRows, 1);
}

void WriteOneTouch(int, std::string& out) {
  BuildOneTouchListing(kOneTouchCategory);
  AppendRecords(out, OneTouchRows, KeyListLength(OneTouchKeyList));
}

void ReadOneTouch(int, size_t size) {
  std::memset(OneTouchRows, ' ', sizeof OneTouchRows);
  int n = 0;
  for (int r = 0; r < BodyRows(size) && r < kListingRowCount && n < kOneTouchRowCount; ++r)
    if (ListingRows[r][0] == kOneTouchRecordMark) std::memcpy(OneTouchRows[n++], ListingRows[r], kListingRowBytes);
  ReplayOneTouchListing(kOneTouchCategory);
}

// `FixedDataFileNameTable` with the body of every kind. A kind without names is saved as and
// loaded from the flows' folder and file name; the others lie in the program-data folder, their
// name formatted with (kind - first + base).
struct DataFileKind {
  int first, last;
  const char* save_name;
  const char* load_name;
  int name_base;
  void (*write)(int kind, std::string& out);
  void (*read)(int kind, size_t size);  // the listing rows; nullptr: nothing is read
  // A book's CSV body, read by the caller's rules.
  int (*read_book)(const char* body, size_t size, int rules, int first_line) = nullptr;
};
const DataFileKind kDataFileKinds[] = {
    {0, 0, nullptr, nullptr, 0, WriteAllCategories, ReadCommandRecords},
    {1, 1, nullptr, nullptr, 0, WriteCommonBook, nullptr, ParseCommonBookCsv},
    {2, 2, nullptr, nullptr, 0, WriteMyBooks, nullptr, ParseMyBookCsv},
    {3, 3, "RM_ALL00.DAT", "RM_ALL00.DAT", 0, WriteEverything, ReadEverything},
    {10, 10, "RM_FX_02.DAT", "RM_FX_01.DAT", 0, WriteSlice, ReadSlice},
    {11, 11, "RM_VL_02.DAT", "RM_VL_01.DAT", 0, WriteSlice, ReadSlice},
    {12, 12, "RM_PD_02.DAT", "RM_PD_01.DAT", 0, WriteSlice, ReadSlice},
    {48, 57, "RM_CMD%02d.DAT", "RM_CMD%02d.DAT", 0, WriteOneCategory, ReadOneCategory},
    {64, 69, "RM_9%d_00.DAT", "RM_9%d_00.DAT", 1, WriteMarkedListing, nullptr},
    {97, 124, "RM_30_%02d.DAT", "RM_30_%02d.DAT", 30, WriteMarkedListing, nullptr},
    {146, 146, nullptr, nullptr, 0, WriteOneTouch, ReadOneTouch},
};

const DataFileKind* FindKind(int kind) {
  for (const DataFileKind& k : kDataFileKinds)
    if (kind >= k.first && kind <= k.last) return &k;
  return nullptr;
}

// The path of a kind's file; empty when the program-data folder is unknown.
std::string KindPath(const DataFileKind& k, int kind, bool load) {
  const char* pattern = load ? k.load_name : k.save_name;
  if (!pattern) return CurrentPath();
  std::string folder = ProgramDataFolder();
  if (folder.empty()) return folder;
  char name[32];
  std::snprintf(name, sizeof name, pattern, kind - k.first + k.name_base);
  return folder + name;
}

}  // namespace

std::string ProgramDataFolder() {
  std::string base = platform::UserDataFolder();
  return base.empty() ? base : platform::WithTrailingSlash(base) + kProgramDataFolder;
}

int SaveDataFile(int kind, platform::FileFailure* failure) {
  const DataFileKind* k = FindKind(kind);
  if (!k) return kDataFileDone;
  std::string path = KindPath(*k, kind, false);
  if (path.empty()) {
    if (failure) *failure = {platform::FileFault::kNoFolder, ""};
    return kDataFileFailed;
  }
  std::string out(kHeaderLineBytes, ' ');
  FormatDataFileHeaderLine(out.data());
  k->write(kind, out);
  return platform::ReplaceFileContents(path, out, failure) ? kDataFileDone : kDataFileFailed;
}

int LoadDataFile(int kind, int rules) {
  DataFileRefusedLine = 0;
  DataFileRefusedColumn = 0;
  const DataFileKind* k = FindKind(kind);
  if (!k || (!k->read && !k->read_book)) return kDataFileDone;
  std::string path = KindPath(*k, kind, true);
  // Only a book is read by the caller's rules.
  bool user_file = k->read_book && (rules & kReadCheckFields);
  LoadedFile file;
  if (path.empty() || !ReadDataFile(path, file, user_file)) return kDataFileFailed;
  size_t size = static_cast<size_t>(file.body_bytes);
  if (!user_file) {
    TakeHeaderTexts(file);
    if (k->read) k->read(kind, size);
    else k->read_book(file.body, size, kReadAsLocalCopy, file.body_line);
    return kDataFileDone;
  }
  // A refused file leaves the header texts as they were, too.
  int refusal = UserFileRefusal(file);
  if (refusal != kDataFileDone) return refusal;
  int result = k->read_book(file.body, size, rules, file.body_line);
  if (result == kDataFileDone) TakeHeaderTexts(file);
  return result;
}

int SaveDataFileRequest(int kind, platform::FileFailure* failure) { return SaveDataFile(kind, failure); }
int LoadDataFileRequest(int kind, int rules) { return LoadDataFile(kind, rules); }
