// The fields of a book's CSV line taken into the edit buffers, for both readers.
#include "phonebook/book_fields.h"

#include <cstring>

#include "phonebook/data_files.h"
#include "phonebook/records.h"
#include "platform/text.h"

namespace {

constexpr char kDialCharacters[] = "#*-0123456789MP";
// Single-byte characters a kana name keeps besides half-width katakana.
constexpr uint8_t kFirstKanaSingleByte = 0x20, kLastKanaSingleByte = 0x7F;

}  // namespace

// Column order 1 puts the kanji name at field 2 and the kana name at field 3; any other value
// swaps them.
int CommonKanjiField() { return ColumnOrderFlag == 1 ? kCommonFirstNameField : kCommonFirstNameField + 1; }
int CommonKanaField() { return ColumnOrderFlag == 1 ? kCommonFirstNameField + 1 : kCommonFirstNameField; }

// The NUL check is needed because strchr also finds the terminator, which would otherwise count
// NUL as a dial character.
bool IsDialCharacter(char c) { return c != '\0' && std::strchr(kDialCharacters, c) != nullptr; }

void TakeNumberField(const char* field, int length) {
  // The buffer is cleared first so the kept characters stay NUL-terminated; "(03)1234-5678" is
  // taken as "031234-5678".
  std::memset(NumberEditBuffer, 0, sizeof NumberEditBuffer);
  int n = 0;
  for (int i = 0; i < length && n < kNumberChars; ++i)
    if (IsDialCharacter(field[i])) NumberEditBuffer[n++] = field[i];
}

void TakeKanjiField(const char* field, int length) {
  std::memset(KanjiEditBuffer, 0, sizeof KanjiEditBuffer);
  int n = length < kNameChars ? length : kNameChars;
  std::memcpy(KanjiEditBuffer, field, n);
  // When the copy fills the buffer and SjisCutLength reports fewer bytes, the last byte is the
  // first half of a character and is cleared.
  if (n == kNameChars && platform::SjisCutLength({KanjiEditBuffer, kNameChars}, kNameChars) < kNameChars)
    KanjiEditBuffer[kNameChars - 1] = '\0';
}

void TakeKanaField(const char* field, int length, bool other_bytes_end) {
  std::memset(KanaEditBuffer, 0, sizeof KanaEditBuffer);
  if (length > kNameChars) length = kNameChars;
  int n = 0;
  for (int i = 0; i < length && n < kNameChars; ++i) {
    uint8_t b = static_cast<uint8_t>(field[i]);
    // A double-byte character becomes two blanks and its second byte is skipped; at the limit only
    // one blank may fit.
    if (IsKanaDoubleByte(b)) {
      KanaEditBuffer[n++] = ' ';
      if (n < kNameChars) KanaEditBuffer[n++] = ' ';
      ++i;
    } else if ((b >= kFirstKanaSingleByte && b <= kLastKanaSingleByte) || platform::IsSjisHalfWidthKana(b) ||
               !other_bytes_end) {
      KanaEditBuffer[n++] = static_cast<char>(b);
    } else {
      // With other_bytes_end set, the first other byte ends the name, and the bytes before it
      // stay.
      break;
    }
  }
}

void TakeCommonNumberAndNames(const CsvFields& f) {
  TakeNumberField(f.start[1], f.length[1]);
  TakeKanjiField(f.start[CommonKanjiField()], f.length[CommonKanjiField()]);
  TakeKanaField(f.start[CommonKanaField()], f.length[CommonKanaField()], true);
}

void TakeMyLine(const CsvFields& f) {
  TakeNumberField(f.start[2], f.length[2]);
  TakeKanjiField(f.start[3], f.length[3]);
  // The kana name's length is rest, not length[4].
  TakeKanaField(f.start[4], f.rest, false);
}

void StoreEmptyCommonEntry(int entry) {
  std::memset(NumberEditBuffer, 0, sizeof NumberEditBuffer);
  std::memset(KanaEditBuffer, 0, sizeof KanaEditBuffer);
  std::memset(KanjiEditBuffer, 0, sizeof KanjiEditBuffer);
  GroupEditChar = kDefaultGroupChar;
  StoreCommonEntry(entry);
}

// The lowest of EntryLimit consecutive numbers ending at kLastSpeedDial.
int FirstSpeedDial() { return kLastSpeedDial + 1 - static_cast<int>(EntryLimit); }
