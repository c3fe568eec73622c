// The editor data port over the program's own data: the engine's command services and command
// table, the key assignments and the phone-book record store.
#pragma once
#include "webedit/editor_data.h"

class CoreEditorData : public EditorDataPort {
 public:
  int RunFormCommand(std::string& text) override;
  int QueryFieldArray(const std::string& text, std::string& shown) override;
  bool CommandFields(const std::string& number, CommandFieldLimits& limits) override;
  int PutButtonFromForm(const std::string& key) override;
  int GetButtonForForm(const std::string& key, std::string& code, std::string& label) override;

  int PutCommonRecord(int entry, PhoneBookText& record) override;
  int PutCommonRecordChecked(int entry, PhoneBookText& record) override;
  int GetCommonRecord(int entry, PhoneBookText& record, bool workingCopy) override;
  int PutMyRecord(int position, int number, PhoneBookText& record) override;
  int PutMyRecordChecked(int position, int number, PhoneBookText& record) override;
  int GetMyRecord(int position, int number, PhoneBookText& record, bool workingCopy) override;
  void SyncPhoneBookCopies(int direction, int page, int kind) override;

  bool DuplicateCheckEnabled() override;
  void ClearDuplicates() override;
  DuplicateReport Duplicates() override;
};

// The port the program installs at start.
CoreEditorData& CoreData();
