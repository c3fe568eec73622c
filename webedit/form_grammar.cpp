// The grammar of the editing pages' field names.
#include "webedit/form_grammar.h"

namespace {

// ClassifyFieldName reaches both key prefixes through one case label, so they must share their
// first letter or names with the other prefix would fall to Other.
static_assert(kOneTouchKeyPrefix[0] == kNandemoKeyPrefix[0], "both key assignments share their first letter");

bool StartsWith(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

}  // namespace

std::string NumberedName(const std::string& stem, int index) { return stem + kSetIndexLetter + std::to_string(index); }

FormFieldKind ClassifyFieldName(const std::string& name) {
  if (name.empty()) return FormFieldKind::Other;
  switch (name[0]) {
    case kCommandLetter: return FormFieldKind::Command;
    // A name that starts with "i" but carries neither prefix, such as "i93_", is Other.
    case kOneTouchKeyPrefix[0]:
      if (StartsWith(name, kOneTouchKeyPrefix)) return FormFieldKind::OneTouchKey;
      if (StartsWith(name, kNandemoKeyPrefix)) return FormFieldKind::NandemoKey;
      return FormFieldKind::Other;
    case kCommonEntryLetter: return FormFieldKind::CommonEntry;
    case kMyEntryLetter: return FormFieldKind::MyEntry;
    default: return FormFieldKind::Other;
  }
}

// Only the first letter changes: "h12_3n2" becomes "v12_3n2", an empty name stays empty, and
// ControlOfShownTwin turns it back.
std::string ShownTwinName(const std::string& controlName) {
  std::string twin = controlName;
  if (!twin.empty()) twin[0] = kShownTwinLetter;
  return twin;
}

std::string ControlOfShownTwin(const std::string& twinName) {
  std::string control = twinName;
  if (!control.empty()) control[0] = kCommandLetter;
  return control;
}
