/*
 * Resolves qualified variable names to data items of a case and expands ^references in text
 * through that same resolution. GetDataByPath peels parts off a name with NextPathPart and tries
 * them as variable, then node and variable, then graph, node and variable; what is left over is a
 * field path that LocateField follows inside the dataset view. A bracketed index may itself be a
 * name, so NextPathPart and GetValueByPath call each other. Dataset fields are read and written at
 * the view's cursor, which LocateField moves first. DeleteCase stands apart and removes a case
 * file and its folder below documents.
 */
#include "uVarPath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "qvlibFiles.h"
#include "uDataCase.h"
#include "uEngineErrors.h"
#include "uLog.h"
#include "uSourceTree.h"
#include "uVarModel.h"

namespace {

// "-1" and "007" count as numbers; "+1", "1.5" and empty text do not, and NextPathPart looks those
// up as names.
bool IsIntegerPart(const QString& text) {
  static const QRegularExpression integer(QStringLiteral("^-?[0-9]+$"));
  return integer.match(text).hasMatch();
}

// Letters are ASCII only, so an accented letter ends a reference. The dot and the brackets are
// included so that "^node.var[2]" is taken as one name.
bool IsNameChar(QChar c) {
  const ushort u = c.unicode();
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '[' ||
         u == ']' || u == '_';
}

// The same iteration of the graph with the given graph's source index.
TGraph* IterationOf(TDataCase* ACase, TGraph* graph, int iteration) {
  return ACase->GetGraphBySourceIndex(graph->SourceTreeIndex(), iteration);
}

// A field of Data's dataset view, addressed by "node.field" (a bracketed
// number after either part is the row). Leaves the view's cursor on it;
// false when the row, node or field does not exist.
bool LocateField(TData* Data, QString Rest, TDataCase* ACase, TNode* Node, TVarModel*& model) {
  model = Data->VarModel();
  if (!model) return false;
  // Without a bracket the first row is used. Both cuts write the same variable, so in
  // "node[1].field[2]" the later index wins and row 2 is read.
  int row = 0;
  bool given = true;
  const QString nodePart = NextPathPart(Rest, row, ACase, Node, given);
  const QString fieldPart = NextPathPart(Rest, row, ACase, Node, given);
  if (row < 0 || row >= model->GraphCount()) return false;
  model->SetCurrentGraph(row);
  const int node = model->GetNodeByName(nodePart);
  if (node < 0) return false;
  model->SetCurrentNode(node);
  for (int i = 0; i < model->DataCount(); ++i)
    if (model->GetData(i).Name.compare(fieldPart, Qt::CaseInsensitive) == 0) {
      model->SetCurrentData(i);
      return true;
    }
  return false;
}

QString TranslateReferences(const QString& Text, TDataCase* ACase, bool UseIterationZero, TNode* Node, bool Force,
                            bool ForSQL) {
  if (!Text.contains(QLatin1Char('^'))) return Text;
  QString result = Text;
  qsizetype from = 0;
  int replacements = 0;
  for (;;) {
    const qsizetype caret = result.indexOf(QLatin1Char('^'), from);
    if (caret < 0) break;
    const bool braced = caret + 1 < result.size() && result.at(caret + 1) == QLatin1Char('{');
    const qsizetype nameStart = caret + (braced ? 2 : 1);
    qsizetype nameEnd = nameStart;
    while (nameEnd < result.size() && IsNameChar(result.at(nameEnd))) ++nameEnd;
    QString name = result.mid(nameStart, nameEnd - nameStart);
    // A "]" without its "[" belongs to the text around the reference, as in "[^x]". It and a
    // closing full stop are cut from the name and stay in the text, because the removal below
    // counts the shortened name.
    if (name.endsWith(QLatin1Char(']')) && !name.contains(QLatin1Char('['))) name.chop(1);
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(','))) name.chop(1);
    if (name.isEmpty()) break;

    // A value that refers to itself would be inserted and scanned again
    // without end.
    if (++replacements > kMaxReferenceReplacements) {
      GlobalLog->AddLogFmt(ltError, QStringLiteral("Translating stopped after %d replacements (recursive reference?)"),
                           {kMaxReferenceReplacements});
      break;
    }
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Translating %s"), {name});
    QString value;
    try {
      value = GetValueByPath(name, ACase, UseIterationZero, Force, Node);
    } catch (...) {
      // An exception in the lookup leaves the bare name in the text and lets the other references
      // still be translated.
      value = name;
      GlobalLog->AddLog(ltError, QStringLiteral("Translating failed completely"));
    }
    // The plain form takes one character besides the name, the braced form three: for "^{x}" the
    // "^", "{" and "}" make four characters in all.
    result.remove(caret, name.size() + (braced ? 3 : 1));
    // Only the inserted value is doubled ("it's" becomes "it''s"); the apostrophes of the
    // surrounding statement are its own quoting and must stay single.
    if (ForSQL) value.replace(QLatin1Char('\''), QLatin1String("''"));
    result.insert(caret, value);
    // Scanning goes on one character into the inserted value, so a reference further inside it is
    // expanded in a later round, while a "^" that is its first character stays as text. After an
    // empty value the following text has moved up to the caret, so the scan resumes right there.
    from = value.isEmpty() ? caret : caret + 1;
  }
  result.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
  return result;
}

}  // namespace

// No tree or a position outside it gives false, so callers may pass Index() - 1 without a check of
// their own.
bool IsTypedVarList(const TSourceTreeNodes* ATree, int Position) {
  return ATree && Position >= 0 && Position < ATree->Count() &&
         ATree->GetItem(Position)->NodeType() == snTyped_var_list;
}

// For "node[2].var" the bracket at 4 comes before the dot at 7, so the part is "node", Iteration
// becomes 2 and Path is left as "var". Cutting at the earlier of the two keeps a dot inside the
// brackets, as in "a[n.b]", from splitting the name.
QString NextPathPart(QString& Path, int& Iteration, TDataCase* ACase, TNode* Node, bool& IterationGiven) {
  const qsizetype dot = Path.indexOf(QLatin1Char('.'));
  const qsizetype bracket = Path.indexOf(QLatin1Char('['));
  qsizetype cut = dot;
  if (cut < 0 || (bracket >= 0 && bracket < cut)) cut = bracket;
  if (cut < 0) {
    QString part = Path;
    Path.clear();
    return part;
  }
  const QString part = Path.left(cut);
  Path.remove(0, cut);
  if (cut == bracket) {
    qsizetype close = Path.indexOf(QLatin1Char(']'));
    // Without a closing bracket the whole rest is the index and nothing remains of the path.
    if (close < 0) close = Path.size();
    QString text = Path.mid(1, close - 1).trimmed();
    if (IsIntegerPart(text)) {
      Iteration = text.toInt();
    } else {
      if (text.startsWith(QLatin1Char('^'))) text.remove(0, 1);
      bool ok = false;
      const int value = GetValueByPath(text, ACase, false, true, Node).trimmed().toInt(&ok);
      // An index name that does not resolve, or whose value is no integer, counts as iteration 0.
      Iteration = ok ? value : 0;
    }
    Path.remove(0, close + 1);
    IterationGiven = true;
  } else {
    IterationGiven = false;
  }
  Path.remove(0, 1);  // the "." after the part or after the "]"
  return part;
}

TData* GetDataByPath(TDataCase* ACase, const QString& Name, bool UseIterationZero, TNode* Node, QString& Rest) {
  Rest.clear();
  if (!ACase) return nullptr;
  TGraph* startGraph = Node ? Node->Graph() : ACase->CurrentGraph();
  TNode* startNode = Node ? Node : (startGraph ? startGraph->CurrentNode() : nullptr);
  if (!startGraph || !startNode) return nullptr;
  TGraph* graph = startGraph;
  TNode* node = startNode;
  const TSourceTreeNodes* tree = ACase->SourceTree();

  QString name = Name;
  int it = graph->Iteration();
  // Starts true because a last part leaves the flag alone. A bare "var" is therefore also looked
  // up through IterationOf, with the start graph's own iteration or with 0 under UseIterationZero.
  bool given1 = true;
  const QString part1 = NextPathPart(name, it, ACase, Node, given1);
  if (UseIterationZero) it = 0;
  int it2 = it;
  if (given1) {
    graph = IterationOf(ACase, startGraph, it);
    node = graph ? graph->GetNodeBySourceIndex(startNode->SourceTreeIndex()) : nullptr;
  }

  TData* data = node ? node->GetDataByName(part1) : nullptr;
  // A plain variable named like a graph, with more name after it, is read
  // as that graph's name; a dataset variable keeps its field path.
  if (data && !name.isEmpty() && !IsTypedVarList(tree, data->Index() - 1) && ACase->HasGraphByName(part1, 0))
    data = nullptr;

  // With "g.n.v" and no variable or node "g" here, part2 becomes "n" and part3 "v", and "g" is
  // then tried as a graph name. The step is skipped when the requested iteration gave no graph.
  if (!data && graph) {
    bool given2 = true;
    const QString part2 = NextPathPart(name, it2, ACase, Node, given2);
    if (TNode* named = graph->GetNodeByName(part1)) {
      if (given2) {
        if (TGraph* iteration = IterationOf(ACase, graph, it2)) {
          graph = iteration;
          named = graph->GetNodeByName(part1);
        }
      }
      data = named ? named->GetDataByName(part2) : nullptr;
      if (data && !name.isEmpty() && !IsTypedVarList(tree, data->Index() - 1) && graph->GetNodeByName(part2))
        data = nullptr;
    }
    if (!data && !part2.isEmpty() && !name.isEmpty()) {
      bool given3 = true;
      const QString part3 = NextPathPart(name, it2, ACase, Node, given3);
      // The start graph's own name, or an iteration given for the first part, asks for exactly
      // iteration it2. Another graph is taken in the same iteration if it has one, otherwise in
      // iteration 0.
      TGraph* named;
      if (part1 == startGraph->Name() || given1)
        named = ACase->GetGraphByName(part1, it2);
      else {
        named = ACase->HasGraphByName(part1, it) ? ACase->GetGraphByName(part1, it)
                                                 : ACase->GetGraphByName(part1, 0);
      }
      if (named)
        if (TNode* namedNode = named->GetNodeByName(part2)) data = namedNode->GetDataByName(part3);
    }
  }
  Rest = name;
  return data;
}

QString GetValueByPath(const QString& Name, TDataCase* ACase, bool UseIterationZero, bool Force, TNode* Node) {
  QString rest;
  TData* data = GetDataByPath(ACase, Name, UseIterationZero, Node, rest);
  if (!data) return QString();
  // Comes before the field lookup, so the status of the dataset variable also withholds the values
  // of its fields.
  if (!Force && (data->Status() == dsNotInPath || data->Status() == dsTouched)) return QString();
  if (rest.isEmpty()) return data->Value();
  TVarModel* model = nullptr;
  return LocateField(data, rest, ACase, Node, model) ? model->GetData().Value : QString();
}

void SetValueByPath(const QString& Name, const QString& Value, TDataCase* ACase, TNode* Node,
                    bool UseIterationZero) {
  QString rest;
  TData* data = GetDataByPath(ACase, Name, UseIterationZero, Node, rest);
  if (!data) return;
  if (rest.isEmpty()) {
    data->SetValue(Value);
    return;
  }
  TVarModel* model = nullptr;
  if (LocateField(data, rest, ACase, Node, model)) model->SetData(Value);
}

QString TranslateVariables(const QString& Text, TDataCase* ACase, bool UseIterationZero, TNode* Node, bool Force) {
  return TranslateReferences(Text, ACase, UseIterationZero, Node, Force, false);
}

QString TranslateVariablesForSQL(const QString& Text, TDataCase* ACase, bool UseIterationZero, TNode* Node) {
  return TranslateReferences(Text, ACase, UseIterationZero, Node, true, true);
}

// For "/data/a.b.xml" the base name is "a.b" and the folder "/data/documents/b/"; a base name
// without a dot is used whole. A missing case file is only logged, and the folder is still dealt
// with.
void DeleteCase(const QString& FileName) {
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Deletecase %s"), {FileName});
  const QFileInfo file(FileName);
  if (file.exists())
    QFile::remove(FileName);
  else
    GlobalLog->AddLog(ltDebug, QStringLiteral("file not found"));

  const QString baseName = file.completeBaseName();
  const QString folderName = baseName.mid(baseName.lastIndexOf(QLatin1Char('.')) + 1);
  const QString documents = file.absolutePath() + QStringLiteral("/documents/");
  const QString folder = documents + folderName + QLatin1Char('/');
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Deleting optional folder %s"), {folder});
  // Only ever the case's own folder: an empty name would be the whole
  // documents folder, and a name with a separator or ".." another one.
  if (folderName.isEmpty() || folderName.contains(QLatin1Char('/')) || folderName.contains(QLatin1Char('\\')) ||
      folderName.contains(QLatin1String("..")))
    return;
  const QFileInfo target(documents + folderName);
  if (!target.isDir() || target.isSymLink()) return;
  const QString documentsReal = QFileInfo(documents).canonicalFilePath();
  // Canonical paths have links resolved, so the folder goes only if it really lies directly in
  // documents. The path is empty when documents does not exist.
  if (documentsReal.isEmpty() || target.canonicalFilePath() != documentsReal + QLatin1Char('/') + folderName) return;
  DeleteFolder(folder);
}
