// The link against the simulated main unit on loopback, with the fixed pauses at zero.
#include "unitlink/device_link.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "app/data_set_file.h"
#include "engine/command_text.h"
#include "engine/reset.h"
#include "netcore/tcp_socket.h"
#include "phonebook/buttons.h"
#include "phonebook/data_files.h"
#include "platform/arp.h"
#include "platform/net.h"
#include "platform/scripted_ui.h"
#include "platform/system.h"
#include "tests/file_bytes.h"
#include "tests/unitsim/sim_main_unit.h"
#include "tests/wait_slices.h"
#include "unitlink/progress.h"

namespace {

using platform::ScriptedUi;
using unitsim::Fault;
using unitsim::SimConfig;
using unitsim::SimMainUnit;

constexpr char kError[] = "エラー";
constexpr char kPassword[] = "1234";
constexpr char kTimedOut[] = "主装置との接続がタイムアウトしました。";
constexpr char kBadAnswer[] = "受信ファイルの読み込みに失敗しました。";

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    }
    closedir(dir);
  }
  return names;
}

// Links are removed, never followed.
void RemoveTree(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

std::string LocalHeaderLine() {
  std::string line = "202612160930";
  for (int width : {24, 24, 24, 24, 72, 4}) {
    line += ',';
    line.append(width, ' ');
  }
  return line + "\r\n";
}

// The local forms the tool keeps, and the main unit's forms of the same books.
const std::string kLocalSysTan = LocalHeaderLine() +
                                 "短縮番号,電話番号,漢字名称,カナ名称,グループ番号\r\n"
                                 "000,0312345678,山田,ﾔﾏﾀﾞ,01\r\n"
                                 "001,,,,01\r\n";
const std::string kLocalTelTan = LocalHeaderLine() +
                                 "収容位置,短縮番号,電話番号,漢字名称,カナ名称\r\n"
                                 "101,980,0311112222,鈴木,ｽｽﾞｷ\r\n"
                                 "101,981,,,\r\n";
const std::string kUnitSysTan =
    "<root>\n\n<systan>\n\n000,0312345678,山田,ﾔﾏﾀﾞ,01,\n\n001,,,,01,\n\n</systan>\n\n</root>\n";
const std::string kUnitTelTan =
    "<root>\n\n<teltan>\n\n101_980,0311112222,鈴木,ｽｽﾞｷ,\n\n101_981,,,,\n\n</teltan>\n\n</root>\n";

// What a unit serves when the tool pulls its books.
std::map<std::string, std::string> UnitBooks() {
  return {{"sys-tan.txt",
           unitsim::SysTanXml("000,0312345678,山田,ﾔﾏﾀﾞ,01,\n\n001,,,,01,\n\n002,0452223333,佐藤,ｻﾄｳ,02,\n\n")},
          {"tel-tan.txt", unitsim::TelTanXml("101_980,0311112222,鈴木,ｽｽﾞｷ,\n\n101_981,,,,\n\n")}};
}

const char kPulledSysTanLines[] = "000,0312345678,山田,ﾔﾏﾀﾞ,01\r\n001,,,,01\r\n002,0452223333,佐藤,ｻﾄｳ,02";
const char kPulledTelTanLines[] = "101,980,0311112222,鈴木,ｽｽﾞｷ\r\n101,981,,,";

// The communication progress dialog as the link sees it: a window found by its caption.
class ProgressWindow : public platform::Window {
 public:
  ProgressWindow() {
    SetCaption(kCommProgressCaption);
    RegisterWindow();
  }
};

class DeviceLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    folder = temp_.path();
    toolPort = unitsim::FreeLoopbackPort();
    link.SetLocalFolder(folder.c_str());
    link.SetPassword(kPassword);
    link.SetListeningPort(static_cast<uint16_t>(toolPort));
    link.SetAcceptWaitSeconds(2);
    platform::SetArpDeleter([this](const std::string& host) { arpDeleted.push_back(host); });
  }
  void TearDown() override {
    platform::SetArpDeleter({});
    RemoveTree(folder);
  }

  SimConfig Config() {
    SimConfig c;
    c.password = kPassword;
    c.toolPort = toolPort;
    c.files = UnitBooks();
    return c;
  }
  // Runs one exchange against a unit of that configuration.
  int Exchange(SimMainUnit& unit, bool download) {
    link.SetHostPort("127.0.0.1", unit.Port());
    unit.Start();
    int result = download ? link.ReadPhoneBooks(0) : link.WritePhoneBooks(0);
    unit.Join();
    return result;
  }
  // An exchange for a list of names no flow uses, with the listings the served files are written
  // from; the link is dropped before the unit ends, as the entry points drop its sockets.
  int ExchangeNames(SimMainUnit& unit, std::vector<std::string> names, int direction,
                    CategoryListingFn category = nullptr, OneTouchListingFn oneTouch = nullptr) {
    auto one = std::make_unique<CDeviceLink>(platform::kNoWindow);
    one->SetLocalFolder(folder.c_str());
    one->SetPassword(kPassword);
    one->SetListeningPort(static_cast<uint16_t>(toolPort));
    one->SetHostPort("127.0.0.1", unit.Port());
    one->SetListingBuilders(category, oneTouch);
    one->SetFileList(std::move(names));
    unit.Start();
    int result = one->RunExchange(direction);
    one.reset();
    unit.Join();
    return result;
  }
  std::string Local(const std::string& name) { return ReadFile(folder + "/" + name); }
  void PutLocalBooks() {
    WriteFile(folder + "/sys-tan.txt", kLocalSysTan);
    WriteFile(folder + "/tel-tan.txt", kLocalTelTan);
  }
  // The password never stays on disk: no received "connection.xml" is left anywhere.
  void ExpectNoPasswordOnDisk() {
    for (const std::string& name : FilesIn(folder + "/Hxo2_S")) {
      EXPECT_EQ(ReadFile(folder + "/Hxo2_S/" + name).find("<password>"), std::string::npos) << name;
    }
  }
  std::vector<std::pair<unsigned, long>> ProgressPosts(bool withSteps = false) {
    std::vector<std::pair<unsigned, long>> posts;
    for (const auto& e : ui.Transcript(ScriptedUi::Kind::Posted)) {
      if (e.message.window != progress.GetSafeHwnd()) continue;
      if (!withSteps && e.message.message == WM_PRG_STEP) continue;
      posts.push_back({e.message.message, static_cast<long>(e.message.wparam)});
    }
    return posts;
  }

  // Each pause, and how many progress posts (steps aside) came before it.
  std::vector<int> pauses;
  std::vector<size_t> postsBeforePause;
  std::vector<std::string> arpDeleted;
  PumpCountingUi ui;
  platform::ScopedSleeper sleeper{[this](int ms) {
    pauses.push_back(ms);
    postsBeforePause.push_back(ProgressPosts().size());
  }};
  ProgressWindow progress;
  TempFolder temp_{"device_link"};
  std::string folder;
  int toolPort = 0;
  CDeviceLink link{platform::kNoWindow};
};

TEST_F(DeviceLinkTest, ReadLeavesTheUnitsBooksInTheLocalFiles) {
  SimMainUnit unit(Config());
  ASSERT_EQ(Exchange(unit, true), 0) << unit.error;
  EXPECT_EQ(unit.error, "");

  std::string sys = Local("sys-tan.txt");
  ASSERT_GT(sys.size(), 192u);
  EXPECT_EQ(sys.substr(190, 2), "\r\n");
  EXPECT_EQ(sys.substr(192, 50), "短縮番号,電話番号,漢字名称,カナ名称,グループ番号\r\n");
  EXPECT_NE(sys.find(kPulledSysTanLines), std::string::npos);
  std::string tel = Local("tel-tan.txt");
  EXPECT_EQ(tel.substr(192, 46), "収容位置,短縮番号,電話番号,カナ名称,漢字名称\r\n");
  EXPECT_NE(tel.find(kPulledTelTanLines), std::string::npos);

  EXPECT_EQ(link.DeviceType(), "Qb/S");
  EXPECT_EQ(link.FirmwareVersion(), "2.00");
  EXPECT_EQ(arpDeleted, std::vector<std::string>{"127.0.0.1"});
  EXPECT_FALSE(link.HasClientSocket());
  EXPECT_FALSE(link.HasListeningSocket());
  EXPECT_TRUE(link.FileList().empty());
  ExpectNoPasswordOnDisk();
}

TEST_F(DeviceLinkTest, ReadSpeaksTheExactWireTexts) {
  SimMainUnit unit(Config());
  ASSERT_EQ(Exchange(unit, true), 0) << unit.error;

  EXPECT_EQ(unit.connectionRequest, "GET /connection.xml HTTP/1.1\r\n\r\n");
  const std::string headers = "Accept-Encoding: gzip, deflate\r\nConnection: Keep-Alive\r\n";
  ASSERT_EQ(unit.toolAnswers.size(), 2u);
  EXPECT_EQ(unit.toolAnswers[0], "HTTP/1.1 401 Unauthorized\r\n" + headers + "Content-Length: 0\r\n\r\n");
  const std::string list =
      "<root>\r\n<UD-TYPE>DOWNLOAD</UD-TYPE>\r\n<SYS-TAN>127.0.0.1/sys-tan.txt</SYS-TAN>\r\n"
      "<TEL-TAN>127.0.0.1/tel-tan.txt</TEL-TAN>\r\n</root>\r\n";
  EXPECT_EQ(unit.toolAnswers[1],
            "HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + std::to_string(list.size()) + "\r\n\r\n");
  EXPECT_EQ(unit.fileListXml, list);

  // Each pull: first with Host only, then with the Base64 of the password alone.
  const std::vector<std::string> pulls = {
      "GET /sys-tan.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
      "GET /sys-tan.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: MTIzNA==\r\n\r\n",
      "GET /tel-tan.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
      "GET /tel-tan.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: MTIzNA==\r\n\r\n",
  };
  EXPECT_EQ(unit.pullRequests, pulls);
}

TEST_F(DeviceLinkTest, WriteDeliversBothBooksInTheUnitsForm) {
  PutLocalBooks();
  SimConfig config = Config();
  config.upperCaseRequests = true;  // "SYS-TAN.TXT?x=1" opens "sys-tan.txt"
  SimMainUnit unit(config);
  ASSERT_EQ(Exchange(unit, false), 0) << unit.error;

  EXPECT_EQ(unit.direction, "UPLOAD");
  EXPECT_EQ(unit.fileListXml,
            "<root>\r\n<UD-TYPE>UPLOAD</UD-TYPE>\r\n<SYS-TAN>127.0.0.1/sys-tan.txt</SYS-TAN>\r\n"
            "<TEL-TAN>127.0.0.1/tel-tan.txt</TEL-TAN>\r\n<TEL-TAN>127.0.0.1/tel-tan.txt</TEL-TAN>\r\n"
            "</root>\r\n");
  ASSERT_EQ(unit.received.size(), 3u);
  EXPECT_EQ(unit.error, "");
  EXPECT_EQ(unit.received[0].name, "sys-tan.txt");
  EXPECT_EQ(unit.received[0].body, kUnitSysTan);
  EXPECT_EQ(unit.received[1].body, kUnitTelTan);
  EXPECT_EQ(unit.received[2].body, kUnitTelTan);
  // Every turn began with a 401 and ended with a 200.
  ASSERT_EQ(unit.toolAnswers.size(), 8u);
  for (size_t i = 0; i < unit.toolAnswers.size(); ++i) {
    EXPECT_EQ(unit.toolAnswers[i].substr(0, 12), i % 2 ? "HTTP/1.1 200" : "HTTP/1.1 401") << i;
  }
  EXPECT_EQ(Local("sys-tan.txt"), kLocalSysTan);
  ExpectNoPasswordOnDisk();

  // Three names: stages of 31 points after file_list.xml and after each served file.
  const long sys = static_cast<long>(kUnitSysTan.size());
  const long tel = static_cast<long>(kUnitTelTan.size());
  // clang-format off
  const std::vector<std::pair<unsigned, long>> expected = {
      {WM_PRG_SETPOS, 0},      {WM_PRG_SETPOS, 5},      {WM_PRG_STARTPOS, 5},  {WM_PRG_ENDPOS, 36},
      {WM_PRG_RANGE, INT_MAX}, {WM_PRG_SETPOS, 5},      {WM_PRG_STARTPOS, 5},  {WM_PRG_ENDPOS, 36},
      {WM_PRG_RANGE, INT_MAX}, {WM_PRG_STARTPOS, 5},    {WM_PRG_ENDPOS, 36},   {WM_PRG_RANGE, sys},
      {WM_PRG_SETPOS, 36},     {WM_PRG_STARTPOS, 36},   {WM_PRG_ENDPOS, 67},   {WM_PRG_RANGE, INT_MAX},
      {WM_PRG_STARTPOS, 36},   {WM_PRG_ENDPOS, 67},     {WM_PRG_RANGE, tel},   {WM_PRG_SETPOS, 67},
      {WM_PRG_STARTPOS, 67},   {WM_PRG_ENDPOS, 98},     {WM_PRG_RANGE, INT_MAX}, {WM_PRG_STARTPOS, 67},
      {WM_PRG_ENDPOS, 98},     {WM_PRG_RANGE, tel},     {WM_PRG_SETPOS, 98},   {WM_PRG_STARTPOS, 98},
      {WM_PRG_ENDPOS, 129},    {WM_PRG_RANGE, INT_MAX}, {WM_PRG_SETPOS, 100},
  };
  // clang-format on
  EXPECT_EQ(ProgressPosts(), expected);
  // A served body of one chunk posts no step: a send's first chunk has none.
  EXPECT_EQ(ProgressPosts(true), expected);
}

TEST_F(DeviceLinkTest, WriteInTheSForm) {
  PutLocalBooks();
  SimConfig config = Config();
  config.firmware = "1.00";
  SimMainUnit unit(config);
  ASSERT_EQ(Exchange(unit, false), 0) << unit.error;
  ASSERT_EQ(unit.received.size(), 3u);
  EXPECT_NE(unit.received[0].body.find("000s0312345678s山田sﾔﾏﾀﾞs01,\n\n"), std::string::npos);
  EXPECT_NE(unit.received[1].body.find("101_980s0311112222s鈴木sｽｽﾞｷ,\n\n"), std::string::npos);
}

TEST_F(DeviceLinkTest, FirmwareVersionSetsTheFormFlags) {
  struct Case {
    const char* firmware;
    int separator, oneTouch, dataSet;
  };
  // clang-format off
  const Case cases[] = {{"1.00", 1, 1, 0}, {"5.01", 0, 0, 1}, {"3.10", 0, 1, 0}, {"4.00", 0, 0, 0},
                      {"+7.00", 0, 1, 0}};
  // clang-format on
  for (const Case& c : cases) {
    SimConfig config = Config();
    config.firmware = c.firmware;
    if (c.separator) {
      config.files = {{"sys-tan.txt", unitsim::SysTanXml("000s0312345678s山田sﾔﾏﾀﾞs01,\n\n")},
                      {"tel-tan.txt", unitsim::TelTanXml("101_980s0311112222s鈴木sｽｽﾞｷ,\n\n")}};
    }
    SimMainUnit unit(config);
    ASSERT_EQ(Exchange(unit, true), 0) << c.firmware << " " << unit.error;
    EXPECT_EQ(link.SeparatorFlag(), c.separator) << c.firmware;
    EXPECT_EQ(link.OneTouchFlag(), c.oneTouch) << c.firmware;
    EXPECT_EQ(link.DataSetFlag(), c.dataSet) << c.firmware;
    EXPECT_NE(Local("sys-tan.txt").find("000,0312345678,山田,ﾔﾏﾀﾞ,01"), std::string::npos) << c.firmware;
  }
}

TEST_F(DeviceLinkTest, ConnectionXmlWithoutALengthComesWholeWhereverItsLinesMeetTheLineBuffer) {
  // Read by lines in pieces of the link's 1,024-byte line buffer: lines of every length around one
  // and two buffers' text come whole, one ending after an element and one ending inside the
  // password's text (its CR LF kept there would change the password), whether the unit keeps its
  // connection open (the "</root>" line ends the body) or ends it after the body.
  auto padded = [](const std::string& before, const std::string& after, size_t length) {
    std::string pad;
    for (size_t i = 0; pad.size() < length - before.size() - after.size(); ++i) pad += static_cast<char>('a' + i % 26);
    return before + pad + after;
  };
  // The pauses not recorded: the exchanges are many.
  const platform::ScopedSleeper zero{platform::ZeroSleeper()};
  std::vector<size_t> lengths;
  for (size_t n = 1018; n <= 1028; ++n) lengths.push_back(n);
  for (size_t n = 2044; n <= 2050; ++n) lengths.push_back(n);
  for (const size_t length : lengths) {
    for (const bool closes : {false, true}) {
      SCOPED_TRACE(std::to_string(length) + (closes ? ", the unit closing after the body" : ", the connection kept"));
      const std::string element = padded("<dev_type>Qb/S</dev_type><fw_ver>2.00</fw_ver><note>", "</note>", length);
      const std::string inText = padded("<note>", "</note><password>12", length);
      SimConfig config = Config();
      config.connectionInfoLength = false;
      config.closeAfterConnectionInfo = closes;
      config.connectionXml = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root>\r\n" + element + "\r\n" +
                             inText + (closes ? "\r\n34</password></root>\r\n" : "\r\n34</password>\r\n</root>\r\n");
      ASSERT_EQ(element.size(), length);
      ASSERT_EQ(inText.size(), length);
      SimMainUnit unit(config);
      EXPECT_EQ(Exchange(unit, true), 0) << unit.error;  // the password read is the unit's
      EXPECT_EQ(link.DeviceType(), "Qb/S");
      EXPECT_EQ(link.FirmwareVersion(), "2.00");
      RemoveTree(folder + "/sys-tan.txt");
    }
  }
}

TEST_F(DeviceLinkTest, UnitsThatBendTheProtocolAreStillServed) {
  struct Case {
    const char* what;
    void (*bend)(SimConfig&);
  };
  const Case cases[] = {
      {"credentials on the first request", [](SimConfig& c) { c.credentialsFirst = true; }},
      {"a body with the first pull's 401", [](SimConfig& c) { c.unauthorisedBody = "<html>401</html>"; }},
      {"bodies split into small pieces", [](SimConfig& c) { c.splitBodyAt = 7; }},
      {"connection.xml without a length", [](SimConfig& c) { c.connectionInfoLength = false; }},
      {"model Qb-1.01", [](SimConfig& c) { c.model = "Qb-1.01"; }},
  };
  for (const Case& c : cases) {
    SimConfig config = Config();
    c.bend(config);
    SimMainUnit unit(config);
    EXPECT_EQ(Exchange(unit, true), 0) << c.what << ": " << unit.error;
    EXPECT_NE(Local("sys-tan.txt").find(kPulledSysTanLines), std::string::npos) << c.what;
    RemoveTree(folder + "/sys-tan.txt");
  }
  SimConfig config = Config();
  config.credentialsFirst = true;
  SimMainUnit unit(config);
  ASSERT_EQ(Exchange(unit, true), 0) << unit.error;
  ASSERT_EQ(unit.toolAnswers.size(), 1u);  // served at once, no 401 first
  EXPECT_EQ(unit.toolAnswers[0].substr(0, 15), "HTTP/1.1 200 OK");
}

TEST_F(DeviceLinkTest, AuthorizationFormsAcceptedAndRefused) {
  struct Case {
    const char* scheme;
    const char* credentials;
    bool accepted;
  };
  // clang-format off
  const Case cases[] = {
      {"Basic", ":1234", true},      {"BASIC", "1234", true},        {"basic", "12:34:", true},
      {"Basic", "admin:1234", false}, {"Basic", ":12345", false},    {"Basic", ":", false},
      {"Digest", ":1234", false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SimConfig config = Config();
    config.authScheme = c.scheme;
    config.basicCredentials = c.credentials;
    SimMainUnit unit(config);
    EXPECT_EQ(Exchange(unit, true), c.accepted ? 0 : -1) << c.scheme << " " << c.credentials;
    ASSERT_GE(unit.toolAnswers.size(), 2u);
    EXPECT_EQ(unit.toolAnswers[1].substr(0, 12), c.accepted ? "HTTP/1.1 200" : "HTTP/1.1 401")
        << c.scheme << " " << c.credentials;
  }
}

TEST_F(DeviceLinkTest, MisbehavingUnitsFailWithTheirMessageAndNothingLost) {
  struct Case {
    const char* what;
    void (*bend)(SimConfig&);
    const char* message;  // null: the exchange fails without a message of its own
  };
  const Case cases[] = {
      {"model Qb/M", [](SimConfig& c) { c.model = "Qb/M"; }, "主装置種別エラー発生"},
      {"model in other case", [](SimConfig& c) { c.model = "qb/s"; }, "主装置種別エラー発生"},
      {"model Qb-1.0", [](SimConfig& c) { c.model = "Qb-1.0"; }, "主装置種別エラー発生"},
      {"other password", [](SimConfig& c) { c.password = "1235"; }, "パスワードエラーです。"},
      {"404 on connection.xml", [](SimConfig& c) { c.fault = Fault::kConnectionInfo404; }, "主装置使用中です。"},
      {"never connects", [](SimConfig& c) { c.fault = Fault::kNeverConnects; }, nullptr},
      {"silent on connection.xml", [](SimConfig& c) { c.fault = Fault::kSilent; },
       "主装置との接続がタイムアウトしました。"},
      {"closes before file_list.xml", [](SimConfig& c) { c.fault = Fault::kCloseBeforeFileList; }, nullptr},
      {"drops the first file", [](SimConfig& c) { c.fault = Fault::kDropMidFile; }, nullptr},
      {"drops the second file",
       [](SimConfig& c) {
         c.fault = Fault::kDropMidFile;
         c.faultFile = 1;
       },
       nullptr},
      {"short second body",
       [](SimConfig& c) {
         c.fault = Fault::kShortBody;
         c.faultFile = 1;
       },
       nullptr},
      {"pull without Content-Length", [](SimConfig& c) { c.fault = Fault::kNoContentLength; }, nullptr},
      {"500 on connection.xml",
       [](SimConfig& c) {
         c.connectionStatus = "HTTP/1.1 500 Internal Server Error";
         c.fault = Fault::kNeverConnects;
       },
       "データ受信に失敗しました。"},
      {"status line without a reason",
       [](SimConfig& c) {
         c.connectionStatus = "HTTP/1.1 200";
         c.fault = Fault::kNeverConnects;
       },
       "受信データのヘッダが異常です。"},
      {"connection.xml that is no XML",
       [](SimConfig& c) {
         c.connectionXml = "<root><dev_type>Qb/S</dev_type><password>1234</password>";
         c.fault = Fault::kNeverConnects;
       },
       "受信ファイルの読み込みに失敗しました。"},
  };
  for (const Case& c : cases) {
    PutLocalBooks();
    SimConfig config = Config();
    c.bend(config);
    if (c.message) ui.ExpectMessageBox(c.message, kError, platform::MB_ICONEXCLAMATION, platform::IDOK);
    SimMainUnit unit(config);
    EXPECT_EQ(Exchange(unit, true), -1) << c.what;
    EXPECT_EQ(ui.Remaining(), 0u) << c.what;
    EXPECT_EQ(Local("sys-tan.txt"), kLocalSysTan) << c.what;
    EXPECT_EQ(Local("tel-tan.txt"), kLocalTelTan) << c.what;
    EXPECT_FALSE(link.HasClientSocket()) << c.what;
    ExpectNoPasswordOnDisk();
  }
  EXPECT_EQ(ui.Transcript(ScriptedUi::Kind::MessageBox).size(), 9u) << ui.TranscriptText();
}

// ---- A unit that stalls ----

using unitsim::Stall;
using unitsim::StallAt;
using Limits = CDeviceLink::ReadLimits;

// One stall of the unit and the one limit, shortened, that must end the tool's wait for it; every
// other limit stays as long as it is, so no other one can end it first.
struct StallCase {
  const char* what;
  Stall stall;
  StallAt at;
  void (*shorten)(Limits&);
  void (*bend)(SimConfig&) = nullptr;
  const char* message = kTimedOut;
};

void RequestWait(Limits& l) { l.requestWaitSeconds = 1; }
void Silence(Limits& l) { l.silenceSeconds = 1; }
void Head(Limits& l) { l.headSeconds = 1; }
void FewLines(Limits& l) { l.head.headerLines = 5; }
void Body(Limits& l) { l.bodySeconds = 1; }
void BodyCap(Limits& l) { l.bodyMaxSeconds = 1; }
void Road(Limits& l) { l.roadSeconds = 2; }
// For a stall that comes after several requests and answers: a road long enough for a slow
// machine to reach it first.
void LongRoad(Limits& l) { l.roadSeconds = 6; }
void WholeSending(Limits& l) {
  l.bodySeconds = 1;
  l.bodyBytesPerSecond = 0;
}

// Reads against a unit stalling in each way: the tool gives up at the limit with its message,
// closes the connection, leaves the local books as they were and listens no more, pumping the
// pending messages all the while; and then a read works.
class DeviceLinkStallTest : public DeviceLinkTest {
 protected:
  void Run(const std::vector<StallCase>& cases) {
    for (const StallCase& c : cases) {
      SCOPED_TRACE(c.what);
      PutLocalBooks();
      Limits limits;
      c.shorten(limits);
      link.SetReadLimits(limits);
      SimConfig config = Config();
      config.stall = c.stall;
      config.stallAt = c.at;
      if (c.bend) c.bend(config);
      ui.ExpectMessageBox(c.message, kError, platform::MB_ICONEXCLAMATION, platform::IDOK);
      SimMainUnit unit(config);
      ui.slices.Restart();
      EXPECT_EQ(Exchange(unit, true), -1);
      ExpectPumpedThroughout();
      EXPECT_NO_THROW(ui.Verify());
      EXPECT_TRUE(unit.stalled) << unit.error;
      EXPECT_TRUE(unit.toolGaveUp);
      ExpectNothingLeft();
    }
    // The next read, with the limits as they are, works.
    link.SetReadLimits(Limits());
    SimMainUnit unit(Config());
    ASSERT_EQ(Exchange(unit, true), 0) << unit.error;
    EXPECT_NE(Local("sys-tan.txt").find(kPulledSysTanLines), std::string::npos);
  }
  // Every wait of the exchange since the record's restart was a slice at most, with a round of
  // pumping before it.
  void ExpectPumpedThroughout() { EXPECT_TRUE(ui.slices.PumpedBeforeEverySlice(CTcpSocket::kWaitSliceMs)); }
  // The local books as they were, no connection and no listener left, no password on disk.
  void ExpectNothingLeft() {
    EXPECT_EQ(Local("sys-tan.txt"), kLocalSysTan);
    EXPECT_EQ(Local("tel-tan.txt"), kLocalTelTan);
    EXPECT_FALSE(link.HasClientSocket());
    EXPECT_TRUE(platform::net::CanBindLoopback(static_cast<uint16_t>(toolPort)));
    ExpectNoPasswordOnDisk();
  }
};

TEST_F(DeviceLinkStallTest, StallsInTheUnitsRequestEndAtTheirLimit) {
  Run({
      // A connection the unit has just opened waits no longer than any other silence.
      {"silent after connecting", Stall::kSilent, StallAt::kFirstRequest, Silence},
      {"silent before repeating its request after the 401", Stall::kSilent, StallAt::kRepeatedRequest, RequestWait},
      {"a request line, then a header byte at a time", Stall::kDripHead, StallAt::kFirstRequest, Head},
      {"a request line, then nothing", Stall::kHalfHead, StallAt::kFirstRequest, Silence},
      {"short header lines without end", Stall::kEndlessHead, StallAt::kFirstRequest, FewLines, nullptr, kBadAnswer},
      {"slow header lines without end", Stall::kEndlessHead, StallAt::kFirstRequest, Head,
       [](SimConfig& c) { c.stallPaceMs = 200; }},
      {"a request body a byte at a time", Stall::kDripBody, StallAt::kFirstRequest, Body},
      {"silent after connecting, past the road's end", Stall::kSilent, StallAt::kFirstRequest, Road},
  });
}

TEST_F(DeviceLinkStallTest, StallsInTheUnitsAnswersEndAtTheirLimit) {
  Run({
      {"connection.xml's head a byte at a time", Stall::kDripHead, StallAt::kConnectionInfo, Head},
      {"connection.xml's header lines without end", Stall::kEndlessHead, StallAt::kConnectionInfo, FewLines, nullptr,
       kBadAnswer},
      // Slower: its few bytes must outlast the wait for each of them.
      {"connection.xml's body a byte at a time", Stall::kDripBody, StallAt::kConnectionInfo, Body,
       [](SimConfig& c) { c.stallPaceMs = 200; }},
      {"connection.xml's body by lines a byte at a time", Stall::kDripBody, StallAt::kConnectionInfo, Body,
       [](SimConfig& c) {
         c.stallPaceMs = 200;
         c.connectionInfoLength = false;
       }},
      {"a pull answer's head a byte at a time", Stall::kDripHead, StallAt::kFirstPullAnswer, Head},
      {"a pull answer's status line, then nothing", Stall::kHalfHead, StallAt::kFirstPullAnswer, Silence},
      {"a pull answer's header lines without end", Stall::kEndlessHead, StallAt::kFirstPullAnswer, FewLines, nullptr,
       kBadAnswer},
      {"the 401's body a byte at a time", Stall::kDripBody, StallAt::kFirstPullAnswer, Body,
       [](SimConfig& c) { c.unauthorisedBody = std::string(64, 'u'); }},
      {"the authorised answer's head a byte at a time", Stall::kDripHead, StallAt::kSecondPullAnswer, Head},
      {"the pulled body a byte at a time", Stall::kDripBody, StallAt::kSecondPullAnswer, Body},
      {"the second file's body a byte at a time", Stall::kDripBody, StallAt::kSecondPullAnswer, Body,
       [](SimConfig& c) { c.faultFile = 1; }},
      // A huge announced length gives a body no more than the cap.
      {"the pulled body a byte at a time, against the cap", Stall::kDripBody, StallAt::kSecondPullAnswer, BodyCap},
      {"connection.xml's head a byte at a time, past the road's end", Stall::kDripHead, StallAt::kConnectionInfo, Road},
      {"the pulled body a byte at a time, past the road's end", Stall::kDripBody, StallAt::kSecondPullAnswer, LongRoad},
  });
}

TEST_F(DeviceLinkStallTest, AConnectAndAnAcceptThatNothingEndsEndAtTheirWait) {
  struct Case {
    const char* what;
    Fault fault;
    const char* message;  // null: the exchange fails without a message of its own
  };
  const Case cases[] = {
      {"a connect the unit's queue never takes", Fault::kConnectHangs, "コネクト失敗"},
      {"a unit that never connects back", Fault::kNeverConnects, nullptr},
  };
  Limits limits;
  Silence(limits);
  link.SetReadLimits(limits);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutLocalBooks();
    SimConfig config = Config();
    config.fault = c.fault;
    if (c.message) ui.ExpectMessageBox(c.message, kError, platform::MB_ICONEXCLAMATION, platform::IDOK);
    SimMainUnit unit(config);
    ui.slices.Restart();
    EXPECT_EQ(Exchange(unit, true), -1);
    ExpectPumpedThroughout();
    EXPECT_NO_THROW(ui.Verify());
    ExpectNothingLeft();
  }
}

TEST_F(DeviceLinkStallTest, AUnitThatStopsReadingEndsTheWriteAtItsLimit) {
  // The unit asks for a file larger than the sockets' buffers and reads nothing of it until the
  // exchange has ended: the sending ends when no byte went for the silence's limit, or at a body's
  // whole limit.
  std::string big(8 << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  WriteFile(folder + "/data-set.txt", big);
  for (void (*shorten)(Limits&) : {Silence, WholeSending}) {
    SCOPED_TRACE(shorten == Silence ? "no progress" : "the whole sending");
    PutLocalBooks();
    Limits limits;
    shorten(limits);
    SimConfig config = Config();
    config.stall = Stall::kStopsReading;
    config.stallAt = StallAt::kFileRequest;
    ui.ExpectMessageBox(kTimedOut, kError, platform::MB_ICONEXCLAMATION, platform::IDOK);
    SimMainUnit unit(config);
    auto one = std::make_unique<CDeviceLink>(platform::kNoWindow);
    one->SetLocalFolder(folder.c_str());
    one->SetPassword(kPassword);
    one->SetListeningPort(static_cast<uint16_t>(toolPort));
    one->SetHostPort("127.0.0.1", unit.Port());
    one->SetReadLimits(limits);
    one->SetFileList({"data-set.txt"});
    ui.slices.Restart();
    unit.Start();
    EXPECT_EQ(one->RunExchange(CDeviceLink::kUpload), -1);
    ExpectPumpedThroughout();
    unit.ReadOn();
    one.reset();
    unit.Join();
    EXPECT_NO_THROW(ui.Verify());
    EXPECT_TRUE(unit.stalled) << unit.error;
    EXPECT_TRUE(unit.toolGaveUp);
    EXPECT_TRUE(Local("data-set.txt") == big);
    ExpectNothingLeft();
  }
}

TEST_F(DeviceLinkTest, HeaderLinesAtTheBuffersEdgeAreOneLineEach) {
  // A header line of every length about the 1,024-byte line buffer, in the unit's request and in
  // its answers: cut at the buffer, it counts as one line, and the lines after it are read as sent.
  Limits limits;
  limits.head.headerLines = 4;  // the most any head of this unit has
  link.SetReadLimits(limits);
  for (size_t length : {1020, 1021, 1022, 1023, 1024, 1025, 1026, 2045, 2046, 2047, 2048}) {
    SCOPED_TRACE(length);
    SimConfig config = Config();
    config.hugeHeaderLine = length - std::strlen("X-Pad: ");
    config.longAnswerLine = length;
    SimMainUnit unit(config);
    ASSERT_EQ(Exchange(unit, true), 0) << unit.error;
    EXPECT_EQ(unit.toolAnswers.size(), 2u);
    EXPECT_NE(Local("sys-tan.txt").find(kPulledSysTanLines), std::string::npos);
    RemoveTree(folder + "/sys-tan.txt");
  }
}

TEST_F(DeviceLinkTest, ASlowBodyHasASecondMoreForEveryFewBytesItAnnounced) {
  // About two seconds for the common book, in pieces; a second of its own would not do.
  std::string records;
  for (int e = 0; e < 100; ++e) {
    char line[48];
    std::snprintf(line, sizeof line, "%03d,03%08d,山田,ﾔﾏﾀﾞ,01,\n\n", e, e);
    records += line;
  }
  SimConfig config = Config();
  config.files["sys-tan.txt"] = unitsim::SysTanXml(records);
  config.splitBodyAt = config.files["sys-tan.txt"].size() / 100;
  Limits limits;
  limits.bodySeconds = 1;
  limits.bodyBytesPerSecond = 100;
  link.SetReadLimits(limits);
  SimMainUnit unit(config);
  ASSERT_EQ(Exchange(unit, true), 0) << unit.error;
  EXPECT_NE(Local("sys-tan.txt").find("099,0300000099,山田,ﾔﾏﾀﾞ,01"), std::string::npos);
}

TEST_F(DeviceLinkTest, AHugeHeaderLineIsOneHeaderLine) {
  // The unit's first request: Host, Connection and a header line of a mebibyte, which reaches the
  // parser in pieces and counts once.
  SimConfig config = Config();
  config.hugeHeaderLine = 1 << 20;
  Limits limits;
  limits.head.headerLines = 3;
  link.SetReadLimits(limits);
  SimMainUnit unit(config);
  ASSERT_EQ(Exchange(unit, true), 0) << unit.error;
  ASSERT_EQ(unit.toolAnswers.size(), 2u);
  EXPECT_EQ(unit.toolAnswers[1].substr(0, 15), "HTTP/1.1 200 OK");
}

TEST_F(DeviceLinkTest, PasswordsDifferingInCaseAreRefused) {
  link.SetPassword("abcd");
  SimConfig config = Config();
  config.password = "ABCD";
  ui.ExpectMessageBox("パスワードエラーです。", kError, platform::IDOK);
  SimMainUnit unit(config);
  EXPECT_EQ(Exchange(unit, true), -1);
  ui.Verify();
}

TEST(DeviceLinkPassword, NoBuiltInPasswordAndAnEmptyOneIsRefused) {
  ScriptedUi ui;
  CDeviceLink link(platform::kNoWindow);
  int unit_port = unitsim::FreeLoopbackPort();
  link.SetHostPort("127.0.0.1", unit_port);
  link.SetLocalFolder("/nonexistent");
  // Refused before any connection is made: nothing listens on that port anyway.
  ui.ExpectMessageBox("パスワードエラーです。", "エラー", platform::IDOK);
  EXPECT_EQ(link.ReadPhoneBooks(0), -1);
  link.SetPassword("");
  ui.ExpectMessageBox("パスワードエラーです。", "エラー", platform::IDOK);
  EXPECT_EQ(link.WritePhoneBooks(0), -1);
  ui.Verify();
  EXPECT_EQ(link.ExchangeState(), 0);
}

TEST_F(DeviceLinkTest, ConnectionFromAnotherAddressIsRefused) {
  SimConfig config = Config();
  config.intruderAddress = "127.0.0.2";
  SimMainUnit unit(config);
  ASSERT_EQ(Exchange(unit, true), 0) << unit.error;
  EXPECT_TRUE(unit.intruderRefused);
  EXPECT_NE(Local("tel-tan.txt").find(kPulledTelTanLines), std::string::npos);
}

TEST_F(DeviceLinkTest, AHostTextThatIsNoNameNorAddressConnectsNowhereAndStartsNothing) {
  // Only a host name or a dotted address reaches the ARP utility and the resolver.
  for (const char* host : {"127.0.0.1 ; true", "a\"b", "-d", "a b", ""}) {
    SCOPED_TRACE(host);
    link.SetHostPort(host, 9000);
    ui.ExpectMessageBox("コネクト失敗", kError, platform::MB_ICONEXCLAMATION, platform::IDOK);
    EXPECT_EQ(link.ReadPhoneBooks(0), -1);
    EXPECT_NO_THROW(ui.Verify());
    EXPECT_FALSE(link.HasClientSocket());
  }
  EXPECT_TRUE(arpDeleted.empty());
}

TEST_F(DeviceLinkTest, AListeningPortThatIsTakenFailsTheReadWithTheBindMessage) {
  CTcpSocket holder;  // another program on the tool's own port
  ASSERT_EQ(holder.Create(CTcpSocket::kStream), 1);
  ASSERT_EQ(holder.Listen({static_cast<uint16_t>(toolPort), 2}), 1);
#ifdef _WIN32
  const int taken = 10013;  // WSAEACCES: the port is held exclusively
#else
  const int taken = EADDRINUSE;
#endif
  PutLocalBooks();
  ui.ExpectMessageBox("\nバインドに失敗しました。\nerr:" + std::to_string(taken), kError,
                      platform::MB_OK | platform::MB_ICONEXCLAMATION, platform::IDOK);
  SimMainUnit unit(Config());
  EXPECT_EQ(Exchange(unit, true), -1);
  EXPECT_NO_THROW(ui.Verify());
  EXPECT_EQ(Local("sys-tan.txt"), kLocalSysTan);
  EXPECT_FALSE(link.HasClientSocket());
}

TEST_F(DeviceLinkTest, UploadRequestsThatAreNotServed) {
  // A missing local file is answered 404 and ends the exchange; nothing else is touched.
  WriteFile(folder + "/sys-tan.txt", kLocalSysTan);
  SimMainUnit unit(Config());
  EXPECT_EQ(Exchange(unit, false), -1);
  ASSERT_FALSE(unit.toolAnswers.empty());
  EXPECT_EQ(unit.toolAnswers.back().substr(0, 22), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(unit.received.size(), 1u);
  EXPECT_EQ(Local("sys-tan.txt"), kLocalSysTan);
}

TEST_F(DeviceLinkTest, RequestsTheToolRefuses) {
  struct Case {
    const char* method;
    const char* name;
    const char* status;
  };
  const Case cases[] = {
      {"GET", "SYS-TAN.TXT", "HTTP/1.1 403 Forbidden"},  // a data file before file_list.xml
      {"POST", "file_list.xml", "HTTP/1.1 501 Not Implemented"},
      {"HEAD", "file_list.xml", "HTTP/1.1 501 Not Implemented"},
      {"GET", "../sys-tan.txt", "HTTP/1.1 404 Not Found"},
      {"GET", "connection.xml", "HTTP/1.1 404 Not Found"},
      {"GET", "dset-900.txt", "HTTP/1.1 404 Not Found"},
  };
  PutLocalBooks();
  for (const Case& c : cases) {
    SimConfig config = Config();
    config.firstMethod = c.method;
    config.firstName = c.name;
    SimMainUnit unit(config);
    EXPECT_EQ(Exchange(unit, true), -1) << c.method << " " << c.name;
    ASSERT_EQ(unit.toolAnswers.size(), 2u) << c.method << " " << c.name;
    EXPECT_EQ(unit.toolAnswers[1].substr(0, std::strlen(c.status)), c.status) << c.method << " " << c.name;
    EXPECT_EQ(Local("sys-tan.txt"), kLocalSysTan);
  }
}

TEST_F(DeviceLinkTest, OtherExchangeFilesAreServedWhenPresent) {
  const std::string nandemo = "i14 anything\r\nas it lies\r\n";
  WriteFile(folder + "/nandemo.txt", nandemo);
  {
    SimMainUnit unit(Config());
    EXPECT_EQ(ExchangeNames(unit, {"NANDEMO.TXT"}, CDeviceLink::kUpload), 0);
    ASSERT_EQ(unit.received.size(), 1u) << unit.error;
    EXPECT_EQ(unit.received[0].name, "nandemo.txt");
    EXPECT_EQ(unit.received[0].body, nandemo);
  }
  SimMainUnit unit(Config());
  // The unit asks for "dset-9000.txt", which an empty listing does not write.
  EXPECT_EQ(ExchangeNames(unit, {"dset-9000.txt"}, CDeviceLink::kUpload), -1);
  ASSERT_FALSE(unit.toolAnswers.empty());
  EXPECT_EQ(unit.toolAnswers.back().substr(0, 22), "HTTP/1.1 404 Not Found");
}

// ---- Data-set and key files ----

// The answer of a typed SHOW on a terminal apart from the data set's, trailing blanks removed.
std::string Show(const char* keys) {
  constexpr int kQueryTerminal = 5;
  RunCommandOnTerminal(kQueryTerminal, keys);
  std::string line = AnswerLineOf(kQueryTerminal);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::pair<uint8_t, uint8_t> KeyPair(int telephone, int key) {
  return {ButtonKey(telephone, key)[0], ButtonKey(telephone, key)[1]};
}

TEST_F(DeviceLinkTest, PulledDataSetAndKeyFilesAreApplied) {
  ResetImage();
  ASSERT_NE(RunCommandOnTerminal(1, "*0831234#"), nullptr);
  SimConfig config = Config();
  config.files["dset-000.txt"] = unitsim::DsetXml({{30, "001_01@02"}, {50, "4@6,\n5@7"}, {83, ""}});
  // The 050 element lies outside the file's range and is not looked at.
  config.files["dset-9000.txt"] = unitsim::DsetXml({{50, "4@3"}, {9420, "13@192168001114"}, {9504, "123456789"}});
  config.files["one-touch.txt"] = unitsim::KeyFileXml("i92", "105_07@B@034@Name,\n\n");
  config.files["nandemo.txt"] = unitsim::KeyFileXml("i14", "103_403@B_056@L,\n\n");
  SimMainUnit unit(config);
  ASSERT_EQ(ExchangeNames(unit, {"dset-000.txt", "dset-9000.txt", "one-touch.txt", "nandemo.txt"},
                          CDeviceLink::kDownload),
            0)
      << unit.error;

  // What the image holds now.
  EXPECT_EQ(Show("*0504#"), "050=4-6c");
  EXPECT_EQ(Show("*0505#"), "050=5-7c");
  EXPECT_EQ(Show("*083#"), "083=c");
  EXPECT_EQ(KeyPair(1, 1), std::make_pair(uint8_t{kKindFunction}, uint8_t{0x02}));
  EXPECT_EQ(Show("*942013#"), "9420=13-192168001114c");
  EXPECT_EQ(Show("*9504#"), "9504=123456789c");
  uint8_t kind, value;
  ASSERT_EQ(ParseButtonCode('B', "034", 3, &kind, &value), 1);
  EXPECT_EQ(KeyPair(9, 7), std::make_pair(kind, value));  // position 105
  ASSERT_EQ(ParseButtonCode('B', "056", 3, &kind, &value), 1);
  const uint8_t* page_key = ButtonPageRow(3) + 3 * kPageSize + 2 * 2;  // position 103, page 4, key 3
  EXPECT_EQ(std::make_pair(page_key[0], page_key[1]), std::make_pair(kind, value));

  // The local copies: the header line, then one command text or line per item.
  const std::string dset000 = Local("dset-000.txt");
  ASSERT_GT(dset000.size(), static_cast<size_t>(kHeaderLineBytes));
  EXPECT_EQ(dset000.substr(kHeaderLineBytes - 2, 2), "\r\n");
  EXPECT_EQ(dset000.substr(kHeaderLineBytes), "*0300010102#\n*05046#\n*05057#\n");
  EXPECT_EQ(Local("dset-9000.txt").substr(kHeaderLineBytes), "*942013192168001114#\n*9504123456789#\n");
  const std::string one_touch = Local("one-touch.txt");
  ASSERT_EQ(one_touch.size(), static_cast<size_t>(kHeaderLineBytes + kOneTouchLineChars + 1));
  EXPECT_EQ(one_touch.substr(kHeaderLineBytes, 11), "i92=105#07-");
  EXPECT_EQ(Local("nandemo.txt").substr(kHeaderLineBytes, 11), "i14=103#403");  // the whole key text

  // The read flow's join finds the local copies.
  ASSERT_TRUE(WriteDataSetFile(folder));
  EXPECT_NE(Local("data-set.txt").find("*0300010102#\n*05046#\n*05057#\n*942013192168001114#\n*9504123456789#\n"),
            std::string::npos);
}

TEST_F(DeviceLinkTest, APulledDataSetThatIsNotWellFormedChangesNothing) {
  ResetImage();
  const auto key = KeyPair(1, 1);
  SimConfig config = Config();
  config.files["dset-000.txt"] = "<root>\n<h030>001_01@02</h030>\n<h050>4@6\n";
  SimMainUnit unit(config);
  EXPECT_EQ(ExchangeNames(unit, {"dset-000.txt"}, CDeviceLink::kDownload), -1);
  EXPECT_EQ(Show("*0504#"), "050=4-5c");
  EXPECT_EQ(KeyPair(1, 1), key);
  EXPECT_FALSE(std::filesystem::exists(folder + "/dset-000.txt"));
}

TEST_F(DeviceLinkTest, ADataSetItemThatCannotBeAppliedWholeIsSkippedAndTheReadGoesOn) {
  // 050's first item would store 1-3 and then run on into entry 2 (*05013#27#); 083's only
  // item holds a second command. Both are left out, everything else of the file is applied, 083's
  // cleared form closes its element, and the books pulled beside the file are kept.
  ResetImage();
  ASSERT_NE(RunCommandOnTerminal(1, "*0831234#"), nullptr);
  const std::string entry1 = Show("*0501#");
  SimConfig config = Config();
  config.files["dset-000.txt"] = unitsim::DsetXml({{30, "001_01@02"}, {50, "1@3s2@7,2@7,4@6"}, {83, "12*0504"}});
  SimMainUnit unit(config);
  ASSERT_EQ(ExchangeNames(unit, {"sys-tan.txt", "tel-tan.txt", "dset-000.txt"}, CDeviceLink::kDownload), 0)
      << unit.error;

  EXPECT_EQ(Show("*0501#"), entry1);
  EXPECT_EQ(Show("*0502#"), "050=2-7c");
  EXPECT_EQ(Show("*0504#"), "050=4-6c");
  EXPECT_EQ(KeyPair(1, 1), std::make_pair(uint8_t{kKindFunction}, uint8_t{0x02}));
  EXPECT_EQ(Show("*083#"), "083=c");
  EXPECT_EQ(Local("dset-000.txt").substr(kHeaderLineBytes), "*0300010102#\n*05027#\n*05046#\n");
  EXPECT_NE(Local("sys-tan.txt").find(kPulledSysTanLines), std::string::npos);
  EXPECT_NE(Local("tel-tan.txt").find(kPulledTelTanLines), std::string::npos);
}

// Listings made here instead of by key replay.
std::string ListingRow(const std::string& keys, const std::string& display, char code = ' ',
                       const std::string& value = "") {
  std::string row(kListingRowBytes, ' ');
  row.replace(0, keys.size(), keys);
  row.replace(kRowDisplayColumn, display.size(), display);
  row[kRowValueColumn] = code;
  row.replace(kRowValueColumn + 2, value.size(), value);
  return row;
}
int BuildDsetRows(char category) {
  std::memset(ListingRows, ' ', sizeof ListingRows);
  const std::string row = category == '9' ? ListingRow("*942013#", "9420=13-192168001114c")
                                          : ListingRow("*0504#", "050=4-6c");
  std::memcpy(ListingRows[0], row.data(), kListingRowBytes);
  return 0;
}
int BuildKeyRows(int) {
  std::memset(OneTouchRows, ' ', sizeof OneTouchRows);
  const std::string rows[] = {ListingRow("i92", "i92=105#07-Name c", 'B', "034"),
                              ListingRow("i14", "i14=103#43-L c", 'B', "056")};
  for (int i = 0; i < 2; ++i) std::memcpy(OneTouchRows[i], rows[i].data(), kListingRowBytes);
  return 0;
}

TEST_F(DeviceLinkTest, TheUnitsRequestsForDataSetAndKeyFilesAreWrittenFirst) {
  PutLocalBooks();
  SimConfig config = Config();  // firmware 2.00: the one-touch form, not the data-set one
  config.requests = {"sys-tan.txt", "DSET-9000.TXT", "nandemo.txt"};
  SimMainUnit unit(config);
  ASSERT_EQ(ExchangeNames(unit, {"sys-tan.txt", "tel-tan.txt", "tel-tan.txt"}, CDeviceLink::kUpload, BuildDsetRows,
                          BuildKeyRows),
            0)
      << unit.error;
  ASSERT_EQ(unit.received.size(), 3u);
  EXPECT_EQ(unit.received[0].body, kUnitSysTan);
  EXPECT_EQ(unit.received[1].body, "<root>\r\n<h9420>\r\n13@192168001114\r\n</h9420>\r\n</root>\r\n");
  EXPECT_EQ(unit.received[2].body, "<root>\n\n<i14>\n\n103_403@B_056@L,</i14>\n\n</root>\n");
  EXPECT_EQ(Local("dset-9000.txt"), unit.received[1].body);
  EXPECT_EQ(Local("one-touch.txt"), "<root>\n\n<i92>\n\n105_07@B@034@Name,\n\n</i92>\n\n</root>\n");
}

class FileProgressWindow : public platform::Window {
 public:
  FileProgressWindow() {
    SetCaption(kFileProgressCaption);
    RegisterWindow();
  }
};

TEST_F(DeviceLinkTest, UploadFilesAreBuiltWithTheFileProgress) {
  FileProgressWindow files;
  link.SetListingBuilders(BuildDsetRows, nullptr);
  EXPECT_EQ(link.BuildUploadFiles(), 9);
  for (int part = 0; part < 9; ++part) {
    EXPECT_EQ(Local(DsetFileName(part)), "<root>\r\n<h050>\r\n4@6\r\n</h050>\r\n</root>\r\n") << part;
  }
  EXPECT_FALSE(std::filesystem::exists(folder + "/dset-9000.txt"));

  std::vector<std::pair<unsigned, long>> posts;
  for (const auto& e : ui.Transcript(ScriptedUi::Kind::Posted)) {
    if (e.message.window == files.GetSafeHwnd())
      posts.push_back({e.message.message, static_cast<long>(e.message.wparam)});
  }
  std::vector<std::pair<unsigned, long>> expected;
  for (int part = 0; part < 9; ++part) {
    const long start = 9 * part;
    expected.insert(expected.end(), {{WM_PRG_SETPOS, start},
                                     {WM_PRG_STARTPOS, start},
                                     {WM_PRG_ENDPOS, start + 9},
                                     {WM_PRG_RANGE, 1001},
                                     {WM_PRG_STEP, 0},
                                     {WM_PRG_STEP, 1}});
  }
  expected.push_back({WM_PRG_SETPOS, 100});
  EXPECT_EQ(posts, expected);
  EXPECT_TRUE(ProgressPosts(true).empty());  // nothing goes to the communication dialog
  EXPECT_EQ(pauses, (std::vector<int>{100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 1000}));
}

TEST_F(DeviceLinkTest, ATempFolderThatIsNotPrivatelyOursIsNotUsed) {
#ifdef _WIN32
  GTEST_SKIP() << "plants a symbolic link and folders with POSIX permission bits (symlink, chmod, "
                  "lstat), which Windows does not have";
#else
  // Whatever stands under the temporary folder's name stays as it is; the exchange works in a
  // private folder of its own, which it removes when done.
  const std::string outside = folder + "/elsewhere";
  ASSERT_EQ(mkdir(outside.c_str(), 0777), 0);
  chmod(outside.c_str(), 0777);
  WriteFile(outside + "/old.tmp", "someone else's");
  const std::string temp = folder + "/Hxo2_S";
  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"a link to another folder", [&] { ASSERT_EQ(symlink(outside.c_str(), temp.c_str()), 0); }},
      {"a folder others may enter", [&] {
         ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
         chmod(temp.c_str(), 0777);
       }},
      {"a file", [&] { WriteFile(temp, "not a folder"); }},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTree(temp);
    c.plant();
    struct stat before;
    ASSERT_EQ(lstat(temp.c_str(), &before), 0);

    std::string made = link.MakeTempFile();
    ASSERT_FALSE(made.empty());
    std::string madeIn = made.substr(0, made.rfind('/'));
    struct stat st;
    ASSERT_EQ(lstat(madeIn.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_NE(madeIn, temp);

    SimMainUnit unit(Config());
    ASSERT_EQ(Exchange(unit, true), 0) << unit.error;
    EXPECT_NE(Local("sys-tan.txt").find(kPulledSysTanLines), std::string::npos);
    EXPECT_EQ(FilesIn(outside), std::vector<std::string>{"old.tmp"});
    struct stat after;
    ASSERT_EQ(lstat(temp.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_NE(stat(madeIn.c_str(), &st), 0) << "the exchange's own folder stays behind";
    for (const std::string& name : FilesIn(folder)) EXPECT_EQ(name.rfind("Hxo2_S-", 0), std::string::npos) << name;
  }
  // A private folder of ours under the name is used as it is.
  RemoveTree(temp);
  ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
  std::string made = link.MakeTempFile();
  EXPECT_EQ(made.substr(0, temp.size() + 1), temp + "/");
#endif
}

TEST_F(DeviceLinkTest, ProgressOfATwoFileRead) {
  SimMainUnit unit(Config());
  ASSERT_EQ(Exchange(unit, true), 0) << unit.error;
  const long sys_len = static_cast<long>(UnitBooks()["sys-tan.txt"].size());
  const long tel_len = static_cast<long>(UnitBooks()["tel-tan.txt"].size());
  // clang-format off
  const std::vector<std::pair<unsigned, long>> expected = {
      {WM_PRG_SETPOS, 0},     {WM_PRG_SETPOS, 5},     {WM_PRG_STARTPOS, 5}, {WM_PRG_ENDPOS, 52},
      {WM_PRG_RANGE, INT_MAX}, {WM_PRG_SETPOS, 5},     {WM_PRG_STARTPOS, 5}, {WM_PRG_ENDPOS, 52},
      {WM_PRG_RANGE, INT_MAX}, {WM_PRG_STARTPOS, 5},   {WM_PRG_ENDPOS, 52},  {WM_PRG_RANGE, sys_len},
      {WM_PRG_SETPOS, 52},    {WM_PRG_STARTPOS, 52},  {WM_PRG_ENDPOS, 99},  {WM_PRG_RANGE, INT_MAX},
      {WM_PRG_STARTPOS, 52},  {WM_PRG_ENDPOS, 99},    {WM_PRG_RANGE, tel_len}, {WM_PRG_SETPOS, 100},
  };
  // clang-format on
  EXPECT_EQ(ProgressPosts(), expected);
  // Each pulled body, of one chunk here, posts its running total once it has come.
  std::vector<std::pair<unsigned, long>> withSteps = expected;
  for (long length : {tel_len, sys_len}) {
    auto range = std::find(withSteps.begin(), withSteps.end(), std::pair<unsigned, long>{WM_PRG_RANGE, length});
    ASSERT_NE(range, withSteps.end());
    withSteps.insert(range + 1, {WM_PRG_STEP, length});
  }
  EXPECT_EQ(ProgressPosts(true), withSteps);
}

// The protocol's pauses as the exchange takes them: each in slices of at most 100 ms with the
// pending messages pumped between them; beside each slice, the progress posts made before it.
class PausePlan {
 public:
  void Add(size_t posts, int ms, int times = 1) {
    for (int i = 0; i < times; ++i) {
      for (int left = ms; left > 0; left -= CTcpSocket::kWaitSliceMs)
        slices.push_back({posts, left < CTcpSocket::kWaitSliceMs ? left : CTcpSocket::kWaitSliceMs});
    }
  }
  std::vector<std::pair<size_t, int>> slices;
};

std::vector<std::pair<size_t, int>> Taken(const std::vector<size_t>& posts, const std::vector<int>& pauses) {
  std::vector<std::pair<size_t, int>> taken;
  for (size_t i = 0; i < pauses.size() && i < posts.size(); ++i) taken.push_back({posts[i], pauses[i]});
  return taken;
}

TEST_F(DeviceLinkTest, PausesOfAWholeRead) {
  SimMainUnit unit(Config());
  ASSERT_EQ(Exchange(unit, true), 0) << unit.error;
  PausePlan plan;
  plan.Add(1, 1000);                // before the body of connection.xml
  plan.Add(5, 1000);                // before the answer with file_list.xml
  plan.Add(5, 100, 30);             // between its head and body
  plan.Add(5, 100, 30);             // after it
  for (size_t stage : {9u, 16u}) {  // each file's stage posted
    plan.Add(stage, 3000);          // between the two pull requests
    plan.Add(stage, 1000, 10);      // before the pulled body
    plan.Add(stage + 3, 1000);      // the socket's own pause before a body, its range posted
  }
  plan.Add(20, 200, 10);  // at the end
  EXPECT_EQ(Taken(postsBeforePause, pauses), plan.slices);
}

TEST_F(DeviceLinkTest, PausesOfASlowWrite) {
  PutLocalBooks();
  SimMainUnit unit(Config());
  link.SetHostPort("127.0.0.1", unit.Port());
  unit.Start();
  ASSERT_EQ(link.WritePhoneBooks(1), 0);
  unit.Join();
  ASSERT_EQ(unit.received.size(), 3u) << unit.error;
  PausePlan plan;
  plan.Add(1, 1000);  // before the body of connection.xml
  // file_list.xml, then the three listed files, each served with its range posted
  for (size_t posts : {5u, 12u, 19u, 26u}) {
    plan.Add(posts, 3000);     // before the answer
    plan.Add(posts, 250, 30);  // between its head and body
    plan.Add(posts, 200, 30);  // after it
  }
  plan.Add(31, 5000);  // at the end
  EXPECT_EQ(Taken(postsBeforePause, pauses), plan.slices);
}

TEST_F(DeviceLinkTest, PulledFilesGetTheHeaderLineOfTheWriter) {
  const std::string line = std::string(190, 'H') + "\r\n";
  link.SetHeaderLineWriter([&] { return line; });
  SimMainUnit unit(Config());
  ASSERT_EQ(Exchange(unit, true), 0) << unit.error;
  EXPECT_EQ(Local("sys-tan.txt").substr(0, 192), line);
  EXPECT_EQ(Local("tel-tan.txt").substr(0, 192), line);
}

TEST_F(DeviceLinkTest, PulledFilesCarryTheHeaderTextsOfTheLocalFiles) {
  BlankHeaderTexts();
  std::memcpy(HeaderText1, "FIRST", 5);
  std::memcpy(HeaderText6, "SIXTH", 5);
  SimMainUnit unit(Config());
  ASSERT_EQ(Exchange(unit, true), 0) << unit.error;
  char line[kHeaderLineBytes];
  FormatDataFileHeaderLine(line);
  BlankHeaderTexts();
  const std::string expected(line, sizeof line);
  ASSERT_EQ(expected.substr(12, 6), ",FIRST");
  for (const char* name : {"sys-tan.txt", "tel-tan.txt"}) {
    std::string header = Local(name).substr(0, kHeaderLineBytes);
    EXPECT_EQ(header.find_first_not_of("0123456789"), 12u) << name;  // the time, YYYYMMDDhhmm
    EXPECT_EQ(header.substr(12), expected.substr(12)) << name;
  }
}

TEST(DeviceLinkSettings, FolderHostAndPort) {
  CDeviceLink link(platform::kNoWindow);
  link.SetLocalFolder("/work/folder\\");
  EXPECT_EQ(link.LocalFolder(), "/work/folder");
  link.SetLocalFolder("/work/folder/");
  EXPECT_EQ(link.LocalFolder(), "/work/folder");
  link.SetLocalFolder("");
  EXPECT_EQ(link.LocalFolder(), "");
  link.SetLocalFolder(nullptr);
  EXPECT_EQ(link.LocalFolder(), "");
  EXPECT_EQ(link.DevicePort(), 9000);
  link.SetHostPort("unit.example", 9100);
  EXPECT_EQ(link.Host(), "unit.example");
  EXPECT_EQ(link.DevicePort(), 9100);
}

TEST(DeviceLinkTempFiles, MadeInTheirFolderAndClearedByTheNextExchange) {
  TempFolder temp("device_link");
  ASSERT_FALSE(temp.path().empty());
  const std::string folder = temp.path();
  CDeviceLink link(platform::kNoWindow);
  link.SetLocalFolder((folder + "/").c_str());
  std::string a = link.MakeTempFile();
  std::string b = link.MakeTempFile();
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(a.substr(0, folder.size() + 8), folder + "/Hxo2_S/");
  EXPECT_EQ(a.substr(a.size() - 4), ".tmp");
  struct stat st;
  ASSERT_EQ(stat(a.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
#ifndef _WIN32
  EXPECT_EQ(st.st_mode & 077, 0u);  // nobody else may read what the exchange puts there
#endif

  link.SetFileList({"sys-tan.txt", "TEL-TAN.TXT"});
  ASSERT_EQ(link.WriteFileListXml(CDeviceLink::kDownload), 1);
  EXPECT_EQ(ReadFile(link.FileListPath()),
            "<root>\r\n<UD-TYPE>DOWNLOAD</UD-TYPE>\r\n<SYS-TAN>localhost/sys-tan.txt</SYS-TAN>\r\n"
            "<TEL-TAN>localhost/tel-tan.txt</TEL-TAN>\r\n</root>\r\n");
  link.SetFileList({});
  EXPECT_EQ(link.WriteFileListXml(CDeviceLink::kDownload), 0);

  // The next exchange starts by deleting the old temporary files (and fails here: no unit).
  ScriptedUi ui;
  link.SetPassword("1234");
  link.SetHostPort("127.0.0.1", unitsim::FreeLoopbackPort());
  ui.ExpectMessageBox("コネクト失敗", "エラー", platform::IDOK);
  EXPECT_EQ(link.ReadPhoneBooks(0), -1);
  ui.Verify();
  EXPECT_NE(stat(a.c_str(), &st), 0);
  EXPECT_NE(stat(b.c_str(), &st), 0);
  RemoveTree(folder);
#ifdef _WIN32
  GTEST_SKIP() << "all but the file's privacy checked: on Windows that is the access list the "
                  "folder is made with, which Wine does not keep (it answers one made from the "
                  "POSIX mode bits)";
#endif
}

// A whole read and a whole write with the real pauses (about forty seconds each), pumping the
// pending messages all the while.
class DeviceLinkSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp.path().empty());
    config.password = kPassword;
    config.toolPort = unitsim::FreeLoopbackPort();
    config.files = UnitBooks();
    link.SetLocalFolder(folder.c_str());
    link.SetPassword(kPassword);
    link.SetListeningPort(static_cast<uint16_t>(config.toolPort));
  }
  void TearDown() override { RemoveTree(folder); }
  // The whole road against the unit, which sees no fault, pumping before every slice of its waits.
  void Run(SimMainUnit& unit, bool read) {
    link.SetHostPort("127.0.0.1", unit.Port());
    ui.slices.Restart();
    unit.Start();
    EXPECT_EQ(read ? link.ReadPhoneBooks(0) : link.WritePhoneBooks(0), 0);
    EXPECT_TRUE(ui.slices.PumpedBeforeEverySlice(CTcpSocket::kWaitSliceMs));
    unit.Join();
    EXPECT_EQ(unit.error, "");
  }

  PumpCountingUi ui;
  platform::ScopedSleeper real{platform::SleeperFn()};
  TempFolder temp{"device_link"};
  const std::string folder = temp.path();
  SimConfig config;
  CDeviceLink link{platform::kNoWindow};
};

TEST_F(DeviceLinkSmoke, WholeReadWithTheRealSleeper) {
  SimMainUnit unit(config);
  Run(unit, true);
  EXPECT_NE(ReadFile(folder + "/sys-tan.txt").find(kPulledSysTanLines), std::string::npos);
}

TEST_F(DeviceLinkSmoke, WholeWriteWithTheRealSleeper) {
  WriteFile(folder + "/sys-tan.txt", kLocalSysTan);
  WriteFile(folder + "/tel-tan.txt", kLocalTelTan);
  SimMainUnit unit(config);
  Run(unit, false);
  ASSERT_EQ(unit.received.size(), 3u);
  EXPECT_EQ(unit.received[0].body, kUnitSysTan);
}

}  // namespace
