// Stands in for the Windows XML reader until it is built: every load fails as an unreadable file.
#include "unitlink/xml_doc_reader.h"

std::string CXmlNode::Text() const { return ""; }

CXmlNode CXmlElementList::Item(int) const { return CXmlNode(); }

int CXmlDocReader::Load(const std::string& path) {
  path_ = path;
  doc_.reset();
  return 0;
}

CXmlElementList CXmlDocReader::GetElementsByTagName(const std::string&) const { return CXmlElementList(); }
CXmlNode CXmlDocReader::GetDocumentElement() const { return CXmlNode(); }
std::string CXmlDocReader::GetBaseName(const CXmlNode&) const { return ""; }
bool CXmlDocReader::HasChildNodes(const CXmlNode&) const { return false; }
