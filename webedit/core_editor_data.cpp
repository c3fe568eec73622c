// The editor's data port over the engine, the key assignments and the phone books.
#include "webedit/core_editor_data.h"

#include <algorithm>
#include <cstring>

#include "engine/command.h"
#include "engine/command_text.h"
#include "engine/form_commands.h"
#include "phonebook/buttons.h"
#include "phonebook/record_store.h"
#include "webedit/settings_layout.h"

namespace {

constexpr int kCommandRowFields = 6;  // digit limits per row
constexpr int kEditorTerminal = 1;    // the browser's commands run on terminal 1
constexpr size_t kCommandTextBytes = 128;
constexpr size_t kShownValueBytes = 32;

// The store's calls take bytes; this views the record's own array, so the store reads and writes
// the caller's record in place.
uint8_t* Bytes(PhoneBookText& record) { return reinterpret_cast<uint8_t*>(record.bytes); }

}  // namespace

int CoreEditorData::RunFormCommand(std::string& text) {
  // The fix-ups only shorten or replace characters in place.
  char command[kCommandTextBytes] = {};
  std::memcpy(command, text.data(), std::min(text.size(), sizeof command - 1));
  int result = ::RunFormCommand(kEditorTerminal, command, nullptr, 0);
  text = command;
  // Any negative engine result counts as refused, before the answer line is looked at.
  if (result < 0) return kFormRunRefused;
  // A store closes the answer line with "P".
  std::string line = AnswerLineOf(kEditorTerminal);
  if (line.compare(0, 3, "--c") == 0) return kFormRunDiffers;
  // Trailing blanks are skipped, so an answer "… P  " counts as stored; an empty or all-blank
  // answer counts as not stored.
  size_t last = line.find_last_not_of(' ');
  if (last == std::string::npos || line[last] != 'P') return kFormRunNotStored;
  return 0;
}

int CoreEditorData::QueryFieldArray(const std::string& text, std::string& shown) {
  char first[kShownValueBytes] = {};
  // A one-slot list ended by null: only the first shown value is read, within the 32-byte buffer.
  char* outputs[] = {first, nullptr};
  int result = ::QueryFieldArray(kEditorTerminal, text.c_str(), outputs, 0, sizeof first);
  shown = first;
  return result;
}
bool CoreEditorData::CommandFields(const std::string& number, CommandFieldLimits& limits) {
  uint16_t index = LookupCommandRowByCode(number.c_str());
  if (index == kNotAvailableRow) return false;
  const CommandRow& row = RowOf(index);
  // Reset first so limits, flags and select options of a row read before do not stay behind.
  limits = CommandFieldLimits();
  // The counts byte holds address fields in its high four bits and data fields in its low four:
  // 0x21 gives 2 address fields and 1 data field.
  limits.addressFields = row.counts >> 4;
  limits.dataFields = row.counts & 0x0F;
  // Only the first six fields get limits; the rest stay 0 from the reset, and a maximum of 0 stays
  // 0.
  for (int field = 1; field <= kCommandRowFields && field <= kMaxCommandFields; ++field) {
    limits.minDigits[field - 1] = static_cast<uint8_t>(FieldMinDigits(row, field));
    limits.maxDigits[field - 1] = static_cast<uint8_t>(row.limits[field - 1] & 0x0F);
  }
  SettingsFieldControls offered = SettingsCommandFieldControls(number);
  limits.keypadOnly = offered.state == SettingsCommandState::KeypadOnly;
  // Options are copied only for fields the settings layout offers as selects, at most 16.
  for (size_t j = 0; j < offered.controls.size() && j < static_cast<size_t>(kMaxCommandFields); ++j)
    if (offered.controls[j].kind == SettingsControlKind::Select) limits.selectValues[j] = offered.controls[j].values;
  return true;
}
int CoreEditorData::PutButtonFromForm(const std::string& key) { return ::PutButtonFromForm(key.c_str(), 1); }

int CoreEditorData::GetButtonForForm(const std::string& key, std::string& code, std::string& label) {
  char codeText[kButtonCodeBytes] = {};
  char labelText[kLabelBytes] = {};
  int result = ::GetButtonForForm(key.c_str(), codeText, labelText);
  // strnlen keeps the read within the buffer even when the code or label fills it with no
  // terminating zero.
  code.assign(codeText, strnlen(codeText, sizeof codeText));
  label.assign(labelText, strnlen(labelText, sizeof labelText));
  return result;
}

int CoreEditorData::PutCommonRecord(int entry, PhoneBookText& record) {
  return ::PutCommonRecord(entry, Bytes(record));
}

int CoreEditorData::PutCommonRecordChecked(int entry, PhoneBookText& record) {
  return ::PutCommonRecordChecked(entry, Bytes(record), kSourceTextRecord);
}

int CoreEditorData::GetCommonRecord(int entry, PhoneBookText& record, bool workingCopy) {
  // The working copy, where checked puts go, is read through the edit call; otherwise the stored
  // record is read.
  return workingCopy ? ::GetCommonRecordEdit(entry, Bytes(record)) : ::GetCommonRecord(entry, Bytes(record));
}

int CoreEditorData::PutMyRecord(int position, int number, PhoneBookText& record) {
  return ::PutMyRecord(position, number, Bytes(record));
}

int CoreEditorData::PutMyRecordChecked(int position, int number, PhoneBookText& record) {
  return ::PutMyRecordChecked(position, number, Bytes(record), kSourceTextRecord);
}

int CoreEditorData::GetMyRecord(int position, int number, PhoneBookText& record, bool workingCopy) {
  return workingCopy ? ::GetMyRecordEdit(position, number, Bytes(record))
                     : ::GetMyRecord(position, number, Bytes(record));
}

void CoreEditorData::SyncPhoneBookCopies(int direction, int page, int kind) {
  ::SyncPhoneBookCopies(direction, page, kind);
}

// Only the value 1 turns checking on; any other value counts as off.
bool CoreEditorData::DuplicateCheckEnabled() { return ::DuplicateCheckEnabled == 1; }

void CoreEditorData::ClearDuplicates() { ClearDuplicateReport(); }

DuplicateReport CoreEditorData::Duplicates() {
  DuplicateReport report;
  report.count = static_cast<int>(DuplicateCount);
  // Only the first pair of the list is reported, with the count telling how many there were.
  report.lower = static_cast<int>(DuplicatePairList[0][0]);
  report.higher = static_cast<int>(DuplicatePairList[0][1]);
  report.position = static_cast<int>(DuplicatePosition);
  return report;
}

CoreEditorData& CoreData() {
  // Built on the first call and shared by every later one.
  static CoreEditorData data;
  return data;
}
