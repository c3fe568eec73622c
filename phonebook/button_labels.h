// Label tables of the key assignments (see button_labels.cpp).
#pragma once
#include <cstdint>

constexpr int kLabelColumns = 4;  // Japanese, English, Italian, Spanish

struct FunctionLabelRow {
  uint16_t code;  // 0-69, 800-899, 900-999
  const char* text[kLabelColumns];
};

// The row of a code that carries a function in the kanji edition, else nullptr.
const FunctionLabelRow* FindFunctionLabel(int code);
// The row shown for a code without function.
extern const FunctionLabelRow kUnusedLabel;
// True for a code that the half-width edition names.
bool HalfWidthNamesCode(int code);
// The function index a named code carries (both editions give the same).
int FunctionIndexByCode(int code);

// Key-kind rows, in this order.
enum KeyKindRow {
  kKindRowSpeedDial,
  kKindRowOneTouch,
  kKindRowBox,
  kKindRowVoice,
  kKindRowDilIn,
  kKindRowPark,
  kKindRowIncomingI,
  kKindRowIncomingD,
  kKindRowNone,
  kKeyKindRows,
};
extern const char* const kKeyKindLabels[kKeyKindRows][kLabelColumns];

// Dial-key rows, value 0-20 (Japanese only).
constexpr int kDialKeyRows = 21;
extern const char* const kDialKeyLabels[kDialKeyRows];
