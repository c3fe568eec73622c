// Renders an editing page: the template's form controls get the current values (text boxes
// their value, radio buttons and check boxes "checked", options "selected").
#pragma once
#include <cstddef>
#include <string>

#include "platform/ui.h"

// Largest template accepted (the page buffer, less its terminating zero).
constexpr size_t kPageBufferSize = 1024000;
constexpr int kControlValueCount = 5;
constexpr size_t kControlValueSize = 32;
constexpr int kValueCacheEntries = 720;

// Token kinds of the page scanner.
enum HtmlTokenKind {
  kTokenEnd = 0,
  kTokenWord = 1,
  kTokenSpace = 2,
  kTokenQuoted = 3,
  kTokenComment = 4,
  kTokenTagEnd = 5,
  kTokenChar = -1,
};

// The next token at `pos`: its kind, and the position after it (npos at the end).
size_t NextHtmlToken(const std::string& text, size_t pos, int& kind);
// The first position at or after `pos` holding white space or ">".
size_t SkipToBlankOrTagEnd(const std::string& text, size_t pos);

// The SHOW query of an "h" control name.
std::string QueryCommandFromName(const std::string& name);
// The current values of a control name: their number, or -1 when the name gives none.
int CurrentControlValues(const std::string& name, std::string values[kControlValueCount]);

// Writes the page with every control filled in. Returns 0 at the end of the template. Part of
// the filler's interface; no flow calls it.
int FillFormPage(const std::string& text, std::string& out);

// "&", double quote, "<" and ">" as character references.
std::string EscapeHtml(const std::string& text);
// Every line ends in CR LF: a lone LF gets its CR, an existing CR LF stays as it is.
std::string WithCrLfLineEnds(const std::string& text);

// What a render needs from its server.
struct RenderContext {
  std::string documentRoot;   // ends with '/'
  int* postedFlag = nullptr;  // set after a phone-book post, cleared here
  platform::WindowHandle owner = platform::kNoWindow;
};

// Renders the template of the request path (backslash separators) into `page`: 1, or 0 when
// the template cannot be read or is too large.
int RenderTemplatePage(RenderContext& context, const std::string& requestPath, std::string& page);

// Puts `html` at the top of the rendered page's body (after its "<body>" tag, or first when it
// has none), its lines ended in CR LF as the page's are.
void PutAtTopOfBody(std::string& page, const std::string& html);

// Text of the close-failure message of a template ("%ld": the error code).
extern const char kTemplateCloseError[];
