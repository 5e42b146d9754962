/*
 * Fills a word-processing template: var, textfragment, block and loop elements typed into its text
 * are replaced by content from a data case, and the result is saved as a new package. Convert
 * sends the main document, headers and footers one by one through ProcessPart, whose passes all
 * work on one XML tree. Loops are written out per iteration first, then values are filled in and
 * hidden blocks dropped, and after that paragraphs are removed, merged and split. An element may
 * be spread over several w:t nodes, so the work is done on parallel lists of nodes and strings,
 * which must be taken again when the tree changes.
 */
#include "uDocXGenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "qvlib.h"
#include "qvlibWindows.h"
#include "qvxmllib.h"
#include "uCompat.h"
#include "uDataCase.h"
#include "uDocxPackage.h"
#include "uEngineLog.h"
#include "uVarModel.h"

namespace {

// Temporary attributes that link the passes: the GUID tells which paragraph a node or its copy
// came from, the mark what is to happen to a paragraph. The XPath strings below spell out both
// names and the break token literally, so a change here has to be made there too.
const QString kGuid = QStringLiteral("qvguid");
const QString kMark = QStringLiteral("qvpleaseremove");
const QString kBreak = QStringLiteral("{qv:br/}");
// Stands for a closing character that was not found. ElementPass subtracts the length of each text
// from it, so it must stay larger than a part's whole text; everything up to the end of the part
// is then cut.
constexpr int kNoEnd = 1 << 30;

void LogDebug(const QString& Text) {
  if (EngineLogOn(ltDebug)) GlobalLog->AddLog(ltDebug, Text);
}

QString Attr(const QString& Tag, const char* Name) {
  return THelperTextGenerator::GetAttributeValue(Tag, QString::fromLatin1(Name));
}

// Goes up from the text to its run and from there to the run's parent, which is the paragraph when
// the run is its direct child.
TXmlNode ParagraphOf(const TXmlNode& Text) { return Text.parentNode().parentNode(); }
QString GuidOf(const TXmlNode& Node) { return Node.getAttribute(kGuid); }

QString ReadText(const TXmlNode& Text) { return XmlUnescape(Text.text()); }

// Without xml:space="preserve" a word processor drops spaces at the start and end of a text, and
// words would run together where a text was split.
void SetText(TXmlNode Text, const QString& Value) {
  Text.setText(Value);
  if (Value.startsWith(QLatin1Char(' ')) || Value.endsWith(QLatin1Char(' ')))
    Text.setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
}

std::vector<TXmlNode> Nodes(const TXmlNodeList& List) { return std::vector<TXmlNode>(List.begin(), List.end()); }

int IndexOfNode(const std::vector<TXmlNode>& List, const TXmlNode& Node) {
  for (size_t i = 0; i < List.size(); ++i)
    if (List[i] == Node) return int(i);
  return -1;
}

// The element children of a run that are text elements.
std::vector<TXmlNode> RunTexts(const TXmlNode& Run) { return Nodes(Run.selectNodes(QStringLiteral("w:t"))); }

// In a copy of Run (inserted before it), the copy's text element at the
// place of Text keeps Before and the later ones go; in Run itself Text keeps
// After and the earlier ones go.
void SplitRun(const TXmlNode& Text, const QString& Before, const QString& After) {
  // The clone brings the run's properties along, so both halves keep their formatting. It also has
  // the same text elements in the same order, which is why the index found in the run is valid in
  // the copy.
  TXmlNode run = Text.parentNode();
  TXmlNode copy = run.cloneNode(true);
  run.parentNode().insertBefore(copy, run);
  const std::vector<TXmlNode> own = RunTexts(run);
  const std::vector<TXmlNode> copied = RunTexts(copy);
  const int k = IndexOfNode(own, Text);
  // The copy keeps its elements 0 to k, so Before takes the index that Text had in the part's list
  // of texts. ExpandLoops relies on this for the starts of outer loops.
  for (int j = 0; j < int(copied.size()); ++j) {
    if (j == k) SetText(copied[size_t(j)], Before);
    if (j > k) copy.removeChild(copied[size_t(j)]);
  }
  for (int j = 0; j < k; ++j) run.removeChild(own[size_t(j)]);
  SetText(Text, After);
}

enum TKind { kNone, kVar, kVarEnd, kBlock, kBlockEnd, kFragment, kFragmentEnd, kLoop, kLoopEnd };

// Expects a tag without its "<" and already in lower case. The space after a start name is part of
// the match, so "variable" is not taken for a var element.
TKind KindOf(const QString& Tag) {
  if (Tag.startsWith(QLatin1String("var "))) return kVar;
  if (Tag.startsWith(QLatin1String("/var"))) return kVarEnd;
  if (Tag.startsWith(QLatin1String("block "))) return kBlock;
  if (Tag.startsWith(QLatin1String("/block"))) return kBlockEnd;
  if (Tag.startsWith(QLatin1String("textfragment "))) return kFragment;
  if (Tag.startsWith(QLatin1String("/textfragment"))) return kFragmentEnd;
  if (Tag.startsWith(QLatin1String("loop "))) return kLoop;
  if (Tag.startsWith(QLatin1String("/loop"))) return kLoopEnd;
  return kNone;
}

// --- paragraph marks ---

void Keep(TXmlNode Paragraph) { Paragraph.setAttribute(kMark, QStringLiteral("false")); }

// Used for a text that ends inside a dropped block. "true" means nothing of the paragraph is left
// and it can go; "merge" means text before the block was kept, so the paragraph is joined with the
// next one. An earlier "false" from Keep shows such kept text. "merge" is not lowered to "true",
// but a later Keep resets it when the block ends within the same paragraph.
void Mark(TXmlNode Paragraph, bool TextLeft) {
  if (!Paragraph.hasAttribute(kMark)) Paragraph.setAttribute(kMark, QString());
  const QString mark = Paragraph.getAttribute(kMark);
  if (TextLeft || mark == QLatin1String("false"))
    Paragraph.setAttribute(kMark, QStringLiteral("merge"));
  else if (mark != QLatin1String("merge"))
    Paragraph.setAttribute(kMark, QStringLiteral("true"));
}

// Marks the paragraphs strictly between two others, which also reaches paragraphs without text
// that the loop over the texts does not visit. The two outer ones keep their own marks. If both
// GUIDs name the same paragraph, start equals end and nothing is marked.
void MarkBetween(const QString& StartGuid, const QString& EndGuid, const std::vector<TXmlNode>& Paragraphs) {
  int start = -1;
  int end = -1;
  for (int i = 0; i < int(Paragraphs.size()); ++i) {
    const QString guid = GuidOf(Paragraphs[size_t(i)]);
    if (start < 0 && !StartGuid.isEmpty() && guid == StartGuid) start = i;
    if (!EndGuid.isEmpty() && guid == EndGuid) {
      end = i;
      break;
    }
  }
  if (start < 0 || end < 0) throw Exception(QStringLiteral("wp GUID not found"));
  for (int i = start + 1; i < end; ++i) {
    TXmlNode paragraph = Paragraphs[size_t(i)];
    paragraph.setAttribute(kMark, QStringLiteral("true"));
  }
}

// --- structural passes ---

void RemoveMarkedParagraphs(TXmlDocument& Document) {
  std::vector<TXmlNode> tables = Nodes(Document.selectNodes(QStringLiteral("//w:tbl")));
  // Backwards through document order, so a nested table is handled before the table around it.
  for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
    const TXmlNodeList paragraphs = it->selectNodes(QStringLiteral("w:tr/w:tc/w:p"));
    // A table goes only if it has cell paragraphs and each of them is marked "true"; one kept
    // paragraph saves the whole table.
    bool all = paragraphs.length() > 0;
    for (const TXmlNode& p : paragraphs) all = all && p.getAttribute(kMark) == QLatin1String("true");
    if (all && !it->parentNode().isNull()) it->parentNode().removeChild(*it);
  }
  // A table cell must hold at least one paragraph, so in the tables that remain the marked
  // paragraphs stay, empty if need be. This has to come before the removal below.
  for (const TXmlNode& p : Document.selectNodes(QStringLiteral("//w:tc/w:p"))) {
    const QString mark = p.getAttribute(kMark);
    if (mark == QLatin1String("true") || mark == QLatin1String("merge")) Keep(p);
  }
  std::vector<TXmlNode> paragraphs = Nodes(Document.selectNodes(QStringLiteral("//w:p[@qvpleaseremove='true']")));
  for (auto it = paragraphs.rbegin(); it != paragraphs.rend(); ++it)
    if (!it->parentNode().isNull()) it->parentNode().removeChild(*it);
}

void MergeParagraphs(TXmlDocument& Document) {
  std::vector<TXmlNode> marked = Nodes(Document.selectNodes(QStringLiteral("//w:p[@qvpleaseremove='merge']")));
  // From last to first, so that chains work: with A and B marked "merge" and C after them, B first
  // takes in C, and A then takes in B together with C's content. A paragraph with no later sibling
  // paragraph stays as it is.
  for (auto it = marked.rbegin(); it != marked.rend(); ++it) {
    TXmlNode next = it->nextSibling();
    while (!next.isNull() && next.nodeName() != QLatin1String("w:p")) next = next.nextSibling();
    if (next.isNull()) continue;
    for (const TXmlNode& child : next.childNodes()) it->appendChild(child.cloneNode(true));
    next.parentNode().removeChild(next);
  }
}

// Splits Paragraph at the text element Text (one of its runs' direct text
// elements): a copy before it keeps the runs up to Text with Before, the
// paragraph keeps Text with After and the runs after it.
void SplitParagraph(const TXmlNode& Text, const QString& Before, const QString& After) {
  TXmlNode paragraph = ParagraphOf(Text);
  TXmlNode copy = paragraph.cloneNode(true);
  paragraph.parentNode().insertBefore(copy, paragraph);
  const std::vector<TXmlNode> own = Nodes(paragraph.selectNodes(QStringLiteral("w:r/w:t")));
  const std::vector<TXmlNode> copied = Nodes(copy.selectNodes(QStringLiteral("w:r/w:t")));
  // The clone lists its texts in the same order, so k names the split point in both paragraphs.
  const int k = IndexOfNode(own, Text);
  const TXmlNode ownRun = Text.parentNode();
  const TXmlNode copiedRun = copied[size_t(k)].parentNode();
  SetText(copied[size_t(k)], Before);
  // In the split run only the later texts are removed; later runs go whole. A run with two texts
  // comes up twice, and the parent check passes over it the second time.
  for (int j = k + 1; j < int(copied.size()); ++j) {
    TXmlNode run = copied[size_t(j)].parentNode();
    if (run == copiedRun)
      run.removeChild(copied[size_t(j)]);
    else if (!run.parentNode().isNull())
      run.parentNode().removeChild(run);
  }
  for (int j = 0; j < k; ++j) {
    TXmlNode run = own[size_t(j)].parentNode();
    if (run == ownRun)
      run.removeChild(own[size_t(j)]);
    else if (!run.parentNode().isNull())
      run.parentNode().removeChild(run);
  }
  SetText(Text, After);
}

void ApplyLineBreaks(TXmlDocument& Document) {
  for (;;) {
    // Each round handles one token, and the rest of the text stays in the element found, so it is
    // searched again. "a{qv:br/}b{qv:br/}c" ends as three paragraphs, a, b and c. The loop stops
    // because each split takes a token away.
    TXmlNode text = Document.selectSingleNode(QStringLiteral("//w:r/w:t[contains(., '{qv:br/}')]"));
    if (text.isNull()) return;
    // A token may come from several passes of text: the text is taken as
    // the element holds it.
    const QString value = ReadText(text);
    const qsizetype at = value.indexOf(kBreak);
    SplitParagraph(text, value.left(at), value.mid(at + kBreak.size()));
  }
}

// The inline tag the text's first "<" starts ("b", "/b", ...); empty when none.
QString InlineTag(const QString& Text, qsizetype& At, qsizetype& Length) {
  At = Text.indexOf(QLatin1Char('<'));
  if (At < 0) return QString();
  for (const char* tag : {"<b>", "<i>", "<u>", "</b>", "</i>", "</u>"})
    if (Text.mid(At).startsWith(QLatin1String(tag))) {
      Length = qsizetype(strlen(tag));
      // Leaves out both angle brackets: "</b>" has length 4, so the 2 characters after the "<" are
      // returned, "/b".
      return QString::fromLatin1(tag + 1, int(Length) - 2);
    }
  return QString();
}

void ApplyInlineFormatting(TXmlDocument& Document) {
  for (TXmlNode text : Document.selectNodes(QStringLiteral("//w:t[contains(., '<')]"))) {
    for (;;) {
      const QString value = ReadText(text);
      qsizetype at = 0;
      qsizetype length = 0;
      const QString tag = InlineTag(value, at, length);
      if (tag.isEmpty()) break;
      // The text before the tag moves to a run of its own with the old properties, and the change
      // below applies to what follows. For "x<b>y</b>z" the first round leaves "x" plain and makes
      // "y</b>z" bold; the second splits off "y", still bold, and takes the bold from "z".
      SplitRun(text, value.left(at), value.mid(at + length));
      TXmlNode run = text.parentNode();
      const QString property = QStringLiteral("w:") + tag.right(1);
      TXmlNode properties = run.selectSingleNode(QStringLiteral("w:rPr"));
      if (!tag.startsWith(QLatin1Char('/'))) {
        if (properties.isNull()) {
          // Run properties have to stand before the run's content. SplitRun has removed the
          // earlier texts, so this text is the first one left in the run.
          properties = run.insertBefore(Document.createElement(QStringLiteral("w:rPr")), text);
        }
        if (properties.selectSingleNode(property).isNull()) {
          TXmlNode element = properties.appendChild(Document.createElement(property));
          // Bold and italic are switched on by the element alone; underline names its line style
          // in w:val.
          if (property == QLatin1String("w:u")) element.setAttribute(QStringLiteral("w:val"), QStringLiteral("single"));
        }
      } else if (!properties.isNull()) {
        const TXmlNode element = properties.selectSingleNode(property);
        if (!element.isNull()) {
          // When the property is the only one, the whole w:rPr goes, so no empty properties
          // element is left behind.
          if (properties.selectNodes(QStringLiteral("*")).length() == 1)
            run.removeChild(properties);
          else
            properties.removeChild(element);
        }
      }
    }
  }
}

void RemoveMarks(TXmlDocument& Document) {
  for (TXmlNode node : Document.selectNodes(QStringLiteral("//*[@qvguid or @qvpleaseremove]"))) {
    node.removeAttribute(kGuid);
    node.removeAttribute(kMark);
  }
}

// --- numbering over the part's text ---

class TPartText {
 public:
  // Treats the texts of a part as one long string, because a code such as "[n1]" may be spread
  // over several runs. Edits are made in FTexts, and the nodes change only in Write.
  explicit TPartText(TXmlDocument& Document) : FNodes(Nodes(Document.selectNodes(QStringLiteral("//w:t")))) {
    for (const TXmlNode& node : FNodes) FTexts << ReadText(node);
    FChanged.fill(false, FTexts.size());
  }
  QString Whole() const { return FTexts.join(QString()); }
  // Inserts at a position of the whole text (0-based).
  void Insert(qsizetype At, const QString& Value) {
    // At is lowered by the length of each text passed. A position on a border falls at the end of
    // the earlier text: with "ab" and "cd", position 2 lands after the "b". A position past the
    // last text inserts nothing.
    for (qsizetype i = 0; i < FTexts.size(); ++i) {
      if (At <= FTexts[i].size()) {
        FTexts[i].insert(At, Value);
        FChanged[i] = true;
        return;
      }
      At -= FTexts[i].size();
    }
  }
  void Remove(qsizetype At, qsizetype Count) {
    for (qsizetype i = 0; i < FTexts.size() && Count > 0; ++i) {
      // Here a border position belongs to the later text, since the earlier one has nothing to
      // remove at its end. A range over several texts takes its share from each, starting at 0
      // from the second on.
      if (At >= FTexts[i].size()) {
        At -= FTexts[i].size();
        continue;
      }
      const qsizetype n = std::min(Count, FTexts[i].size() - At);
      FTexts[i].remove(At, n);
      FChanged[i] = true;
      Count -= n;
      At = 0;
    }
  }
  void Write() {
    for (qsizetype i = 0; i < FTexts.size(); ++i)
      if (FChanged[i]) SetText(FNodes[size_t(i)], FTexts[i]);
  }

 private:
  std::vector<TXmlNode> FNodes;
  QStringList FTexts;
  // True for texts that were edited; Write leaves the nodes of the others alone.
  QList<bool> FChanged;
};

void Renumber(TXmlDocument& Document) {
  TPartText part(Document);
  // Indexes 1 to 9 count the numbering levels, index 10 the letters of "[a]".
  int counters[11] = {};
  QHash<QString, QString> titles;
  // First pass: the number in front of every numbering code.
  QString whole = part.Whole();
  for (qsizetype at = whole.indexOf(QLatin1Char('[')); at >= 0; at = whole.indexOf(QLatin1Char('['), at + 1)) {
    const qsizetype close = whole.indexOf(QLatin1Char(']'), at);
    if (close < 0) break;
    const QString code = AsciiLowerCase(whole.mid(at + 1, close - at - 1));
    // Bracketed text with a space is ordinary text, and a code ending in "-" is a reference, which
    // has to wait for the second pass.
    if (code.contains(QLatin1Char(' ')) || code.endsWith(QLatin1Char('-'))) continue;
    QString number;
    if (code == QLatin1String("a")) {
      ++counters[10];
      // After z the letters start again: the 27th gives (27 - 1) % 26 = 0, an "a".
      number = QString(QChar(u'a' + (counters[10] - 1) % 26));
    } else if (code.size() >= 2 && (code[0] == QLatin1Char('n') || code[0] == QLatin1Char('r')) &&
               code[1] >= QLatin1Char('1') && code[1] <= QLatin1Char('9') &&
               (code.size() == 2 || code[2] == QLatin1Char('.'))) {
      const int level = code[1].unicode() - '0';
      if (code[0] == QLatin1Char('r'))
        counters[level] = 0;
      else
        ++counters[level];
      // A code on one level restarts the deeper ones, the letters at index 10 included. "[n1] [n2]
      // [n2] [n1]" is numbered 1, 1.1, 1.2 and 2.
      for (int l = level + 1; l <= 10; ++l) counters[l] = 0;
      number = QString::number(counters[1]);
      for (int l = 2; l <= level; ++l) number += QLatin1Char('.') + QString::number(counters[l]);
      // "[n2.intro]" stores its number under "2.intro". If a level and label occur twice, the
      // later number replaces the earlier one.
      if (code.size() > 3) titles.insert(QString::number(level) + QLatin1Char('.') + code.mid(3), number);
    } else {
      continue;
    }
    // The flat string gets the same edit as the part, so positions found in one hold in the other.
    // Adding the length puts the position back on the bracket, and the search goes on behind it.
    part.Insert(at, number);
    whole.insert(at, number);
    at += number.size();
  }
  // Second pass: the codes go; a reference gets the number of its label.
  for (qsizetype at = whole.indexOf(QLatin1Char('[')); at >= 0; at = whole.indexOf(QLatin1Char('['), at)) {
    const qsizetype close = whole.indexOf(QLatin1Char(']'), at);
    if (close < 0) break;
    const QString code = AsciiLowerCase(whole.mid(at + 1, close - at - 1));
    const bool levelCode = code.size() >= 2 && QStringLiteral("anr").contains(code[0]) &&
                           (code[1].isDigit() || code[1] == QLatin1Char('-')) && !code.contains(QLatin1Char(' ')) &&
                           (code.size() == 2 || code[2] == QLatin1Char('.'));
    if (!levelCode && code != QLatin1String("a")) {
      ++at;
      continue;
    }
    QString replacement;
    // "[n2.intro-]" is a reference: of its 9 characters, the 5 from index 3 are the label, and
    // "2.intro" is looked up. As the labels were gathered in the first pass, a reference may stand
    // before its label. An unknown label gives empty text.
    if (code.endsWith(QLatin1Char('-')) && code[0] != QLatin1Char('a') && code[1].isDigit() && code.size() > 3)
      replacement = titles.value(code.mid(1, 1) + QLatin1Char('.') + code.mid(3, code.size() - 4));
    part.Remove(at, close - at + 1);
    whole.remove(at, close - at + 1);
    part.Insert(at, replacement);
    whole.insert(at, replacement);
    at += replacement.size();
  }
  part.Write();
}

const char* const kParts[] = {"word/document.xml", "word/header1.xml", "word/header2.xml", "word/header3.xml",
                              "word/footer1.xml",  "word/footer2.xml", "word/footer3.xml"};

}  // namespace

// Loops read the case here, while variables, fragments and blocks are resolved by the helper, so
// both must hold the same one.
void TDocXGenerator::SetDataCase(TDataCase* value) {
  FDataCase = value;
  FHTG.SetDataCase(value);
}

// --- text elements --------------------------------------------------------------------------

void TDocXGenerator::TakeTexts(TXmlDocument& Document) {
  // Index i means the same element in both lists. After runs or paragraphs are inserted or removed
  // the lists are out of date, and a place has to be found again by its node.
  FTextNodes = Nodes(Document.selectNodes(QStringLiteral("//w:t")));
  FTexts.clear();
  for (const TXmlNode& node : FTextNodes) FTexts << ReadText(node);
}

void TDocXGenerator::WriteText(int Index, const QString& Text) {
  FTexts[Index] = Text;
  SetText(FTextNodes[size_t(Index)], Text);
}

// Position is the 0-based index just behind the "<", which equals the 1-based position of the "<"
// itself. The tag is joined from as many texts as it covers, or runs to the end of the part if it
// is not closed. Attribute values are lower-cased too, so names taken from a tag must be compared
// in lower case.
QString TDocXGenerator::CollectTag(int Position, int Index, QChar Closing) const {
  QString collected;
  const QString& first = FTexts.at(Index);
  const qsizetype close = first.indexOf(Closing, Position);
  if (close >= 0) return AsciiLowerCase(first.mid(Position, close - Position));
  collected = first.mid(Position);
  for (int i = Index + 1; i < FTexts.size(); ++i) {
    const qsizetype end = FTexts.at(i).indexOf(Closing);
    if (end >= 0) return AsciiLowerCase(collected + FTexts.at(i).left(end));
    collected += FTexts.at(i);
  }
  return AsciiLowerCase(collected);
}

// The result is 1-based and counted from the start of the text at Index, even if the closing
// character lies in a later one. For "<var" followed by " x>" it is 4 + 2 + 1 = 7.
int TDocXGenerator::ClosingPosition(int Position, int Index, QChar Closing) const {
  const qsizetype close = FTexts.at(Index).indexOf(Closing, Position - 1);
  if (close >= 0) return int(close) + 1;
  int offset = int(FTexts.at(Index).size());
  for (int i = Index + 1; i < FTexts.size(); ++i) {
    const qsizetype end = FTexts.at(i).indexOf(Closing);
    if (end >= 0) return offset + int(end) + 1;
    offset += int(FTexts.at(i).size());
  }
  return kNoEnd;
}

// --- loops ----------------------------------------------------------------------------------

QList<int> TDocXGenerator::LoopIterations(const TLoopStack& Loop, bool InPathOnly) const {
  QList<int> iterations;
  if (!FDataCase) return iterations;
  if (!Loop.GraphName.isEmpty()) {
    // The element's text was lower-cased: names are compared so.
    for (const auto& graph : FDataCase->GraphList()) {
      if (AsciiLowerCase(graph->Name()) != Loop.GraphName) continue;
      if (!Loop.CalledFrom.isEmpty() && AsciiLowerCase(graph->CalledFrom()) != Loop.CalledFrom) continue;
      if (graph->Status() == gsInPath || (!InPathOnly && graph->Status() == gsTouched))
        iterations << graph->Iteration();
    }
    return iterations;
  }
  TData* data = FDataCase->GetDataByName(Loop.DataSetName, Loop.Iteration);
  TVarModel* table = data ? data->VarModel() : nullptr;
  if (!table) return iterations;
  for (int row = 0; row < table->GraphCount(); ++row)
    if (table->GetGraph(row).TupleVisibility == tvVisible) iterations << row;
  return iterations;
}

QString TDocXGenerator::LoopStartText(const TLoopStack& Loop, int Iteration) const {
  // The attribute is written as "graphname", which ElementPass reads, whereas the template's own
  // element has "graph".
  if (!Loop.GraphName.isEmpty())
    return QStringLiteral("<loop graphname=\"%1\" iteration=\"%2\" calledfrom=\"%3\">")
        .arg(Loop.GraphName)
        .arg(Iteration)
        .arg(Loop.CalledFrom);
  return QStringLiteral("<loop dataset=\"%1\" iteration=\"%2\">").arg(Loop.DataSetName).arg(Iteration);
}

void TDocXGenerator::ExpandLoops(TXmlDocument& Document) {
  TakeTexts(Document);
  FStackOfLoops.clear();
  int ends = 0;
  for (int i = 0; i < FTexts.size(); ++i) {
    int from = 0;  // 0-based search start
    for (;;) {
      const qsizetype lt = FTexts.at(i).indexOf(QLatin1Char('<'), from);
      if (lt < 0) break;
      const int position = int(lt) + 1;
      const QString tag = CollectTag(position, i, QLatin1Char('>'));
      if (tag.startsWith(QLatin1String("loop "))) {
        TLoopStack entry;
        entry.DataSetName = Attr(tag, "dataset");
        entry.GraphName = Attr(tag, "graph");
        entry.CalledFrom = Attr(tag, "calledfrom");
        entry.Iteration = StrToIntDef(Attr(tag, "iteration"), 0);
        entry.StartLoopElementIndex = i;
        entry.StartIndex = position;
        FStackOfLoops.push_back(entry);
        from = position;
        continue;
      }
      if (tag.trimmed() != QLatin1String("/loop")) {
        from = position;
        continue;
      }
      ++ends;
      if (FStackOfLoops.empty())
        throw Exception(QStringLiteral("found an end loop, but no start. (%1th endloop)").arg(ends));
      // An end belongs to the last start still open, so inner loops are written out first and the
      // outer loop then copies their result.
      TLoopStack entry = FStackOfLoops.back();
      FStackOfLoops.pop_back();
      entry.EndLoopElementIndex = i;
      entry.EndIndex = position;
      if (entry.StartLoopElementIndex == i) {
        QString s = FTexts.at(i);
        const qsizetype startClose = s.indexOf(QLatin1Char('>'), entry.StartIndex - 1);
        qsizetype endClose = s.indexOf(QLatin1Char('>'), lt);
        if (endClose < 0) endClose = s.size() - 1;
        const QString body = s.mid(startClose + 1, lt - startClose - 1);
        QString generated;
        // With rows 0 and 2 visible, a body A becomes a loop element for iteration 0 around A,
        // followed by one for iteration 2 around A. Without iterations the generated text is empty
        // and the body goes too.
        for (int iteration : LoopIterations(entry, false))
          generated += LoopStartText(entry, iteration) + body + QStringLiteral("</loop>");
        LogDebug(QStringLiteral("docx: loop %1").arg(s.mid(entry.StartIndex - 1, endClose - entry.StartIndex + 2)));
        s = s.left(entry.StartIndex - 1) + generated + s.mid(endClose + 1);
        WriteText(i, s);
        // Continues behind the generated text, whose own loop elements would otherwise be expanded
        // again.
        from = entry.StartIndex - 1 + int(generated.size());
      } else {
        const TXmlNode endNode = FTextNodes[size_t(i)];
        RepeatLoop(Document, entry);
        TakeTexts(Document);
        // The tree has changed, so the place is looked up by the end node. Starts of outer loops
        // on the stack stay valid: they lie at or before this loop's start, and splitting keeps
        // the text in front of it at its old index.
        i = IndexOfNode(FTextNodes, endNode);
        from = 1;  // the end element now starts its text
      }
    }
  }
}

int TDocXGenerator::RepeatLoop(TXmlDocument& Document, TLoopStack& Loop) {
  const int before = int(FTexts.size());
  TXmlNode startText = FTextNodes[size_t(Loop.StartLoopElementIndex)];
  TXmlNode endText = FTextNodes[size_t(Loop.EndLoopElementIndex)];
  const QString startValue = FTexts.at(Loop.StartLoopElementIndex);
  if (Loop.StartIndex < 1 || Loop.StartIndex > startValue.size() || startValue.at(Loop.StartIndex - 1) != QLatin1Char('<')) throw Exception(QStringLiteral("Your startindex is wrong"));

  // 1. The start element's run is split before the element, and the
  // element's text removed up to its ">" (outside double quotes).
  SplitRun(startText, startValue.left(Loop.StartIndex - 1), startValue.mid(Loop.StartIndex - 1));
  TakeTexts(Document);
  {
    bool quoted = false;
    bool removed = false;
    // The start element may cover several texts: those wholly inside it are emptied. The quote
    // state is carried from one text to the next, so a ">" inside an attribute value does not end
    // the element.
    for (int i = IndexOfNode(FTextNodes, startText); i < FTexts.size() && !removed; ++i) {
      QString s = FTexts.at(i);
      qsizetype j = 0;
      for (; j < s.size(); ++j) {
        if (s[j] == QLatin1Char('"')) quoted = !quoted;
        if (!quoted && s[j] == QLatin1Char('>')) break;
      }
      if (j < s.size()) {
        s = s.mid(j + 1);
        removed = true;
      } else {
        s.clear();
      }
      WriteText(i, s);
    }
  }
  // 2. The end element's run is split before the element.
  {
    const QString endValue = ReadText(endText);
    qsizetype at = Loop.EndIndex - 1;
    // EndIndex was taken before step 1. If it no longer points at a "<", the first one in the text
    // is used.
    if (at < 0 || at >= endValue.size() || endValue.at(at) != QLatin1Char('<')) at = endValue.indexOf(QLatin1Char('<'));
    SplitRun(endText, endValue.left(at), endValue.mid(at));
  }
  TakeTexts(Document);
  const int first = IndexOfNode(FTextNodes, startText);
  const int endIndex = IndexOfNode(FTextNodes, endText);
  const int last = endIndex - 1;  // the text element of the end copy
  const QList<int> iterations = LoopIterations(Loop, true);
  if (iterations.isEmpty() || last < first) return int(FTexts.size()) - before;

  // 3. The first iteration marks the body in place.
  WriteText(first, LoopStartText(Loop, iterations.first()) + FTexts.at(first));

  TXmlNode startParagraph = ParagraphOf(startText);
  TXmlNode endParagraph = ParagraphOf(FTextNodes[size_t(last)]);
  Loop.FirstParagraphIndex = -1;
  // Finds the first body text outside the start paragraph. If there is none, the loop lies within
  // one paragraph and copying runs is enough.
  for (int i = first; i <= last; ++i)
    if (GuidOf(ParagraphOf(FTextNodes[size_t(i)])) != GuidOf(startParagraph)) {
      Loop.FirstParagraphIndex = i;
      break;
    }
  // The body's runs, each once, in order.
  std::vector<TXmlNode> runs;
  // A run with several texts comes up once for each of them but must be copied once.
  for (int i = first; i <= last; ++i) {
    const TXmlNode run = FTextNodes[size_t(i)].parentNode();
    if (IndexOfNode(runs, run) < 0) runs.push_back(run);
  }
  // A copied body begins with the start element that step 3 wrote for the first iteration.
  // Everything up to its ">" is replaced by an end for the previous iteration and a start for this
  // one. The last iteration is closed by the template's own end element.
  auto rewriteStart = [&](TXmlNode Run, int Iteration) {
    const std::vector<TXmlNode> texts = RunTexts(Run);
    if (texts.empty()) return;
    const QString value = ReadText(texts.front());
    const qsizetype close = value.indexOf(QLatin1Char('>'));
    SetText(texts.front(), QStringLiteral("</loop>") + LoopStartText(Loop, Iteration) + value.mid(close + 1));
  };

  if (Loop.FirstParagraphIndex < 0) {
    // 4. Within one paragraph: the body's runs again before the end's run.
    const TXmlNode endRun = endText.parentNode();
    for (int k = 1; k < iterations.size(); ++k) {
      TXmlNode firstCopy;
      for (const TXmlNode& run : runs) {
        TXmlNode copy = run.cloneNode(true);
        if (endRun.parentNode() == startParagraph)
          startParagraph.insertBefore(copy, endRun);
        else
          startParagraph.appendChild(copy);
        if (firstCopy.isNull()) firstCopy = copy;
      }
      rewriteStart(firstCopy, iterations.at(k));
    }
    return int(FTexts.size()) - before;
  }

  // Over paragraphs: each further iteration is one paragraph holding the end
  // of the previous iteration and the start of the next, followed by copies
  // of the middle paragraphs, all before the end paragraph.
  QSet<QString> bodyParagraphs;
  for (int i = first; i <= last; ++i) bodyParagraphs.insert(GuidOf(ParagraphOf(FTextNodes[size_t(i)])));
  // True for a sibling that has a GUID but is no paragraph with body text, such as an empty
  // paragraph or a table. It is copied along with the paragraph it precedes.
  auto outside = [&](const TXmlNode& Node) {
    return !Node.isNull() && Node.nodeType() == ntElement && Node.hasAttribute(kGuid) &&
           !bodyParagraphs.contains(GuidOf(Node));
  };
  // Copies go in front of whatever belongs to the end paragraph, so tables and empty paragraphs
  // just before it stay next to it.
  TXmlNode anchor = endParagraph;
  while (outside(anchor.previousSibling())) anchor = anchor.previousSibling();
  const QString anchorParent = GuidOf(anchor.parentNode());
  // Take paragraphs "x A", "B" and "C y", where the loop runs from A to C. One more iteration
  // gives "x A", "B", "C A", "B", "C y": the copy of the end paragraph receives C and then the A
  // of the next iteration.
  for (int k = 1; k < iterations.size(); ++k) {
    QString destinationGuid = GuidOf(startParagraph);
    TXmlNode destination = startParagraph;
    TXmlNode firstInserted;
    std::vector<TXmlNode> endCopies;
    for (int i = Loop.FirstParagraphIndex; i <= last; ++i) {
      const TXmlNode text = FTextNodes[size_t(i)];
      const TXmlNode paragraph = ParagraphOf(text);
      // Texts at another depth, such as those in table cells, are skipped here; they come along
      // when the table is copied as a sibling.
      if (GuidOf(paragraph.parentNode()) != anchorParent) continue;
      if (GuidOf(paragraph) != destinationGuid) {
        // A shallow clone takes over the attributes, the GUID among them, so a copy still tells
        // which paragraph it came from.
        destination = paragraph.cloneNode(false);
        const bool isEnd = paragraph == endParagraph;
        // The end paragraph is met last but closes the previous iteration, so its copy goes before
        // the first paragraph inserted in this round.
        const TXmlNode before = isEnd && !firstInserted.isNull() ? firstInserted : anchor;
        before.parentNode().insertBefore(destination, before);
        TXmlNode lastInserted = destination;
        for (TXmlNode previous = paragraph.previousSibling(); outside(previous); previous = previous.previousSibling()) {
          TXmlNode copy = previous.cloneNode(true);
          lastInserted.parentNode().insertBefore(copy, lastInserted);
          lastInserted = copy;
        }
        if (firstInserted.isNull()) firstInserted = lastInserted;
        for (const TXmlNode& child : paragraph.childNodes())
          if (child.nodeName() != QLatin1String("w:r")) destination.appendChild(child.cloneNode(true));
        if (isEnd) endCopies.push_back(destination);
        destinationGuid = GuidOf(paragraph);
      }
      destination.appendChild(text.parentNode().cloneNode(true));
    }
    // Completes the joint paragraph with the runs of the start paragraph that belong to the body,
    // each once, and turns the first of them into the change of iteration.
    for (TXmlNode& endCopy : endCopies) {
      TXmlNode firstRun;
      std::vector<TXmlNode> appended;
      for (int i = first; i < Loop.FirstParagraphIndex; ++i) {
        const TXmlNode run = FTextNodes[size_t(i)].parentNode();
        if (IndexOfNode(appended, run) >= 0) continue;
        appended.push_back(run);
        TXmlNode copy = endCopy.appendChild(run.cloneNode(true));
        if (firstRun.isNull()) firstRun = copy;
      }
      if (!firstRun.isNull()) rewriteStart(firstRun, iterations.at(k));
    }
  }
  return int(FTexts.size()) - before;
}

// Sets the loop context that is handed to the helper for the variables, fragments and blocks that
// follow.
void TDocXGenerator::PushLoop(const TLoopStack& Entry) {
  FCurrentLoopDataSet = Entry.DataSetName;
  FCurrentLoopGraph = Entry.GraphName;
  FCurrentLoopIteration = Entry.Iteration;
  FStackOfLoops.push_back(Entry);
}

void TDocXGenerator::PopLoop() {
  if (FStackOfLoops.empty()) {
    FCurrentLoopDataSet.clear();
    FCurrentLoopGraph.clear();
    FCurrentLoopIteration = 0;
    return;
  }
  const TLoopStack entry = FStackOfLoops.back();
  FStackOfLoops.pop_back();
  FCurrentLoopDataSet = entry.DataSetName;
  FCurrentLoopGraph = entry.GraphName;
  FCurrentLoopIteration = entry.Iteration;
}

// --- the element pass -----------------------------------------------------------------------

void TDocXGenerator::ElementPass(TXmlDocument& Document) {
  TakeTexts(Document);
  FStackOfLoops.clear();
  const std::vector<TXmlNode> paragraphs = Nodes(Document.selectNodes(QStringLiteral("//w:p")));
  FBlockStack.clear();
  int pendingEnd = 0;  // D
  bool inElement = false;
  QString pendingValue;
  QString pendingParagraph;
  int blockEnds = 0;
  auto dropped = [&] { return !FBlockStack.isEmpty() && FBlockStack.last() == 0; };
  // Places where skipping has to stop. A nested block start is among them so that its end is
  // matched with it and does not close the outer block.
  static const char* const kMarkers[] = {"<block ", "</block>", "</loop>", "</var>", "</textfragment>"};

  for (int i = 0; i < FTexts.size(); ++i) {
    QString& s = FTexts[i];
    int pos = 1;
    for (;;) {
      // 1. The rest of an element's text.
      if (pendingEnd > 0) {
        // In "ab<var x>cd" the tag runs from 3 to 9, so 7 characters go and "abcd" is left. If the
        // tag reaches the end of the text or beyond, the text is cut at the tag and the remaining
        // length carried over: an end at 7 in a text of 4 leaves 3 to remove from the next.
        if (pendingEnd < s.size()) {
          s.remove(pos - 1, pendingEnd - pos + 1);
          pendingEnd = 0;
        } else {
          const int length = int(s.size());
          s.truncate(pos - 1);
          pendingEnd -= length;
          break;
        }
      }
      // 2. Inside an element or a dropped block: up to the next marker.
      if (inElement || dropped()) {
        for (;;) {
          const qsizetype lt = s.indexOf(QLatin1Char('<'), pos - 1);
          if (lt < 0) {
            s.truncate(pos - 1);
            break;
          }
          // The tag is completed from the following texts, so a marker broken over several of them
          // is still recognised. The text before a marker is removed; a "<" that starts no marker
          // goes with it.
          const QString probe = AsciiLowerCase(s.mid(pos - 1, lt - pos + 2)) +
                                CollectTag(int(lt) + 1, i, QLatin1Char('>')) + QLatin1Char('>');
          qsizetype found = -1;
          for (const char* marker : kMarkers) {
            const qsizetype at = probe.indexOf(QLatin1String(marker));
            if (at >= 0 && (found < 0 || at < found)) found = at;
          }
          if (found >= 0) {
            s.remove(pos - 1, std::min<qsizetype>(found, s.size() - pos + 1));
            break;
          }
          s.remove(pos - 1, lt - pos + 2);
        }
      }
      // 3. The next element.
      qsizetype lt = pos - 1;
      TKind kind = kNone;
      QString tag;
      // A "<" that starts none of the known elements stays in the text, which is how the tags for
      // bold, italic and underline reach ApplyInlineFormatting.
      while ((lt = s.indexOf(QLatin1Char('<'), lt)) >= 0) {
        tag = CollectTag(int(lt) + 1, i, QLatin1Char('>'));
        kind = KindOf(tag);
        if (kind != kNone) break;
        ++lt;
      }
      if (kind == kNone) break;
      pos = int(lt) + 1;
      pendingEnd = ClosingPosition(pos, i, QLatin1Char('>'));
      // 4. By kind.
      switch (kind) {
        case kVar:
        case kFragment:
          // The value is worked out at the start tag, which holds the attributes, but kept until
          // the end tag. The sample text between the two is removed by step 2.
          pendingValue = kind == kVar ? FHTG.ReplaceVar(tag, FCurrentLoopIteration, FCurrentLoopDataSet,
                                                        FCurrentLoopGraph, dtWord)
                                      : FHTG.ReplaceTextFragment(tag, FCurrentLoopIteration, FCurrentLoopDataSet,
                                                                 FCurrentLoopGraph, dtWord);
          inElement = true;
          break;
        case kVarEnd:
        case kFragmentEnd:
          inElement = false;
          if (!dropped()) {
            // The value goes in front of the end tag, and both positions move by its length. The
            // tag is then still removed exactly, and the value itself is not searched for
            // elements.
            s.insert(pos - 1, pendingValue);
            pos += int(pendingValue.size());
            pendingEnd += int(pendingValue.size());
          }
          break;
        case kLoop: {
          TLoopStack entry;
          entry.DataSetName = Attr(tag, "dataset");
          entry.GraphName = Attr(tag, "graphname");
          entry.Iteration = StrToIntDef(Attr(tag, "iteration"), 0);
          PushLoop(entry);
          break;
        }
        case kLoopEnd: PopLoop(); break;
        case kBlock: {
          const bool shown =
              FHTG.CheckBlock(tag, FCurrentLoopIteration, FCurrentLoopDataSet, FCurrentLoopGraph, true);
          // A block inside a dropped one is stored as 0 whatever its own condition says, so
          // looking at the top of the stack is enough to know whether text is dropped.
          FBlockStack.append(!dropped() && shown ? 1 : 0);
          if (!shown && pendingParagraph.isEmpty()) pendingParagraph = GuidOf(ParagraphOf(FTextNodes[size_t(i)]));
          break;
        }
        case kBlockEnd: {
          ++blockEnds;
          const QString paragraph = GuidOf(ParagraphOf(FTextNodes[size_t(i)]));
          if (dropped()) MarkBetween(pendingParagraph, paragraph, paragraphs);
          if (FBlockStack.isEmpty()) throw Exception(QStringLiteral("too many endblocks (%1th)").arg(blockEnds));
          FBlockStack.removeLast();
          // If the outer block is dropped as well, the next stretch to mark begins at this
          // paragraph.
          pendingParagraph = dropped() ? paragraph : QString();
          break;
        }
        case kNone: break;
      }
    }
    const TXmlNode paragraph = ParagraphOf(FTextNodes[size_t(i)]);
    // Decided by the state at the end of the text. A paragraph's last text therefore counts most:
    // if the block has ended by then, the paragraph is kept.
    if (dropped())
      Mark(paragraph, !s.isEmpty());
    else
      Keep(paragraph);
    SetText(FTextNodes[size_t(i)], s);
  }
}

// --- parts and package ----------------------------------------------------------------------

void TDocXGenerator::BeginConversion() {
  if (!FDataCase) throw Exception(QStringLiteral("The word-processing generator has no case"));
  FTextOutputList.Clear();
  THelperTextGenerator::CollectTextOutputs(FDataCase, FTextOutputList);
  FHTG.SetTextOutputlist(&FTextOutputList);
  FStackOfLoops.clear();
}

QByteArray TDocXGenerator::ProcessPart(const QByteArray& Part) {
  TXmlDocument document = TXmlDocument::create();
  // Has to be set before loading, or texts made up of spaces alone could be lost.
  document.setPreserveWhiteSpace(true);
  if (!document.loadBytes(Part)) throw EXmlError(document.parseError().reason);
  // Done before any copying, so that copies share the GUID of their origin. Bodies, cells and
  // tables get one too, because RepeatLoop compares parents and recognises siblings by it.
  for (TXmlNode node : document.selectNodes(QStringLiteral("//w:p|//w:body|//w:tc|//w:tbl")))
    node.setAttribute(kGuid, NewGuidNoBraces());
  // The order matters: ElementPass needs the iteration numbers that the loops write, removal and
  // merging need its marks, and line breaks and inline tags may come in with the values it
  // inserts. Numbering runs last, over the text as it finally stands.
  ExpandLoops(document);
  ElementPass(document);
  RemoveMarkedParagraphs(document);
  MergeParagraphs(document);
  ApplyLineBreaks(document);
  ApplyInlineFormatting(document);
  RemoveMarks(document);
  if (FDoRenumRefs) Renumber(document);
  const QByteArray bytes = document.toBytes(TXmlDeclaration::AsDocument, QStringLiteral("UTF-8"));
  // Entries left on the stack are blocks without an end. Convert saves only after all parts are
  // done, so this stops the target from being written.
  if (!FBlockStack.isEmpty()) throw Exception(QStringLiteral("too many beginblocks"));
  return bytes;
}

void TDocXGenerator::Convert() {
  if (!QFileInfo(FSourceFileName).isFile())
    throw Exception(QStringLiteral("The template %1 does not exist").arg(FSourceFileName));
  BeginConversion();
  // The helper holds a pointer to this object's list of text outputs. The guard clears it when
  // Convert is left, by an exception as well.
  struct TListGuard {
    THelperTextGenerator& HTG;
    ~TListGuard() { HTG.SetTextOutputlist(nullptr); }
  } guard{FHTG};
  // An earlier target goes first, so a failed conversion leaves none behind;
  // a template filled over itself is read before it goes.
  const QFileInfo target(FTargetFileName);
  QDir().mkpath(target.absolutePath());
  const bool overItself = target.exists() && target.canonicalFilePath() == QFileInfo(FSourceFileName).canonicalFilePath();
  if (target.exists() && !overItself) QFile::remove(FTargetFileName);
  TDocxPackage package = TDocxPackage::FromFile(FSourceFileName);
  if (overItself) QFile::remove(FTargetFileName);
  if (!package.HasPart(QStringLiteral("word/document.xml")))
    throw Exception(QStringLiteral("The template %1 has no word/document.xml").arg(FSourceFileName));
  for (const char* name : kParts) {
    const QString part = QString::fromLatin1(name);
    if (package.HasPart(part)) package.SetPart(part, ProcessPart(package.Part(part)));
  }
  package.SaveToFile(FTargetFileName);
}
