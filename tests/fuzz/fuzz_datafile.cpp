// The local data-file readers followed by a save: any file is loaded into a reset image and
// saved; that save, loaded into a fresh reset image and saved again, gives the same bytes.
// A book file is loaded as a user's file too: it is either refused with one of the named codes,
// naming a place inside the file, and changes nothing (image and header texts), or loaded (every
// question answered yes); its save then passes the same checks and gives the same bytes again.
//
// Input: a selector byte (the kind to load, and the column order of the common book), then
// the file's bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/reset.h"
#include "phonebook/data_files.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/image_bytes.h"

namespace {

// Every kind that has a reader.
constexpr int kLoadedKinds[] = {kDataFileCommonBook,
                                kDataFileMyBooks,
                                kDataFileCommandRecords,
                                kDataFileEverything,
                                kDataFileFirstSliceKind,
                                kDataFileFirstSliceKind + 1,
                                kDataFileFirstSliceKind + 2,
                                kDataFileFirstCategoryKind,
                                kDataFileFirstCategoryKind + 9,
                                kDataFileOneTouch};
constexpr int kKindCount = sizeof kLoadedKinds / sizeof kLoadedKinds[0];

// The fixed-name files of the listing kinds: the one a load reads and the one a save writes.
struct FixedName {
  int kind;
  const char* load;
  const char* save;
};
constexpr FixedName kFixedNames[] = {
    {kDataFileEverything, "RM_ALL00.DAT", "RM_ALL00.DAT"},
    {kDataFileFirstSliceKind, "RM_FX_01.DAT", "RM_FX_02.DAT"},
    {kDataFileFirstSliceKind + 1, "RM_VL_01.DAT", "RM_VL_02.DAT"},
    {kDataFileFirstSliceKind + 2, "RM_PD_01.DAT", "RM_PD_02.DAT"},
    {kDataFileFirstCategoryKind, "RM_CMD00.DAT", "RM_CMD00.DAT"},
    {kDataFileFirstCategoryKind + 9, "RM_CMD09.DAT", "RM_CMD09.DAT"},
};

const char kWorkName[] = "book.dat";

struct Paths {
  std::string load, save;
};

Paths PathsOf(int kind) {
  for (const FixedName& f : kFixedNames)
    if (f.kind == kind) return {ProgramDataFolder() + f.load, ProgramDataFolder() + f.save};
  std::string work = fuzz::ScratchFolder() + kWorkName;
  return {work, work};
}

// The save without its first 12 bytes, the time it was written.
std::string SavedWithoutTime(const std::string& path) {
  std::string bytes = fuzz::ReadBytes(path);
  return bytes.size() >= kHeaderTimeDigits ? bytes.substr(kHeaderTimeDigits) : bytes;
}

bool IsRefusal(int result) {
  return result >= kDataFileNoEntries && result <= kDataFileNoCharacter && RuleOfQuestion(result) == 0;
}

// Loads the file as a user's file, every question answered yes; each must come before anything
// is stored.
int LoadUserFile(int kind, DataFileResult& result) {
  int rules = kReadAsUserFile;
  for (;;) {
    const std::string before = ImageAndHeaderBytes();
    LoadDataFile(kind, rules, result);
    const int rule = RuleOfQuestion(result.code);
    if (rule == 0) return result.code;
    if (ImageAndHeaderBytes() != before) fuzz::Fail("a question came after a store");
    if ((rules & rule) == 0) fuzz::Fail("a question came again after its yes");
    rules &= ~rule;
  }
}

// A load names no place; a refusal, none or one inside the file: a line no later than its last
// and a column no later than one past the fields of a line.
void CheckPlace(const DataFileResult& result, const uint8_t* data, size_t size) {
  int line_ends = 0, commas = 0;
  for (size_t i = 0; i < size; ++i) {
    line_ends += data[i] == '\r' || data[i] == '\n';
    commas += data[i] == ',';
  }
  if (result.code == kDataFileDone && (result.line != 0 || result.column != 0))
    fuzz::Fail("a loaded file names a place");
  if (result.line < 0 || result.line > line_ends + 1 || result.column < 0 || result.column > commas + 2)
    fuzz::Fail("a refusal names a place outside the file");
}

void CheckUserFile(int kind, const Paths& paths, int32_t order, const uint8_t* data, size_t size) {
  ResetImage();
  ColumnOrderFlag = order;
  if (!fuzz::WriteBytes(paths.load, data, size)) fuzz::Fail("cannot write the input file");
  const std::string before = ImageAndHeaderBytes();
  DataFileResult loaded;
  int result = LoadUserFile(kind, loaded);
  CheckPlace(loaded, data, size);
  if (result != kDataFileDone) {
    if (!IsRefusal(result)) fuzz::Fail("a user's file gave an unnamed result");
    if (ImageAndHeaderBytes() != before) fuzz::Fail("a refused file changed the image");
    return;
  }
  if (SaveDataFile(kind) != kDataFileDone) fuzz::Fail("the save of a user's file failed");
  std::string first = SavedWithoutTime(paths.save);

  ResetImage();
  ColumnOrderFlag = order;
  std::string saved = fuzz::ReadBytes(paths.save);
  if (!fuzz::WriteBytes(paths.load, saved.data(), saved.size())) fuzz::Fail("cannot write the saved file");
  if (LoadUserFile(kind, loaded) != kDataFileDone) fuzz::Fail("a saved file was refused");
  if (SaveDataFile(kind) != kDataFileDone) fuzz::Fail("the second save of a user's file failed");
  if (SavedWithoutTime(paths.save) != first) fuzz::Fail("the two saves of a user's file differ");
}

void Start() {
  static bool started = false;
  if (started) return;
  started = true;
  fuzz::StartQuietly();
  // The listing kinds' fixed names live under the data folder: keep it in the scratch folder.
  setenv("XDG_DATA_HOME", (fuzz::ScratchFolder() + "data").c_str(), 1);
  std::filesystem::create_directories(ProgramDataFolder());
  WorkFolderPtr = fuzz::ScratchFolder().c_str();
  FileNamePtr = kWorkName;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Start();
  int kind = kLoadedKinds[(data[0] & 0x7F) % kKindCount];
  Paths paths = PathsOf(kind);
  ResetImage();
  ColumnOrderFlag = data[0] >> 7;
  if (!fuzz::WriteBytes(paths.load, data + 1, size - 1)) fuzz::Fail("cannot write the input file");
  if (LoadDataFile(kind) != kDataFileDone) fuzz::Fail("a readable file failed to load");
  if (SaveDataFile(kind) != kDataFileDone) fuzz::Fail("the first save failed");
  std::string first = SavedWithoutTime(paths.save);

  ResetImage();
  ColumnOrderFlag = data[0] >> 7;
  std::string saved = fuzz::ReadBytes(paths.save);
  if (!fuzz::WriteBytes(paths.load, saved.data(), saved.size())) fuzz::Fail("cannot write the saved file");
  if (LoadDataFile(kind) != kDataFileDone) fuzz::Fail("the saved file failed to load");
  if (SaveDataFile(kind) != kDataFileDone) fuzz::Fail("the second save failed");
  if (SavedWithoutTime(paths.save) != first) fuzz::Fail("the two saves differ");

  if (kind == kDataFileCommonBook || kind == kDataFileMyBooks)
    CheckUserFile(kind, paths, data[0] >> 7, data + 1, size - 1);
  return 0;
}
