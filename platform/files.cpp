// The file helpers built on the others, the same on every system.
#include "platform/files.h"

#include <cstdio>

namespace platform {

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
  return std::fclose(f) == 0 && ok;
}

}  // namespace platform
