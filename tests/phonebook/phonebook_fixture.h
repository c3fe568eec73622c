// The known image state every phone-book test starts from: the factory reset (capacity type 1,
// both books empty), an empty working copy, the duplicate check off and its report cleared.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "engine/change_marks.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "engine/reset.h"
#include "phonebook/number_index.h"
#include "phonebook/record_store.h"
#include "phonebook/records.h"

inline void ResetPhoneBookImage() {
  ResetImage();
  std::memset(PhoneBookEditCopy, 0, sizeof PhoneBookEditCopy);
  DuplicateCheckEnabled = 0;
  DuplicatePosition = 0;
  ClearDuplicateReport();
}

class PhoneBookTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPhoneBookImage(); }
};

using TextRecord = std::array<uint8_t, kTextRecordSize>;

// A text record as the pages hand it over; the group as its character.
inline TextRecord MakeText(const std::string& number, const std::string& kana = "", const std::string& kanji = "",
                           char group = '1') {
  TextRecord t{};
  std::memcpy(t.data(), number.data(), std::min<size_t>(number.size(), kNumberChars));
  std::memcpy(t.data() + kKanaOffset, kana.data(), std::min<size_t>(kana.size(), kNameChars));
  std::memcpy(t.data() + kKanjiOffset, kanji.data(), std::min<size_t>(kanji.size(), kNameChars));
  t[kGroupOffset] = static_cast<uint8_t>(group);
  return t;
}

inline std::string TextNumber(const TextRecord& t) { return std::string(reinterpret_cast<const char*>(t.data())); }
inline std::string TextKana(const TextRecord& t) {
  return std::string(reinterpret_cast<const char*>(t.data() + kKanaOffset));
}

// The number of a common entry of the image, decoded.
inline std::string ImageNumber(int entry) {
  char text[kNumberTextBytes];
  DecodeNumberNibbles(CommonRecordIn(PhoneBookArea(), entry), text);
  return text;
}

// Names that carry every byte value into both books, in rounds: the common book's 256 entries
// take the names of bytes 0-255, the personal books' 240 slots (positions 101-112, numbers
// 980-999) the names from a round's first byte on; the two rounds cover every byte.
constexpr int kByteNames = 256;
constexpr int kFirstMySpeedDial = 980;
constexpr int kMyNumbersPerPosition = kLastSpeedDial - kFirstMySpeedDial + 1;
constexpr int kMyBookSlots = (kLastPagePosition - kFirstPagePosition + 1) * kMyNumbersPerPosition;
constexpr int kByteNameRounds[] = {0, kByteNames - kMyBookSlots};

// Resets the image and fills both books with `name(byte)` as kana and kanji name, for the round
// that starts at `from`. Call it inside ASSERT_NO_FATAL_FAILURE.
template <typename Name>
void FillBooksWithByteNames(int from, Name name) {
  ResetPhoneBookImage();
  for (int b = 0; b < kByteNames; ++b) {
    TextRecord t = MakeText("0312345678", name(b), name(b), static_cast<char>('0' + b % 8));
    ASSERT_EQ(1, PutCommonRecord(b, t.data())) << b;
  }
  for (int slot = 0; slot < kMyBookSlots; ++slot) {
    TextRecord t = MakeText("0311112222", name(from + slot), name(from + slot), '0');
    ASSERT_EQ(1, PutMyRecord(kFirstPagePosition + slot / kMyNumbersPerPosition,
                             kFirstMySpeedDial + slot % kMyNumbersPerPosition, t.data()))
        << slot;
  }
}
