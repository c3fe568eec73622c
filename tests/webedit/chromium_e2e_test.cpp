// One end-to-end run with a real headless Chromium: it opens a common-book page from the
// editing server, changes an entry, submits the form, and the phone book holds the entry.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/command_text.h"
#include "engine/reset.h"
#include "platform/app_lock.h"
#include "platform/text.h"
#include "tests/webedit/webedit_support.h"
#include "webedit/http_server.h"
#include "webedit/page_table.h"
#include "webedit/settings_pages.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char kChromium[] = "/usr/bin/chromium";
constexpr int kBrowserDeadlineMs = 90000;

// Loads the page in a frame, fills entry 000 and submits; when the answer has loaded, the
// frame's number box is copied into the driver page for the DOM dump.
const char kDriverPage[] =
    "<html><head><meta charset=\"utf-8\"></head><body>\n"
    "<iframe id=\"f\" src=\"/16tansyuku_01m.html\"></iframe>\n"
    "<script>\n"
    "var step = 0;\n"
    "document.getElementById('f').onload = function() {\n"
    "  var d = this.contentDocument;\n"
    "  if (step == 0) {\n"
    "    step = 1;\n"
    "    var form = d.forms[0];\n"
    "    form.elements['s000n1'].value = '0312345678';\n"
    "    form.elements['s000n2'].value = '\\u5c71\\u7530';\n"
    "    form.elements['s000n3'].value = '\\uff94\\uff8f\\uff80\\uff9e';\n"
    "    form.elements['s000n4'].value = '05';\n"
    "    form.submit();\n"
    "  } else if (step == 1) {\n"
    "    step = 2;\n"
    "    var v = d.forms[0].elements['s000n1'].value + '|' + d.title;\n"
    "    document.body.insertAdjacentHTML('beforeend', '<p id=\"result\">' + v + '</p>');\n"
    "  }\n"
    "};\n"
    "</script></body></html>\n";

class ChromiumTest : public WebEditTest {
 protected:
  // Serves the folder `docs` of a fresh work folder with every registered page, runs headless
  // Chromium on `driver` (a page of that folder) until it ends, and leaves its DOM dump in
  // `dom`. The user-interface thread pumps meanwhile. False when the browser did not end.
  bool RunBrowser(const std::string& name, const std::vector<std::string>& pages, const std::string& driver,
                  std::string& dom) {
    platform::ScriptedUi ui;
    platform::ScopedSleeper noPauses(platform::ZeroSleeper());
    std::string work = ScratchFolder() + name + "/";
    fs::remove_all(work);
    fs::create_directories(work + "docs");
    fs::create_directories(work + "profile");
    for (const std::string& page : pages) fs::copy_file(HtmlFolder() + page, work + "docs/" + page);
    std::ofstream(work + "docs/drive.html") << driver;

    CEasyHttpServer server;
    server.SetPort(0);
    server.SetDocumentRoot(work + "docs/");
    for (int i = 0; EditorPageTable[i]; ++i) server.AddPageAlias(EditorPageTable[i], "dlltest.dll");
    if (server.StartServer() != 1) return false;
    std::string url = "http://127.0.0.1:" + std::to_string(server.BoundPort()) + "/drive.html";

    std::vector<std::string> args = {kChromium,
                                     "--headless",
                                     "--no-sandbox",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + work + "profile",
                                     "--virtual-time-budget=30000",
                                     "--dump-dom",
                                     url};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, (work + "dom.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, (work + "browser.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);  // its own group, so its helpers end with it
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, kChromium, &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
      server.StopServer();
      return false;
    }

    int status = 0;
    bool ended = false;
    for (int waited = 0; waited < kBrowserDeadlineMs; waited += 10) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        ended = true;
        break;
      }
      ui.PumpOneMessage();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    kill(-pid, SIGKILL);  // helpers of the browser that are still there
    server.StopServer();
    dom = ReadFile(work + "dom.txt");
    if (!ended) ADD_FAILURE() << "the browser did not finish\n" << ReadFile(work + "browser.log");
    return ended;
  }
};

TEST_F(ChromiumTest, ChangesACommonEntryThroughTheBrowser) {
  if (access(kChromium, X_OK) != 0) GTEST_SKIP() << "chromium is not installed";
  std::string dom;
  ASSERT_TRUE(RunBrowser("chromium_e2e", {"16tansyuku_01m.html"}, kDriverPage, dom));

  platform::AppLockGuard hold;
  PhoneBookText t = Common(0);
  EXPECT_EQ(Field(t, kTextNumberOffset), "0312345678");
  EXPECT_EQ(Field(t, kKanjiOffset), "山田");
  EXPECT_EQ(Field(t, kKanaOffset), "ﾔﾏﾀﾞ");
  EXPECT_EQ(t.bytes[kGroupOffset], '5');
  // The page that came back shows the stored number under the page's title.
  EXPECT_NE(dom.find("<p id=\"result\">0312345678|"), std::string::npos) << dom;
}

// Loads the first page of every settings stem in turn and notes its title, its form's element
// count and where the form posts; on the last page it changes a select and submits, then notes
// the select's value in the page that came back.
// The head of a driver page: a frame showing the first page, and the list of pages.
std::string DriverHead(const std::vector<std::string>& pages) {
  std::string list;
  for (const std::string& page : pages) list += (list.empty() ? "'" : ", '") + page + "'";
  return "<html><head><meta charset=\"utf-8\"></head><body>\n"
         "<iframe id=\"f\" src=\"/" +
         pages[0] +
         "\"></iframe>\n"
         "<script>\n"
         "var pages = [" +
         list + "];\n";
}

std::string SettingsDriverPage(const std::vector<std::string>& pages) {
  return DriverHead(pages) +
         "var out = [];\n"
         "var step = 0;\n"
         "document.getElementById('f').onload = function() {\n"
         "  var d = this.contentDocument;\n"
         "  var form = d.forms[0];\n"
         "  if (step < pages.length) {\n"
         "    out.push(pages[step] + '|' + d.title + '|' + (form ? form.elements.length : -1) + '|' +\n"
         "             (form ? form.getAttribute('action') : ''));\n"
         "    step++;\n"
         "    if (step < pages.length) { this.src = '/' + pages[step]; return; }\n"
         "    form.elements['h122'].value = '2';\n"
         "    form.submit();\n"
         "  } else if (step == pages.length) {\n"
         "    step++;\n"
         "    out.push('h122=' + form.elements['h122'].value);\n"
         "    var p = document.createElement('pre');\n"
         "    p.id = 'result';\n"
         "    p.textContent = out.join('\\n');\n"
         "    document.body.appendChild(p);\n"
         "  }\n"
         "};\n"
         "</script></body></html>\n";
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The answer line of keys typed on terminal 1, without its trailing blanks.
std::string Answer(const char* keys) {
  platform::AppLockGuard hold;
  RunCommandOnTerminal(1, keys);
  std::string line = AnswerLineOf(1);
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

class SettingsChromiumTest : public ChromiumTest {
 protected:
  void SetUp() override {
    ChromiumTest::SetUp();
    SetEditorData(nullptr);  // the engine answers
    ResetImage();
  }
};

TEST_F(SettingsChromiumTest, LoadsAPageOfEveryStemAndPostsAChange) {
  if (access(kChromium, X_OK) != 0) GTEST_SKIP() << "chromium is not installed";
  // The page that posts goes last.
  std::vector<std::string> pages;
  for (const SettingsTopic& topic : SettingsTopics)
    if (std::string(topic.stem) != "02system") pages.push_back(SettingsPageName(topic.stem, 1));
  pages.push_back(SettingsPageName("02system", 1));
  ASSERT_EQ(pages.size(), static_cast<size_t>(kSettingsTopicCount));
  ASSERT_EQ(Answer("*122#"), "122=1c");
  std::string dom;
  ASSERT_TRUE(RunBrowser("chromium_settings", pages, SettingsDriverPage(pages), dom));

  std::string expected;
  for (const SettingsTopic& topic : SettingsTopics) {
    std::string name = SettingsPageName(topic.stem, 1);
    std::string text = ReadFile(HtmlFolder() + name);
    size_t elements = Count(text, "<input ") + Count(text, "<select ");
    expected += name + "|" + platform::Cp932ToUtf8(SettingsPageTitle(topic.stem, 1)) + "|" + std::to_string(elements) +
                "|" + name + "\n";
  }
  size_t at = dom.find("<pre id=\"result\">");
  ASSERT_NE(at, std::string::npos) << dom;
  std::string result = dom.substr(at + 17, dom.find("</pre>", at) - at - 17);
  for (const SettingsTopic& topic : SettingsTopics) {
    std::string name = SettingsPageName(topic.stem, 1);
    size_t line = expected.find(name + "|");
    std::string want = expected.substr(line, expected.find('\n', line) - line);
    EXPECT_NE(result.find(want + "\n"), std::string::npos) << want << "\n" << result;
  }
  EXPECT_NE(result.find("h122=2"), std::string::npos) << result;
  EXPECT_EQ(Answer("*122#"), "122=2c");
}

}  // namespace

namespace {

// Loads each page in turn and notes whether its form is valid, how many digit boxes it has and
// which controls are not valid; with `post`, the last page then gets a letter in a digit box of
// *361, which the browser finds invalid, and is submitted anyway: the answer's notice is noted.
std::string ValidityDriverPage(const std::vector<std::string>& pages, bool post) {
  return DriverHead(pages) + "var post = " + (post ? "true" : "false") +
         ";\n"
         "var out = [];\n"
         "var step = 0;\n"
         "function finish() {\n"
         "  var p = document.createElement('pre');\n"
         "  p.id = 'result';\n"
         "  p.textContent = out.join('\\n') + '\\n';\n"
         "  document.body.appendChild(p);\n"
         "}\n"
         "document.getElementById('f').onload = function() {\n"
         "  var d = this.contentDocument;\n"
         "  var form = d.forms[0];\n"
         "  if (step < pages.length) {\n"
         "    var bad = [];\n"
         "    for (var i = 0; i < form.elements.length; i++) {\n"
         "      var e = form.elements[i];\n"
         "      if (!e.checkValidity()) bad.push(e.name + '=' + e.value);\n"
         "    }\n"
         "    var digits = d.querySelectorAll('input[inputmode=numeric][pattern]').length;\n"
         "    out.push(pages[step] + '|' + form.checkValidity() + '|' + digits + '|' + bad.join(' '));\n"
         "    step++;\n"
         "    if (step < pages.length) { this.src = '/' + pages[step]; return; }\n"
         "    if (!post) { finish(); return; }\n"
         "    form.elements['h361_01_1'].value = '12a4';\n"
         "    out.push('warns=' + !form.checkValidity());\n"
         "    form.submit();\n"
         "  } else if (step == pages.length) {\n"
         "    step++;\n"
         "    var r = d.getElementById('refused');\n"
         "    out.push('refused=' + (r ? r.textContent.replace(/\\s+/g, ' ').trim() : ''));\n"
         "    finish();\n"
         "  }\n"
         "};\n"
         "</script></body></html>\n";
}

// Every settings page, rendered from a reset image and from a filled one, is valid as the browser
// checks it: each digit box's pattern admits what the page shows in it.
TEST_F(SettingsChromiumTest, EveryPageIsValidAndALetterIsNamedOnTheAnswer) {
  if (access(kChromium, X_OK) != 0) GTEST_SKIP() << "chromium is not installed";
  std::vector<std::string> pages;
  for (const SettingsPageCommands& page : SettingsPageTable) pages.push_back(SettingsPageName(page.stem, page.page));
  std::string last = "03gaisen_09m.html";  // the page that posts goes last
  pages.erase(std::find(pages.begin(), pages.end(), last));
  pages.push_back(last);
  for (bool filled : {false, true}) {
    ResetImage();
    if (filled) FillSettingsImage();
    std::string dom;
    ASSERT_TRUE(RunBrowser(filled ? "chromium_valid_filled" : "chromium_valid", pages,
                           ValidityDriverPage(pages, !filled), dom));
    size_t at = dom.find("<pre id=\"result\">");
    ASSERT_NE(at, std::string::npos) << dom;
    std::string result = dom.substr(at + 17, dom.find("</pre>", at) - at - 17);
    for (const std::string& page : pages) {
      size_t digits = Count(ReadFile(HtmlFolder() + page), "inputmode=\"numeric\"");
      std::string want = page + "|true|" + std::to_string(digits) + "|\n";
      EXPECT_NE(result.find(want), std::string::npos)
          << want << (filled ? "(filled image)\n" : "(reset image)\n") << result;
    }
    if (filled) continue;
    EXPECT_NE(result.find("warns=true\n"), std::string::npos) << result;
    EXPECT_NE(result.find("refused=" +
                          platform::Cp932ToUtf8(
                              "次の設定は登録されませんでした。 *361 アドレス 01,1：使えない文字があります「a」") +
                          "\n"),
              std::string::npos)
        << result;
    EXPECT_EQ(Answer("*361011#"), "361=01,1-c");
  }
}

}  // namespace
