// The settings pages of the browser editor, as data: the topic of each page stem, the commands
// of every page, and how each command is shown. The page generator lays the pages out from this
// table and from the command rows themselves (fields and digit limits), so a page follows its
// rows when they change; moving a command to another page is an edit of one line here.
#pragma once
#include <string>
#include <vector>

// A page stem ("03gaisen"), its page count and the title of its topic.
struct SettingsTopic {
  const char* stem;
  int pages;
  const char* title;
};
constexpr int kSettingsTopicCount = 15;
extern const SettingsTopic SettingsTopics[kSettingsTopicCount];

// One page: stem, page number from 1, and its command numbers in command-number order,
// separated by blanks.
struct SettingsPageCommands {
  const char* stem;
  int page;
  const char* commands;
};
constexpr int kSettingsPageCount = 92;
extern const SettingsPageCommands SettingsPageTable[kSettingsPageCount];

// How one command is shown.
//   label      a short text
//   addresses  the rows: one list per address field that is not the end of a range, the lists
//              separated by blanks; a list is values and first-last runs separated by ","
//              ("101-112", "1-9,0"); every combination is a row. Empty without address fields.
//   controls   one token per data field: "t" a text box (its maxlength from the row), "f" a
//              flag as the radio pair 1/0, "s" a select of the values the field's handler
//              takes (handlers/field_choices.h), "x:VALUE" a check box that posts VALUE (for a
//              command that acts instead of storing), "d" a box that only shows (for a value
//              whose answer does not read back as the same setting). A field without a token is a text box. A command without data
//              fields only shows: "d" once per value of its answer gives each its own box.
struct SettingsCommandNote {
  const char* number;
  const char* label;
  const char* addresses;
  const char* controls;
};
extern const SettingsCommandNote SettingsCommandNotes[];
extern const int kSettingsCommandNoteCount;

// The note of a command number ("030", "9306"), or nullptr; one look into an index of the
// notes by their numbers, built once.
const SettingsCommandNote* FindSettingsCommandNote(const std::string& number);

// The page file name of a settings page ("01hosyu_01m.html").
std::string SettingsPageName(const char* stem, int page);
// The title of a settings page ("保守設定[PAGE1]").
std::string SettingsPageTitle(const char* stem, int page);

// The commands of a page in their order.
std::vector<std::string> SettingsPageCommandList(const SettingsPageCommands& page);

// The non-empty pieces of a text between the separators.
std::vector<std::string> SplitSettingsList(const std::string& text, char separator);

// The values of a list: "01-03,07" gives 01, 02, 03, 07 (a run keeps the width of its first
// value). A malformed piece gives no values.
std::vector<std::string> ExpandValueList(const std::string& list);
