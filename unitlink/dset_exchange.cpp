// Converts the main unit's data-set files to and from setting commands.
#include "unitlink/dset_exchange.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/card_slots.h"
#include "engine/command.h"
#include "engine/command_text.h"
#include "engine/entry.h"
#include "engine/form_commands.h"
#include "engine/hardware_hooks.h"
#include "engine/image.h"
#include "engine/number_plan.h"
#include "engine/port_codes.h"
#include "engine/regions.h"
#include "phonebook/data_files.h"
#include "platform/files.h"
#include "platform/sjis_text.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "unitlink/device_http.h"
#include "unitlink/progress.h"

namespace {

// A part's file name and the inclusive range of command numbers whose elements DsetFileToCommands
// looks for in that file; kParts is indexed by part, so the order of its rows is the part number
// used by DsetFileName, DsetPartOfName and DsetCommandsOfPart.
struct PartRow {
  const char* name;
  DsetCommandRange commands;
};

// File names and the command numbers each file's elements are named after.
// clang-format off
const PartRow kParts[kDsetPartCount] = {
    {"dset-000.txt", {0, 99}},      {"dset-100.txt", {100, 189}}, {"dset-200.txt", {200, 200}},
    {"dset-300.txt", {300, 425}},   {"dset-400.txt", {400, 400}}, {"dset-500.txt", {500, 524}},
    {"dset-600.txt", {600, 699}},   {"dset-700.txt", {700, 733}}, {"dset-800.txt", {800, 860}},
    {"dset-9000.txt", {9140, 9534}},
};
// clang-format on

constexpr int kFirstFourDigitNumber = 1000;
// CommandNumberOf reads four digits from here when the first is '9' and three otherwise, so
// "*9504..." is command 9504 and "*081..." is command 81; the first field therefore starts at 4
// for three-digit commands and at 5 for four-digit ones.
constexpr int kCommandColumn = 1;  // the command digits follow the "*"
constexpr int kFieldColumn = 4;    // first field of a three-digit command
constexpr int kLongFieldColumn = 5;

// An element's last command of at most this many characters carried no setting, so the
// command's cleared form runs after the element.
constexpr size_t kBareCommandChars = 5;
// Used once an element's items have run: if the last whole command was at most kBareCommandChars
// long, or no item was whole at all, the listed text of that element's number is run through
// ApplyDsetCommand.
struct ClosingCommand {
  int number;
  const char* text;
};
// Each text goes through ApplyDsetCommand, so it is completed and prepared like any item before it
// runs on kDsetTerminal.
const ClosingCommand kClosingCommands[] = {{83, "*08300#"}, {163, "*1630#"}, {164, "*16400000#"}};

// The item syntax of the data-set elements.
constexpr char kItemSeparator = ',';
constexpr char kClosedParameter = 's';  // the parameter and "#"
constexpr char kJoinedParameter = '_';  // the parameter without "#" (a full field)
// Only the first '@' of an item, and only for a command with address parts, flushes the pending
// parameter; every later '@' is dropped and the parameter keeps growing.
constexpr char kAddressEnd = '@';
constexpr char kIgnoredMark = '-';
// With dataSetFlag 0 this command is handled apart on both sides: DsetItemText closes the
// parameter before each '@', and FormatDsetItem shifts the value one column left.
constexpr int kCommand9419 = 9419;

// ---- Command texts by position ----

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A command text read by position; a position past the end reads as 0.
struct TextAt {
  // Holds a reference, so the string must outlive the TextAt. Because At returns '\0' past the
  // end, Has and Number simply fail on a short text and need no separate length check.
  const std::string& s;
  char At(size_t i) const { return i < s.size() ? s[i] : '\0'; }
  // True when `chars` sits at i; for "*08100#", Has(4, "00") is true.
  bool Has(size_t i, const char* chars) const {
    for (size_t k = 0; chars[k]; ++k) {
      if (At(i + k) != chars[k]) return false;
    }
    return true;
  }
  // The decimal number of `n` digits at `i`; false when one of them is no digit.
  bool Number(size_t i, size_t n, uint32_t* out) const {
    // On a non-digit `*out` is left untouched. Callers read at most nine digits, and 999999999
    // fits in 32 bits.
    uint32_t v = 0;
    for (size_t k = 0; k < n; ++k) {
      if (!IsDigit(At(i + k))) return false;
      v = v * 10 + static_cast<uint32_t>(At(i + k) - '0');
    }
    *out = v;
    return true;
  }
};

// The command number of a text, -1 when its digits are not there.
int CommandNumberOf(const std::string& text) {
  TextAt t{text};
  // Any text not starting with '*' has no command number and is checked as plain keys by
  // IsDsetCommandWhole.
  if (t.At(0) != '*') return -1;
  // A short text such as "*9#" fails Number and gives -1.
  const size_t digits = t.At(kCommandColumn) == '9' ? 4 : 3;
  uint32_t n;
  return t.Number(kCommandColumn, digits, &n) ? static_cast<int>(n) : -1;
}

// The terminal a text names at positions 4-6: unit digit u and two digits nn make the position
// index (u - 1) x 36 + nn. 0 when the digits are not there.
int PortOfText(const TextAt& t) {
  constexpr int kPortsPerUnit = 36;
  uint32_t unit, nn;
  if (!t.Number(kFieldColumn, 1, &unit) || !t.Number(kFieldColumn + 1, 2, &nn)) return 0;
  // For "*0092010..." the unit is 2 and nn is 01, giving index (2 - 1) x 36 + 1 = 37. The mask
  // keeps only the low byte, so unit 9 with nn 99 gives 387, stored as 131.
  const int index = ((static_cast<int>(unit) - 1) * kPortsPerUnit + static_cast<int>(nn)) & 0xFF;
  return DecodePortByte(static_cast<uint8_t>(index));
}

// ---- The settings stored without a command run ----

constexpr int kLineCounters = 4;
// Counter i is read from column 8 + 3i, so the four counters occupy columns 8-10, 11-13, 14-16 and
// 17-19.
constexpr int kCounterDigits = 3;
constexpr size_t kFirstCounterColumn = 8;

// 009: the four counters of a line.
void StoreLineCounters(const TextAt& t) {
  const int port = PortOfText(t);
  // Ports outside 1 to a quarter of the table are ignored, since each port owns four consecutive
  // bytes.
  if (port < 1 || port > kLineCounterTableSize / kLineCounters) return;
  uint8_t counters[kLineCounters];
  for (int i = 0; i < kLineCounters; ++i) {
    uint32_t v;
    if (!t.Number(kFirstCounterColumn + kCounterDigits * i, kCounterDigits, &v)) return;
    // Each value is cast to a byte, so 300 is stored as 44. All four are read into `counters`
    // first, so one bad counter stores none of them.
    counters[i] = static_cast<uint8_t>(v);
  }
  std::memcpy(LineCounterTable + (port - 1) * kLineCounters, counters, kLineCounters);
}

// 011: the card kind and unit type of a cabinet's slot; an unknown cabinet stores nothing.
void StoreCabinetCard(const TextAt& t) {
  uint32_t cabinet, kind;
  // Cabinet from columns 4-5, kind from columns 6-8; the same kind byte is stored both as the
  // slot's card kind and as its unit type.
  if (!t.Number(kFieldColumn, 2, &cabinet) || !t.Number(kFieldColumn + 2, 3, &kind)) return;
  const int slot = SlotOfCabinetNumber(static_cast<int>(cabinet));
  StoreSlotCardKind(slot, static_cast<uint8_t>(kind));
  StoreSlotUnitType(slot, static_cast<uint8_t>(kind));
}

// 012: whether a terminal is there (its record's kind byte).
void StoreTerminalPresence(const TextAt& t) {
  constexpr size_t kPresenceColumn = 7;
  constexpr uint8_t kTerminalHere = 0;
  EntryRecord* r = EntryRecordOf(PortOfText(t));
  if (r == nullptr) return;
  // Only '1' at column 7 marks the terminal present; any other character, or the end of the text,
  // stores kNoTerminalHere.
  r->terminal[0] = t.At(kPresenceColumn) == '1' ? kTerminalHere : kNoTerminalHere;
}

// 9504: a nine-digit number, most significant byte first.
void StoreDataSetNumber(const TextAt& t) {
  constexpr size_t kDigits = 9;
  uint32_t v;
  // The nine digits occupy columns 5-13.
  if (!t.Number(kLongFieldColumn, kDigits, &v)) return;
  for (int i = 0; i < kDataSetNumberBytesSize; ++i) {
    // Byte i takes bits shifted by 8 x (size - 1 - i); with four bytes, 123456789 is stored as 07
    // 5B CD 15.
    DataSetNumberBytes[i] = static_cast<uint8_t>(v >> (8 * (kDataSetNumberBytesSize - 1 - i)));
  }
}

// 003: "00" starts the unit's card list anew and names the system; "11".."13" report the card
// of a cabinet slot.
void StoreSystemCards(const TextAt& t) {
  constexpr size_t kTextColumn = 6;
  constexpr uint8_t kNoEntry = 255;
  constexpr uint8_t kReportedCardKind = 20;
  constexpr uint8_t kReportedTextLength = 5;
  constexpr size_t kReportedTextChars = 5;
  // The "00" form needs ten characters, since the name comes from columns 6-9.
  if (t.Has(kFieldColumn, "00")) {
    constexpr size_t kNameChars = 4;
    if (t.s.size() < kTextColumn + kNameChars) return;
    ClearSlotInfoTable();
    std::memset(SlotCardTable(), kNoEntry, kSlotCount);
    std::memset(SlotKindTable, kNoEntry, kSlotCount);
    std::memset(SlotUnitTypeTable, kNoEntry, kSlotCount);
    // Columns 6,7 then '-' then 8,9 then '-'; any later bytes of the array are zero.
    const char name[kSystemTextSize] = {t.At(6), t.At(7), '-', t.At(8), t.At(9), '-'};
    std::memcpy(SystemText, name, kSystemTextSize);
    return;
  }
  const bool cabinet = t.Has(kFieldColumn, "11") || t.Has(kFieldColumn, "12") || t.Has(kFieldColumn, "13");
  // Only cabinets "11" to "13" with text after column 5 are stored.
  if (!cabinet || t.At(kTextColumn) == '#' || t.At(kTextColumn) == '\0') return;
  // For "13" four characters are copied and a '-' fills the fifth text byte; the others copy five.
  // Either way a '-' follows at byte five of the text.
  const bool short_text = t.Has(kFieldColumn, "13");
  const size_t chars = short_text ? kReportedTextChars - 1 : kReportedTextChars;
  if (t.s.size() < kTextColumn + chars) return;
  // The two cabinet digits, e.g. "12", become cabinet number 12; slots at or beyond kSlotCount are
  // skipped.
  const int slot = SlotOfCabinetNumber((t.At(kFieldColumn) - '0') * 10 + (t.At(kFieldColumn + 1) - '0'));
  if (slot >= kSlotCount) return;
  StoreSlotKind(slot, kReportedCardKind);
  uint8_t* record = SlotInfoTable[SlotInfoRecordOfSlot(slot)];
  record[kSlotLongInfoLength] = kReportedTextLength;
  std::memcpy(record + kSlotLongInfoText, t.s.data() + kTextColumn, chars);
  if (short_text) record[kSlotLongInfoText + chars] = '-';
  record[kSlotLongInfoText + kReportedTextChars] = '-';
}

// 099: a line's status pair (bit 6 and bits 1-0 of its byte).
void StoreStatusPair(const TextAt& t) {
  constexpr int kArea = 39;
  constexpr int kStride = 24;
  constexpr int kByte = 16;
  // Line digit at column 5, high bit at 6, low bits at 7.
  uint32_t line, high, low;
  if (!t.Number(kFieldColumn + 1, 1, &line) || !t.Number(kFieldColumn + 2, 1, &high) ||
      !t.Number(kFieldColumn + 3, 1, &low))
    return;
  const uint32_t at = kByte + kStride * line;
  if (at >= ImageAreaSize[kArea]) return;
  ImageArea(kArea)[at] = static_cast<uint8_t>(high * 64 + low);
}

// Commands listed here are never run on the terminal: PrepareDsetCommand calls `store` and returns
// 0, and IsDsetCommandWhole accepts them without counting keys.
struct DirectStore {
  int number;
  void (*store)(const TextAt&);
};
// clang-format off
const DirectStore kDirectStores[] = {
    {9, StoreLineCounters},  {11, StoreCabinetCard}, {12, StoreTerminalPresence},
    {9504, StoreDataSetNumber}, {3, StoreSystemCards},   {99, StoreStatusPair},
};
// clang-format on

const DirectStore* DirectStoreOf(int number) {
  for (const DirectStore& d : kDirectStores) {
    if (d.number == number) return &d;
  }
  return nullptr;
}

// ---- Completions of texts that end early ----

// clang-format off
struct Completion {
  int number;
  // The completion applies only when this position holds "#", that is, when the text ended right
  // there.
  size_t tested;      // position that must hold "#"
  size_t written;     // where the replacement starts
  const char* text;
  size_t condition;   // a position that must hold `condition_char`, or 0
  char condition_char;
};
const Completion kCompletions[] = {
    {361, 7, 7, "00000#", 0, 0},  {615, 8, 8, "0#", 0, 0},       {619, 8, 8, "0#", 7, '1'},
    {690, 5, 5, "0#", 0, 0},      {85, 5, 5, "00#", 0, 0},       {83, 5, 5, "00#", 0, 0},
    {142, 6, 6, "00000#", 0, 0},  {168, 6, 6, "00000#", 0, 0},   {165, 7, 6, "10#", 0, 0},
    {166, 7, 6, "10#", 0, 0},     {9233, 7, 7, "000#", 0, 0},    {9284, 9, 9, "00000#", 0, 0},
    {164, 4, 4, "00000#", 0, 0},  {163, 4, 4, "0#", 0, 0},       {89, 6, 6, "0#", 0, 0},
    {103, 6, 6, "0#", 0, 0},      {141, 6, 6, "0#", 0, 0},       {162, 6, 6, "0#", 0, 0},
    {9306, 6, 6, "00000#", 0, 0}, {9308, 7, 7, "000000#", 0, 0}, {9521, 8, 8, "0#", 0, 0},
    {423, 6, 6, "0#", 0, 0},
};
// clang-format on

void Complete(std::string& text, int number) {
  // Only the first entry whose number matches and whose condition holds is used; an entry whose
  // condition fails lets the search go on.
  for (const Completion& c : kCompletions) {
    if (c.number != number) continue;
    TextAt t{text};
    if (c.condition != 0 && t.At(c.condition) != c.condition_char) continue;
    // The text is cut at `written` and `text` appended. For 165, "*165123#" has '#' at 7 and is
    // cut at 6, giving "*16512" + "10#" = "*1651210#"; for 361, "*361abc#" becomes
    // "*361abc00000#".
    if (t.At(c.tested) == '#') text = text.substr(0, c.written) + c.text;
    return;
  }
}

// 351 runs once with its first port closed ("000#" from position 6) before the text itself.
constexpr size_t kPreRunColumn = 6;
constexpr char kPreRunFields[] = "000#";
std::string PreRunText351(const std::string& text) {
  // "*3510112#" gives "*35101000#"; a text shorter than six characters is used whole.
  return text.substr(0, std::min(text.size(), kPreRunColumn)) + kPreRunFields;
}

// ---- The further steps before a run ----

constexpr int kKeyRequestResult = 6;

// 860: an IP terminal entry (flag bit 3, the code of bits 5-4, the digit of bits 2-0, a port).
void StoreIpTerminal(const TextAt& t) {
  constexpr int kEntrySize = 3;
  uint32_t entry, port, flag, digit;
  // Entry digit at column 4, from 1 to a third of the table, since each entry takes three bytes.
  if (!t.Number(kFieldColumn, 1, &entry) || entry < 1 || entry > kIpTerminalTableSize / kEntrySize) return;
  // Port in columns 6-7, flag at 8, digit at 11; the code pair at 9-10 picks the bits 5-4 below,
  // and any other pair leaves them zero.
  if (!t.Number(6, 2, &port) || !t.Number(8, 1, &flag) || !t.Number(11, 1, &digit)) return;
  uint8_t code = 0;
  if (t.Has(9, "46")) {
    code = 0x20;
  } else if (t.Has(9, "89")) {
    code = 0x30;
  } else if (t.Has(9, "00")) {
    code = 0x10;
  }
  uint8_t* e = IpTerminalTable + (entry - 1) * kEntrySize;
  e[2] = DecodePortByte(static_cast<uint8_t>(port));
  // Flag 1, "46" and digit 3 give 8 | 0x20 | 3 = 0x2B; byte 1 of the entry is not written.
  e[0] = static_cast<uint8_t>((flag * 8) | code | digit);
}

// 081 "00": every feature code and terminal number goes before the new plan comes in.
void ClearDialPlan() {
  constexpr int kTerminalNumberBytes = 4;
  constexpr int kTerminalNumberEntrySize = 8;
  std::memset(ImageArea(kAreaDialCodes00), 0, kDialCodes00Count);
  std::memset(ImageArea(kAreaDialCodes700), 0, kDialCodes700Count);
  uint8_t* numbers = ImageArea(kAreaTerminalNumberTable);
  // Only the first four bytes of each eight-byte terminal number entry are cleared; the other four
  // keep their contents.
  for (int i = 0; i < kEntryTerminalCount; ++i) {
    std::memset(numbers + i * kTerminalNumberEntrySize, 0, kTerminalNumberBytes);
  }
}

// Side effects that must happen before the command itself runs on the terminal. Command 000 first
// runs the whole DefaultCommands table, and 351 first runs its closed-port form.
void BeforeRun(const std::string& text, int number) {
  TextAt t{text};
  switch (number) {
    case 860: StoreIpTerminal(t); break;
    case 81:
      if (t.Has(kFieldColumn, "00")) ClearDialPlan();
      break;
    case 0: ApplyDefaultCommands(); break;
    case 9410:
      if (IsDigit(t.At(kLongFieldColumn)))
        StatusInfoBytes[kStatusDigit9410] = static_cast<uint8_t>(t.At(kLongFieldColumn) - '0');
      break;
    case 21: {
      constexpr uint8_t kSetValue = 16;
      // The flag is set on every 021; the value is 16 only when column 4 holds '1', otherwise 0.
      StatusInfoBytes[kStatusFlag021] = 1;
      StatusInfoBytes[kStatusValue021] = t.At(kFieldColumn) == '1' ? kSetValue : 0;
      break;
    }
    case 351: RunCommandOnTerminal(kDsetTerminal, PreRunText351(text).c_str()); break;
    default: break;
  }
}

// ---- Text helpers ----

std::string CommandStart(int number) {
  char text[16];
  // Numbers below 1000 are padded to three digits, so 81 gives "*081" and 9419 gives "*9419",
  // matching how CommandNumberOf reads them back.
  std::snprintf(text, sizeof text, number < kFirstFourDigitNumber ? "*%03d" : "*%04d", number);
  return text;
}

}  // namespace

// ---- Names ----

std::string DsetFileName(int part) { return part >= 0 && part < kDsetPartCount ? kParts[part].name : ""; }

int DsetPartOfName(const std::string& name) {
  for (int part = 0; part < kDsetPartCount; ++part) {
    // The first part whose name matches according to EqualsNoCase; -1 when none does.
    if (devicehttp::EqualsNoCase(name, kParts[part].name)) return part;
  }
  return -1;
}

DsetCommandRange DsetCommandsOfPart(int part) {
  // The empty range {0, -1} makes the loop in DsetFileToCommands run no times for a bad part.
  return part >= 0 && part < kDsetPartCount ? kParts[part].commands : DsetCommandRange{0, -1};
}

std::string DsetElementName(int number) {
  char name[16];
  // 81 gives "h081", while a four-digit number gives all of its digits, e.g. "h9140".
  std::snprintf(name, sizeof name, "h%03d", number);
  return name;
}

// ---- Reading ----

std::string DsetItemText(int number, std::string_view item, int dataSetFlag) {
  // `replaced` owns the rewritten item so the view `item` still points at live text after the
  // reassignment.
  std::string replaced;
  if (number == kCommand9419 && dataSetFlag == 0) {
    // Each '@' becomes "s@", so the pending parameter is closed with "#" before every address
    // mark.
    replaced = platform::SjisReplaceAll(item, "@", "s@");
    item = replaced;
  }
  const bool has_address = CommandPartCount(number) != 0;
  std::string text = CommandStart(number);
  std::string parameter;
  bool first_at = true;
  // Trace for command 100 with item "12s34_5": "12" is pending, 's' gives "*10012#", '_' appends
  // "34", and the final step adds "5#", giving "*10012#345#". Double-byte characters always go
  // into the parameter.
  for (size_t i = 0; i < item.size();) {
    const size_t n = platform::SjisCharLength(item, i);
    const char c = item[i];
    if (n == 2) {
      parameter.append(item.substr(i, 2));
    } else if (c == kClosedParameter) {
      text += parameter + "#";
      parameter.clear();
    } else if (c == kJoinedParameter) {
      text += parameter;
      parameter.clear();
    } else if (c == kAddressEnd) {
      if (first_at && has_address) {
        text += parameter;
        parameter.clear();
      }
      first_at = false;
    } else if (c != kIgnoredMark) {
      parameter.push_back(c);
    }
    i += n;
  }
  return text + parameter + "#";
}

bool IsDsetCommandWhole(const std::string& text) {
  const int number = CommandNumberOf(text);
  // A text without a command number is whole only when CommandTextSurplusKeys reports zero.
  if (number < 0) return CommandTextSurplusKeys(text.c_str()) == 0;
  if (DirectStoreOf(number) != nullptr) return true;
  // Checked on a completed copy, so the caller's text is not changed. For 351 the pre-run text
  // must pass as well.
  std::string run = text;
  Complete(run, number);
  if (number == 351 && CommandTextSurplusKeys(PreRunText351(run).c_str()) != 0) return false;
  return CommandTextSurplusKeys(run.c_str()) == 0;
}

// Returns 1 when the text, completed in place, still has to run on the terminal, and 0 when it was
// stored directly.
int PrepareDsetCommand(std::string& text) {
  const int number = CommandNumberOf(text);
  if (const DirectStore* direct = number < 0 ? nullptr : DirectStoreOf(number)) {
    direct->store(TextAt{text});
    return 0;
  }
  if (number == 30) {
    // The key command's own SET only posts the request; the data set stores the key at once.
    KeyContext.result = kKeyRequestResult;
    // Done before Complete, so the key is taken from the text as it arrived.
    AssignKeyFromCommandText(text.c_str(), '#');
  }
  // Completion comes before BeforeRun so that 351's pre-run is built from the completed text.
  Complete(text, number);
  BeforeRun(text, number);
  return 1;
}

int ApplyDsetCommand(std::string& text) {
  // Returns 0 whether or not the text ran.
  if (PrepareDsetCommand(text) == 1) RunCommandOnTerminal(kDsetTerminal, text.c_str());
  return 0;
}

std::string DsetItemToCommand(int number, std::string_view item, int dataSetFlag, bool* whole) {
  std::string text = DsetItemText(number, item, dataSetFlag);
  const bool ok = IsDsetCommandWhole(text);
  if (whole != nullptr) *whole = ok;
  if (ok) {
    // A copy runs, so the returned text is the form before completion.
    std::string run = text;
    ApplyDsetCommand(run);
  }
  return text;
}

std::string DsetElementToCommands(int number, std::string_view text, std::FILE* local, int dataSetFlag) {
  std::string last;
  // Items that are not whole are skipped without being written or run, and `last` keeps the last
  // whole one.
  for (std::string_view item : platform::SjisItems(text, kItemSeparator)) {
    bool ok;
    std::string command = DsetItemToCommand(number, item, dataSetFlag, &ok);
    // An item that would run on into a further entry is left out; the items after it still count.
    if (!ok) continue;
    if (local != nullptr) {
      // `local` receives the texts as built, before completion, one per line.
      std::fwrite(command.data(), 1, command.size(), local);
      std::fputc('\n', local);
    }
    last = command;
  }
  // An empty `last`, when no item was whole, also passes this test.
  if (last.size() <= kBareCommandChars) {
    for (const ClosingCommand& c : kClosingCommands) {
      if (c.number != number) continue;
      std::string closing = c.text;
      ApplyDsetCommand(closing);
    }
  }
  return last;
}

void DsetFileToCommands(int part, const CXmlDocReader& reader, std::FILE* local, int dataSetFlag) {
  const DsetCommandRange range = DsetCommandsOfPart(part);
  for (int number = range.first; number <= range.last; ++number) {
    CXmlElementList list = reader.GetElementsByTagName(DsetElementName(number));
    // Only the first element of each name is used; missing numbers are skipped.
    if (list.Length() > 0) DsetElementToCommands(number, list.Item(0).Text(), local, dataSetFlag);
  }
}

// clang-format off
const char* const DefaultCommands[kDefaultCommandCount] = {
    "*05045#",          "*05055#",          "*05144#",          "*05154#",          "*05244#",
    "*05254#",          "*1890#",           "*4200#",           "*82010#",          "*82020#",
    "*82030#",          "*82040#",          "*82050#",          "*82060#",          "*82070#",
    "*82080#",          "*82090#",          "*9200401101#",     "*9200402102#",     "*9200403103#",
    "*9200404104#",     "*9200405000#",     "*9200406000#",     "*9200407000#",     "*9200408000#",
    "*9200409000#",     "*9200410000#",     "*9200501101#",     "*9200502102#",     "*9200503103#",
    "*9200504104#",     "*9200505000#",     "*9200506000#",     "*9200507000#",     "*9200508000#",
    "*9200509000#",     "*9200510000#",     "*9201401101#",     "*9201402102#",     "*9201403103#",
    "*9201404104#",     "*9201405000#",     "*9201406000#",     "*9201407000#",     "*9201408000#",
    "*9201409000#",     "*9201410000#",     "*9201501101#",     "*9201502102#",     "*9201503103#",
    "*9201504104#",     "*9201505000#",     "*9201506000#",     "*9201507000#",     "*9201508000#",
    "*9201509000#",     "*9201510000#",     "*920240#",         "*920251#",         "*920346#",
    "*920356#",         "*920441#",         "*920451#",         "*9401109000000000000#",
    "*9401110000000000000#", "*9401111000000000000#", "*9401112000000000000#", "*940250000#",
    "*94191090#",       "*94191100#",       "*94191110#",       "*94191120#",
    "*942013192168001113#", "*942110950109#", "*942111050110#", "*942111150111#",
    "*942111250112#",   "*94221192168001255#", "*94222192168001255#", "*9423160000#",
    "*9423260002#",
};
// clang-format on

void ApplyDefaultCommands() {
  // Runs in table order straight on the terminal, without completion or direct stores.
  for (const char* command : DefaultCommands) RunCommandOnTerminal(kDsetTerminal, command);
}

// ---- Writing ----

namespace {

// IsDsetRowExported looks at no more than this many bytes of a row, after trailing spaces are
// trimmed.
constexpr size_t kExportedRowBytes = 50;
constexpr size_t kExportedRowMinChars = 21;
constexpr int kSystemCardsCommand = 3;
constexpr size_t kDisplayMarkFirst = 16;  // the "=" is looked for in columns 16-20
constexpr size_t kDisplayMarkLast = 20;
constexpr size_t kDisplayEnd = kRowDisplayColumn + kRowDisplayWidth;
// FormatDsetItem returns this item when no '=' sits in columns 16-20.
constexpr char kRefusedItem[] = "--P,";
constexpr char kEndMark = 'c';

// Displays that end early are completed before the walk: when `column` holds `mark`, `text` is
// written from there.
struct DisplayCompletion {
  // Unlike Complete, the first entry with a matching number ends the search once its condition
  // holds, even if `mark` is not found.
  int number;
  size_t column;
  char mark;
  const char* text;
  size_t condition;  // a column that must hold `condition_char`, or 0
  char condition_char;
};
// clang-format off
const DisplayCompletion kDisplayCompletions[] = {
    {361, 25, 'c', "00000c", 0, 0},  {615, 26, 'c', "0c", 0, 0},      {619, 27, 'c', "0c", 25, '1'},
    {690, 22, 'c', "0c", 0, 0},      {85, 22, ',', "00,,c", 0, 0},    {142, 23, 'c', "00000c", 0, 0},
    {168, 23, 'c', "00000c", 0, 0},  {165, 25, 'c', "0c", 0, 0},      {166, 25, 'c', "0c", 0, 0},
    {9233, 25, 'c', "000c", 0, 0},   {9284, 27, 'c', "00000c", 0, 0}, {163, 20, 'c', "0c", 0, 0},
    {164, 20, 'c', "00000c", 0, 0},  {89, 23, 'c', "0c", 0, 0},       {103, 23, 'c', "0c", 0, 0},
    {141, 23, 'c', "0c", 0, 0},      {162, 23, 'c', "0c", 0, 0},      {9306, 23, 'c', "00000c", 0, 0},
    {9308, 24, 'c', "000000c", 0, 0}, {9521, 25, 'c', "0c", 0, 0},    {83, 20, 'c', "00", 0, 0},
    {423, 23, 'c', "0c", 0, 0},
};
// clang-format on

// Commands whose fields after a variable one are joined with "_", and those whose address
// fields are separated with "@".
const int kJoinedAfterVariable[] = {110, 160, 180, 305, 310, 311, 312, 313, 366};
// Before a variable field these commands separate fields with '@'; all others use '_'.
const int kAddressSeparatedByAt[] = {360, 9272, 9307, 9337};

template <size_t N>
bool IsIn(const int (&list)[N], int number) {
  for (int n : list) {
    if (n == number) return true;
  }
  return false;
}

// The "h082" element's numbers: one line each, in this order, then 999.
struct NumberSpan {
  int first;
  int last;
};
// Inclusive spans: 30 + 28 + 8 + 8 + 12 + 18 + 12 = 116 lines, followed by the 999 line, so 117
// lines in all.
constexpr NumberSpan kH082Numbers[] = {{101, 130}, {137, 164}, {601, 608}, {700, 707},
                                       {716, 727}, {739, 756}, {781, 792}};
constexpr int kH082LastNumber = 999;
constexpr int kH082MaxDigits = 4;

// 081 "00": its item starts with the one- and two-digit codes of the owner 99.
std::string Codes99Lines() {
  std::string lines;
  char line[24];  // room for any int, so the compiler sees no cut
  // Ten lines "99@0," to "99@9," followed by a hundred lines "99@00," to "99@99,", 110 lines in
  // all.
  for (int d = 0; d <= 9; ++d) {
    std::snprintf(line, sizeof line, "99@%d,\n", d);
    lines += line;
  }
  for (int d = 0; d <= 99; ++d) {
    std::snprintf(line, sizeof line, "99@%02d,\n", d);
    lines += line;
  }
  return lines;
}

void PutText(std::string& row, size_t column, const char* text) {
  // Stops at the end of `text` or of `row`, so the row never grows.
  for (size_t i = 0; text[i] && column + i < row.size(); ++i) row[column + i] = text[i];
}

}  // namespace

int IsDsetRowExported(const char* row, const char* digits) {
  size_t length = strnlen(row, kExportedRowBytes);
  while (length > 0 && row[length - 1] == ' ') --length;
  if (length < kExportedRowMinChars) return 0;
  // Rows of command 003 are never exported, whatever they hold.
  if (std::atoi(digits) == kSystemCardsCommand) return 0;
  // Rows whose display begins with "--P" are left out.
  return std::strncmp(row + kRowDisplayColumn, "--P", 3) == 0 ? 0 : 1;
}

std::string FormatDsetItem(const char* row, const char* digits, int dataSetFlag, int* h082Digits) {
  // Exactly kListingRowBytes bytes are copied, so `row` must hold at least that many.
  std::string r(row, kListingRowBytes);
  const int number = std::atoi(digits);
  size_t equals = r.find('=', kDisplayMarkFirst);
  if (equals == std::string::npos || equals > kDisplayMarkLast) return kRefusedItem;

  for (const DisplayCompletion& c : kDisplayCompletions) {
    if (c.number != number) continue;
    if (c.condition != 0 && r[c.condition] != c.condition_char) continue;
    if (r[c.column] == c.mark) PutText(r, c.column, c.text);
    break;
  }
  if (number == kCommand9419 && dataSetFlag == 0) {
    // Units without the data-set firmware take the value one column further left.
    for (size_t i = 24; i < 27; ++i) r[i] = r[i + 1];
    r[27] = ' ';
  }
  // The digit in column 22 of an 080 row sets how many zeros BuildH082Body later writes after each
  // number.
  if (number == 80 && r[20] == '0' && IsDigit(r[22]) && h082Digits != nullptr) *h082Digits = r[22] - '0';
  std::string item;
  if (number == 81 && r.compare(20, 2, "00") == 0) item = Codes99Lines();

  uint8_t widths[5] = {};
  const int fields = CommandFieldWidths(number, widths);
  int field = 0;
  // Past the widths CommandFieldWidths reported, or past five fields, the width is 0.
  auto width = [&] { return field < fields && field < 5 ? widths[field] : 0; };
  bool data_part = false;
  bool variable = false;
  // Trace for "=12,34c" with a number in neither list: digits give "12", the comma followed by a
  // digit adds "_", then "34", and 'c' after a digit ends with "12_34,", which DsetItemText reads
  // back as "*NNN1234#".
  for (size_t i = equals + 1; i < kDisplayEnd;) {
    const std::string_view display(r.data(), kDisplayEnd);
    const size_t n = platform::SjisCharLength(display, i);
    const char c = r[i];
    if (n == 2) {
      // Double-byte characters carry nothing of the item's syntax.
    } else if (IsDigit(c)) {
      item.push_back(c);
    } else if (c == '-') {
      const char next = r[i + 1];
      // "- " ends the item. If the current field has a width, '@' and that many spaces stand in
      // for its value.
      if (next == ' ') {
        if (width() > 0) {
          item += '@';
          item.append(static_cast<size_t>(width()), ' ');
        }
        return item + ",";
      }
      if (next == '-' && r[i + 2] == 'P') {
        item += "@--P";
        i += 3;
        data_part = true;
        continue;
      }
      item += "@";
      data_part = true;
    } else if (c == ',') {
      const bool digit_follows = IsDigit(r[i + 1]);
      if (data_part) {
        item += "@";
        ++field;
      } else if (!digit_follows) {
        item += "s";
        variable = true;
      } else if (variable) {
        if (IsIn(kJoinedAfterVariable, number)) item += "_";
      } else {
        item += IsIn(kAddressSeparatedByAt, number) ? "@" : "_";
      }
    } else if (c == kEndMark) {
      // When the field is empty, e.g. "5,c", its width in spaces follows the "s".
      if (!IsDigit(r[i - 1])) item.append(static_cast<size_t>(width()), ' ');
      return item + ",";
    }
    i += n;
  }
  return item + ",";
}

std::string BuildH082Body(int digits) {
  // A digit count outside 1 to 4 writes no zeros, giving lines such as "101@,".
  const std::string zeros = digits >= 1 && digits <= kH082MaxDigits ? std::string(digits, '0') : "";
  std::string body;
  char line[32];
  for (const NumberSpan& span : kH082Numbers) {
    for (int n = span.first; n <= span.last; ++n) {
      std::snprintf(line, sizeof line, "%d@%s,\n", n, zeros.c_str());
      body += line;
    }
  }
  std::snprintf(line, sizeof line, "%d@%s,\n", kH082LastNumber, zeros.c_str());
  return body + line;
}

namespace {

std::string DsetText(const ListingRow* rows, int count, int part, int dataSetFlag, CFileStepCounter& steps) {
  constexpr int kStepEvery = 10;
  // Part kDsetLongPart holds four-digit commands; the other parts hold three-digit ones.
  const size_t digit_count = part == kDsetLongPart ? 4 : 3;
  int h082_digits = 0;
  std::string text = "<root>\n";
  int i = 0;
  // Rows are read up to the first row that starts with a space; consecutive rows sharing the same
  // command digits form one element.
  while (i < count && rows[i][0] != ' ') {
    const std::string digits(rows[i] + kCommandColumn, digit_count);
    int end = i;
    while (end < count && rows[end][0] != ' ' &&
           digits.compare(0, digit_count, rows[end] + kCommandColumn, digit_count) == 0)
      ++end;
    // The h082 element is written just before h081, using the digit count left by any 080 row seen
    // earlier.
    if (digits == "081") text += "<h082>\n" + BuildH082Body(h082_digits) + "</h082>\n";
    text += "<h" + digits + ">\n";
    std::string items;
    for (int k = i; k < end; ++k) {
      platform::Ui().PumpOneMessage();
      if (!IsDsetRowExported(rows[k], digits.c_str())) continue;
      std::string item = FormatDsetItem(rows[k], digits.c_str(), dataSetFlag, &h082_digits);
      // An element of one row loses the item's trailing comma.
      if (end - i == 1 && !item.empty() && item.back() == ',') item.pop_back();
      items += item + "\n";
    }
    text += items + "</h" + digits + ">\n";
    // A step is posted only when a group ends on a multiple of ten rows, so some groups post
    // nothing.
    if (end % kStepEvery == 0) steps.Post();
    i = end;
  }
  return text + "</root>\n";
}

}  // namespace

std::string DsetFileText(const ListingRow* rows, int count, int part, int progress, int dataSetFlag) {
  CFileStepCounter steps(progress);
  // An empty listing, or one whose first row starts with a space, gives an empty text.
  if (count <= 0 || rows[0][0] == ' ') return "";
  return DsetText(rows, count, part, dataSetFlag, steps);
}

int WriteDsetFile(int part, const std::string& folder, int progress, int dataSetFlag, CategoryListingFn build) {
  if (part < 0 || part >= kDsetPartCount) return 0;
  CFileStepCounter steps(progress);
  // One step before the listing is built and one after it, then the further steps posted by
  // DsetText.
  steps.Post();
  // The part is passed as a digit character, so part 9 gives '9'; the builder fills the shared
  // ListingRows read below.
  build(static_cast<char>('0' + part));
  steps.Post();
  if (ListingRows[0][0] == ' ') return 0;
  const std::string text = DsetText(ListingRows, kListingRowCount, part, dataSetFlag, steps);
  // Written in text form: every line ends with CR LF.
  const std::string base = folder.empty() ? std::string() : platform::WithTrailingSlash(folder);
  // Returns 1 only when the file was written; a bad part, an empty listing or a failed write gives
  // 0. An empty folder writes the bare file name.
  return platform::ReplaceFileContents(base + DsetFileName(part), platform::SjisReplaceAll(text, "\n", "\r\n")) ? 1 : 0;
}
