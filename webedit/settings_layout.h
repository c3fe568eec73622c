// How a settings command becomes rows of form controls. The control names follow the form field
// grammar: "h", the command digits, then one piece per address field after "_"; the first
// address of a range is followed by "s" (a post types it twice, first to last; a query leaves
// the end empty); a command with more than one data field names its controls "n1".."nD". The
// controls follow the command's note and the digit limits of its row.
#pragma once
#include <string>
#include <vector>

enum class SettingsControlKind { Text, Flag, Select, Check, Display };

struct SettingsControl {
  SettingsControlKind kind = SettingsControlKind::Text;
  std::string name;
  int minDigits = 0;                // the field's minimum digits (0: none)
  int maxDigits = 0;                // the field's maximum digits
  std::vector<std::string> values;  // the options of a select; the value a check box posts
  std::string caption;              // shown before the control where its row holds several
};

// Whether the page gives the control a shown twin: every control that always posts a value (a
// check box posts only when ticked, a display never).
bool HasShownTwin(const SettingsControl& control);

// Where a row holds several controls, each is captioned in keypad field order with the name the
// command's label gives its field ("内線の属性（値,フラグ,フラグ）"), or "項目1", "項目2" .. where
// the label does not name exactly one per field.
extern const char kFieldCaptionPrefix[];

// One address of a command: its values as typed, and one control per data field.
struct SettingsRow {
  std::string address;  // the address values separated by ","; empty without address fields
  std::vector<SettingsControl> controls;
};

enum class SettingsCommandState {
  NotOffered,  // no such command, or one the engine refuses: a page that lists it is wrong
  Ready,       // rows of controls
  KeypadOnly,  // entered by key sequences of its own (data clear, memory display and write)
};

struct SettingsCommandLayout {
  std::string number;
  std::string label;
  SettingsCommandState state = SettingsCommandState::NotOffered;
  std::vector<SettingsRow> rows;
  // Where the note does not fit the command's row; the row is then shown with defaults.
  std::vector<std::string> problems;
};

// More rows than this for one command is a note to shorten.
constexpr size_t kMostRowsPerCommand = 24;

SettingsCommandLayout LayOutSettingsCommand(const std::string& number);

// The state of a command and, when it is Ready, the controls of its data fields in field order
// (unnamed; every row has the same): what a post is checked against, without laying out rows.
struct SettingsFieldControls {
  SettingsCommandState state = SettingsCommandState::NotOffered;
  std::vector<SettingsControl> controls;
};
SettingsFieldControls SettingsCommandFieldControls(const std::string& number);
