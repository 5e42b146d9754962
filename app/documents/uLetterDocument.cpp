/*
 * Opens, edits, saves and prints letters, with Word packages and plain text behind one interface.
 * For a Word letter, TStory presents the body or header as flat text with a carriage return per
 * paragraph and translates positions in it to XML nodes. Edits change the XML tree; positions are
 * recomputed from it on the next use, so code that changes the tree outside TStory must call
 * Invalidate first. Saving writes the changed trees back into the package. The text variant keeps
 * the same position model on a plain string.
 */
#include "uLetterDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QVector>
#include <cstring>
#include <functional>
#include <map>

#include "qvlibFiles.h"
#include "uChildProcess.h"
#include "uCompat.h"
#include "uDocxPackage.h"
#include "uLog.h"
#include "uOfficeConverter.h"
#include "uXmlDom.h"

namespace {

// Nodes are matched on these namespace URIs and not on a prefix, because a document may bind any
// prefix to them.
const xmlChar* const kW = BAD_CAST "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const xmlChar* const kR = BAD_CAST "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const xmlChar* const kWp = BAD_CAST "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
const xmlChar* const kMc = BAD_CAST "http://schemas.openxmlformats.org/markup-compatibility/2006";
const QString kPackageRels = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString kRelBase = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
const QString kCtBase = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");

QString Str(const xmlChar* s) { return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString(); }
QByteArray Utf8(const QString& s) { return s.toUtf8(); }

bool IsElement(xmlNodePtr n) { return n && n->type == XML_ELEMENT_NODE; }
bool InNs(xmlNodePtr n, const xmlChar* ns) { return IsElement(n) && n->ns && xmlStrEqual(n->ns->href, ns); }
bool IsW(xmlNodePtr n, const char* local) { return InNs(n, kW) && xmlStrEqual(n->name, BAD_CAST local); }
// Property children (pPr, rPr, tblPr, trPr, tcPr, sdtPr, tblGrid, sectPr)
// are never content: ranges skip them and splits copy them.
bool IsProperty(xmlNodePtr n) {
  if (!InNs(n, kW)) return false;
  const QByteArray name(reinterpret_cast<const char*>(n->name));
  // The suffix test takes pPr, rPr, tcPr and sectPr alike; tblGrid has to be named because it
  // lacks the suffix.
  return name.endsWith("Pr") || name == "tblGrid" || name == "sdtEndPr";
}

// A missing attribute or a null node gives an empty string, so the result of FirstW can be passed
// in without a test.
QString WVal(xmlNodePtr n, const char* attr = "val") {
  xmlChar* v = xmlGetNsProp(n, BAD_CAST attr, kW);
  const QString s = Str(v);
  xmlFree(v);
  return s;
}
// The attribute is bound to a declaration of the w namespace found from the node upward, so the
// node must carry or inherit one.
void SetWVal(xmlNodePtr n, const QString& value, const char* attr = "val") {
  xmlNsPtr ns = xmlSearchNsByHref(n->doc, n, kW);
  xmlSetNsProp(n, ns, BAD_CAST attr, BAD_CAST Utf8(value).constData());
}

struct TDocDeleter {
  void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
using TXmlDocPtr = std::unique_ptr<xmlDoc, TDocDeleter>;

// A part of a template or letter comes from outside the program. Its text
// nodes may be large; a package part declares no DTD, so none is accepted,
// and the depth stays limited.
TXmlDocPtr ParsePart(const QByteArray& bytes, const QString& name) {
  QString reason;
  int line = 0;
  int column = 0;
  xmlDocPtr doc = ReadXmlGuarded(bytes, Utf8(name).constData(), nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_HUGE, true,
                                 reason, line, column);
  // A document without a root element is refused as well, since later code reads the root's
  // children without a test. It is freed by hand because no smart pointer owns it yet.
  if (!doc || !xmlDocGetRootElement(doc)) {
    if (doc) xmlFreeDoc(doc);
    if (!reason.isEmpty())
      GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Document part %s refused. Line: %d, pos: %d, reason: %s"), name,
                                     line, column, reason));
    throw ELetterDocument(Fmt("Het documentdeel %s is geen geldige XML", name));
  }
  return TXmlDocPtr(doc);
}

xmlNodePtr Placed(xmlNodePtr n);

// Placed on the root first drops namespace declarations that edits left repeated further down, so
// this call also changes the tree, though not its meaning.
QByteArray Serialize(xmlDocPtr doc) {
  if (xmlNodePtr root = xmlDocGetRootElement(doc)) Placed(root);
  xmlChar* buf = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(doc, &buf, &size, "UTF-8");
  QByteArray bytes(reinterpret_cast<const char*>(buf), size);
  xmlFree(buf);
  return bytes;
}

QString NodeText(xmlNodePtr n) {
  xmlChar* c = xmlNodeGetContent(n);
  const QString s = Str(c);
  xmlFree(c);
  return s;
}

// The value goes in as a text node, which is escaped on output. Setting it as node content would
// make libxml2 read an ampersand in a name as the start of an entity.
void SetNodeText(xmlNodePtr n, const QString& text) {
  while (n->children) {
    xmlNodePtr c = n->children;
    xmlUnlinkNode(c);
    xmlFreeNode(c);
  }
  if (!text.isEmpty()) xmlAddChild(n, xmlNewDocText(n->doc, BAD_CAST Utf8(text).constData()));
  // Leading and trailing blanks of a value must survive.
  xmlNodeSetSpacePreserve(n, 1);
}

// xmlFreeNode does not unlink, so without the first call the parent and siblings would keep
// pointers to freed memory.
void FreeNode(xmlNodePtr n) {
  xmlUnlinkNode(n);
  xmlFreeNode(n);
}

// Looks at direct children and not deeper; a null parent gives null, which lets calls be chained.
xmlNodePtr FirstW(xmlNodePtr parent, const char* local) {
  for (xmlNodePtr c = parent ? parent->children : nullptr; c; c = c->next)
    if (IsW(c, local)) return c;
  return nullptr;
}

// The new node is not linked anywhere and borrows the namespace declaration in scope at the
// context node, so it must end up in that same tree.
xmlNodePtr NewW(xmlDocPtr doc, xmlNodePtr context, const char* local) {
  xmlNodePtr n = xmlNewDocNode(doc, nullptr, BAD_CAST local, nullptr);
  xmlSetNs(n, xmlSearchNsByHref(doc, context, kW));
  return n;
}

bool IsAncestor(xmlNodePtr ancestor, xmlNodePtr n) {
  for (xmlNodePtr p = n; p; p = p->parent)
    if (p == ancestor) return true;
  return false;
}

// A node counts as its own ancestor here. The climb starts at the first node, so the first hit is
// the deepest common container.
xmlNodePtr CommonAncestor(xmlNodePtr a, xmlNodePtr b) {
  for (xmlNodePtr p = a; p; p = p->parent)
    if (IsAncestor(p, b)) return p;
  return nullptr;
}

// The child of Ancestor on the way down to N.
xmlNodePtr ChildOn(xmlNodePtr ancestor, xmlNodePtr n) {
  while (n && n->parent != ancestor) n = n->parent;
  // Null when the node does not lie below the ancestor, and also when it is the ancestor itself,
  // since the climb starts by looking at its parent.
  return n;
}

void MoveFrom(xmlNodePtr first, xmlNodePtr target) {
  for (xmlNodePtr n = first; n;) {
    // Read before the move: unlinking clears the pointer, and xmlAddChild may merge a text node
    // into its neighbour and free it.
    xmlNodePtr next = n->next;
    xmlUnlinkNode(n);
    xmlAddChild(target, n);
    n = next;
  }
}

// Walks every element below Root in document order.
template <typename F>
void ForEachElement(xmlNodePtr root, F&& f) {
  // The root itself is not visited; callers that need it handle it apart. The callback must not
  // free the element, because its children and its next sibling are read afterwards. RepairTables
  // therefore collects nodes first and changes them later.
  for (xmlNodePtr c = root ? root->children : nullptr; c; c = c->next) {
    if (!IsElement(c)) continue;
    f(c);
    ForEachElement(c, f);
  }
}

// Ties a node just linked into its document to the namespace declarations
// in scope there. A copy made apart from the tree declares its namespaces
// itself, and its descendants use those declarations: when such an element
// is freed after some of its descendants moved elsewhere (a paragraph
// joined into another), they would be left using freed declarations.
// Declarations the document element lacks are moved up to it.
xmlNodePtr Placed(xmlNodePtr n) {
  xmlNodePtr root = xmlDocGetRootElement(n->doc);
  if (root && root != n) {
    auto hoist = [&](xmlNodePtr e) {
      // Just a prefix that the root does not bind is moved up. A default namespace, or a prefix
      // the root already binds to perhaps another URI, stays declared where it is.
      for (xmlNsPtr ns = e->nsDef; ns; ns = ns->next)
        if (ns->prefix && !xmlSearchNs(n->doc, root, ns->prefix)) xmlNewNs(root, ns->href, ns->prefix);
    };
    hoist(n);
    ForEachElement(n, hoist);
  }
  // Option 1 removes the declarations an ancestor already makes (libxml2
  // keeps the option's name private).
  xmlDOMWrapReconcileNamespaces(nullptr, n, 1);
  return n;
}

// --- the text model of one story (the body or a header) ----------------------

struct TSeg {
  // Points into the live tree, so a segment is stale once that node is freed or split. A paragraph
  // "ab", tab, "c" gives three segments with Start and Len 0/2, 2/1 and 3/1.
  xmlNodePtr Node;
  bool IsText;  // a w:t; otherwise one character (tab, line break)
  int Start;    // in the paragraph
  int Len;
};

// Two paragraphs "Hi" and "You" make the story text "Hi\rYou\r": the first has Start 0 and Len 2,
// the second Start 3 and Len 3. The next Start is this Start plus Len plus one for the mark.
struct TPara {
  xmlNodePtr P;
  int Start = 0;  // in the story's text
  int Len = 0;    // without the paragraph mark
  QVector<TSeg> Segs;
};

// A cached flat view of a part of the tree. Build makes the paragraphs, segments and text together
// when FValid is false. Indexes and references taken from it hold until the next rebuild, so
// callers ask for Paras() again after a split or removal.
class TStory {
 public:
  TStory(xmlDocPtr doc, xmlNodePtr root) : FDoc(doc), FRoot(root) {}

  xmlDocPtr Doc() const { return FDoc; }
  xmlNodePtr Root() const { return FRoot; }
  // Needed after each change to the tree that TStory did not make itself, and after SplitUpTo,
  // which is static and cannot reset the flag. Otherwise segments would still describe the old
  // nodes.
  void Invalidate() { FValid = false; }

  const QString& Text() {
    Build();
    return FText;
  }
  const QVector<TPara>& Paras() {
    Build();
    return FParas;
  }

  // The paragraph holding Pos (its mark counts as its own).
  int ParaAt(int pos) {
    Build();
    // Binary search for the last paragraph whose Start is not past the position. The middle is
    // rounded up because lo may be set to it: with lo 0 and hi 1, rounding down would give 0
    // forever. In "Hi\rYou\r" position 2, the mark, belongs to paragraph 0 and position 3 to
    // paragraph 1. A position beyond the text gives the last paragraph.
    int lo = 0, hi = static_cast<int>(FParas.size()) - 1;
    if (hi < 0) throw ELetterDocument(QStringLiteral("Het document heeft geen alinea's"));
    while (lo < hi) {
      const int mid = (lo + hi + 1) / 2;
      if (FParas[mid].Start <= pos) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  }

  // Replaces text inside one paragraph (no paragraph marks in Repl).
  void ReplaceInPara(int i, int off, int len, const QString& repl) {
    Build();
    TPara& para = FParas[i];
    const int a = off, b = off + len;
    // The first segment touched by the range receives the whole replacement and so decides its
    // formatting; later segments lose just their part of the range. With "@na" and "am@ x" in two
    // runs, replacing 6 characters from 0 by "Jan" leaves "Jan" in the first and " x" in the
    // second.
    bool placed = false;
    xmlNodePtr formatRun = nullptr;
    for (const TSeg& seg : para.Segs) {
      const int s = seg.Start, e = seg.Start + seg.Len;
      if (!placed) {
        const bool last = &seg == &para.Segs.constLast();
        // An insertion at the border of two segments goes into the one that starts there. The end
        // of a segment is accepted for the last one, if it is text, and an empty w:t accepts an
        // insertion at its own position.
        const bool startsHere = (a >= s && a < e) || (seg.IsText && a == e && last) ||
                                (seg.IsText && a == s && seg.Len == 0 && len == 0);
        if (!startsHere) continue;
        placed = true;
        if (seg.IsText) {
          const QString t = NodeText(seg.Node);
          SetNodeText(seg.Node, t.left(a - s) + repl + (b < e ? t.mid(b - s) : QString()));
        } else {
          xmlNodePtr t = NewW(FDoc, seg.Node, "t");
          SetNodeText(t, repl);
          // With nothing to replace, the text goes before the tab or break at this position;
          // otherwise that character is in the range and gives way to the text.
          if (len == 0) {
            xmlAddPrevSibling(seg.Node, t);
          } else {
            xmlAddNextSibling(seg.Node, t);
            FreeNode(seg.Node);
          }
        }
        continue;
      }
      // Segments are in text order, so the first one starting at or past the end of the range
      // finishes the work.
      if (s >= b) break;
      if (seg.IsText) SetNodeText(seg.Node, b < e ? NodeText(seg.Node).mid(b - s) : QString());
      else FreeNode(seg.Node);
    }
    if (!placed && !repl.isEmpty()) {
      // An empty paragraph: a run of its own, formatted as the paragraph's
      // last run when it has one.
      for (xmlNodePtr c = para.P->children; c; c = c->next)
        if (IsW(c, "r")) formatRun = c;
      // Also reached when the position follows a tab or break that ends the paragraph, since such
      // a segment cannot take text at its end.
      xmlNodePtr r = NewW(FDoc, para.P, "r");
      if (formatRun && FirstW(formatRun, "rPr")) xmlAddChild(r, xmlCopyNode(FirstW(formatRun, "rPr"), 1));
      xmlNodePtr t = NewW(FDoc, para.P, "t");
      SetNodeText(t, repl);
      xmlAddChild(r, t);
      Placed(xmlAddChild(para.P, r));
    }
    // A replacement leaves the number of paragraphs as it was, so refreshing this one keeps the
    // cache valid without walking the whole story.
    RefreshPara(i);
  }

  // Splits the text node at the paragraph offset so that a node starts
  // there; returns that node (a w:t, tab or break), null at the end.
  xmlNodePtr SplitInline(int i, int off) {
    Build();
    const TPara& para = FParas[i];
    for (const TSeg& seg : para.Segs) {
      // Segments ending at or before the offset are passed over, except an empty w:t exactly
      // there, which can serve as the node that starts at the offset.
      if (seg.Start + seg.Len <= off && !(seg.Len == 0 && seg.Start == off)) continue;
      if (off <= seg.Start) return seg.Node;
      const QString t = NodeText(seg.Node);
      // Mode 2 copies attributes and namespaces but no children; the text is then divided. "Hello"
      // split at 2 becomes "He" and "llo", and the original node keeps the first half.
      xmlNodePtr rest = xmlCopyNode(seg.Node, 2);
      SetNodeText(seg.Node, t.left(off - seg.Start));
      SetNodeText(rest, t.mid(off - seg.Start));
      Placed(xmlAddNextSibling(seg.Node, rest));
      FValid = false;
      return rest;
    }
    return nullptr;
  }

  // Splits the containers between X and Stop so that X begins a child of
  // Stop; returns that child.
  static xmlNodePtr SplitUpTo(xmlNodePtr x, xmlNodePtr stop) {
    // Works upward one container at a time. For a run holding rPr, t1 and t2, with X being t2, a
    // second run with a copy of rPr and t2 is placed after the first and returned. X must lie
    // below Stop, for nothing else ends the climb.
    xmlNodePtr node = x;
    while (node->parent != stop) {
      xmlNodePtr par = node->parent;
      // The node already begins its container, so the container itself is taken up. Splitting here
      // would leave an empty run or hyperlink in front.
      if (node == FirstContent(par)) {
        node = par;
        continue;
      }
      xmlNodePtr clone = xmlCopyNode(par, 2);
      // Each half needs its own properties, or the second half would lose its formatting.
      for (xmlNodePtr c = par->children; c && c != node; c = c->next)
        if (IsProperty(c)) xmlAddChild(clone, xmlCopyNode(c, 1));
      MoveFrom(node, clone);
      Placed(xmlAddNextSibling(par, clone));
      node = clone;
    }
    return node;
  }

  // Splits paragraph i at the paragraph offset into two paragraphs; the
  // second keeps the section end, if any.
  void SplitParagraph(int i, int off) {
    xmlNodePtr x = SplitInline(i, off);
    // SplitInline may have marked the cache stale, yet this pointer still holds: dividing a text
    // node adds or frees no paragraph.
    xmlNodePtr p = FParas[i].P;
    xmlNodePtr np = xmlCopyNode(p, 2);
    if (xmlNodePtr pPr = FirstW(p, "pPr")) {
      // Copied before the section properties are freed from the first half. In the other order the
      // section end would be lost, and without the removal it would occur twice.
      xmlAddChild(np, xmlCopyNode(pPr, 1));
      if (xmlNodePtr sect = FirstW(pPr, "sectPr")) FreeNode(sect);
    }
    if (x) {
      MoveFrom(SplitUpTo(x, p), np);
    } else {
      // At the paragraph's end there is nothing to move. An empty run with the last run's
      // formatting is made instead, so that text put in the new paragraph afterwards, as
      // ReplaceFirst does, looks like the text before it.
      xmlNodePtr lastRun = nullptr;
      for (xmlNodePtr c = p->children; c; c = c->next)
        if (IsW(c, "r")) lastRun = c;
      if (lastRun) {
        xmlNodePtr r = xmlCopyNode(lastRun, 2);
        if (xmlNodePtr rPr = FirstW(lastRun, "rPr")) xmlAddChild(r, xmlCopyNode(rPr, 1));
        xmlNodePtr t = NewW(FDoc, p, "t");
        xmlAddChild(r, t);
        xmlAddChild(np, r);
      }
    }
    Placed(xmlAddNextSibling(p, np));
    FValid = false;
  }

 private:
  static xmlNodePtr FirstContent(xmlNodePtr par) {
    for (xmlNodePtr c = par->children; c; c = c->next)
      if (IsElement(c) && !IsProperty(c)) return c;
    return nullptr;
  }

  void Build() {
    if (FValid) return;
    FParas.clear();
    FText.clear();
    CollectParas(FRoot);
    for (TPara& p : FParas) {
      p.Start = static_cast<int>(FText.size());
      FText += ParaText(p);
      // Each paragraph adds a mark, also the last and also inside table cells. A row with cells
      // "A" and "B" therefore reads "A\rB\r".
      FText += QLatin1Char('\r');
    }
    FValid = true;
  }

  void CollectParas(xmlNodePtr n) {
    // A paragraph that is found is not entered, while tables and content controls are. Text boxes
    // are left out, and so is Fallback, which repeats the content of its Choice for older readers
    // and would make the text count double.
    for (xmlNodePtr c = n->children; c; c = c->next) {
      if (!IsElement(c)) continue;
      if (IsW(c, "p")) {
        TPara p;
        p.P = c;
        FParas.append(p);
      } else if (!IsW(c, "sectPr") && !IsW(c, "txbxContent") && !(InNs(c, kMc) && xmlStrEqual(c->name, BAD_CAST "Fallback"))) {
        CollectParas(c);
      }
    }
  }

  // The text of a paragraph; fills its segments.
  static QString ParaText(TPara& p) {
    p.Segs.clear();
    QString text;
    Walk(p.P, p, text);
    p.Len = static_cast<int>(text.size());
    return text;
  }

  static void Walk(xmlNodePtr n, TPara& p, QString& text) {
    for (xmlNodePtr c = n->children; c; c = c->next) {
      if (!IsElement(c)) continue;
      if (InNs(c, kW)) {
        const char* name = reinterpret_cast<const char*>(c->name);
        if (!strcmp(name, "t")) {
          const QString t = NodeText(c);
          p.Segs.append({c, true, static_cast<int>(text.size()), static_cast<int>(t.size())});
          text += t;
          continue;
        }
        // Every tab or break counts as one character, whatever its kind, so that text positions
        // and segments stay in step.
        if (!strcmp(name, "tab") || !strcmp(name, "br") || !strcmp(name, "cr")) {
          p.Segs.append({c, false, static_cast<int>(text.size()), 1});
          text += !strcmp(name, "tab") ? QLatin1Char('\t') : QLatin1Char('\v');
          continue;
        }
        // Deleted or moved-away text and field instructions are not part of the visible text.
        // Searching them would match words the reader does not see.
        if (!strcmp(name, "p") || !strcmp(name, "del") || !strcmp(name, "moveFrom") || !strcmp(name, "delText") ||
            !strcmp(name, "instrText") || !strcmp(name, "txbxContent") || IsProperty(c))
          continue;
      } else if (InNs(c, kMc) && xmlStrEqual(c->name, BAD_CAST "Fallback")) {
        continue;
      }
      Walk(c, p, text);
    }
  }

  void RefreshPara(int i) {
    TPara& p = FParas[i];
    // The old length must be kept before ParaText overwrites it: it tells how much of the story
    // text to replace and how far later paragraphs shift. Changing "@naam@" to "Jan" moves them by
    // -3. Their segments need no change, as those count from their own paragraph.
    const int oldLen = p.Len;
    const QString t = ParaText(p);
    FText.replace(p.Start, oldLen, t);
    const int delta = p.Len - oldLen;
    if (delta)
      for (int j = i + 1; j < FParas.size(); ++j) FParas[j].Start += delta;
  }

  xmlDocPtr FDoc;
  xmlNodePtr FRoot;
  bool FValid = false;
  QVector<TPara> FParas;
  QString FText;
};

// --- the package document ---------------------------------------------------------

// A copied range, held as detached copies. Whole nodes (rows, or ranges
// whose ends lie in different containers) are pasted before Anchor. A range
// over sibling paragraphs is pasted as Word pastes text: at the text
// position Offset, the head (the rest of the first paragraph) ends the
// paragraph there with the first paragraph's mark, the paragraphs between
// follow, and the tail (the start of the last paragraph) joins what comes
// after the position.
class TDocxFragment : public TLetterFragment {
 public:
  // The copies hang in no tree, so nothing else frees them. They do refer to the letter's
  // document, which means a fragment must be destroyed before the letter it was copied from.
  ~TDocxFragment() override {
    for (const QList<xmlNodePtr>* list : {&Nodes, &Head, &Tail})
      for (xmlNodePtr n : *list) xmlFreeNode(n);
    if (HeadPPr) xmlFreeNode(HeadPPr);
  }
  QList<xmlNodePtr> Nodes;
  // A node in the letter, not owned. An edit that frees it makes the fragment unusable for
  // pasting.
  xmlNodePtr Anchor = nullptr;
  bool Joined = false;
  int Offset = 0;
  QList<xmlNodePtr> Head;
  xmlNodePtr HeadPPr = nullptr;
  QList<xmlNodePtr> Tail;
};

QString NormalizeBreaks(QString text) {
  // Pairs go first; otherwise a Windows line end would turn into two breaks and give an extra
  // empty paragraph.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// The part a package's relationships name first for a kind; empty when none.
QString SrcPartOfType(xmlDocPtr rels, const QString& main, const QString& kind);

class TDocxLetterDocument : public TLetterDocument {
 public:
  explicit TDocxLetterDocument(TDocxPackage package) : FPackage(std::move(package)) {
    FMainPart = FPackage.MainDocumentPart();
    if (!FPackage.HasPart(FMainPart))
      throw ELetterDocument(Fmt("Het document heeft geen hoofddeel (%s)", FMainPart));
    FMain = ParsePart(FPackage.Part(FMainPart), FMainPart);
    xmlNodePtr body = FirstW(xmlDocGetRootElement(FMain.get()), "body");
    if (!body) throw ELetterDocument(QStringLiteral("Het document heeft geen body"));
    FBody = std::make_unique<TStory>(FMain.get(), body);
    FRelsPart = TDocxPackage::RelationshipsPartName(FMainPart);
    // A part without relationships gets an empty root element, so that RelTarget and AddRel can
    // work on a tree in either case. This precedes LoadHeader, which looks up the header through
    // it.
    FRels = ParsePart(FPackage.Part(FRelsPart).isEmpty()
                          ? Utf8(QStringLiteral("<Relationships xmlns=\"%1\"/>").arg(kPackageRels))
                          : FPackage.Part(FRelsPart),
                      FRelsPart);
    LoadHeader();
  }

  QString Text() override { return FBody->Text(); }
  bool HasHeader() override { return FHeader != nullptr; }
  QString HeaderText() override { return FHeader ? FHeader->Text() : QString(); }

  bool ReplaceFirst(TLetterStory story, const QString& search, const QString& replacement) override {
    TStory* st = story == TLetterStory::Header ? FHeader.get() : FBody.get();
    if (!st || search.isEmpty()) return false;
    // The search starts at the beginning on each call and ignores case. A replacement that itself
    // contains the search text will thus be found again by the next call.
    const int pos = static_cast<int>(st->Text().indexOf(search, 0, Qt::CaseInsensitive));
    if (pos < 0) return false;
    const QStringList lines = NormalizeBreaks(XmlSafe(replacement)).split(QLatin1Char('\n'));
    int i = st->ParaAt(pos);
    const TPara& para = st->Paras()[i];
    // The mark is not in Len: for "Hi\r" with Start 0 and Len 2, the search text "Hi\r" gives 3 >
    // 2 and takes the route over RemoveRange.
    if (pos + search.size() > para.Start + para.Len) {
      // A match over a paragraph mark: remove it, then write at its place.
      RemoveRange(*st, pos, static_cast<int>(search.size()));
      // RemoveRange may have joined or removed paragraphs, so the index and Start are looked up
      // anew.
      i = st->ParaAt(pos);
      st->ReplaceInPara(i, pos - st->Paras()[i].Start, 0, lines[0]);
    } else {
      st->ReplaceInPara(i, pos - para.Start, static_cast<int>(search.size()), lines[0]);
    }
    // Each further line becomes a paragraph. With "aa\nb" written at 4, "aa" ends at 6, the
    // paragraph is split there, the new mark takes position 6 and "b" is written at 7. What
    // followed the search text ends up behind the last line.
    int at = pos + static_cast<int>(lines[0].size());
    for (int k = 1; k < lines.size(); ++k) {
      const int pi = st->ParaAt(at);
      st->SplitParagraph(pi, at - st->Paras()[pi].Start);
      ++at;  // the new mark
      const int ni = st->ParaAt(at);
      st->ReplaceInPara(ni, 0, 0, lines[k]);
      at += static_cast<int>(lines[k].size());
    }
    return true;
  }

  void DeleteRange(int start, int length) override { RemoveRange(*FBody, start, length); }

  std::unique_ptr<TLetterFragment> CopyRange(int start, int length) override {
    // Copying also works on the letter: nodes are split at both ends of the range so that whole
    // nodes can be copied. In the whole-node case below, this can even add paragraph marks, so
    // positions taken earlier may no longer fit.
    TStory& st = *FBody;
    CheckRange(st, start, length);
    auto frag = std::make_unique<TDocxFragment>();
    const int end = start + length;
    const int ia = st.ParaAt(start), ib = st.ParaAt(end);
    if (ia == ib) {
      xmlNodePtr p = st.Paras()[ia].P;
      const int pStart = st.Paras()[ia].Start;
      xmlNodePtr xa = st.SplitInline(ia, start - pStart);
      xmlNodePtr na = xa ? TStory::SplitUpTo(xa, p) : nullptr;
      st.Invalidate();
      // The second split leaves the first half of a divided node in place, so the start node found
      // above remains valid.
      xmlNodePtr xb = st.SplitInline(st.ParaAt(end), end - pStart);
      xmlNodePtr nb = xb ? TStory::SplitUpTo(xb, p) : nullptr;
      st.Invalidate();
      // A null end node means the range runs to the paragraph's end. For an empty range both nodes
      // are the same, nothing is copied and PasteBefore does nothing.
      for (xmlNodePtr n = na; n && n != nb; n = n->next) frag->Nodes.append(xmlDocCopyNode(n, FMain.get(), 1));
      frag->Anchor = na;
      return frag;
    }
    xmlNodePtr pa = st.Paras()[ia].P, pb = st.Paras()[ib].P;
    if (pa->parent == pb->parent && !IsW(pa->parent, "tr")) return CopyJoined(st, start, end);
    // Whole nodes: split off the text before the start and after the end.
    int s = start, e = end;
    if (s != st.Paras()[ia].Start) {
      // The split puts a mark before the range, which moves both ends by one. Starting at 3 in "Hi
      // Jan\r" gives "Hi \rJan\r", where "Jan" now begins at 4.
      st.SplitParagraph(ia, s - st.Paras()[ia].Start);
      ++s;
      ++e;
    }
    const int jb = st.ParaAt(e);
    if (e != st.Paras()[jb].Start + st.Paras()[jb].Len) st.SplitParagraph(jb, e - st.Paras()[jb].Start);
    xmlNodePtr A = st.Paras()[st.ParaAt(s)].P;
    xmlNodePtr B = st.Paras()[st.ParaAt(e)].P;
    xmlNodePtr lca = CommonAncestor(A, B);
    // The range is widened to whole children of the common container, for example the rows of a
    // table from the first to the last one touched.
    xmlNodePtr a = ChildOn(lca, A), b = ChildOn(lca, B);
    if (IsW(lca, "tc")) {
      // within one cell: its paragraphs
    } else if (IsW(lca, "tr")) {
      a = b = lca;  // cells of one row repeat as the row
    }
    for (xmlNodePtr n = a; n; n = n->next) {
      if (!IsProperty(n)) frag->Nodes.append(xmlDocCopyNode(n, FMain.get(), 1));
      if (n == b) break;
    }
    frag->Anchor = a;
    st.Invalidate();
    return frag;
  }

  void PasteBefore(TLetterFragment& fragment) override {
    // The cast is unchecked, so a fragment may only be pasted into the kind of letter that made
    // it.
    auto& frag = static_cast<TDocxFragment&>(fragment);
    if (frag.Joined) return PasteJoined(frag);
    if (!frag.Anchor || frag.Nodes.isEmpty()) return;
    xmlNodePtr first = nullptr;
    for (xmlNodePtr n : frag.Nodes) {
      // A fresh copy for each paste keeps the fragment usable for a next one. Successive pastes
      // end up in reverse: the one pasted last comes first.
      xmlNodePtr c = xmlDocCopyNode(n, FMain.get(), 1);
      Placed(xmlAddPrevSibling(frag.Anchor, c));
      if (!first) first = c;
    }
    // The next paste goes before this one.
    xmlNodePtr anchor = first;
    frag.Anchor = anchor;
    FBody->Invalidate();
  }

  int TableCount() override { return static_cast<int>(Tables().size()); }

  void DeleteTable(int index) override {
    const QList<xmlNodePtr> tables = Tables();
    // Tables are numbered from 1 in document order, and the numbers after a deleted one move down.
    if (index < 1 || index > tables.size())
      throw ELetterDocument(Fmt("Tabel %d bestaat niet in het document (%d tabellen)", index,
                                static_cast<int>(tables.size())));
    FreeNode(tables[index - 1]);
    FBody->Invalidate();
  }

  void InsertFile(int at, const QString& fileName) override;
  void Save(const QString& fileName) override;
  QByteArray Bytes() override;

  // A new document from a template package.
  static std::unique_ptr<TDocxLetterDocument> FromTemplate(const QString& file) {
    TDocxPackage package = TDocxPackage::FromFile(file);
    const QString main = package.MainDocumentPart();
    // The content type of the main part is what marks a package as a template, so it is changed
    // for the new letter to count as a document.
    if (package.ContentType(main).contains(QStringLiteral("template.main")))
      package.SetContentTypeOverride(main, kCtBase + QStringLiteral("document.main+xml"));
    return std::make_unique<TDocxLetterDocument>(std::move(package));
  }

 private:
  // The package's parts as the document now stands.
  void PartsInPackage();

  // Divides "ab\rcd\ref\r" from 1 to 7 into the head "b", the whole paragraph "cd" and the tail
  // "e". Splitting happens inside paragraphs here, so both paragraph pointers stay valid and the
  // letter's text does not change.
  std::unique_ptr<TLetterFragment> CopyJoined(TStory& st, int start, int end) {
    auto frag = std::make_unique<TDocxFragment>();
    frag->Joined = true;
    frag->Offset = start;
    // The head: paragraph A from the start on, with A's mark.
    int ia = st.ParaAt(start);
    xmlNodePtr A = st.Paras()[ia].P;
    if (xmlNodePtr x = st.SplitInline(ia, start - st.Paras()[ia].Start))
      for (xmlNodePtr n = TStory::SplitUpTo(x, A); n; n = n->next) frag->Head.append(xmlDocCopyNode(n, FMain.get(), 1));
    if (xmlNodePtr pPr = FirstW(A, "pPr")) {
      frag->HeadPPr = xmlDocCopyNode(pPr, FMain.get(), 1);
      // A section end in the copied mark would start a new section with each paste.
      if (xmlNodePtr sect = FirstW(frag->HeadPPr, "sectPr")) FreeNode(sect);
    }
    st.Invalidate();
    // The tail: paragraph B up to the end.
    const int ib = st.ParaAt(end);
    xmlNodePtr B = st.Paras()[ib].P;
    xmlNodePtr x = st.SplitInline(ib, end - st.Paras()[ib].Start);
    xmlNodePtr stop = x ? TStory::SplitUpTo(x, B) : nullptr;
    for (xmlNodePtr n = B->children; n && n != stop; n = n->next)
      if (!IsProperty(n)) frag->Tail.append(xmlDocCopyNode(n, FMain.get(), 1));
    st.Invalidate();
    for (xmlNodePtr n = A->next; n && n != B; n = n->next)
      if (IsElement(n) && !IsProperty(n)) frag->Nodes.append(xmlDocCopyNode(n, FMain.get(), 1));
    return frag;
  }

  void PasteJoined(TDocxFragment& frag) {
    // Pasting "b\rcd\re" at 1 in "ab\rcd\ref\r" first splits into "a" and "b". The head makes
    // "ab", "cd" follows, and the tail joins the rest as "eb", giving "ab\rcd\reb\rcd\ref\r".
    // Offset stays the same, so a next paste comes before this one.
    TStory& st = *FBody;
    const int i = st.ParaAt(frag.Offset);
    xmlNodePtr before = st.Paras()[i].P;
    st.SplitParagraph(i, frag.Offset - st.Paras()[i].Start);
    // SplitParagraph links the second half directly behind the first.
    xmlNodePtr after = before->next;
    for (xmlNodePtr n : frag.Head) Placed(xmlAddChild(before, xmlDocCopyNode(n, FMain.get(), 1)));
    // The paragraph now ends with the copied mark.
    if (xmlNodePtr pPr = FirstW(before, "pPr")) FreeNode(pPr);
    if (frag.HeadPPr) {
      xmlNodePtr pPr = xmlDocCopyNode(frag.HeadPPr, FMain.get(), 1);
      // Paragraph properties have to be the first child of their paragraph, hence before the runs
      // already there.
      Placed(before->children ? xmlAddPrevSibling(before->children, pPr) : xmlAddChild(before, pPr));
    }
    xmlNodePtr last = before;
    for (xmlNodePtr n : frag.Nodes) last = Placed(xmlAddNextSibling(last, xmlDocCopyNode(n, FMain.get(), 1)));
    // The tail goes after the properties but before the existing content. Each node is put before
    // the same content node, which keeps their order.
    xmlNodePtr first = nullptr;
    for (xmlNodePtr c = after->children; c && !first; c = c->next)
      if (!IsProperty(c)) first = c;
    for (xmlNodePtr n : frag.Tail) {
      xmlNodePtr c = xmlDocCopyNode(n, FMain.get(), 1);
      Placed(first ? xmlAddPrevSibling(first, c) : xmlAddChild(after, c));
    }
    st.Invalidate();
  }

  static void CheckRange(TStory& st, int start, int length) {
    // The end may not pass the final mark, so that mark can never be removed or copied. For
    // "Hi\r", start 0 with length 2 is accepted and length 3 raises.
    if (start < 0 || length < 0 || start + length >= st.Text().size())
      throw ELetterDocument(Fmt("Bereik %d..%d ligt buiten de tekst van het document", start, start + length));
  }

  QList<xmlNodePtr> Tables() {
    QList<xmlNodePtr> tables;
    std::function<void(xmlNodePtr)> walk = [&](xmlNodePtr n) {
      for (xmlNodePtr c = n->children; c; c = c->next) {
        // A table is not searched further, so tables nested in its cells do not count; one inside
        // a content control does.
        if (IsW(c, "tbl")) tables.append(c);
        else if (IsElement(c) && !IsW(c, "p")) walk(c);
      }
    };
    walk(FBody->Root());
    return tables;
  }

  void RemoveRange(TStory& st, int start, int length) {
    // Tested before the range check, so an empty range is ignored wherever it lies.
    if (length <= 0) return;
    CheckRange(st, start, length);
    const int end = start + length;
    const int ia = st.ParaAt(start), ib = st.ParaAt(end);
    if (ia == ib) {
      st.ReplaceInPara(ia, start - st.Paras()[ia].Start, length, QString());
      return;
    }
    xmlNodePtr A = st.Paras()[ia].P, B = st.Paras()[ib].P;
    xmlNodePtr lca = CommonAncestor(A, B);
    if (IsW(lca, "tr") || IsW(lca, "tbl")) {
      xmlNodePtr tbl = IsW(lca, "tbl") ? lca : lca->parent;
      xmlNodePtr rowA = ChildOn(tbl, A), rowB = ChildOn(tbl, B);
      // Rows go as a whole when the range runs exactly from the first paragraph's start to the
      // last one's end, without the last mark. A row "A\rB\r" at 0 goes with start 0 and length 3.
      // Any smaller range empties the cells and keeps the row.
      if (start == FirstParaStart(st, rowA) && end == LastParaEnd(st, rowB)) {
        for (xmlNodePtr n = rowA; n;) {
          xmlNodePtr next = n->next;
          const bool last = n == rowB;
          FreeNode(n);
          if (last) break;
          n = next;
        }
        if (!FirstW(tbl, "tr")) FreeNode(tbl);
        st.Invalidate();
        return;
      }
    }
    // The last paragraph is cut first. Shortening the first one would shift the Start of those
    // after it, and the end position, counted in the old text, would no longer match.
    st.ReplaceInPara(ib, 0, end - st.Paras()[ib].Start, QString());
    st.ReplaceInPara(ia, start - st.Paras()[ia].Start, st.Paras()[ia].Len - (start - st.Paras()[ia].Start), QString());
    xmlNodePtr n = A;
    // On the way up to the common container, what follows the first paragraph goes, and below what
    // precedes the last one. Next come the nodes between the two branches. Properties are kept, so
    // cells and rows on the way retain their layout.
    while (n->parent != lca) {
      RemoveSiblings(n, true);
      n = n->parent;
    }
    xmlNodePtr a = n;
    n = B;
    while (n->parent != lca) {
      RemoveSiblings(n, false);
      n = n->parent;
    }
    xmlNodePtr b = n;
    for (xmlNodePtr c = a->next; c && c != b;) {
      xmlNodePtr next = c->next;
      if (!IsProperty(c) || !IsElement(c)) FreeNode(c);
      c = next;
    }
    RepairTables(lca);
    if (A->parent == B->parent && A->next == B) {
      // Adjacent paragraphs are joined, as when their mark is deleted; the result has the first
      // one's properties. Paragraphs in different cells cannot be joined, so there the mark
      // remains.
      for (xmlNodePtr c = B->children; c;) {
        xmlNodePtr next = c->next;
        if (!IsW(c, "pPr")) {
          xmlUnlinkNode(c);
          xmlAddChild(A, c);
        }
        c = next;
      }
      FreeNode(B);
    }
    st.Invalidate();
  }

  static void RemoveSiblings(xmlNodePtr n, bool following) {
    for (xmlNodePtr c = following ? n->next : n->prev; c;) {
      xmlNodePtr next = following ? c->next : c->prev;
      if (!(IsElement(c) && IsProperty(c))) FreeNode(c);
      c = next;
    }
  }

  // A cell keeps a paragraph; a table without rows goes.
  static void RepairTables(xmlNodePtr root) {
    QList<xmlNodePtr> cells, tables;
    ForEachElement(root, [&](xmlNodePtr n) {
      if (IsW(n, "tc")) cells.append(n);
      if (IsW(n, "tbl")) tables.append(n);
    });
    if (IsW(root, "tbl")) tables.append(root);
    // A cell must hold a paragraph to be valid, so one emptied by the removal gets a new one.
    for (xmlNodePtr tc : cells)
      if (!FirstW(tc, "p") && !FirstW(tc, "tbl")) xmlAddChild(tc, NewW(tc->doc, tc, "p"));
    for (auto it = tables.rbegin(); it != tables.rend(); ++it)
      if (!FirstW(*it, "tr")) FreeNode(*it);
  }

  static int FirstParaStart(TStory& st, xmlNodePtr container) {
    // The -1 for a container without paragraphs never equals a checked start, so RemoveRange then
    // takes its general route.
    for (const TPara& p : st.Paras())
      if (IsAncestor(container, p.P)) return p.Start;
    return -1;
  }
  static int LastParaEnd(TStory& st, xmlNodePtr container) {
    int end = -1;
    for (const TPara& p : st.Paras())
      if (IsAncestor(container, p.P)) end = p.Start + p.Len;
    return end;
  }

  QString RelTarget(const QString& id, QString* type = nullptr) const {
    for (xmlNodePtr r = xmlDocGetRootElement(FRels.get())->children; r; r = r->next) {
      if (!IsElement(r)) continue;
      xmlChar* rid = xmlGetProp(r, BAD_CAST "Id");
      const bool match = Str(rid) == id;
      xmlFree(rid);
      if (!match) continue;
      xmlChar* t = xmlGetProp(r, BAD_CAST "Target");
      xmlChar* ty = xmlGetProp(r, BAD_CAST "Type");
      const QString target = Str(t);
      if (type) *type = Str(ty);
      xmlFree(t);
      xmlFree(ty);
      return target;
    }
    return QString();
  }

  // The part of the first relationship of a kind ("styles", "numbering").
  QString PartOfType(const QString& kind) const { return SrcPartOfType(FRels.get(), FMainPart, kind); }

  QString AddRel(const QString& type, const QString& target, bool external) {
    xmlNodePtr root = xmlDocGetRootElement(FRels.get());
    QSet<QString> ids;
    for (xmlNodePtr r = root->children; r; r = r->next) {
      if (!IsElement(r)) continue;
      xmlChar* rid = xmlGetProp(r, BAD_CAST "Id");
      ids.insert(Str(rid));
      xmlFree(rid);
    }
    QString id;
    // Takes the first free number in a series of its own: with rIdL1 and rIdL2 present, the new id
    // is rIdL3.
    for (int n = 1;; ++n) {
      id = QStringLiteral("rIdL%1").arg(n);
      if (!ids.contains(id)) break;
    }
    xmlNodePtr r = xmlNewChild(root, root->ns, BAD_CAST "Relationship", nullptr);
    xmlSetProp(r, BAD_CAST "Id", BAD_CAST Utf8(id).constData());
    xmlSetProp(r, BAD_CAST "Type", BAD_CAST Utf8(type).constData());
    xmlSetProp(r, BAD_CAST "Target", BAD_CAST Utf8(target).constData());
    if (external) xmlSetProp(r, BAD_CAST "TargetMode", BAD_CAST "External");
    // Without this flag PartsInPackage would leave the old relationships in the package, and the
    // new id would point nowhere.
    FRelsChanged = true;
    return id;
  }

  void LoadHeader() {
    xmlNodePtr sect = nullptr;
    ForEachElement(FBody->Root(), [&](xmlNodePtr n) {
      // The first section properties in document order decide, and of their headers the default
      // one. If the reference or its part is absent, FHeader stays null and the letter counts as
      // having no header.
      if (!sect && IsW(n, "sectPr")) sect = n;
    });
    if (!sect) return;
    for (xmlNodePtr c = sect->children; c; c = c->next) {
      if (!IsW(c, "headerReference") || WVal(c, "type") != QStringLiteral("default")) continue;
      xmlChar* rid = xmlGetNsProp(c, BAD_CAST "id", kR);
      const QString target = RelTarget(Str(rid));
      xmlFree(rid);
      if (target.isEmpty()) return;
      FHeaderPart = TDocxPackage::ResolveTarget(FMainPart, target);
      if (!FPackage.HasPart(FHeaderPart)) return;
      FHeaderDoc = ParsePart(FPackage.Part(FHeaderPart), FHeaderPart);
      FHeader = std::make_unique<TStory>(FHeaderDoc.get(), xmlDocGetRootElement(FHeaderDoc.get()));
      return;
    }
  }

  xmlDocPtr LoadedPart(const QString& part) {
    // A part is parsed once and the same tree is shared by later imports. From then on the tree is
    // leading: PartsInPackage writes it over whatever the package holds under that name.
    auto it = FParts.find(part);
    if (it != FParts.end()) return it->second.get();
    TXmlDocPtr doc = ParsePart(FPackage.Part(part), part);
    xmlDocPtr raw = doc.get();
    FParts.emplace(part, std::move(doc));
    return raw;
  }

  void ImportResources(const TDocxPackage& src, const QString& srcMain, xmlDocPtr srcRels,
                       const QList<xmlNodePtr>& nodes);
  // Copies a part of another package, and the parts it refers to, under
  // free names; gives the copy's name.
  QString CopyPart(const TDocxPackage& src, const QString& srcPart, QHash<QString, QString>& copied);
  void ImportStyles(const TDocxPackage& src, const QString& srcMain, xmlDocPtr srcRels, QStringList ids);
  QHash<QString, QString> ImportNumbering(const TDocxPackage& src, const QString& srcMain, xmlDocPtr srcRels,
                                          const QStringList& numIds);

  TDocxPackage FPackage;
  QString FMainPart;
  QString FRelsPart;
  TXmlDocPtr FMain;
  TXmlDocPtr FRels;
  bool FRelsChanged = false;
  std::unique_ptr<TStory> FBody;
  QString FHeaderPart;
  TXmlDocPtr FHeaderDoc;
  std::unique_ptr<TStory> FHeader;
  std::map<QString, TXmlDocPtr> FParts;  // styles, numbering when touched
};

QString SrcPartOfType(xmlDocPtr rels, const QString& main, const QString& kind) {
  for (xmlNodePtr r = xmlDocGetRootElement(rels)->children; r; r = r->next) {
    if (!IsElement(r)) continue;
    xmlChar* ty = xmlGetProp(r, BAD_CAST "Type");
    xmlChar* t = xmlGetProp(r, BAD_CAST "Target");
    const bool match = Str(ty) == kRelBase + kind;
    const QString target = Str(t);
    xmlFree(ty);
    xmlFree(t);
    if (match) return TDocxPackage::ResolveTarget(main, target);
  }
  return QString();
}

void TDocxLetterDocument::InsertFile(int at, const QString& fileName) {
  TStory& st = *FBody;
  if (at < 0 || at >= st.Text().size()) throw ELetterDocument(Fmt("Positie %d ligt buiten de tekst", at));
  QList<xmlNodePtr> nodes;
  // Declared outside the branch because the collected nodes belong to this document until they are
  // copied further down.
  TXmlDocPtr srcDoc;
  TDocxPackage src;
  TXmlDocPtr srcRels;
  QString srcMain;
  const QString ext = QFileInfo(fileName).suffix().toLower();
  if (!QFileInfo::exists(fileName)) throw ELetterDocument(Fmt("Het document '%s' bestaat niet", fileName));
  if (ext == QStringLiteral("txt")) {
    const QString text = TLetterDocument::Open(fileName)->Text();
    QStringList lines = text.split(QLatin1Char('\r'));
    // The text ends with a mark, so splitting "a\rb\r" gives "a", "b" and an empty piece that
    // would add a paragraph.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (const QString& line : lines) {
      xmlNodePtr p = NewW(FMain.get(), st.Root(), "p");
      xmlNodePtr r = NewW(FMain.get(), st.Root(), "r");
      xmlNodePtr t = NewW(FMain.get(), st.Root(), "t");
      SetNodeText(t, XmlSafe(line));
      xmlAddChild(r, t);
      xmlAddChild(p, r);
      nodes.append(p);
    }
  } else {
    src = TDocxPackage::FromFile(fileName);
    srcMain = src.MainDocumentPart();
    srcDoc = ParsePart(src.Part(srcMain), fileName);
    const QString relsName = TDocxPackage::RelationshipsPartName(srcMain);
    srcRels = ParsePart(src.Part(relsName).isEmpty()
                            ? Utf8(QStringLiteral("<Relationships xmlns=\"%1\"/>").arg(kPackageRels))
                            : src.Part(relsName),
                        relsName);
    xmlNodePtr body = FirstW(xmlDocGetRootElement(srcDoc.get()), "body");
    // The source's section properties stay behind, so the letter keeps its own page layout.
    for (xmlNodePtr c = body ? body->children : nullptr; c; c = c->next)
      if (IsElement(c) && !IsW(c, "sectPr")) nodes.append(c);
    // Rewrites ids in the source nodes themselves, so it must run before they are copied into the
    // letter.
    ImportResources(src, srcMain, srcRels.get(), nodes);
  }
  // At a paragraph's start the nodes go before it. Elsewhere the paragraph is split, and position
  // at + 1, just past the new mark, is the second half they go in front of.
  int i = st.ParaAt(at);
  if (at != st.Paras()[i].Start) {
    st.SplitParagraph(i, at - st.Paras()[i].Start);
    i = st.ParaAt(at + 1);
  }
  xmlNodePtr before = st.Paras()[i].P;
  for (xmlNodePtr n : nodes) {
    // Nodes from a package are copied because their own document is freed on return; those made
    // from text already belong to the letter.
    xmlNodePtr c = srcDoc ? xmlDocCopyNode(n, FMain.get(), 1) : n;
    Placed(xmlAddPrevSibling(before, c));
  }
  st.Invalidate();
}

void TDocxLetterDocument::ImportResources(const TDocxPackage& src, const QString& srcMain, xmlDocPtr srcRels,
                                          const QList<xmlNodePtr>& nodes) {
  // Maps the source's relationship ids to the letter's. Both packages may use the same id for
  // different things, so each reference needs a new one. An image used twice gets one relationship
  // and one copied part.
  QHash<QString, QString> relMap;
  QHash<QString, QString> copied;  // source part to its copy
  QStringList styles, numIds;
  QList<xmlNodePtr> docPrs, bookmarks, numRefs;
  for (xmlNodePtr top : nodes) {
    auto visit = [&](xmlNodePtr n) {
      for (xmlAttrPtr a = n->properties; a; a = a->next) {
        if (!a->ns || !xmlStrEqual(a->ns->href, kR)) continue;
        xmlChar* v = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
        const QString id = Str(v);
        xmlFree(v);
        if (!relMap.contains(id)) {
          QString type, target, mode;
          for (xmlNodePtr r = xmlDocGetRootElement(srcRels)->children; r; r = r->next) {
            if (!IsElement(r)) continue;
            xmlChar* rid = xmlGetProp(r, BAD_CAST "Id");
            if (Str(rid) == id) {
              xmlChar* t = xmlGetProp(r, BAD_CAST "Target");
              xmlChar* ty = xmlGetProp(r, BAD_CAST "Type");
              xmlChar* m = xmlGetProp(r, BAD_CAST "TargetMode");
              target = Str(t);
              type = Str(ty);
              mode = Str(m);
              xmlFree(t);
              xmlFree(ty);
              xmlFree(m);
            }
            xmlFree(rid);
          }
          if (type.isEmpty()) continue;
          // An external target, such as a web link, has no part in the package; the relationship
          // alone is enough.
          if (mode == QStringLiteral("External")) {
            relMap.insert(id, AddRel(type, target, true));
          } else {
            const QString newPart = CopyPart(src, TDocxPackage::ResolveTarget(srcMain, target), copied);
            relMap.insert(id, AddRel(type, TDocxPackage::RelativeTarget(FMainPart, newPart), false));
          }
        }
        xmlSetNsProp(n, a->ns, a->name, BAD_CAST Utf8(relMap.value(id)).constData());
      }
      if (IsW(n, "pStyle") || IsW(n, "rStyle") || IsW(n, "tblStyle")) styles.append(WVal(n));
      if (IsW(n, "numId")) {
        numIds.append(WVal(n));
        numRefs.append(n);
      }
      if (InNs(n, kWp) && xmlStrEqual(n->name, BAD_CAST "docPr")) docPrs.append(n);
      if (IsW(n, "bookmarkStart") || IsW(n, "bookmarkEnd")) bookmarks.append(n);
    };
    visit(top);
    ForEachElement(top, visit);
  }
  ImportStyles(src, srcMain, srcRels, styles);
  const QHash<QString, QString> numMap = ImportNumbering(src, srcMain, srcRels, numIds);
  // A reference that was not imported, like 0 for no numbering, keeps its value.
  for (xmlNodePtr n : numRefs)
    if (numMap.contains(WVal(n))) SetWVal(n, numMap.value(WVal(n)));
  // Drawing and bookmark ids must stay unique in the letter.
  int maxDocPr = 0, maxBookmark = 0;
  ForEachElement(xmlDocGetRootElement(FMain.get()), [&](xmlNodePtr n) {
    if (InNs(n, kWp) && xmlStrEqual(n->name, BAD_CAST "docPr")) {
      xmlChar* v = xmlGetProp(n, BAD_CAST "id");
      maxDocPr = std::max(maxDocPr, Str(v).toInt());
      xmlFree(v);
    }
    if (IsW(n, "bookmarkStart")) maxBookmark = std::max(maxBookmark, WVal(n, "id").toInt());
  });
  // With 4 as the letter's highest drawing id, two inserted drawings get 5 and 6.
  for (xmlNodePtr n : docPrs) xmlSetProp(n, BAD_CAST "id", BAD_CAST QByteArray::number(++maxDocPr).constData());
  // Bookmarks are all moved by the same amount, because a start and its end are paired by their
  // id. With 3 as the highest in the letter, 0 becomes 4 and 2 becomes 6, for the start and the
  // end alike.
  for (xmlNodePtr n : bookmarks) SetWVal(n, QString::number(WVal(n, "id").toInt() + maxBookmark + 1), "id");
}

QString TDocxLetterDocument::CopyPart(const TDocxPackage& src, const QString& srcPart, QHash<QString, QString>& copied) {
  if (copied.contains(srcPart)) return copied.value(srcPart);
  const QString newPart = FPackage.UniquePartName(srcPart);
  // Noted before the parts below are copied: if two parts refer to each other, the second visit
  // finds the name and the recursion ends.
  copied.insert(srcPart, newPart);
  FPackage.SetPart(newPart, src.Part(srcPart));
  const QString ct = src.ContentType(srcPart);
  // Just needed when the type that the package gives the new name differs from the source's.
  if (!ct.isEmpty() && FPackage.ContentType(newPart) != ct) FPackage.SetContentTypeOverride(newPart, ct);
  // The parts this part uses in turn (a chart's workbook, a drawing's image).
  const QString relsName = TDocxPackage::RelationshipsPartName(srcPart);
  if (!src.HasPart(relsName)) return newPart;
  TXmlDocPtr rels = ParsePart(src.Part(relsName), relsName);
  for (xmlNodePtr r = xmlDocGetRootElement(rels.get())->children; r; r = r->next) {
    if (!IsElement(r)) continue;
    xmlChar* t = xmlGetProp(r, BAD_CAST "Target");
    xmlChar* m = xmlGetProp(r, BAD_CAST "TargetMode");
    const QString target = Str(t), mode = Str(m);
    xmlFree(t);
    xmlFree(m);
    if (target.isEmpty() || mode == QStringLiteral("External")) continue;
    const QString child = CopyPart(src, TDocxPackage::ResolveTarget(srcPart, target), copied);
    // The child may have received another name, so the copied relationship must point to it,
    // relative to the copy's own place.
    xmlSetProp(r, BAD_CAST "Target", BAD_CAST Utf8(TDocxPackage::RelativeTarget(newPart, child)).constData());
  }
  FPackage.SetPart(TDocxPackage::RelationshipsPartName(newPart), Serialize(rels.get()));
  return newPart;
}

void TDocxLetterDocument::ImportStyles(const TDocxPackage& src, const QString& srcMain, xmlDocPtr srcRels,
                                       QStringList ids) {
  const QString srcPart = SrcPartOfType(srcRels, srcMain, QStringLiteral("styles"));
  if (ids.isEmpty() || srcPart.isEmpty() || !src.HasPart(srcPart)) return;
  QString myPart = PartOfType(QStringLiteral("styles"));
  // Without styles of its own the letter takes the source's part whole, so there is nothing to
  // merge.
  if (myPart.isEmpty()) {
    myPart = FPackage.UniquePartName(QStringLiteral("word/styles.xml"));
    FPackage.SetPart(myPart, src.Part(srcPart));
    FPackage.SetContentTypeOverride(myPart, kCtBase + QStringLiteral("styles+xml"));
    AddRel(kRelBase + QStringLiteral("styles"), TDocxPackage::RelativeTarget(FMainPart, myPart), false);
    return;
  }
  xmlDocPtr mine = LoadedPart(myPart);
  TXmlDocPtr theirs = ParsePart(src.Part(srcPart), srcPart);
  auto find = [](xmlDocPtr doc, const QString& id) -> xmlNodePtr {
    for (xmlNodePtr s = xmlDocGetRootElement(doc)->children; s; s = s->next)
      if (IsW(s, "style") && WVal(s, "styleId") == id) return s;
    return nullptr;
  };
  // Works through a growing list: an imported style adds the styles it is based on, followed by or
  // linked to. The set of handled ids ends circles, such as a style that names itself as the next
  // one.
  QSet<QString> done;
  while (!ids.isEmpty()) {
    const QString id = ids.takeFirst();
    if (id.isEmpty() || done.contains(id)) continue;
    done.insert(id);
    // The letter's own style of that name wins, as when pasting.
    if (find(mine, id)) continue;
    xmlNodePtr style = find(theirs.get(), id);
    if (!style) continue;
    xmlNodePtr copy = xmlDocCopyNode(style, mine, 1);
    Placed(xmlAddChild(xmlDocGetRootElement(mine), copy));
    for (const char* link : {"basedOn", "next", "link"})
      if (xmlNodePtr l = FirstW(style, link)) ids.append(WVal(l));
  }
}

// Returns the new number for each source number it imported; the caller rewrites the references.
// If the letter's highest abstract id is 2 and its highest number 5, a source number 1 on
// definition 0 becomes number 6 on definition 3.
QHash<QString, QString> TDocxLetterDocument::ImportNumbering(const TDocxPackage& src, const QString& srcMain,
                                                             xmlDocPtr srcRels, const QStringList& numIds) {
  QHash<QString, QString> map;
  const QString srcPart = SrcPartOfType(srcRels, srcMain, QStringLiteral("numbering"));
  if (numIds.isEmpty() || srcPart.isEmpty() || !src.HasPart(srcPart)) return map;
  QString myPart = PartOfType(QStringLiteral("numbering"));
  if (myPart.isEmpty()) {
    myPart = FPackage.UniquePartName(QStringLiteral("word/numbering.xml"));
    FPackage.SetPart(myPart, Utf8(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:numbering "
                                                 "xmlns:w=\"%1\"/>")
                                      .arg(Str(kW))));
    FPackage.SetContentTypeOverride(myPart, kCtBase + QStringLiteral("numbering+xml"));
    AddRel(kRelBase + QStringLiteral("numbering"), TDocxPackage::RelativeTarget(FMainPart, myPart), false);
  }
  xmlDocPtr mine = LoadedPart(myPart);
  xmlNodePtr myRoot = xmlDocGetRootElement(mine);
  TXmlDocPtr theirs = ParsePart(src.Part(srcPart), srcPart);
  // Starting at -1 and 0, a letter without lists gets abstract id 0 and number 1, as number 0
  // means no numbering.
  int maxAbs = -1, maxNum = 0;
  xmlNodePtr firstNum = nullptr;
  for (xmlNodePtr n = myRoot->children; n; n = n->next) {
    if (IsW(n, "abstractNum")) maxAbs = std::max(maxAbs, WVal(n, "abstractNumId").toInt());
    if (IsW(n, "num")) {
      maxNum = std::max(maxNum, WVal(n, "numId").toInt());
      if (!firstNum) firstNum = n;
    }
  }
  // Source numbers that share a definition share its copy too, so the definition is copied once.
  QHash<QString, QString> absMap;
  for (const QString& id : numIds) {
    if (id.isEmpty() || id == QStringLiteral("0") || map.contains(id)) continue;
    xmlNodePtr num = nullptr;
    for (xmlNodePtr n = xmlDocGetRootElement(theirs.get())->children; n; n = n->next)
      if (IsW(n, "num") && WVal(n, "numId") == id) num = n;
    if (!num) continue;
    const QString absId = WVal(FirstW(num, "abstractNumId"));
    if (!absMap.contains(absId)) {
      for (xmlNodePtr n = xmlDocGetRootElement(theirs.get())->children; n; n = n->next) {
        if (!IsW(n, "abstractNum") || WVal(n, "abstractNumId") != absId) continue;
        xmlNodePtr copy = xmlDocCopyNode(n, mine, 1);
        // Abstract definitions come before the instances.
        Placed(firstNum ? xmlAddPrevSibling(firstNum, copy) : xmlAddChild(myRoot, copy));
        SetWVal(copy, QString::number(++maxAbs), "abstractNumId");
        absMap.insert(absId, QString::number(maxAbs));
      }
    }
    xmlNodePtr copy = xmlDocCopyNode(num, mine, 1);
    Placed(xmlAddChild(myRoot, copy));
    SetWVal(copy, QString::number(++maxNum), "numId");
    if (xmlNodePtr ref = FirstW(copy, "abstractNumId")) SetWVal(ref, absMap.value(absId));
    map.insert(id, QString::number(maxNum));
  }
  return map;
}

// Edits live in the trees and the package still holds the parts as read, so this must run before
// the package is written. Relationships and the header are written back just when changed or
// loaded.
void TDocxLetterDocument::PartsInPackage() {
  FPackage.SetPart(FMainPart, Serialize(FMain.get()));
  if (FHeaderDoc) FPackage.SetPart(FHeaderPart, Serialize(FHeaderDoc.get()));
  if (FRelsChanged) FPackage.SetPart(FRelsPart, Serialize(FRels.get()));
  for (const auto& part : FParts) FPackage.SetPart(part.first, Serialize(part.second.get()));
}

void TDocxLetterDocument::Save(const QString& fileName) {
  PartsInPackage();
  try {
    FPackage.SaveToFile(fileName);
  } catch (const EDocxError& e) {
    // Callers have to deal with one exception type; the package's own error travels along as the
    // cause.
    throw ELetterDocument(e.Message(), std::current_exception());
  }
}

QByteArray TDocxLetterDocument::Bytes() {
  PartsInPackage();
  try {
    return FPackage.ToBytes();
  } catch (const EDocxError& e) {
    throw ELetterDocument(e.Message(), std::current_exception());
  }
}

// --- plain text --------------------------------------------------------------------

class TTextFragment : public TLetterFragment {
 public:
  QString Text;
  int Anchor = 0;
};

class TTextLetterDocument : public TLetterDocument {
 public:
  explicit TTextLetterDocument(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) throw ELetterDocument(Fmt("Kan document '%s' niet openen: %s", fileName, f.errorString()));
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
      // Remembered, as are the encoding, the line end and the added mark, so that Bytes can give
      // the file back in its own form. "a\r\nb" is held as "a\rb\r" and written as "a\r\nb" again.
      FBom = true;
      bytes.remove(0, 3);
    }
    // Stateless makes an incomplete sequence at the end count as an error too, instead of being
    // held for a next call.
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    // Bytes that are not valid UTF-8 are read as Windows-1252, for instance a lone 0xE9 for é.
    if (decoder.hasError()) {
      text = DecodeWin1252(bytes);
      FAnsi = true;
    }
    // One Windows line end is enough: a file with mixed ends is saved with that one throughout.
    if (text.contains(QStringLiteral("\r\n"))) FLineEnd = QStringLiteral("\r\n");
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    // The text ends with a mark as a Word letter's does, so an empty file becomes a single mark.
    if (!text.endsWith(QLatin1Char('\r'))) {
      text += QLatin1Char('\r');
      FAddedMark = true;
    }
    FText = text;
  }

  QString Text() override { return FText; }
  bool HasHeader() override { return false; }
  QString HeaderText() override { return QString(); }

  bool ReplaceFirst(TLetterStory story, const QString& search, const QString& replacement) override {
    if (story != TLetterStory::Body || search.isEmpty()) return false;
    const qsizetype pos = FText.indexOf(search, 0, Qt::CaseInsensitive);
    if (pos < 0) return false;
    QString value = NormalizeBreaks(replacement);
    value.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    FText.replace(pos, search.size(), value);
    return true;
  }

  void DeleteRange(int start, int length) override {
    Check(start, length);
    FText.remove(start, length);
  }

  std::unique_ptr<TLetterFragment> CopyRange(int start, int length) override {
    Check(start, length);
    auto frag = std::make_unique<TTextFragment>();
    frag->Text = FText.mid(start, length);
    frag->Anchor = start;
    return frag;
  }

  void PasteBefore(TLetterFragment& fragment) override {
    auto& frag = static_cast<TTextFragment&>(fragment);
    // The anchor does not move, so a later paste lands before an earlier one, as in a Word letter.
    FText.insert(frag.Anchor, frag.Text);
  }

  int TableCount() override { return 0; }
  void DeleteTable(int index) override {
    throw ELetterDocument(Fmt("Tabel %d bestaat niet in het document (%d tabellen)", index, 0));
  }

  void InsertFile(int at, const QString& fileName) override {
    if (at < 0 || at > FText.size()) throw ELetterDocument(Fmt("Positie %d ligt buiten de tekst", at));
    if (!QFileInfo::exists(fileName)) throw ELetterDocument(Fmt("Het document '%s' bestaat niet", fileName));
    // Of a Word file just the flat text comes in, with its marks; layout and images have no place
    // here.
    FText.insert(at, TLetterDocument::Open(fileName)->Text());
  }

  QByteArray Bytes() override {
    QString text = FText;
    // The added mark goes before line ends are converted, and is looked for first because an edit
    // may already have removed it.
    if (FAddedMark && text.endsWith(QLatin1Char('\r'))) text.chop(1);
    text.replace(QLatin1Char('\r'), FLineEnd);
    QByteArray bytes = FAnsi ? EncodeWin1252(text) : text.toUtf8();
    if (FBom) bytes.prepend("\xEF\xBB\xBF");
    return bytes;
  }

  void Save(const QString& fileName) override {
    const QByteArray bytes = Bytes();
    // Written beside it and put in its place once whole: a write that fails
    // (a full disk shows only when the bytes go out, at the flush; the
    // commit's own flush does not always say it) keeps the letter as it was.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush() || !f.commit())
      throw ELetterDocument(Fmt("Kan document '%s' niet opslaan: %s", fileName, SchrijfReden(fileName, f)));
  }

 private:
  void Check(int start, int length) const {
    if (start < 0 || length < 0 || start + length > FText.size())
      throw ELetterDocument(Fmt("Bereik %d..%d ligt buiten de tekst van het document", start, start + length));
  }

  QString FText;
  QString FLineEnd = QStringLiteral("\n");
  bool FAnsi = false;
  bool FBom = false;
  bool FAddedMark = false;
};

}  // namespace

bool TLetterDocument::IsNativeFormat(const QString& FileName) {
  const QString ext = QFileInfo(FileName).suffix().toLower();
  return ext == QStringLiteral("docx") || ext == QStringLiteral("dotx") || ext == QStringLiteral("txt") ||
         ext == QStringLiteral("docm") || ext == QStringLiteral("dotm");
}

std::unique_ptr<TLetterDocument> TLetterDocument::Open(const QString& FileName) {
  const QString ext = QFileInfo(FileName).suffix().toLower();
  if (ext == QStringLiteral("txt")) return std::make_unique<TTextLetterDocument>(FileName);
  if (!IsNativeFormat(FileName)) throw ELetterDocument(Fmt("Onbekend documentformaat: %s", FileName));
  try {
    return std::make_unique<TDocxLetterDocument>(TDocxPackage::FromFile(FileName));
  } catch (const EDocxError& e) {
    throw ELetterDocument(e.Message(), std::current_exception());
  }
}

std::unique_ptr<TLetterDocument> TLetterDocument::NewFromTemplate(const QString& TemplateFile) {
  try {
    // The extension is not looked at, unlike in Open: the template has to be a Word package.
    return TDocxLetterDocument::FromTemplate(TemplateFile);
  } catch (const EDocxError& e) {
    throw ELetterDocument(e.Message(), std::current_exception());
  }
}

QString TLetterDocument::XmlSafe(const QString& Text) {
  QString out;
  out.reserve(Text.size());
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar c = Text[i];
    const ushort u = c.unicode();
    // A complete surrogate pair is one character and is kept; a lone half is dropped below.
    // Control characters other than tab, line feed and carriage return are not allowed in XML 1.0,
    // so "a\vb" comes out as "ab".
    if (c.isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate()) {
      out += c;
      out += Text[++i];
      continue;
    }
    if (c.isSurrogate()) continue;
    if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) continue;
    if (u == 0xFFFE || u == 0xFFFF) continue;
    out += c;
  }
  return out;
}

void PrintLetterFile(const QString& FileName) {
  const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
  if (lp.isEmpty())
    throw Exception(Fmt("Afdrukken van %s niet gelukt: het programma lp is niet gevonden (installeer cups-client)",
                        QFileInfo(FileName).fileName()));
  // Lives until the function returns, so the converted PDF is still there while lp reads it.
  QTemporaryDir work;
  // Absolute, so that lp never reads the name as its options.
  QString toPrint = QFileInfo(FileName).absoluteFilePath();
  const QString ext = QFileInfo(FileName).suffix().toLower();
  if (ext != QStringLiteral("txt") && ext != QStringLiteral("pdf"))
    toPrint = TOfficeConverter::Convert(FileName, QStringLiteral("pdf"), work.path());
  TChildProcess process;
  // Puts lp's error text in the same output, which the message below then shows.
  process.setProcessChannelMode(QProcess::MergedChannels);
  // The title is the letter's own file name, so the queue does not show the name of a temporary
  // PDF.
  process.start(lp, {QStringLiteral("-t"), QFileInfo(FileName).fileName(), toPrint});
  if (!process.waitForStarted(30000) || !process.waitForFinished(300000))
    throw Exception(Fmt("Afdrukken van %s niet gelukt: %s", QFileInfo(FileName).fileName(), process.errorString()));
  const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    throw Exception(Fmt("Afdrukken van %s niet gelukt: %s", QFileInfo(FileName).fileName(), output));
  GlobalLog->AddLog(ltDebug, QStringLiteral("Afgedrukt: ") + FileName + QStringLiteral(" ") + output);
}
