// The XML reader with the phone-book exchange converters: any file read as the main unit's
// "sys-tan.txt" or "tel-tan.txt" goes through the download converter, the result (behind a
// header line, as the local file holds it) through the upload converter; any local file goes
// through the upload converter alone. Nothing throws or ends the program.
//
// Input: a selector byte (bit 0: the personal books; bit 1: the "s" form; bit 2: the bytes are
// a local file, not the unit's XML), then the file's bytes.
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "unitlink/phonebook_exchange.h"
#include "unitlink/xml_doc_reader.h"

namespace {

constexpr size_t kLocalHeaderLine = 192;

// The converter's output, read back.
std::string Contents(std::FILE* f) {
  std::string out;
  std::rewind(f);
  char block[4096];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) out.append(block, n);
  return out;
}

void Upload(const std::string& local, bool personal, int separator) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  if (!in || !out) fuzz::Fail("no temporary file");
  std::fwrite(local.data(), 1, local.size(), in);
  int result = personal ? CsvToTelTan(in, out, separator) : CsvToSysTan(in, out, separator);
  if (result != 1) fuzz::Fail("an upload conversion did not report done");
  std::fclose(in);
  std::fclose(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::StartQuietly();
  bool personal = data[0] & 1;
  int separator = (data[0] >> 1) & 1;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 4) {
    Upload(bytes, personal, separator);
    return 0;
  }
  std::string path = fuzz::ScratchFolder() + (personal ? "tel-tan.txt" : "sys-tan.txt");
  if (!fuzz::WriteBytes(path, bytes.data(), bytes.size())) fuzz::Fail("cannot write the input file");
  CXmlDocReader reader;
  if (!reader.Load(path)) return 0;
  CXmlNode root = reader.GetDocumentElement();
  reader.GetBaseName(root);
  reader.HasChildNodes(root);
  root.Text();
  std::FILE* local = std::tmpfile();
  if (!local) fuzz::Fail("no temporary file");
  if (personal) TelTanToCsv(reader.GetElementsByTagName("teltan"), local, separator);
  else SysTanToCsv(reader.GetElementsByTagName("systan"), local, separator);
  std::string converted = std::string(kLocalHeaderLine - 2, ' ') + "\r\n" + Contents(local);
  std::fclose(local);
  Upload(converted, personal, separator);
  return 0;
}
