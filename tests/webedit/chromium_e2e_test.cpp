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

#include "platform/app_lock.h"
#include "tests/webedit/webedit_support.h"
#include "webedit/http_server.h"
#include "webedit/page_table.h"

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

class ChromiumTest : public WebEditTest {};

TEST_F(ChromiumTest, ChangesACommonEntryThroughTheBrowser) {
  if (access(kChromium, X_OK) != 0) GTEST_SKIP() << "chromium is not installed";
  platform::ScriptedUi ui;
  platform::ScopedSleeper noPauses(platform::ZeroSleeper());
  std::string work = ScratchFolder() + "chromium_e2e/";
  fs::remove_all(work);
  fs::create_directories(work + "docs");
  fs::create_directories(work + "profile");
  fs::copy_file(HtmlFolder() + "16tansyuku_01m.html", work + "docs/16tansyuku_01m.html");
  std::ofstream(work + "docs/drive.html") << kDriverPage;

  CEasyHttpServer server;
  server.SetPort(0);
  server.SetDocumentRoot(work + "docs/");
  for (int i = 0; EditorPageTable[i]; ++i) server.AddPageAlias(EditorPageTable[i], "dlltest.dll");
  ASSERT_EQ(server.StartServer(), 1);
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
  ASSERT_EQ(posix_spawn(&pid, kChromium, &files, &attributes, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);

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
  ASSERT_TRUE(ended) << "the browser did not finish\n" << ReadFile(work + "browser.log");

  platform::AppLockGuard hold;
  PhoneBookText t = Common(0);
  EXPECT_EQ(Field(t, kTextNumberOffset), "0312345678");
  EXPECT_EQ(Field(t, kKanjiOffset), "山田");
  EXPECT_EQ(Field(t, kKanaOffset), "ﾔﾏﾀﾞ");
  EXPECT_EQ(t.bytes[kGroupOffset], '5');
  // The page that came back shows the stored number under the page's title.
  std::string dom = ReadFile(work + "dom.txt");
  EXPECT_NE(dom.find("<p id=\"result\">0312345678|"), std::string::npos) << dom;
}

}  // namespace
