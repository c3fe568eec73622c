// Key tables: defaults, form strings, page keys, assignment with the function map, labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/entry.h"
#include "engine/image.h"
#include "phonebook/buttons.h"
#include "tests/phonebook/button_fixture.h"

namespace {

using Keys = KeyImageTest;

// The telephones behind the positions a form can name.
struct FormPosition {
  // The three-digit position text that follows "i92_" or "i14_" in a key name; the positions are
  // not consecutive telephones, so 105 maps to telephone 9 and 109 maps to 33.
  const char* digits;
  // The 1-based row that ButtonKey, ButtonRow and KeyPair take for that position.
  int telephone;
};
// clang-format off
const FormPosition kFormPositions[] = {{"101", 1}, {"102", 2}, {"103", 3}, {"104", 4}, {"105", 9},
                                       {"106", 10}, {"109", 33}, {"110", 34}, {"111", 35}, {"112", 36}};
// clang-format on

std::string KeyName(const char* position, int key) {
  char name[16];
  // The buffer has room for "i92_", three digits, "_" and two digits plus the NUL. For example,
  // position "101" with key 5 gives "i92_101_05".
  std::snprintf(name, sizeof name, "i92_%s_%02d", position, key);
  return name;
}

TEST_F(Keys, DefaultsOfEveryTelephone) {
  for (const FormPosition& p : kFormPositions) {
    // Key 3 is a line key, so it reads back as code "B,03".
    KeyShown line3 = ShowKey(KeyName(p.digits, 3).c_str());
    EXPECT_EQ(line3.code, "B,03") << p.digits;
    EXPECT_EQ(line3.label, Label("外線03")) << p.digits;
    KeyShown intercom = ShowKey(KeyName(p.digits, 31).c_str());
    EXPECT_EQ(intercom.code, "D,980") << p.digits;
    EXPECT_EQ(intercom.label, Label("内線")) << p.digits;
    // Key 9 shows the same label that a stored "B,00" gives in the form cases.
    EXPECT_EQ(ShowKey(KeyName(p.digits, 9).c_str()).label, Label("機能なし")) << p.digits;
  }
  for (int t = 1; t <= kButtonTelephones; ++t) {
    // Keys 1-8 are line keys: kind 12, with the key's own number as the value.
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(KeyPair(t, k), std::make_pair(12, k)) << t << " " << k;
    // Value 0x80 with kind 156 is the form code "D,980". The value holds the last two digits as
    // hex digits, just as 0x62 stands for 962 in the form cases.
    EXPECT_EQ(KeyPair(t, 31), std::make_pair(156, 0x80));
    EXPECT_EQ(KeyPair(t, 32), std::make_pair(12, 0));
    const uint8_t* row = ButtonRow(t);
    // Map bytes sit at row[63 + function index]. After a reset, indexes 1-8 hold 128-135 in step
    // with the line keys.
    for (int b = 64; b <= 71; ++b) EXPECT_EQ(row[b], 128 + b - 64);
    for (int b = 72; b <= 143; ++b) EXPECT_EQ(row[b], 0);
    // Byte 194 is 63 + 131, the map byte of code 980, which key 31 holds by default.
    EXPECT_EQ(row[194], 155);
    EXPECT_EQ(row[210], 154);
    EXPECT_EQ(row[214], 152);
    EXPECT_EQ(row[215], 153);
    EXPECT_EQ(row[216], 157);
    // Area 119 holds one 16-byte record per telephone, so telephone t starts at (t - 1) * 16.
    const uint8_t* record = ImageArea(119) + (t - 1) * 16;
    EXPECT_EQ(record[13], 22);
    EXPECT_EQ(record[14], 28);
  }
}

// Form strings on key 5 of position 101 (telephone 1): stored pair (or none), code, label.
struct FormCase {
  const char* key;
  // When false, the key must keep its reset pair (12, 5), and the remaining fields are not read.
  bool stored;
  int kind = 0;
  int value = 0;
  const char* code = "";
  const char* label = "";
};
// Read back does not always echo the input: a stored "0," shows as "1,", "A" empties the key to
// "B,00", and "G,12" shows as "G,101".
const FormCase kFormCases[] = {
    {"i92_101_05-0,012", true, 171, 0x21, "1,012", "短縮 :012"},
    {"i92_101_05-1,985", true, 0x9B, 0x58, "1,985", "短縮 :985"},
    {"i92_101_05-0,599", true, 0x5B, 0x99, "1,599", "短縮 :599"},
    {"i92_101_05-0,700", false},
    {"i92_101_05-0,600", false},
    {"i92_101_05-0,979", false},
    {"i92_101_05-0,98", false},   // too short for a speed dial
    {"i92_101_05-0,0a1", false},  // not digits
    {"i92_101_05-B,00", true, 12, 0x00, "B,00", "機能なし"},
    {"i92_101_05-B,07", true, 12, 0x07, "B,07", "外線07"},
    {"i92_101_05-B,0", false},
    {"i92_101_05-B,A1", false},
    {"i92_101_05-A,55", true, 12, 0x00, "B,00", "機能なし"},  // "A" empties the key
    {"i92_101_05-C,801", true, 140, 0x01, "C,801", "FAX受信01"},
    {"i92_101_05-C,849", true, 140, 0x49, "C,849", "(未使用)"},
    {"i92_101_05-D,962", true, 156, 0x62, "D,962", "ﾅﾝﾃﾞﾓ3"},
    {"i92_101_05-D,96", false},
    {"i92_101_05-E,#", true, 15, 12, "E,#", "<ﾀﾞｲﾔﾙ:#>"},
    {"i92_101_05-E,P", true, 15, 13, "E,P", "<再発信 >"},
    {"i92_101_05-E,x", false},
    {"i92_101_05-E,", false},
    {"i92_101_05-F,109", true, 10, 21, "F,109", "内線ﾜﾝﾀｯﾁ:109"},
    {"i92_101_05-F,137", true, 10, 37, "F,137", "内線ﾜﾝﾀｯﾁ:137"},
    {"i92_101_05-F,113", false},
    {"i92_101_05-F,136", false},
    {"i92_101_05-F,10", false},
    {"i92_101_05-H,104", true, 13, 4, "H,104", "ﾎﾞｯｸｽ:104"},
    {"i92_101_05-G,12", true, 28, 0x12, "G,101", "ﾎﾞｲｽ :12"},
};

TEST_F(Keys, FormStringsStoreAndReadBack) {
  for (const FormCase& c : kFormCases) {
    // Each case starts from a fresh image, so an earlier case's key or fixed mark cannot decide
    // the next one.
    ResetKeyImage();
    // The form writer answers 1 whether it stores the string or refuses it; only the key pair
    // shows the difference.
    EXPECT_EQ(PutButtonFromForm(c.key, 1), 1) << c.key;
    if (!c.stored) {
      EXPECT_EQ(KeyPair(1, 5), std::make_pair(12, 5)) << c.key << " stores nothing";
      continue;
    }
    EXPECT_EQ(KeyPair(1, 5), std::make_pair(c.kind, c.value)) << c.key;
    KeyShown shown = ShowKey("i92_101_05");
    EXPECT_EQ(shown.code, c.code) << c.key;
    EXPECT_EQ(shown.label, Label(c.label)) << c.key;
  }
}

TEST_F(Keys, FormStringsThatNameNoKeyStoreNothing) {
  // A snapshot of the whole key table, taken so that any stray write by a refused name shows up.
  std::vector<uint8_t> before(ImageArea(kAreaButtonTable),
                              ImageArea(kAreaButtonTable) + ImageAreaSize[kAreaButtonTable]);
  // clang-format off
  const char* refused[] = {
      "i92_107_05-B,00", "i92_108_05-B,00", "i92_113_05-B,00", "i92_137_05-B,00", "i92_001_05-B,00",
      "i92_1a1_05-B,00", "i92_101_00-B,00", "i92_101_33-B,00", "i92_101_5-B,00",  "i92_101_x5-B,00",
      "i92_10",          "i92_",            "i9",              "",                "x92_101_05-B,00",
      "i14_101_117B,00", "i14_101_100B,00", "i14_107_105B,00", "i14_101_1xB,00",
  };
  // clang-format on
  for (const char* key : refused) EXPECT_EQ(PutButtonFromForm(key, 1), 1) << key;
  // A null name is taken like any refused one: result 1, with nothing stored.
  EXPECT_EQ(PutButtonFromForm(nullptr, 1), 1);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), ImageArea(kAreaButtonTable)));
  for (const auto& flags : FixedKeyFlags)
    for (uint32_t f : flags) EXPECT_EQ(f, 0u);

  // A page character outside 1-8 keeps its own answer.
  EXPECT_EQ(PutButtonFromForm("i14_101_905B,03", 1), 0);
  // Unlike the refusals above, a page name whose page character falls outside 1-8, or that is cut
  // short, gets 0.
  EXPECT_EQ(PutButtonFromForm("i14_101_", 1), 0);
  const uint8_t* pages = ImageArea(kAreaButtonPageTable);
  EXPECT_TRUE(std::all_of(pages, pages + ImageAreaSize[kAreaButtonPageTable], [](uint8_t b) { return b == 0; }));

  char code[kButtonCodeBytes] = "?", label[kLabelBytes] = "?";
  // Position 107 names no telephone, so the reader answers 0 and leaves both outputs empty instead
  // of "?".
  EXPECT_EQ(GetButtonForForm("i92_107_05", code, label), 0);
  EXPECT_STREQ(code, "");
  EXPECT_STREQ(label, "");
}

TEST_F(Keys, FixedKeysShowAsUnchangeableUntilCleared) {
  // No letter and the letters I-L mark a key fixed and store nothing.
  for (const char* key : {"i92_101_05", "i92_101_05-I,12", "i92_101_05-L,03"}) {
    ResetKeyImage();
    EXPECT_EQ(PutButtonFromForm(key, 1), 1) << key;
    EXPECT_EQ(KeyPair(1, 5), std::make_pair(12, 5)) << key;
    // Seeded so that the check can show the reader writes no code for a fixed key.
    char code[kButtonCodeBytes] = "kept";
    char label[kLabelBytes];
    EXPECT_EQ(GetButtonForForm("i92_101_05", code, label), 1);
    // The unchangeable label is written whole, without the padding that Label adds.
    EXPECT_STREQ(label, "変更不可 c") << key;
    EXPECT_STREQ(code, "kept") << key;
  }
  // Any stored letter clears the mark.
  PutButtonFromForm("i92_101_05-B,02", 1);
  EXPECT_EQ(ShowKey("i92_101_05").label, Label("外線02"));
  // The flags are indexed from zero: [0][4] is telephone 1, key 5.
  EXPECT_EQ(FixedKeyFlags[0][4], 0u);

  // An unknown letter: the import marks a short string fixed, the form does not.
  PutButtonFromForm("i92_101_06-X,", 1);
  EXPECT_EQ(FixedKeyFlags[0][5], 0u);
  // The same short string with an unknown letter sets the fixed mark through the line importer,
  // which the form writer did not do.
  PutButtonFromLine("i92_101_06-X,");
  EXPECT_EQ(FixedKeyFlags[0][5], 1u);
  PutButtonFromLine("i92_101_06-X,1");
  EXPECT_EQ(FixedKeyFlags[0][5], 0u);
  // Neither of the X strings stores anything, so key 6 keeps its reset pair.
  EXPECT_EQ(KeyPair(1, 6), std::make_pair(12, 6));
}

TEST_F(Keys, PageKeys) {
  const uint8_t* page_row = ButtonPageRow(9);  // position 105
  // Two-digit key with the letter at 11; one-digit key with "_" after the letter.
  EXPECT_EQ(PutButtonFromForm("i14_105_311B,03", 1), 1);
  // Page keys take two bytes each, 32 bytes to a page. Page 3, key 11 sits at (3 - 1) * 32 + 2 *
  // (11 - 1) = 84.
  EXPECT_EQ(page_row[2 * 32 + 2 * 10], 12);
  EXPECT_EQ(page_row[2 * 32 + 2 * 10 + 1], 0x03);
  // Page keys are read back under the name with "n1" after the page and key digits.
  EXPECT_EQ(ShowKey("i14_105_311n1").code, "B,03");
  EXPECT_EQ(ShowKey("i14_105_311n1").label, Label("外線03"));

  EXPECT_EQ(PutButtonFromForm("i14_105_87D_962", 1), 1);
  // "87" is page 8, key 7: 7 * 32 + 2 * 6 = 236.
  EXPECT_EQ(page_row[7 * 32 + 2 * 6], 156);
  EXPECT_EQ(page_row[7 * 32 + 2 * 6 + 1], 0x62);
  EXPECT_EQ(ShowKey("i14_105_87n1").code, "D,962");

  // "A" stays kind 0 on a page; the last key of the last page.
  EXPECT_EQ(PutButtonFromForm("i14_112_816A,00", 1), 1);
  EXPECT_EQ(ShowKey("i14_112_816n1").code, "A,00");
  EXPECT_EQ(ShowKey("i14_112_816n1").label, Label("登録なし"));

  EXPECT_EQ(PutButtonFromForm("i14_105_311I,03", 1), 1);
  EXPECT_EQ(ShowKey("i14_105_311n1").label, "変更不可 c");
  // Indexes: telephone 9 → 8, page 3 → 2, key 11 → 10. The plain key flags stay untouched.
  EXPECT_EQ(FixedPageKeyFlags[8][2][10], 1);
  EXPECT_EQ(FixedKeyFlags[8][10], 0u);
}

TEST_F(Keys, AssignReleaseAndTheFunctionMap) {
  uint8_t* row = ButtonRow(1);
  // Code 0x0962 is 962; it stores kind 0x9C (156) with value 0x62.
  AssignButton(1, 5, 0x0962);
  EXPECT_EQ(KeyPair(1, 5), std::make_pair(0x9C, 0x62));
  // 962 is function index 112, so its map byte is row[175]; 132 marks key 5.
  EXPECT_EQ(row[63 + 112], 132);  // "ﾅﾝﾃﾞﾓ3" on key 5
  ReleaseButton(1, 5);
  EXPECT_EQ(KeyPair(1, 5), std::make_pair(12, 0));
  EXPECT_EQ(row[63 + 112], 0);

  // A code 0 leaves speed-dial, one-touch and box keys as they are.
  for (const char* key : {"i92_101_06-0,012", "i92_101_06-F,102", "i92_101_06-H,102"}) {
    PutButtonFromForm(key, 1);
    auto before = KeyPair(1, 6);
    // Code 0 keeps kinds that came from the "0", "F" and "H" letters, so each key compares equal
    // to its own state before the call.
    AssignButton(1, 6, 0);
    EXPECT_EQ(KeyPair(1, 6), before) << key;
  }
  AssignButton(1, 6, 0x0008);
  EXPECT_EQ(KeyPair(1, 6), std::make_pair(12, 8));

  // Releasing a key that holds no function leaves byte 63, the last key's value, alone.
  ButtonKey(1, 32)[1] = 0x05;
  ReleaseButton(1, 9);
  EXPECT_EQ(ButtonKey(1, 32)[1], 0x05);

  // Keys 28, 29 and 31 clear a map byte of their own.
  row[141] = row[143] = row[142] = 77;
  ReleaseButton(1, 28);
  ReleaseButton(1, 29);
  EXPECT_EQ(row[141], 0);
  EXPECT_EQ(row[143], 0);
  EXPECT_EQ(row[142], 77);
  ReleaseButton(1, 31);
  EXPECT_EQ(row[142], 0);
  EXPECT_EQ(row[63 + 131], 0);  // the map byte of 980, which key 31 held

  // Out of range: nothing moves.
  std::vector<uint8_t> before(ImageArea(kAreaButtonTable),
                              ImageArea(kAreaButtonTable) + ImageAreaSize[kAreaButtonTable]);
  // The valid telephones are 1-64 and the valid keys 1-32, so each of these pairs lies just
  // outside one of those bounds.
  for (auto [t, k] : {std::pair{0, 1}, {65, 1}, {1, 0}, {1, 33}}) {
    AssignButton(t, k, 0x0962);
    ReleaseButton(t, k);
    StoreButtonCode(t, k, 0x0962);
  }
  EXPECT_TRUE(std::equal(before.begin(), before.end(), ImageArea(kAreaButtonTable)));
}

TEST_F(Keys, EditionDecidesTheFunctionIndex) {
  // After a reset the half-width edition is in force: 007 has no function, 935 has.
  struct Case {
    int code;
    // The expected index after a reset, in the half-width edition; the next field gives the index
    // once the kanji edition is selected.
    int half_width;
    int kanji;
  };
  // clang-format off
  const Case cases[] = {{0, 0, 0},     {6, 6, 6},     {7, 0, 7},     {8, 0, 8},    {9, 0, 0},
                        {69, 0, 0},    {70, 70, 70},  {192, 192, 192}, {193, 0, 0}, {801, 0, 1},
                        {899, 49, 49}, {849, 0, 0},   {900, 50, 50}, {935, 85, 0}, {952, 102, 0},
                        {962, 112, 112}, {964, 0, 115}, {980, 131, 131}, {999, 150, 150}, {1000, 0, 0}};
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(FunctionIndexOf(1, c.code), c.half_width) << c.code;
  EntryRecords[0].terminal[0] = 0;
  // Terminal byte 1 set to 16 selects the kanji column of the table, where 935 has no index and
  // 801 gets 1.
  EntryRecords[0].terminal[1] = 16;
  for (const Case& c : cases) EXPECT_EQ(FunctionIndexOf(1, c.code), c.kanji) << c.code;
  // With 18, code 7 again has no function.
  EntryRecords[0].terminal[1] = 18;
  EXPECT_EQ(FunctionIndexOf(1, 7), 0);

  EntryRecords[0].terminal[1] = 17;
  StoreButtonCode(1, 10, 0x0007);
  // Key 10 writes 137 into the map byte of index 7.
  EXPECT_EQ(ButtonRow(1)[63 + 7], 137);
  EXPECT_EQ(AssignButtonChecked(1, 10, 0x0007), 0);
  // 0x0964 is code 964, which has index 115 in this edition; each of the three codes gets its own
  // result.
  EXPECT_EQ(AssignButtonChecked(1, 10, 0x0964), 1);  // index 115
  EXPECT_EQ(AssignButtonChecked(1, 10, 0x0962), 2);
}

TEST_F(Keys, LabelsOfEveryKind) {
  struct Case {
    int kind;
    int value;
    // The key must then show the fixed "変更不可 c" text rather than a padded label.
    const char* label;  // nullptr: the unchangeable label
  };
  // clang-format off
  const Case cases[] = {
      {0, 0, "登録なし"},      {12, 0x69, "(未使用)"},  {12, 0x75, "(未使用)"},  {12, 0xA1, "(未使用)"},
      {140, 0x99, "夜間切替DH"}, {140, 0xA5, "(未使用)"}, {156, 0x35, "(未使用)"}, {156, 0x99, "ｽﾀｰﾄ"},
      {140, 0x98, "(未使用)"}, {15, 0, "<       >"},   {15, 20, "<             >"}, {15, 21, nullptr},
      {11, 0x21, "短縮 : 12"},  {27, 0x21, "短縮 :112"},  {187, 0x21, nullptr},    {30, 12, "DILIN:12"},
      {46, 7, "ﾊﾟｰｸ:07"},      {62, 99, "着信I:99"},    {78, 3, "着信D:03"},     {13, 129, "ﾎﾞｯｸｽ:800"},
      {13, 140, "ﾎﾞｯｸｽ:811"},  {10, 0, "内線ﾜﾝﾀｯﾁ:000"}, {28, 0xAB, "ﾎﾞｲｽ :AB"},  {14, 0, nullptr},
      {172, 0, nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    char label[kLabelBytes];
    ButtonLabelText(static_cast<uint8_t>(c.kind), static_cast<uint8_t>(c.value), label);
    EXPECT_EQ(std::string(label), c.label ? Label(c.label) : std::string("変更不可 c")) << c.kind << " " << c.value;
  }
  char code[kButtonCodeBytes];
  // Kind 11 and kind 27 share value 0x21 yet show as 12 and 112, so the kind carries the hundreds
  // digit of a speed dial.
  FormatButtonCode(11, 0x21, 101, code);
  EXPECT_STREQ(code, "1,12");
  FormatButtonCode(13, 140, 101, code);
  EXPECT_STREQ(code, "H,811");
  FormatButtonCode(46, 7, 101, code);
  EXPECT_STREQ(code, "J,07");
  // An unknown kind gives an empty code.
  FormatButtonCode(200, 7, 101, code);
  EXPECT_STREQ(code, "");
}

TEST(KeyConverters, PortValuesHexAndDialCodes) {
  // Values 1-8, 37 and 48 keep their slot, and 21-28 map to 9-16. Values 9, 29 and 49 have no slot
  // and give 0.
  const std::pair<int, int> to_slot[] = {{0, 0},   {1, 1},  {8, 8},   {9, 0},   {21, 9},
                                         {28, 16}, {29, 0}, {37, 37}, {48, 48}, {49, 0}};
  for (auto [value, slot] : to_slot) EXPECT_EQ(PortValueToSlot(static_cast<uint8_t>(value)), slot) << value;
  // The inverse: slot 12 maps back to 24, and slot 13 has no value.
  const std::pair<int, int> to_value[] = {{0, 0}, {8, 8}, {9, 21}, {12, 24}, {13, 0}, {37, 37}, {48, 48}, {49, 0}};
  for (auto [slot, value] : to_value) EXPECT_EQ(SlotToPortValue(static_cast<uint8_t>(slot)), value) << slot;

  EXPECT_EQ(HexDigitChar(0x3C), 'C');
  EXPECT_EQ(HexDigitCharHigh(0x3C), '3');
  EXPECT_EQ(HexCharValue('F'), 15);
  // Only upper-case hex letters are read; lower case gives 0.
  EXPECT_EQ(HexCharValue('f'), 0);
  EXPECT_EQ(HexCharValueHigh('9'), 0x90);

  // The position in this text is the dial code. 'P', '-' and 'M' appear twice, so reading a
  // character back finds its first position.
  const std::string dial = " 1234567890*#P-MGP-MHIJ";
  for (int code = 0; code < static_cast<int>(dial.size()); ++code) {
    EXPECT_EQ(DialCodeChar(static_cast<uint8_t>(code)), dial[code]);
    EXPECT_EQ(DialCharCode(dial[code]), dial.find(dial[code])) << code;  // the first row wins
  }
  EXPECT_EQ(DialCharCode('Q'), kNoDialCode);
  // A code past the table reads as a blank.
  EXPECT_EQ(DialCodeChar(200), ' ');
}

TEST_F(Keys, TemplateAndTypeDefaults) {
  // Telephone 2 is the template: its key 1 and the map value of that function follow it.
  SystemByteBlock()[kTemplateTelephoneByte] = 2;
  AssignButton(2, 1, 0x0962);
  // Key 25 of telephone 3 holds the same function the template puts on key 1, so the copy empties
  // it instead of leaving a duplicate.
  ButtonKey(3, 25)[0] = 156;  // key 25 repeats what key 1 of row 0 will hold
  ButtonKey(3, 25)[1] = 0x62;
  // Row byte 100 is the map byte of index 37, which the template row leaves at 0.
  ButtonRow(4)[100] = 140;  // a line-key map value the template does not have
  CopyTemplatePhoneButtons();
  for (int t = 1; t <= 64; ++t) {
    // Telephones 17-20 are not overwritten by the copy.
    bool kept = t >= 17 && t <= 20;
    EXPECT_EQ(KeyPair(t, 1), kept ? std::make_pair(12, 1) : std::make_pair(156, 0x62)) << t;
    EXPECT_EQ(ButtonRow(t)[63 + 112], kept ? 0 : 128) << t;
  }
  EXPECT_EQ(KeyPair(3, 25), std::make_pair(12, 0));
  EXPECT_EQ(ButtonRow(4)[100], 0);

  // System type 1: keys 5-8 carry 953, 955, 956, 957; 938 elsewhere is emptied.
  SystemByteBlock()[kSystemTypeByte] = 1;
  ButtonKey(3, 12)[0] = 156;
  // Key 12 holds 938, the code that type 1 empties wherever it is found.
  ButtonKey(3, 12)[1] = 0x38;
  ApplyTypeDefaultButtons();
  const int placed[] = {0x53, 0x55, 0x56, 0x57};
  for (int t : {1, 3, 64}) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(KeyPair(t, 5 + i), std::make_pair(156, placed[i])) << t;
    EXPECT_EQ(ButtonRow(t)[148], 132);
    EXPECT_EQ(ButtonRow(t)[150], 133);
    EXPECT_EQ(ButtonRow(t)[152], 135);
  }
  EXPECT_EQ(KeyPair(3, 12), std::make_pair(12, 0));
  // Telephone 17 is passed over by the type defaults as well.
  EXPECT_EQ(KeyPair(17, 5), std::make_pair(12, 5));

  // No template telephone: nothing is copied.
  SystemByteBlock()[kTemplateTelephoneByte] = 0;
  std::vector<uint8_t> before(ImageArea(kAreaButtonTable),
                              ImageArea(kAreaButtonTable) + ImageAreaSize[kAreaButtonTable]);
  CopyTemplatePhoneButtons();
  CopyTemplatePhoneExtraButtons();
  // With no template telephone, both copy calls leave every byte of the table as it was.
  EXPECT_TRUE(std::equal(before.begin(), before.end(), ImageArea(kAreaButtonTable)));
}

}  // namespace
