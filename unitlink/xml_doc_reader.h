// Reads one XML file of the main unit ("connection.xml", the pulled exchange files) and hands
// out its elements by tag name. Element lists and nodes keep the parsed document alive, so
// they stay valid after the reader is gone. Texts come out in CP932.
#pragma once
#include <memory>
#include <string>
#include <vector>

// Each reader's own parsed document and node: libxml2's on POSIX (xml_doc_reader_posix.cpp), the
// COM DOM's on Windows (xml_doc_reader_win32.cpp).
#ifdef _WIN32
struct XmlDomDocument;
struct XmlDomNode;
using XmlDocData = XmlDomDocument;
using XmlNodeData = XmlDomNode;
#else
struct _xmlDoc;
struct _xmlNode;
using XmlDocData = _xmlDoc;
using XmlNodeData = _xmlNode;
#endif

class CXmlNode {
 public:
  CXmlNode() = default;
  bool IsNull() const { return node_ == nullptr; }
  // The character data of the element and its descendants in document order, in CP932; the
  // line breaks inside are kept, white space at both ends is removed.
  std::string Text() const;

 private:
  friend class CXmlDocReader;
  friend class CXmlElementList;
  CXmlNode(std::shared_ptr<XmlDocData> doc, XmlNodeData* node) : doc_(std::move(doc)), node_(node) {}
  std::shared_ptr<XmlDocData> doc_;
  XmlNodeData* node_ = nullptr;
};

class CXmlElementList {
 public:
  int Length() const { return static_cast<int>(nodes_.size()); }
  // A null node outside 0 .. Length() - 1.
  CXmlNode Item(int index) const {
    if (index < 0 || index >= Length()) return CXmlNode();
    return CXmlNode(doc_, nodes_[static_cast<size_t>(index)]);
  }

 private:
  friend class CXmlDocReader;
  std::shared_ptr<XmlDocData> doc_;
  std::vector<XmlNodeData*> nodes_;
};

class CXmlDocReader {
 public:
  CXmlDocReader() = default;
  virtual ~CXmlDocReader() = default;
  CXmlDocReader(const CXmlDocReader&) = delete;
  CXmlDocReader& operator=(const CXmlDocReader&) = delete;

  // 1 when the file was read and parsed, 0 when it is missing, unreadable, not well-formed or
  // its path is too long.
  int Load(const std::string& path);
  // The elements of that qualified tag name in document order (empty before a good load).
  CXmlElementList GetElementsByTagName(const std::string& name) const;

  // ---- Part of the reader's interface; no flow calls these ----
  CXmlNode GetDocumentElement() const;
  std::string GetBaseName(const CXmlNode& node) const;
  bool HasChildNodes(const CXmlNode& node) const;
  const std::string& Path() const { return path_; }
  // Set only when the parser itself could not be set up; a parse error leaves them alone.
  int ErrorCode() const { return errorCode_; }
  const std::string& ErrorDescription() const { return errorDescription_; }
  const std::string& ErrorMessage() const { return errorMessage_; }

 private:
  std::string path_;
  std::shared_ptr<XmlDocData> doc_;
  int errorCode_ = 0;
  std::string errorDescription_;
  std::string errorMessage_;
};
