// "data-set.txt": its first line, the order of the joined files and their bodies.
#include "app/data_set_file.h"

#include "tests/app/app_fixture.h"

namespace {

using namespace apptest;

class DataSetFileTest : public ShellTest {
 protected:
  // A local data-set file: a 192-byte first line, then the body.
  void PutDset(const std::string& name, const std::string& body) {
    WriteFile(folder + "/" + name, std::string(190, ' ') + "\r\n" + body);
  }
};

TEST_F(DataSetFileTest, TheFirstLineAlone) {
  ASSERT_TRUE(WriteDataSetFile(folder + "/"));
  std::string joined = ReadFile(folder + "/data-set.txt");
  ASSERT_EQ(joined.size(), 192u);
  for (char c : joined.substr(0, 12)) EXPECT_TRUE(c >= '0' && c <= '9');
  for (int comma : {12, 37, 62, 87, 112, 185}) EXPECT_EQ(joined[comma], ',') << comma;
  for (int i = 13; i < 190; ++i) {
    if (joined[i] != ',') {
      EXPECT_EQ(joined[i], ' ') << i;
    }
  }
  EXPECT_EQ(joined[190], '\n');
  EXPECT_EQ(joined[191], '\0');
  EXPECT_EQ(DataSetFirstLine("202612160930").substr(0, 13), "202612160930,");
}

TEST_F(DataSetFileTest, BodiesInOrderWithOnlyTheirLeadingSpaceLeftOut) {
  // Lines that happen to start a 192-byte block with a line break keep it.
  std::string longBody = "\n \t*0001#\n";
  while (longBody.size() < 400) longBody += "*1234567#\n";
  PutDset("dset-9000.txt", "*9000#");  // the last file's end stays as it is
  PutDset("dset-800.txt", "*800#\n");
  PutDset("dset-000.txt", longBody);
  PutDset("dset-900.txt", "*900#\n");            // not a name of the join
  PutDset("dset-100.txt", "");                   // its first line only: nothing
  WriteFile(folder + "/dset-200.txt", "short");  // shorter than a first line: nothing
  ASSERT_TRUE(WriteDataSetFile(folder));
  std::string joined = ReadFile(folder + "/data-set.txt");
  EXPECT_EQ(joined.substr(192), longBody.substr(3) + "*800#\n*9000#");
  EXPECT_EQ(joined.find("*900#"), std::string::npos);
  EXPECT_EQ(joined.find("short"), std::string::npos);
  EXPECT_EQ(joined.find("#*"), std::string::npos);  // no two commands on one line
}

TEST_F(DataSetFileTest, EachBlockOfABodyEndsAtItsFirstZeroByte) {
  // Three 192-byte blocks: the first stops at a zero byte with leftovers behind it, the second
  // begins with one (nothing of it is joined), the third has none.
  std::string first = " *0001#\n";
  first += '\0';
  first += "*9999#\n";
  first.resize(192, 'x');
  std::string second(1, '\0');
  second += "*9998#\n";
  second.resize(192, 'y');
  PutDset("dset-000.txt", first + second + "*0002#\n");
  PutDset("dset-100.txt", "*1001#\n");
  ASSERT_TRUE(WriteDataSetFile(folder));
  EXPECT_EQ(ReadFile(folder + "/data-set.txt").substr(192), "*0001#\n*0002#\n*1001#\n");
}

TEST_F(DataSetFileTest, NamesOfTheTenFiles) {
  EXPECT_EQ(DsetFileName(0), "dset-000.txt");
  EXPECT_EQ(DsetFileName(8), "dset-800.txt");
  EXPECT_EQ(DsetFileName(9), "dset-9000.txt");
}

TEST_F(DataSetFileTest, AFileThatCannotBeCreatedIsNotWritten) {
  WriteFile(folder + "/plain", "x");
  EXPECT_FALSE(WriteDataSetFile(folder + "/plain/"));
}

}  // namespace
