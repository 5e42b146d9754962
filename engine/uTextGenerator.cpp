/*
 * Expands a tagged template into HTML text in two passes: the text is parsed into a tree of nodes,
 * then the tree is walked and written out. The tags var, textfragment, block and loop are
 * evaluated, the first three through FHTG; other tags and text are copied to the result with new
 * indentation. A loop keeps its graph or dataset name and its iteration in member fields, which
 * the tags in its body pass on to FHTG, so they must be set before the body is generated. Without
 * a data case the output is empty.
 */
#include "uTextGenerator.h"

#include "qvlib.h"
#include "uDataCase.h"
#include "uEngineErrors.h"
#include "uEngineLog.h"
#include "uVarModel.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Removes CR LF pairs only; a lone CR or LF stays in the text.
QString WithoutCrLf(QString Text) { return Text.remove(kCrLf); }

// The attribute text of a tag node, "#" turned into the separating space;
// empty for a tag without attributes.
QString AttributesOf(const TTextGenerator::THtmlNode* Node) {
  if (Node->Children.empty() || !Node->Children.front()->IsAttribute()) return QString();
  QString text = Node->Children.front()->Text;
  // The "#" is a one-character marker, so overwriting it gives text that can go straight behind a
  // tag name: "#a='1'" becomes " a='1'".
  text[0] = QLatin1Char(' ');
  return text;
}

}  // namespace

// The returned pointer stays valid when more children are added, because the list holds pointers
// to the nodes and not the nodes themselves.
TTextGenerator::THtmlNode* TTextGenerator::THtmlNode::Add(const QString& AText) {
  Children.push_back(std::make_unique<THtmlNode>());
  Children.back()->Text = AText;
  return Children.back().get();
}

// The evaluator gets the same case, so look-ups made through it and the loops run here agree.
void TTextGenerator::SetDataCase(TDataCase* value) {
  FDataCase = value;
  FHTG.SetDataCase(value);
}

void TTextGenerator::SetGroups(TmodGroups* value) {
  FGroups = value;
  FHTG.SetGroups(value);
}

// --- Parsing --------------------------------------------------------------------------------

void TTextGenerator::ParseHTML(const QString& AText, int& Index, int ALength, THtmlNode* SourceNode) {
  // The length is capped at the text size, which keeps the character accesses below in range.
  ParseLevel(AText, Index, std::min<int>(ALength, AText.size()), SourceNode, 0);
}

// Reads the children of SourceNode from Index on and calls itself for each tag opened. It returns
// after the closing tag of SourceNode, or with Index at ALength, which ends the callers' loops as
// well.
void TTextGenerator::ParseLevel(const QString& AText, int& Index, int ALength, THtmlNode* SourceNode, int Depth) {
  while (Index < ALength) {
    const int start = Index;
    const int open = AText.indexOf(QLatin1Char('<'), Index);
    if (open < 0 || open >= ALength) {
      // No further tag: the remainder becomes one text node, even when it is empty. Convert ends
      // its text with CR LF, so an empty template still gives the root a child.
      QString rest = AText.mid(start, ALength - start);
      if (rest.endsWith(kCrLf)) rest.chop(2);
      SourceNode->Add(WithoutCrLf(rest));
      Index = ALength;
      return;
    }
    const QString before = WithoutCrLf(AText.mid(start, open - start));
    // Blank text between tags is dropped, but text with content keeps its leading and trailing
    // spaces.
    if (!before.trimmed().isEmpty()) SourceNode->Add(before);

    // The name runs to the first ">" or space; after a space the attribute
    // text runs to the first ">" outside single quotes.
    int nameEnd = open + 1;
    while (nameEnd < ALength && AText[nameEnd] != QLatin1Char('>') && AText[nameEnd] != QLatin1Char(' ')) ++nameEnd;
    if (nameEnd >= ALength) {  // a "<" without a ">": the parse ends here
      Index = ALength;
      return;
    }
    QString attributes;
    int tagEnd = nameEnd;
    if (AText[nameEnd] == QLatin1Char(' ')) {
      bool quoted = false;
      for (tagEnd = nameEnd + 1; tagEnd < ALength; ++tagEnd) {
        if (AText[tagEnd] == QLatin1Char('\''))
          quoted = !quoted;
        else if (!quoted && AText[tagEnd] == QLatin1Char('>'))
          break;
      }
      if (tagEnd >= ALength) {
        Index = ALength;
        return;
      }
      attributes = AText.mid(nameEnd + 1, tagEnd - nameEnd - 1);
    }
    QString tag = AText.mid(open, nameEnd - open + 1);
    // A name that ended at a space gets ">" instead, so a tag has the same Text with or without
    // attributes, which GenerateNode and the closing tag check compare with.
    if (tag.endsWith(QLatin1Char(' '))) tag.back() = QLatin1Char('>');

    if (tag.startsWith(QLatin1String("<!--"))) {
      // The search restarts at the end of the name and wants two dashes before the ">", so a lone
      // ">" inside the comment does not end it.
      int close = nameEnd;
      while (close < ALength && !(AText[close] == QLatin1Char('>') && close - open >= 2 &&
                                  AText[close - 1] == QLatin1Char('-') && AText[close - 2] == QLatin1Char('-')))
        ++close;
      if (close >= ALength) {
        Index = ALength;
        return;
      }
      SourceNode->Add(AText.mid(open, close - open + 1));
      Index = close + 1;
      continue;
    }
    Index = tagEnd + 1;
    if (tag.startsWith(QLatin1String("</"))) {
      // Dropping the slash turns "</p>" into "<p>", the form of the opening tag. The comparison is
      // case-sensitive, and the root's "mainhtml" has no bracket, so a closing tag without an open
      // one is an error too.
      tag.remove(1, 1);
      if (tag != SourceNode->Text) {
        SourceNode->Text = QStringLiteral("ERROR: ") + SourceNode->Text;
        const QString attributeText =
            !SourceNode->Children.empty() && SourceNode->Children.front()->IsAttribute()
                ? SourceNode->Children.front()->Text
                : QString();
        RaiseEngineError(TEngineError::E1039, SourceNode->Text, attributeText, tag);
      }
      return;
    }
    if (tag.endsWith(QLatin1String("/>"))) {
      SourceNode->Add(tag);
      continue;
    }
    THtmlNode* node = SourceNode->Add(tag);
    if (!attributes.isEmpty()) node->Add(QLatin1Char('#') + attributes);
    // With a slash at the end of the attributes the tag has no content, so no closing tag is
    // looked for. The slash stays part of the attribute text.
    if (attributes.endsWith(QLatin1Char('/'))) continue;
    if (Depth + 1 >= kMaxTemplateDepth) {  // nesting no template has: the parse ends here
      Index = ALength;
      return;
    }
    ParseLevel(AText, Index, ALength, node, Depth + 1);
    if (Index >= ALength) return;
  }
}

// --- Generating -----------------------------------------------------------------------------

void TTextGenerator::Convert() {
  struct TListGuard {  // the evaluator never keeps a list that is gone
    THelperTextGenerator& HTG;
    ~TListGuard() { HTG.SetTextOutputlist(nullptr); }
  } guard{FHTG};
  TTextFragmentList fragments;
  FTextOutputList = &fragments;
  FHTG.SetTextOutputlist(&fragments);

  const QString text = FText.join(kCrLf) + kCrLf;
  int index = 0;
  FCurrentLoopGraph.clear();
  FCurrentLoopIteration = 0;
  THtmlNode root;
  root.Text = QStringLiteral("mainhtml");
  ParseHTML(text, index, text.size(), &root);
  THelperTextGenerator::CollectTextOutputs(FDataCase, fragments);

  QString result;
  if (!root.Children.empty()) GenerateNode(root.Children.front().get(), QString(), result);
  // Splitting an empty string would give one empty line, hence the separate case. In the same way
  // a final CR LF leaves an empty last entry, which is removed below.
  FText = result.isEmpty() ? QStringList() : result.split(kCrLf);
  if (result.endsWith(kCrLf)) FText.removeLast();
  FTextOutputList = nullptr;
}

// AText is assigned last, so an exception during the conversion leaves the caller's lines as they
// were.
void TTextGenerator::Convert(QStringList& AText) {
  FText = AText;
  Convert();
  AText = FText;
}

// Generates the children in order, leaving out a leading attribute node, which belongs to the tag
// itself.
void TTextGenerator::GenerateContent(const THtmlNode* Node, const QString& Indent, QString& Result) {
  for (const auto& child : Node->Children)
    if (!(child == Node->Children.front() && child->IsAttribute())) GenerateNode(child.get(), Indent, Result);
}

void TTextGenerator::GenerateNode(const THtmlNode* Node, const QString& Indent, QString& Result) {
  if (!FDataCase) return;
  const QString name = AsciiLowerCase(Node->Text);
  const QString deeper = Indent + QStringLiteral("  ");
  if (name == QLatin1String("<var>")) {
    Result += FHTG.ReplaceVar(AttributesOf(Node), FCurrentLoopIteration, FCurrentLoopDataSet, FCurrentLoopGraph,
                              dtHTML);
  } else if (name == QLatin1String("<textfragment>")) {
    Result += FHTG.ReplaceTextFragment(AttributesOf(Node), FCurrentLoopIteration, FCurrentLoopDataSet,
                                       FCurrentLoopGraph, dtHTML);
  } else if (name == QLatin1String("<block>")) {
    // The block tag itself is not written; its content appears only when the check succeeds.
    if (FHTG.CheckBlock(AttributesOf(Node), FCurrentLoopIteration, FCurrentLoopDataSet, FCurrentLoopGraph, false))
      GenerateContent(Node, deeper, Result);
  } else if (name == QLatin1String("<loop>")) {
    const QString attributes = AttributesOf(Node);
    FCurrentLoopGraph = THelperTextGenerator::GetAttributeValue(attributes, QStringLiteral("graph"));
    if (!FCurrentLoopGraph.isEmpty()) {
      if (EngineLogOn(ltDebug)) GlobalLog->AddLog(ltDebug, QStringLiteral("Looping over graph ") + attributes);
      // A loop cannot pass more iterations than the case had graphs when it
      // began, whatever the body's look-ups add to the case.
      const int limit = FDataCase->GraphCount();
      // Iterations count up from 0 and the loop stops at the first one without a graph of that
      // name: with iterations 0, 1 and 2 present the body is generated three times.
      while (FCurrentLoopIteration < limit && FDataCase->HasGraphByName(FCurrentLoopGraph, FCurrentLoopIteration)) {
        GenerateContent(Node, Indent, Result);
        ++FCurrentLoopIteration;
      }
      FCurrentLoopGraph.clear();
    } else {
      FCurrentLoopDataSet = THelperTextGenerator::GetAttributeValue(attributes, QStringLiteral("dataset"));
      if (EngineLogOn(ltDebug)) GlobalLog->AddLog(ltDebug, QStringLiteral("Looping over dataset ") + attributes);
      TData* dataset = FDataCase->GetDataByName(FCurrentLoopDataSet, 0);
      // An unknown dataset, or one without a table, gives zero rows and so no output.
      FCurrentVarModel = dataset ? dataset->VarModel() : nullptr;
      const int rows = FCurrentVarModel ? FCurrentVarModel->GraphCount() : 0;
      // Visibility is read before the passes: a loop nested in the body ends
      // by dropping the loop's table.
      QList<bool> visible;
      for (int row = 0; row < rows; ++row)
        visible << (FCurrentVarModel->GetGraph(row).TupleVisibility == tvVisible);
      for (int row = 0; row < rows; ++row) {
        // Hidden rows are skipped but keep their number: if the middle one of three rows is
        // hidden, the body sees iterations 0 and 2.
        FCurrentLoopIteration = row;
        if (visible[row]) GenerateContent(Node, Indent, Result);
      }
      FCurrentLoopDataSet.clear();
      FCurrentVarModel = nullptr;
    }
    // Shared by both kinds of loop: a graph loop counts on from the current value, so the next one
    // relies on this reset.
    FCurrentLoopIteration = 0;
  } else {
    if (Node->Text.startsWith(QLatin1Char('<')))
      Result += kCrLf + Indent + Node->Text;
    else
      Result += Node->Text;
    // Plain text, comments and tags like "<br/>" have no children and end here; what follows would
    // write a closing tag.
    if (Node->Children.empty()) return;
    // Result now ends with the ">" of the tag just added, so inserting one place before the end
    // turns "<p>" into "<p a='1'>".
    if (Node->Children.front()->IsAttribute()) Result.insert(Result.size() - 1, AttributesOf(Node));
    GenerateContent(Node, deeper, Result);
    QString closing = Node->Text;
    closing.insert(1, QLatin1Char('/'));
    Result += kCrLf + Indent + closing;
  }
}
