// The grammar of the editing pages' field names: the page generator writes it, the template
// filler reads it to show each control's value and the form decoder to store a post. The first
// letter of a name says what it is:
//   h  "h" + digit pieces ("_" separates, "s" doubles the piece before it), optionally
//      "n" + set index: a keypad command run through the engine
//   i  "i92_PPP_KKn1/n2" (code letter, value) or "i14_PPP_GKKn1" (code text): a key assignment
//   s  "sEEEn1".."n4": a common-book entry (number, kanji name, kana name, group)
//   t  "tPPP_NNNn1".."n3": a personal-book entry (number, kanji name, kana name)
// Any other first letter is passed over; "v" carries what the page showed for the control of
// the same name with "h" (its shown twin), so a command row runs only when the user changed it.
#pragma once
#include <cstddef>
#include <string>

constexpr char kCommandLetter = 'h';
constexpr char kShownTwinLetter = 'v';
constexpr char kCommonEntryLetter = 's';
constexpr char kMyEntryLetter = 't';
constexpr char kOneTouchKeyPrefix[] = "i92_";
constexpr char kNandemoKeyPrefix[] = "i14_";
// Inside a name: "_" ends a digit piece, "s" ends it and types it twice, and "n" with the set
// index digits ends a numbered name.
constexpr char kPieceSeparator = '_';
constexpr char kPieceTwice = 's';
constexpr char kSetIndexLetter = 'n';
// The longest stem of a numbered name: an "n" further on is no set index.
constexpr size_t kLongestNumberedStem = 15;

// The name of field `index` (from 1) of a numbered set: the stem, "n" and the index.
std::string NumberedName(const std::string& stem, int index);

// What a field name is.
enum class FormFieldKind { Command, OneTouchKey, NandemoKey, CommonEntry, MyEntry, Other };
FormFieldKind ClassifyFieldName(const std::string& name);

// The hidden input that carries what the page showed for a posted command control.
std::string ShownTwinName(const std::string& controlName);
// The reverse: the name of the command control a shown twin stands for.
std::string ControlOfShownTwin(const std::string& twinName);
