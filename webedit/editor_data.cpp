#include "webedit/editor_data.h"

namespace {

// Answers every request as refused, so a server started without data serves empty pages.
class NoEditorData : public EditorDataPort {
 public:
  int RunFormCommand(std::string&) override { return -1; }
  int QueryFieldArray(const std::string&, std::string&) override { return -1; }
  bool CommandFields(const std::string&, CommandFieldLimits&) override { return false; }
  int PutButtonFromForm(const std::string&) override { return 1; }
  int GetButtonForForm(const std::string&, std::string&, std::string&) override { return 0; }
  int PutCommonRecord(int, PhoneBookText&) override { return 0; }
  int PutCommonRecordChecked(int, PhoneBookText&) override { return 0; }
  int GetCommonRecord(int, PhoneBookText&, bool) override { return 0; }
  int PutMyRecord(int, int, PhoneBookText&) override { return 0; }
  int PutMyRecordChecked(int, int, PhoneBookText&) override { return 0; }
  int GetMyRecord(int, int, PhoneBookText&, bool) override { return 0; }
  void SyncPhoneBookCopies(int, int, int) override {}
  bool DuplicateCheckEnabled() override { return false; }
  void ClearDuplicates() override {}
  DuplicateReport Duplicates() override { return {}; }
};

NoEditorData g_none;
EditorDataPort* g_port = &g_none;

}  // namespace

EditorDataPort& EditorData() { return *g_port; }

void SetEditorData(EditorDataPort* port) { g_port = port ? port : &g_none; }
