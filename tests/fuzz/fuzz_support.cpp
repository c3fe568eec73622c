// The fuzz targets' shared pieces: a quiet user, a fixed start, scratch files, a broken property.
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/arp.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace fuzz {
namespace {

// Every message box is answered OK and every dialog cancelled; nothing waits for a person.
class QuietUi final : public platform::UiPort {
 public:
  QuietUi() { any_thread_ = true; }
  int RunModal(platform::Dialog&) override { return platform::IDCANCEL; }
  bool CreateModeless(platform::Dialog&) override { return false; }
  void DestroyModeless(platform::Dialog&) override {}

 protected:
  int DoMessageBox(platform::WindowHandle, const std::string&, const std::string&, unsigned) override {
    return platform::IDOK;
  }
  platform::FileDialogResult DoFileDialog(const platform::FileDialogRequest&) override { return {}; }
  void DoSetWaitCursor(bool) override {}
};

struct Scratch {
  std::string path;
  Scratch() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/sd-fuzz-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so pattern then names the created folder; without that
    // folder no target could write its files, so it aborts.
    if (mkdtemp(pattern.data()) == nullptr) Fail("no scratch folder");
    path = pattern + "/";
  }
  ~Scratch() {
    // The error_code overload keeps a failed removal from throwing while statics are destroyed at
    // exit.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

void StartQuietly() {
  // Later calls return at once, so every fuzz iteration can call this cheaply.
  static bool started = false;
  if (started) return;
  started = true;
  // Static so the interface outlives every use of the pointer handed to SetCurrentUi.
  static QuietUi ui;
  platform::SetCurrentUi(&ui);
  platform::SetSleeper(platform::ZeroSleeper());
  platform::SetArpDeleter([](const std::string&) {});
}

const std::string& ScratchFolder() {
  // Created on the first call and destroyed at process exit, which removes the folder and
  // everything in it.
  static Scratch scratch;
  return scratch.path;
}

bool WriteBytes(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // False when the file could not be opened or the write failed.
  return static_cast<bool>(out);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  // Flushed first because abort ends the process without flushing stdio streams.
  std::fflush(stderr);
  std::abort();
}

}  // namespace fuzz
