// The image areas: slice sizes, shared entries, clears and copies by slice, and the change marks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/change_marks.h"
#include "engine/image.h"

namespace {

// Each expected total is the sum of ImageAreaSize over the entries from kSliceStart[s] up to but
// not including kSliceStart[s + 1]. Because the loop reads kSliceStart[s + 1] for the last slice,
// kSliceStart holds kSliceCount + 1 bounds.
TEST(ImageAreas, SliceTotals) {
  const uint32_t expected[kSliceCount] = {40351, 43295, 191352, 54};
  for (int s = 0; s < kSliceCount; ++s) {
    uint32_t total = 0;
    for (int e = kSliceStart[s]; e < kSliceStart[s + 1]; ++e) total += ImageAreaSize[e];
    EXPECT_EQ(total, expected[s]) << "slice " << s;
  }
}

// Entries 106 to 115 all return one pointer, and so do the pairs 119/120, 158/159 and 178/179. The
// neighbours 105 and 116 must stay distinct, which pins where the shared run starts and ends.
TEST(ImageAreas, SharedEntriesNameOneStorage) {
  for (int e = 107; e <= 115; ++e) EXPECT_EQ(ImageArea(e), ImageArea(106)) << e;
  EXPECT_EQ(ImageArea(119), ImageArea(120));
  EXPECT_EQ(ImageArea(158), ImageArea(159));
  EXPECT_EQ(ImageArea(178), ImageArea(179));
  EXPECT_NE(ImageArea(105), ImageArea(106));
  EXPECT_NE(ImageArea(116), ImageArea(106));
}

// The bytes sit on both sides of slice 1's edges. ClearImageAreas(1) zeroes 119 and 157 but leaves
// 118 and 158, so slice 1 runs from 119 through 157 here.
TEST(ImageAreas, ClearSliceOneLeavesSliceZero) {
  ImageArea(118)[0] = 7;
  ImageArea(119)[5] = 9;
  ImageArea(157)[4095] = 9;
  ImageArea(158)[0] = 3;
  ClearImageAreas(1);
  EXPECT_EQ(ImageArea(118)[0], 7);
  EXPECT_EQ(ImageArea(119)[5], 0);
  EXPECT_EQ(ImageArea(157)[4095], 0);
  EXPECT_EQ(ImageArea(158)[0], 3);
  // Slices 0 and 2 are cleared afterwards so that the bytes written above do not carry into later
  // tests, which share the same static image.
  ClearImageAreas(0);
  ClearImageAreas(2);
  EXPECT_EQ(ImageArea(118)[0], 0);
  EXPECT_EQ(ImageArea(158)[0], 0);
}

TEST(ImageAreas, CopyOutAndIn) {
  std::vector<uint8_t> buf(133480, 0xAB);
  uint32_t size = 1;
  // size goes in as 1 and comes back as 133480, so the byte count is set by the slice and entry
  // pair, not by the caller.
  ASSERT_EQ(CopyAreasIn(2, 11, buf.data(), &size), 1);
  EXPECT_EQ(size, 133480u);
  EXPECT_EQ(PhoneBookArea()[133479], 0xAB);
  std::vector<uint8_t> out(133480, 0);
  ASSERT_EQ(CopyAreasOut(2, 11, out.data(), &size), 1);
  EXPECT_EQ(out, buf);
  // The pair (4, 0) is refused: the call returns 0 and sets size to 0.
  EXPECT_EQ(CopyAreasOut(4, 0, out.data(), &size), 0);
  EXPECT_EQ(size, 0u);
  ClearImageAreas(2);
}

// The marked byte is (n + 49) / 50 for n of 1 or more, and n = 0 also marks byte 1. For example,
// 144 gives 193 / 50 = 3, and 250 gives 5. Byte 0 is never marked.
TEST(ChangeMarks, PagesByFifty) {
  struct Case {
    int n;
    int page;
  };
  const Case cases[] = {{50, 1}, {51, 2}, {144, 3}, {0, 1}, {1, 1}, {250, 5}};
  for (const Case& c : cases) {
    // The block is zeroed before each case, so exactly one 255 byte is expected per case.
    std::memset(ChangeMarkBlock, 0, kChangeMarkBytes);
    MarkPageChanged(c.n);
    for (int p = 0; p < kChangeMarkBytes; ++p) {
      EXPECT_EQ(ChangeMarkBlock[p], p == c.page ? 255 : 0) << "n=" << c.n << " byte " << p;
    }
  }
  std::memset(ChangeMarkBlock, 0, kChangeMarkBytes);
  MarkPageChanged(251);  // would be page 6: refused
  for (int p = 0; p < kChangeMarkBytes; ++p) EXPECT_EQ(ChangeMarkBlock[p], 0);
}

}  // namespace
