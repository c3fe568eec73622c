// The choices of every select on the settings pages against what its handler takes: every value
// of the field's width typed on the keypad, on a reset image, is stored exactly when the select
// offers it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/command.h"
#include "engine/command_text.h"
#include "engine/form_commands.h"
#include "engine/reset.h"
#include "tests/webedit/webedit_support.h"
#include "webedit/settings_layout.h"
#include "webedit/settings_pages.h"
#include "webedit/template_filler.h"

namespace {

// Choices whose taking depends on other settings. Each select of such a row is typed with
// every combination of the other fields' values: a field's list gives the values typed in it;
// an empty list types a select's choices and "" (left empty), or a text box's shown value.
struct DependentChoices {
  const char* number;
  const char* reason;
  std::vector<std::vector<std::string>> fields;
};

const DependentChoices kDependentChoices[] = {
    {"085", "a mode is stored with a start and an end time, which a reset day has not", {{"0900"}, {"1730"}, {}}},
    {"161", "attribute 0 clears the entry and takes no number, 5-8 take one", {{}, {"", "123"}}},
    {"185", "attribute 0 clears the entry and takes no number, 1-6 take one", {{}, {"", "123"}}},
    {"601", "which further digits a kind takes depends on the kind", {{}, {}, {}}},
    {"616", "which further digits a kind takes depends on the kind", {{}, {}, {}}},
    {"699", "which further digits a type takes depends on the type", {{}, {}, {}}},
    // A reset image holds none of the settings that would refuse a choice here.
    {"9419", "modes 2 and 3 are refused on a port while another port holds them", {}},
    {"9501", "a value is refused where another line's entry already pairs with it", {}},
};

const DependentChoices* DependentOf(const std::string& number) {
  for (const DependentChoices& d : kDependentChoices)
    if (number == d.number) return &d;
  return nullptr;
}

// A data field as the keypad types it: its digits, closed by "#" when shorter than the field.
std::string Keyed(const std::string& value, const CommandRow& row, int field) {
  return static_cast<int>(value.size()) < FieldMaxDigits(row, field) ? value + "#" : value;
}

// Every value of the field's widths: 0-9 for one digit, 00-99 for two, both for a field of one
// or two digits.
std::vector<std::string> EveryValueOfField(const CommandRow& row, int field) {
  std::vector<std::string> values;
  for (int width = std::max(1, FieldMinDigits(row, field)); width <= FieldMaxDigits(row, field); ++width) {
    int count = 1;
    for (int i = 0; i < width; ++i) count *= 10;
    for (int v = 0; v < count; ++v) {
      std::string text = std::to_string(v);
      values.push_back(std::string(width - text.size(), '0') + text);
    }
  }
  return values;
}

// A stored value answers with "P"; a value taken but read back different with "--c".
bool Stored(const char* line) {
  if (line == nullptr) return false;
  std::string text(line, strnlen(line, kAnswerLineChars));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return !text.empty() && (text.back() == 'P' || text.compare(0, 3, "--c") == 0);
}

// Moves on to the next combination of the fields' values, the last field fastest, leaving field
// `held` alone; false after the last.
bool NextCombination(std::vector<size_t>& at, const std::vector<std::vector<std::string>>& values, size_t held) {
  for (size_t k = at.size(); k-- > 0;) {
    if (k == held) continue;
    if (++at[k] < values[k].size()) return true;
    at[k] = 0;
  }
  return false;
}

TEST(SettingsChoicesTest, EverySelectOffersWhatItsHandlerTakes) {
  int selects = 0;
  for (const SettingsPageCommands& page : SettingsPageTable) {
    for (const std::string& number : SettingsPageCommandList(page)) {
      const CommandRow& row = RowOf(LookupCommandRowByCode(number.c_str()));
      const DependentChoices* dependent = DependentOf(number);
      const int a = AddressFieldCount(row);
      for (const SettingsRow& settingsRow : LayOutSettingsCommand(number).rows) {
        bool hasSelect = false;
        for (const SettingsControl& c : settingsRow.controls)
          hasSelect = hasSelect || c.kind == SettingsControlKind::Select;
        if (!hasSelect) continue;
        ResetImage();
        // What the page shows in each control.
        std::string shown[kControlValueCount];
        const int shownCount = CurrentControlValues(settingsRow.controls[0].name, shown);
        // The values each data field is typed with while another one is tried.
        std::vector<std::vector<std::string>> others;
        for (size_t k = 0; k < settingsRow.controls.size(); ++k) {
          const SettingsControl& c = settingsRow.controls[k];
          std::vector<std::string> values;
          if (dependent != nullptr && k < dependent->fields.size()) values = dependent->fields[k];
          if (values.empty() && dependent != nullptr && c.kind == SettingsControlKind::Select) {
            values = c.values;
            values.push_back("");
          }
          if (values.empty()) values.push_back(static_cast<int>(k) < shownCount ? shown[k] : std::string());
          others.push_back(values);
        }
        for (size_t j = 0; j < settingsRow.controls.size(); ++j) {
          const SettingsControl& select = settingsRow.controls[j];
          if (select.kind != SettingsControlKind::Select) continue;
          ++selects;
          std::set<std::string> accepted;
          for (const std::string& value : EveryValueOfField(row, a + 1 + static_cast<int>(j))) {
            std::vector<size_t> at(others.size(), 0);
            do {
              std::string keys = KeypadAddress(settingsRow);
              for (size_t k = 0; k < others.size(); ++k)
                keys += Keyed(k == j ? value : others[k][at[k]], row, a + 1 + static_cast<int>(k));
              keys += "#";
              if (Stored(RunCommandOnTerminal(1, keys.c_str()))) {
                accepted.insert(value);
                ResetImage();
              }
            } while (!accepted.count(value) && NextCombination(at, others, j));
          }
          const std::set<std::string> offered(select.values.begin(), select.values.end());
          EXPECT_EQ(accepted, offered) << select.name << " (taken, offered)"
                                       << (dependent ? std::string(": ") + dependent->reason : "");
        }
      }
    }
  }
  EXPECT_GT(selects, 900);
}

}  // namespace
