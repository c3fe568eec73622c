// The file helpers built on the others, the same on every system.
#include "platform/files.h"

#include <cstdio>
#include <utility>

#include "platform/files_backend.h"

namespace platform {
namespace {

std::function<int(ReplaceStep)>& StepHook() {
  // A function-local static, empty until a hook is set.
  static std::function<int(ReplaceStep)> hook;
  return hook;
}

}  // namespace

void SetReplaceStepHook(std::function<int(ReplaceStep)> hook) { StepHook() = std::move(hook); }

// With no hook the step goes on (0).
int backend::ReplaceStepReached(ReplaceStep step) { return StepHook() ? StepHook()(step) : 0; }

// Splits on '/', drops empty and "." parts, and refuses "..". For example, "a//./b" gives {a, b}.
// An empty result, as for "", is false.
bool backend::PartsBeneath(const std::string& relative, std::vector<std::string>& parts) {
  parts.clear();
  // at <= size reads the part after the last slash; at = size + 1 ends the loop.
  for (size_t at = 0; at <= relative.size();) {
    size_t slash = relative.find('/', at);
    if (slash == std::string::npos) slash = relative.size();
    std::string part = relative.substr(at, slash - at);
    at = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return false;
    parts.push_back(part);
  }
  return !parts.empty();
}

bool ReadWholeFile(const std::string& path, std::string& data, std::size_t maxBytes) {
  std::FILE* f = OpenFileStream(path, "rb");
  if (f == nullptr) return false;
  data.clear();
  char buf[4096];
  size_t n;
  while (data.size() <= maxBytes && (n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  bool ok = !std::ferror(f) && data.size() <= maxBytes;
  std::fclose(f);
  return ok;
}

bool WriteWholeFile(const std::string& path, const std::string& data) {
  std::FILE* f = OpenFileStream(path, "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // The close is checked too, since buffered bytes are written then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace platform
