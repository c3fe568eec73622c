// Turns a posted form into actions on the data: keypad commands, key assignments and
// phone-book entries, each told by its field's name (webedit/form_grammar.h).
#pragma once
#include <string>
#include <vector>

#include "limits/input_limits.h"
#include "webedit/editor_data.h"

// A command row a post did not store: the command number, its address as the page shows it
// ("01,2"; empty without address fields) and why. A phone-book entry's field the post did not
// store is named by `place` instead ("短縮番号005 名前（漢字）").
struct RefusedSetting {
  std::string command;
  std::string address;
  std::string reason;
  std::string place;
};

// More fields than any page posts (empty ones between two "&" not counted): such a post is
// refused whole.
constexpr int kMaxPostFields = input_limits::kPostFields;
constexpr int kPostRefusedWhole = -2;

// Decodes a whole url-encoded body. The number of scan steps made, -1 when a key assignment
// was refused (decoding stops there), or kPostRefusedWhole for a post of more than
// kMaxPostFields fields, of which nothing is stored. Clears the duplicate report first. A
// command row that carries its shown twins runs only when one of its values differs from them
// and from the command's current values. Every name and value is checked whole before it runs;
// the rows that stored nothing are added to `refused`. Command fields of one name that follow
// each other are one row, their last value counts. The time is linear in the body's length.
// The form without `refused` is part of the decoder's interface; no flow calls it.
int DecodeFormPost(const std::string& body);
int DecodeFormPost(const std::string& body, std::vector<RefusedSetting>& refused);

// Why a row was not stored.
extern const char kRefusedOutOfRange[];
extern const char kRefusedReadBack[];
extern const char kRefusedNotAvailable[];
extern const char kRefusedNotStored[];
extern const char kRefusedUnchosen[];
extern const char kRefusedCharacter[];  // "%s": the character
extern const char kRefusedTooManyDigits[];
extern const char kRefusedTooFewDigits[];
extern const char kRefusedName[];
// A phone-book entry's place: the entry ("%03d"; a position and a speed-dial number for the
// personal books) and the name column as the page titles it.
extern const char kRefusedCommonEntry[];
extern const char kRefusedMyEntry[];
extern const char kRefusedKanjiName[];
extern const char kRefusedKanaName[];
extern const char kRefusedHeading[];
extern const char kRefusedMoreLines[];   // "%d": the rows past the shown ones
extern const char kPostTooManyFields[];  // "%d": kMaxPostFields

// The notice at the top of the page that answers a post: the heading and one line per row, at
// most kMaxRefusalLines of them and then one line that counts the rest, every echoed character
// escaped. Empty when nothing was refused.
constexpr size_t kMaxRefusalLines = input_limits::kRefusalLines;
std::string RefusalNotice(const std::vector<RefusedSetting>& refused);
// The notice of a post refused whole.
std::string TooManyFieldsNotice();

// The value at `pos` of the body, url-decoded, ending at the first of & = , < > CR LF tab;
// cut to `limit` - 1 bytes.
constexpr size_t kRecordValueBuffer = input_limits::kPostRecordValueBytes + 1;
// A command value is checked whole against its field; no flow decodes one with this.
constexpr size_t kCommandValueBuffer = input_limits::kPostCommandValueBytes + 1;
std::string UrlDecodeValue(const std::string& body, size_t pos, size_t limit);

// Keeps the first 20 bytes of a name; a double-byte character cut in half goes entirely.
std::string CutName(const std::string& name, size_t limit = kNameChars);

// Appends each data field's value formatted to the field's digit counts.
void AppendFormattedValues(std::string& out, const CommandFieldLimits& limits, const std::string* values, int count);
