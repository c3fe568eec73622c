// The registered editing pages and the titles of the phone-book pages.
#include "webedit/page_table.h"

#include <cstdio>

#include "platform/system.h"

// clang-format off
const char* const EditorPageTable[kEditorPageCount + 1] = {
    "01hosyu_01m.html",     "01hosyu_02m.html",     "01hosyu_03m.html",     "01hosyu_04m.html",
    "01hosyu_05m.html",     "01hosyu_06m.html",     "01hosyu_07m.html",     "01hosyu_08m.html",
    "01hosyu_09m.html",     "02system_01m.html",    "02system_02m.html",    "02system_03m.html",
    "02system_04m.html",    "02system_05m.html",    "03gaisen_01m.html",    "03gaisen_02m.html",
    "03gaisen_03m.html",    "03gaisen_04m.html",    "03gaisen_05m.html",    "03gaisen_06m.html",
    "03gaisen_07m.html",    "03gaisen_08m.html",    "03gaisen_09m.html",    "03gaisen_10m.html",
    "03gaisen_11m.html",    "03gaisen_12m.html",    "04gaisen_01m.html",    "04gaisen_02m.html",
    "04gaisen_03m.html",    "04gaisen_04m.html",    "04gaisen_05m.html",    "04gaisen_06m.html",
    "04gaisen_07m.html",    "04gaisen_08m.html",    "04gaisen_09m.html",    "04gaisen_10m.html",
    "04gaisen_11m.html",    "04gaisen_12m.html",    "04gaisen_13m.html",    "04gaisen_14m.html",
    "04gaisen_15m.html",    "04gaisen_16m.html",    "04gaisen_17m.html",    "05gaisen_01m.html",
    "05gaisen_02m.html",    "05gaisen_03m.html",    "06gaisen_01m.html",    "06gaisen_02m.html",
    "06gaisen_03m.html",    "06gaisen_04m.html",    "06gaisen_05m.html",    "06gaisen_06m.html",
    "06gaisen_07m.html",    "06gaisen_08m.html",    "06gaisen_09m.html",    "06gaisen_10m.html",
    "06gaisen_11m.html",    "06gaisen_12m.html",    "06gaisen_13m.html",    "06gaisen_14m.html",
    "07naisen_01m.html",    "07naisen_02m.html",    "07naisen_03m.html",    "07naisen_04m.html",
    "08tel_01m.html",       "08tel_02m.html",       "08tel_03m.html",       "08tel_04m.html",
    "08tel_05m.html",       "09naisen_01m.html",    "10gaibu_01m.html",     "10gaibu_02m.html",
    "10gaibu_03m.html",     "10gaibu_04m.html",     "10gaibu_05m.html",     "11other_01m.html",
    "11other_02m.html",     "12isdn_01m.html",      "12isdn_02m.html",      "13kakin_01m.html",
    "13kakin_02m.html",     "13kakin_03m.html",     "13kakin_04m.html",     "13kakin_05m.html",
    "13kakin_06m.html",     "13kakin_07m.html",     "13kakin_08m.html",     "13kakin_09m.html",
    "14ip_01m.html",        "15digital_01m.html",   "15digital_02m.html",   "15digital_03m.html",
    "16tansyuku_01m.html",  "16tansyuku_02m.html",  "16tansyuku_03m.html",  "16tansyuku_04m.html",
    "16tansyuku_05m.html",  "16tansyuku_06m.html",  "16tansyuku_07m.html",  "16tansyuku_08m.html",
    "16tansyuku_09m.html",  "16tansyuku_10m.html",  "16tansyuku_11m.html",  "16tansyuku_12m.html",
    "17tel_01m.html",       "17tel_02m.html",       "17tel_03m.html",       "17tel_04m.html",
    "17tel_05m.html",       "17tel_06m.html",       "18nandemo_01m.html",   "18nandemo_02m.html",
    "18nandemo_03m.html",   "18nandemo_04m.html",   "18nandemo_05m.html",   "18nandemo_06m.html",
    "18nandemo_07m.html",   "18nandemo_08m.html",   "18nandemo_09m.html",   "18nandemo_10m.html",
    "18nandemo_11m.html",   "18nandemo_12m.html",   "18nandemo_13m.html",   "18nandemo_14m.html",
    "18nandemo_15m.html",   "18nandemo_16m.html",   "18nandemo_17m.html",   "18nandemo_18m.html",
    "18nandemo_19m.html",   "18nandemo_20m.html",   "18nandemo_21m.html",   "18nandemo_22m.html",
    "18nandemo_23m.html",   "18nandemo_24m.html",   "18nandemo_25m.html",   "18nandemo_26m.html",
    "18nandemo_27m.html",   "18nandemo_28m.html",   "18nandemo_29m.html",   "18nandemo_30m.html",
    "18nandemo_31m.html",   "18nandemo_32m.html",   "18nandemo_33m.html",   "18nandemo_34m.html",
    "18nandemo_35m.html",   "18nandemo_36m.html",   "18nandemo_37m.html",   "18nandemo_38m.html",
    "18nandemo_39m.html",   "18nandemo_40m.html",   "19one_01m.html",       "19one_02m.html",
    "19one_03m.html",       "19one_04m.html",       "19one_05m.html",       "19one_06m.html",
    "19one_07m.html",       "19one_08m.html",       "19one_09m.html",       "19one_10m.html",
    nullptr,
};
// clang-format on

const char kTitleSuffixVersion7[] = " - Windows Internet Explorer";
// Used whenever the version reader gives an empty text or one whose first character is not '7'.
const char kTitleSuffixOther[] = " - Microsoft Internet Explorer";

namespace {

// Entry i is the range shown for common page i + 1, the page whose first entry is i *
// kCommonEntriesPerPage.
const char* const kCommonRanges[kCommonPageCount] = {
    "000～049", "050～099", "100～149", "150～199", "200～249", "250～299",
    "300～349", "350～399", "400～449", "450～499", "500～549", "550～599",
};
// Entry i names the two storage positions of my page i + 1, which starts at kFirstMyPosition + 2 *
// i.
const char* const kMyRanges[kMyPageCount] = {
    "101,102", "103,104", "105,106", "107,108", "109,110", "111,112",
};

// An absent version becomes an empty text, which MakePageWindowTitle answers with the other
// suffix.
std::string PlatformBrowserVersion() { return platform::ReadBrowserVersion().value_or(std::string()); }
// Called on every MakePageWindowTitle; SetBrowserVersionReader replaces it.
BrowserVersionReader g_versionReader = PlatformBrowserVersion;

}  // namespace

// A null reader restores the platform one, so g_versionReader is never null when called.
void SetBrowserVersionReader(BrowserVersionReader reader) {
  g_versionReader = reader ? reader : PlatformBrowserVersion;
}

// For the common book `page` is the first entry of a page; for my book it is a storage position. A
// value that matches no page still gives a title, with PAGE0 and an empty range.
std::string PageTitleText(int page, bool common) {
  int number = 0;
  const char* range = "";
  if (common) {
    // The value must fall exactly on a page's first entry, and the quotient bounds the index into
    // kCommonRanges. Example: page = 2 * kCommonEntriesPerPage gives number 3 and
    // kCommonRanges[2]; page = 2 * kCommonEntriesPerPage + 1 keeps number 0.
    if (page >= 0 && page % kCommonEntriesPerPage == 0 && page / kCommonEntriesPerPage < kCommonPageCount) {
      number = page / kCommonEntriesPerPage + 1;
      range = kCommonRanges[number - 1];
    }
  } else {
    // Positions are counted from the first my-book position, two to a page.
    int offset = page - kFirstMyPosition;
    // Only the first position of a pair matches: offset 4 gives number 3 and "105,106", while
    // offset 5 keeps number 0.
    if (offset >= 0 && offset % 2 == 0 && offset / 2 < kMyPageCount) {
      number = offset / 2 + 1;
      range = kMyRanges[number - 1];
    }
  }
  // snprintf cuts a longer title to fit the 127 bytes, always ending it with a terminator.
  char title[128];
  std::snprintf(title, sizeof title, common ? "共通電話帳[PAGE%d(短縮番号%s)]" : "マイ電話帳[PAGE%d(収容位置%s)]",
                number, range);
  return title;
}

// The duplicate report looks for the browser window by this exact title, so the suffix must match
// what the browser puts after the page's title.
std::string MakePageWindowTitle(int page, bool common) {
  std::string version = g_versionReader();
  // Only the first character of the version text is tested: "7…" picks the version-7 suffix, and
  // any other text, empty included, picks the other.
  const char* suffix = (!version.empty() && version[0] == '7') ? kTitleSuffixVersion7 : kTitleSuffixOther;
  return PageTitleText(page, common) + suffix;
}
