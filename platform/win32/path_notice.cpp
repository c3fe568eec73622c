// The message for a file or folder name the tool cannot handle. Apart from the other Windows
// backends: it speaks through the dialog layer, whose names <windows.h> would clash with.
#include <cstdio>
#include <mutex>
#include <set>

#include "platform/ui.h"
#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {
constexpr char kInexpressiblePathText[] =
    "次のファイル名またはフォルダ名には、このツールで扱えない文字が含まれています。\n"
    "扱える文字だけの名前に変えてから、やり直してください。\n%s";
constexpr char kInexpressiblePathCaption[] = "エラー";
constexpr size_t kNoticeBytes = 1024;
std::mutex g_mutex;
std::set<std::string> g_told;
}  // namespace

void ReportInexpressiblePath(const std::string& shownName) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_told.insert(shownName).second) return;
  }
  char text[kNoticeBytes];
  std::snprintf(text, sizeof text, kInexpressiblePathText, shownName.c_str());
  Ui().MessageBox(kNoWindow, text, kInexpressiblePathCaption, MB_OK | MB_ICONERROR);
}

}  // namespace platform::win32
