// Lays out a settings command as rows of form controls from its row and note.
#include "webedit/settings_layout.h"

#include <algorithm>

#include "engine/command.h"
#include "handlers/field_choices.h"
#include "platform/sjis_text.h"
#include "webedit/form_grammar.h"
#include "webedit/settings_pages.h"

const char kFieldCaptionPrefix[] = "項目";

namespace {

const char kNamesOpen[] = "（";
const char kNamesClose[] = "）";
const char kNamesSeparator[] = ",";
const char kNamesDot[] = "・";  // a label that is only names: "値・フラグ・モード"

// The characters of a CP932 text, a double-byte character as one.
std::vector<std::string> CharactersOf(const std::string& text) {
  std::vector<std::string> chars;
  for (size_t at = 0; at < text.size();) {
    size_t n = platform::SjisCharLength(text, at);
    chars.push_back(text.substr(at, n));
    at += n;
  }
  return chars;
}

// The names a label gives its fields: the pieces of its last "（..）" between ",", or of a label
// without one between "・". Empty unless there are `count` of them and none holds a digit (a
// byte or an area, not a name).
std::vector<std::string> LabelFieldNames(const std::string& label, size_t count) {
  const std::vector<std::string> chars = CharactersOf(label);
  size_t first = 0, last = chars.size();
  std::string separator = kNamesDot;
  for (size_t i = chars.size(); i-- > 0;) {
    if (chars[i] != kNamesOpen) continue;
    first = i + 1;
    last = std::find(chars.begin() + first, chars.end(), std::string(kNamesClose)) - chars.begin();
    separator = kNamesSeparator;
    break;
  }
  std::vector<std::string> names(1);
  for (size_t i = first; i < last; ++i) {
    if (chars[i] == separator) {
      names.emplace_back();
      continue;
    }
    if (chars[i].size() == 1 && chars[i][0] >= '0' && chars[i][0] <= '9') return {};
    names.back() += chars[i];
  }
  for (const std::string& name : names)
    if (name.empty()) return {};
  return names.size() == count ? names : std::vector<std::string>();
}

// Captions for the controls of a row that holds several.
void CaptionControls(const std::string& label, std::vector<SettingsControl>& controls) {
  if (controls.size() < 2) return;
  const std::vector<std::string> names = LabelFieldNames(label, controls.size());
  for (size_t k = 0; k < controls.size(); ++k)
    controls[k].caption = names.empty() ? kFieldCaptionPrefix + std::to_string(k + 1) : names[k];
}

// The optional end of a range: a later field without a minimum and with the maximum of the
// field before it.
bool IsRangeEnd(const CommandRow& row, int field) {
  return field > 1 && FieldMinDigits(row, field) == 0 && FieldMaxDigits(row, field) == FieldMaxDigits(row, field - 1);
}

// A value for an address that the note does not give: the first code of a three-digit port
// field, else 1 in the field's width.
std::string DefaultAddress(int digits) {
  if (digits == 3) return "101";
  return std::string(static_cast<size_t>(digits > 1 ? digits - 1 : 0), '0') + "1";
}

bool FitsField(const std::string& value, const CommandRow& row, int field) {
  int length = static_cast<int>(value.size());
  int min = FieldMinDigits(row, field) > 0 ? FieldMinDigits(row, field) : 1;
  return length >= min && length <= FieldMaxDigits(row, field);
}

// The values a data field's handler takes, each written as it is typed.
std::vector<std::string> HandlerChoices(const CommandRow& row, int dataField) {
  std::vector<std::string> values;
  FieldChoices choices;
  if (!RowFieldChoices(row, dataField, &choices)) return values;
  for (int i = 0; i < choices.count; ++i) {
    const ChoiceRun& run = choices.runs[i];
    for (int v = run.lo; v <= run.hi; ++v) {
      std::string text = std::to_string(v);
      if (text.size() < run.digits) text.insert(0, run.digits - text.size(), '0');
      values.push_back(text);
    }
  }
  return values;
}

// The control of one token for data field `dataField` (field `field` of the row).
SettingsControl ControlOf(const std::string& token, const CommandRow& row, int field, int dataField,
                          std::vector<std::string>& problems) {
  SettingsControl control;
  control.minDigits = FieldMinDigits(row, field);
  control.maxDigits = FieldMaxDigits(row, field);
  auto refuse = [&](const std::string& why) {
    problems.push_back("field " + std::to_string(field) + ": " + why);
    control.kind = SettingsControlKind::Text;
    control.values.clear();
  };
  if (token == "t") {
    control.kind = SettingsControlKind::Text;
  } else if (token == "d") {
    control.kind = SettingsControlKind::Display;
  } else if (token == "f") {
    control.kind = SettingsControlKind::Flag;
    if (!FitsField("0", row, field)) refuse("a flag does not fit");
  } else if (token == "s" || token.compare(0, 2, "x:") == 0) {
    control.kind = token == "s" ? SettingsControlKind::Select : SettingsControlKind::Check;
    control.values = token == "s" ? HandlerChoices(row, dataField) : ExpandValueList(token.substr(2));
    if (control.values.empty()) refuse(token == "s" ? "the handler gives no choices" : "no values in " + token);
    if (control.kind == SettingsControlKind::Check && control.values.size() != 1) refuse("one value per check box");
    for (const std::string& v : control.values)
      if (!FitsField(v, row, field)) refuse("value " + v + " does not fit");
  } else {
    refuse("unknown control " + token);
  }
  return control;
}

// The command row of a command the pages offer in rows of controls, or nullptr with the state
// and the problems set in `layout`.
const CommandRow* OfferedRow(const std::string& number, SettingsCommandLayout& layout) {
  uint16_t index = LookupCommandRowByCode(number.c_str());
  if (index == kNotAvailableRow) {
    layout.problems.push_back("no such command");
    return nullptr;
  }
  const CommandRow& row = RowOf(index);
  if (row.slot == kSlotNotAvailable) {
    layout.problems.push_back("not offered");
    return nullptr;
  }
  if (row.kind == kKindDataClear || row.kind == kKindMemoryShow || row.kind == kKindMemoryWrite) {
    layout.state = SettingsCommandState::KeypadOnly;
    return nullptr;
  }
  if (AddressFieldCount(row) + DataFieldCount(row) > 6) {
    layout.problems.push_back("more fields than a row holds");
    return nullptr;
  }
  layout.state = SettingsCommandState::Ready;
  return &row;
}

// One control per data field, in field order, not yet named: alike in every row.
std::vector<SettingsControl> DataFieldControls(const CommandRow& row, const std::vector<std::string>& tokens,
                                               std::vector<std::string>& problems) {
  const int a = AddressFieldCount(row), d = DataFieldCount(row);
  std::vector<SettingsControl> controls;
  for (int j = 0; j < d; ++j) {
    // A name keyed as character codes would come back as digits that mean other characters:
    // it is only shown.
    std::string token = row.kind == kKindCharCodes ? "d" : j < static_cast<int>(tokens.size()) ? tokens[j] : "t";
    controls.push_back(ControlOf(token, row, a + j + 1, j + 1, problems));
  }
  return controls;
}

std::vector<std::string> ControlTokens(const SettingsCommandNote* note) {
  return SplitSettingsList(note ? note->controls : "", ' ');
}

}  // namespace

bool HasShownTwin(const SettingsControl& control) {
  return control.kind == SettingsControlKind::Text || control.kind == SettingsControlKind::Flag ||
         control.kind == SettingsControlKind::Select;
}

SettingsCommandLayout LayOutSettingsCommand(const std::string& number) {
  SettingsCommandLayout layout;
  layout.number = number;
  const SettingsCommandNote* note = FindSettingsCommandNote(number);
  if (note) layout.label = note->label;
  else layout.problems.push_back("no note");
  const CommandRow* offered = OfferedRow(number, layout);
  if (!offered) return layout;
  const CommandRow& row = *offered;
  const int a = AddressFieldCount(row), d = DataFieldCount(row);

  // One list of values per address field that is not the end of a range.
  std::vector<int> fields;
  for (int f = 1; f <= a; ++f)
    if (!IsRangeEnd(row, f)) fields.push_back(f);
  std::vector<std::string> lists = SplitSettingsList(note ? note->addresses : "", ' ');
  if (lists.size() != fields.size()) layout.problems.push_back("address lists do not match the address fields");
  std::vector<std::vector<std::string>> axes;
  for (size_t i = 0; i < fields.size(); ++i) {
    int f = fields[i];
    std::vector<std::string> values;
    for (const std::string& v : ExpandValueList(i < lists.size() ? lists[i] : std::string())) {
      // A shorter last address closes with "#"; only a display, which is never posted, can
      // carry one.
      bool shortAllowed = d == 0 && f == a && !v.empty() && static_cast<int>(v.size()) < FieldMaxDigits(row, f);
      if (static_cast<int>(v.size()) == FieldMaxDigits(row, f) || shortAllowed) values.push_back(v);
      else layout.problems.push_back("address " + v + " does not fit field " + std::to_string(f));
    }
    if (values.empty()) values.push_back(DefaultAddress(FieldMaxDigits(row, f)));
    axes.push_back(values);
  }

  // Every combination, the first list outermost.
  std::vector<std::vector<std::string>> combinations(1);
  for (const std::vector<std::string>& axis : axes) {
    std::vector<std::vector<std::string>> next;
    for (const auto& c : combinations)
      for (const std::string& v : axis) {
        next.push_back(c);
        next.back().push_back(v);
      }
    combinations.swap(next);
  }
  if (combinations.size() > kMostRowsPerCommand) layout.problems.push_back("too many rows");

  std::vector<std::string> tokens = ControlTokens(note);
  if (d == 0) {
    for (const std::string& t : tokens)
      if (t != "d") layout.problems.push_back("a command without data fields only shows: " + t);
  } else if (static_cast<int>(tokens.size()) > d) {
    layout.problems.push_back("more controls than data fields");
  }
  std::vector<std::string> controlProblems;
  const std::vector<SettingsControl> dataControls = DataFieldControls(row, tokens, controlProblems);
  for (const auto& values : combinations) {
    SettingsRow settingsRow;
    std::string stem = kCommandLetter + number;
    size_t next = 0;
    for (int f = 1; f <= a; ++f) {
      if (IsRangeEnd(row, f)) {
        stem += kPieceTwice;
        continue;
      }
      const std::string& v = values[next++];
      stem += kPieceSeparator + v;
      if (static_cast<int>(v.size()) < FieldMaxDigits(row, f)) stem += kPieceTwice;
      if (!settingsRow.address.empty()) settingsRow.address += ",";
      settingsRow.address += v;
    }
    // A display of several values names each after its place in the answer.
    const size_t pieces = d == 0 ? std::max<size_t>(tokens.size(), 1) : static_cast<size_t>(d);
    for (size_t j = 0; d == 0 && j < pieces; ++j) {
      SettingsControl display;
      display.kind = SettingsControlKind::Display;
      display.name = pieces == 1 ? stem : NumberedName(stem, static_cast<int>(j + 1));
      settingsRow.controls.push_back(display);
    }
    if (d > 1 && stem.size() > kLongestNumberedStem) layout.problems.push_back("name stem " + stem + " is too long");
    for (int j = 0; j < d; ++j) {
      SettingsControl control = dataControls[j];
      control.name = d == 1 ? stem : NumberedName(stem, j + 1);
      settingsRow.controls.push_back(control);
    }
    if (layout.rows.empty())
      layout.problems.insert(layout.problems.end(), controlProblems.begin(), controlProblems.end());
    CaptionControls(layout.label, settingsRow.controls);
    layout.rows.push_back(settingsRow);
  }
  return layout;
}

SettingsFieldControls SettingsCommandFieldControls(const std::string& number) {
  SettingsFieldControls fields;
  SettingsCommandLayout layout;
  if (const CommandRow* row = OfferedRow(number, layout)) {
    std::vector<std::string> problems;
    fields.controls = DataFieldControls(*row, ControlTokens(FindSettingsCommandNote(number)), problems);
  }
  fields.state = layout.state;
  return fields;
}
