// Reads one of the main unit's XML files through libxml2 and hands out its elements by tag name.
#include "unitlink/xml_doc_reader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/text.h"
#include "unitlink/trace.h"
#include "unitlink/xml_prolog.h"

namespace {

// The main unit declares its files as Shift_JIS but uses the vendor characters of CP932
// (circled digits and the like), so every Shift_JIS name is read as CP932.
constexpr const char* kParseEncoding = "CP932";

// Network input: no DTD loading, no entity substitution, no network access.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

void InitParserOnce() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

std::string QualifiedName(const xmlNode* node) {
  std::string name = reinterpret_cast<const char*>(node->name);
  if (node->ns != nullptr && node->ns->prefix != nullptr) {
    name = std::string(reinterpret_cast<const char*>(node->ns->prefix)) + ":" + name;
  }
  return name;
}

void CollectElements(xmlNode* node, const std::string& name, std::vector<xmlNode*>& out) {
  for (xmlNode* n = node; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (QualifiedName(n) == name) out.push_back(n);
    CollectElements(n->children, name, out);
  }
}

}  // namespace

std::string CXmlNode::Text() const {
  if (node_ == nullptr) return "";
  xmlChar* content = xmlNodeGetContent(node_);
  if (content == nullptr) return "";
  const std::string utf8 = reinterpret_cast<const char*>(content);
  xmlFree(content);
  return TrimBlanks(platform::Utf8ToCp932(utf8));
}

int CXmlDocReader::Load(const std::string& path) {
  path_ = path;
  doc_.reset();
  if (path.size() > kMaxPathChars) return 0;

  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || text.size() > static_cast<size_t>(INT_MAX)) return 0;

  InitParserOnce();
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (ctxt == nullptr) {
    errorCode_ = -1;
    errorDescription_ = "parser context";
    errorMessage_ = "out of memory";
    return 0;
  }
  // A Shift_JIS declaration is overridden by CP932; anything else is left to the parser.
  const bool sjis = IsShiftJisName(DeclaredEncoding(text));
  const int options = kParseOptions | (sjis ? XML_PARSE_IGNORE_ENC : 0);
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), nullptr,
                                    sjis ? kParseEncoding : nullptr, options);
  const bool wellFormed = ctxt->wellFormed != 0;
  if (doc == nullptr || !wellFormed) {
    const xmlError* err = xmlCtxtGetLastError(ctxt);
    TraceSink("ErrorCode=%05d %s(%s)", err ? err->code : 0, err && err->message ? err->message : "", path.c_str());
    if (doc != nullptr) xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    return 0;
  }
  xmlFreeParserCtxt(ctxt);
  doc_.reset(doc, xmlFreeDoc);
  return 1;
}

CXmlElementList CXmlDocReader::GetElementsByTagName(const std::string& name) const {
  CXmlElementList list;
  if (!doc_) return list;
  list.doc_ = doc_;
  CollectElements(xmlDocGetRootElement(doc_.get()), platform::Cp932ToUtf8(name), list.nodes_);
  return list;
}

CXmlNode CXmlDocReader::GetDocumentElement() const {
  if (!doc_) return CXmlNode();
  return CXmlNode(doc_, xmlDocGetRootElement(doc_.get()));
}

std::string CXmlDocReader::GetBaseName(const CXmlNode& node) const {
  if (node.IsNull()) return "";
  return platform::Utf8ToCp932(reinterpret_cast<const char*>(node.node_->name));
}

bool CXmlDocReader::HasChildNodes(const CXmlNode& node) const {
  return !node.IsNull() && node.node_->children != nullptr;
}
