// Reads one of the main unit's XML files through the system's COM XML DOM (Windows build).
// The file's bytes are decoded here, CP932 for every Shift_JIS name, and handed to the DOM as
// text: the DOM's own decoder may refuse a Shift_JIS declaration and would lose the vendor
// characters of CP932 (circled digits and the like).
#include "unitlink/xml_doc_reader.h"

#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
#include <msxml2.h>
#include <objbase.h>
#include <oleauto.h>

#include <cwchar>
#include <cwctype>
#include <deque>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/win32/wide.h"
#include "unitlink/device_http.h"
#include "unitlink/trace.h"
#include "unitlink/xml_prolog.h"

// The parsed document and the nodes handed out, in this reader's own terms.
struct XmlDomNode {
  IXMLDOMNode* node = nullptr;
};

struct XmlDomDocument {
  explicit XmlDomDocument(IXMLDOMDocument2* d) : doc(d) {}
  XmlDomDocument(const XmlDomDocument&) = delete;
  XmlDomDocument& operator=(const XmlDomDocument&) = delete;
  ~XmlDomDocument() {
    for (XmlDomNode& n : nodes) n.node->Release();
    doc->Release();
  }
  IXMLDOMDocument2* doc;
  std::deque<XmlDomNode> nodes;  // stable addresses for the lists' node pointers
};

namespace {

constexpr UINT kLatin1CodePage = 28591;
constexpr UINT kAsciiCodePage = 20127;

// The version-independent DOMDocument class, and its 6.0 class for a system whose
// version-independent class cannot prohibit DTDs.
constexpr CLSID kDomDocumentClass = {0xF6D90F11, 0x9C73, 0x11D3, {0xB3, 0x2E, 0x00, 0xC0, 0x4F, 0x99, 0x0B, 0xB4}};
constexpr CLSID kDomDocument60Class = {0x88D96A05, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
constexpr IID kDomDocument2Interface = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
constexpr IID kUnknownInterface = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr DWORD kClassContexts = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;
constexpr wchar_t kProhibitDtdProperty[] = L"ProhibitDTD";

// The code page of the declared encoding; 0 for one this reader does not decode.
UINT CodePageOf(const std::string& encoding) {
  if (IsShiftJisName(encoding)) return platform::win32::kCodePage932;
  const std::string lower = devicehttp::ToLower(encoding);
  if (lower.empty() || lower == "utf-8" || lower == "utf8") return CP_UTF8;
  if (lower == "iso-8859-1" || lower == "latin1") return kLatin1CodePage;
  if (lower == "us-ascii" || lower == "ascii") return kAsciiCodePage;
  return 0;
}

bool Decode(const std::string& bytes, UINT code_page, std::wstring& out) {
  out.clear();
  if (bytes.empty()) return true;
  const int n = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                    nullptr, 0);
  if (n <= 0) return false;
  out.resize(static_cast<size_t>(n));
  MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
  return true;
}

std::wstring Wide(const std::string& cp932) {
  std::wstring out;
  // A name the program built itself; failing that, a lenient conversion.
  if (!platform::win32::Cp932ToWide(cp932, out))
    out = platform::win32::LenientWide(platform::win32::kCodePage932, cp932);
  return out;
}

std::string Narrow(const wchar_t* text, UINT length) {
  if (text == nullptr || length == 0) return "";
  return platform::win32::LenientNarrow(platform::win32::kCodePage932, std::wstring(text, length));
}

// Takes a BSTR the DOM handed over, as CP932.
std::string TakeText(BSTR text) {
  std::string out = Narrow(text, text != nullptr ? SysStringLen(text) : 0);
  SysFreeString(text);
  return out;
}

// Line ends as an XML parser sees them: CR LF and a lone CR become LF.
std::wstring NormaliseLineEnds(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r') {
      out.push_back(L'\n');
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

bool StartsAt(const std::wstring& text, size_t at, const wchar_t* prefix) {
  return text.compare(at, std::wcslen(prefix), prefix) == 0;
}

// Drops the XML declaration (the text is decoded already, its encoding name no longer holds)
// and tells whether a document type declaration comes before the root element: such a
// document is refused whatever the DOM's own setting does.
bool PrepareProlog(std::wstring& text) {
  if (StartsAt(text, 0, L"<?xml") && text.size() > 5 && std::iswspace(text[5])) {
    const size_t end = text.find(L"?>");
    if (end == std::wstring::npos) return false;
    text.erase(0, end + 2);
  }
  size_t at = 0;
  for (;;) {
    while (at < text.size() && std::iswspace(text[at])) ++at;
    if (StartsAt(text, at, L"<!DOCTYPE")) return false;
    size_t end = std::wstring::npos;
    if (StartsAt(text, at, L"<?")) {
      end = text.find(L"?>", at);
      if (end != std::wstring::npos) end += 2;
    } else if (StartsAt(text, at, L"<!--")) {
      end = text.find(L"-->", at);
      if (end != std::wstring::npos) end += 3;
    } else {
      return true;
    }
    if (end == std::wstring::npos) return true;  // not well-formed: the DOM says so
    at = end;
  }
}

// Creates the class and sets it up for network input: synchronous, no DTD, no external
// resolution, no validation, every character of an element's text kept (the ends are trimmed
// by the node's text). Null with `hr` set when any step fails.
IXMLDOMDocument2* CreateDocument(const CLSID& cls, HRESULT& hr) {
  IUnknown* unknown = nullptr;
  hr = CoCreateInstance(cls, nullptr, kClassContexts, kUnknownInterface, reinterpret_cast<void**>(&unknown));
  if (FAILED(hr)) return nullptr;
  OleRun(unknown);
  IXMLDOMDocument2* doc = nullptr;
  hr = unknown->QueryInterface(kDomDocument2Interface, reinterpret_cast<void**>(&doc));
  unknown->Release();
  if (FAILED(hr)) return nullptr;
  VARIANT prohibit;
  VariantInit(&prohibit);
  prohibit.vt = VT_BOOL;
  prohibit.boolVal = VARIANT_TRUE;
  BSTR property = SysAllocString(kProhibitDtdProperty);
  hr = doc->setProperty(property, prohibit);
  SysFreeString(property);
  if (SUCCEEDED(hr)) hr = doc->put_async(VARIANT_FALSE);
  if (SUCCEEDED(hr)) hr = doc->put_resolveExternals(VARIANT_FALSE);
  if (SUCCEEDED(hr)) hr = doc->put_validateOnParse(VARIANT_FALSE);
  if (SUCCEEDED(hr)) hr = doc->put_preserveWhiteSpace(VARIANT_TRUE);
  if (FAILED(hr)) {
    doc->Release();
    return nullptr;
  }
  return doc;
}

std::string SystemMessage(HRESULT hr) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = TrimBlanks(Narrow(text, n));
  if (text != nullptr) LocalFree(text);
  return out;
}

std::string ErrorInfoDescription() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return "";
  BSTR description = nullptr;
  info->GetDescription(&description);
  info->Release();
  return TakeText(description);
}

}  // namespace

std::string CXmlNode::Text() const {
  if (node_ == nullptr) return "";
  BSTR text = nullptr;
  if (FAILED(node_->node->get_text(&text))) return "";
  return TrimBlanks(TakeText(text));
}

int CXmlDocReader::Load(const std::string& path) {
  path_ = path;
  doc_.reset();
  if (path.size() > kMaxPathChars) return 0;

  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return 0;
  const std::string encoding = DeclaredEncoding(bytes);
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  const UINT code_page = CodePageOf(encoding);
  std::wstring text;
  if (code_page == 0 || !Decode(bytes, code_page, text)) {
    TraceSink("ErrorCode=%05d %s(%s)", 0, encoding.c_str(), path.c_str());
    return 0;
  }
  text = NormaliseLineEnds(text);
  if (!PrepareProlog(text)) {
    TraceSink("ErrorCode=%05d %s(%s)", 0, "DOCTYPE", path.c_str());
    return 0;
  }

  // COM on this thread; a thread that already chose the other apartment model has COM too.
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(init) && init != RPC_E_CHANGED_MODE) return 0;

  HRESULT hr = S_OK;
  IXMLDOMDocument2* doc = CreateDocument(kDomDocumentClass, hr);
  if (doc == nullptr) doc = CreateDocument(kDomDocument60Class, hr);
  if (doc == nullptr) {
    errorCode_ = static_cast<int>(hr);
    errorDescription_ = ErrorInfoDescription();
    errorMessage_ = SystemMessage(hr);
    return 0;
  }
  BSTR source = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  VARIANT_BOOL loaded = VARIANT_FALSE;
  hr = doc->loadXML(source, &loaded);
  SysFreeString(source);
  if (FAILED(hr)) {
    errorCode_ = static_cast<int>(hr);
    errorDescription_ = ErrorInfoDescription();
    errorMessage_ = SystemMessage(hr);
    doc->Release();
    return 0;
  }
  if (loaded != VARIANT_TRUE) {
    long code = 0;
    std::string reason;
    IXMLDOMParseError* error = nullptr;
    if (SUCCEEDED(doc->get_parseError(&error)) && error != nullptr) {
      error->get_errorCode(&code);
      BSTR r = nullptr;
      error->get_reason(&r);
      reason = TakeText(r);
      error->Release();
    }
    TraceSink("ErrorCode=%05ld %s(%s)", code, reason.c_str(), path.c_str());
    doc->Release();
    return 0;
  }
  doc_ = std::make_shared<XmlDomDocument>(doc);
  return 1;
}

CXmlElementList CXmlDocReader::GetElementsByTagName(const std::string& name) const {
  CXmlElementList list;
  if (!doc_) return list;
  list.doc_ = doc_;
  BSTR tag = SysAllocString(Wide(name).c_str());
  IXMLDOMNodeList* found = nullptr;
  const HRESULT hr = doc_->doc->getElementsByTagName(tag, &found);
  SysFreeString(tag);
  if (FAILED(hr) || found == nullptr) return list;
  long length = 0;
  found->get_length(&length);
  for (long i = 0; i < length; ++i) {
    IXMLDOMNode* node = nullptr;
    if (FAILED(found->get_item(i, &node)) || node == nullptr) continue;
    doc_->nodes.push_back(XmlDomNode{node});
    list.nodes_.push_back(&doc_->nodes.back());
  }
  found->Release();
  return list;
}

CXmlNode CXmlDocReader::GetDocumentElement() const {
  if (!doc_) return CXmlNode();
  IXMLDOMElement* root = nullptr;
  if (FAILED(doc_->doc->get_documentElement(&root)) || root == nullptr) return CXmlNode();
  doc_->nodes.push_back(XmlDomNode{root});
  return CXmlNode(doc_, &doc_->nodes.back());
}

std::string CXmlDocReader::GetBaseName(const CXmlNode& node) const {
  if (node.IsNull()) return "";
  BSTR name = nullptr;
  if (FAILED(node.node_->node->get_baseName(&name))) return "";
  return TakeText(name);
}

bool CXmlDocReader::HasChildNodes(const CXmlNode& node) const {
  if (node.IsNull()) return false;
  VARIANT_BOOL has = VARIANT_FALSE;
  return SUCCEEDED(node.node_->node->hasChildNodes(&has)) && has == VARIANT_TRUE;
}
