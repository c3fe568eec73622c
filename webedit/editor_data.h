// Where the editing pages take their values from and where posted values go: the engine's
// command services, the key assignments, the phone-book store and the duplicate report. The
// program installs the port backed by the engine and the phone books; tests install their own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "phonebook/records.h"

// The 71-byte text form of a phone-book entry exchanged with the record store (its layout is
// the store's: number at 0, kana name at kKanaOffset, kanji name at kKanjiOffset, group
// character at kGroupOffset).
constexpr int kTextNumberOffset = 0;
struct PhoneBookText {
  char bytes[kTextRecordSize] = {};
};

// Field counts and digit limits of one command row, and how the pages offer it.
constexpr int kMaxCommandFields = 16;
struct CommandFieldLimits {
  int addressFields = 0;
  int dataFields = 0;
  uint8_t minDigits[kMaxCommandFields] = {};
  uint8_t maxDigits[kMaxCommandFields] = {};  // 0 stands for 16
  // Entered by key sequences of its own on a telephone (data clear, memory display and write):
  // never from a post.
  bool keypadOnly = false;
  // Per data field (0 the first): the options of the select the pages show for it; empty where
  // the field is no select.
  std::vector<std::string> selectValues[kMaxCommandFields];
};

// What RunFormCommand answers when the command stored nothing.
constexpr int kFormRunRefused = -1;    // "--P": refused (invalid or not available)
constexpr int kFormRunDiffers = -2;    // "--c": the value read back differs
constexpr int kFormRunNotStored = -3;  // the entry ended otherwise (a shown value, an entry left open)

// The first duplicate pair a post produced.
struct DuplicateReport {
  int count = 0;
  int lower = 0;
  int higher = 0;
  int position = 0;  // extension position of a personal-book pair
};

class EditorDataPort {
 public:
  virtual ~EditorDataPort() = default;

  // Runs a posted command text on terminal 1 (after its fix-ups): 0 when its answer shows the
  // store, else one of the kFormRun results below.
  virtual int RunFormCommand(std::string& text) = 0;
  // Runs a SHOW query on terminal 1; `shown` gets the shown value with its closing "c" or "P".
  // The number of values, or -1 when refused.
  virtual int QueryFieldArray(const std::string& text, std::string& shown) = 0;
  // The command row of a command number text ("030", "9306"); false when there is none.
  virtual bool CommandFields(const std::string& number, CommandFieldLimits& limits) = 0;

  // A key from a form ("i92_..." or "i14_..."); 0 when refused.
  virtual int PutButtonFromForm(const std::string& key) = 0;
  // The key's code text and label for a control name.
  virtual int GetButtonForForm(const std::string& key, std::string& code, std::string& label) = 0;

  // Phone-book records; 1 done, 0 refused. The checked puts go into the working copy.
  virtual int PutCommonRecord(int entry, PhoneBookText& record) = 0;
  virtual int PutCommonRecordChecked(int entry, PhoneBookText& record) = 0;
  virtual int GetCommonRecord(int entry, PhoneBookText& record, bool workingCopy) = 0;
  virtual int PutMyRecord(int position, int number, PhoneBookText& record) = 0;
  virtual int PutMyRecordChecked(int position, int number, PhoneBookText& record) = 0;
  virtual int GetMyRecord(int position, int number, PhoneBookText& record, bool workingCopy) = 0;
  virtual void SyncPhoneBookCopies(int direction, int page, int kind) = 0;

  virtual bool DuplicateCheckEnabled() = 0;
  virtual void ClearDuplicates() = 0;
  virtual DuplicateReport Duplicates() = 0;
};

// The installed port; the one over the phone-book store when none is installed. Tests install
// their own; no flow calls SetEditorData.
EditorDataPort& EditorData();
void SetEditorData(EditorDataPort* port);
