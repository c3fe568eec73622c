// The local file load and save flows of the file-kind dialog: both books, the file dialogs,
// cancel, a missing or locked file, the files a spreadsheet gives back, too little free space,
// and a failed save.
#include "app/file_kind_dlg.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#endif

#include "app/dialog_templates.h"
#include "app/menu_select_dlg.h"
#include "app/messages.h"
#include "phonebook/records.h"
#include "platform/app_lock.h"
#include "platform/text.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <map>
#include <thread>
#include "tests/app/app_fixture.h"
#include "tests/image_bytes.h"

namespace {

using namespace apptest;
using platform::IDCANCEL;
using platform::IDNO;
using platform::IDOK;
using platform::IDYES;
using platform::MB_ICONEXCLAMATION;
using platform::MB_ICONQUESTION;
using platform::MB_OK;
using platform::MB_YESNO;
using Kind = platform::ScriptedUi::Kind;

bool CopyMatchesImage() {
  for (int e = 0; e < 600; ++e) {
    // Both buffers start zeroed, so bytes a getter leaves unwritten compare equal instead of
    // comparing as leftover stack contents.
    uint8_t a[kTextRecordSize] = {}, b[kTextRecordSize] = {};
    GetCommonRecord(e, a);
    GetCommonRecordEdit(e, b);
    // Stops at the first of the 600 common records whose image bytes and edit-copy bytes differ,
    // so the result is true only when every record matches byte for byte over kTextRecordSize.
    if (std::memcmp(a, b, sizeof a) != 0) return false;
  }
  return true;
}

// Adds two helpers to ShellTest, whose scripted ui, work folder and book helpers every case here
// uses.
class FileKindTest : public ShellTest {
 protected:
  // Runs the kind dialog for a load (0) or a save (1) with the buttons the script presses.
  int RunKindDialog(int mode) {
    // The dialog reads this global, so it has to be set before the dialog runs; the menu case
    // later checks that the menu leaves it at kFileDialogSave.
    FileDialogMode = mode;
    CFileKindDlg dlg;
    // The scripts here end by pressing IDCANCEL or closing the dialog, so a finished run returns
    // IDCANCEL.
    return dlg.DoModal();
  }
  void ExpectBox(const char* text, const char* caption) {
    // Queues one expected OK box with the exclamation icon and answers it with IDOK; the text and
    // caption have to match exactly.
    ui.ExpectMessageBox(text, caption, MB_OK | MB_ICONEXCLAMATION, IDOK);
  }
};

// Pins the size table. Kind 1 goes up in steps (80 gives 2000, 600 gives 7000, 990 gives 12000),
// and kind 2 grows with its count (10 gives 2000, 20 gives 4000). The 7000 and 4000 here are the
// limits the free-space case below finds for the common book (EntryLimit 600) and the personal
// books (EntryLimit 20).
TEST_F(FileKindTest, RequiredFreeSpaceTable) {
  EXPECT_EQ(RequiredFreeBytes(1, 80), 2000u);
  EXPECT_EQ(RequiredFreeBytes(1, 600), 7000u);
  EXPECT_EQ(RequiredFreeBytes(1, 990), 12000u);
  EXPECT_EQ(RequiredFreeBytes(2, 10), 2000u);
  EXPECT_EQ(RequiredFreeBytes(2, 20), 4000u);
  EXPECT_EQ(RequiredFreeBytes(3, 20), 750000u);
  EXPECT_EQ(RequiredFreeBytes(1, 123), 12000u);  // a count no layout gives: the most of its kind
}

// A single save run handles both books. Each button click opens one file dialog, and those dialogs
// use up the queued file choices in the order they were queued.
TEST_F(FileKindTest, SaveAndLoadBackBothBooks) {
  PutCommon(0, "0312345678", "ﾔﾏﾀﾞ", "山田");
  PutMy(101, 980, "0311112222", "ｽｽﾞｷ", "鈴木");
  ui.ExpectDialog(kFileKindTemplate)
      .Click(kIdCommonBookButton)
      .Click(kIdMyBookButton)
      .Inspect([](platform::Dialog& d) {
        // Checked after both saves: focus is back on the last button pressed, and the dialog is
        // fully usable again.
        EXPECT_EQ(d.FocusedControl(), kIdMyBookButton);
        EXPECT_TRUE(d.IsControlEnabled(kIdCommonBookButton));
        EXPECT_TRUE(d.CloseItemEnabled());
      })
      .Click(IDCANCEL);
  // The first click is the common book, so it takes the first queued choice; the choice has no
  // extension, and the file is checked below as common.qbdat.
  ui.ExpectFileDialog(folder + "/common");  // the default extension is added
  ui.ExpectFileDialog(folder + "/mine.qbdat");
  EXPECT_EQ(RunKindDialog(1), IDCANCEL);
  ui.Verify();

  auto files = ui.Transcript(Kind::FileDialog);
  ASSERT_EQ(files.size(), 2u);
  // A false open flag marks a save dialog. Only the common book's dialog offers the csv filter;
  // the personal books' dialog offers qbdat alone.
  EXPECT_FALSE(files[0].file.open);
  EXPECT_EQ(files[0].file.title, "ファイルの保存");
  EXPECT_EQ(files[0].file.filter, " qbdatﾌｧｲﾙ(*.qbdat)|*.qbdat|csvﾌｧｲﾙ(*.csv)|*.csv|");
  EXPECT_EQ(files[1].file.filter, " qbdatﾌｧｲﾙ(*.qbdat)|*.qbdat|");
  EXPECT_EQ(files[0].file.default_extension, "qbdat");
  EXPECT_TRUE(files[0].file.overwrite_prompt);
  EXPECT_TRUE(files[0].file.hide_read_only);
  // The wait cursor was on around each write, and is off now.
  auto cursor = ui.Transcript(Kind::WaitCursor);
  // Each of the two writes turns the wait cursor on and then off, which gives four transcript
  // entries: the first is on and the last is off.
  ASSERT_EQ(cursor.size(), 4u);
  EXPECT_TRUE(cursor[0].on);
  EXPECT_FALSE(cursor[3].on);

  std::string common = ReadFile(folder + "/common.qbdat");
  ASSERT_GT(common.size(), 192u);
  // Common rows hold the entry number, number, kana, kanji and a two-digit group, in the column
  // line's order.
  EXPECT_NE(common.find("短縮番号,電話番号,カナ名称,漢字名称,グループ番号\r\n000,0312345678,ﾔﾏﾀﾞ,山田,01\r\n"),
            std::string::npos);
  // Personal rows begin with position and speed-dial number, and put the kanji name before the
  // kana name.
  EXPECT_NE(ReadFile(folder + "/mine.qbdat").find("101,980,0311112222,鈴木,ｽｽﾞｷ\r\n"), std::string::npos);

  // Load both back into a fresh image.
  ResetImage();
  // This time the dialog is closed through its close item rather than IDCANCEL, and the run still
  // returns IDCANCEL.
  ui.ExpectDialog(kFileKindTemplate).Click(kIdCommonBookButton).Click(kIdMyBookButton).Close();
  ui.ExpectFileDialog(folder + "/common.qbdat");
  ui.ExpectFileDialog(folder + "/mine.qbdat");
  EXPECT_EQ(RunKindDialog(0), IDCANCEL);
  ui.Verify();
  // The file's group field 01 comes back as the single character '1'. Personal entries carry '0'
  // in that place.
  EXPECT_EQ(CommonEntry(0), (Entry{"0312345678", "ﾔﾏﾀﾞ", "山田", '1'}));
  EXPECT_EQ(MyEntry(101, 980), (Entry{"0311112222", "ｽｽﾞｷ", "鈴木", '0'}));
  // A load also brings the edit copy up to date with the image.
  EXPECT_TRUE(CopyMatchesImage());
  EXPECT_EQ(ui.Transcript(Kind::FileDialog).back().file.title, "ファイルの選択");
}

TEST_F(FileKindTest, ACsvFileLoadsThroughTheCommonBook) {
  // A header line of a first field and six blank fields, 24, 24, 24, 24, 72 and 4 spaces wide,
  // giving seven fields like the tool's own header.
  std::string header = "202612160930";
  for (int width : {24, 24, 24, 24, 72, 4}) header += "," + std::string(width, ' ');
  WriteFile(folder + "/list.csv", header +
                                      "\r\n短縮番号,電話番号,カナ名称,漢字名称,グループ番号\r\n"
                                      "000,0455556666,ｻﾄｳ,佐藤,03\r\n");
  // A .csv name goes through the common book button like a .qbdat name does; group 03 loads as
  // '3'.
  ui.ExpectDialog(kFileKindTemplate).Click(kIdCommonBookButton).Click(IDCANCEL);
  ui.ExpectFileDialog(folder + "/list.csv");
  RunKindDialog(0);
  ui.Verify();
  EXPECT_EQ(CommonEntry(0), (Entry{"0455556666", "ｻﾄｳ", "佐藤", '3'}));
}

// Copies all kHeaderText1Width bytes, padding included, so a comparison can tell space padding
// (text1) from NUL padding (taken1).
std::string HeaderText1Now() { return std::string(HeaderText1, kHeaderText1Width); }
std::string Padded(const std::string& text, size_t width, char pad) {
  // The width counts bytes, and text must not be longer than width; "本社" takes four bytes in these
  // files, as the memcpy calls show.
  return text + std::string(width - text.size(), pad);
}

// A header line in the tool's form, with `text1` as its first text.
std::string ToolHeaderLine(const std::string& text1) {
  // The first field, text1 padded with spaces to 24 bytes, and five blank fields of 24, 24, 24, 72
  // and 4 spaces: seven fields ending in CR LF.
  std::string line = "202612160930," + Padded(text1, 24, ' ');
  for (int width : {24, 24, 24, 72, 4}) line += "," + std::string(width, ' ');
  return line + "\r\n";
}

// The lines of a file that end in CR LF, and the file made of lines again.
std::vector<std::string> CrLfLines(const std::string& file) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < file.size();) {
    // A last line without CR LF is kept as it is, and a file ending in CR LF gives no empty last
    // line. For example, "a\r\n\r\nb" gives {"a", "", "b"}.
    size_t end = file.find("\r\n", at);
    if (end == std::string::npos) end = file.size();
    lines.push_back(file.substr(at, end - at));
    // Steps past the two bytes of CR LF. When no CR LF was found, at becomes size + 2, which ends
    // the loop.
    at = end + 2;
  }
  return lines;
}
std::string CrLfFile(const std::vector<std::string>& lines, const std::string& after = "") {
  std::string file;
  // `after` goes onto every line, so ",," turns a five-field row into the header line's seven
  // fields.
  for (const std::string& line : lines) file += line + after + "\r\n";
  return file;
}

// ASCII text in UTF-16 (little-endian unless `big`) behind `mark`.
std::string Utf16(const std::string& mark, const std::string& ascii, bool big = false) {
  std::string out = mark;
  for (char c : ascii) {
    // Each ASCII byte gets a zero byte after it (little-endian) or before it (big-endian). For
    // example, "AB" becomes A,0,B,0 or 0,A,0,B. Only ASCII input gives real UTF-16.
    if (big) out += '\0';
    out += c;
    if (!big) out += '\0';
  }
  return out;
}

// A key of the expected entries: a common entry, or position * 1000 + speed-dial number.
constexpr int kMyKey = 1000;
// Positions run from 101 to 112 and speed-dial numbers from 980 to 999.
constexpr int kMyPositions = 12, kMyNumbers = 20;

// Every entry of both books, by key.
std::map<int, Entry> AllEntries() {
  // Holds 600 common entries and 12 * 20 = 240 personal ones: 840 keys in all.
  std::map<int, Entry> all;
  for (int e = 0; e < 600; ++e) all[e] = CommonEntry(e);
  for (int p = 101; p < 101 + kMyPositions; ++p)
    for (int n = 980; n < 980 + kMyNumbers; ++n) all[p * kMyKey + n] = MyEntry(p, n);
  return all;
}

// Each file a spreadsheet may give back, loaded through the flow over a filled book: either the
// books hold exactly the expected entries (the others as they were), or the reason is shown and
// nothing changed, header texts and indexes included.
TEST_F(FileKindTest, AUserFileLoadsAsWrittenOrIsRefusedWithItsReason) {
  const std::string kCommonColumns = "短縮番号,電話番号,カナ名称,漢字名称,グループ番号\r\n";
  // The personal column line puts the kanji name before the kana name, as the rows do.
  const std::string kMyColumns = "収容位置,短縮番号,電話番号,漢字名称,カナ名称\r\n";
  const std::string header = ToolHeaderLine("本社");
  const std::string common = header + kCommonColumns;
  const std::string my = header + kMyColumns;
  const std::string sato = "000,0312345678,ｻﾄｳ,佐藤,03\r\n";
  const Entry satoEntry{"0312345678", "ｻﾄｳ", "佐藤", '3'};
  // What a common entry becomes when a file's rows skip over it. Entries after a file's last row
  // are not listed, so they must keep their earlier values.
  const Entry emptied{"", "", "", '1'};
  // Saves both books as the tool's own files `name`.qbdat and `name`-my.qbdat: the entries they
  // hold, then the bytes of each file.
  struct SavedBooks {
    std::vector<std::pair<int, Entry>> entries;
    std::string common, my;
  };
  // Saves by calling SaveDataFileRequest directly, without the dialog, with the folder and file
  // name passed through two globals.
  auto saveBooks = [&](const std::string& name) {
    const std::string commonName = name + ".qbdat", myName = name + "-my.qbdat";
    WorkFolderPtr = folder.c_str();
    FileNamePtr = commonName.c_str();
    EXPECT_EQ(SaveDataFileRequest(kDataFileCommonBook), kDataFileDone) << commonName;
    FileNamePtr = myName.c_str();
    EXPECT_EQ(SaveDataFileRequest(kDataFileMyBooks), kDataFileDone) << myName;
    // The globals are reset before commonName and myName go out of scope, so neither pointer is
    // left pointing at a freed string.
    WorkFolderPtr = FileNamePtr = "";
    SavedBooks saved;
    // Takes all 840 entries as they stand after the save, so a case that expects them checks both
    // books in full.
    for (const auto& entry : AllEntries()) saved.entries.push_back(entry);
    saved.common = ReadFile(folder + "/" + commonName);
    saved.my = ReadFile(folder + "/" + myName);
    return saved;
  };

  // Files the tool saved itself, from other books.
  ResetImage();
  BlankHeaderTexts();
  std::memcpy(HeaderText1, "本社", 4);
  PutCommon(0, "0312345678", "ﾔﾏﾀﾞ", "山田");
  PutCommon(7, "*8#1234P5-6M", "ABC", "株式会社表示");  // 0x5C trail bytes in the kanji name
  PutCommon(400, "0120111222", "ｱｵｷ", "青木");
  PutCommon(599, "09011112222", "ｹｲｻﾂ", "");
  PutMy(101, 980, "0311112222", "ｽｽﾞｷ", "鈴木");
  PutMy(105, 990, "0451234567", "ﾀｶﾊｼ", "高橋");
  PutMy(112, 999, "110", "ｹｲｻﾂ", "");
  ColumnOrderFlag = 0;
  // ownFile and ownMyFile are the bytes a later case feeds back through the load flow. own is what
  // both books must hold afterwards.
  const auto [own, ownFile, ownMyFile] = saveBooks("own");

  // The tool's files of books edited in the browser with names pasted from two cells and a
  // DEL byte, which the books keep as blanks.
  ResetImage();
  BlankHeaderTexts();
  std::memcpy(HeaderText1, "本社", 4);
  PutCommon(3, "0311110003", "ｽｽﾞｷ\tﾊﾅｺ", "鈴木\t花子");
  PutMy(101, 981, "0311110981", "ﾀﾅｶ\x7F", "田中\x7F");
  // The put has already turned the tab and the DEL into blanks; the saved files and the expected
  // entries both carry those blanks.
  ASSERT_EQ(CommonEntry(3), (Entry{"0311110003", "ｽｽﾞｷ ﾊﾅｺ", "鈴木 花子", '1'}));
  ASSERT_EQ(MyEntry(101, 981), (Entry{"0311110981", "ﾀﾅｶ ", "田中 ", '0'}));
  const auto [posted, postedFile, postedMyFile] = saveBooks("posted");
  // The tool's file after two transfers in text mode: every line ends in CR CR LF.
  std::string twiceTransferred;
  // Every CR is doubled, so each CR LF becomes CR CR LF while the LF bytes stay as they were.
  for (char c : ownFile) twiceTransferred += c == '\r' ? std::string("\r\r") : std::string(1, c);

  // The tool's files as a spreadsheet gives them back: the common book sorted by kana (empty
  // names last), the personal books' rows reversed, and every line padded to the header line's
  // seven fields.
  std::vector<std::string> byKana = CrLfLines(ownFile);
  // Sorting starts at index 2, so the header line and the column line stay on top. The key is the
  // kana field: find(',', 4) skips the comma after the three-digit entry number and lands on the
  // comma after the number. In "000,0312345678,ﾔﾏﾀﾞ,..." that comma is at index 14. Empty kana
  // names sort last, and ties keep their order.
  std::stable_sort(byKana.begin() + 2, byKana.end(), [](const std::string& a, const std::string& b) {
    std::string ka = a.substr(a.find(',', 4) + 1), kb = b.substr(b.find(',', 4) + 1);
    ka = ka.substr(0, ka.find(',')), kb = kb.substr(0, kb.find(','));
    return !ka.empty() && (kb.empty() || ka < kb);
  });
  std::vector<std::string> reversed = CrLfLines(ownMyFile);
  // The two top lines stay where they are; only the entry rows are reversed.
  std::reverse(reversed.begin() + 2, reversed.end());
  std::vector<std::string> padded = CrLfLines(ownMyFile);
  // The header line already has seven fields and is kept as it is. Every other line, column line
  // included, gets ",," appended.
  const std::string spreadsheetMy = padded[0] + "\r\n" +
                                    CrLfFile(std::vector<std::string>(padded.begin() + 1, padded.end()), ",,");

  // A spreadsheet's default import of the personal books: a number with a pause stays text and
  // keeps its 0, the long numbers lose theirs.
  const std::string spreadsheetZeros =
      my + "101,980,0355501234P201,,\r\n101,981,355501234,,\r\n101,982,455509999,鈴木,ｽｽﾞｷ\r\n";

  // Exactly as long as the reader's buffer, and one byte more.
  std::string fullFile = common + sato;
  // Newlines fill the file up to exactly kUserFileMaxBytes, so common + sato must be shorter than
  // that. One more byte turns the case into a kTooLargeText refusal.
  fullFile += std::string(kUserFileMaxBytes - fullFile.size(), '\n');

  // The same rows in UTF-16, with column lines of ASCII.
  const std::string asciiCommon = "202612160930,,,,,,\r\nNo,Tel,Kana,Name,Group\r\n000,0312345678,,,03\r\n";
  const std::string asciiMy = "202612160930,,,,,,\r\nPos,No,Tel,Name,Kana\r\n101,980,0311112222,,\r\n";

  // Every refusal box starts with this line, and a reason or a fixed text follows on lines of its
  // own.
  const std::string why = kLoadFailedText;
  // A text that names a line and a column; a reason also ends its line.
  auto placed = [](const char* format, int line, const char* column = "") {
    char text[256];
    // The format takes the line number through %d and then the column label through %s; a text
    // longer than 255 bytes is cut off.
    std::snprintf(text, sizeof text, format, line, column);
    return std::string(text);
  };
  auto reason = [&](const char* format, int line, const char* column = "") {
    return placed(format, line, column) + "\n";
  };
  // One file fed through the load flow. An empty entries list means the image and header bytes
  // must not change, whether the file was refused or the question was answered IDNO.
  struct Case {
    const char* what;
    int button;
    std::string file;
    int answer;                                  // to the lost-zeros question; 0: not asked
    std::string message;                         // the refusal shown; empty: the file loads
    std::vector<std::pair<int, Entry>> entries;  // by key, the others as they were
    // Checked only when entries is not empty; the refusing cases leave it "".
    std::string text1;                           // HeaderText1 after a load
    // The question asked; empty: the lost zeros of the entry numbers in the common book, of
    // the phone numbers in the personal books.
    std::string question = "";
  };
  const std::string text1 = Padded("本社", 24, ' ');
  const std::string taken1 = Padded("本社", 24, '\0');
  // text1 is a header text kept with its own space padding, taken1 is a short header text that
  // comes out NUL-padded, and noText is an empty one. In the table, answer scripts the question's
  // reply, and message is expected after that question when both are set.
  const std::string noText(24, '\0');
  // clang-format off
  std::vector<Case> cases = {
      {"the tool's own common book", kIdCommonBookButton, ownFile, 0, "", own, text1},
      {"the tool's own personal books", kIdMyBookButton, ownMyFile, 0, "", own, text1},
      {"the common book sorted by kana", kIdCommonBookButton, CrLfFile(byKana), 0, "", own, text1},
      {"the personal books' rows reversed", kIdMyBookButton, CrLfFile(reversed), 0, "", own, text1},
      {"the personal books saved by a spreadsheet", kIdMyBookButton, spreadsheetMy, 0, "", own, text1},
      {"a header line a spreadsheet shortened", kIdCommonBookButton,
       "202612160930,本社,,,,,\r\n" + kCommonColumns + sato + "001,0455556666,ｽｽﾞｷ,鈴木,01\r\n", 0, "",
       {{0, satoEntry}, {1, {"0455556666", "ｽｽﾞｷ", "鈴木", '1'}}}, taken1},
      {"a header line with every text quoted", kIdCommonBookButton,
       "\"202612160930\",\"" + Padded("本社", 24, ' ') + "\",\"\",\"\",\"\",\"\",\"    \"\r\n" + kCommonColumns + sato,
       0, "", {{0, satoEntry}}, text1},
      {"LF line ends", kIdCommonBookButton,
       "202612160930,本社,,,,,\n" + std::string("短縮番号,電話番号,カナ名称,漢字名称,グループ番号\n") +
           "000,0312345678,ｻﾄｳ,佐藤,03\n",
       0, "", {{0, satoEntry}}, taken1},
      {"CR line ends and a Ctrl-Z at the end", kIdCommonBookButton,
       "202612160930,本社,,,,,\r" + std::string("短縮番号,電話番号,カナ名称,漢字名称,グループ番号\r") +
           "000,0312345678,ｻﾄｳ,佐藤,03\r001,0455556666,,,\r\x1A",
       0, "", {{0, satoEntry}, {1, {"0455556666", "", "", '1'}}}, taken1},
      {"rows out of order, with empty rows and blanks around the numbers", kIdCommonBookButton,
       common + "\r\n" + " 005 ,0455556666,,,\r\n,,,,\r\n  ,  , ,,,,\r\n" + sato, 0, "",
       {{0, satoEntry}, {1, emptied}, {2, emptied}, {3, emptied}, {4, emptied}, {5, {"0455556666", "", "", '1'}}},
       text1},
      {"entries numbered from 1", kIdCommonBookButton, common + "1,0312345678,ｻﾄｳ,佐藤,3\r\n", 0, "",
       {{0, emptied}, {1, satoEntry}}, text1},
      {"a title over a sixth column", kIdCommonBookButton,
       header + "短縮番号,電話番号,カナ名称,漢字名称,グループ番号,備考\r\n" + sato, 0, "", {{0, satoEntry}}, text1},
      {"some personal entries, in any order", kIdMyBookButton,
       my + "105,990,0451234567,高橋,ﾀｶﾊｼ\r\n101,981, 0322223333 ,,\r\n", 0, "",
       {{101981, {"0322223333", "", "", '0'}}, {105990, {"0451234567", "ﾀｶﾊｼ", "高橋", '0'}}}, text1},
      {"exactly as long as the reader's buffer", kIdCommonBookButton, fullFile, 0, "", {{0, satoEntry}}, text1},
      {"longer than the reader's buffer", kIdCommonBookButton, fullFile + "\n", 0, why + kTooLargeText + "\n",
       {}, ""},
      {"a title row above the column line", kIdCommonBookButton,
       "2026年度 共通短縮ダイヤル一覧\r\n" + kCommonColumns + sato, 0, why + reason(kBadEntryNumberText, 2), {},
       ""},
      {"no column line", kIdCommonBookButton, header + sato + "001,0455556666,ｽｽﾞｷ,鈴木,01\r\n", 0,
       why + reason(kNoColumnLineText, 2), {}, ""},
      {"a header line only", kIdMyBookButton, header, 0, why + kNoMyEntriesText + "\n", {}, ""},
      {"a column line and empty rows only", kIdCommonBookButton, common + ",,,,\r\n\r\n", 0,
       why + kNoCommonEntriesText + "\n", {}, ""},
      {"an entry twice", kIdCommonBookButton, common + sato + "001,1,,,\r\n000,0455556666,ｽｽﾞｷ,鈴木,01\r\n", 0,
       why + reason(kRepeatedEntryText, 5), {}, ""},
      {"a personal entry twice", kIdMyBookButton, my + "101,980,1,,\r\n101, 980,2,,\r\n", 0,
       why + reason(kRepeatedEntryText, 4), {}, ""},
      {"entry 600", kIdCommonBookButton, common + sato + "600,0455556666,ｽｽﾞｷ,鈴木,01\r\n", 0,
       why + reason(kCommonEntryRangeText, 4), {}, ""},
      {"speed-dial number 979", kIdMyBookButton, my + "101,979,0311112222,,\r\n", 0,
       why + reason(kMyEntryRangeText, 3), {}, ""},
      {"position 113", kIdMyBookButton, my + "113,980,0311112222,,\r\n", 0, why + reason(kBadPositionText, 3),
       {}, ""},
      {"a row without an entry number", kIdCommonBookButton, common + sato + ",0455556666,ｽｽﾞｷ,鈴木,01\r\n", 0,
       why + reason(kBadEntryNumberText, 4), {}, ""},
      {"an entry number of four digits", kIdCommonBookButton, common + "0000,0312345678,ｻﾄｳ,佐藤,03\r\n", 0,
       why + reason(kBadEntryNumberText, 3), {}, ""},
      {"a row of two fields", kIdCommonBookButton, common + sato + "001,0455556666\r\n", 0,
       why + reason(kMissingFieldText, 4, "「カナ名称」"), {}, ""},
      {"a list separated by semicolons", kIdCommonBookButton, common + "000;0311111111;ｱ;ア;01\r\n", 0,
       why + reason(kMissingFieldText, 3, "「電話番号」"), {}, ""},
      {"a formula in a sixth column", kIdCommonBookButton, common + "000,0312345678,ｻﾄｳ,佐藤,03,=A3*2\r\n", 0,
       why + reason(kExtraFieldText, 3, "6列目"), {}, ""},
      {"a sixth field in the personal books", kIdMyBookButton, my + "101,980,1,鈴木,ｽｽﾞｷ,ｲﾁﾛｳ\r\n", 0,
       why + reason(kExtraFieldText, 3, "6列目"), {}, ""},
      {"a 25-digit number", kIdCommonBookButton, common + "000,0312345678901234567890123,ｻﾄｳ,佐藤,03\r\n", 0,
       why + reason(kNumberTooLongText, 3), {}, ""},
      {"a kanji name of 11 characters", kIdCommonBookButton, common + "000,0312345678,ｻﾄｳ,佐藤佐藤佐藤佐藤佐藤佐,03\r\n",
       0, why + reason(kNameTooLongText, 3, "「漢字名称」"), {}, ""},
      {"a kana name of 21 characters", kIdMyBookButton, my + "101,980,1,鈴木," + std::string(21, 'A') + "\r\n", 0,
       why + reason(kNameTooLongText, 3, "「カナ名称」"), {}, ""},
      {"a line longer than the local copies' lines", kIdCommonBookButton,
       common + "000,0312345678,ｻﾄｳ,佐藤" + std::string(60, 'x') + ",03\r\n", 0,
       why + reason(kNameTooLongText, 3, "「漢字名称」"), {}, ""},
      {"a NUL in a kanji name", kIdCommonBookButton, common + sato + "001,1,ｽｽﾞｷ,鈴" + '\0' + "木,01\r\n", 0,
       why + reason(kNulInNameText, 4, "「漢字名称」"), {}, ""},
      {"a NUL first in a kana name", kIdCommonBookButton, common + "000,1," + '\0' + "ｽｽﾞｷ,鈴木,01\r\n", 0,
       why + reason(kNulInNameText, 3, "「カナ名称」"), {}, ""},
      {"a lead byte at the end of a kanji name", kIdCommonBookButton, common + "000,0312345678,ｻﾄｳ,佐藤\x82,03\r\n",
       0, why + reason(kCutCharacterText, 3, "「漢字名称」"), {}, ""},
      {"a lead byte before a blank", kIdMyBookButton, my + "101,980,1,鈴\x82 木,\r\n", 0,
       why + reason(kCutCharacterText, 3, "「漢字名称」"), {}, ""},
      {"a 24-digit number in a spreadsheet's form", kIdCommonBookButton,
       common + "000,1.23456789012346E+023,ｻﾄｳ,佐藤,01\r\n", 0, why + reason(kBadNumberText, 3), {}, ""},
      {"a NUL between two digits of a number", kIdCommonBookButton,
       common + "000,03" + '\0' + "12345678,ｻﾄｳ,佐藤,03\r\n", 0, why + reason(kBadNumberText, 3), {}, ""},
      {"a NUL between two digits of a personal number", kIdMyBookButton,
       my + "101,980,0311112222,,\r\n101,981,0" + '\0' + "311112222,,\r\n", 0, why + reason(kBadNumberText, 4), {}, ""},
      {"a full-width number", kIdCommonBookButton, common + "000,０３１２３４５６７８,ｻﾄｳ,佐藤,01\r\n", 0,
       why + reason(kBadNumberText, 3), {}, ""},
      {"a number with its country code", kIdMyBookButton,
       my + "101,980,0311112222,鈴木,ｽｽﾞｷ\r\n101,981,+81311112222,鈴木,ｽｽﾞｷ\r\n", 0,
       why + reason(kBadNumberText, 4), {}, ""},
      {"group 8", kIdCommonBookButton, common + "000,0312345678,ｻﾄｳ,佐藤,8\r\n", 0, why + reason(kBadGroupText, 3),
       {}, ""},
      {"group 10", kIdCommonBookButton, common + sato + "001,0455556666,ｽｽﾞｷ,鈴木,10\r\n", 0,
       why + reason(kBadGroupText, 4), {}, ""},
      {"a full-width kana name", kIdCommonBookButton, common + "000,0312345678,サトウ,佐藤,03\r\n", 0,
       why + reason(kWideKanaText, 3), {}, ""},
      {"UTF-8 with its byte-order mark", kIdCommonBookButton,
       "\xEF\xBB\xBF" + platform::Cp932ToUtf8(common + sato), 0, why + kNotShiftJisText + "\n", {}, ""},
      {"UTF-8 without it", kIdCommonBookButton, platform::Cp932ToUtf8(common + sato), 0,
       why + kNotShiftJisText + "\n", {}, ""},
      {"UTF-16 with its byte-order mark", kIdCommonBookButton, Utf16("\xFF\xFE", asciiCommon), 0,
       why + kNotShiftJisText + "\n", {}, ""},
      {"UTF-16 without it", kIdMyBookButton, Utf16("", asciiMy), 0,
       why + kNotShiftJisText + "\n", {}, ""},
      {"UTF-16 big-endian without it", kIdCommonBookButton, Utf16("", asciiCommon, true), 0,
       why + kNotShiftJisText + "\n", {}, ""},
      {"a workbook saved under a .csv name", kIdCommonBookButton, std::string("PK\x03\x04\x14\x00\x06\x00", 8), 0,
       why + kSpreadsheetFormText + "\n", {}, ""},
      {"an old workbook saved under a .csv name", kIdCommonBookButton, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 0,
       why + kSpreadsheetFormText + "\n", {}, ""},
      {"a line break in a quoted name", kIdCommonBookButton,
       common + sato + "001,0455556666,ｽｽﾞｷ,\"鈴木\r\n本店\",01\r\n", 0, why + reason(kBreakInFieldText, 4), {}, ""},
      {"quoted names holding a comma and quotes", kIdCommonBookButton,
       common + "000,0312345678,\"ｻﾄｳ,ｼﾃﾝ\",\"佐藤\"\"本店\"\"\",03\r\n", IDYES, "",
       {{0, {"0312345678", "ｻﾄｳ ｼﾃﾝ", "佐藤 本店 ", '3'}}}, text1, placed(kSymbolsBlankedText, 3, "「カナ名称」")},
      {"every cell quoted", kIdCommonBookButton,
       common + "\"000\",\"0312345678\",\"ｻﾄｳ\",\"佐藤\",\"03\"\r\n", 0, "", {{0, satoEntry}}, text1},
      {"zeros lost, loaded all the same", kIdCommonBookButton,
       common + "0,312345678,ｻﾄｳ,佐藤,3\r\n1,455556666,ｽｽﾞｷ,鈴木,\r\n", IDYES, "",
       {{0, {"312345678", "ｻﾄｳ", "佐藤", '3'}}, {1, {"455556666", "ｽｽﾞｷ", "鈴木", '1'}}}, text1},
      {"zeros lost, not loaded", kIdCommonBookButton, common + "0,312345678,ｻﾄｳ,佐藤,3\r\n", IDNO, "", {}, ""},
      {"zeros lost in a later row only", kIdCommonBookButton, common + sato + "20,455556666,,,1\r\n", IDNO, "",
       {}, ""},
      {"personal numbers that lost their zeros", kIdMyBookButton,
       my + "101,980,311112222,,\r\n101,981,110,,\r\n", IDYES, "",
       {{101980, {"311112222", "", "", '0'}}, {101981, {"110", "", "", '0'}}}, text1},
      {"a spreadsheet's personal books: a pause number kept its 0, the others lost it, not loaded",
       kIdMyBookButton, spreadsheetZeros, IDNO, "", {}, ""},
      {"a spreadsheet's personal books: a pause number kept its 0, the others lost it, loaded",
       kIdMyBookButton, spreadsheetZeros, IDYES, "",
       {{101980, {"0355501234P201", "", "", '0'}}, {101981, {"355501234", "", "", '0'}},
        {101982, {"455509999", "ｽｽﾞｷ", "鈴木", '0'}}},
       text1},
      {"a common book's new row typed into a General cell", kIdCommonBookButton,
       common + sato + "001,3555099999,,,01\r\n", IDYES, "",
       {{0, satoEntry}, {1, {"3555099999", "", "", '1'}}}, text1, kZerosLostText},
      {"short numbers, signs and 8 digits keep no 0 to lose", kIdCommonBookButton,
       common + "000,117,,,01\r\n001,1234,,,01\r\n002,*8,,,01\r\n003,#9001,,,01\r\n004,35550123,,,01\r\n", 0, "",
       {{0, {"117", "", "", '1'}}, {1, {"1234", "", "", '1'}}, {2, {"*8", "", "", '1'}},
        {3, {"#9001", "", "", '1'}}, {4, {"35550123", "", "", '1'}}},
       text1},
      // Names as the user gave them: none keeps a byte the book cannot hold, or changes without
      // a word.
      {"the tool's own files of names posted with a tab and a DEL", kIdCommonBookButton, postedFile, 0, "", posted,
       text1},
      {"the tool's own personal books of names posted with a DEL", kIdMyBookButton, postedMyFile, 0, "", posted,
       text1},
      {"a byte that is no character before a bracket", kIdCommonBookButton,
       common + sato + "001,0455556666,ｽｽﾞｷ,XYZ\xFE<本社>,01\r\n", 0,
       why + reason(kNoCharacterText, 4, "「漢字名称」"), {}, ""},
      {"a quote after 0x80", kIdMyBookButton, my + "101,980,0311112222,\"A\x80\"\"B\",ｽｽﾞｷ\r\n", 0,
       why + reason(kNoCharacterText, 3, "「漢字名称」"), {}, ""},
      {"a 0xA0 in a kana name", kIdCommonBookButton, common + "000,0312345678,ｻﾄｳ\xA0,佐藤,03\r\n", 0,
       why + reason(kNoCharacterText, 3, "「カナ名称」"), {}, ""},
      {"0x80, 0xA0 and 0xFC as second bytes, and an ampersand", kIdCommonBookButton,
       common + "000,0312345678,ｻﾄｳ,÷あ\x88\xFC,03\r\n001,0455556666,,AT&T,01\r\n", 0, "",
       {{0, {"0312345678", "ｻﾄｳ", "÷あ\x88\xFC", '3'}}, {1, {"0455556666", "", "AT&T", '1'}}}, text1},
      {"symbols the book keeps as blanks, not loaded", kIdCommonBookButton,
       common + sato + "001,0455556666,\\100ｼｮｯﾌﾟ,,01\r\n002,0455557777,,総務<本社>,01\r\n", IDNO, "", {}, "",
       placed(kSymbolsBlankedText, 4, "「カナ名称」")},
      {"symbols the book keeps as blanks, loaded", kIdCommonBookButton,
       common + sato + "001,0455556666,\\100ｼｮｯﾌﾟ,,01\r\n002,0455557777,,総務<本社>,01\r\n", IDYES, "",
       {{0, satoEntry}, {1, {"0455556666", " 100ｼｮｯﾌﾟ", "", '1'}}, {2, {"0455557777", "", "総務 本社 ", '1'}}},
       text1, placed(kSymbolsBlankedText, 4, "「カナ名称」")},
      {"a symbol in a personal kanji name", kIdMyBookButton, my + "101,980,0311112222,総務<本社>,ｿｳﾑ\r\n", IDYES,
       "", {{101980, {"0311112222", "ｿｳﾑ", "総務 本社 ", '0'}}}, text1, placed(kSymbolsBlankedText, 3, "「漢字名称」")},
      {"0x5C as the second byte of a character", kIdCommonBookButton,
       common + "000,0312345678,ｿﾌﾄ,ソ表能十予,03\r\n", 0, "", {{0, {"0312345678", "ｿﾌﾄ", "ソ表能十予", '3'}}},
       text1},
      {"the tool's own file after two transfers in text mode", kIdCommonBookButton, twiceTransferred, 0, "", own,
       text1},
      {"a list begun with Enter", kIdCommonBookButton, "\r\n" + common + sato, 0, "", {{0, satoEntry}}, text1},
      {"an empty line under the header line", kIdMyBookButton, header + "\r\n" + kMyColumns +
       "101,980,0311112222,鈴木,ｽｽﾞｷ\r\n", 0, "", {{101980, {"0311112222", "ｽｽﾞｷ", "鈴木", '0'}}}, text1},
      {"a blank sheet row under the first row", kIdCommonBookButton,
       "202612160930,本社,,,,,\r\n,,,,,,\r\n" + kCommonColumns + sato, 0, "", {{0, satoEntry}}, taken1},
      {"an empty line, then a row where the column line must be", kIdCommonBookButton, header + "\r\n" + sato, 0,
       why + reason(kNoColumnLineText, 3), {}, ""},
      {"a line break in a quoted header text", kIdCommonBookButton,
       "202612160930,\"本社\n支店\",,,,,\r\n" + kCommonColumns + sato, 0, why + reason(kBreakInFieldText, 1), {}, ""},
      {"a comma in a quoted header text", kIdCommonBookButton,
       "202612160930,\"本社,支店\",,,,,\r\n" + kCommonColumns + sato, 0, "", {{0, satoEntry}},
       Padded("本社,支店", 24, '\0')},
      {"a name pasted in UTF-8, not loaded", kIdMyBookButton,
       my + "101,980,0311112222,\xE7\x94\xB0\xE4\xB8\xAD,ﾀﾅｶ\r\n", IDNO, "", {}, "",
       placed(kUtf8NameText, 3, "「漢字名称」")},
      {"a name pasted in UTF-8, loaded as its bytes", kIdMyBookButton,
       my + "101,980,0311112222,\xE7\x94\xB0\xE4\xB8\xAD,ﾀﾅｶ\r\n", IDYES, "",
       {{101980, {"0311112222", "ﾀﾅｶ", "\xE7\x94\xB0\xE4\xB8\xAD", '0'}}}, text1,
       placed(kUtf8NameText, 3, "「漢字名称」")},
      {"the same name in Shift-JIS", kIdMyBookButton, my + "101,980,0311112222,田中,ﾀﾅｶ\r\n", 0, "",
       {{101980, {"0311112222", "ﾀﾅｶ", "田中", '0'}}}, text1},
      {"half-width kana names under an ASCII column line", kIdMyBookButton,
       "202612160930,,,,,,\r\nPos,No,Tel,Name,Kana\r\n101,980,0311112222,,ﾕｷ\r\n101,981,0311113333,,ﾏｷ\r\n"
       "101,982,0311114444,,ﾅｵ\r\n",
       0, "",
       {{101980, {"0311112222", "ﾕｷ", "", '0'}}, {101981, {"0311113333", "ﾏｷ", "", '0'}},
        {101982, {"0311114444", "ﾅｵ", "", '0'}}},
       noText},
      {"full-width letters in UTF-8 under an ASCII column line", kIdMyBookButton,
       "202612160930,,,,,,\r\nPos,No,Tel,Name,Kana\r\n101,980,0311112222,\xEF\xBC\xA1\xEF\xBC\xA2,\r\n", 0,
       why + kNotShiftJisText + "\n", {}, ""},
      {"numbers behind the caller-ID prefixes", kIdMyBookButton,
       my + "101,980,1840355505678,,\r\n101,981,1860668881111,,\r\n", 0, "",
       {{101980, {"1840355505678", "", "", '0'}}, {101981, {"1860668881111", "", "", '0'}}}, text1},
      {"a number that lost its zero beside them", kIdMyBookButton,
       my + "101,980,1840355505678,,\r\n101,981,1860668881111,,\r\n101,982,355505678,,\r\n", IDNO, "", {}, ""},
  };
  // A control byte in either name of either book: a tab as pasted from two cells, and the
  // other ends of the range, each on the second row.
  struct ControlCase {
    const char* what;
    int button;
    // The row is before, then byte, then after; column is the label the refusal names.
    const char* before;  // the row up to the byte
    const char* after;
    char byte;
    const char* column;
  };
  const ControlCase controls[] = {
      {"a tab in a common kana name",     kIdCommonBookButton, "001,0455556666,ｽｽﾞｷ", "ﾊﾅｺ,鈴木,01", '\t', "「カナ名称」"},
      {"a 0x01 in a common kana name",    kIdCommonBookButton, "001,0455556666,", "ｽｽﾞｷ,鈴木,01", '\x01', "「カナ名称」"},
      {"a tab in a common kanji name",    kIdCommonBookButton, "001,0455556666,ｽｽﾞｷ,鈴木", "花子,01", '\t', "「漢字名称」"},
      {"a 0x1F in a common kanji name",   kIdCommonBookButton, "001,0455556666,ｽｽﾞｷ,鈴木", ",01", '\x1F', "「漢字名称」"},
      {"a tab in a personal kanji name",  kIdMyBookButton, "101,981,0311112222,鈴木", "花子,ｽｽﾞｷ", '\t', "「漢字名称」"},
      {"a 0x7F in a personal kanji name", kIdMyBookButton, "101,981,0311112222,鈴木", "花子,ｽｽﾞｷ", '\x7F', "「漢字名称」"},
      {"a tab in a personal kana name",   kIdMyBookButton, "101,981,0311112222,鈴木,ｽｽﾞｷ", "ﾊﾅｺ", '\t', "「カナ名称」"},
      {"a 0x0B in a personal kana name",  kIdMyBookButton, "101,981,0311112222,鈴木,ｽｽﾞｷ", "", '\x0B', "「カナ名称」"},
  };
  // clang-format on
  for (const ControlCase& c : controls) {
    const bool commonBook = c.button == kIdCommonBookButton;
    // The common book's valid row is sato; the personal books' valid row is entry 101/980 with no
    // names.
    const std::string file = (commonBook ? common + sato : my + "101,980,0311112222,,\r\n") + c.before + c.byte +
                             c.after + "\r\n";
    // No entries are expected, so the loop requires the image and header bytes to stay exactly as
    // they were before the load.
    cases.push_back({c.what, c.button, file, 0, why + reason(kControlInNameText, 4, c.column), {}, ""});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each file is run against its own ScriptedUi, so a case that fails leaves no expectations
    // behind for the next one.
    platform::ScriptedUi local;
    ResetImage();
    // A known earlier state: each marked common entry gets number 0999, a kana name and group '4'.
    // No case loads group '4', so a leftover value shows up in the comparison.
    for (int e : {0, 1, 2, 599}) {
      uint8_t t[kTextRecordSize] = {};
      std::memcpy(t, "0999", 4);
      std::memcpy(t + kKanaOffset, "ﾏｴ", std::strlen("ﾏｴ"));
      t[kGroupOffset] = '4';
      PutCommonRecord(e, t);
    }
    PutMy(101, 980, "0311110000", "ﾏｴ", "前");
    PutMy(101, 981, "0311110001", "", "");
    PutMy(112, 999, "0311110999", "ｱﾄ", "後");
    // Twelve bytes, six double-byte characters, so a header text a load fails to replace, or
    // replaces when it should not, shows up in HeaderText1Now or in the byte snapshot.
    std::memcpy(HeaderText1, "前回の見出し", 12);
    SyncPhoneBookCopies(0, 0, 2);
    // The snapshot covers header texts as well as entries, so a refused load has to leave both
    // untouched.
    const std::string before = ImageAndHeaderBytes();
    const std::map<int, Entry> entriesBefore = AllEntries();

    const std::string path = folder + "/book.csv";
    WriteFile(path, c.file);
    local.ExpectDialog(kFileKindTemplate).Click(c.button).Click(IDCANCEL);
    local.ExpectFileDialog(path);
    if (c.answer != 0) {
      // A case's own question wins. Otherwise the common book asks about its entry numbers and the
      // personal books ask about their phone numbers.
      const std::string question = !c.question.empty()               ? c.question
                                   : c.button == kIdCommonBookButton ? kEntryZerosLostText
                                                                     : kZerosLostText;
      local.ExpectMessageBox(question, kConfirmCaption, MB_YESNO | MB_ICONQUESTION, c.answer);
    }
    // A refusal box is expected after the question when a case scripts both.
    if (!c.message.empty()) local.ExpectMessageBox(c.message, kErrorCaptionText, MB_OK | MB_ICONEXCLAMATION, IDOK);
    try {
      RunKindDialog(0);
      local.Verify();
    } catch (const platform::ScriptFailure& failure) {
      ADD_FAILURE() << failure.what();  // and on to the next file
      continue;
    }

    if (c.entries.empty()) {
      // This covers refusals and declined questions alike: not a byte of the image or header texts
      // may differ.
      EXPECT_TRUE(ImageAndHeaderBytes() == before);
      continue;
    }
    // The book of the button holds the entries expected, the other book is as it was.
    std::map<int, Entry> expected = entriesBefore;
    for (const auto& [key, entry] : c.entries)
      if ((key < kMyKey) == (c.button == kIdCommonBookButton)) expected[key] = entry;
    const std::map<int, Entry> after = AllEntries();
    // Every one of the 840 keys is checked, so entries the case does not list must keep their
    // earlier values.
    for (const auto& [key, entry] : expected) EXPECT_EQ(after.at(key), entry) << key;
    EXPECT_EQ(HeaderText1Now(), c.text1);
    EXPECT_TRUE(CopyMatchesImage());
  }
}

TEST_F(FileKindTest, ACancelledLoadStillRefreshesTheWorkingCopy) {
  PutCommon(5, "0300000005", "", "");
  // PutCommon changed the image but not the edit copy; this assert shows the two start out
  // different.
  ASSERT_FALSE(CopyMatchesImage());
  ui.ExpectDialog(kFileKindTemplate).Click(kIdCommonBookButton).Click(IDCANCEL);
  // The user cancels the file dialog, so nothing is read.
  ui.ExpectFileDialogCancel();
  RunKindDialog(0);
  ui.Verify();
  EXPECT_TRUE(CopyMatchesImage());
  // The refresh copies the image to the edit copy and not the other way round, so the put
  // survives.
  EXPECT_EQ(CommonEntry(5).number, "0300000005");
  // Since no file was read, the wait cursor never came on.
  EXPECT_TRUE(ui.Transcript(Kind::WaitCursor).empty());
}

TEST_F(FileKindTest, AMissingOrLockedFileAsksAgain) {
  WriteFile(folder + "/held.qbdat", "2");
#ifdef _WIN32
  // Another program holds it: opened sharing it with nobody.
  int holder = -1;
  // Opened with _SH_DENYRW, so any other open of the file fails for as long as holder stays open.
  ASSERT_EQ(_sopen_s(&holder, (folder + "/held.qbdat").c_str(), _O_RDONLY | _O_BINARY, _SH_DENYRW, _S_IREAD), 0);
#else
  int holder = ::open((folder + "/held.qbdat").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);  // another program holds it
#endif
  // The first choice names a file that does not exist, the second names the held file, and the
  // third dialog is cancelled: the flow asks again after each box.
  ui.ExpectDialog(kFileKindTemplate).Click(kIdMyBookButton).Click(IDCANCEL);
  ui.ExpectFileDialog(folder + "/none.qbdat");
  ExpectBox(kFileNotFoundText, kFileCheckCaption);
  ui.ExpectFileDialog(folder + "/held.qbdat");
  ExpectBox(kFileLockedText, kOpenErrorCaption);
  ui.ExpectFileDialogCancel();
  RunKindDialog(0);
#ifdef _WIN32
  // Closed only after the run, so the file stays held while the flow tries to open it.
  _close(holder);
#else
  ::close(holder);
#endif
  ui.Verify();
  auto files = ui.Transcript(Kind::FileDialog);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[1].file.initial_name, folder + "/none.qbdat");  // the last choice is shown again
  EXPECT_TRUE(ui.Transcript(Kind::WaitCursor).empty());           // nothing was read
}

// The limits sit one byte below and exactly at 7000 for the common book and 4000 for the personal
// books. A free space equal to the requirement is enough to write.
TEST_F(FileKindTest, TooLittleFreeSpaceWritesNothing) {
  struct Case {
    int button;
    std::uint64_t free;
    bool written;
  };
  // clang-format off
  const Case cases[] = {
      {kIdCommonBookButton, 6999, false}, {kIdCommonBookButton, 7000, true},
      {kIdMyBookButton, 3999, false},     {kIdMyBookButton, 4000, true},
  };
  // clang-format on
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    // A separate file for each case, so Exists cannot see a file an earlier case wrote.
    std::string path = folder + "/save" + std::to_string(n++) + ".qbdat";
    std::string asked;
    SetFreeDiskQuery([&](const std::string& f) -> std::optional<std::uint64_t> {
      asked = f;
      return c.free;
    });
    ui.ExpectDialog(kFileKindTemplate).Click(c.button).Click(IDCANCEL);
    ui.ExpectFileDialog(path);
    // The box appears only when the save is refused, and then no file may be written.
    if (!c.written) ExpectBox(kDiskFullText, kErrorCaptionText);
    RunKindDialog(1);
    ui.Verify();
    EXPECT_EQ(Exists(path), c.written);
    // The query is made for the chosen file's folder, with a trailing slash.
    EXPECT_EQ(asked, folder + "/");
    // The save leaves EntryLimit at 600 for the common book and 20 for the personal books.
    EXPECT_EQ(EntryLimit, c.button == kIdCommonBookButton ? 600u : 20u);
  }
}

TEST_F(FileKindTest, AFailedSaveLeavesTheDialogUsable) {
  // The chosen file name is taken by a folder, so the save cannot put its file there.
  ASSERT_TRUE(MakeFolder(folder + "/taken.qbdat"));  // a folder where the file must go
  // The folder holds a file, so it is not empty; the save test below checks that x is still there
  // afterwards.
  WriteFile(folder + "/taken.qbdat/x", "x");
  auto usable = [](platform::Dialog& d) {
    EXPECT_FALSE(d.HasEnded());
    // Both book buttons and Cancel must still be enabled.
    for (int id : {kIdCommonBookButton, kIdMyBookButton, static_cast<int>(IDCANCEL)})
      EXPECT_TRUE(d.IsControlEnabled(id));
    EXPECT_TRUE(d.CloseItemEnabled());
    // The wait cursor must be off once the failure has been reported.
    EXPECT_FALSE(platform::Ui().WaitCursor());
  };
  // The check runs after the failed save's box has been answered, and before Cancel.
  ui.ExpectDialog(kFileKindTemplate).Click(kIdCommonBookButton).Inspect(usable).Click(IDCANCEL);
  ui.ExpectFileDialog(folder + "/taken.qbdat");
  // The expected text comes from SaveFailedMessage for the same fault, so the flow and this check
  // share one wording.
  ExpectBox(SaveFailedMessage({platform::FileFault::kFolderInTheWay, ""}).c_str(), kErrorCaptionText);
  RunKindDialog(1);
  ui.Verify();
}

// Each fault a save meets, through the flow: the box keeps its caption, icon and first line and
// names why on a line of its own; the old file stays whole and no new file is left beside it.
TEST_F(FileKindTest, AFailedSaveSaysWhy) {
#ifdef _WIN32
  constexpr int kDiskFullError = 112;  // ERROR_DISK_FULL
  constexpr int kOtherError = 23;      // ERROR_CRC
#else
  constexpr int kDiskFullError = ENOSPC;
  constexpr int kOtherError = EIO;
#endif
  const std::string old = "old book\r\n";
  // The text the flow falls back on for an error it has no words of its own for. It is asserted to
  // be non-empty so the comparison means something.
  const std::string otherText = platform::FileFailureOf(kOtherError).text;
  ASSERT_FALSE(otherText.empty());
  // A save that fails in a child process of its own: one without root's rights (root writes
  // into any folder), or one under a file-size limit of 4 KiB.
  enum class Run { kHere, kWithoutRootRights, kUnderFileSizeLimit };
  // Builds a hook that returns `error` at step `at` and 0 at every other step.
  auto failAt = [](platform::ReplaceStep at, int error) {
    return [at, error](platform::ReplaceStep step) { return step == at ? error : 0; };
  };
  struct Case {
    const char* what;
    std::string place;  // the folder saved into
    Run run;
    std::function<int(platform::ReplaceStep)> hook;
    std::string reason;
    bool keepsOld;  // the folder still holds the old file alone
  };
  std::vector<Case> cases = {
      {"a folder with the file's name", folder + "/taken", Run::kHere, nullptr, kSaveFolderInTheWayText, false},
      {"a full disk", folder + "/full", Run::kHere, failAt(platform::ReplaceStep::kWritten, kDiskFullError),
       kSaveDiskFullText, true},
      {"a fault the flow has no words for", folder + "/other", Run::kHere,
       failAt(platform::ReplaceStep::kFlushed, kOtherError), otherText, true},
  };
#ifdef _WIN32
  // A folder cannot be taken away while a save holds it: its drive can be.
  for (char drive = 'B'; drive <= 'Y'; ++drive) {
    const std::string root = std::string(1, drive) + ":/";
    if (std::filesystem::exists(root)) continue;
    cases.push_back({"a folder on a drive that is gone", root + "gone", Run::kHere, nullptr, kSaveNoFolderText, false});
    break;
  }
#else
  const std::string gone = folder + "/gone";
  cases.push_back({"a folder removed during the save", gone, Run::kHere,
                   [gone](platform::ReplaceStep step) {
                     std::error_code ec;
                     // The folder is removed after the write step, and the hook returns 0, so the
                     // failure comes from the missing folder alone.
                     if (step == platform::ReplaceStep::kWritten) std::filesystem::remove_all(gone, ec);
                     return 0;
                   },
                   kSaveNoFolderText, false});
  cases.push_back({"a folder that may not be written", folder + "/locked", Run::kWithoutRootRights, nullptr,
                   kSaveNoRightText, true});
  cases.push_back(
      {"a file-size limit", folder + "/limited", Run::kUnderFileSizeLimit, nullptr, kSaveTooLargeText, true});
  // The child without root's rights goes down to the folders.
  std::filesystem::permissions(folder, static_cast<std::filesystem::perms>(0755));
#endif
  PutCommon(0, "0312345678", "ﾔﾏﾀﾞ", "山田");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.place + "/book.qbdat";
    // The folder is filled only when MakeFolder reports success; a folder on a missing drive gets
    // nothing.
    if (MakeFolder(c.place)) {
      // The folder-in-the-way case puts a non-empty folder where book.qbdat goes. Every other case
      // starts from the old file.
      if (c.reason == kSaveFolderInTheWayText) {
        ASSERT_TRUE(MakeFolder(path));
        WriteFile(path + "/x", "x");
      } else {
        WriteFile(path, old);
      }
    }
#ifndef _WIN32
    // Done before the child runs, so the child finds the folder already read-only.
    if (c.run == Run::kWithoutRootRights)
      std::filesystem::permissions(c.place, static_cast<std::filesystem::perms>(0555));
#endif
    platform::ScriptedUi local;
    // Scripted where the save runs (a child's script is the child's alone).
    auto script = [&] {
      local.ExpectDialog(kFileKindTemplate).Click(kIdCommonBookButton).Click(IDCANCEL);
      local.ExpectFileDialog(path);
      // The box is kSaveFailedText with the reason and a newline after it, under the error
      // caption.
      local.ExpectMessageBox(std::string(kSaveFailedText) + c.reason + "\n", kErrorCaptionText,
                             MB_OK | MB_ICONEXCLAMATION, IDOK);
    };
    platform::SetReplaceStepHook(c.hook);
    if (c.run == Run::kHere) {
      try {
        script();
        RunKindDialog(1);
        local.Verify();
      } catch (const platform::ScriptFailure& failure) {
        ADD_FAILURE() << failure.what();
      }
    } else {
#ifndef _WIN32
      // The child exits with 0 only when the run used up every scripted step, with 1 when steps
      // are left over, and with 2 when it could not give up root's rights.
      EXPECT_EXIT(
          {
            if (c.run == Run::kUnderFileSizeLimit) {
              constexpr rlim_t kFileSizeLimit = 4 * 1024;
              ::signal(SIGXFSZ, SIG_IGN);  // as the program's start-up does
              rlimit limit{};
              ::getrlimit(RLIMIT_FSIZE, &limit);
              limit.rlim_cur = kFileSizeLimit;
              ::setrlimit(RLIMIT_FSIZE, &limit);
            } else if (::geteuid() == 0) {
              constexpr uid_t kNobody = 65534;
              // The groups and group id are dropped before the user id, because once setuid gives
              // up root the process may no longer change them.
              if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) std::exit(2);
            }
            script();
            RunKindDialog(1);
            std::exit(local.Remaining() == 0 ? 0 : 1);
          },
          ::testing::ExitedWithCode(0), "");
#endif
    }
    // Cleared so the hook cannot reach the next case or a later test.
    platform::SetReplaceStepHook(nullptr);
    std::error_code ec;  // the removed folder has no permissions to give back
    // Restores the owner's rights so the folder can be listed below; for the removed folder the
    // error is kept in ec and ignored.
    std::filesystem::permissions(c.place, std::filesystem::perms::owner_all, ec);
    if (c.keepsOld) {
      // Only the old file is left, with no temporary file beside it, and its bytes are unchanged.
      EXPECT_EQ(NamesIn(c.place), std::vector<std::string>{"book.qbdat"});
      EXPECT_EQ(ReadFile(path), old);
    } else if (c.reason == kSaveFolderInTheWayText) {
      EXPECT_EQ(NamesIn(c.place), std::vector<std::string>{"book.qbdat"});
      EXPECT_EQ(NamesIn(path), std::vector<std::string>{"x"});
    } else {
      // The removed folder must not come back through the failed save.
      EXPECT_FALSE(std::filesystem::exists(c.place));
    }
  }
}

TEST_F(FileKindTest, TheMenuCopiesTheWorkingCopyBackBeforeASaveWithTheCheckOn) {
  // With the check on, the edits live in the working copy until it is copied back.
  DuplicateCheckEnabled = 1;
  // Done before the put, so the checked put starts from an edit copy that matches the image.
  SyncPhoneBookCopies(0, 0, 2);
  uint8_t t[kTextRecordSize] = {};
  // A record with a ten-digit number and group '1', every other byte zero.
  std::memcpy(t, "0399998888", 10);
  t[kGroupOffset] = '1';
  PutCommonRecordChecked(7, t, kSourceTextRecord);
  // The checked put wrote only to the edit copy, and the image still shows entry 7 empty.
  ASSERT_EQ(CommonEntry(7).number, "");
  // Pressing the menu's save button opens the kind dialog, which saves the common book to
  // book.qbdat.
  ui.ExpectDialog(kMenuDialogTemplate).Click(kIdFileSaveButton).Click(IDCANCEL);
  ui.ExpectDialog(kFileKindTemplate).Click(kIdCommonBookButton).Click(IDCANCEL);
  ui.ExpectFileDialog(folder + "/book.qbdat");
  CMenuSelectDlg menu;
  menu.DoModal();
  ui.Verify();
  // Entry 7 reaches the image, and the saved row shows it, only if the menu copied the edit copy
  // back before saving.
  EXPECT_EQ(CommonEntry(7).number, "0399998888");
  EXPECT_NE(ReadFile(folder + "/book.qbdat").find("007,0399998888,"), std::string::npos);
  EXPECT_EQ(FileDialogMode, kFileDialogSave);
}

TEST_F(FileKindTest, ALoadWaitsForTheRequestThatHoldsTheLockAndKeepsPumping) {
  PutCommon(2, "0312121212", "", "");
  std::string path = folder + "/two.qbdat";
  ui.ExpectDialog(kFileKindTemplate).Click(kIdCommonBookButton).Click(IDCANCEL);
  ui.ExpectFileDialog(path);
  // Saves entry 2 to two.qbdat first, then the image is reset so the load has something to
  // restore.
  FileDialogMode = 1;
  {
    CFileKindDlg save;
    save.DoModal();
  }
  ResetImage();

  // A "request" holds the lock; it releases it only once the user-interface thread has
  // dispatched its message, and the load must not have happened before that.
  struct Pumped : platform::Window {
    std::atomic<bool> seen{false};
    // A window of its own, so the message posted to it can only be dispatched by the
    // user-interface thread's pump.
    Pumped() { RegisterWindow(); }
    platform::LResult WindowProc(unsigned, platform::WParam, platform::LParam) override {
      seen = true;
      return 0;
    }
  } pumped;
  std::atomic<bool> holding{false};
  // "unset" remains only if the thread never reached the read, so an empty string shows the read
  // happened and saw entry 2 not yet loaded.
  std::string numberWhileHeld = "unset";
  // The thread takes the lock, posts a message, and holds the lock until that message is
  // dispatched. A load that blocked its thread without pumping would wait for the lock forever
  // while the thread waited for the message.
  std::thread request([&] {
    platform::AppLockGuard lock;
    holding = true;
    ui.PostMessage(pumped.GetSafeHwnd(), platform::WM_USER, 0, 0);
    while (!pumped.seen) std::this_thread::yield();
    // Read while the lock is still held; the load must not have written entry 2 yet.
    numberWhileHeld = CommonEntry(2).number;
  });
  while (!holding) std::this_thread::yield();
  ui.ExpectDialog(kFileKindTemplate).Click(kIdCommonBookButton).Click(IDCANCEL);
  ui.ExpectFileDialog(path);
  RunKindDialog(0);
  // Joined after the load, which could only finish once the thread had released the lock.
  request.join();
  ui.Verify();
  EXPECT_EQ(numberWhileHeld, "");
  // Once the lock is free, the load brings entry 2 back from the file.
  EXPECT_EQ(CommonEntry(2).number, "0312121212");
}

}  // namespace
