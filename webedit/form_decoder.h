// Turns a posted form into actions on the data. The first letter of a field's name says what
// it is (the form field grammar, shared with the page filler):
//   h  "h" + digit pieces ("_" separates, "s" doubles the piece before it), optionally
//      "n" + set index: a keypad command run through the engine
//   i  "i92_PPP_KKn1/n2" (code letter, value) or "i14_PPP_GKKn1" (code text): a key assignment
//   s  "sEEEn1".."n4": a common-book entry (number, kanji name, kana name, group)
//   t  "tPPP_NNNn1".."n3": a personal-book entry (number, kanji name, kana name)
#pragma once
#include <string>

#include "webedit/editor_data.h"

// What a field name is.
enum class FormFieldKind { Command, OneTouchKey, NandemoKey, CommonEntry, PersonalEntry, Other };
FormFieldKind ClassifyFieldName(const std::string& name);

// Decodes a whole url-encoded body. The number of scan steps made, or -1 when a key
// assignment was refused (decoding stops there). Clears the duplicate report first.
int DecodeFormPost(const std::string& body);

// The value at `pos` of the body, url-decoded, ending at the first of & = , < > CR LF tab;
// cut to `limit` - 1 bytes.
constexpr size_t kRecordValueBuffer = 32;
constexpr size_t kCommandValueBuffer = 17;
std::string UrlDecodeValue(const std::string& body, size_t pos, size_t limit);

// Keeps the first 20 bytes of a name; a double-byte character cut in half goes entirely.
std::string CutName(const std::string& name, size_t limit = kNameChars);

// Appends each data field's value formatted to the field's digit counts.
void AppendFormattedValues(std::string& out, const CommandFieldLimits& limits, const std::string* values,
                           int count);
