// The exchange files of the link beyond the phone books: the pulled data-set, one-touch and
// nandemo files go through their converters, the files the unit asks for are written first,
// and the data-set files of an upload are built with the file-creation progress.
#include <climits>

#include "platform/system.h"
#include "unitlink/device_link.h"
#include "unitlink/phonebook_exchange.h"
#include "unitlink/progress.h"
#include "unitlink/xml_doc_reader.h"

using namespace devicehttp;

namespace {

constexpr char kSysTanElement[] = "systan";
constexpr char kTelTanElement[] = "teltan";

// The upload's data-set files: parts 0..8, 9 progress points apart.
constexpr int kUploadDsetParts = 9;
constexpr int kUploadStageWidth = 9;
constexpr int kUploadDone = 100;
// Once the files are built, the file-creation progress shows its end a while.
constexpr int kFilesBuiltPumps = 10;
constexpr int kFilesBuiltPumpMs = 100;
constexpr int kFilesBuiltMs = 1000;
// The most WM_PRG_STEP counts a data-set file can post: the listing, then one per ten rows.
constexpr int kDsetFileSteps = 1 + kListingRowCount / 10;

}  // namespace

void CDeviceLink::SetListingBuilders(CategoryListingFn category, OneTouchListingFn oneTouch) {
  categoryListing_ = category != nullptr ? category : BuildCategoryListing;
  oneTouchListing_ = oneTouch != nullptr ? oneTouch : BuildOneTouchListing;
}

void CDeviceLink::ConvertPulledFile(const std::string& name, const CXmlDocReader& reader, std::FILE* out) {
  if (name == kSysTanName) {
    SysTanToCsv(reader.GetElementsByTagName(kSysTanElement), out, separatorFlag_);
  } else if (name == kTelTanName) {
    TelTanToCsv(reader.GetElementsByTagName(kTelTanElement), out, separatorFlag_);
  } else if (name == kOneTouchFileName) {
    OneTouchElementToLines(reader.GetElementsByTagName(kOneTouchElement), out);
  } else if (name == kNandemoFileName) {
    NandemoElementToLines(reader.GetElementsByTagName(kNandemoElement), out, oneTouchFlag_);
  } else if (int part = DsetPartOfName(name); part >= 0) {
    DsetFileToCommands(part, reader, out, dataSetFlag_);
  }
  // Any other name keeps the header line alone.
}

void CDeviceLink::PrepareServedFile(const std::string& name) {
  if (name == DsetFileName(kDsetLongPart)) {
    WriteDsetFile(kDsetLongPart, workFolder_, 0, dataSetFlag_, categoryListing_);
  } else if (name == kNandemoFileName) {
    WriteOneTouchFiles(WorkPath(kOneTouchFileName), WorkPath(kNandemoFileName), oneTouchFlag_, 0, dataSetFlag_,
                       oneTouchListing_);
  }
}

void CDeviceLink::PostFileProgressRange(int start, int end, int steps) {
  PostProgressRangeTo(kFileProgressCaption, start, end, steps);
}

int CDeviceLink::BuildUploadFiles() {
  platform::UiPort& ui = platform::Ui();
  auto post_position = [&ui](int position) {
    ui.PostMessage(ui.FindWindow(kFileProgressCaption), WM_PRG_SETPOS, static_cast<platform::WParam>(position), 0);
  };
  int written = 0;
  for (int part = 0; part < kUploadDsetParts; ++part) {
    const int start = part * kUploadStageWidth;
    post_position(start);
    PostFileProgressRange(start, start + kUploadStageWidth, kDsetFileSteps);
    written += WriteDsetFile(part, workFolder_, 1, dataSetFlag_, categoryListing_);
  }
  post_position(kUploadDone);
  PumpAndSleep(kFilesBuiltPumps, kFilesBuiltPumpMs);
  platform::Sleep(kFilesBuiltMs);
  return written;
}
