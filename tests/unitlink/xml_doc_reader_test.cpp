// The XML reader: CP932 texts, lists that outlive the reader, failures, no external entity or DTD.
#include "unitlink/xml_doc_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

const std::string kFixtures = std::string(SD_FIXTURES) + "/unitlink/";

std::string Bytes(std::initializer_list<unsigned char> b) { return std::string(b.begin(), b.end()); }

// A file in a fresh folder of the build tree, removed with the object.
class TempFile {
 public:
  explicit TempFile(const std::string& name, const std::string& content) {
    dir_ = std::filesystem::path(SD_BINARY_DIR) / "xmltmp" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / name).string();
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~TempFile() { std::filesystem::remove_all(dir_); }
  const std::string& path() const { return path_; }

 private:
  std::filesystem::path dir_;
  std::string path_;
};

TEST(XmlDocReader, ShiftJisFileGivesCp932TextWithInnerLineBreaks) {
  CXmlDocReader reader;
  ASSERT_EQ(reader.Load(kFixtures + "sjis_chars.xml"), 1);
  const CXmlElementList names = reader.GetElementsByTagName("name");
  ASSERT_EQ(names.Length(), 1);
  // "～" 81 60 and "①" 87 40 need the CP932 table; "ピ" 83 73 ends in an "s" byte.
  EXPECT_EQ(names.Item(0).Text(), Bytes({0x81, 0x60, 0x87, 0x40, 0x83, 0x73}));

  // CR LF in the file reads as LF; descendants' text is included; the ends are trimmed.
  const CXmlElementList items = reader.GetElementsByTagName("item");
  ASSERT_EQ(items.Length(), 2);
  EXPECT_EQ(items.Item(0).Text(), "first\n\n second bold");
  EXPECT_EQ(items.Item(1).Text(), "2");
  EXPECT_TRUE(items.Item(2).IsNull());
  EXPECT_EQ(reader.GetElementsByTagName("missing").Length(), 0);

  EXPECT_EQ(reader.GetBaseName(reader.GetDocumentElement()), "root");
  EXPECT_TRUE(reader.HasChildNodes(items.Item(0)));
}

TEST(XmlDocReader, ListsOutliveTheReader) {
  CXmlElementList items;
  {
    auto reader = std::make_unique<CXmlDocReader>();
    ASSERT_EQ(reader->Load(kFixtures + "sjis_chars.xml"), 1);
    items = reader->GetElementsByTagName("item");
  }
  ASSERT_EQ(items.Length(), 2);
  EXPECT_EQ(items.Item(1).Text(), "2");
}

TEST(XmlDocReader, FailuresGiveZeroAndLeaveTheErrorFields) {
  CXmlDocReader reader;
  EXPECT_EQ(reader.Load(kFixtures + "broken.xml"), 0);
  EXPECT_EQ(reader.ErrorCode(), 0);
  EXPECT_EQ(reader.ErrorDescription(), "");
  EXPECT_EQ(reader.GetElementsByTagName("item").Length(), 0);

  EXPECT_EQ(reader.Load(kFixtures + "no-such-file.xml"), 0);
  EXPECT_EQ(reader.Load(kFixtures + std::string(300, 'x') + ".xml"), 0);
  EXPECT_EQ(reader.Path(), kFixtures + std::string(300, 'x') + ".xml");

  // A good load after a failed one works on the same reader.
  EXPECT_EQ(reader.Load(kFixtures + "sjis_chars.xml"), 1);
}

TEST(XmlDocReader, UndeclaredEncodingIsLeftToTheParser) {
  CXmlDocReader reader;
  ASSERT_EQ(reader.Load(kFixtures + "utf8_nodecl.xml"), 1);
  EXPECT_EQ(reader.GetElementsByTagName("name").Item(0).Text(), Bytes({0x83, 0x73, 0x87, 0x40}));
}

TEST(XmlDocReader, LoadsNoExternalEntityOrDtd) {
  const TempFile secret("secret.txt", "SECRET");
  const TempFile doc("doc.xml",
                     "<?xml version=\"1.0\"?>\n"
                     "<!DOCTYPE root SYSTEM \"http://127.0.0.1:1/none.dtd\" [\n"
                     "<!ENTITY x SYSTEM \"file://" +
                         secret.path() +
                         "\">]>\n"
                         "<root><a>[&x;]</a></root>\n");
  CXmlDocReader reader;
#if defined(_WIN32)
  // The Windows reader prohibits document type declarations altogether.
  EXPECT_EQ(reader.Load(doc.path()), 0);
#else
  ASSERT_EQ(reader.Load(doc.path()), 1);
  const std::string text = reader.GetElementsByTagName("a").Item(0).Text();
  EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
#endif
}

}  // namespace
