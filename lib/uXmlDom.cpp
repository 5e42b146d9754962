#include "uXmlDom.h"

#include <libexslt/exslt.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <libxslt/extensions.h>
#include <libxslt/extra.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "uXmlInputScan.h"

// ============================================================================
// Ownership
//
// A store owns documents, the detached nodes created from or removed from
// them, and loose namespace records of detached attributes. Handles share the
// store. When a node moves between documents of two stores, the stores merge:
// the one moved from forwards to the other, which takes over everything it
// owned, so every handle keeps the moved node alive.
//
// Nodes are never freed while a handle may reach them: each node counts the
// handles on it in its _private field, and a detached subtree is freed only
// when nothing in it is counted; otherwise it waits for the store to go.
// ============================================================================

struct TXmlDocData {
  xmlDocPtr Doc = nullptr;
  bool PreserveWhiteSpace = false;
  bool LargeText = false;
  bool ProhibitDtd = false;
  QString SelectionLanguage = QStringLiteral("XSLPattern");
  QString SelectionNamespaces;
  std::vector<std::pair<QByteArray, QByteArray>> Namespaces;  // prefix, URI
  bool HasDeclaration = false;
  TXmlParseError ParseError;
};

class TXmlStore : public std::enable_shared_from_this<TXmlStore> {
 public:
  ~TXmlStore();

  TXmlStore* Root() {
    TXmlStore* store = this;
    while (store->FForward) store = store->FForward.get();
    return store;
  }

  std::shared_ptr<TXmlStore> FForward;
  std::vector<std::unique_ptr<TXmlDocData>> FDocDatas;
  // Every document owned (current and replaced by a later load) -> its data.
  std::unordered_map<xmlDocPtr, TXmlDocData*> FDocIndex;
  // Detached top-level nodes (no parent) that the store must free.
  std::unordered_set<xmlNodePtr> FOrphans;
  std::vector<xmlNsPtr> FLooseNs;
};

namespace {

intptr_t HandleCount(xmlNodePtr node) { return reinterpret_cast<intptr_t>(node->_private); }

void FreeDetached(xmlNodePtr node) {
  if (node->type == XML_ATTRIBUTE_NODE)
    xmlFreeProp(reinterpret_cast<xmlAttrPtr>(node));
  else
    xmlFreeNode(node);
}

// Visits top and its descendants in document order (not attributes, not the
// content of entity references or of the document type). f returns false to
// skip a node's children. Iterative, so deep trees cannot exhaust the stack.
template <typename F>
void WalkSubtree(xmlNodePtr top, F f) {
  xmlNodePtr n = top;
  while (n) {
    const bool descend = f(n);
    if (descend && n->children && n->type != XML_ENTITY_REF_NODE && n->type != XML_DTD_NODE &&
        n->type != XML_ATTRIBUTE_NODE) {
      n = n->children;
      continue;
    }
    while (n != top && !n->next) n = n->parent;
    if (n == top) break;
    n = n->next;
  }
}

bool AttributeReferenced(xmlAttrPtr attr) {
  if (HandleCount(reinterpret_cast<xmlNodePtr>(attr)) > 0) return true;
  for (xmlNodePtr c = attr->children; c; c = c->next)
    if (HandleCount(c) > 0) return true;
  return false;
}

// Whether any handle refers to a node of the subtree.
bool SubtreeReferenced(xmlNodePtr top) {
  if (top->type == XML_ATTRIBUTE_NODE) return AttributeReferenced(reinterpret_cast<xmlAttrPtr>(top));
  bool referenced = false;
  WalkSubtree(top, [&](xmlNodePtr n) {
    if (referenced) return false;
    if (n->type != XML_DOCUMENT_NODE && HandleCount(n) > 0) referenced = true;
    if (n->type == XML_ELEMENT_NODE)
      for (xmlAttrPtr a = n->properties; a && !referenced; a = a->next)
        if (AttributeReferenced(a)) referenced = true;
    return !referenced;
  });
  return referenced;
}

}  // namespace

TXmlStore::~TXmlStore() {
  // Detached nodes first: freeing them may look at their document.
  std::vector<xmlNodePtr> orphans(FOrphans.begin(), FOrphans.end());
  for (xmlNodePtr node : orphans)
    if (!node->parent) FreeDetached(node);
  for (auto& entry : FDocIndex) xmlFreeDoc(entry.first);
  for (xmlNsPtr ns : FLooseNs) xmlFreeNs(ns);
}

namespace {

// Makes b's root part of a's root; afterwards both reach the same owner.
void MergeStores(const std::shared_ptr<TXmlStore>& a, const std::shared_ptr<TXmlStore>& b) {
  TXmlStore* ra = a->Root();
  TXmlStore* rb = b->Root();
  if (ra == rb) return;
  for (auto& data : rb->FDocDatas) ra->FDocDatas.push_back(std::move(data));
  rb->FDocDatas.clear();
  ra->FDocIndex.insert(rb->FDocIndex.begin(), rb->FDocIndex.end());
  rb->FDocIndex.clear();
  ra->FOrphans.insert(rb->FOrphans.begin(), rb->FOrphans.end());
  rb->FOrphans.clear();
  ra->FLooseNs.insert(ra->FLooseNs.end(), rb->FLooseNs.begin(), rb->FLooseNs.end());
  rb->FLooseNs.clear();
  rb->FForward = ra->shared_from_this();
}

// --- text conversion --------------------------------------------------------

QString FromXml(const xmlChar* text) {
  return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

const xmlChar* X(const QByteArray& bytes) { return reinterpret_cast<const xmlChar*>(bytes.constData()); }

bool IsXmlSpace(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
         c == QLatin1Char('\n');
}

bool IsBlank(const xmlChar* text) {
  if (!text) return true;
  for (; *text; ++text)
    if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') return false;
  return true;
}

QString TrimXmlSpace(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && IsXmlSpace(text[begin])) ++begin;
  while (end > begin && IsXmlSpace(text[end - 1])) --end;
  return text.mid(begin, end - begin);
}

// The qualified name of an element or attribute as written.
QByteArray WrittenName(xmlNodePtr node) {
  QByteArray name(reinterpret_cast<const char*>(node->name));
  if (node->ns && node->ns->prefix) return QByteArray(reinterpret_cast<const char*>(node->ns->prefix)) + ':' + name;
  return name;
}

// --- errors and the guard around every library call ------------------------

struct TErrorCollector {
  bool HaveFirst = false;
  xmlErrorLevel FirstLevel = XML_ERR_NONE;
  int Code = 0;
  int Line = 0;
  int Column = 0;
  QString Message;
  QStringList XsltMessages;
};

thread_local int gGuardDepth = 0;
thread_local TErrorCollector* gCollector = nullptr;
// While a stylesheet file is used, the folder below which it may read its
// includes and imports (canonical, with a trailing "/"); empty otherwise.
thread_local QString gReadableFolder;
xmlExternalEntityLoader gPreviousLoader = nullptr;
xsltSecurityPrefsPtr gSecurityPrefs = nullptr;

void StructuredErrorHandler(void* context, xmlErrorPtr error) {
  auto* collector = static_cast<TErrorCollector*>(context);
  if (!collector || !error || error->level < XML_ERR_ERROR) return;
  if (collector->HaveFirst) return;
  collector->HaveFirst = true;
  collector->FirstLevel = error->level;
  collector->Code = error->code;
  collector->Line = error->line;
  collector->Column = error->int2;
  collector->Message = FromXml(reinterpret_cast<const xmlChar*>(error->message)).trimmed();
}

void XsltGenericErrorHandler(void*, const char* format, ...) {
  char buffer[2048];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (gCollector) {
    const QString text = QString::fromUtf8(buffer);
    if (gCollector->XsltMessages.isEmpty() || gCollector->XsltMessages.last().endsWith(QLatin1Char('\n')))
      gCollector->XsltMessages.append(text);
    else
      gCollector->XsltMessages.last() += text;
  } else {
    fputs(buffer, stderr);
  }
}

// Whether the address names a file below the readable folder.
bool IsReadableFile(const char* url) {
  if (gReadableFolder.isEmpty() || !url) return false;
  QString path = QString::fromUtf8(url);
  if (path.startsWith(QLatin1String("file://"))) path.remove(0, 7);
  if (path.contains(QLatin1String("://"))) return false;
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return !canonical.isEmpty() && canonical.startsWith(gReadableFolder);
}

int CheckStylesheetRead(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* url) {
  return IsReadableFile(url) ? 1 : 0;
}

// While the program's own calls run, no external resource is ever loaded:
// not an external entity, not a DTD, not a stylesheet import (except the
// files below the folder of a stylesheet file in use).
xmlParserInputPtr GuardedEntityLoader(const char* url, const char* id, xmlParserCtxtPtr context) {
  if (gGuardDepth > 0 && !IsReadableFile(url)) return nullptr;
  return gPreviousLoader ? gPreviousLoader(url, id, context) : nullptr;
}

void InitializeXml() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    exsltRegisterAll();
    xsltRegisterExtModuleFunction(BAD_CAST "node-set", BAD_CAST "urn:schemas-microsoft-com:xslt",
                                  xsltFunctionNodeSet);
    gPreviousLoader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(GuardedEntityLoader);
    gSecurityPrefs = xsltNewSecurityPrefs();
    xsltSetSecurityPrefs(gSecurityPrefs, XSLT_SECPREF_READ_FILE, CheckStylesheetRead);
    xsltSetSecurityPrefs(gSecurityPrefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(gSecurityPrefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(gSecurityPrefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(gSecurityPrefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
    xsltSetDefaultSecurityPrefs(gSecurityPrefs);
    xsltSetGenericErrorFunc(nullptr, XsltGenericErrorHandler);
  });
}

// Routes the libraries' errors to a collector and refuses external loads for
// its lifetime; restores the previous handlers afterwards.
class TLibraryCall {
 public:
  TLibraryCall() {
    InitializeXml();
    FPreviousHandler = xmlStructuredError;
    FPreviousContext = xmlStructuredErrorContext;
    FPreviousCollector = gCollector;
    xmlSetStructuredErrorFunc(&Errors, StructuredErrorHandler);
    gCollector = &Errors;
    ++gGuardDepth;
  }
  ~TLibraryCall() {
    --gGuardDepth;
    gCollector = FPreviousCollector;
    xmlSetStructuredErrorFunc(FPreviousContext, FPreviousHandler);
  }
  TLibraryCall(const TLibraryCall&) = delete;
  TLibraryCall& operator=(const TLibraryCall&) = delete;

  TErrorCollector Errors;

 private:
  xmlStructuredErrorFunc FPreviousHandler;
  void* FPreviousContext;
  TErrorCollector* FPreviousCollector;
};

// --- serialisation -----------------------------------------------------------

int AppendToByteArray(void* context, const char* buffer, int length) {
  static_cast<QByteArray*>(context)->append(buffer, length);
  return length;
}

// Writes nodes through an output buffer in the given encoding (null: UTF-8).
class TSerializer {
 public:
  explicit TSerializer(const QByteArray& encoding) : FEncoding(encoding) {
    xmlCharEncodingHandlerPtr handler = nullptr;
    if (!encoding.isEmpty() && encoding.compare("UTF-8", Qt::CaseInsensitive) != 0) {
      handler = xmlFindCharEncodingHandler(encoding.constData());
      if (!handler) throw EXmlError(QStringLiteral("Unsupported encoding: %1").arg(QString::fromLatin1(encoding)));
    }
    FBuffer = xmlOutputBufferCreateIO(AppendToByteArray, nullptr, &FBytes, handler);
    if (!FBuffer) throw EXmlError(QStringLiteral("Out of memory"));
  }
  ~TSerializer() {
    if (FBuffer) xmlOutputBufferClose(FBuffer);
  }
  void WriteRaw(const QByteArray& text) { xmlOutputBufferWriteString(FBuffer, text.constData()); }
  void WriteNode(xmlDocPtr doc, xmlNodePtr node) {
    xmlNodeDumpOutput(FBuffer, doc, node, 0, 0, FEncoding.isEmpty() ? nullptr : FEncoding.constData());
  }
  QByteArray Finish() {
    xmlOutputBufferClose(FBuffer);
    FBuffer = nullptr;
    return FBytes;
  }

 private:
  QByteArray FEncoding;
  QByteArray FBytes;
  xmlOutputBufferPtr FBuffer = nullptr;
};

// --- namespaces ---------------------------------------------------------------

xmlNsPtr FindOwnDeclaration(xmlNodePtr element, const xmlChar* prefix) {
  for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next)
    if (xmlStrEqual(ns->prefix, prefix)) return ns;
  return nullptr;
}

// A prefix not bound anywhere in the scope of node.
QByteArray FreshPrefix(xmlDocPtr doc, xmlNodePtr node) {
  for (int i = 1;; ++i) {
    QByteArray prefix = "ns" + QByteArray::number(i);
    if (!xmlSearchNs(doc, node, X(prefix))) return prefix;
  }
}

// Makes the namespace of one element or attribute (named) resolvable from its
// place: scope is the element itself or the attribute's element; top is the
// top of the subtree being fixed, where missing declarations go.
void FixName(xmlNodePtr top, xmlNodePtr scope, xmlNodePtr named, bool addEmptyDefault) {
  xmlDocPtr doc = scope->doc;
  const bool isAttribute = named->type == XML_ATTRIBUTE_NODE;
  if (named->ns) {
    xmlNsPtr ns = named->ns;
    xmlNsPtr found = xmlSearchNs(doc, scope, ns->prefix);
    if (found == ns) return;
    if (found && xmlStrEqual(found->href, ns->href)) {
      named->ns = found;
      return;
    }
    if (xmlStrEqual(ns->prefix, BAD_CAST "xml")) return;
    xmlNsPtr declared = nullptr;
    if (!found && top->type == XML_ELEMENT_NODE) declared = xmlNewNs(top, ns->href, ns->prefix);
    if (!declared && !FindOwnDeclaration(scope, ns->prefix)) declared = xmlNewNs(scope, ns->href, ns->prefix);
    if (!declared && isAttribute) {
      const QByteArray prefix = FreshPrefix(doc, scope);
      declared = xmlNewNs(scope, ns->href, X(prefix));
    }
    if (declared) named->ns = declared;
    return;
  }
  const xmlChar* colon = xmlStrchr(named->name, ':');
  if (colon) {
    // A name created with a prefix before its declaration was in scope.
    const QByteArray prefix(reinterpret_cast<const char*>(named->name), colon - named->name);
    xmlNsPtr found = xmlSearchNs(doc, scope, X(prefix));
    if (found && found->href && *found->href) {
      const QByteArray local(reinterpret_cast<const char*>(colon + 1));
      xmlNodeSetName(named, X(local));
      named->ns = found;
    }
    return;
  }
  if (isAttribute) return;
  xmlNsPtr defaultNs = xmlSearchNs(doc, scope, nullptr);
  if (!defaultNs || !defaultNs->href || !*defaultNs->href) return;
  if (FindOwnDeclaration(scope, nullptr) == defaultNs) {
    // The element itself declares the default namespace: it is in it.
    named->ns = defaultNs;
  } else if (addEmptyDefault) {
    // Keep an element without namespace out of an inherited default one.
    xmlNewNs(scope, BAD_CAST "", nullptr);
  }
}

// Makes every name in the subtree of top resolvable within top's current tree.
void FixNamespaces(xmlNodePtr top, bool addEmptyDefault = true) {
  if (top->type == XML_ATTRIBUTE_NODE) {
    if (top->parent) FixName(top->parent, top->parent, top, false);
    return;
  }
  WalkSubtree(top, [&](xmlNodePtr n) {
    if (n->type != XML_ELEMENT_NODE) return n->type == XML_DOCUMENT_NODE;
    FixName(top, n, n, addEmptyDefault);
    for (xmlAttrPtr a = n->properties; a; a = a->next)
      FixName(top, n, reinterpret_cast<xmlNodePtr>(a), false);
    return true;
  });
}

// --- tree surgery without the library's text merging -------------------------

void LinkChild(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr before) {
  child->parent = parent;
  if (before) {
    child->next = before;
    child->prev = before->prev;
    if (before->prev)
      before->prev->next = child;
    else
      parent->children = child;
    before->prev = child;
  } else {
    child->next = nullptr;
    child->prev = parent->last;
    if (parent->last)
      parent->last->next = child;
    else
      parent->children = child;
    parent->last = child;
  }
}

void LinkAttribute(xmlNodePtr element, xmlAttrPtr attr) {
  attr->parent = element;
  attr->next = nullptr;
  attr->prev = nullptr;
  if (!element->properties) {
    element->properties = attr;
    return;
  }
  xmlAttrPtr last = element->properties;
  while (last->next) last = last->next;
  last->next = attr;
  attr->prev = last;
}

xmlNsPtr LooseNsCopy(TXmlStore* root, xmlNsPtr ns) {
  if (!ns) return nullptr;
  xmlNsPtr copy = xmlNewNs(nullptr, ns->href, ns->prefix);
  if (copy) root->FLooseNs.push_back(copy);
  return copy;
}

// Frees a detached subtree that nothing refers to; otherwise hands it to the
// store, self-contained in its namespaces.
void DisposeDetached(TXmlStore* root, xmlNodePtr node) {
  if (!SubtreeReferenced(node)) {
    FreeDetached(node);
    return;
  }
  if (node->type == XML_ATTRIBUTE_NODE)
    node->ns = LooseNsCopy(root, node->ns);
  else
    FixNamespaces(node);
  root->FOrphans.insert(node);
}

// --- loading ------------------------------------------------------------------

constexpr qint64 kEntityExpansionBudget = 10'000'000;

int NamespaceDeclarations(xmlNodePtr element) {
  int count = 0;
  for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next) ++count;
  return count;
}

// Visits first, its siblings after it and their descendants in document
// order (not attributes, not the content of entity references), with the
// number of elements around each node and the namespace declarations they
// make. f returns false to skip a node's children. Iterative, so deep
// trees cannot exhaust the stack.
template <typename F>
void WalkScoped(xmlNodePtr first, F f) {
  int depth = 0;
  int namespaces = 0;
  xmlNodePtr n = first;
  while (n) {
    if (f(n, depth, namespaces) && n->type == XML_ELEMENT_NODE && n->children) {
      ++depth;
      namespaces += NamespaceDeclarations(n);
      n = n->children;
      continue;
    }
    while (!n->next && depth > 0) {
      n = n->parent;
      --depth;
      namespaces -= NamespaceDeclarations(n);
    }
    n = n->next;
  }
}

// What the expansion of an entity makes wherever it is referenced, the
// entities its text references in turn included. Each count stops just past
// its limit, so that no chain of entities can make it overflow.
struct TEntityCost {
  qint64 Size = 0;     // characters, against the expansion budget
  qint64 Nodes = 0;    // nodes, counted as the parse counts them
  int Depth = 0;       // the deepest nesting of elements
  int Namespaces = 0;  // the most namespace declarations in scope
};

const TEntityCost kPastEveryLimit = {kEntityExpansionBudget + 1, qint64(kXmlMaxNodes) + 1, kXmlMaxElementDepth + 1,
                                     kXmlMaxNamespaces + 1};

qint64 CappedSum(qint64 a, qint64 b, qint64 limit) { return std::min(a + b, limit + 1); }
int CappedLevel(int a, int b, int limit) { return std::min(a + b, limit + 1); }

// Replaces references to internal entities by their content, where the
// document stays within its limits with that content: a budget of
// characters, kXmlMaxNodes nodes with those the parse made, and the depth
// and the namespace declarations in scope where the entity's nodes land.
// Every reference is checked before any is expanded.
class TEntityExpander {
 public:
  enum TResult { Expanded, TooLarge, TooManyNodes, TooDeep, TooManyNamespaces };

  TEntityExpander(xmlDocPtr doc, qint64 nodes) : FDoc(doc), FNodes(nodes) {}

  // The line of the reference that broke a limit.
  int Line() const { return FLine; }

  TResult Run() {
    bool ok = true;
    WalkSubtree(reinterpret_cast<xmlNodePtr>(FDoc), [&](xmlNodePtr n) {
      if (!ok) return false;
      if (n->type == XML_ELEMENT_NODE) {
        for (xmlAttrPtr a = n->properties; a && ok; a = a->next) ok = ExpandAttribute(a);
        if (!ok) FLine = int(xmlGetLineNo(n));
      }
      return ok;
    });
    if (!ok) return TooLarge;
    // Element content: collect first, the expansion must not see its own
    // changes.
    std::vector<xmlNodePtr> refs;
    TResult result = Expanded;
    WalkScoped(FDoc->children, [&](xmlNodePtr n, int depth, int namespaces) {
      if (result != Expanded) return false;
      if (n->type != XML_ENTITY_REF_NODE) return true;
      if (xmlEntityPtr entity = InternalEntity(n)) {
        result = Spend(CostOf(entity), depth, namespaces);
        if (result != Expanded) FLine = int(xmlGetLineNo(n));
        refs.push_back(n);
      }
      return false;
    });
    if (result != Expanded) return result;
    // Each reference gives way to a copy of its entity's nodes; the
    // references among those copies are expanded in turn.
    while (!refs.empty()) {
      xmlNodePtr ref = refs.back();
      refs.pop_back();
      xmlEntityPtr entity = InternalEntity(ref);
      if (!entity) continue;
      for (xmlNodePtr n = entity->children; n; n = n->next) {
        xmlNodePtr copy = xmlDocCopyNode(n, FDoc, 1);
        if (!copy) continue;
        LinkChild(ref->parent, copy, ref);
        WalkSubtree(copy, [&](xmlNodePtr c) {
          if (c->type == XML_ENTITY_REF_NODE) refs.push_back(c);
          return true;
        });
      }
      xmlUnlinkNode(ref);
      xmlFreeNode(ref);
    }
    return Expanded;
  }

 private:
  xmlEntityPtr InternalEntity(xmlNodePtr ref) {
    xmlEntityPtr entity = xmlGetDocEntity(FDoc, ref->name);
    if (!entity || entity->etype != XML_INTERNAL_GENERAL_ENTITY) return nullptr;
    return entity;
  }

  TResult Spend(const TEntityCost& cost, int depth, int namespaces) {
    FUsed = CappedSum(FUsed, cost.Size, kEntityExpansionBudget);
    if (FUsed > kEntityExpansionBudget) return TooLarge;
    FNodes = CappedSum(FNodes, cost.Nodes, qint64(kXmlMaxNodes));
    if (FNodes > kXmlMaxNodes) return TooManyNodes;
    if (depth + cost.Depth > kXmlMaxElementDepth) return TooDeep;
    if (namespaces + cost.Namespaces > kXmlMaxNamespaces) return TooManyNamespaces;
    return Expanded;
  }

  // The cost of an entity counted before: one whose count is under way
  // references itself and counts as past every limit.
  const TEntityCost& Known(xmlEntityPtr entity) const {
    auto it = FCosts.find(entity);
    return it != FCosts.end() ? it->second : kPastEveryLimit;
  }

  // Counts the entity and, first, every entity its text references that
  // was not counted before, without a call for each link of a chain.
  const TEntityCost& CostOf(xmlEntityPtr entity) {
    if (FCosts.count(entity)) return FCosts[entity];
    struct TPending {
      xmlEntityPtr Entity;
      std::vector<xmlEntityPtr> Referenced;
    };
    std::vector<TPending> pending;
    std::unordered_set<xmlEntityPtr> open;
    pending.push_back({entity, ReferencedBy(entity)});
    open.insert(entity);
    while (!pending.empty()) {
      if (!pending.back().Referenced.empty()) {
        xmlEntityPtr next = pending.back().Referenced.back();
        pending.back().Referenced.pop_back();
        if (!FCosts.count(next) && open.insert(next).second) pending.push_back({next, ReferencedBy(next)});
        continue;
      }
      xmlEntityPtr counted = pending.back().Entity;
      FCosts[counted] = CostOfText(counted->children);
      open.erase(counted);
      pending.pop_back();
    }
    return FCosts[entity];
  }

  // The internal entities a text references, in element content and in
  // attribute values.
  std::vector<xmlEntityPtr> ReferencedBy(xmlEntityPtr entity) {
    std::vector<xmlEntityPtr> referenced;
    auto take = [&](xmlNodePtr n) {
      if (n->type != XML_ENTITY_REF_NODE) return;
      if (xmlEntityPtr e = InternalEntity(n)) referenced.push_back(e);
    };
    WalkScoped(entity->children, [&](xmlNodePtr n, int, int) {
      take(n);
      if (n->type == XML_ELEMENT_NODE)
        for (xmlAttrPtr a = n->properties; a; a = a->next)
          for (xmlNodePtr c = a->children; c; c = c->next) take(c);
      return true;
    });
    return referenced;
  }

  // The characters of an attribute's value, its entities expanded.
  qint64 SizeOfValue(xmlNodePtr list) const {
    qint64 size = 0;
    for (xmlNodePtr n = list; n; n = n->next) {
      if (n->type == XML_ENTITY_REF_NODE) {
        xmlEntityPtr entity = xmlGetDocEntity(FDoc, n->name);
        const qint64 part =
            entity && entity->etype == XML_INTERNAL_GENERAL_ENTITY ? Known(entity).Size : 1;
        size = CappedSum(size, part, kEntityExpansionBudget);
      } else {
        size = CappedSum(size, 1 + qint64(n->content ? xmlStrlen(n->content) : 0), kEntityExpansionBudget);
      }
    }
    return size;
  }

  // The cost of an entity's text, the entities it references counted.
  TEntityCost CostOfText(xmlNodePtr list) {
    TEntityCost cost;
    auto add = [&cost](qint64 size, qint64 nodes) {
      cost.Size = CappedSum(cost.Size, size, kEntityExpansionBudget);
      cost.Nodes = CappedSum(cost.Nodes, nodes, qint64(kXmlMaxNodes));
    };
    WalkScoped(list, [&](xmlNodePtr n, int depth, int namespaces) {
      if (n->type == XML_ENTITY_REF_NODE) {
        if (xmlEntityPtr entity = InternalEntity(n)) {
          const TEntityCost& inner = Known(entity);
          add(inner.Size, inner.Nodes);
          cost.Depth = std::max(cost.Depth, CappedLevel(depth, inner.Depth, kXmlMaxElementDepth));
          cost.Namespaces = std::max(cost.Namespaces, CappedLevel(namespaces, inner.Namespaces, kXmlMaxNamespaces));
        } else {
          add(1, 1);
        }
        return false;
      }
      if (n->type != XML_ELEMENT_NODE) {
        add(1 + (n->content ? xmlStrlen(n->content) : 0), 1);
        return false;
      }
      // An element with its attributes and namespace declarations.
      const int declared = NamespaceDeclarations(n);
      add(1, 1 + declared);
      for (xmlAttrPtr a = n->properties; a; a = a->next) add(1 + SizeOfValue(a->children), 1);
      cost.Depth = std::max(cost.Depth, CappedLevel(depth, 1, kXmlMaxElementDepth));
      cost.Namespaces = std::max(cost.Namespaces, CappedLevel(namespaces, declared, kXmlMaxNamespaces));
      return true;
    });
    return cost;
  }

  bool ExpandAttribute(xmlAttrPtr attr) {
    bool hasRef = false;
    for (xmlNodePtr c = attr->children; c; c = c->next) {
      if (c->type != XML_ENTITY_REF_NODE) continue;
      hasRef = true;
      if (xmlEntityPtr entity = InternalEntity(c)) CostOf(entity);
    }
    if (!hasRef) return true;
    FUsed = CappedSum(FUsed, SizeOfValue(attr->children), kEntityExpansionBudget);
    if (FUsed > kEntityExpansionBudget) return false;
    QByteArray value;
    AppendText(attr->children, value);
    xmlNodePtr old = attr->children;
    attr->children = attr->last = nullptr;
    xmlFreeNodeList(old);
    xmlNodePtr text = xmlNewDocText(FDoc, X(value));
    LinkChild(reinterpret_cast<xmlNodePtr>(attr), text, nullptr);
    return true;
  }

  // The text of a value, its entities' texts in their place (within the
  // budget, so no entity references itself).
  void AppendText(xmlNodePtr list, QByteArray& out) {
    std::vector<xmlNodePtr> next{list};
    while (!next.empty()) {
      xmlNodePtr n = next.back();
      if (!n) {
        next.pop_back();
        continue;
      }
      next.back() = n->next;
      if (n->type == XML_ENTITY_REF_NODE) {
        if (xmlEntityPtr entity = InternalEntity(n)) next.push_back(entity->children);
      } else if (n->content) {
        out.append(reinterpret_cast<const char*>(n->content));
      }
    }
  }

  xmlDocPtr FDoc;
  qint64 FNodes;
  qint64 FUsed = 0;
  int FLine = 0;
  std::unordered_map<xmlEntityPtr, TEntityCost> FCosts;
};

// Merges adjacent text nodes and drops whitespace-only ones where whitespace
// is not preserved (the document's setting or xml:space="preserve" on the
// element or an ancestor). An element reads only its own attribute: what
// its ancestors say comes down as preserve. Iterative, so deep trees cannot
// exhaust the stack.
void NormalizeWhitespace(xmlNodePtr top, bool preserve) {
  auto preserves = [](xmlNodePtr element, bool inherited) {
    if (element->type != XML_ELEMENT_NODE || inherited) return inherited;
    bool result = false;
    if (xmlChar* value = xmlGetNsProp(element, BAD_CAST "space", XML_XML_NAMESPACE)) {
      result = xmlStrEqual(value, BAD_CAST "preserve");
      xmlFree(value);
    }
    return result;
  };
  // What the elements open above the current one say.
  std::vector<bool> above;
  bool current = preserves(top, preserve);
  xmlNodePtr parent = top;
  xmlNodePtr n = top->children;
  while (true) {
    if (!n) {
      if (parent == top) return;
      n = parent->next;
      parent = parent->parent;
      current = above.back();
      above.pop_back();
      continue;
    }
    xmlNodePtr next = n->next;
    if (n->type == XML_TEXT_NODE) {
      while (next && next->type == XML_TEXT_NODE) {
        xmlNodeAddContent(n, next->content);
        xmlNodePtr gone = next;
        next = next->next;
        xmlUnlinkNode(gone);
        xmlFreeNode(gone);
      }
      if (!current && IsBlank(n->content)) {
        xmlUnlinkNode(n);
        xmlFreeNode(n);
      }
    } else if (n->type == XML_ELEMENT_NODE && n->children) {
      above.push_back(current);
      current = preserves(n, current);
      parent = n;
      next = n->children;
    }
    n = next;
  }
}

bool StartsWithDeclaration(const QByteArray& bytes) {
  QByteArray head = bytes.left(16);
  if (head.startsWith("\xEF\xBB\xBF")) head = head.mid(3);
  if (head.startsWith("<?xml") && head.size() > 5 && QChar(head[5]).isSpace()) return true;
  // UTF-16 with a byte-order mark.
  if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
    const bool littleEndian = head.startsWith("\xFF\xFE");
    QString text = littleEndian ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                                     std::min<qsizetype>(8, (bytes.size() - 2) / 2))
                                : QString();
    if (!littleEndian) {
      for (qsizetype i = 2; i + 1 < std::min<qsizetype>(bytes.size(), 18); i += 2)
        text.append(QChar((static_cast<uchar>(bytes[i]) << 8) | static_cast<uchar>(bytes[i + 1])));
    }
    return text.startsWith(QLatin1String("<?xml")) && text.size() > 5 && text[5].isSpace();
  }
  return false;
}

// The error's line and where it starts, read from the document's bytes:
// decoding the whole document first would copy a document of one long line
// whole, which costs more than its parse.
struct TErrorLine {
  QString Text;
  int Offset = 0;  // characters before the line
};

// The characters the decoder makes of UTF-8 bytes: one per lead byte, two
// for a character beyond the basic plane.
qsizetype Utf16Length(const char* data, qsizetype size) {
  qsizetype n = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const auto b = static_cast<unsigned char>(data[i]);
    if ((b & 0xC0) != 0x80) ++n;
    if (b >= 0xF0) ++n;
  }
  return n;
}

// The line's text is cut to a window around the error's column, so that a
// line of many megabytes is not copied into the error.
constexpr qsizetype kErrorLineWindow = 4096;

TErrorLine ErrorLine(const QByteArray& bytes, int line, int column) {
  TErrorLine result;
  if (line < 1) return result;
  qsizetype start = 0;
  for (int i = 1; i < line; ++i) {
    start = bytes.indexOf('\n', start);
    if (start < 0) return result;
    ++start;
  }
  qsizetype end = bytes.indexOf('\n', start);
  if (end < 0) end = bytes.size();
  if (end > start && bytes[end - 1] == '\r') --end;
  qsizetype from = start;
  qsizetype to = end;
  if (to - from > kErrorLineWindow) {
    const qsizetype at = std::clamp<qsizetype>(start + std::max(column - 1, 0), start, end);
    from = std::max(start, at - kErrorLineWindow / 2);
    to = std::min(end, from + kErrorLineWindow);
    // Whole characters only.
    while (from > start && (static_cast<unsigned char>(bytes[from]) & 0xC0) == 0x80) --from;
    while (to < end && (static_cast<unsigned char>(bytes[to]) & 0xC0) == 0x80) ++to;
  }
  result.Text = QString::fromUtf8(bytes.constData() + from, to - from);
  result.Offset = static_cast<int>(Utf16Length(bytes.constData(), start)) + std::max(column - 1, 0);
  return result;
}

// What a parse watches besides the library: a document type declaration
// where none is allowed, the nesting depth, the number of nodes and the
// markup of entities. The library lifts its own depth limit together with
// the one on text nodes (XML_PARSE_HUGE), so the depth is counted here for
// every parse.
struct TParseGuard {
  bool ProhibitDtd = false;
  int Depth = 0;
  // The namespace declarations of each open element, and their sum.
  std::vector<int> Declared;
  qint64 InScope = 0;
  qint64 Nodes = 0;
  bool InText = false;       // the last node made is a text node
  qint64 TextLength = 0;     // the bytes of that text node
  bool LargeText = false;    // a text node may pass XML_MAX_TEXT_LENGTH
  // The attribute defaults declared for each element type (by its name as
  // written): the library gives every element of the type all of them.
  QHash<QByteArray, int> Defaults;
  QString Reason;  // set when the guard stopped the parse
  int Line = 0;
  int Column = 0;
  // The library's own handlers that the guarded ones pass on to.
  charactersSAXFunc Characters = nullptr;
  ignorableWhitespaceSAXFunc IgnorableWhitespace = nullptr;
  cdataBlockSAXFunc CData = nullptr;
  commentSAXFunc Comment = nullptr;
  processingInstructionSAXFunc Instruction = nullptr;
  referenceSAXFunc Reference = nullptr;
  entityDeclSAXFunc EntityDecl = nullptr;
  attributeDeclSAXFunc AttributeDecl = nullptr;
};

TParseGuard* GuardOf(void* context) {
  return static_cast<TParseGuard*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

// Records why the document is refused; the parse goes on until the guard
// can stop it.
void Refuse(void* context, const QString& reason) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
  TParseGuard* guard = GuardOf(context);
  if (!guard->Reason.isEmpty()) return;
  guard->Reason = reason;
  guard->Line = ctxt->input ? ctxt->input->line : 0;
  guard->Column = ctxt->input ? ctxt->input->col : 0;
}

void StopParse(void* context, const QString& reason) {
  Refuse(context, reason);
  xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

// Whether the parse is to end: refused, or past an error that makes the
// document not well-formed. The library reads on after such an error; the
// parse recovers so that the guard's callbacks go on being called, and the
// first of them ends it here (read on without them, a document whose names
// are looked up through thousands of namespace declarations took seconds).
bool Ended(void* context) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
  if (GuardOf(context)->Reason.isEmpty() && ctxt->wellFormed && ctxt->nsWellFormed) return false;
  xmlStopParser(ctxt);
  return true;
}

// Counts the nodes the tree is given: past kXmlMaxNodes the document is
// refused (a capped answer of empty elements would otherwise take dozens of
// times its size in memory).
bool CountNodes(void* context, qint64 count) {
  TParseGuard* guard = GuardOf(context);
  if (!guard->Reason.isEmpty()) return false;
  guard->Nodes += count;
  if (guard->Nodes <= kXmlMaxNodes) return true;
  Refuse(context, QStringLiteral("The document has more than %1 nodes").arg(kXmlMaxNodes));
  return false;
}

// Called as soon as "<!DOCTYPE name ..." is read, before any declaration
// of its internal subset: nothing of it is parsed.
void RefuseDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  StopParse(context, QStringLiteral("A document type declaration (DOCTYPE) is not allowed here"));
}

void GuardedStartElement(void* context, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                         int nbNamespaces, const xmlChar** namespaces, int nbAttributes, int nbDefaulted,
                         const xmlChar** attributes) {
  TParseGuard* guard = GuardOf(context);
  guard->InText = false;
  // A refusal recorded in a callback that cannot stop the parse stops it here.
  if (Ended(context)) return;
  if (++guard->Depth > kXmlMaxElementDepth) {
    StopParse(context, QStringLiteral("Elements are nested deeper than %1 levels").arg(kXmlMaxElementDepth));
    return;
  }
  // The scan counted the tag's own attributes with the defaults its text
  // declares for the type; here those a parameter entity declared count
  // too, and the tags of an entity's text.
  qint64 defaults = 0;
  if (!guard->Defaults.isEmpty()) {
    QByteArray type(reinterpret_cast<const char*>(localname));
    if (prefix) type = QByteArray(reinterpret_cast<const char*>(prefix)) + ':' + type;
    defaults = guard->Defaults.value(type);
  }
  if (qint64(nbAttributes) - nbDefaulted + nbNamespaces + defaults > kXmlMaxAttributes) {
    StopParse(context, XmlAttributesReason());
    return;
  }
  if (guard->InScope + nbNamespaces > kXmlMaxNamespaces) {
    StopParse(context, XmlNamespacesReason());
    return;
  }
  if (!CountNodes(context, 1 + qint64(nbAttributes) + nbNamespaces)) {
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
    return;
  }
  guard->Declared.push_back(nbNamespaces);
  guard->InScope += nbNamespaces;
  xmlSAX2StartElementNs(context, localname, prefix, uri, nbNamespaces, namespaces, nbAttributes, nbDefaulted,
                        attributes);
}

void GuardedEndElement(void* context, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri) {
  TParseGuard* guard = GuardOf(context);
  guard->InText = false;
  --guard->Depth;
  if (!guard->Declared.empty()) {
    guard->InScope -= guard->Declared.back();
    guard->Declared.pop_back();
  }
  xmlSAX2EndElementNs(context, localname, prefix, uri);
  if (!guard->Reason.isEmpty()) xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

// Text joins the text node before it; every other node counts. Past the cap
// nodes are no longer made. A text node is held to the library's limit
// unless large texts are allowed: the library checks it only where a text
// comes in pieces, and a document's text read whole comes in one.
bool TakeText(void* context, int length) {
  TParseGuard* guard = GuardOf(context);
  if (Ended(context)) return false;
  if (!guard->InText) {
    if (!CountNodes(context, 1)) return false;
    guard->TextLength = 0;
  }
  guard->InText = true;
  guard->TextLength += length;
  if (!guard->LargeText && guard->TextLength > XML_MAX_TEXT_LENGTH) {
    StopParse(context, QStringLiteral("A text is longer than %1 bytes").arg(XML_MAX_TEXT_LENGTH));
    return false;
  }
  return true;
}

void GuardedCharacters(void* context, const xmlChar* text, int length) {
  if (TakeText(context, length)) GuardOf(context)->Characters(context, text, length);
}

void GuardedWhitespace(void* context, const xmlChar* text, int length) {
  if (TakeText(context, length)) GuardOf(context)->IgnorableWhitespace(context, text, length);
}

void GuardedCData(void* context, const xmlChar* text, int length) {
  GuardOf(context)->InText = false;
  if (!Ended(context) && CountNodes(context, 1)) GuardOf(context)->CData(context, text, length);
}

void GuardedComment(void* context, const xmlChar* text) {
  GuardOf(context)->InText = false;
  if (!Ended(context) && CountNodes(context, 1)) GuardOf(context)->Comment(context, text);
}

void GuardedInstruction(void* context, const xmlChar* target, const xmlChar* data) {
  GuardOf(context)->InText = false;
  if (!Ended(context) && CountNodes(context, 1)) GuardOf(context)->Instruction(context, target, data);
}

void GuardedReference(void* context, const xmlChar* name) {
  GuardOf(context)->InText = false;
  if (!Ended(context) && CountNodes(context, 1)) GuardOf(context)->Reference(context, name);
}

// An entity's replacement text is parsed as markup where it is referenced,
// and a parameter entity's as declarations: both are scanned as the
// document was, with character references already resolved, before the
// entity exists.
void GuardedEntityDecl(void* context, const xmlChar* name, int type, const xmlChar* publicId,
                       const xmlChar* systemId, xmlChar* content) {
  TParseGuard* guard = GuardOf(context);
  if (Ended(context)) return;
  if (content) {
    // Past an error inside an entity's text the library reads the rest of
    // it without the guard's callbacks: the namespace declarations it
    // writes are limited as if all were in scope together.
    qsizetype declarations = 0;
    for (const xmlChar* at = xmlStrstr(content, BAD_CAST "xmlns"); at; at = xmlStrstr(at + 5, BAD_CAST "xmlns"))
      ++declarations;
    if (declarations > kXmlMaxNamespaces) {
      StopParse(context, XmlNamespacesReason());
      return;
    }
    TXmlInputScan scan("UTF-8", true);
    scan.Feed(reinterpret_cast<const char*>(content), xmlStrlen(content));
    if (!scan.Finish()) {
      StopParse(context, scan.Reason());
      return;
    }
  }
  guard->EntityDecl(context, name, type, publicId, systemId, content);
}

// Every attribute declaration, whether the text or a parameter entity
// writes it: a default counts toward the element type it is declared for.
// The library checks each against the type's earlier ones, so more than the
// limit for one type are refused as they are declared.
void GuardedAttributeDecl(void* context, const xmlChar* element, const xmlChar* name, int type, int def,
                          const xmlChar* defaultValue, xmlEnumerationPtr tree) {
  TParseGuard* guard = GuardOf(context);
  if (Ended(context)) {
    xmlFreeEnumeration(tree);
    return;
  }
  if (defaultValue && def != XML_ATTRIBUTE_IMPLIED && def != XML_ATTRIBUTE_REQUIRED &&
      ++guard->Defaults[QByteArray(reinterpret_cast<const char*>(element))] > kXmlMaxAttributes) {
    xmlFreeEnumeration(tree);
    StopParse(context, XmlAttributesReason());
    return;
  }
  guard->AttributeDecl(context, element, name, type, def, defaultValue, tree);
}

// ReadXmlGuarded, giving the nodes the parse made.
xmlDocPtr ReadGuarded(const QByteArray& bytes, const char* url, const char* encoding, int options, bool prohibitDtd,
                      QString& reason, int& line, int& column, qint64& nodes) {
  reason.clear();
  nodes = 0;
  line = column = 0;
  // The scan goes first: the library's cost for a tag with many attributes
  // is spent before any callback could count them.
  TXmlInputScan scan(encoding, (options & XML_PARSE_IGNORE_ENC) != 0);
  scan.Feed(bytes);
  if (!scan.Finish()) {
    reason = scan.Reason();
    line = std::max(scan.Line(), 1);
    column = std::max(scan.Column(), 1);
    return nullptr;
  }
  xmlParserCtxtPtr context = xmlNewParserCtxt();
  if (!context) throw EXmlError(QStringLiteral("Out of memory"));
  TParseGuard guard;
  // A large text node is allowed only where no DTD can be: the option that
  // allows it also lifts the library's entity amplification check.
  guard.ProhibitDtd = prohibitDtd || (options & XML_PARSE_HUGE);
  guard.LargeText = (options & XML_PARSE_HUGE) != 0;
  context->_private = &guard;
  xmlSAXHandler* sax = context->sax;
  sax->startElementNs = GuardedStartElement;
  sax->endElementNs = GuardedEndElement;
  guard.Characters = sax->characters;
  guard.IgnorableWhitespace = sax->ignorableWhitespace;
  guard.CData = sax->cdataBlock;
  guard.Comment = sax->comment;
  guard.Instruction = sax->processingInstruction;
  guard.Reference = sax->reference;
  guard.EntityDecl = sax->entityDecl;
  guard.AttributeDecl = sax->attributeDecl;
  if (guard.Characters) sax->characters = GuardedCharacters;
  if (guard.IgnorableWhitespace) sax->ignorableWhitespace = GuardedWhitespace;
  if (guard.CData) sax->cdataBlock = GuardedCData;
  if (guard.Comment) sax->comment = GuardedComment;
  if (guard.Instruction) sax->processingInstruction = GuardedInstruction;
  if (guard.Reference) sax->reference = GuardedReference;
  if (guard.EntityDecl) sax->entityDecl = GuardedEntityDecl;
  if (guard.AttributeDecl) sax->attributeDecl = GuardedAttributeDecl;
  if (guard.ProhibitDtd) sax->internalSubset = RefuseDoctype;
  xmlDocPtr doc = xmlCtxtReadMemory(context, bytes.constData(), static_cast<int>(bytes.size()), url, encoding,
                                    options | XML_PARSE_RECOVER);
  const bool ok = doc && context->wellFormed && context->nsWellFormed && guard.Reason.isEmpty();
  nodes = guard.Nodes;
  xmlFreeParserCtxt(context);
  if (!guard.Reason.isEmpty()) {
    reason = guard.Reason;
    line = std::max(guard.Line, 1);
    column = std::max(guard.Column, 1);
  }
  if (!ok && doc) {
    xmlFreeDoc(doc);
    doc = nullptr;
  }
  return doc;
}

}  // namespace

xmlDocPtr ReadXmlGuarded(const QByteArray& bytes, const char* url, const char* encoding, int options,
                         bool prohibitDtd, QString& reason, int& line, int& column) {
  qint64 nodes = 0;
  return ReadGuarded(bytes, url, encoding, options, prohibitDtd, reason, line, column, nodes);
}

namespace {

// Parses bytes into a new document, or returns null and fills error.
xmlDocPtr ParseDocument(const QByteArray& bytes, bool fromText, bool preserve, bool largeText, bool prohibitDtd,
                        TXmlParseError& error) {
  error = TXmlParseError();
  TLibraryCall call;
  xmlDocPtr doc = nullptr;
  QString reason;
  int line = 0;
  int column = 0;
  qint64 nodes = 0;
  if (!bytes.isEmpty()) {
    int options = XML_PARSE_NONET | XML_PARSE_NODICT | XML_PARSE_NOWARNING;
    if (fromText) options |= XML_PARSE_IGNORE_ENC;
    // Lifts the parser's limit of 10,000,000 bytes per text node, and with
    // it its depth and amplification limits: the guard refuses any DTD then
    // and keeps the depth.
    if (largeText) options |= XML_PARSE_HUGE;
    // Text comes as UTF-8, which the parser reads from the bytes as it
    // reads a document without a declaration. Told the encoding, it would
    // decode the text once more and refuse it past 10,000,000 bytes ("Huge
    // input lookup"); it is told only where the first bytes hold a NUL,
    // from which it would guess another encoding.
    const bool guessable = bytes.left(4).contains('\0');
    doc = ReadGuarded(bytes, nullptr, fromText && guessable ? "UTF-8" : nullptr, options, prohibitDtd, reason, line,
                      column, nodes);
  }
  bool ok = doc != nullptr;
  error.refused = !reason.isEmpty();
  if (ok) {
    TEntityExpander expander(doc, nodes);
    const TEntityExpander::TResult expanded = expander.Run();
    if (expanded != TEntityExpander::Expanded) {
      ok = false;
      error.refused = true;
      switch (expanded) {
        case TEntityExpander::TooManyNodes:
          reason = QStringLiteral("The document has more than %1 nodes").arg(kXmlMaxNodes);
          break;
        case TEntityExpander::TooDeep:
          reason = QStringLiteral("Elements are nested deeper than %1 levels").arg(kXmlMaxElementDepth);
          break;
        case TEntityExpander::TooManyNamespaces: reason = XmlNamespacesReason(); break;
        default: reason = QStringLiteral("Entity expansion exceeds the allowed size");
      }
      if (expander.Line() > 0) {
        line = expander.Line();
        column = 1;
      }
    } else if (!xmlDocGetRootElement(doc)) {
      ok = false;
    }
  }
  if (ok) {
    NormalizeWhitespace(reinterpret_cast<xmlNodePtr>(doc), preserve);
    return doc;
  }
  if (doc) xmlFreeDoc(doc);
  const TErrorCollector& errors = call.Errors;
  if (line > 0) {
    error.errorCode = XML_ERR_USER_STOP;
    error.line = line;
    error.linepos = column;
  } else {
    error.errorCode = errors.HaveFirst && errors.Code ? errors.Code : XML_ERR_DOCUMENT_EMPTY;
    error.line = errors.HaveFirst ? errors.Line : 1;
    error.linepos = errors.HaveFirst ? errors.Column : 1;
    error.badEncoding = error.errorCode == XML_ERR_INVALID_CHAR || error.errorCode == XML_ERR_INVALID_ENCODING ||
                        error.errorCode == XML_ERR_UNSUPPORTED_ENCODING ||
                        error.errorCode == XML_ERR_UNKNOWN_ENCODING;
  }
  if (!reason.isEmpty())
    error.reason = reason;
  else if (errors.HaveFirst && !errors.Message.isEmpty())
    error.reason = errors.Message;
  else
    error.reason = QStringLiteral("Document is empty");
  TErrorLine where = ErrorLine(bytes, error.line, error.linepos);
  error.srcText = std::move(where.Text);
  error.filepos = where.Offset;
  return nullptr;
}

// --- XPath: qualified names as written -------------------------------------

bool IsNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool IsNameChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.') ||
         c.isMark();
}

// Rewrites each name test "p:local" (and "p:*") whose prefix is not among the
// registered ones into a test on the name as written, so that "w:p" selects
// what is written w:p whatever namespace it stands for. Literals, function
// names and variables stay as they are.
QString RewriteQualifiedNames(const QString& expression, const QSet<QString>& registered) {
  QString out;
  out.reserve(expression.size() + 16);
  const qsizetype n = expression.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = expression[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      qsizetype end = expression.indexOf(c, i + 1);
      if (end < 0) end = n - 1;
      out += expression.mid(i, end - i + 1);
      i = end + 1;
      continue;
    }
    const bool startsName = IsNameStart(c) && (i == 0 || (!IsNameChar(expression[i - 1]) &&
                                                          expression[i - 1] != QLatin1Char('$')));
    if (!startsName) {
      out += c;
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < n && IsNameChar(expression[j])) ++j;
    const bool qualified = j + 1 < n && expression[j] == QLatin1Char(':') && expression[j + 1] != QLatin1Char(':') &&
                           (IsNameStart(expression[j + 1]) || expression[j + 1] == QLatin1Char('*'));
    if (!qualified) {
      out += expression.mid(i, j - i);
      i = j;
      continue;
    }
    const QString prefix = expression.mid(i, j - i);
    qsizetype k = j + 1;
    QString local;
    if (expression[k] == QLatin1Char('*')) {
      local = QStringLiteral("*");
      ++k;
    } else {
      while (k < n && IsNameChar(expression[k])) ++k;
      local = expression.mid(j + 1, k - j - 1);
    }
    qsizetype after = k;
    while (after < n && expression[after].isSpace()) ++after;
    const bool isFunction = after < n && expression[after] == QLatin1Char('(');
    if (isFunction || registered.contains(prefix)) {
      out += expression.mid(i, k - i);
    } else if (local == QLatin1String("*")) {
      out += QStringLiteral("*[starts-with(name(),'%1:')]").arg(prefix);
    } else {
      out += QStringLiteral("*[name()='%1:%2']").arg(prefix, local);
    }
    i = k;
  }
  return out;
}

// Parses "xmlns:a='uri' xmlns:b=\"uri\"". Returns false when malformed.
bool ParseSelectionNamespaces(const QString& text, std::vector<std::pair<QByteArray, QByteArray>>& result) {
  result.clear();
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (true) {
    while (i < n && text[i].isSpace()) ++i;
    if (i >= n) return true;
    if (!text.mid(i).startsWith(QLatin1String("xmlns"))) return false;
    i += 5;
    QString prefix;
    if (i < n && text[i] == QLatin1Char(':')) {
      const qsizetype start = ++i;
      while (i < n && IsNameChar(text[i])) ++i;
      prefix = text.mid(start, i - start);
      if (prefix.isEmpty()) return false;
    }
    while (i < n && text[i].isSpace()) ++i;
    if (i >= n || text[i] != QLatin1Char('=')) return false;
    ++i;
    while (i < n && text[i].isSpace()) ++i;
    if (i >= n || (text[i] != QLatin1Char('\'') && text[i] != QLatin1Char('"'))) return false;
    const QChar quote = text[i];
    const qsizetype end = text.indexOf(quote, i + 1);
    if (end < 0) return false;
    const QString uri = text.mid(i + 1, end - i - 1);
    i = end + 1;
    // A default namespace has no meaning in XPath 1.0 name tests.
    if (!prefix.isEmpty()) result.emplace_back(prefix.toUtf8(), uri.toUtf8());
  }
}


}  // namespace

// ============================================================================
// Handle plumbing
// ============================================================================

struct TXmlDomAccess {
  static TXmlStore* Root(const TXmlNode& node) { return node.FStore ? node.FStore->Root() : nullptr; }
  static const std::shared_ptr<TXmlStore>& Store(const TXmlNode& node) { return node.FStore; }

  // The document's data (also for a document replaced by a later load).
  static TXmlDocData* DataOf(TXmlStore* root, xmlDocPtr doc) {
    if (!root || !doc) return nullptr;
    auto it = root->FDocIndex.find(doc);
    return it == root->FDocIndex.end() ? nullptr : it->second;
  }
  static TXmlDocData* DataOf(const TXmlNode& node) {
    if (node.FDocData) return node.FDocData;
    xmlNodePtr n = node.node();
    return n ? DataOf(Root(node), n->doc) : nullptr;
  }

  static TXmlNode Make(const std::shared_ptr<TXmlStore>& store, xmlNodePtr n) {
    if (!n) return TXmlNode();
    if (n->type == XML_DOCUMENT_NODE) {
      TXmlDocData* data = DataOf(store->Root(), reinterpret_cast<xmlDocPtr>(n));
      if (data && data->Doc == reinterpret_cast<xmlDocPtr>(n)) return TXmlNode(store, nullptr, data);
    }
    return TXmlNode(store, n, nullptr);
  }
  static TXmlDocument MakeDocument(const TXmlNode& node) { return TXmlDocument(node); }

  static void Retain(xmlNodePtr n) {
    if (n && n->type != XML_DOCUMENT_NODE) n->_private = reinterpret_cast<void*>(HandleCount(n) + 1);
  }
  static void Release(const std::shared_ptr<TXmlStore>& store, xmlNodePtr n) {
    if (!n || n->type == XML_DOCUMENT_NODE) return;
    n->_private = reinterpret_cast<void*>(HandleCount(n) - 1);
    if (HandleCount(n) > 0 || n->parent || !store) return;
    TXmlStore* root = store->Root();
    auto it = root->FOrphans.find(n);
    if (it == root->FOrphans.end() || SubtreeReferenced(n)) return;
    root->FOrphans.erase(it);
    FreeDetached(n);
  }

  static int AttributeCount(const TXmlNode& element) {
    xmlNodePtr n = element.node();
    int count = 0;
    if (n && n->type == XML_ELEMENT_NODE)
      for (xmlAttrPtr a = n->properties; a; a = a->next) ++count;
    return count;
  }
  static TXmlNode AttributeAt(const TXmlNode& element, int index) {
    xmlNodePtr n = element.node();
    if (!n || n->type != XML_ELEMENT_NODE || index < 0) return TXmlNode();
    xmlAttrPtr a = n->properties;
    for (int i = 0; a && i < index; ++i) a = a->next;
    return Make(element.FStore, reinterpret_cast<xmlNodePtr>(a));
  }
  // Moves the attribute onto the element, replacing one of the same name;
  // returns the replaced one.
  static TXmlNode SetNamedItem(const TXmlNode& element, const TXmlNode& attribute);

  static xmlNodePtr Need(const TXmlNode& node, const char* what) {
    xmlNodePtr n = node.node();
    if (!n) throw EXmlError(QStringLiteral("%1: the node is nil").arg(QLatin1String(what)));
    return n;
  }
};

using A = TXmlDomAccess;

TXmlNode::TXmlNode(std::shared_ptr<TXmlStore> store, _xmlNode* node, TXmlDocData* docData)
    : FStore(std::move(store)), FNode(node), FDocData(docData) {
  A::Retain(FNode);
}

TXmlNode::TXmlNode(const TXmlNode& other)
    : FStore(other.FStore), FNode(other.FNode), FDocData(other.FDocData) {
  A::Retain(FNode);
}

TXmlNode::TXmlNode(TXmlNode&& other) noexcept
    : FStore(std::move(other.FStore)), FNode(other.FNode), FDocData(other.FDocData) {
  other.FNode = nullptr;
  other.FDocData = nullptr;
}

TXmlNode& TXmlNode::operator=(const TXmlNode& other) {
  if (this == &other) return *this;
  A::Retain(other.FNode);
  std::shared_ptr<TXmlStore> oldStore = std::move(FStore);
  xmlNodePtr oldNode = FNode;
  FStore = other.FStore;
  FNode = other.FNode;
  FDocData = other.FDocData;
  A::Release(oldStore, oldNode);
  return *this;
}

TXmlNode& TXmlNode::operator=(TXmlNode&& other) noexcept {
  if (this == &other) return *this;
  std::shared_ptr<TXmlStore> oldStore = std::move(FStore);
  xmlNodePtr oldNode = FNode;
  FStore = std::move(other.FStore);
  FNode = other.FNode;
  FDocData = other.FDocData;
  other.FNode = nullptr;
  other.FDocData = nullptr;
  A::Release(oldStore, oldNode);
  return *this;
}

TXmlNode::~TXmlNode() { A::Release(FStore, FNode); }

_xmlNode* TXmlNode::node() const {
  return FDocData ? reinterpret_cast<xmlNodePtr>(FDocData->Doc) : FNode;
}

// ============================================================================
// Identity
// ============================================================================

TXmlNodeType TXmlNode::nodeType() const {
  xmlNodePtr n = node();
  if (!n) return ntInvalid;
  switch (n->type) {
    case XML_ELEMENT_NODE: return ntElement;
    case XML_ATTRIBUTE_NODE: return ntAttribute;
    case XML_TEXT_NODE: return ntText;
    case XML_CDATA_SECTION_NODE: return ntCData;
    case XML_ENTITY_REF_NODE: return ntEntityReference;
    case XML_ENTITY_NODE: return ntEntity;
    case XML_PI_NODE: return ntProcessingInstruction;
    case XML_COMMENT_NODE: return ntComment;
    case XML_DOCUMENT_NODE: return ntDocument;
    case XML_DTD_NODE:
    case XML_DOCUMENT_TYPE_NODE: return ntDocumentType;
    case XML_DOCUMENT_FRAG_NODE: return ntDocumentFragment;
    case XML_NOTATION_NODE: return ntNotation;
    default: return ntInvalid;
  }
}

QString TXmlNode::nodeName() const {
  xmlNodePtr n = node();
  if (!n) return QString();
  switch (n->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: return QString::fromUtf8(WrittenName(n));
    case XML_TEXT_NODE: return QStringLiteral("#text");
    case XML_CDATA_SECTION_NODE: return QStringLiteral("#cdata-section");
    case XML_COMMENT_NODE: return QStringLiteral("#comment");
    case XML_DOCUMENT_NODE: return QStringLiteral("#document");
    case XML_DOCUMENT_FRAG_NODE: return QStringLiteral("#document-fragment");
    default: return FromXml(n->name);
  }
}

QString TXmlNode::localName() const {
  xmlNodePtr n = node();
  if (!n) return QString();
  if (n->type != XML_ELEMENT_NODE && n->type != XML_ATTRIBUTE_NODE) return nodeName();
  const QString name = FromXml(n->name);
  if (!n->ns) {
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    if (colon >= 0) return name.mid(colon + 1);
  }
  return name;
}

QString TXmlNode::prefix() const {
  xmlNodePtr n = node();
  if (!n || (n->type != XML_ELEMENT_NODE && n->type != XML_ATTRIBUTE_NODE)) return QString();
  if (n->ns) return FromXml(n->ns->prefix);
  const QString name = FromXml(n->name);
  const qsizetype colon = name.indexOf(QLatin1Char(':'));
  return colon >= 0 ? name.left(colon) : QString();
}

QString TXmlNode::namespaceURI() const {
  xmlNodePtr n = node();
  if (!n || (n->type != XML_ELEMENT_NODE && n->type != XML_ATTRIBUTE_NODE) || !n->ns) return QString();
  return FromXml(n->ns->href);
}

// ============================================================================
// Content
// ============================================================================

namespace {

void AppendDescendantText(xmlNodePtr top, QByteArray& out) {
  WalkSubtree(top, [&](xmlNodePtr n) {
    if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content)
      out.append(reinterpret_cast<const char*>(n->content));
    return n->type == XML_ELEMENT_NODE || n->type == XML_DOCUMENT_NODE || n == top;
  });
}

QByteArray RawTextUtf8(xmlNodePtr n) {
  QByteArray out;
  switch (n->type) {
    case XML_ELEMENT_NODE:
    case XML_DOCUMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE: AppendDescendantText(n, out); break;
    case XML_ATTRIBUTE_NODE:
      for (xmlNodePtr c = n->children; c; c = c->next)
        if (c->content) out.append(reinterpret_cast<const char*>(c->content));
      break;
    case XML_ENTITY_REF_NODE:
    case XML_DTD_NODE: break;
    default:
      if (n->content) out.append(reinterpret_cast<const char*>(n->content));
  }
  return out;
}

QString RawText(xmlNodePtr n) { return QString::fromUtf8(RawTextUtf8(n)); }

bool WhitespacePreserved(TXmlDocData* data, xmlNodePtr n) {
  if (data && data->PreserveWhiteSpace) return true;
  xmlNodePtr scope = n;
  if (scope->type == XML_DOCUMENT_NODE) scope = xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(n));
  else if (scope->type != XML_ELEMENT_NODE) scope = scope->parent;
  while (scope && scope->type != XML_ELEMENT_NODE) scope = scope->parent;
  return scope && xmlNodeGetSpacePreserve(scope) == 1;
}

// Detaches every child of n; frees what nothing refers to.
void ClearChildren(TXmlStore* root, xmlNodePtr n) {
  while (xmlNodePtr child = n->children) {
    xmlUnlinkNode(child);
    DisposeDetached(root, child);
  }
}

}  // namespace

QString TXmlNode::text() const {
  xmlNodePtr n = node();
  if (!n) return QString();
  const QString raw = RawText(n);
  return WhitespacePreserved(A::DataOf(*this), n) ? raw : TrimXmlSpace(raw);
}

QByteArray TXmlNode::textUtf8() const {
  xmlNodePtr n = node();
  return n ? RawTextUtf8(n) : QByteArray();
}

void TXmlNode::setText(const QString& value) {
  xmlNodePtr n = A::Need(*this, "setText");
  // Characters XML 1.0 forbids (a vertical tab pasted from a word
  // processor) would make the document unparseable: they are left out.
  QString text = value;
  text.removeIf([](QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF;
  });
  const QByteArray bytes = text.toUtf8();
  switch (n->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: {
      ClearChildren(A::Root(*this), n);
      if (!bytes.isEmpty() || n->type == XML_ATTRIBUTE_NODE)
        LinkChild(n, xmlNewDocText(n->doc, X(bytes)), nullptr);
      break;
    }
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: xmlNodeSetContent(n, X(bytes)); break;
    default: throw EXmlError(QStringLiteral("setText: not allowed on %1").arg(nodeName()));
  }
}

QString TXmlNode::nodeValue() const {
  xmlNodePtr n = node();
  if (!n) return QString();
  switch (n->type) {
    case XML_ATTRIBUTE_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return RawText(n);
    default: return QString();
  }
}

void TXmlNode::setNodeValue(const QString& value) {
  xmlNodePtr n = A::Need(*this, "setNodeValue");
  switch (n->type) {
    case XML_ATTRIBUTE_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: setText(value); break;
    default: throw EXmlError(QStringLiteral("setNodeValue: not allowed on %1").arg(nodeName()));
  }
}

namespace {

QByteArray DeclarationText(xmlDocPtr doc, const QByteArray& encoding) {
  QByteArray text = "<?xml version=\"1.0\"";
  if (!encoding.isEmpty()) text += " encoding=\"" + encoding + "\"";
  if (doc->standalone == 1) text += " standalone=\"yes\"";
  if (doc->standalone == 0) text += " standalone=\"no\"";
  return text + "?>\r\n";
}

QByteArray SerializeDocument(TXmlDocData* data, xmlDocPtr doc, TXmlDeclaration declaration,
                             const QByteArray& encoding, bool encodingInDeclaration) {
  TSerializer out(encoding);
  const bool withDeclaration = declaration == TXmlDeclaration::Always ||
                               (declaration == TXmlDeclaration::AsDocument && data && data->HasDeclaration);
  if (withDeclaration) out.WriteRaw(DeclarationText(doc, encodingInDeclaration ? encoding : QByteArray()));
  for (xmlNodePtr child = doc->children; child; child = child->next) {
    out.WriteNode(doc, child);
    out.WriteRaw("\r\n");
  }
  return out.Finish();
}

}  // namespace

QString TXmlNode::xml() const {
  xmlNodePtr n = node();
  if (!n) return QString();
  TLibraryCall call;
  switch (n->type) {
    case XML_DOCUMENT_NODE:
      return QString::fromUtf8(SerializeDocument(A::DataOf(*this), reinterpret_cast<xmlDocPtr>(n),
                                                 TXmlDeclaration::AsDocument, QByteArray(), false));
    case XML_ELEMENT_NODE: {
      // A copy as the root of its own document carries every declaration
      // its names need, whatever ancestors declared them.
      xmlDocPtr scratch = xmlNewDoc(BAD_CAST "1.0");
      xmlNodePtr copy = xmlDocCopyNode(n, scratch, 1);
      QByteArray bytes;
      if (copy) {
        xmlDocSetRootElement(scratch, copy);
        TSerializer out{QByteArray()};
        out.WriteNode(scratch, copy);
        bytes = out.Finish();
      }
      xmlFreeDoc(scratch);
      return QString::fromUtf8(bytes);
    }
    case XML_ATTRIBUTE_NODE: {
      TSerializer out{QByteArray()};
      out.WriteNode(n->doc, n);
      return QString::fromUtf8(out.Finish()).trimmed();
    }
    default: {
      TSerializer out{QByteArray()};
      out.WriteNode(n->doc, n);
      return QString::fromUtf8(out.Finish());
    }
  }
}

// ============================================================================
// Navigation
// ============================================================================

namespace {

bool ChildrenHidden(xmlNodePtr n) { return n->type == XML_ENTITY_REF_NODE || n->type == XML_DTD_NODE; }

}  // namespace

TXmlNode TXmlNode::parentNode() const {
  xmlNodePtr n = node();
  if (!n || n->type == XML_ATTRIBUTE_NODE || n->type == XML_DOCUMENT_NODE) return TXmlNode();
  return A::Make(FStore, n->parent);
}

TXmlNode TXmlNode::firstChild() const {
  xmlNodePtr n = node();
  if (!n || ChildrenHidden(n)) return TXmlNode();
  return A::Make(FStore, n->children);
}

TXmlNode TXmlNode::lastChild() const {
  xmlNodePtr n = node();
  if (!n || ChildrenHidden(n)) return TXmlNode();
  return A::Make(FStore, n->last);
}

TXmlNode TXmlNode::previousSibling() const {
  xmlNodePtr n = node();
  if (!n || n->type == XML_ATTRIBUTE_NODE || n->type == XML_DOCUMENT_NODE) return TXmlNode();
  return A::Make(FStore, n->prev);
}

TXmlNode TXmlNode::nextSibling() const {
  xmlNodePtr n = node();
  if (!n || n->type == XML_ATTRIBUTE_NODE || n->type == XML_DOCUMENT_NODE) return TXmlNode();
  return A::Make(FStore, n->next);
}

TXmlNodeList TXmlNode::childNodes() const {
  std::vector<TXmlNode> items;
  xmlNodePtr n = node();
  if (n && !ChildrenHidden(n))
    for (xmlNodePtr c = n->children; c; c = c->next) items.push_back(A::Make(FStore, c));
  return TXmlNodeList(std::move(items));
}

bool TXmlNode::hasChildNodes() const {
  xmlNodePtr n = node();
  return n && !ChildrenHidden(n) && n->children;
}

TXmlNamedNodeMap TXmlNode::attributes() const {
  xmlNodePtr n = node();
  if (!n || n->type != XML_ELEMENT_NODE) return TXmlNamedNodeMap();
  return TXmlNamedNodeMap(*this);
}

TXmlDocument TXmlNode::ownerDocument() const {
  xmlNodePtr n = node();
  if (!n) return TXmlDocument();
  if (FDocData) return A::MakeDocument(*this);
  return A::MakeDocument(A::Make(FStore, reinterpret_cast<xmlNodePtr>(n->doc)));
}

// ============================================================================
// Changes
// ============================================================================

namespace {

bool IsAncestorOrSelf(xmlNodePtr candidate, xmlNodePtr n) {
  for (xmlNodePtr p = n; p; p = p->parent)
    if (p == candidate) return true;
  return false;
}

void CheckInsertion(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr ref) {
  if (parent->type != XML_ELEMENT_NODE && parent->type != XML_DOCUMENT_NODE)
    throw EXmlError(QStringLiteral("This node cannot have children."));
  switch (child->type) {
    case XML_ELEMENT_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_ENTITY_REF_NODE:
      if (parent->type == XML_DOCUMENT_NODE)
        throw EXmlError(QStringLiteral("Text cannot be inserted at the top level of a document."));
      break;
    default: throw EXmlError(QStringLiteral("This node cannot be inserted as a child."));
  }
  if (IsAncestorOrSelf(child, parent))
    throw EXmlError(QStringLiteral("A node cannot be inserted into itself or its descendants."));
  if (ref && ref->parent != parent) throw EXmlError(QStringLiteral("The reference node is not a child of this node."));
  if (parent->type == XML_DOCUMENT_NODE && child->type == XML_ELEMENT_NODE) {
    for (xmlNodePtr c = parent->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && c != child)
        throw EXmlError(QStringLiteral("Only one top level element is allowed in an XML document."));
  }
}

}  // namespace

TXmlNode TXmlNode::insertBefore(const TXmlNode& newChild, const TXmlNode& refChild) {
  xmlNodePtr parent = A::Need(*this, "insertBefore");
  xmlNodePtr child = A::Need(newChild, "insertBefore");
  xmlNodePtr ref = refChild.node();
  CheckInsertion(parent, child, ref);
  if (child == ref) return newChild;
  if (A::Root(newChild) != A::Root(*this)) MergeStores(FStore, A::Store(newChild));
  TXmlStore* root = A::Root(*this);
  if (child->parent)
    xmlUnlinkNode(child);
  else
    root->FOrphans.erase(child);
  if (child->doc != parent->doc) xmlSetTreeDoc(child, parent->doc);
  LinkChild(parent, child, ref);
  FixNamespaces(child);
  return A::Make(FStore, child);
}

TXmlNode TXmlNode::appendChild(const TXmlNode& newChild) { return insertBefore(newChild, TXmlNode()); }

TXmlNode TXmlNode::removeChild(const TXmlNode& child) {
  xmlNodePtr parent = A::Need(*this, "removeChild");
  xmlNodePtr c = A::Need(child, "removeChild");
  if (c->parent != parent || c->type == XML_ATTRIBUTE_NODE)
    throw EXmlError(QStringLiteral("The node to remove is not a child of this node."));
  xmlUnlinkNode(c);
  FixNamespaces(c);
  A::Root(*this)->FOrphans.insert(c);
  return A::Make(FStore, c);
}

TXmlNode TXmlNode::replaceChild(const TXmlNode& newChild, const TXmlNode& oldChild) {
  xmlNodePtr parent = A::Need(*this, "replaceChild");
  xmlNodePtr oldNode = A::Need(oldChild, "replaceChild");
  if (oldNode->parent != parent || oldNode->type == XML_ATTRIBUTE_NODE)
    throw EXmlError(QStringLiteral("The node to replace is not a child of this node."));
  if (newChild.node() == oldNode) return oldChild;
  if (parent->type == XML_DOCUMENT_NODE && oldNode->type == XML_ELEMENT_NODE) {
    // The document element may be swapped for another one.
    TXmlNode keep = oldChild;
    removeChild(oldChild);
    try {
      insertBefore(newChild, TXmlNode());
    } catch (...) {
      insertBefore(keep, TXmlNode());
      throw;
    }
    return keep;
  }
  insertBefore(newChild, oldChild);
  return removeChild(oldChild);
}

TXmlNode TXmlNode::cloneNode(bool deep) const {
  xmlNodePtr n = A::Need(*this, "cloneNode");
  TLibraryCall call;
  if (n->type == XML_DOCUMENT_NODE) {
    TXmlDocument copy = TXmlDocument::create();
    TXmlDocData* source = A::DataOf(*this);
    TXmlDocData* target = A::DataOf(copy);
    xmlDocPtr empty = target->Doc;
    xmlDocPtr cloned = xmlCopyDoc(reinterpret_cast<xmlDocPtr>(n), deep ? 1 : 0);
    if (!cloned) throw EXmlError(QStringLiteral("cloneNode: out of memory"));
    TXmlStore* root = A::Root(copy);
    root->FDocIndex.erase(empty);
    xmlFreeDoc(empty);
    target->Doc = cloned;
    root->FDocIndex[cloned] = target;
    if (source) {
      target->PreserveWhiteSpace = source->PreserveWhiteSpace;
      target->LargeText = source->LargeText;
      target->ProhibitDtd = source->ProhibitDtd;
      target->SelectionLanguage = source->SelectionLanguage;
      target->SelectionNamespaces = source->SelectionNamespaces;
      target->Namespaces = source->Namespaces;
      target->HasDeclaration = source->HasDeclaration;
    }
    return copy;
  }
  xmlNodePtr copy = nullptr;
  TXmlStore* root = A::Root(*this);
  if (n->type == XML_ATTRIBUTE_NODE) {
    copy = reinterpret_cast<xmlNodePtr>(xmlCopyProp(nullptr, reinterpret_cast<xmlAttrPtr>(n)));
    if (copy) {
      copy->doc = n->doc;
      for (xmlNodePtr c = copy->children; c; c = c->next) c->doc = n->doc;
      copy->ns = LooseNsCopy(root, n->ns);
    }
  } else {
    copy = xmlDocCopyNode(n, n->doc, deep ? 1 : 2);
  }
  if (!copy) throw EXmlError(QStringLiteral("cloneNode: this node cannot be copied"));
  root->FOrphans.insert(copy);
  return A::Make(FStore, copy);
}

// ============================================================================
// Attributes
// ============================================================================

namespace {

bool IsNamespaceDeclarationName(const QByteArray& name) {
  return name == "xmlns" || name.startsWith("xmlns:");
}

QByteArray DeclaredPrefix(const QByteArray& name) { return name.size() > 6 ? name.mid(6) : QByteArray(); }

xmlAttrPtr FindAttribute(xmlNodePtr element, const QByteArray& name) {
  if (!element || element->type != XML_ELEMENT_NODE) return nullptr;
  for (xmlAttrPtr a = element->properties; a; a = a->next)
    if (WrittenName(reinterpret_cast<xmlNodePtr>(a)) == name) return a;
  return nullptr;
}

void ValidateName(const QByteArray& name) {
  if (name.isEmpty() || xmlValidateQName(X(name), 0) != 0)
    throw EXmlError(QStringLiteral("Invalid name: '%1'").arg(QString::fromUtf8(name)));
}

}  // namespace

QString TXmlNode::getAttribute(const QString& name) const {
  xmlNodePtr n = node();
  if (!n || n->type != XML_ELEMENT_NODE) return QString();
  const QByteArray key = name.toUtf8();
  if (IsNamespaceDeclarationName(key)) {
    const QByteArray prefix = DeclaredPrefix(key);
    xmlNsPtr ns = FindOwnDeclaration(n, prefix.isEmpty() ? nullptr : X(prefix));
    return ns ? FromXml(ns->href) : QString();
  }
  xmlAttrPtr a = FindAttribute(n, key);
  return a ? RawText(reinterpret_cast<xmlNodePtr>(a)) : QString();
}

bool TXmlNode::hasAttribute(const QString& name) const {
  xmlNodePtr n = node();
  if (!n || n->type != XML_ELEMENT_NODE) return false;
  const QByteArray key = name.toUtf8();
  if (IsNamespaceDeclarationName(key)) {
    const QByteArray prefix = DeclaredPrefix(key);
    return FindOwnDeclaration(n, prefix.isEmpty() ? nullptr : X(prefix)) != nullptr;
  }
  return FindAttribute(n, key) != nullptr;
}

void TXmlNode::setAttribute(const QString& name, const QString& value) {
  xmlNodePtr n = A::Need(*this, "setAttribute");
  if (n->type != XML_ELEMENT_NODE) throw EXmlError(QStringLiteral("setAttribute: not an element"));
  const QByteArray key = name.toUtf8();
  const QByteArray bytes = value.toUtf8();
  ValidateName(key);
  if (IsNamespaceDeclarationName(key)) {
    const QByteArray prefix = DeclaredPrefix(key);
    const xmlChar* p = prefix.isEmpty() ? nullptr : X(prefix);
    if (xmlNsPtr existing = FindOwnDeclaration(n, p)) {
      xmlFree(const_cast<xmlChar*>(existing->href));
      existing->href = xmlStrdup(X(bytes));
    } else {
      xmlNewNs(n, X(bytes), p);
    }
    // Names written with this prefix now stand in the declared namespace.
    FixNamespaces(n, false);
    return;
  }
  if (xmlAttrPtr existing = FindAttribute(n, key)) {
    ClearChildren(A::Root(*this), reinterpret_cast<xmlNodePtr>(existing));
    LinkChild(reinterpret_cast<xmlNodePtr>(existing), xmlNewDocText(n->doc, X(bytes)), nullptr);
    return;
  }
  const qsizetype colon = key.indexOf(':');
  xmlNsPtr ns = nullptr;
  QByteArray local = key;
  if (colon > 0) {
    ns = xmlSearchNs(n->doc, n, X(key.left(colon)));
    if (ns) local = key.mid(colon + 1);
  }
  // The value is given as text: the library stores it without parsing it.
  xmlNewNsProp(n, ns, X(local), X(bytes));
}

void TXmlNode::removeAttribute(const QString& name) {
  xmlNodePtr n = A::Need(*this, "removeAttribute");
  if (n->type != XML_ELEMENT_NODE) return;
  const QByteArray key = name.toUtf8();
  if (IsNamespaceDeclarationName(key)) return;  // declarations stay: names may depend on them
  if (xmlAttrPtr a = FindAttribute(n, key)) {
    xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(a));
    DisposeDetached(A::Root(*this), reinterpret_cast<xmlNodePtr>(a));
  }
}

TXmlNode TXmlNode::getAttributeNode(const QString& name) const {
  return A::Make(FStore, reinterpret_cast<xmlNodePtr>(FindAttribute(node(), name.toUtf8())));
}

TXmlNodeList TXmlNode::getElementsByTagName(const QString& name) const {
  std::vector<TXmlNode> items;
  xmlNodePtr n = node();
  if (!n) return TXmlNodeList();
  const QByteArray key = name.toUtf8();
  const bool all = key == "*";
  WalkSubtree(n, [&](xmlNodePtr c) {
    if (c != n && c->type == XML_ELEMENT_NODE && (all || WrittenName(c) == key)) items.push_back(A::Make(FStore, c));
    return c->type == XML_ELEMENT_NODE || c->type == XML_DOCUMENT_NODE;
  });
  return TXmlNodeList(std::move(items));
}

TXmlNode TXmlDomAccess::SetNamedItem(const TXmlNode& element, const TXmlNode& attribute) {
  xmlNodePtr e = Need(element, "setNamedItem");
  xmlNodePtr a = Need(attribute, "setNamedItem");
  if (a->parent == e) return TXmlNode();
  if (Root(attribute) != Root(element)) MergeStores(element.FStore, attribute.FStore);
  TXmlStore* root = Root(element);
  if (a->parent)
    xmlUnlinkNode(a);
  else
    root->FOrphans.erase(a);
  if (a->doc != e->doc) xmlSetTreeDoc(a, e->doc);
  TXmlNode replaced;
  if (xmlAttrPtr old = FindAttribute(e, WrittenName(a))) {
    replaced = Make(element.FStore, reinterpret_cast<xmlNodePtr>(old));
    xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(old));
    DisposeDetached(root, reinterpret_cast<xmlNodePtr>(old));
  }
  LinkAttribute(e, reinterpret_cast<xmlAttrPtr>(a));
  FixNamespaces(a);
  return replaced;
}

// ============================================================================
// XPath
// ============================================================================

TXmlNodeList TXmlNode::selectNodes(const QString& expression) const {
  xmlNodePtr n = node();
  if (!n) return TXmlNodeList();
  TXmlDocData* data = A::DataOf(*this);
  QSet<QString> registered;
  if (data)
    for (const auto& [prefix, uri] : data->Namespaces) registered.insert(QString::fromUtf8(prefix));
  const QByteArray query = RewriteQualifiedNames(expression, registered).toUtf8();

  TLibraryCall call;
  xmlXPathContextPtr context = xmlXPathNewContext(n->doc);
  if (!context) throw EXmlError(QStringLiteral("Out of memory"));
  context->node = n;
  if (data)
    for (const auto& [prefix, uri] : data->Namespaces) xmlXPathRegisterNs(context, X(prefix), X(uri));
  xmlXPathObjectPtr result = xmlXPathEvalExpression(X(query), context);
  xmlXPathFreeContext(context);
  if (!result) {
    QString reason = call.Errors.Message;
    if (reason.isEmpty()) reason = QStringLiteral("Invalid expression");
    throw EXmlError(QStringLiteral("Invalid XPath expression '%1': %2").arg(expression, reason));
  }
  if (result->type != XPATH_NODESET) {
    xmlXPathFreeObject(result);
    throw EXmlError(QStringLiteral("Expression does not return a DOM node: '%1'").arg(expression));
  }
  std::vector<TXmlNode> items;
  if (result->nodesetval) {
    items.reserve(result->nodesetval->nodeNr);
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
      xmlNodePtr found = result->nodesetval->nodeTab[i];
      if (found && found->type != XML_NAMESPACE_DECL) items.push_back(A::Make(FStore, found));
    }
  }
  xmlXPathFreeObject(result);
  return TXmlNodeList(std::move(items));
}

TXmlNode TXmlNode::selectSingleNode(const QString& expression) const {
  return selectNodes(expression).item(0);
}

// ============================================================================
// XSLT
// ============================================================================

namespace {

// A private copy of a document or element as a document of its own, so the
// transformation never touches (or strips) the program's documents.
xmlDocPtr PrivateDocumentCopy(xmlNodePtr n, const char* what) {
  if (n->type == XML_DOCUMENT_NODE) return xmlCopyDoc(reinterpret_cast<xmlDocPtr>(n), 1);
  if (n->type != XML_ELEMENT_NODE)
    throw EXmlError(QStringLiteral("%1: a document or element is needed").arg(QLatin1String(what)));
  xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
  xmlNodePtr copy = xmlDocCopyNode(n, doc, 1);
  if (copy) xmlDocSetRootElement(doc, copy);
  return doc;
}

void XsltTransformErrorHandler(void* context, const char* format, ...) {
  char buffer[2048];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  auto* collector = static_cast<TErrorCollector*>(context);
  if (collector) collector->XsltMessages.append(QString::fromUtf8(buffer));
}

QString XsltMessages(const TErrorCollector& errors) {
  QString text = errors.XsltMessages.join(QString()).trimmed();
  if (text.isEmpty()) text = errors.Message;
  return text;
}

const xmlChar* const kMsXslNamespace = BAD_CAST "urn:schemas-microsoft-com:xslt";

// Script blocks would be skipped as unknown top-level elements and their
// functions missed only when called: refuse them with a clear error.
void RefuseScripts(xmlDocPtr styleDoc) {
  xmlNodePtr root = xmlDocGetRootElement(styleDoc);
  for (xmlNodePtr child = root ? root->children : nullptr; child; child = child->next)
    if (child->type == XML_ELEMENT_NODE && child->ns && xmlStrEqual(child->ns->href, kMsXslNamespace) &&
        xmlStrEqual(child->name, BAD_CAST "script"))
      throw EXmlError(QStringLiteral("The stylesheet is not valid: msxsl:script is not supported"));
}

xsltStylesheetPtr ParseStylesheet(xmlDocPtr styleDoc, TLibraryCall& call) {
  try {
    RefuseScripts(styleDoc);
  } catch (...) {
    xmlFreeDoc(styleDoc);
    throw;
  }
  xsltStylesheetPtr style = xsltParseStylesheetDoc(styleDoc);
  if (!style) {
    xmlFreeDoc(styleDoc);
    throw EXmlError(QStringLiteral("The stylesheet is not valid: %1").arg(XsltMessages(call.Errors)));
  }
  return style;
}

// Applies the stylesheet (which it frees) to a copy of source. The output
// is UTF-8, or with AsDeclared in the encoding of the stylesheet's
// xsl:output.
QByteArray ApplyStylesheet(xmlNodePtr source, xsltStylesheetPtr style, TLibraryCall& call, bool AsDeclared);

QByteArray Transform(xmlNodePtr source, xmlNodePtr stylesheet) {
  TLibraryCall call;
  xsltStylesheetPtr style = ParseStylesheet(PrivateDocumentCopy(stylesheet, "transformNode"), call);
  return ApplyStylesheet(source, style, call, false);
}

QByteArray ApplyStylesheet(xmlNodePtr source, xsltStylesheetPtr style, TLibraryCall& call, bool AsDeclared) {
  xmlDocPtr input = PrivateDocumentCopy(source, "transformNode");
  xsltTransformContextPtr context = xsltNewTransformContext(style, input);
  QByteArray output;
  bool ok = false;
  if (context) {
    xsltSetCtxtSecurityPrefs(gSecurityPrefs, context);
    xsltSetTransformErrorFunc(context, &call.Errors, XsltTransformErrorHandler);
    xmlDocPtr result = xsltApplyStylesheetUser(style, input, nullptr, nullptr, nullptr, context);
    ok = result && context->state != XSLT_STATE_ERROR && context->state != XSLT_STATE_STOPPED;
    if (ok && AsDeclared) {
      xmlChar* bytes = nullptr;
      int length = 0;
      ok = xsltSaveResultToString(&bytes, &length, result, style) == 0;
      if (bytes) output = QByteArray(reinterpret_cast<const char*>(bytes), length);
      xmlFree(bytes);
    } else if (ok) {
      xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(AppendToByteArray, nullptr, &output, nullptr);
      if (buffer) {
        xsltSaveResultTo(buffer, result, style);
        xmlOutputBufferClose(buffer);
      }
    }
    if (result) xmlFreeDoc(result);
    xsltFreeTransformContext(context);
  }
  xmlFreeDoc(input);
  xsltFreeStylesheet(style);
  if (!ok) throw EXmlError(QStringLiteral("The transformation failed: %1").arg(XsltMessages(call.Errors)));
  return output;
}

}  // namespace

QString TXmlNode::transformNode(const TXmlNode& stylesheet) const {
  xmlNodePtr source = A::Need(*this, "transformNode");
  xmlNodePtr style = A::Need(stylesheet, "transformNode");
  return QString::fromUtf8(Transform(source, style));
}

QByteArray TXmlNode::transformNodeByFile(const QString& stylesheetFile) const {
  xmlNodePtr source = A::Need(*this, "transformNodeByFile");
  QFile file(stylesheetFile);
  if (!file.open(QIODevice::ReadOnly))
    throw EXmlError(QStringLiteral("Cannot read the stylesheet %1: %2").arg(stylesheetFile, file.errorString()));
  const QByteArray bytes = file.readAll();
  const QFileInfo info(stylesheetFile);
  struct TReadableFolder {
    explicit TReadableFolder(const QString& folder) { gReadableFolder = folder; }
    ~TReadableFolder() { gReadableFolder.clear(); }
  } readable(info.absoluteDir().canonicalPath() + QLatin1Char('/'));
  TLibraryCall call;
  const QByteArray url = info.absoluteFilePath().toUtf8();
  // A stylesheet file is read under the same guard as any other XML.
  QString reason;
  int line = 0;
  int column = 0;
  xmlDocPtr styleDoc = ReadXmlGuarded(bytes, url.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOCDATA, false,
                                      reason, line, column);
  if (!styleDoc)
    throw EXmlError(QStringLiteral("The stylesheet is not valid: %1")
                        .arg(reason.isEmpty() ? XsltMessages(call.Errors) : reason));
  xsltStylesheetPtr style = ParseStylesheet(styleDoc, call);
  return ApplyStylesheet(source, style, call, true);
}

void TXmlNode::transformNodeToObject(const TXmlNode& stylesheet, TXmlDocument& result) const {
  xmlNodePtr source = A::Need(*this, "transformNodeToObject");
  xmlNodePtr style = A::Need(stylesheet, "transformNodeToObject");
  const QByteArray output = Transform(source, style);
  if (result.isNull()) result = TXmlDocument::create();
  // The output is UTF-8 whatever encoding its declaration names.
  if (!result.loadXML(QString::fromUtf8(output)))
    throw EXmlError(QStringLiteral("The transformation gave no XML document: %1").arg(result.parseError().reason));
}

// ============================================================================
// Documents
// ============================================================================

TXmlDocument TXmlDocument::create() {
  InitializeXml();
  auto store = std::make_shared<TXmlStore>();
  auto data = std::make_unique<TXmlDocData>();
  data->Doc = xmlNewDoc(BAD_CAST "1.0");
  if (!data->Doc) throw EXmlError(QStringLiteral("Out of memory"));
  TXmlDocData* raw = data.get();
  store->FDocIndex[data->Doc] = raw;
  store->FDocDatas.push_back(std::move(data));
  return A::MakeDocument(TXmlNode(A::Make(store, reinterpret_cast<xmlNodePtr>(raw->Doc))));
}

namespace {

// Puts a freshly parsed document in place of the data's current one. The old
// tree is freed when nothing refers to it, else kept until the store goes.
void ReplaceDocument(TXmlStore* root, TXmlDocData* data, xmlDocPtr fresh) {
  xmlDocPtr old = data->Doc;
  bool inUse = SubtreeReferenced(reinterpret_cast<xmlNodePtr>(old));
  if (!inUse)
    for (xmlNodePtr orphan : root->FOrphans)
      if (orphan->doc == old) {
        inUse = true;
        break;
      }
  if (!inUse) {
    root->FDocIndex.erase(old);
    xmlFreeDoc(old);
  }
  data->Doc = fresh;
  root->FDocIndex[fresh] = data;
}

}  // namespace

static bool LoadInto(TXmlDocument& document, const QByteArray& bytes, bool fromText, const QString& url) {
  TXmlDocData* data = A::DataOf(document);
  if (!data) throw EXmlError(QStringLiteral("load: the document is nil"));
  TXmlParseError error;
  xmlDocPtr doc =
      ParseDocument(bytes, fromText, data->PreserveWhiteSpace, data->LargeText, data->ProhibitDtd, error);
  if (!doc) doc = xmlNewDoc(BAD_CAST "1.0");
  ReplaceDocument(A::Root(document), data, doc);
  error.url = url;
  data->ParseError = error;
  data->HasDeclaration = error.errorCode == 0 && StartsWithDeclaration(bytes);
  return error.errorCode == 0;
}

bool TXmlDocument::loadXML(const QString& text) {
  QString body = text;
  if (body.startsWith(QChar(0xFEFF))) body.remove(0, 1);
  return LoadInto(*this, body.toUtf8(), true, QString());
}

bool TXmlDocument::loadBytes(const QByteArray& bytes) { return LoadInto(*this, bytes, false, QString()); }

bool TXmlDocument::load(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    TXmlDocData* data = A::DataOf(*this);
    if (!data) throw EXmlError(QStringLiteral("load: the document is nil"));
    LoadInto(*this, QByteArray(), false, fileName);
    data->ParseError.errorCode = XML_IO_LOAD_ERROR;
    data->ParseError.reason = QStringLiteral("Cannot open file '%1': %2").arg(fileName, file.errorString());
    data->ParseError.line = 0;
    data->ParseError.linepos = 0;
    return false;
  }
  return LoadInto(*this, file.readAll(), false, fileName);
}

TXmlParseError TXmlDocument::parseError() const {
  TXmlDocData* data = A::DataOf(*this);
  return data ? data->ParseError : TXmlParseError();
}

bool TXmlDocument::preserveWhiteSpace() const {
  TXmlDocData* data = A::DataOf(*this);
  return data && data->PreserveWhiteSpace;
}

void TXmlDocument::setPreserveWhiteSpace(bool value) {
  TXmlDocData* data = A::DataOf(*this);
  if (!data) throw EXmlError(QStringLiteral("preserveWhiteSpace: the document is nil"));
  data->PreserveWhiteSpace = value;
}

bool TXmlDocument::largeText() const {
  TXmlDocData* data = A::DataOf(*this);
  return data && data->LargeText;
}

void TXmlDocument::setLargeText(bool value) {
  TXmlDocData* data = A::DataOf(*this);
  if (!data) throw EXmlError(QStringLiteral("largeText: the document is nil"));
  data->LargeText = value;
}

bool TXmlDocument::prohibitDtd() const {
  TXmlDocData* data = A::DataOf(*this);
  return data && data->ProhibitDtd;
}

void TXmlDocument::setProhibitDtd(bool value) {
  TXmlDocData* data = A::DataOf(*this);
  if (!data) throw EXmlError(QStringLiteral("prohibitDtd: the document is nil"));
  data->ProhibitDtd = value;
}

void TXmlDocument::setProperty(const QString& name, const QString& value) {
  TXmlDocData* data = A::DataOf(*this);
  if (!data) throw EXmlError(QStringLiteral("setProperty: the document is nil"));
  if (name.compare(QLatin1String("SelectionLanguage"), Qt::CaseInsensitive) == 0) {
    if (value != QLatin1String("XPath") && value != QLatin1String("XSLPattern"))
      throw EXmlError(QStringLiteral("Unknown selection language: '%1'").arg(value));
    data->SelectionLanguage = value;
  } else if (name.compare(QLatin1String("SelectionNamespaces"), Qt::CaseInsensitive) == 0) {
    std::vector<std::pair<QByteArray, QByteArray>> namespaces;
    if (!ParseSelectionNamespaces(value, namespaces))
      throw EXmlError(QStringLiteral("Invalid namespace list: '%1'").arg(value));
    data->SelectionNamespaces = value;
    data->Namespaces = std::move(namespaces);
  } else {
    throw EXmlError(QStringLiteral("Property name is invalid: '%1'").arg(name));
  }
}

QString TXmlDocument::getProperty(const QString& name) const {
  TXmlDocData* data = A::DataOf(*this);
  if (!data) return QString();
  if (name.compare(QLatin1String("SelectionLanguage"), Qt::CaseInsensitive) == 0) return data->SelectionLanguage;
  if (name.compare(QLatin1String("SelectionNamespaces"), Qt::CaseInsensitive) == 0) return data->SelectionNamespaces;
  throw EXmlError(QStringLiteral("Property name is invalid: '%1'").arg(name));
}

TXmlNode TXmlDocument::documentElement() const {
  xmlNodePtr n = node();
  if (!n) return TXmlNode();
  return A::Make(FStore, xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(n)));
}

void TXmlDocument::setDocumentElement(const TXmlNode& element) {
  if (element.nodeType() != ntElement) throw EXmlError(QStringLiteral("setDocumentElement: not an element"));
  TXmlNode current = documentElement();
  if (current)
    replaceChild(element, current);
  else
    appendChild(element);
}

TXmlNode TXmlDocument::createElement(const QString& name) {
  xmlNodePtr n = A::Need(*this, "createElement");
  const QByteArray key = name.toUtf8();
  ValidateName(key);
  xmlNodePtr element = xmlNewDocNode(reinterpret_cast<xmlDocPtr>(n), nullptr, X(key), nullptr);
  if (!element) throw EXmlError(QStringLiteral("Out of memory"));
  A::Root(*this)->FOrphans.insert(element);
  return A::Make(FStore, element);
}

TXmlNode TXmlDocument::createNode(TXmlNodeType type, const QString& name, const QString& namespaceURI) {
  xmlNodePtr n = A::Need(*this, "createNode");
  xmlDocPtr doc = reinterpret_cast<xmlDocPtr>(n);
  switch (type) {
    case ntText: return createTextNode(QString());
    case ntCData: return createCDATASection(QString());
    case ntComment: return createComment(QString());
    case ntElement:
    case ntAttribute: break;
    default: throw EXmlError(QStringLiteral("createNode: unsupported node type %1").arg(int(type)));
  }
  if (namespaceURI.isEmpty()) return type == ntElement ? createElement(name) : createAttribute(name);
  const QByteArray key = name.toUtf8();
  ValidateName(key);
  const QByteArray uri = namespaceURI.toUtf8();
  const qsizetype colon = key.indexOf(':');
  const QByteArray prefix = colon > 0 ? key.left(colon) : QByteArray();
  const QByteArray local = colon > 0 ? key.mid(colon + 1) : key;
  const xmlChar* p = prefix.isEmpty() ? nullptr : X(prefix);
  TXmlStore* root = A::Root(*this);
  xmlNodePtr created = nullptr;
  if (type == ntElement) {
    created = xmlNewDocNode(doc, nullptr, X(local), nullptr);
    if (created) xmlSetNs(created, xmlNewNs(created, X(uri), p));
  } else {
    created = reinterpret_cast<xmlNodePtr>(xmlNewDocProp(doc, X(local), nullptr));
    if (created) {
      created->ns = xmlNewNs(nullptr, X(uri), p);
      if (created->ns) root->FLooseNs.push_back(created->ns);
    }
  }
  if (!created) throw EXmlError(QStringLiteral("Out of memory"));
  root->FOrphans.insert(created);
  return A::Make(FStore, created);
}

TXmlNode TXmlDocument::createTextNode(const QString& data) {
  xmlNodePtr n = A::Need(*this, "createTextNode");
  xmlNodePtr created = xmlNewDocText(reinterpret_cast<xmlDocPtr>(n), X(data.toUtf8()));
  A::Root(*this)->FOrphans.insert(created);
  return A::Make(FStore, created);
}

TXmlNode TXmlDocument::createCDATASection(const QString& data) {
  xmlNodePtr n = A::Need(*this, "createCDATASection");
  const QByteArray bytes = data.toUtf8();
  xmlNodePtr created = xmlNewCDataBlock(reinterpret_cast<xmlDocPtr>(n), X(bytes), static_cast<int>(bytes.size()));
  A::Root(*this)->FOrphans.insert(created);
  return A::Make(FStore, created);
}

TXmlNode TXmlDocument::createComment(const QString& data) {
  xmlNodePtr n = A::Need(*this, "createComment");
  xmlNodePtr created = xmlNewDocComment(reinterpret_cast<xmlDocPtr>(n), X(data.toUtf8()));
  A::Root(*this)->FOrphans.insert(created);
  return A::Make(FStore, created);
}

TXmlNode TXmlDocument::createAttribute(const QString& name) {
  xmlNodePtr n = A::Need(*this, "createAttribute");
  const QByteArray key = name.toUtf8();
  ValidateName(key);
  xmlNodePtr created = reinterpret_cast<xmlNodePtr>(xmlNewDocProp(reinterpret_cast<xmlDocPtr>(n), X(key), nullptr));
  if (!created) throw EXmlError(QStringLiteral("Out of memory"));
  A::Root(*this)->FOrphans.insert(created);
  return A::Make(FStore, created);
}

bool TXmlDocument::hasXmlDeclaration() const {
  TXmlDocData* data = A::DataOf(*this);
  return data && data->HasDeclaration;
}

QString TXmlDocument::toText(TXmlDeclaration declaration) const {
  xmlNodePtr n = node();
  if (!n) return QString();
  TLibraryCall call;
  return QString::fromUtf8(
      SerializeDocument(A::DataOf(*this), reinterpret_cast<xmlDocPtr>(n), declaration, QByteArray(), false));
}

namespace {

QByteArray EncodingFor(TXmlDocData* data, xmlDocPtr doc, const QString& encoding) {
  if (!encoding.isEmpty()) return encoding.toLatin1();
  if (data && data->HasDeclaration && doc->encoding) return QByteArray(reinterpret_cast<const char*>(doc->encoding));
  return QByteArrayLiteral("UTF-8");
}

}  // namespace

QByteArray TXmlDocument::toBytes(TXmlDeclaration declaration, const QString& encoding) const {
  xmlNodePtr n = node();
  if (!n) return QByteArray();
  TLibraryCall call;
  xmlDocPtr doc = reinterpret_cast<xmlDocPtr>(n);
  TXmlDocData* data = A::DataOf(*this);
  return SerializeDocument(data, doc, declaration, EncodingFor(data, doc, encoding), true);
}

void TXmlDocument::save(const QString& fileName, TXmlDeclaration declaration, const QString& encoding) const {
  if (isNull()) throw EXmlError(QStringLiteral("save: the document is nil"));
  const QByteArray bytes = toBytes(declaration, encoding);
  QSaveFile file(fileName);
  // The flush is checked here: commit() would put a temporary file whose
  // buffered bytes failed to reach the disk in place of the old one.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
    throw EXmlError(QStringLiteral("Cannot write '%1': %2").arg(fileName, file.errorString()));
}

// ============================================================================
// Lists
// ============================================================================

TXmlNode TXmlNodeList::item(int index) const {
  if (index < 0 || index >= length()) return TXmlNode();
  return FItems[static_cast<size_t>(index)];
}

int TXmlNamedNodeMap::length() const { return A::AttributeCount(FElement); }

TXmlNode TXmlNamedNodeMap::item(int index) const { return A::AttributeAt(FElement, index); }

TXmlNode TXmlNamedNodeMap::getNamedItem(const QString& name) const { return FElement.getAttributeNode(name); }

TXmlNode TXmlNamedNodeMap::getQualifiedItem(const QString& localName, const QString& namespaceURI) const {
  const int count = length();
  for (int i = 0; i < count; ++i) {
    TXmlNode a = item(i);
    if (a.localName() == localName && a.namespaceURI() == namespaceURI) return a;
  }
  return TXmlNode();
}

TXmlNode TXmlNamedNodeMap::setNamedItem(const TXmlNode& attribute) {
  if (FElement.nodeType() != ntElement) throw EXmlError(QStringLiteral("setNamedItem: no element"));
  if (attribute.nodeType() != ntAttribute) throw EXmlError(QStringLiteral("setNamedItem: not an attribute"));
  const QString name = attribute.nodeName();
  if (IsNamespaceDeclarationName(name.toUtf8())) {
    FElement.setAttribute(name, attribute.nodeValue());
    return TXmlNode();
  }
  return A::SetNamedItem(FElement, attribute);
}

TXmlNode TXmlNamedNodeMap::removeNamedItem(const QString& name) {
  TXmlNode found = FElement.getAttributeNode(name);
  if (found) FElement.removeAttribute(name);
  return found;
}
