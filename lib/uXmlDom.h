#pragma once
// The program's XML document object model: a thin layer over libxml2 and
// libxslt with the semantics the rest of the program was written against.
//
// - Documents own their nodes. A node handle (TXmlNode) is a light reference
//   that keeps its document alive; copying a handle never copies the node.
// - Text is always set as text, never parsed as markup.
// - On load, whitespace-only text nodes are dropped unless preserveWhiteSpace
//   is set or xml:space="preserve" is in scope; text() trims leading and
//   trailing whitespace under the same rule.
// - XPath 1.0 selection. A prefixed name in a query ("w:p") matches the
//   elements and attributes written with that qualified name, without any
//   namespace registration; prefixes listed in the "SelectionNamespaces"
//   property match by namespace URI instead.
// - XSLT 1.0 with the EXSLT functions, and msxsl:node-set (namespace
//   urn:schemas-microsoft-com:xslt) as an alias of the node-set function.
// - Parsing never touches the network, never loads external entities or DTDs,
//   and refuses documents whose entities expand beyond a fixed budget,
//   whose elements nest deeper than kXmlMaxElementDepth, have more than
//   kXmlMaxAttributes attributes (TXmlInputScan) or more than
//   kXmlMaxNamespaces namespace declarations in scope, or that have more
//   than kXmlMaxNodes nodes, the nodes of expanded entities counted where
//   they land. A document may be
//   told to refuse any document type declaration (prohibitDtd); one that
//   accepts large text nodes always does.
//   Stylesheets can read or write neither files nor the network (a
//   stylesheet file may read the files below its own folder). msxsl:script
//   is refused.
//
// Lists (childNodes, selectNodes) are snapshots taken when they are asked
// for. Namespace declarations are not listed as attributes, but
// getAttribute/setAttribute/removeAttribute accept "xmlns" and "xmlns:p".
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "uExceptions.h"

CALVANE_DECLARE_EXCEPTION(EXmlError, Exception)

struct _xmlNode;
struct _xmlDoc;
class TXmlStore;
struct TXmlDocData;
class TXmlDocument;
class TXmlNodeList;
class TXmlNamedNodeMap;

// Node types with the numbers of the classic DOM.
enum TXmlNodeType {
  ntInvalid = 0,
  ntElement = 1,
  ntAttribute = 2,
  ntText = 3,
  ntCData = 4,
  ntEntityReference = 5,
  ntEntity = 6,
  ntProcessingInstruction = 7,
  ntComment = 8,
  ntDocument = 9,
  ntDocumentType = 10,
  ntDocumentFragment = 11,
  ntNotation = 12
};

// The deepest nesting of elements a load accepts, as the library's own
// default.
constexpr int kXmlMaxElementDepth = 256;
// The most attributes one element may have, its namespace declarations and
// the defaults its document type declares for its element type included:
// the library's check for duplicates takes time with the square of their
// number. Messages carry a handful, a root with its namespace declarations
// a few dozen.
constexpr int kXmlMaxAttributes = 256;
// The most namespace declarations in scope at an element: the library looks
// up every name of every element through all of them. A message's root
// declares a few dozen.
constexpr int kXmlMaxNamespaces = 256;
// The most nodes (elements, attributes, texts, comments and the like) a
// load gives, those the expansion of entities makes included: a node takes
// dozens of times the bytes it is written in.
constexpr int kXmlMaxNodes = 1000000;

// Why the last load failed. errorCode is 0 after a successful load.
struct TXmlParseError {
  int errorCode = 0;
  // The text broke a rule against hostile input (a DOCTYPE where none is
  // allowed, nesting too deep, too many attributes, entities expanding too
  // far) rather than not being well-formed.
  bool refused = false;
  // The bytes are not valid in the encoding the text declares (or implies),
  // or that encoding is unknown.
  bool badEncoding = false;
  int line = 0;     // 1-based line of the error
  int linepos = 0;  // 1-based position in that line
  int filepos = 0;  // 0-based character offset in the text, when known
  QString reason;   // the parser's message
  QString srcText;  // the text of the line with the error
  QString url;      // the file name for load(), else empty
};

class TXmlNode {
 public:
  TXmlNode() = default;
  TXmlNode(const TXmlNode& other);
  TXmlNode(TXmlNode&& other) noexcept;
  TXmlNode& operator=(const TXmlNode& other);
  TXmlNode& operator=(TXmlNode&& other) noexcept;
  ~TXmlNode();

  bool isNull() const { return node() == nullptr; }
  explicit operator bool() const { return !isNull(); }
  // Two handles are equal when they refer to the same node (or are both null).
  friend bool operator==(const TXmlNode& a, const TXmlNode& b) { return a.node() == b.node(); }
  friend bool operator!=(const TXmlNode& a, const TXmlNode& b) { return !(a == b); }

  // --- identity ------------------------------------------------------------
  // Reading from a null handle gives empty values; changing it raises EXmlError.
  TXmlNodeType nodeType() const;
  // The qualified name as written ("w:p"); "#text", "#cdata-section",
  // "#comment", "#document" for the nameless kinds.
  QString nodeName() const;
  QString localName() const;  // without prefix
  QString baseName() const { return localName(); }
  QString prefix() const;
  QString namespaceURI() const;

  // --- content ---------------------------------------------------------------
  // The text of the node and its descendants (text and CDATA), trimmed of
  // leading and trailing whitespace unless whitespace is preserved.
  QString text() const;
  // The same text untrimmed, as UTF-8 bytes: a large text (a file in
  // base64) is read without a copy in UTF-16.
  QByteArray textUtf8() const;
  // Replaces the content by one text node holding value literally ("<" stays
  // a character; characters XML 1.0 forbids are left out). An empty value
  // leaves an element without children.
  void setText(const QString& value);
  // The untrimmed value of a text, CDATA, comment, processing instruction or
  // attribute node; empty for other kinds.
  QString nodeValue() const;
  void setNodeValue(const QString& value);
  // The node written as XML text (no declaration for elements); an element
  // carries the namespace declarations its names need.
  QString xml() const;

  // --- navigation --------------------------------------------------------------
  TXmlNode parentNode() const;  // null for attributes and documents
  TXmlNode firstChild() const;
  TXmlNode lastChild() const;
  TXmlNode previousSibling() const;
  TXmlNode nextSibling() const;
  TXmlNodeList childNodes() const;
  bool hasChildNodes() const;
  TXmlNamedNodeMap attributes() const;
  TXmlDocument ownerDocument() const;  // the document itself for a document

  // --- changes ---------------------------------------------------------------
  // Moves newChild (from this or any other document) to this node. A node of
  // another document moves with its subtree; handles to it stay valid.
  // Raises EXmlError on a null or illegal child (a node into itself, a
  // second document element, an attribute as child).
  TXmlNode appendChild(const TXmlNode& newChild);
  // Inserts before refChild (appends when refChild is null).
  TXmlNode insertBefore(const TXmlNode& newChild, const TXmlNode& refChild);
  // Detaches child and returns it; it stays usable and may be inserted again.
  TXmlNode removeChild(const TXmlNode& child);
  // Puts newChild in oldChild's place and returns oldChild.
  TXmlNode replaceChild(const TXmlNode& newChild, const TXmlNode& oldChild);
  // A detached copy in the same document; deep copies the subtree too.
  TXmlNode cloneNode(bool deep) const;

  // --- element attributes --------------------------------------------------------
  // Attribute by qualified name as written; empty when missing.
  QString getAttribute(const QString& name) const;
  bool hasAttribute(const QString& name) const;
  void setAttribute(const QString& name, const QString& value);
  void removeAttribute(const QString& name);
  TXmlNode getAttributeNode(const QString& name) const;
  // Descendant elements with that qualified name ("*" for all), document order.
  TXmlNodeList getElementsByTagName(const QString& name) const;

  // --- XPath -----------------------------------------------------------------
  // Nodes selected by an XPath 1.0 expression with this node as context.
  // Raises EXmlError when the expression is invalid or selects no node-set.
  TXmlNodeList selectNodes(const QString& expression) const;
  // The first of them; null when nothing is selected.
  TXmlNode selectSingleNode(const QString& expression) const;

  // --- XSLT ------------------------------------------------------------------
  // Transforms this document or element by a stylesheet (a document or its
  // element) and returns the output as text. Raises EXmlError when the
  // stylesheet is invalid or the transformation fails.
  QString transformNode(const TXmlNode& stylesheet) const;
  // Transforms by a stylesheet file, which may include and import the files
  // below its own folder (it reads nothing else), and returns the output
  // bytes in the encoding its xsl:output names (UTF-8 when it names none).
  QByteArray transformNodeByFile(const QString& stylesheetFile) const;
  // The same with the output loaded into result (which is created when null).
  void transformNodeToObject(const TXmlNode& stylesheet, TXmlDocument& result) const;

 protected:
  TXmlNode(std::shared_ptr<TXmlStore> store, _xmlNode* node, TXmlDocData* docData);
  _xmlNode* node() const;

  std::shared_ptr<TXmlStore> FStore;
  _xmlNode* FNode = nullptr;          // the node, unless this stands for a document
  TXmlDocData* FDocData = nullptr;    // set when this handle stands for a document

  friend struct TXmlDomAccess;
};

// How the XML declaration is written when a document is saved.
enum class TXmlDeclaration {
  AsDocument,  // when the loaded text had one
  Always,
  Never
};

class TXmlDocument : public TXmlNode {
 public:
  // A null handle; see create().
  TXmlDocument() = default;
  // A new empty document (selection language "XSLPattern", whitespace not
  // preserved, as a fresh document of the original platform).
  static TXmlDocument create();

  // Replace the whole content. On failure the document is empty, false is
  // returned and parseError() says why. Text given as a string is read as
  // characters: an encoding named in its declaration is ignored.
  bool loadXML(const QString& text);
  bool loadBytes(const QByteArray& bytes);
  bool load(const QString& fileName);
  TXmlParseError parseError() const;

  bool preserveWhiteSpace() const;
  void setPreserveWhiteSpace(bool value);  // applies to later loads
  // Whether later loads accept text nodes over 10,000,000 bytes (a file's
  // content in base64); off by default. Such a load refuses any document
  // type declaration (the library's switch for large text also lifts its
  // entity amplification check); the depth limit stays.
  bool largeText() const;
  void setLargeText(bool value);
  // Whether later loads refuse a document type declaration (messages from
  // outside: SOAP allows none); off by default.
  bool prohibitDtd() const;
  void setProhibitDtd(bool value);

  // "SelectionLanguage" ("XPath" or "XSLPattern"; both are evaluated as
  // XPath 1.0) and "SelectionNamespaces" ("xmlns:a='uri' xmlns:b='uri'").
  // Raises EXmlError for another name or a malformed namespace list.
  void setProperty(const QString& name, const QString& value);
  QString getProperty(const QString& name) const;

  TXmlNode documentElement() const;
  // Replaces the document element (or sets it when there is none).
  void setDocumentElement(const TXmlNode& element);

  // New detached nodes of this document. Names are qualified names; a prefix
  // is bound when the node is inserted where that prefix is declared.
  // Raises EXmlError on an invalid name.
  TXmlNode createElement(const QString& name);
  // An element or attribute in a namespace (declared on it when needed).
  TXmlNode createNode(TXmlNodeType type, const QString& name, const QString& namespaceURI);
  TXmlNode createTextNode(const QString& data);
  TXmlNode createCDATASection(const QString& data);
  TXmlNode createComment(const QString& data);
  TXmlNode createAttribute(const QString& name);

  // Whether the loaded text started with an XML declaration.
  bool hasXmlDeclaration() const;
  // The document as text (a declaration without encoding when asked for);
  // each top-level node is followed by CR LF.
  QString toText(TXmlDeclaration declaration = TXmlDeclaration::AsDocument) const;
  // The document as bytes in the given encoding ("UTF-8", "ISO-8859-1",
  // "windows-1252", ...); characters the encoding lacks become references.
  QByteArray toBytes(TXmlDeclaration declaration = TXmlDeclaration::AsDocument,
                     const QString& encoding = QString()) const;
  // Writes toBytes() to the file (through a temporary file). An empty
  // encoding means the one of the loaded declaration, else UTF-8.
  // Raises EXmlError when the file cannot be written.
  void save(const QString& fileName, TXmlDeclaration declaration = TXmlDeclaration::AsDocument,
            const QString& encoding = QString()) const;

 private:
  friend struct TXmlDomAccess;
  explicit TXmlDocument(const TXmlNode& node) : TXmlNode(node) {}
};

// A snapshot list of nodes.
class TXmlNodeList {
 public:
  TXmlNodeList() = default;
  explicit TXmlNodeList(std::vector<TXmlNode> items) : FItems(std::move(items)) {}
  int length() const { return static_cast<int>(FItems.size()); }
  // Null when index is out of range.
  TXmlNode item(int index) const;
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  std::vector<TXmlNode> FItems;
};

// The attributes of one element, read live.
class TXmlNamedNodeMap {
 public:
  TXmlNamedNodeMap() = default;
  explicit TXmlNamedNodeMap(TXmlNode element) : FElement(std::move(element)) {}
  int length() const;
  TXmlNode item(int index) const;
  // By qualified name as written; null when missing.
  TXmlNode getNamedItem(const QString& name) const;
  // By local name and namespace URI (empty for none); null when missing.
  TXmlNode getQualifiedItem(const QString& localName, const QString& namespaceURI) const;
  // Adds an attribute node (moving it when it belongs elsewhere), replacing
  // one with the same name; returns the replaced one or null.
  TXmlNode setNamedItem(const TXmlNode& attribute);
  TXmlNode removeNamedItem(const QString& name);

 private:
  TXmlNode FElement;
};

// Parses outside XML into a bare libxml2 document under the same guard as
// TXmlDocument's loads: at most kXmlMaxElementDepth levels,
// kXmlMaxAttributes attributes per element, kXmlMaxNamespaces namespace
// declarations in scope and kXmlMaxNodes nodes, no text node over
// 10,000,000 bytes unless options hold XML_PARSE_HUGE, and no document type
// declaration when prohibitDtd is set or options hold XML_PARSE_HUGE. The
// parse ends at the first error that makes the document not well-formed.
// Entities are left to the options. Null on failure, with reason, line and
// column set when the guard stopped the parse (else the library's errors
// went to its handler). The caller frees the document with xmlFreeDoc.
_xmlDoc* ReadXmlGuarded(const QByteArray& bytes, const char* url, const char* encoding, int options,
                        bool prohibitDtd, QString& reason, int& line, int& column);
