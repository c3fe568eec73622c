// The phone-book exchange files to and from the local CSV files, their line ends and trail bytes.
#include "unitlink/phonebook_exchange.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "phonebook/data_files.h"
#include "platform/sjis_text.h"
#include "tests/file_bytes.h"
#include "tests/phonebook/phonebook_fixture.h"

namespace {

const std::string kFixtures = std::string(SD_FIXTURES) + "/unitlink/";
constexpr int kCommaForm = 0;
constexpr int kSForm = 1;

std::string ReadBack(std::FILE* f) {
  std::rewind(f);
  std::string out;
  int c;
  while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<char>(c));
  return out;
}

using Upload = int (*)(std::FILE*, std::FILE*, int);
using Download = void (*)(const CXmlElementList&, std::FILE*, int);

std::string RunUpload(Upload convert, const std::string& local, int flag) {
  std::FILE* in = ScratchFile();
  std::FILE* out = ScratchFile();
  std::fwrite(local.data(), 1, local.size(), in);  // left at its end: the converter rewinds
  EXPECT_EQ(convert(in, out, flag), 1);
  const std::string result = ReadBack(out);
  std::fclose(in);
  std::fclose(out);
  return result;
}

std::string RunDownload(Download convert, const std::string& xmlFile, const char* tag, int flag) {
  CXmlDocReader reader;
  EXPECT_EQ(reader.Load(kFixtures + xmlFile), 1) << xmlFile;
  std::FILE* out = ScratchFile();
  convert(reader.GetElementsByTagName(tag), out, flag);
  const std::string result = ReadBack(out);
  std::fclose(out);
  return result;
}

const std::string kHeaderAndColumns = std::string(192 - 2, ' ') + "\r\n" + "columns\r\n";

TEST(CsvToSysTan, BothFormsFromTheLocalFile) {
  const std::string local = ReadFile(kFixtures + "local-sys-tan.txt");
  EXPECT_EQ(RunUpload(CsvToSysTan, local, kCommaForm),
            "<root>\n\n<systan>\n\n"
            "000,0312345678,ピザ屋,ﾋﾟｻﾞﾔ,01,\n\n"
            "001,,,,01,\n\n"
            "005,*9#,寿司,ｽｼ,03,\n\n"
            "</systan>\n\n</root>\n");
  EXPECT_EQ(RunUpload(CsvToSysTan, local, kSForm),
            "<root>\n\n<systan>\n\n"
            "000s0312345678sピザ屋sﾋﾟｻﾞﾔs01,\n\n"
            "001ssss01,\n\n"
            "005s*9#s寿司sｽｼs03,\n\n"
            "</systan>\n\n</root>\n");
}

TEST(CsvToSysTan, SixHundredthRecordHasNoCommaAndLaterOnesDo) {
  std::string local = kHeaderAndColumns;
  for (int e = 0; e < 601; ++e) local += std::to_string(1000 + e).substr(1) + ",1,,,01\r\n";
  const std::string out = RunUpload(CsvToSysTan, local, kCommaForm);
  EXPECT_NE(out.find("598,1,,,01,\n\n599,1,,,01\n\n600,1,,,01,\n\n</systan>"), std::string::npos);
}

TEST(CsvToSysTan, LastLineWithoutLineEndStillEndsItsRecord) {
  const std::pair<std::string, const char*> cases[] = {
      {kHeaderAndColumns + "000,1,,,01\r\n001,2,,,01", "000,1,,,01,\n\n001,2,,,01,\n\n</systan>"},
      {kHeaderAndColumns + "000,1,,,01\n001,2,,,01\n", "000,1,,,01,\n\n001,2,,,01,\n\n</systan>"},
      {kHeaderAndColumns, "<systan>\n\n</systan>"},
      {"", "<systan>\n\n</systan>"},
  };
  for (const auto& [local, expected] : cases) {
    EXPECT_NE(RunUpload(CsvToSysTan, local, kCommaForm).find(expected), std::string::npos) << local;
  }
}

TEST(CsvToTelTan, BothFormsBeginWithPositionUnderscoreNumber) {
  const std::string local = ReadFile(kFixtures + "local-tel-tan.txt");
  EXPECT_EQ(RunUpload(CsvToTelTan, local, kCommaForm),
            "<root>\n\n<teltan>\n\n"
            "101_980,0311112222,ピアノ,ﾋﾟｱﾉ,\n\n"
            "101_981,,,,\n\n"
            "102_980,09,山田,ﾔﾏﾀﾞ,\n\n"
            "</teltan>\n\n</root>\n");
  EXPECT_EQ(RunUpload(CsvToTelTan, local, kSForm),
            "<root>\n\n<teltan>\n\n"
            "101_980s0311112222sピアノsﾋﾟｱﾉ,\n\n"
            "101_981sss,\n\n"
            "102_980s09s山田sﾔﾏﾀﾞ,\n\n"
            "</teltan>\n\n</root>\n");

  std::string full = kHeaderAndColumns;
  for (int i = 0; i < 240; ++i) full += std::to_string(110 + i / 20) + "," + std::to_string(980 + i % 20) + ",,,\r\n";
  full += "101,981,,,";  // a last line without its line end
  const std::string out = RunUpload(CsvToTelTan, full, kCommaForm);
  EXPECT_NE(out.find("121_998,,,,\n\n121_999,,,\n\n101_981,,,,\n\n</teltan>"), std::string::npos);
}

TEST(CsvToTelTan, ALineCutInsideItsSeparatorIsSkipped) {
  // The fourth character is a lead byte that the line's end cuts off: no record, no throw.
  const std::string empty = "<root>\n\n<teltan>\n\n</teltan>\n\n</root>\n";
  EXPECT_EQ(CsvToTelTanText("h\nc\n101\x81", kCommaForm), empty);
  EXPECT_EQ(RunUpload(CsvToTelTan, "h\nc\n101\x81", kCommaForm), empty);
  EXPECT_EQ(CsvToTelTanText("h\nc\n101\x81\r\n", kSForm), empty);
  // The lines around it are kept, and the skipped one is not counted towards the last record.
  std::string full = kHeaderAndColumns;
  for (int i = 0; i < 239; ++i) full += std::to_string(110 + i / 20) + "," + std::to_string(980 + i % 20) + ",,,\r\n";
  full += "101\x81\r\n121,999,,,\r\n";
  const std::string out = CsvToTelTanText(full, kCommaForm);
  EXPECT_NE(out.find("121_998,,,,\n\n121_999,,,\n\n</teltan>"), std::string::npos) << out.substr(out.size() - 80);
  EXPECT_EQ(out.find("101\x81"), std::string::npos);
  // The byte-buffer form and the file form agree.
  EXPECT_EQ(CsvToSysTanText(kHeaderAndColumns + "000,1,,,01\r\n", kSForm),
            RunUpload(CsvToSysTan, kHeaderAndColumns + "000,1,,,01\r\n", kSForm));
}

TEST(SysTanToCsv, BothFormsGiveTheLocalLines) {
  const std::string expected = std::string("短縮番号,電話番号,漢字名称,カナ名称,グループ番号\r\n") +
                               "000,0312345678,ピザ屋,ﾋﾟｻﾞﾔ,01\r\n"
                               "001,,,,01\r\n"
                               "005,*9#,寿司,,03\r\n";
  EXPECT_EQ(RunDownload(SysTanToCsv, "unit-sys-tan-comma.xml", "systan", kCommaForm), expected);
  // "ピ" (83 73) stays whole while every "s" becomes a comma.
  EXPECT_EQ(RunDownload(SysTanToCsv, "unit-sys-tan-s.xml", "systan", kSForm), expected);
  // No element: the column line and one CR LF.
  EXPECT_EQ(RunDownload(SysTanToCsv, "unit-sys-tan-s.xml", "teltan", kSForm),
            std::string("短縮番号,電話番号,漢字名称,カナ名称,グループ番号\r\n") + "\r\n");
}

// A pulled body stored as the bytes that arrived reads the same with CR LF or bare LF line
// ends; the CR CR LF that a line-feed conversion of a CR LF body makes would break the lines.
TEST(SysTanToCsv, StoredBodyLineEndsAndTheResult) {
  const std::string crlf = ReadFile(kFixtures + "unit-sys-tan-comma.xml");
  const std::string lf = platform::SjisReplaceAll(crlf, "\r\n", "\n");
  const std::string crcrlf = platform::SjisReplaceAll(crlf, "\r\n", "\r\r\n");
  auto convert = [](const std::string& body) {
    const std::string path = std::string(SD_BINARY_DIR) + "/pulled-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".xml";
    std::ofstream(path, std::ios::binary) << body;
    CXmlDocReader reader;
    EXPECT_EQ(reader.Load(path), 1);
    std::FILE* out = ScratchFile();
    SysTanToCsv(reader.GetElementsByTagName("systan"), out, kCommaForm);
    const std::string result = ReadBack(out);
    std::fclose(out);
    std::remove(path.c_str());
    return result;
  };
  const std::string expected = convert(crlf);
  EXPECT_NE(expected.find("\r\n000,0312345678,"), std::string::npos);
  EXPECT_EQ(convert(lf), expected);
  EXPECT_NE(convert(crcrlf), expected);
}

TEST(TelTanToCsv, BothFormsGiveTheLocalLines) {
  const std::string expected = std::string("収容位置,短縮番号,電話番号,カナ名称,漢字名称\r\n") +
                               "101,980,0311112222,ピアノ,ﾋﾟｱﾉ\r\n"
                               "101,981,,,\r\n";
  EXPECT_EQ(RunDownload(TelTanToCsv, "unit-tel-tan-comma.xml", "teltan", kCommaForm), expected);
  EXPECT_EQ(RunDownload(TelTanToCsv, "unit-tel-tan-s.xml", "teltan", kSForm), expected);
  // No element: the column line alone.
  EXPECT_EQ(RunDownload(TelTanToCsv, "unit-tel-tan-s.xml", "systan", kSForm),
            "収容位置,短縮番号,電話番号,カナ名称,漢字名称\r\n");
}

// The unit reads the files it is sent as Shift-JIS, as its own files declare.
constexpr char kUnitDeclaration[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n";

// The element text of an exchange file as the tool's XML reader reads it; false when the file
// is not well-formed.
bool ReadExchangeText(const TempFolder& folder, const std::string& exchange, const char* element,
                      CXmlElementList& elements) {
  const std::string path = folder.path() + "/exchange.xml";
  WriteFile(path, kUnitDeclaration + exchange);
  CXmlDocReader reader;
  if (reader.Load(path) != 1) return false;
  elements = reader.GetElementsByTagName(element);
  return elements.Length() == 1;
}

// A local copy pulled from the unit: the header line, then the download's lines.
std::string PulledCopy(const CXmlElementList& elements, Download convert) {
  char header[kHeaderLineBytes];
  FormatDataFileHeaderLine(header);
  std::FILE* out = ScratchFile();
  convert(elements, out, kCommaForm);
  const std::string lines = ReadBack(out);
  std::fclose(out);
  return std::string(header, kHeaderLineBytes) + lines;
}

// Every name the store can hold makes exchange files that are well-formed XML, in both forms:
// each byte value before each character XML or the files' separators care about, in every name
// of both books. In the comma form the names come back from the unit's file as they went.
TEST(ExchangeFiles, EveryNameTheStoreHoldsIsWellFormedAndComesBack) {
  TempFolder folder("exchange_names");
  struct Book {
    int kind;
    const char* local;
    const char* element;
    std::string (*upload)(std::string_view, int);
    Download download;
  };
  const Book books[] = {{kDataFileCommonBook, "sys-tan.txt", "systan", CsvToSysTanText, SysTanToCsv},
                        {kDataFileMyBooks, "tel-tan.txt", "teltan", CsvToTelTanText, TelTanToCsv}};
  for (char c : {',', '"', '<', '>', '&'}) {
    for (int from : kByteNameRounds) {
      SCOPED_TRACE(std::string(1, c) + " from " + std::to_string(from));
      ASSERT_NO_FATAL_FAILURE(
          FillBooksWithByteNames(from, [c](int b) { return "X" + std::string(1, static_cast<char>(b)) + c + "Y"; }));
      const std::string held(reinterpret_cast<const char*>(PhoneBookArea()), kPhoneBookAreaBytes);
      for (const Book& book : books) {
        const std::string local = folder.path() + "/" + book.local;
        {
          ScopedDataFileTarget target(folder.path().c_str(), book.local, 1);
          ASSERT_EQ(kDataFileDone, SaveDataFile(book.kind));
        }
        for (int form : {kCommaForm, kSForm}) {
          CXmlElementList elements;
          ASSERT_TRUE(ReadExchangeText(folder, book.upload(ReadFile(local), form), book.element, elements))
              << book.local << " form " << form;
          if (form != kCommaForm) continue;  // a name's "s" is a separator there
          WriteFile(local, PulledCopy(elements, book.download));
          ScopedDataFileTarget target(folder.path().c_str(), book.local, 1);
          ASSERT_EQ(kDataFileDone, LoadDataFile(book.kind));
        }
      }
      // Back in the image, record for record. A "_" in a personal name comes back as a comma: the
      // download of the unit's file turns every "_" into one. That record is left out.
      for (int at = 0; at < kPhoneBookAreaBytes; at += kRecordSize) {
        const std::string before = held.substr(at, kRecordSize);
        if (at >= kPhoneBookLayouts[1].personal_offset && before.find('_') != std::string::npos) continue;
        EXPECT_EQ(before, std::string(reinterpret_cast<const char*>(PhoneBookArea()) + at, kRecordSize)) << at;
      }
    }
  }
}

// A plain "&" typed into a name reaches the unit as XML wants it, and comes back as written.
TEST(ExchangeFiles, AnAmpersandIsEscapedOnItsWayToTheUnit) {
  const std::string local = kHeaderAndColumns + "000,0312345678,AT&T,ｴｰﾃｨｰ&ﾃｨｰ,01\r\n";
  const std::string sent = CsvToSysTanText(local, kCommaForm);
  EXPECT_NE(sent.find("000,0312345678,AT&amp;T,ｴｰﾃｨｰ&amp;ﾃｨｰ,01,\n\n"), std::string::npos) << sent;
  TempFolder folder("exchange_ampersand");
  CXmlElementList elements;
  ASSERT_TRUE(ReadExchangeText(folder, sent, "systan", elements));
  EXPECT_EQ(elements.Item(0).Text(), "000,0312345678,AT&T,ｴｰﾃｨｰ&ﾃｨｰ,01,");
  EXPECT_NE(CsvToTelTanText(kHeaderAndColumns + "101,980,1,A<B>&,\r\n", kSForm).find("101_980s1sA&lt;B&gt;&amp;s,"),
            std::string::npos);
}

}  // namespace
