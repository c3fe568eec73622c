// Entry kinds with rules of their own: character codes, memory windows, series, lists, data clear.
#include <gtest/gtest.h>

#include "engine/image.h"
#include "engine/memory_windows.h"
#include "tests/engine/test_rows.h"

namespace {

using namespace test_rows;

// The fixture adds nothing to EngineTest, so each test starts from a reset image, the test command
// rows, a stored port value of 101 and zero set and show counters.
class SpecialEntry : public EngineTest {};

// Unlike Shown, this keeps every column, including inner blanks and trailing blanks or NULs, so an
// exact comparison also sees the digit parked in the last column.
std::string Columns(const EntryRecord& r) { return std::string(r.line, kEntryLineColumns); }

TEST_F(SpecialEntry, CharacterCodes) {
  Type("*72112021");
  EXPECT_EQ(Shown(), std::string("721=1-AB") + std::string(18, ' ') + "2");  // scratch digit at the end
  EXPECT_EQ(Terminal1().state, kStateCodeFirst);
  Type("#");
  EXPECT_EQ(Columns(Terminal1()), std::string("721=1-AB      P") + std::string(11, ' ') + "2");
  EXPECT_EQ(KeyContext.result, kResultStored);
  EXPECT_EQ(Terminal1().state, kStateAddress);

  // "721=1-" fills columns 0 to 5 and the name field always takes eight columns, 6 to 13, however
  // few characters are typed. So P lands at column 14 and the length is 15.
  Type("*721120#");  // one character of eight: "P" seven columns further on
  EXPECT_EQ(Terminal1().line[14], 'P');
  EXPECT_EQ(Terminal1().length, 15);

  // The eight codes 20 to 27 fill the field, and the state moves to complete without a "#".
  Type("*72112021222324252627");  // the field full: A..H
  EXPECT_EQ(Terminal1().state, kStateCodeComplete);
  Type("#");
  EXPECT_EQ(std::string(Terminal1().line, Terminal1().length), "721=1-ABCDEFGHP");

  // With no character typed, "#" runs the show handler instead of the set handler, and the entry
  // returns to the address state.
  Type("*7211#");  // nothing typed: SHOW
  EXPECT_EQ(std::string(Terminal1().line, Terminal1().length), "721=1-Vc");
  EXPECT_EQ(Terminal1().state, kStateAddress);

  Type("*72115092939495");  // katakana and the voicing marks are single bytes
  EXPECT_EQ(std::string(Terminal1().line + 6, 4), "\xB1\xDB\xDC\xDD");
}

TEST_F(SpecialEntry, NameCharacterTable) {
  EXPECT_EQ(NameCharCodeTable[10], ' ');
  EXPECT_EQ(NameCharCodeTable[17], '=');
  EXPECT_EQ(NameCharCodeTable[45], 'Z');
  EXPECT_EQ(std::string(NameCharCodeTable + 50, 5), "ｱｲｳｴｵ");
  EXPECT_EQ(std::string(NameCharCodeTable + 95, 5), "ﾞﾟｩｪｫ");
  EXPECT_EQ(std::string(NameCharCodeTable + 18, 2), "ｧｨ");
  EXPECT_EQ(std::string(NameCharCodeTable + 46, 4), "ｬｭｮｯ");
}

// Command 023 only shows the byte at an eight-hex-digit address, and 024 shows it and takes a
// two-digit value to write.
TEST_F(SpecialEntry, MemoryDisplayAndWrite) {
  MemoryScratch[0] = 0x3C;
  MemoryScratch[1] = 0xAB;
  // Address 00400000 reads MemoryScratch[0], and Next steps to index 1.
  Type("*02300400000");
  EXPECT_EQ(Shown(), "023=00400000 3C");
  EXPECT_EQ(Terminal1().state, kStateMemoryShown);
  Type("5");  // the display kind takes no value
  EXPECT_EQ(KeyContext.key_accepted, 0);
  Press(kKeyNext);
  EXPECT_EQ(Shown(), "023=00400001 AB");
  Press(kKeyPrevious);
  EXPECT_EQ(Shown(), "023=00400000 3C");
  Press(kKeyPrevious);  // below the window
  // Stepping below the window gives the refusal display.
  EXPECT_EQ(Shown(), "--P");

  // The expectation at the write shows that 004002DF is MemoryScratch[kMemoryScratchSize - 1], so
  // the window runs 0x2E0 bytes from 00400000.
  Type("*024004002DF");  // the last byte of the window
  EXPECT_EQ(Shown(), "024=004002DF 00-");
  Type("5A");
  EXPECT_EQ(Shown(), "024=004002DF 00-5A");
  Type("#");
  EXPECT_EQ(MemoryScratch[kMemoryScratchSize - 1], 0x5A);
  EXPECT_EQ(Shown(), "024=004002DF 5A-");
  EXPECT_EQ(Terminal1().state, kStateMemoryShown);
  Press(kKeyNext);  // past the window
  EXPECT_EQ(Shown(), "--P");

  Type("*0240040");
  // Restart drops the typed address digits but keeps the command.
  Press(kKeyRestart);
  EXPECT_EQ(Shown(), "024=");
  EXPECT_EQ(Terminal1().state, kStateMemoryStart);
}

TEST_F(SpecialEntry, MemoryOutsideTheWindowsIsRefused) {
  // Each key string ends on the refusal display, and the stream message names which one failed.
  const char* refused[] = {"*02300000000", "*023FFFFFFFF", "*02300800000", "*02300800FFF", "*02400800010"};
  for (const char* keys : refused) {
    Type(keys);
    EXPECT_EQ(Shown(), "--P") << keys;
  }
  // A terminal that is not a maintenance terminal sees nothing either.
  SystemByteBlock()[42] = 5;
  Type("*02300400000");
  EXPECT_EQ(Shown(), "--P");
}

// Row 9300 is a series of up to three items of one or two digits. Two digits complete an item, and
// backspace reopens it.
TEST_F(SpecialEntry, SeriesEntry) {
  Type("*9300");
  EXPECT_EQ(Terminal1().state, kStateSeries);
  Type("12");
  EXPECT_EQ(Terminal1().state, kStateSeriesComplete);
  Type("<");
  EXPECT_EQ(Shown(), "9300=1");
  EXPECT_EQ(Terminal1().state, kStateSeries);
  Type("2#");
  EXPECT_EQ(Shown(), "9300=12P");
  EXPECT_EQ(Terminal1().state, kStateSeries);
  // Each "#" after digits calls PairSet, while an empty "#" calls nothing. So the items 12, 3 and
  // 45 give three sets.
  Type("3#");  // a new item replaces the stored one
  EXPECT_EQ(Shown(), "9300=3P");
  Type("#");  // nothing typed after an item: nothing
  EXPECT_EQ(Shown(), "9300=3P");
  Type("45#");  // the third item ends the series
  EXPECT_EQ(Shown(), "9300=45P");
  EXPECT_EQ(Terminal1().state, kStateIdle);
  EXPECT_EQ(g_sets, 3);

  Type("*9300#");
  // "#" right after the command shows instead, and three shows end the series.
  EXPECT_EQ(Shown(), "9300=Vc");
  EXPECT_EQ(Terminal1().state, kStateSeriesShown);
  Type("#");
  EXPECT_EQ(Shown(), "9300=Vc");
  EXPECT_EQ(Terminal1().state, kStateSeriesShown);
  Type("#");
  EXPECT_EQ(Terminal1().state, kStateIdle);
  EXPECT_EQ(g_shows, 3);
}

TEST_F(SpecialEntry, ListDisplay) {
  // ListShow counts this down on each show (3, 2, 1, 0), and at zero the list ends after three
  // shows.
  g_list_left = 3;
  Type("*93011#");
  EXPECT_EQ(Terminal1().state, kStateList);
  Type("#");
  EXPECT_EQ(Terminal1().state, kStateList);
  Type("#");
  EXPECT_EQ(Terminal1().state, kStateAddress);
  EXPECT_EQ(Terminal1().value_shown, 255);
  EXPECT_EQ(g_shows, 3);
}

TEST_F(SpecialEntry, DataClearEntry) {
  // Row 007 takes a two-digit code, then "#" asks a yes or no question that accepts only 1 or 0.
  Type("*00700");
  EXPECT_EQ(Terminal1().state, kStateClearCodeComplete);
  Type("#");
  EXPECT_EQ(Shown(), "007=ｸﾘｱ Y:1/N:0");
  EXPECT_EQ(Terminal1().length, 16);
  Type("5");  // only 1 or 0
  EXPECT_EQ(Terminal1().length, 16);
  Type("1");
  EXPECT_EQ(Terminal1().state, kStateClearAnswerComplete);
  Type("<");
  EXPECT_EQ(Terminal1().state, kStateClearAnswer);
  Type("1#");
  EXPECT_EQ(Shown(), "007=ｸﾘｱ Y:1/N:0 1P");
  EXPECT_EQ(Terminal1().state, kStateIdle);
  EXPECT_EQ(g_sets, 1);

  // With this bit set, the question shows the CLR text, and code 01 is refused.
  ImageArea(55)[11] |= 0x80;
  Type("*00700#");
  EXPECT_EQ(Shown(), "007=CLR Y:1/N:0");
  Type("*00701#");
  EXPECT_EQ(Shown(), "--P");
  // Backspace after "00" leaves one code digit and reopens the code field.
  Type("*00700<");
  EXPECT_EQ(Shown(), "007=0");
  EXPECT_EQ(Terminal1().state, kStateClearCode);
  EXPECT_EQ(Terminal1().digits, 1);
}

}  // namespace
