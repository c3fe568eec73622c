// Writes the editing page templates into the folder given as the only argument.
//
// The pages are generated from the small description below so that names, titles and the
// control rules stay the same on every page. The filler only understands lower-case tag and
// attribute names with quoted values, an explicit type on every input, no "/>", and flags as
// radio pairs; every page here keeps to that. Read-only labels are disabled text boxes, which
// browsers never post, so each posted set holds exactly the fields the decoder expects.
//
// What the key pages hold:
//   19one_MMm.html      the 32 keys of one telephone; pages 01-10 are the extension positions
//                       101, 102, 103, 104, 105, 106, 109, 110, 111, 112 (the positions the key
//                       store accepts). Per key: code letter (n1), value (n2), label (n3).
//   18nandemo_MMm.html  two of the eight pages of 16 programmable keys of one telephone: page
//                       MM holds the telephone of position list entry (MM-1)/4 (same list) and
//                       its key pages 2((MM-1)%4)+1 and 2((MM-1)%4)+2. Per key: the code text
//                       "letter_value" (n1) and the label (n2).
//
// The settings pages (01hosyu_01m.html .. 15digital_03m.html) hold the commands that
// webedit/settings_pages.cpp gives each page, one table row per address of a command with a
// control per data field, laid out from the command rows (webedit/settings_layout.h). A select
// offers the values its field's handler takes and starts with an empty choice, so a value the
// list does not hold is posted as nothing and the command only shows; a check box runs a
// command that acts rather than stores. After the controls of each row come their hidden shown
// twins ("v" + the name without its "h"), which the filler fills with what each control shows,
// so that a post runs only the rows the user changed. Digit boxes say which digits they take,
// so the browser warns before it posts.
#include <cstdio>
#include <string>

#include "webedit/form_grammar.h"
#include "webedit/page_table.h"
#include "webedit/settings_layout.h"
#include "webedit/settings_pages.h"
#include "webedit/template_filler.h"

namespace {

const int kKeyPositions[10] = {101, 102, 103, 104, 105, 106, 109, 110, 111, 112};
constexpr int kOneTouchPages = 10;
constexpr int kOneTouchKeys = 32;
constexpr int kNandemoPages = 40;
constexpr int kNandemoKeyPagesPerPage = 2;
constexpr int kNandemoKeysPerKeyPage = 16;
constexpr int kMyFirstNumber = 980;
constexpr int kMyEntries = 20;
constexpr int kGroupCount = 8;
const char kIndexPage[] = "16tansyuku.html";

// Code letters offered for a one-touch key: value, caption. The empty letter keeps a
// function-code key as it is; "B" clears it to function 000.
// clang-format off
const char* const kKeyLetters[][2] = {
    {"", "（変更なし）"}, {"B", "機能なし"}, {"A", "登録なし"},  {"1", "短縮"},
    {"F", "内線ﾜﾝﾀｯﾁ"},  {"H", "ﾎﾞｯｸｽ"},   {"E", "ﾀﾞｲﾔﾙ"},    {"G", "ﾎﾞｲｽ"},
    {"C", "機能8xx"},    {"D", "機能9xx"},
};
// clang-format on

std::string Format(const char* format, int a, int b = 0, int c = 0, int d = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

// Collects one page with CR LF line ends.
struct Page {
  std::string text;
  void Line(const std::string& line) { text += line + "\r\n"; }
};

void Open(Page& p, const std::string& title, const char* action, const std::string& links = std::string()) {
  p.Line("<!DOCTYPE html>");
  p.Line("<html>");
  p.Line("<head>");
  p.Line("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">");
  p.Line("<title>" + title + "</title>");
  p.Line("</head>");
  p.Line("<body>");
  p.Line("<h1>" + title + "</h1>");
  p.Line(links.empty() ? std::string("<p><a href=\"") + kIndexPage + "\">一覧へ戻る</a></p>" : links);
  p.Line(std::string("<form method=\"post\" action=\"") + action + "\">");
}

void Close(Page& p) {
  p.Line("<p><input type=\"submit\" value=\"登録\"></p>");
  p.Line("</form>");
  p.Line("</body>");
  p.Line("</html>");
}

std::string PageName(const char* stem, int page) { return std::string(stem) + Format("_%02dm.html", page); }

void CommonPage(Page& p, int page) {
  int first = (page - 1) * kCommonEntriesPerPage;
  std::string name = PageName("16tansyuku", page);
  Open(p, PageTitleText(first, true), name.c_str());
  p.Line("<table border=\"1\">");
  p.Line("<tr><th>短縮番号</th><th>電話番号</th><th>名前（漢字）</th><th>名前（ｶﾅ）</th><th>グループ</th></tr>");
  for (int e = first; e < first + kCommonEntriesPerPage; ++e) {
    std::string row = Format("<tr><td>%03d</td>", e);
    row += Format("<td><input type=\"text\" name=\"s%03dn1\" size=\"26\" maxlength=\"24\"></td>", e);
    row += Format("<td><input type=\"text\" name=\"s%03dn2\" size=\"22\" maxlength=\"20\"></td>", e);
    row += Format("<td><input type=\"text\" name=\"s%03dn3\" size=\"22\" maxlength=\"20\"></td>", e);
    row += Format("<td><select name=\"s%03dn4\">", e);
    for (int g = 0; g < kGroupCount; ++g) row += Format("<option value=\"0%d\">%d</option>", g, g);
    row += "</select></td></tr>";
    p.Line(row);
  }
  p.Line("</table>");
  Close(p);
}

void MyPage(Page& p, int page) {
  int first = kFirstMyPosition + 2 * (page - 1);
  std::string name = PageName("17tel", page);
  Open(p, PageTitleText(first, false), name.c_str());
  for (int position = first; position < first + 2; ++position) {
    p.Line(Format("<h2>収容位置%03d</h2>", position));
    p.Line("<table border=\"1\">");
    p.Line("<tr><th>短縮番号</th><th>電話番号</th><th>名前（漢字）</th><th>名前（ｶﾅ）</th></tr>");
    for (int n = kMyFirstNumber; n < kMyFirstNumber + kMyEntries; ++n) {
      std::string row = Format("<tr><td>%03d</td>", n);
      row += Format("<td><input type=\"text\" name=\"t%03d_%03dn1\" size=\"26\" maxlength=\"24\"></td>", position, n);
      row += Format("<td><input type=\"text\" name=\"t%03d_%03dn2\" size=\"22\" maxlength=\"20\"></td>", position, n);
      row += Format("<td><input type=\"text\" name=\"t%03d_%03dn3\" size=\"22\" maxlength=\"20\"></td></tr>", position,
                    n);
      p.Line(row);
    }
    p.Line("</table>");
  }
  Close(p);
}

std::string OneTouchTitle(int page) {
  return Format("ワンタッチキー[PAGE%d(収容位置%03d)]", page, kKeyPositions[page - 1]);
}

void OneTouchPage(Page& p, int page) {
  int position = kKeyPositions[page - 1];
  std::string name = PageName("19one", page);
  Open(p, OneTouchTitle(page), name.c_str());
  p.Line("<table border=\"1\">");
  p.Line("<tr><th>キー</th><th>種別</th><th>番号</th><th>現在の登録</th></tr>");
  for (int key = 1; key <= kOneTouchKeys; ++key) {
    std::string stem = Format("i92_%03d_%02d", position, key);
    std::string row = Format("<tr><td>%02d</td><td><select name=\"", key) + stem + "n1\">";
    for (const auto& letter : kKeyLetters)
      row += std::string("<option value=\"") + letter[0] + "\">" + letter[1] + "</option>";
    row += "</select></td>";
    row += "<td><input type=\"text\" name=\"" + stem + "n2\" size=\"4\" maxlength=\"3\"></td>";
    row += "<td><input type=\"text\" name=\"" + stem + "n3\" size=\"18\" disabled></td></tr>";
    p.Line(row);
  }
  p.Line("</table>");
  Close(p);
}

std::string NandemoTitle(int page) {
  int position = kKeyPositions[(page - 1) / 4];
  int firstKeyPage = kNandemoKeyPagesPerPage * ((page - 1) % 4) + 1;
  return Format("なんでもキー[PAGE%d(収容位置%03d ページ%d,%d)]", page, position, firstKeyPage, firstKeyPage + 1);
}

void NandemoPage(Page& p, int page) {
  int position = kKeyPositions[(page - 1) / 4];
  int firstKeyPage = kNandemoKeyPagesPerPage * ((page - 1) % 4) + 1;
  std::string name = PageName("18nandemo", page);
  Open(p, NandemoTitle(page), name.c_str());
  for (int keyPage = firstKeyPage; keyPage < firstKeyPage + kNandemoKeyPagesPerPage; ++keyPage) {
    p.Line(Format("<h2>ページ%d</h2>", keyPage));
    p.Line("<table border=\"1\">");
    p.Line("<tr><th>キー</th><th>登録（種別_番号）</th><th>現在の登録</th></tr>");
    for (int key = 1; key <= kNandemoKeysPerKeyPage; ++key) {
      std::string stem = Format("i14_%03d_%d%02d", position, keyPage, key);
      std::string row = Format("<tr><td>%02d</td>", key);
      row += "<td><input type=\"text\" name=\"" + stem + "n1\" size=\"6\" maxlength=\"5\"></td>";
      row += "<td><input type=\"text\" name=\"" + stem + "n2\" size=\"18\" disabled></td></tr>";
      p.Line(row);
    }
    p.Line("</table>");
  }
  Close(p);
}

constexpr int kDisplaySize = 24;

// The digits a box takes, as the decoder checks them: 0-9 only, between the field's minimum
// (at least one) and maximum; trailing blanks are a shown value's padding.
std::string DigitPattern(const SettingsControl& c) {
  int least = c.minDigits > 0 ? c.minDigits : 1;
  std::string count = least == c.maxDigits ? Format("{%d}", least) : Format("{%d,%d}", least, c.maxDigits);
  return "[0-9]" + count + " *";
}

std::string ControlHtml(const SettingsControl& c) {
  const std::string name = "name=\"" + c.name + "\"";
  switch (c.kind) {
    case SettingsControlKind::Text:
      return "<input type=\"text\" " + name + Format(" size=\"%d\" maxlength=\"%d\"", c.maxDigits + 2, c.maxDigits) +
             " inputmode=\"numeric\" pattern=\"" + DigitPattern(c) + "\">";
    case SettingsControlKind::Display:
      return "<input type=\"text\" " + name + Format(" size=\"%d\" disabled>", kDisplaySize);
    case SettingsControlKind::Flag:
      return "<label><input type=\"radio\" " + name + " value=\"1\">1</label> <label><input type=\"radio\" " + name +
             " value=\"0\">0</label>";
    case SettingsControlKind::Select: {
      std::string html = "<select " + name + "><option value=\"\">－</option>";
      for (const std::string& v : c.values) html += "<option value=\"" + v + "\">" + v + "</option>";
      return html + "</select>";
    }
    case SettingsControlKind::Check:
      return "<label><input type=\"checkbox\" " + name + " value=\"" + c.values[0] + "\">実行</label>";
  }
  return std::string();
}

// A control with its caption in front, where it has one.
std::string CaptionedHtml(const SettingsControl& c) {
  return (c.caption.empty() ? std::string() : EscapeHtml(c.caption) + " ") + ControlHtml(c);
}

// False when the page lists a command that is neither set here nor keyed on a telephone.
bool SettingsPage(Page& p, int index) {
  bool ok = true;
  const SettingsPageCommands& page = SettingsPageTable[index];
  std::string name = SettingsPageName(page.stem, page.page);
  std::string links = "<p>";
  if (index > 0) {
    const SettingsPageCommands& before = SettingsPageTable[index - 1];
    links += "<a href=\"" + SettingsPageName(before.stem, before.page) + "\">前のページ</a> ";
  }
  links += std::string("<a href=\"") + kIndexPage + "\">一覧へ戻る</a>";
  if (index + 1 < kSettingsPageCount) {
    const SettingsPageCommands& after = SettingsPageTable[index + 1];
    links += " <a href=\"" + SettingsPageName(after.stem, after.page) + "\">次のページ</a>";
  }
  Open(p, SettingsPageTitle(page.stem, page.page), name.c_str(), links + "</p>");
  p.Line("<table border=\"1\">");
  p.Line("<tr><th>コマンド</th><th>内容</th><th>アドレス</th><th>設定</th></tr>");
  for (const std::string& number : SettingsPageCommandList(page)) {
    SettingsCommandLayout layout = LayOutSettingsCommand(number);
    for (const std::string& problem : layout.problems)
      std::fprintf(stderr, "make_pages: *%s: %s\n", number.c_str(), problem.c_str());
    std::string span = layout.rows.size() > 1 ? Format(" rowspan=\"%d\"", static_cast<int>(layout.rows.size())) : "";
    std::string head = "<td" + span + ">*" + number + "</td><td" + span + ">" + EscapeHtml(layout.label) + "</td>";
    if (layout.state == SettingsCommandState::NotOffered) {
      // A page must not show a command the engine refuses: the page table is wrong.
      std::fprintf(stderr, "make_pages: *%s on %s is not offered\n", number.c_str(), name.c_str());
      ok = false;
      continue;
    }
    if (layout.state == SettingsCommandState::KeypadOnly) {
      p.Line("<tr>" + head + "<td></td><td>電話機のキー操作で設定します</td></tr>");
      continue;
    }
    bool first = true;
    for (const SettingsRow& row : layout.rows) {
      std::string controls, twins;
      for (const SettingsControl& c : row.controls) {
        if (!controls.empty()) controls += ' ';
        controls += CaptionedHtml(c);
        if (HasShownTwin(c)) twins.append("<input type=\"hidden\" name=\"").append(ShownTwinName(c.name)).append("\">");
      }
      controls += twins;
      std::string line = "<tr>";
      if (first) line += head;
      p.Line(line + "<td>" + row.address + "</td><td>" + controls + "</td></tr>");
      first = false;
    }
  }
  p.Line("</table>");
  Close(p);
  return ok;
}

void IndexPage(Page& p) {
  p.Line("<!DOCTYPE html>");
  p.Line("<html>");
  p.Line("<head>");
  p.Line("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">");
  p.Line("<title>電話帳データの編集</title>");
  p.Line("</head>");
  p.Line("<body>");
  p.Line("<h1>電話帳データの編集</h1>");
  auto links = [&](const char* heading, const char* stem, int pages, auto title) {
    p.Line(std::string("<h2>") + heading + "</h2>");
    p.Line("<ul>");
    for (int page = 1; page <= pages; ++page)
      p.Line("<li><a href=\"" + PageName(stem, page) + "\">" + title(page) + "</a></li>");
    p.Line("</ul>");
  };
  links("共通電話帳", "16tansyuku", kCommonPageCount,
        [](int page) { return PageTitleText((page - 1) * kCommonEntriesPerPage, true); });
  links("マイ電話帳", "17tel", kMyPageCount,
        [](int page) { return PageTitleText(kFirstMyPosition + 2 * (page - 1), false); });
  links("ワンタッチキー", "19one", kOneTouchPages, OneTouchTitle);
  links("なんでもキー", "18nandemo", kNandemoPages, NandemoTitle);
  for (const SettingsTopic& topic : SettingsTopics) {
    const char* stem = topic.stem;
    links(topic.title, stem, topic.pages, [stem](int page) { return SettingsPageTitle(stem, page); });
  }
  p.Line("</body>");
  p.Line("</html>");
}

bool Write(const std::string& folder, const std::string& name, const Page& p) {
  std::string path = folder + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "cannot create %s\n", path.c_str());
    return false;
  }
  bool ok = std::fwrite(p.text.data(), 1, p.text.size(), f) == p.text.size();
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_pages FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];
  bool ok = true;
  struct Kind {
    const char* stem;
    int pages;
    void (*build)(Page&, int);
  };
  const Kind kinds[] = {
      {"16tansyuku", kCommonPageCount, CommonPage},
      {"17tel", kMyPageCount, MyPage},
      {"19one", kOneTouchPages, OneTouchPage},
      {"18nandemo", kNandemoPages, NandemoPage},
  };
  for (const Kind& kind : kinds) {
    for (int page = 1; page <= kind.pages; ++page) {
      Page p;
      kind.build(p, page);
      ok = Write(folder, PageName(kind.stem, page), p) && ok;
    }
  }
  for (int i = 0; i < kSettingsPageCount; ++i) {
    Page p;
    ok = SettingsPage(p, i) && ok;
    ok = Write(folder, SettingsPageName(SettingsPageTable[i].stem, SettingsPageTable[i].page), p) && ok;
  }
  Page index;
  IndexPage(index);
  ok = Write(folder, kIndexPage, index) && ok;
  return ok ? 0 : 1;
}
