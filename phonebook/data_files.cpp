// Saves and loads the local data files: header line, then CSV body or listing rows. The reader
// of a user's book file is in phonebook/user_book_file.cpp.
#include "phonebook/data_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/command_text.h"
#include "engine/image.h"
#include "engine/reset.h"
#include "phonebook/book_fields.h"
#include "phonebook/listing_rows.h"
#include "phonebook/listings.h"
#include "phonebook/records.h"
#include "phonebook/user_book_file.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/text.h"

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
constexpr const char* kCommonColumnNames[kFieldsPerLine] = {"短縮番号", "電話番号", "カナ名称", "漢字名称",
                                                            "グループ番号"};
constexpr const char* kMyBookColumnNames[kFieldsPerLine] = {"収容位置", "短縮番号", "電話番号", "漢字名称", "カナ名称"};
constexpr char kLineEnd[] = "\r\n";

// The readers of the local copies: the longest line each reads (the rest of a longer line is
// skipped), and the first data line they accept.
constexpr int kCommonLineLimit = input_limits::kCommonCopyLineBytes;
constexpr int kMyBookLineLimit = input_limits::kMyBookCopyLineBytes;
constexpr char kFirstCommonLine[] = "000";
constexpr char kFirstCommonLineShort[] = "0,";  // the entry number without its zeros
constexpr char kFirstMyLine[] = "101";
// A Ctrl-Z as the last byte of a user's file ends the file.
constexpr char kEndOfFileMark = '\x1A';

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

// ---- Reading a local copy: the lines in the order the unit's files hold them ---------------

// Copies the next line, at most `limit` bytes of it, into `line` (NUL-terminated) and moves past
// its line end; the rest of a longer line is skipped. A line ends at CR LF (a lone LF too, or
// the end of the data). False at the end of the data.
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

// A line split at its first four commas: fields 1-4 end at their comma, field 5 is the rest.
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

// The lines of a body, each cut at the reader's limit.
struct BookLines {
  LineCursor c;
  int limit;         // the bytes of a line that are read
  std::string text;  // the line last read
  CsvFields f;
};

BookLines StartLines(const char* data, size_t size, int limit) { return {{data, data + size}, limit, {}, {}}; }

// Reads the next line; false at the end of the data.
bool NextBookLine(BookLines& l) {
  l.text.resize(static_cast<size_t>(l.limit) + 1);
  if (!NextLine(l.c, l.text.data(), l.limit)) return false;
  l.f = SplitFields(l.text.c_str());
  return true;
}

// The line last read as a C text.
const char* LineText(const BookLines& l) { return l.text.c_str(); }

// The group: "0" and a digit, or a digit alone; "0" without a digit after it is group 0, and a
// field without a digit is the group of an emptied entry.
char TakeGroupField(const char* field, int length) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (length >= 1 && field[0] == '0') return (length >= 2 && digit(field[1])) ? field[1] : '0';
  if (length >= 1 && digit(field[0])) return field[0];
  return kDefaultGroupChar;
}

// The edit buffers from a common-book line.
void TakeCommonLine(const CsvFields& f) {
  TakeCommonNumberAndNames(f);
  GroupEditChar = TakeGroupField(f.start[4], f.length[4]);
}

// Passes over the column line; true when the first data line, not read yet, starts with one of
// the two texts (`other` may be nullptr).
bool StartBody(BookLines& lines, const char* first, const char* other) {
  if (!NextBookLine(lines)) return false;  // the column line, whatever it holds
  BookLines probe = lines;
  if (!NextBookLine(probe)) return false;
  const char* line = LineText(probe);
  return std::strncmp(line, first, std::strlen(first)) == 0 ||
         (other && std::strncmp(line, other, std::strlen(other)) == 0);
}

// The common book's entry lines: each line is stored as the entry it names, the entries skipped
// before it emptied.
void ReadCommonLines(BookLines lines) {
  const int limit = static_cast<int>(EntryLimit);
  int k = 0;  // the entry the next line is expected to hold
  while (k < limit && NextBookLine(lines)) {
    // A line without an entry number (an empty one too) holds no entry: it would read as 0.
    const char* line = LineText(lines);
    if (line[0] < '0' || line[0] > '9') continue;
    int e = ParseDecimalPrefix(line);
    if (e >= limit) {
      for (int i = k; i < limit; ++i) StoreEmptyCommonEntry(i);
      break;
    }
    TakeCommonLine(lines.f);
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
  for (int p = kFirstPagePosition; p <= kLastPagePosition; ++p) {
    for (int k = 0; k < per_position; ++k) {
      if (!NextBookLine(lines)) return;
      if (ParseDecimalPrefix(LineText(lines)) != p) continue;
      TakeMyLine(lines.f);
      StoreMyEntry(p, first_number + k);
    }
  }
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
  const std::string_view t(text, static_cast<size_t>(length));
  auto cut = [&](int at) { return static_cast<int>(platform::SjisCutLength(t, static_cast<size_t>(at))); };
  last = cut(to < length ? to : length);
  // A cut at `from` that falls inside a character: the next one starts after it.
  first = from < last && cut(from) < from ? from + 1 : from;
  if (first >= last) first = last = 0;
}

bool IsTimeField(const CsvFields& f) {
  if (f.length[0] != kHeaderTimeDigits) return false;
  for (int i = 0; i < kHeaderTimeDigits; ++i)
    if (f.start[0][i] < '0' || f.start[0][i] > '9') return false;
  return true;
}

// A user's file: the whole file goes into the rows. The first line that is not empty (empty
// lines and rows of blank fields may come before it, as anywhere in a user's file) is the
// header line when its first field, read as CSV, is the save time; it ends at its line end,
// quoted fields read as the rows' are. Its texts are taken at the tool's columns when its commas
// stand there; otherwise field by field, each cut to its width at a whole character, and laid
// at those columns. A quoted field that runs into a line break makes no header line: the
// body's reader refuses it at the same line.
void FindHeaderLine(LoadedFile& file, const char* rows, long size) {
  file.body = rows;
  file.body_bytes = size;
  file.file_bytes = size;
  LineCursor c{rows, rows + size};
  std::string text;
  CsvFields f{};
  bool broken = false;
  const char* start = rows;
  int number = 0;
  do {
    start = c.p;
    ++number;
    if (!NextCsvLine(c, text, f, broken)) return;
  } while (!broken && f.blank);
  if (broken || !IsTimeField(f)) return;
  // The line without its line end.
  const char* end = c.p;
  if (end > start && end[-1] == '\n') --end;
  if (end > start && end[-1] == '\r') --end;
  const long line = static_cast<long>(end - start);
  bool at_columns = line >= kHeaderFormBytes;
  for (int column : kHeaderCommaColumns) at_columns = at_columns && start[column] == ',';
  if (at_columns) {
    file.header_bytes = line < kHeaderLineBytes ? line : kHeaderLineBytes;
    std::memcpy(file.header, start, static_cast<size_t>(file.header_bytes));
  } else {
    std::memset(file.header, 0, sizeof file.header);
    for (const HeaderField& h : kHeaderFields) {
      int first = 0, last = 0;
      WholeCharactersWithin(f.start[h.field], f.length[h.field], h.offset, h.offset + h.width, first, last);
      std::memcpy(file.header + h.column, f.start[h.field] + first, static_cast<size_t>(last - first));
    }
    file.header_bytes = kHeaderLineBytes;
  }
  file.body = c.p;
  file.body_bytes = size - static_cast<long>(c.p - rows);
  file.body_line = number + 1;
}

// Blanks the rows after the first `used` bytes read into them: to the end of the row those
// bytes end in, as the readers take whole rows, or with `all` to the end of the rows. Only a
// reader that reads rows the file may not reach needs them all blank.
void BlankRowsAfter(long used, bool all) {
  size_t from = static_cast<size_t>(used);
  size_t to = all ? kListingBytes : (from + kListingRowBytes - 1) / kListingRowBytes * kListingRowBytes;
  std::memset(&ListingRows[0][0] + from, ' ', to - from);
}

// Reads the file into the rows; `blank_all` blanks every row past its bytes.
bool ReadDataFile(const std::string& path, LoadedFile& file, bool user_file, bool blank_all) {
  int fd = platform::OpenFileForReading(path);
  if (fd < 0) return false;
  char* rows = &ListingRows[0][0];
  if (user_file) {
    long size = ReadUpTo(fd, rows, kListingBytes);
    char beyond = 0;
    long more = size == kListingBytes ? ReadUpTo(fd, &beyond, 1) : 0;
    platform::CloseFile(fd);
    if (size < 0 || more < 0) return false;
    BlankRowsAfter(size, blank_all);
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
  BlankRowsAfter(rest, blank_all);
  file.body = rows;
  file.body_bytes = rest;
  return true;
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
  if (kind == kDataFileMyBooks) return kMyBookColumnNames[i];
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
  WriteRowsCsv(out, kDataFileMyBooks, kColumns);
}

DataFileResult ParseCommonBookCsv(const char* data, size_t size, int rules, int first_line) {
  if (rules & kReadCheckFields) return ReadUserCommonBook(data, size, rules, first_line);
  BookLines lines = StartLines(data, size, kCommonLineLimit);
  if (StartBody(lines, kFirstCommonLine, kFirstCommonLineShort) && CountFreeEntries(0)) ReadCommonLines(lines);
  return {};
}

DataFileResult ParseMyBookCsv(const char* data, size_t size, int rules, int first_line) {
  if (rules & kReadCheckFields) return ReadUserMyBook(data, size, rules, first_line);
  BookLines lines = StartLines(data, size, kMyBookLineLimit);
  if (StartBody(lines, kFirstMyLine, nullptr) && CountFreeEntries(kFirstPagePosition)) ReadMyLines(lines);
  return {};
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
  DataFileResult (*read_book)(const char* body, size_t size, int rules, int first_line) = nullptr;
  // The reader takes rows by its key lists' lengths and the common book's entries, not by the
  // file's size: every row past the file must read blank.
  bool reads_past_file = false;
};
const DataFileKind kDataFileKinds[] = {
    {0, 0, nullptr, nullptr, 0, WriteAllCategories, ReadCommandRecords},
    {1, 1, nullptr, nullptr, 0, WriteCommonBook, nullptr, ParseCommonBookCsv},
    {2, 2, nullptr, nullptr, 0, WriteMyBooks, nullptr, ParseMyBookCsv},
    {3, 3, "RM_ALL00.DAT", "RM_ALL00.DAT", 0, WriteEverything, ReadEverything, nullptr, true},
    {10, 10, "RM_FX_02.DAT", "RM_FX_01.DAT", 0, WriteSlice, ReadSlice},
    {11, 11, "RM_VL_02.DAT", "RM_VL_01.DAT", 0, WriteSlice, ReadSlice},
    {12, 12, "RM_PD_02.DAT", "RM_PD_01.DAT", 0, WriteSlice, ReadSlice},
    {48, 57, "RM_CMD%02d.DAT", "RM_CMD%02d.DAT", 0, WriteOneCategory, ReadOneCategory, nullptr, true},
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

DataFileResult LoadFile(int kind, int rules) {
  const DataFileKind* k = FindKind(kind);
  if (!k || (!k->read && !k->read_book)) return {};
  std::string path = KindPath(*k, kind, true);
  // Only a book is read by the caller's rules.
  bool user_file = k->read_book && (rules & kReadCheckFields);
  LoadedFile file;
  if (path.empty() || !ReadDataFile(path, file, user_file, k->reads_past_file)) return {kDataFileFailed};
  size_t size = static_cast<size_t>(file.body_bytes);
  if (!user_file) {
    TakeHeaderTexts(file);
    if (k->read) k->read(kind, size);
    else k->read_book(file.body, size, kReadAsLocalCopy, file.body_line);
    return {};
  }
  // A refused file leaves the header texts as they were, too.
  int refusal = UserFileRefusal(&ListingRows[0][0], static_cast<size_t>(file.file_bytes), file.too_large);
  if (refusal != kDataFileDone) return {refusal};
  DataFileResult result = k->read_book(file.body, size, rules, file.body_line);
  if (result.code == kDataFileDone) TakeHeaderTexts(file);
  return result;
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

int LoadDataFile(int kind, int rules) { return LoadFile(kind, rules).code; }

int LoadDataFile(int kind, int rules, DataFileResult& result) {
  result = LoadFile(kind, rules);
  return result.code;
}

int SaveDataFileRequest(int kind, platform::FileFailure* failure) { return SaveDataFile(kind, failure); }
int LoadDataFileRequest(int kind, int rules) { return LoadDataFile(kind, rules); }
int LoadDataFileRequest(int kind, int rules, DataFileResult& result) { return LoadDataFile(kind, rules, result); }
