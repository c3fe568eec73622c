// The registered editing pages and the browser window titles of the phone-book pages.
#pragma once
#include <string>

// 160 page names in registration order, followed by a null end mark.
constexpr int kEditorPageCount = 160;
extern const char* const EditorPageTable[kEditorPageCount + 1];

// Entries per common-book page and positions per personal-book page.
constexpr int kCommonEntriesPerPage = 50;
constexpr int kCommonPageCount = 12;
constexpr int kMyPageCount = 6;
constexpr int kFirstMyPosition = 101;

// Title suffixes by the browser's major version ("7" gives the first).
extern const char kTitleSuffixVersion7[];
extern const char kTitleSuffixOther[];

// The page's title without the browser suffix: also the HTML title of its template.
// `page` is the first entry number (common book) or the first extension position.
std::string PageTitleText(int page, bool common);

// Where the browser's version text comes from (the platform's reader unless a test replaces
// it); empty when it cannot be read.
using BrowserVersionReader = std::string (*)();
void SetBrowserVersionReader(BrowserVersionReader reader);

// The browser window title of a phone-book page, with the suffix the browser adds.
std::string MakePageWindowTitle(int page, bool common);
