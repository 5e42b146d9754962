/*
 * Keeps a table of rows, nodes and fields in memory, turns it into one-line dataset text and back,
 * and builds such tables from case graphs. The reader and the builders fill a model the same way:
 * AddGraph, then AddNode, then AddData, where each call makes its new element current so that the
 * next one lands inside it. The three cursor indexes are plain numbers, checked against the lists
 * when used. The list of visible positions is the other shared state and has to be updated
 * whenever rows move or change visibility. Writer and reader agree on the order of attributes, not
 * on their names.
 */
#include "uVarModel.h"

#include <algorithm>

#include "uDataCase.h"
#include "uEngineErrors.h"
#include "uLog.h"

namespace {

// Indexed directly by the enum values, so the order has to follow TTupleStatus: tsDeleted is 0,
// tsNew is 1, tsNormal is 2. TDatasetReader::ParseStatus compares with the same words.
const char* const kTupleStatusTexts[] = {"delete", "new", "normal"};
const char* const kTupleVisibilityTexts[] = {"visible", "invisible"};

bool InRange(int index, qsizetype count) { return index >= 0 && index < count; }

// The XML escaping of field values: "&" first, then the markup characters,
// and a CR LF line break as a character reference.
void AppendEscaped(QString& out, const QString& value) {
  const qsizetype n = value.size();
  // A single pass over the input, so the ampersands of the entities written here are not escaped
  // again.
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = value.at(i);
    switch (c.unicode()) {
      case '&': out += QLatin1String("&amp;"); break;
      case '<': out += QLatin1String("&lt;"); break;
      case '>': out += QLatin1String("&gt;"); break;
      case '"': out += QLatin1String("&quot;"); break;
      case '\'': out += QLatin1String("&apos;"); break;
      // A CR followed by LF becomes one reference and the LF is skipped, so "a", CR, LF, "b" gives
      // "a&#xa;b". A lone CR or a lone LF is copied unchanged.
      case '\r':
        if (i + 1 < n && value.at(i + 1) == QLatin1Char('\n')) {
          out += QLatin1String("&#xa;");
          ++i;
        } else {
          out += c;
        }
        break;
      default: out += c;
    }
  }
}

// Reads dataset text the way the format was always read: by position, the
// attributes of a row in their order rather than by name, nested dataset
// values kept as raw text.
class TDatasetReader {
 public:
  explicit TDatasetReader(const QString& text) : S(text) {}

  std::unique_ptr<TVarModel> Read() {
    static const QLatin1String kDatasetOpen("<dataset ");
    // The text has to start with the tag at its very first character; leading white space already
    // makes the result nullptr.
    if (!S.startsWith(kDatasetOpen)) return nullptr;
    auto model = std::make_unique<TVarModel>();
    qsizetype p = 0;
    QString name;
    if (!ReadValue(p, name)) return nullptr;
    model->SetName(name);
    p = Find(QLatin1String("<graph"), p);
    // A dataset without rows is valid and gives a named, empty model; a failure inside the rows
    // below discards the whole model instead.
    if (p < 0) return model;
    if (!ReadRows(*model, p)) return nullptr;
    return model;
  }

 private:
  // The position just after the first occurrence of T at or after From; -1
  // when there is none.
  qsizetype Find(QLatin1String T, qsizetype From) const {
    const qsizetype i = S.indexOf(T, From);
    return i < 0 ? -1 : i + T.size();
  }
  qsizetype Find(QChar T, qsizetype From) const {
    const qsizetype i = S.indexOf(T, From);
    return i < 0 ? -1 : i + 1;
  }
  // Outside the text this gives a null character, which equals none of the characters compared
  // below, so callers can test a position without a bounds check.
  QChar At(qsizetype p) const { return p >= 0 && p < S.size() ? S.at(p) : QChar(); }

  // The next attribute value: the text between the next '="' and the
  // following '"'; P continues after the closing quote.
  bool ReadValue(qsizetype& p, QString& value) const {
    // The attribute's name is not looked at. For ' name="ab">' with p at 0, start is 7, close is
    // 9, the value is "ab" and p becomes 10, on the ">". On failure p and value keep what they
    // had.
    const qsizetype start = Find(QLatin1String("=\""), p);
    if (start < 0) return false;
    const qsizetype close = S.indexOf(QLatin1Char('"'), start);
    if (close < 0) return false;
    value = S.mid(start, close - start);
    p = close + 1;
    return true;
  }

  // The comparison is case-sensitive, and unknown words read as tsNormal rather than failing the
  // parse.
  static TTupleStatus ParseStatus(const QString& text) {
    if (text == QLatin1String("delete")) return tsDeleted;
    if (text == QLatin1String("new")) return tsNew;
    return tsNormal;
  }

  static TTupleVisibility ParseVisibility(const QString& text) {
    return text == QLatin1String("invisible") ? tvInvisible : tvVisible;
  }

  // P stands just after "<graph" of the first row.
  bool ReadRows(TVarModel& model, qsizetype p) const {
    static const QLatin1String kEmptyRowEnd("</graph>");
    for (;;) {
      QString iterationText, rowName, text;
      if (!ReadValue(p, iterationText) || !ReadValue(p, rowName)) return false;
      bool ok = false;
      // White space around the number is accepted, and text that is no number counts as 0. A
      // negative number is passed on and AddGraph replaces it with the row's position.
      int iteration = iterationText.trimmed().toInt(&ok);
      if (!ok) iteration = 0;
      TTupleStatus status = tsNormal;
      TTupleVisibility visibility = tvVisible;
      // After a value p stands right behind the closing quote, so a ">" there means the tag has
      // ended. The last two attributes may therefore be missing: a row with just iteration and
      // name becomes normal and visible.
      if (At(p) != QLatin1Char('>')) {
        if (!ReadValue(p, text)) return false;
        status = ParseStatus(text);
        if (At(p) != QLatin1Char('>')) {
          if (!ReadValue(p, text)) return false;
          visibility = ParseVisibility(text);
        }
      }
      model.AddGraph(rowName, status, iteration, visibility);

      // A row without nodes is written as "<graph ...></graph>"; it reads
      // back as an empty row instead of taking the next row's nodes.
      const qsizetype tagEnd = S.indexOf(QLatin1Char('>'), p);
      if (tagEnd < 0) return false;
      qsizetype rowEnd;  // the position of the "/" of "</graph>"
      if (QStringView(S).mid(tagEnd + 1).startsWith(kEmptyRowEnd)) {
        // tagEnd is the ">" of the opening tag, the "<" of "</graph>" comes one character later
        // and its "/" two later. This gives the same position that ReadNodes leaves in p, so both
        // branches continue alike.
        rowEnd = tagEnd + 2;
      } else {
        p = Find(QLatin1String("<node"), p);
        if (p < 0) return false;
        if (!ReadNodes(model, p)) return false;
        rowEnd = p;
      }

      // Past "/grap" to the next "<": another row or the end of the dataset.
      p = Find(QLatin1Char('<'), rowEnd + 5);
      if (p < 0) return false;
      // p is just behind a "<", so "g" means another "<graph" and p already suits the ReadValue
      // calls at the top of the loop. Otherwise the closing dataset tag must still follow; text
      // after it is ignored.
      if (At(p) == QLatin1Char('g')) continue;
      return Find(QLatin1String("/dataset>"), p) >= 0;
    }
  }

  // P stands just after "<node" of the row's first node; on return it stands
  // on the "/" of the row's "</graph>".
  bool ReadNodes(TVarModel& model, qsizetype& p) const {
    static const QLatin1String kNestedOpen("<dataset ");
    static const QLatin1String kNestedClose("</dataset>");
    static const QLatin1String kDataClose("</data>");
    for (;;) {
      QString nodeName;
      if (!ReadValue(p, nodeName)) return false;
      model.AddNode(nodeName);
      p = Find(QLatin1Char('<'), p);
      if (p < 0) return false;
      // p is just behind a "<": "d" starts a field, while the "/" of "</node>" ends the loop. A
      // node without fields skips it entirely.
      while (At(p) == QLatin1Char('d')) {
        QString fieldName;
        if (!ReadValue(p, fieldName)) return false;
        const qsizetype valueStart = Find(QLatin1Char('>'), p);
        if (valueStart < 0) return false;
        qsizetype searchFrom = valueStart;
        const qsizetype lt = S.indexOf(QLatin1Char('<'), valueStart);
        if (lt < 0) return false;
        // The first "<" of the value decides whether it holds a nested dataset; plain text in
        // front of that tag does not matter.
        if (QStringView(S).mid(lt).startsWith(kNestedOpen)) {
          // Skip the nested dataset so that its own "</data>" is not taken
          // for the end of this value.
          qsizetype q = lt;
          int depth = 0;
          // Takes whichever tag comes next and counts the open datasets. With one dataset inside
          // another the depth runs 1, 2, 1, 0, and q ends just behind the outer closing tag. The
          // first round finds the opening tag at lt itself, so the depth is at least 1 before a
          // closing tag is counted.
          do {
            const qsizetype open = S.indexOf(kNestedOpen, q);
            const qsizetype close = S.indexOf(kNestedClose, q);
            if (close < 0) return false;
            if (open >= 0 && open < close) {
              ++depth;
              q = open + kNestedOpen.size();
            } else {
              --depth;
              q = close + kNestedClose.size();
            }
          } while (depth > 0);
          searchFrom = q;
        }
        // The ">" in the searched text keeps "</dataset>" from matching. The value is copied as it
        // stands, entities included, since the reader does not decode them.
        const qsizetype dataEnd = S.indexOf(kDataClose, searchFrom);
        if (dataEnd < 0) return false;
        model.AddData(fieldName, S.mid(valueStart, dataEnd - valueStart));
        p = Find(QLatin1Char('<'), dataEnd + kDataClose.size());
        if (p < 0) return false;
      }
      // Past "/node" to the next "<": another node or the row's end.
      p = Find(QLatin1Char('<'), p + 5);
      if (p < 0) return false;
      // Anything but "n" after the "<" ends the row, and p then stands where ReadRows expects it.
      // For "n" the next round reads the node's name from here.
      if (At(p) != QLatin1Char('n')) return true;
    }
  }

  // A reference, not a copy: the text must outlive the reader. The model keeps its own strings, so
  // it does not depend on the text after parsing.
  const QString& S;
};

}  // namespace

QString TupleStatusText(TTupleStatus status) { return QString::fromLatin1(kTupleStatusTexts[status]); }

QString TupleVisibilityText(TTupleVisibility visibility) {
  return QString::fromLatin1(kTupleVisibilityTexts[visibility]);
}

// --- TVarModel -----------------------------------------------------------------

TGraphRec* TVarModel::CurrentGraphRec() {
  // The pointer leads into FGraphs and becomes invalid once rows are added, inserted or removed,
  // so use it at once and do not store it.
  return InRange(FCurrentGraph, FGraphs.size()) ? &FGraphs[FCurrentGraph] : nullptr;
}

TNodeRec* TVarModel::CurrentNodeRec() {
  TGraphRec* graph = CurrentGraphRec();
  // Changing the current row leaves FCurrentNode as it was, so the index has to be checked against
  // the nodes of the row that is current now.
  if (!graph || !InRange(FCurrentNode, graph->Nodes.size())) return nullptr;
  return &graph->Nodes[FCurrentNode];
}

// Overwrites iterations set earlier through AddGraph or SetGraphIteration; after an insert or
// delete the numbers equal the positions again.
void TVarModel::Renumber() {
  for (int i = 0; i < FGraphs.size(); ++i) FGraphs[i].Iteration = i;
}

void TVarModel::RebuildVisibleList() {
  FInternalIDList.clear();
  // Walking the rows in order leaves the list ascending, which the binary search in
  // SetTupleVisibility relies on.
  for (int i = 0; i < FGraphs.size(); ++i)
    if (FGraphs.at(i).TupleVisibility == tvVisible) FInternalIDList.append(i);
}

int TVarModel::AddGraph(const QString& Name, TTupleStatus TupleStatus, int Iteration,
                        TTupleVisibility TupleVisibility) {
  const int position = FGraphs.size();
  TGraphRec row;
  row.Name = Name;
  row.TupleStatus = TupleStatus;
  row.TupleVisibility = TupleVisibility;
  row.Iteration = Iteration < 0 ? position : Iteration;
  FGraphs.append(std::move(row));
  // The new position is larger than those already listed, so appending keeps the list ascending
  // without a rebuild.
  if (TupleVisibility == tvVisible) FInternalIDList.append(position);
  // The node cursor is not reset. As the row has no nodes yet, AddData returns -1 until AddNode
  // has been called.
  FCurrentGraph = position;
  return position;
}

int TVarModel::AddGraphLikeFirst() {
  if (FGraphs.isEmpty()) return -1;
  // A copy rather than a reference, because AddGraph appends to the same list and may move its
  // rows in memory.
  const TGraphRec first = FGraphs.first();
  const int position = AddGraph(first.Name, tsNew, -1, tvVisible);
  FGraphs[position].Nodes = first.Nodes;
  // AddGraph moved just the row cursor, so the other two are set here. If row 0 has two nodes and
  // the second has three fields, they become 1 and 2; without nodes both become -1.
  FCurrentNode = first.Nodes.size() - 1;
  FCurrentData = first.Nodes.isEmpty() ? -1 : first.Nodes.last().Datas.size() - 1;
  return position;
}

int TVarModel::InsertGraph(int ExternalIndex, const QString& Name, TTupleVisibility TupleVisibility,
                           TTupleStatus TupleStatus) {
  // Translates the visible index into a position. With rows visible, hidden, visible, external
  // index 1 is position 2, so the new row goes behind the hidden one.
  int position = GetInternalIndex(ExternalIndex);
  if (position < 0) position = FGraphs.size();
  TGraphRec row;
  row.Name = Name;
  row.TupleStatus = TupleStatus;
  row.TupleVisibility = TupleVisibility;
  FGraphs.insert(position, std::move(row));
  // Rows behind the insertion point have moved by one, so both their iterations and the positions
  // in the visible list are out of date. The cursor keeps its number and does not follow the new
  // row.
  Renumber();
  RebuildVisibleList();
  return position;
}

void TVarModel::DeleteGraph(int InternalIndex) {
  if (!InRange(InternalIndex, FGraphs.size())) return;
  FGraphs.removeAt(InternalIndex);
  Renumber();
  RebuildVisibleList();
  // Of three rows, deleting row 0 leaves the cursor on 0, the former row 1; deleting row 2 moves
  // it to 1. Deleting a sole row gives 0 - 1, that is -1, no current row.
  FCurrentGraph = InternalIndex < FGraphs.size() ? InternalIndex : FGraphs.size() - 1;
}

void TVarModel::SwapGraph(int Index, int Index2) {
  Q_ASSERT_X(Index >= 0 && Index2 >= 0, "TVarModel::SwapGraph", "swapgraph out of bounds (0)");
  Q_ASSERT_X(Index < GraphCount() && Index2 < GraphCount(), "TVarModel::SwapGraph", "swapgraph out of bounds");
  // The assertions above vanish in release builds; there a bad index makes the call do nothing,
  // and the cursor stays too.
  if (!InRange(Index, FGraphs.size()) || !InRange(Index2, FGraphs.size())) return;
  ExchangeGraphs(Index, Index2);
  RebuildVisibleList();
  // The exchange used to go through a temporary last row; callers find the
  // cursor where deleting that row left it.
  FCurrentGraph = FGraphs.size() - 1;
}

void TVarModel::ExchangeGraphs(int Index, int Index2) {
  if (!InRange(Index, FGraphs.size()) || !InRange(Index2, FGraphs.size())) return;
  // The first non-const access detaches the list if it is shared, so fetching the second row
  // cannot invalidate the first reference.
  TGraphRec& a = FGraphs[Index];
  TGraphRec& b = FGraphs[Index2];
  std::swap(a.TupleStatus, b.TupleStatus);
  std::swap(a.TupleVisibility, b.TupleVisibility);
  std::swap(a.Nodes, b.Nodes);
}

int TVarModel::AddNode(const QString& Name) {
  TGraphRec* graph = CurrentGraphRec();
  if (!graph) return -1;
  graph->Nodes.append(TNodeRec{{}, Name});
  FCurrentNode = graph->Nodes.size() - 1;
  return FCurrentNode;
}

void TVarModel::DeleteNode(int Index) {
  TGraphRec* graph = CurrentGraphRec();
  // The cursor is not adjusted. The same number then means the following node, or none if the last
  // one was removed, in which case CurrentNodeRec gives nullptr.
  if (graph && InRange(Index, graph->Nodes.size())) graph->Nodes.removeAt(Index);
}

int TVarModel::AddData(const QString& Name, const QString& Value) {
  TNodeRec* node = CurrentNodeRec();
  if (!node) return -1;
  node->Datas.append(TDataRec{Name, Value});
  FCurrentData = node->Datas.size() - 1;
  return FCurrentData;
}

void TVarModel::DeleteData(int Index) {
  TNodeRec* node = CurrentNodeRec();
  if (node && InRange(Index, node->Datas.size())) node->Datas.removeAt(Index);
}

void TVarModel::SetData(const QString& AValue) {
  TNodeRec* node = CurrentNodeRec();
  if (node && InRange(FCurrentData, node->Datas.size())) node->Datas[FCurrentData].Value = AValue;
}

void TVarModel::SetData(const QString& GraphName, const QString& NodeName, const QString& DataName,
                        const QString& AValue) {
  // Works without the cursor and does not stop at the first match, so rows, nodes or fields that
  // share a name are updated together. GetGraphByName and GetNodeByName, in contrast, compare
  // case-sensitively.
  for (TGraphRec& graph : FGraphs) {
    if (graph.Name.compare(GraphName, Qt::CaseInsensitive) != 0) continue;
    for (TNodeRec& node : graph.Nodes) {
      if (node.Name.compare(NodeName, Qt::CaseInsensitive) != 0) continue;
      for (TDataRec& data : node.Datas)
        if (data.Name.compare(DataName, Qt::CaseInsensitive) == 0) data.Value = AValue;
    }
  }
}

void TVarModel::SetGraphIteration(int Index, int Iteration) {
  if (InRange(Index, FGraphs.size())) FGraphs[Index].Iteration = Iteration;
}

void TVarModel::SetGraphName(int Index, const QString& Name) {
  if (InRange(Index, FGraphs.size())) FGraphs[Index].Name = Name;
}

void TVarModel::SetTupleStatus(int Index, TTupleStatus TupleStatus) {
  if (InRange(Index, FGraphs.size())) FGraphs[Index].TupleStatus = TupleStatus;
}

void TVarModel::SetTupleVisibility(int AInteger, TTupleVisibility TupleVisibility) {
  if (!InRange(AInteger, FGraphs.size())) return;
  TGraphRec& row = FGraphs[AInteger];
  // Without a real change the list must stay untouched; showing a row that is already visible
  // would enter its position twice.
  if (row.TupleVisibility != TupleVisibility) {
    // Finds the place by binary search instead of rebuilding the list. With 0, 2, 5 visible,
    // showing row 3 inserts it before the 5; hiding row 2 finds the 2 and erases it.
    const auto at = std::lower_bound(FInternalIDList.begin(), FInternalIDList.end(), AInteger);
    if (TupleVisibility == tvInvisible) {
      if (at != FInternalIDList.end() && *at == AInteger) FInternalIDList.erase(at);
    } else {
      FInternalIDList.insert(at, AInteger);
    }
  }
  row.TupleVisibility = TupleVisibility;
}

TGraphRec TVarModel::GetGraph(int Index) const {
  return InRange(Index, FGraphs.size()) ? FGraphs.at(Index) : TGraphRec();
}

TNodeRec TVarModel::GetNode(int Index) const {
  if (!InRange(FCurrentGraph, FGraphs.size())) return TNodeRec();
  const TGraphRec& graph = FGraphs.at(FCurrentGraph);
  return InRange(Index, graph.Nodes.size()) ? graph.Nodes.at(Index) : TNodeRec();
}

// The shorter overloads end up here with cursor values filled in, so a stale cursor gives an empty
// record. The result is a copy: changing it does not change the model.
TDataRec TVarModel::GetData(int GraphIndex, int NodeIndex, int DataIndex) const {
  if (!InRange(GraphIndex, FGraphs.size())) return TDataRec();
  const TGraphRec& graph = FGraphs.at(GraphIndex);
  if (!InRange(NodeIndex, graph.Nodes.size())) return TDataRec();
  const TNodeRec& node = graph.Nodes.at(NodeIndex);
  return InRange(DataIndex, node.Datas.size()) ? node.Datas.at(DataIndex) : TDataRec();
}

TDataRec TVarModel::GetData(int NodeIndex, int DataIndex) const {
  return GetData(FCurrentGraph, NodeIndex, DataIndex);
}

TDataRec TVarModel::GetData(int DataIndex) const { return GetData(FCurrentGraph, FCurrentNode, DataIndex); }

TDataRec TVarModel::GetData() const { return GetData(FCurrentGraph, FCurrentNode, FCurrentData); }

int TVarModel::GetGraphByName(const QString& Name) const {
  for (int i = 0; i < FGraphs.size(); ++i)
    if (FGraphs.at(i).Name == Name) return i;
  return -1;
}

int TVarModel::GetNodeByName(const QString& Name) const {
  if (!InRange(FCurrentGraph, FGraphs.size())) return -1;
  const TGraphRec& graph = FGraphs.at(FCurrentGraph);
  for (int i = 0; i < graph.Nodes.size(); ++i)
    if (graph.Nodes.at(i).Name == Name) return i;
  return -1;
}

int TVarModel::GetDataByName(const QString& Name) {
  QString field = Name;
  const int firstDot = Name.indexOf(QLatin1Char('.'));
  if (firstDot >= 0) {
    const int secondDot = Name.indexOf(QLatin1Char('.'), firstDot + 1);
    // For "a.b.c" the dots are at 1 and 3: the row is "a", the node is one character from position
    // 2, "b", and the field is "c". Further dots stay in the field name.
    if (secondDot >= 0) {
      // The row has to be set before the node, because GetNodeByName searches the current row. If
      // the row is not found, the cursor becomes -1 and the node look-up is skipped.
      FCurrentGraph = GetGraphByName(Name.left(firstDot));
      if (FCurrentGraph >= 0) FCurrentNode = GetNodeByName(Name.mid(firstDot + 1, secondDot - firstDot - 1));
      field = Name.mid(secondDot + 1);
    } else {
      FCurrentNode = GetNodeByName(Name.left(firstDot));
      field = Name.mid(firstDot + 1);
    }
  }
  if (FCurrentGraph < 0 || FCurrentNode < 0) return -1;
  const TNodeRec* node = CurrentNodeRec();
  if (!node) return -1;
  // Returns the index without setting FCurrentData; pass it to SetCurrentData before using the
  // SetData or GetData overload that works on the current field.
  for (int i = 0; i < node->Datas.size(); ++i)
    if (node->Datas.at(i).Name.compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int TVarModel::NodeCount() const {
  return InRange(FCurrentGraph, FGraphs.size()) ? FGraphs.at(FCurrentGraph).Nodes.size() : 0;
}

int TVarModel::DataCount() const {
  if (!InRange(FCurrentGraph, FGraphs.size())) return 0;
  const TGraphRec& graph = FGraphs.at(FCurrentGraph);
  return InRange(FCurrentNode, graph.Nodes.size()) ? graph.Nodes.at(FCurrentNode).Datas.size() : 0;
}

int TVarModel::GetInternalIndex(int ExternalIndex) const {
  return InRange(ExternalIndex, FInternalIDList.size()) ? FInternalIDList.at(ExternalIndex) : -1;
}

// --- Text form and builders ---------------------------------------------------------

QString VarModelToText(const TVarModel* Model, bool Escape) {
  Q_ASSERT_X(Model, "VarModelToText", "Varmodel not assigned");
  if (!Model) return QString();
  QString out;
  // A rough size to save reallocations; the string still grows when the text is longer.
  out.reserve(64 + Model->GraphCount() * 256);
  out += QLatin1String("<dataset name=\"");
  out += Model->Name();
  out += QLatin1String("\">");
  for (const TGraphRec& row : Model->Graphs()) {
    // The four attributes must keep this order, because TDatasetReader takes them by position:
    // iteration, name, status, visibility.
    out += QLatin1String("<graph iteration=\"");
    out += QString::number(row.Iteration);
    out += QLatin1String("\" name=\"");
    out += row.Name;
    out += QLatin1String("\" tuplestatus=\"");
    out += QLatin1String(kTupleStatusTexts[row.TupleStatus]);
    out += QLatin1String("\" visibility=\"");
    out += QLatin1String(kTupleVisibilityTexts[row.TupleVisibility]);
    out += QLatin1String("\">");
    for (const TNodeRec& node : row.Nodes) {
      out += QLatin1String("<node name=\"");
      out += node.Name;
      out += QLatin1String("\">");
      for (const TDataRec& data : node.Datas) {
        out += QLatin1String("<data name=\"");
        out += data.Name;
        out += QLatin1String("\">");
        // Unescaped, a nested dataset stays markup that the reader can step over as one value.
        // Escaped, it becomes plain text, and TextToVarModel returns it still escaped.
        if (Escape)
          AppendEscaped(out, data.Value);
        else
          out += data.Value;
        out += QLatin1String("</data>");
      }
      out += QLatin1String("</node>");
    }
    out += QLatin1String("</graph>");
  }
  out += QLatin1String("</dataset>");
  return out;
}

std::unique_ptr<TVarModel> TextToVarModel(const QString& S) { return TDatasetReader(S).Read(); }

std::unique_ptr<TVarModel> CopyVarModel(const TVarModel* Model) {
  if (!Model) return nullptr;
  auto copy = std::make_unique<TVarModel>();
  for (const TGraphRec& row : Model->Graphs()) {
    // The -1 makes AddGraph number the row by position, so iterations 4 and 7 become 0 and 1. The
    // cursor of the copy ends on what was added last, not where the source has it.
    const int position = copy->AddGraph(row.Name, row.TupleStatus, -1, row.TupleVisibility);
    copy->SetGraphIteration(position, position);
    for (const TNodeRec& node : row.Nodes) {
      copy->AddNode(node.Name);
      for (const TDataRec& data : node.Datas) copy->AddData(data.Name, data.Value);
    }
  }
  return copy;
}

std::unique_ptr<TVarModel> GraphToDataset(TDataCase* ACase, const QString& GraphName, const QString& RowName) {
  Q_ASSERT_X(ACase, "GraphToDataset", "Currentdatacase not assigned");
  if (!ACase || !ACase->HasGraphByName(GraphName, 0)) {
    GlobalLog->AddLog(ltError, QStringLiteral("GraphToDataset warning : graph '%1' not found").arg(GraphName));
    return nullptr;
  }
  auto model = std::make_unique<TVarModel>();
  for (int g = 0; g < ACase->GraphCount(); ++g) {
    TGraph* graph = ACase->GetGraph(g);
    // Iterations of the same name that are not in the path are skipped. If none is in the path,
    // the result is a model without rows, not nullptr.
    if (graph->Name() != GraphName || graph->Status() != gsInPath) continue;
    model->AddGraph(RowName, tsNormal, -1, tvVisible);
    for (int n = 0; n < graph->NodeCount(); ++n) {
      TNode* node = graph->GetNode(n);
      model->AddNode(node->Name());
      for (int d = 0; d < node->DataCount(); ++d) {
        TData* data = node->GetData(d);
        model->AddData(data->Name(), data->Value());
      }
    }
  }
  return model;
}

std::unique_ptr<TVarModel> CaseGraphToVarModel(TDataCase* ACase, const QString& Name, int Depth) {
  Q_ASSERT_X(ACase, "CaseGraphToVarModel", "Currentdatacase not assigned");
  if (!ACase) return nullptr;
  TGraph* graph = ACase->GetGraphByName(Name, 0);
  if (!graph) return nullptr;
  auto model = std::make_unique<TVarModel>();
  model->AddGraph(Name, tsNew, -1, tvVisible);
  for (int n = 0; n < graph->NodeCount(); ++n) {
    TNode* node = graph->GetNode(n);
    model->AddNode(node->Name());
    for (int d = 0; d < node->DataCount(); ++d) {
      TData* data = node->GetData(d);
      QString value;
      // A field that names no dataset keeps an empty value. If A has a field of type A, depth 0
      // expands it, but at depth 1 the name equals the graph's own and the field stays empty. If A
      // and B contain each other, the names differ at each level and the depth limit ends the
      // recursion.
      const QString& nested = data->DatasetName();
      // A dataset of its own type is expanded only once, others up to a
      // fixed depth, so recursive layouts end.
      if (!nested.isEmpty() && ACase->HasGraphByName(nested, 0) &&
          (Depth <= 0 || (Depth < kMaxNestedDatasetDepth && nested != Name))) {
        // The inner skeleton is stored unescaped as the field's value, so the text of the outer
        // model contains it as a nested dataset.
        const auto inner = CaseGraphToVarModel(ACase, nested, Depth + 1);
        if (inner) value = VarModelToText(inner.get());
      }
      model->AddData(data->Name(), value);
    }
  }
  return model;
}

int RowToGraphIndex(const TVarModel* Model, int Row, int& PastEnd) {
  PastEnd = 0;
  if (!Model) return 0;
  const int visible = Model->ExternalGraphCount();
  if (Row < visible) return Model->GetInternalIndex(Row);
  // With three visible rows, Row 3 gives 1 and Row 4 gives 2, both with the position of the last
  // visible row. A negative Row takes the return above instead: -1, with PastEnd 0.
  PastEnd = Row - visible + 1;
  return visible > 0 ? Model->GetInternalIndex(visible - 1) : -1;
}

int RowToGraphIndex(const TVarModel* Model, int Row) {
  int pastEnd = 0;
  return RowToGraphIndex(Model, Row, pastEnd);
}
