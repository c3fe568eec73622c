// Converts the main unit's key-assignment files to and from local lines.
#include "unitlink/onetouch_exchange.h"

#include <cstring>

#include "phonebook/buttons.h"
#include "phonebook/data_files.h"
#include "platform/files.h"
#include "platform/sjis_text.h"
#include "platform/ui.h"
#include "unitlink/progress.h"

namespace {

// ---- Lines ----

constexpr char kOneTouchTemplateText[] = "i92=101#01-";
constexpr char kNandemoTemplateText[] = "i14=103#43-";
// Each line repeats template, position and key in three column groups starting at 0, 16 and 96,
// the position 4 and the key 8 columns into each group.
constexpr size_t kTemplateColumns[] = {0, 16, 96};
constexpr size_t kPositionColumns[] = {4, 20, 100};
constexpr size_t kKeyColumns[] = {8, 24, 104};
constexpr size_t kPositionChars = 3;
constexpr size_t kOneTouchKeyChars = 2;
constexpr size_t kEndMarkColumn = 36;
constexpr size_t kCodeColumn = 64;
constexpr size_t kCommaColumn = 65;
constexpr size_t kValueColumn = 66;
constexpr size_t kTextColumn = 27;
constexpr char kNandemoCodeTemplate = 'A';

// A line being filled: every write stays inside the 190 characters.
struct Line {
  // Starts as 190 blanks; Put drops whatever falls past the end.
  std::string s = std::string(kOneTouchLineChars, ' ');
  void Put(size_t column, std::string_view text) {
    for (size_t i = 0; i < text.size() && column + i < s.size(); ++i) s[column + i] = text[i];
  }
  void PutEach(const size_t (&columns)[3], std::string_view text) {
    for (size_t column : columns) Put(column, text);
  }
};

// Every line gets the template text in each group, the 'c' end mark at 36 and the comma at 65; a
// nandemo line also gets code 'A' at 64, which its items never overwrite.
Line TemplateLine(bool nandemo) {
  Line line;
  line.PutEach(kTemplateColumns, nandemo ? kNandemoTemplateText : kOneTouchTemplateText);
  line.s[kEndMarkColumn] = 'c';
  if (nandemo) line.s[kCodeColumn] = kNandemoCodeTemplate;
  line.s[kCommaColumn] = ',';
  return line;
}

template <typename ItemToLine>
void TextToLines(std::string_view text, std::FILE* local, ItemToLine to_line) {
  for (std::string_view item : platform::SjisItems(text, ',')) {
    std::string line = to_line(item);
    if (local != nullptr) {
      std::fwrite(line.data(), 1, line.size(), local);
      std::fputc('\n', local);
    }
  }
}

std::string FirstElementText(const CXmlElementList& elements) {
  return elements.Length() > 0 ? elements.Item(0).Text() : std::string();
}

}  // namespace

// Splits the item at '_' and '@': "012_05@D@938@Name" puts "012" at the position columns, "05" at
// the key columns, 'D' at 64, "938" at 66 and "Name" at 27, and stores the key kButtonKeyPrefix +
// "012_05-D,938".
std::string OneTouchItemToLine(std::string_view item) {
  Line line = TemplateLine(false);
  std::string key = kButtonKeyPrefix;
  std::string segment;
  int ats = 0;
  for (size_t i = 0; i < item.size();) {
    const size_t n = platform::SjisCharLength(item, i);
    const char c = item[i];
    // A double-byte character is kept as a pair, so a trail byte equal to '_' or '@' is never
    // taken for a separator.
    if (n == 2) {
      segment.append(item.substr(i, 2));
    } else if (c == '_') {
      line.PutEach(kPositionColumns, std::string_view(segment).substr(0, kPositionChars));
      key += segment;
      segment.clear();
    } else if (c == '@') {
      ++ats;
      if (ats == 1) {
        line.PutEach(kKeyColumns, std::string_view(segment).substr(0, kOneTouchKeyChars));
        key += "_" + segment;
      } else if (ats == 2 && !segment.empty()) {
        line.s[kCodeColumn] = segment[0];
        key += "-" + segment;
      } else if (ats == 3 && !segment.empty()) {
        line.Put(kValueColumn, segment);
        key += "," + segment;
      }
      segment.clear();
    } else if (c != 's' && c != '-') {
      segment.push_back(c);
    }
    i += n;
  }
  line.Put(kTextColumn, segment);
  PutButtonFromLine(key.c_str());
  return line.s;
}

// Like OneTouchItemToLine, except that '_' does not clear the segment at once: `fresh` defers the
// clear to the next character taken, and '(' and ')' become '<' and '>'.
std::string NandemoItemToLine(std::string_view item, int oneTouchFlag) {
  Line line = TemplateLine(true);
  std::string key = kPageKeyPrefix;
  std::string segment;
  std::string extension;
  bool fresh = false;  // the next character starts a new segment
  int underscores = 0;
  int ats = 0;
  auto take = [&](std::string_view ch) {
    if (fresh) segment.clear();
    fresh = false;
    segment.append(ch);
  };
  for (size_t i = 0; i < item.size();) {
    const size_t n = platform::SjisCharLength(item, i);
    const char c = item[i];
    if (n == 2) {
      take(item.substr(i, 2));
    } else if (c == 's') {
      // a separator of the unit's older form: nothing to keep
    } else if (c == '_') {
      // With oneTouchFlag 0 the second segment is held back and joins the key after the key
      // segment with an "n": "101_2_05@..." gives key "101_052n", with flag 1 "1012_05".
      ++underscores;
      if (underscores == 1) {
        line.PutEach(kPositionColumns, std::string_view(segment).substr(0, kPositionChars));
        key += segment;
      } else if (underscores == 2 && oneTouchFlag == 0) {
        extension = segment;
      } else {
        key += segment;
      }
      fresh = true;
    } else if (c == '(') {
      segment.push_back('<');
      fresh = true;
    } else if (c == ')') {
      segment.push_back('>');
    } else if (c == '@') {
      ++ats;
      if (ats == 1) {
        line.PutEach(kKeyColumns, segment);
        key += "_" + segment;
        if (oneTouchFlag == 0) key += extension + "n";
      } else if (ats == 2) {
        line.Put(kValueColumn, segment);
        key += "_" + segment;
      }
      segment.clear();
      fresh = false;
    } else {
      take(item.substr(i, 1));
    }
    i += n;
  }
  line.Put(kTextColumn, segment);
  PutButtonFromLine(key.c_str());
  return line.s;
}

void OneTouchTextToLines(std::string_view text, std::FILE* local) {
  TextToLines(text, local, [](std::string_view item) { return OneTouchItemToLine(item); });
}

void NandemoTextToLines(std::string_view text, std::FILE* local, int oneTouchFlag) {
  TextToLines(text, local, [oneTouchFlag](std::string_view item) { return NandemoItemToLine(item, oneTouchFlag); });
}

void OneTouchElementToLines(const CXmlElementList& elements, std::FILE* local) {
  OneTouchTextToLines(FirstElementText(elements), local);
}

void NandemoElementToLines(const CXmlElementList& elements, std::FILE* local, int oneTouchFlag) {
  NandemoTextToLines(FirstElementText(elements), local, oneTouchFlag);
}

// ---- Records ----

namespace {

constexpr size_t kRecordWalkColumn = 20;
constexpr size_t kRecordTextLast = 49;
constexpr size_t kRecordValueChars = 3;
// The keys whose records carry no closing comma.
const char* const kUnclosedKeys[] = {"112_816", "112_30@"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FormatOneTouchRecord(const char* row, int fileIndex, int oneTouchFlag, int dataSetFlag) {
  // Pads the row's first 80 bytes with blanks, so every column read below exists even for a short
  // row.
  std::string r(row, strnlen(row, kOneTouchRecordRowBytes));
  r.resize(kOneTouchRecordRowBytes, ' ');
  // Without the data-set firmware, function 938 goes into the one-touch file as the value F,999.
  if (fileIndex == 0 && dataSetFlag == 0 && r[kCodeColumn] == 'D' && r.compare(kValueColumn, 3, "938") == 0)
    r.replace(kCodeColumn, 5, "F,999");

  std::string b;
  std::string segment;
  // Walks from column 20: digits build a segment, '#' makes b the digits before it plus "_", any
  // other character drops the segment, and the 'c' end mark stops the walk with b as it stands.
  for (size_t i = kRecordWalkColumn; i < r.size();) {
    const size_t n = platform::SjisCharLength(r, i);
    const char c = r[i];
    if (n == 2) {
      segment.clear();
    } else if (IsDigit(c)) {
      segment.push_back(c);
    } else if (c == '#') {
      b = segment + "_";
      segment.clear();
    } else if (c == 's' || c == '_' || c == ',' || c == ' ') {
      // inside a segment
    } else if (c == 'c') {
      break;
    } else if (c == '-') {
      // For nandemo.txt a one- or two-digit key gets a '0' after its first digit ("5" to "50",
      // "12" to "102"); with oneTouchFlag 0 a three-digit key then becomes "02", '_' and its first
      // digit: "102" to "02_1".
      if (fileIndex == 1) {
        if (!segment.empty() && segment.size() <= 2) segment.insert(segment.begin() + 1, '0');
        if (oneTouchFlag == 0 && segment.size() >= 3)
          segment = segment.substr(1, 2).append(1, '_').append(1, segment[0]).append(segment, 3);
      }
      // For one-touch.txt, position "101", key "01", code 'D' and value "938" give "101_01@D@938@"
      // before the text, a blank code or value giving "Z@" in its place; nandemo.txt puts '_'
      // between code and value.
      b += segment + "@";
      const bool has_code = r[kCodeColumn] != ' ';
      if (has_code) b += r[kCodeColumn];
      if (fileIndex == 0) {
        b += has_code ? "@" : "Z@";
      } else if (has_code) {
        b += "_";
      }
      for (size_t k = kValueColumn; k < kValueColumn + kRecordValueChars; ++k) {
        if (r[k] != ' ') b += r[k];
      }
      b += r[kValueColumn] == ' ' ? "Z@" : "@";
      // The text: up to column 49, ending at a "c" after a blank or after a ">".
      for (size_t k = i + 1; k <= kRecordTextLast && k < r.size();) {
        const size_t m = platform::SjisCharLength(r, k);
        if (m == 1 && r[k] == 'c' && r[k - 1] == ' ') break;
        if (m == 1 && r[k] == '<') {
          b += "&#60;";
        } else if (m == 1 && r[k] == '>') {
          b += "&#62;";
          break;
        } else {
          b.append(r, k, m);
        }
        k += m;
      }
      break;
    } else {
      segment.clear();
    }
    i += n;
  }
  while (!b.empty() && b.back() == ' ') b.pop_back();
  bool closed = true;
  for (const char* k : kUnclosedKeys) {
    if (b.find(k) != std::string::npos) closed = false;
  }
  return closed ? b + "," : b;
}

// ---- Files ----

namespace {

constexpr size_t kGroupColumn = 1;  // rows of one group share columns 1-2
constexpr size_t kGroupChars = 2;
constexpr size_t kTagChars = 3;
constexpr int kNandemoRun = 4;  // nandemo.txt separates its records in runs of four
constexpr int kStepEvery = 10;

bool IsBlankRow(int index) { return index >= kOneTouchRowCount || OneTouchRows[index][0] == ' '; }

// The rows of the group that starts at `first`: [first, end).
int GroupEnd(int first) {
  // Rows "i92…", "i92…", "i14…" compare "92", "92" and "14" at columns 1-2, so the group starting
  // at 0 ends at 2.
  int end = first;
  while (!IsBlankRow(end) &&
         std::memcmp(OneTouchRows[end] + kGroupColumn, OneTouchRows[first] + kGroupColumn, kGroupChars) == 0)
    ++end;
  return end;
}

std::string GroupText(int first, int end, int fileIndex, int oneTouchFlag, int dataSetFlag) {
  const std::string tag(OneTouchRows[first], kTagChars);
  std::string text = "<root>\n\n<" + tag + ">\n\n";
  for (int k = first; k < end; ++k) {
    platform::Ui().PumpOneMessage();
    text += FormatOneTouchRecord(OneTouchRows[k], fileIndex, oneTouchFlag, dataSetFlag);
    // one-touch.txt gets a blank line after every record, nandemo.txt only after the 4th, 8th, …
    // record of its group.
    const bool separated = fileIndex == 0 || (k - first + 1) % kNandemoRun == 0;
    if (separated) text += "\n\n";
  }
  return text + "</" + tag + ">\n\n</root>\n";
}

}  // namespace

int WriteOneTouchFiles(const std::string& oneTouchPath, const std::string& nandemoPath, int oneTouchFlag, int progress,
                       int dataSetFlag, OneTouchListingFn build) {
  // Posts count 0 before the listing is built and 1 after it, then one more each time a written
  // group ends at a row index divisible by 10.
  CFileStepCounter steps(progress);
  steps.Post();
  build(kOneTouchCategory);
  steps.Post();
  if (IsBlankRow(0)) return 0;
  const std::string* paths[] = {&oneTouchPath, &nandemoPath};
  int first = 0;
  // At most two groups are written; with a single group the nandemo file is left untouched and the
  // result is still 1.
  for (int file = 0; file < 2 && !IsBlankRow(first); ++file) {
    const int end = GroupEnd(first);
    // A failed write returns 0 at once, so one-touch.txt may already hold its new contents.
    if (!platform::ReplaceFileContents(*paths[file], GroupText(first, end, file, oneTouchFlag, dataSetFlag))) return 0;
    if (end % kStepEvery == 0) steps.Post();
    first = end;
  }
  return 1;
}
