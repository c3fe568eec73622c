// The data image: the main unit's configuration areas as static byte arrays.
#include "engine/image.h"

#include <cstring>

namespace {

// Sizes are part of the unit's format.
uint8_t g_area0[4];
// Each array's length has to equal its ImageAreaSize entry, because the clear and copy functions
// take the length from that table rather than from the array. All areas have static storage, so
// they start as zeros.
uint8_t g_area1[6144];
uint8_t g_area2[160];
uint8_t g_area3[48];
uint8_t g_area4[8];
uint8_t g_area5[4];
uint8_t g_area6[108];
uint8_t g_area7[16];
uint8_t g_area8[32];
uint8_t g_area9[40];
uint8_t g_area10[120];
uint8_t g_area11[60];
uint8_t g_area12[256];
uint8_t g_area13[512];
uint8_t g_area14[12];
uint8_t g_area15[56];
uint8_t g_area16[200];
uint8_t g_area17[1024];
uint8_t g_area18[16];
uint8_t g_area19[1024];
uint8_t g_area20[36];
uint8_t g_area21[8];
uint8_t g_area22[4];
uint8_t g_area23[8];
uint8_t g_area24[124];
uint8_t g_area25[4];
uint8_t g_area26[128];
uint8_t g_area27[1536];
uint8_t g_area28[240];
uint8_t g_area29[240];
uint8_t g_area30[64];
uint8_t g_area31[192];
uint8_t g_area32[768];
uint8_t g_area33[576];
uint8_t g_area34[72];
uint8_t g_area35[16];
uint8_t g_area36[120];
uint8_t g_area37[144];
uint8_t g_area38[384];
uint8_t g_area39[408];
uint8_t g_area40[56];
uint8_t g_area41[320];
uint8_t g_area42[4];
uint8_t g_area43[4];
uint8_t g_area44[16];
uint8_t g_area45[24];
uint8_t g_area46[24];
uint8_t g_area47[4];
uint8_t g_area48[4];
uint8_t g_area49[20];
uint8_t g_area50[4];
uint8_t g_area51[192];
uint8_t g_area52[1536];
uint8_t g_area53[128];
uint8_t g_area54[288];
uint8_t g_area55[24];
uint8_t g_area56[8];
uint8_t g_area57[1280];
uint8_t g_area58[4];
uint8_t g_area59[128];
uint8_t g_area60[48];
uint8_t g_area61[20];
uint8_t g_area62[24];
uint8_t g_area63[185];
uint8_t g_area64[16];
uint8_t g_area65[4];
uint8_t g_area66[4];
uint8_t g_area67[120];
uint8_t g_area68[256];
uint8_t g_area69[3072];
uint8_t g_area70[96];
uint8_t g_area71[4];
uint8_t g_area72[120];
uint8_t g_area73[2];
uint8_t g_area74[1];
uint8_t g_area75[1];
uint8_t g_area76[192];
uint8_t g_area77[4];
uint8_t g_area78[12];
uint8_t g_area79[4];
uint8_t g_area80[438];
uint8_t g_area81[32];
uint8_t g_area82[32];
uint8_t g_area83[14848];
uint8_t g_area84[96];
uint8_t g_area85[48];
uint8_t g_area86[128];
uint8_t g_area87[196];
uint8_t g_area88[32];
uint8_t g_area89[64];
uint8_t g_area90[64];
uint8_t g_area91[4];
uint8_t g_area92[4];
uint8_t g_area93[160];
uint8_t g_area94[80];
uint8_t g_area95[96];
uint8_t g_area96[96];
uint8_t g_area97[48];
uint8_t g_area98[8];
uint8_t g_area99[4];
uint8_t g_area100[12];
uint8_t g_area101[1];
uint8_t g_area102[1];
uint8_t g_area103[1];
uint8_t g_area104[1];
uint8_t g_area105[1];
uint8_t g_area106[4];
// The numbering jumps from 106 to 116 because entries 106 to 115 of ImageAreaAddress all point at
// g_area106, each with size 4.
uint8_t g_area116[640];
uint8_t g_area117[6];
uint8_t g_area118[1];
// Entries 119 and 120 both point here with size 2048, so either entry reads and writes these same
// bytes.
uint8_t g_area119[2048];
uint8_t g_area121[96];
uint8_t g_area122[160];
uint8_t g_area123[64];
uint8_t g_area124[96];
uint8_t g_area125[16];
uint8_t g_area126[4];
uint8_t g_area127[512];
uint8_t g_area128[32];
uint8_t g_area129[28];
uint8_t g_area130[96];
uint8_t g_area131[64];
uint8_t g_area132[4];
uint8_t g_area133[280];
uint8_t g_area134[17920];
uint8_t g_area135[512];
uint8_t g_area136[128];
uint8_t g_area137[64];
uint8_t g_area138[32];
uint8_t g_area139[8];
uint8_t g_area140[512];
uint8_t g_area141[8];
uint8_t g_area142[2000];
uint8_t g_area143[96];
uint8_t g_area144[12];
uint8_t g_area145[240];
uint8_t g_area146[68];
uint8_t g_area147[4];
uint8_t g_area148[71];
uint8_t g_area149[4096];
uint8_t g_area150[672];
uint8_t g_area151[240];
uint8_t g_area152[4];
uint8_t g_area153[2560];
uint8_t g_area154[2816];
uint8_t g_area155[400];
uint8_t g_area156[1188];
uint8_t g_area157[4096];
// Entries 158 and 159 both point here, each with size 4.
uint8_t g_area159[4];
uint8_t g_area160[1];
uint8_t g_area161[3];
uint8_t g_area162[8008];
uint8_t g_area163[40];
uint8_t g_area164[520];
uint8_t g_area165[20];
uint8_t g_area166[20];
uint8_t g_area167[1280];
uint8_t g_area168[16384];
// Entry 169, at 133480 bytes, is the largest area, so a destination passed to CopyAreasOut for it
// must hold that many bytes.
uint8_t g_area169[133480];
uint8_t g_area170[320];
uint8_t g_area171[2002];
uint8_t g_area172[2];
uint8_t g_area173[8192];
uint8_t g_area174[16];
uint8_t g_area175[560];
uint8_t g_area176[20480];
uint8_t g_area177[16];
// Entries 178 and 179 both point here, each with size 27.
uint8_t g_area178[27];

}  // namespace

// clang-format off
uint8_t* const ImageAreaAddress[kImageAreaCount] = {
    g_area0, g_area1, g_area2, g_area3, g_area4, g_area5, g_area6, g_area7,
    g_area8, g_area9, g_area10, g_area11, g_area12, g_area13, g_area14, g_area15,
    g_area16, g_area17, g_area18, g_area19, g_area20, g_area21, g_area22, g_area23,
    g_area24, g_area25, g_area26, g_area27, g_area28, g_area29, g_area30, g_area31,
    g_area32, g_area33, g_area34, g_area35, g_area36, g_area37, g_area38, g_area39,
    g_area40, g_area41, g_area42, g_area43, g_area44, g_area45, g_area46, g_area47,
    g_area48, g_area49, g_area50, g_area51, g_area52, g_area53, g_area54, g_area55,
    g_area56, g_area57, g_area58, g_area59, g_area60, g_area61, g_area62, g_area63,
    g_area64, g_area65, g_area66, g_area67, g_area68, g_area69, g_area70, g_area71,
    g_area72, g_area73, g_area74, g_area75, g_area76, g_area77, g_area78, g_area79,
    g_area80, g_area81, g_area82, g_area83, g_area84, g_area85, g_area86, g_area87,
    g_area88, g_area89, g_area90, g_area91, g_area92, g_area93, g_area94, g_area95,
    g_area96, g_area97, g_area98, g_area99, g_area100, g_area101, g_area102, g_area103,
    g_area104, g_area105, g_area106, g_area106, g_area106, g_area106, g_area106, g_area106,
    g_area106, g_area106, g_area106, g_area106, g_area116, g_area117, g_area118, g_area119,
    g_area119, g_area121, g_area122, g_area123, g_area124, g_area125, g_area126, g_area127,
    g_area128, g_area129, g_area130, g_area131, g_area132, g_area133, g_area134, g_area135,
    g_area136, g_area137, g_area138, g_area139, g_area140, g_area141, g_area142, g_area143,
    g_area144, g_area145, g_area146, g_area147, g_area148, g_area149, g_area150, g_area151,
    g_area152, g_area153, g_area154, g_area155, g_area156, g_area157, g_area159, g_area159,
    g_area160, g_area161, g_area162, g_area163, g_area164, g_area165, g_area166, g_area167,
    g_area168, g_area169, g_area170, g_area171, g_area172, g_area173, g_area174, g_area175,
    g_area176, g_area177, g_area178, g_area178,
};
// clang-format on

// clang-format off
const uint32_t ImageAreaSize[kImageAreaCount] = {
    /*   0 */ 4, 6144, 160, 48, 8, 4, 108, 16, 32, 40,
    /*  10 */ 120, 60, 256, 512, 12, 56, 200, 1024, 16, 1024,
    /*  20 */ 36, 8, 4, 8, 124, 4, 128, 1536, 240, 240,
    /*  30 */ 64, 192, 768, 576, 72, 16, 120, 144, 384, 408,
    /*  40 */ 56, 320, 4, 4, 16, 24, 24, 4, 4, 20,
    /*  50 */ 4, 192, 1536, 128, 288, 24, 8, 1280, 4, 128,
    /*  60 */ 48, 20, 24, 185, 16, 4, 4, 120, 256, 3072,
    /*  70 */ 96, 4, 120, 2, 1, 1, 192, 4, 12, 4,
    /*  80 */ 438, 32, 32, 14848, 96, 48, 128, 196, 32, 64,
    /*  90 */ 64, 4, 4, 160, 80, 96, 96, 48, 8, 4,
    /* 100 */ 12, 1, 1, 1, 1, 1, 4, 4, 4, 4,
    /* 110 */ 4, 4, 4, 4, 4, 4, 640, 6, 1, 2048,
    /* 120 */ 2048, 96, 160, 64, 96, 16, 4, 512, 32, 28,
    /* 130 */ 96, 64, 4, 280, 17920, 512, 128, 64, 32, 8,
    /* 140 */ 512, 8, 2000, 96, 12, 240, 68, 4, 71, 4096,
    /* 150 */ 672, 240, 4, 2560, 2816, 400, 1188, 4096, 4, 4,
    /* 160 */ 1, 3, 8008, 40, 520, 20, 20, 1280, 16384, 133480,
    /* 170 */ 320, 2002, 2, 8192, 16, 560, 20480, 16, 27, 27,
};
// clang-format on

void ClearImageAreas(int slice) {
  // Only slices 0, 1 and 2 are cleared. Each covers the entries from kSliceStart[slice] up to the
  // next slice's start.
  if (slice < 0 || slice > 2) return;
  for (int e = kSliceStart[slice]; e < kSliceStart[slice + 1]; ++e) {
    // Several entries share one array, so clearing any of them also zeroes the bytes the others
    // expose.
    std::memset(ImageAreaAddress[e], 0, ImageAreaSize[e]);
  }
}

namespace {

// Resolves (slice, index) to an entry, or -1 for a slice other than 0..3.
int SliceEntry(int slice, int index) {
  // Only the slice is checked here.
  if (slice < 0 || slice >= kSliceCount) return -1;
  // index is added to the slice's first entry, so index 0 is the slice's first area and index 2
  // the third.
  return kSliceStart[slice] + index;
}

}  // namespace

// Copies the whole area, ImageAreaSize[e] bytes, and reports that size. A rejected slice sets
// out_size to 0, returns 0 and leaves destination untouched.
int CopyAreasOut(int slice, int index, uint8_t* destination, uint32_t* out_size) {
  int e = SliceEntry(slice, index);
  if (e < 0) {
    *out_size = 0;
    return 0;
  }
  // destination must hold the full area, since the copy length comes from the size table and not
  // from the caller.
  std::memcpy(destination, ImageAreaAddress[e], ImageAreaSize[e]);
  *out_size = ImageAreaSize[e];
  return 1;
}

// Writes the whole area from source. Where entries share an array (106 to 115, 119 and 120, 158
// and 159, 178 and 179), a copy into one changes what the others copy out.
int CopyAreasIn(int slice, int index, const uint8_t* source, uint32_t* out_size) {
  int e = SliceEntry(slice, index);
  if (e < 0) {
    *out_size = 0;
    return 0;
  }
  // source must supply ImageAreaSize[e] bytes. A partial copy in is not possible through this
  // call.
  std::memcpy(ImageAreaAddress[e], source, ImageAreaSize[e]);
  *out_size = ImageAreaSize[e];
  return 1;
}
