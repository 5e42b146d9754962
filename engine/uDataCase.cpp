/*
 * Holds the running state of a case as a tree: the case owns graphs, a graph owns nodes and a node
 * owns data items. Beside the tree, the case keeps two indexes from source numbers to plain
 * pointers; adding an object to the tree does not enter it there, but deleting one must take it
 * out before it is freed. Current and previous objects are remembered as a pointer plus an index,
 * and the pointer is looked up again when it has been dropped. Graphs exist per iteration, and
 * asking for a missing iteration builds it from iteration 0.
 */
#include "uDataCase.h"

#include <algorithm>

#include "uEngineErrors.h"
#include "uLog.h"

namespace {

// The case's own fixed settings: what values are written and read with,
// whatever the program-wide settings are.
TFormatSettings CaseFormatSettings() {
  // Whatever is not overridden below stays as in the Dutch settings. With these formats 5 March
  // 2024 is written as 5-3-2024, and numbers take a decimal point.
  TFormatSettings fs = DutchFormatSettings();
  fs.DecimalSeparator = QLatin1Char('.');
  fs.ThousandSeparator = QLatin1Char(',');
  fs.DateSeparator = QLatin1Char('-');
  fs.TimeSeparator = QLatin1Char(':');
  fs.ListSeparator = QLatin1Char(';');
  fs.ShortDateFormat = QStringLiteral("d-m-yyyy");
  fs.LongDateFormat = QStringLiteral("d mmmm yyyy");
  fs.ShortTimeFormat = QStringLiteral("h:mm");
  fs.LongTimeFormat = QStringLiteral("h:mm:ss");
  fs.TimeAMString.clear();
  fs.TimePMString.clear();
  fs.CurrencyFormat = 2;
  fs.NegCurrFormat = 11;
  fs.CurrencyDecimals = 2;
  return fs;
}

// Takes one entry out of an index: the given object, or the first entry of the key when object is
// null. A key whose list becomes empty is erased too, and an unknown key changes nothing.
template <typename T>
void RemoveEntry(QHash<int, QList<T*>>& index, int key, T* object) {
  auto it = index.find(key);
  if (it == index.end()) return;
  if (object)
    it->removeOne(object);
  else if (!it->isEmpty())
    it->removeFirst();
  if (it->isEmpty()) index.erase(it);
}

// An empty folder stays empty, so that a path built on it remains relative instead of starting at
// the root.
QString WithTrailingSeparator(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
  return folder + QLatin1Char('/');
}

}  // namespace

// --- TNode -------------------------------------------------------------------------

TNode::~TNode() = default;

// The setters of nodes and graphs raise FChanged only when the value really differs, so the
// comparison has to come before the assignment. Assigning the same value leaves the flag as it
// was.
void TNode::SetCurrentStatementIndex(int value) {
  if (value != FCurrentStatementIndex) FChanged = true;
  FCurrentStatementIndex = value;
}

void TNode::SetIndex(int value) {
  if (value != FIndex) FChanged = true;
  FIndex = value;
}

void TNode::SetIteration(int value) {
  if (value != FIteration) FChanged = true;
  FIteration = value;
}

void TNode::SetName(const QString& value) {
  if (value != FName) FChanged = true;
  FName = value;
}

void TNode::SetNext(TNode* value) {
  if (value != FNext) FChanged = true;
  FNext = value;
}

void TNode::SetStartStatementIndex(int value) {
  if (value != FStartStatementIndex) FChanged = true;
  FStartStatementIndex = value;
}

void TNode::SetSourceTreeIndex(int value) {
  if (value != FSourceTreeIndex) FChanged = true;
  FSourceTreeIndex = value;
}

void TNode::SetStatus(TNodeStatus value) {
  if (value != FStatus) FChanged = true;
  FStatus = value;
}

TData* TNode::AddData() {
  // A data item takes its case from the node, so the node must belong to a case first.
  if (!FDataCase) throw Exception(QStringLiteral("wil nog niet data hebben, eigen case is nog nil"));
  auto data = std::make_unique<TData>();
  data->SetNode(this);
  data->SetDataCase(FDataCase);
  // The list holds unique pointers, so the returned address stays valid when the list grows. The
  // item is not yet in the case's index; TDataCase::AddData does that once the item's Index is
  // set.
  FDataList.push_back(std::move(data));
  return FDataList.back().get();
}

// Index is the position in the list. A position out of range gives null here, whereas DataItem
// raises error 1020 for it.
TData* TNode::GetData(int Index) const {
  return Index >= 0 && Index < DataCount() ? FDataList[Index].get() : nullptr;
}

TData* TNode::DataItem(int Index) const {
  if (Index < 0 || Index >= DataCount()) RaiseEngineError(TEngineError::E1020, Index, QStringLiteral("datalijst"));
  return FDataList[Index].get();
}

TData* TNode::GetDataByName(const QString& AName) const {
  for (const auto& data : FDataList)
    if (data->Name() == AName) return data.get();
  return nullptr;
}

// Searches on the item's own Index, not on its position; with duplicates the first one wins.
TData* TNode::GetDataByIndex(int DataIndex) const {
  for (const auto& data : FDataList)
    if (data->Index() == DataIndex) return data.get();
  return nullptr;
}

void TNode::DeleteData(int Index) {
  if (Index < 0 || Index >= DataCount()) return;
  TData* data = FDataList[Index].get();
  // Must happen while the item still exists, since the index entry is found through the item's
  // Index. The erase below frees the item.
  if (FDataCase) FDataCase->UnregisterData(data);
  if (FCurrentData == data) FCurrentData = nullptr;
  FDataList.erase(FDataList.begin() + Index);
}

void TNode::DeleteDataByIndex(int DataIndex) {
  // Runs backwards because each deletion moves the later items one place down; this way every item
  // with the index is removed and none is skipped.
  for (int i = DataCount() - 1; i >= 0; --i)
    if (FDataList[i]->Index() == DataIndex) DeleteData(i);
}

void TNode::SpitToLog() const {
  GlobalLog->AddLogFmt(ltStandard, QStringLiteral("Node: %d %d %s"), {FIndex, FSourceTreeIndex, FName});
  for (const auto& data : FDataList) {
    // An item may have no description yet; its type is then logged as empty.
    const QString baseType = data->Description() ? data->Description()->BaseTypeS() : QString();
    if (data->DatasetName().isEmpty())
      GlobalLog->AddLogFmt(ltStandard, QStringLiteral("Data: %d %s (%s)"), {data->Index(), data->Name(), baseType});
    else
      GlobalLog->AddLogFmt(ltStandard, QStringLiteral("Dataset: %d %s (%s) type %s"),
                           {data->Index(), data->Name(), baseType, data->DatasetName()});
  }
}

// --- TGraph ------------------------------------------------------------------------

TGraph::~TGraph() = default;

void TGraph::SetDataCase(TDataCase* value) {
  if (value != FDataCase) FChanged = true;
  FDataCase = value;
}

void TGraph::SetName(const QString& value) {
  if (value != FName) FChanged = true;
  FName = value;
}

void TGraph::SetIndex(int value) {
  if (value != FIndex) FChanged = true;
  FIndex = value;
}

void TGraph::SetIteration(int value) {
  if (value != FIteration) FChanged = true;
  FIteration = value;
}

void TGraph::SetSourceTreeIndex(int value) {
  if (value != FSourceTreeIndex) FChanged = true;
  FSourceTreeIndex = value;
}

void TGraph::SetStartNodeIndex(int value) {
  if (value != FStartNodeIndex) FChanged = true;
  FStartNodeIndex = value;
}

void TGraph::SetStatus(TGraphStatus value) {
  if (value != FStatus) FChanged = true;
  FStatus = value;
}

TNode* TGraph::CurrentNode() {
  // Found on demand after the pointer was dropped or only the index was set; stays null when no
  // node has that index.
  if (!FCurrentNode) FCurrentNode = GetNodeByIndex(FCurrentNodeIndex);
  return FCurrentNode;
}

void TGraph::SetCurrentNode(TNode* value) {
  if (value != FCurrentNode) FChanged = true;
  FCurrentNode = value;
  // Null does not mean "no node": the index returns to the start node. With StartNodeIndex 3, the
  // next CurrentNode() gives the node with Index 3, if there is one.
  FCurrentNodeIndex = value ? value->Index() : FStartNodeIndex;
}

void TGraph::SetCurrentNodeIndex(int value) {
  // With an unchanged index the remembered pointer is kept; otherwise it is dropped and
  // CurrentNode() looks up the new one.
  if (value == FCurrentNodeIndex) return;
  FCurrentNode = nullptr;
  FChanged = true;
  FCurrentNodeIndex = value;
}

void TGraph::SetCurrentEditedNode(TNode* value) {
  FCurrentEditedNode = value;
  // Null ends the editing but leaves the current node index where it was.
  if (value) FCurrentNodeIndex = value->Index();
}

TGraph* TGraph::Previous() {
  if (!FDataCase) return FPrevious;
  // Looks the graph up again when only its index is known, or when the remembered graph no longer
  // has that index. For an iteration above 0 the lookup can create the graph.
  if ((!FPrevious && FIndexPrevious >= 0) || (FPrevious && FPrevious->Index() != FIndexPrevious))
    FPrevious = FDataCase->GetGraphByIndex(FIndexPrevious, FIterationPrevious);
  return FPrevious;
}

void TGraph::SetPrevious(TGraph* value) {
  if (value != FPrevious) FChanged = true;
  FPrevious = value;
  // Index and iteration are stored beside the pointer so that Previous() can find the graph again
  // after ForgetCached has cleared the pointer.
  FIndexPrevious = value ? value->Index() : -1;
  FIterationPrevious = value ? value->Iteration() : 0;
}

TNode* TGraph::AddNode() {
  if (!FDataCase) throw Exception(QStringLiteral("wil nog geen data hebben, eigen case is nog niet"));
  auto node = std::make_unique<TNode>();
  node->SetGraph(this);
  // Needed before the node is handed out, because TNode::AddData refuses to work without a case.
  // The node still has to be entered in the case's index separately.
  node->SetDataCase(FDataCase);
  FNodeList.push_back(std::move(node));
  return FNodeList.back().get();
}

// Nodes can be found by position (here), by their Index or by their SourceTreeIndex. These are
// three different numbers, so choose the getter that fits the number at hand.
TNode* TGraph::GetNode(int Index) const {
  return Index >= 0 && Index < NodeCount() ? FNodeList[Index].get() : nullptr;
}

TNode* TGraph::GetNodeByName(const QString& AName) const {
  for (const auto& node : FNodeList)
    if (node->Name() == AName) return node.get();
  return nullptr;
}

TNode* TGraph::GetNodeByIndex(int NodeIndex) const {
  for (const auto& node : FNodeList)
    if (node->Index() == NodeIndex) return node.get();
  return nullptr;
}

TNode* TGraph::GetNodeBySourceIndex(int SourceNodeIndex) const {
  for (const auto& node : FNodeList)
    if (node->SourceTreeIndex() == SourceNodeIndex) return node.get();
  return nullptr;
}

int TGraph::IndexOfNode(const TNode* Node) const {
  for (int i = 0; i < NodeCount(); ++i)
    if (FNodeList[i].get() == Node) return i;
  return -1;
}

// An unknown index gives a null node, which the overload below ignores because it has no position
// in the list.
void TGraph::DeleteNode(int NodeIndex) { DeleteNode(GetNodeByIndex(NodeIndex)); }

void TGraph::DeleteNode(TNode* Node) {
  // Also the ownership check: a node of another graph is not found and nothing happens.
  const int position = IndexOfNode(Node);
  if (position < 0) return;
  if (FDataCase) {
    // The node and its data leave the case's indexes first, as both lookups read numbers from
    // objects that the erase at the end frees.
    FDataCase->UnregisterNode(Node);
    for (int d = 0; d < Node->DataCount(); ++d) FDataCase->UnregisterData(Node->GetData(d));
  }
  // Only the pointer goes; the index stays, so CurrentNode() will search for another node with the
  // same Index and give null if there is none.
  if (FCurrentNodeIndex == Node->Index() || FCurrentNode == Node) FCurrentNode = nullptr;
  if (FCurrentEditedNode == Node) FCurrentEditedNode = nullptr;
  // Other nodes of this graph may still link to the node; without this their Next would point to
  // freed memory.
  for (const auto& other : FNodeList)
    if (other->Next() == Node) other->SetNext(nullptr);
  FNodeList.erase(FNodeList.begin() + position);
}

// Exchanges list positions only; indexes and links stay the same. Nothing happens unless both
// nodes are in this graph.
void TGraph::SwapNode(TNode* Node1, TNode* Node2) {
  const int a = IndexOfNode(Node1);
  const int b = IndexOfNode(Node2);
  if (a >= 0 && b >= 0) std::swap(FNodeList[a], FNodeList[b]);
}

// Called by the case before it frees a graph. The stored index and iteration remain, so Previous()
// may look the graph up again.
void TGraph::ForgetCached(const TGraph* graph) {
  if (FPrevious == graph) FPrevious = nullptr;
}

void TGraph::SpitToLog() const {
  GlobalLog->AddLogFmt(ltStandard, QStringLiteral("Graph: %d %d %s"), {FIndex, FSourceTreeIndex, FName});
  for (const auto& node : FNodeList) node->SpitToLog();
}

// --- TDataCase: values and graphs ---------------------------------------------------------

TDataCase::TDataCase() : FFormatSettings(CaseFormatSettings()) {}

TDataCase::~TDataCase() {
  // Path items and jump-list entries refer to the graphs; they go first.
  ClearPathList();
  FCurrentGraph = nullptr;
  FGraphList.clear();
}

void TDataCase::SetName(const QString& value) {
  if (value != FName) FChanged = true;
  FName = value;
}

void TDataCase::SetLocked(bool value) {
  if (value != FLocked) FChanged = true;
  FLocked = value;
}

void TDataCase::SetPersistentDocGUID(const QString& value) { SetDocumentFolder(value, QString()); }

// Computes the folder once, from FDirectory and FIndex as they are now, so these must be set
// before the call. With directory "/data" and index "7", an empty GUID gives "/data/documents/7/".
// GUID "G1" gives "/store/G1/" with persistent folder "/store", and "/data/documents/G1/" without
// one.
void TDataCase::SetDocumentFolder(const QString& APersistentDocGUID, const QString& PersistentFolder) {
  FPersistentDocGUID = APersistentDocGUID;
  if (APersistentDocGUID.isEmpty())
    FDocumentFolder = WithTrailingSeparator(FDirectory) + QStringLiteral("documents/") + FIndex + QLatin1Char('/');
  else if (!PersistentFolder.isEmpty())
    FDocumentFolder = WithTrailingSeparator(PersistentFolder) + APersistentDocGUID + QLatin1Char('/');
  else
    FDocumentFolder =
        WithTrailingSeparator(FDirectory) + QStringLiteral("documents/") + APersistentDocGUID + QLatin1Char('/');
}

TGraph* TDataCase::CurrentGraph() {
  // A lookup by index always takes iteration 0; a later iteration becomes current only through
  // SetCurrentGraph, which stores the pointer itself.
  if (!FCurrentGraph) FCurrentGraph = GetGraphByIndex(FCurrentGraphIndex, 0);
  return FCurrentGraph;
}

void TDataCase::SetCurrentGraph(TGraph* value) {
  if (value != FCurrentGraph) FChanged = true;
  FCurrentGraph = value;
  FCurrentGraphIndex = value ? value->Index() : -1;
}

void TDataCase::SetCurrentGraphIndex(int value) {
  if (value == FCurrentGraphIndex) return;
  // Dropped so that CurrentGraph() does not keep returning the graph of the old index.
  FCurrentGraph = nullptr;
  FChanged = true;
  FCurrentGraphIndex = value;
}

TGraph* TDataCase::AddGraph() {
  auto graph = std::make_unique<TGraph>();
  // TGraph::AddNode throws as long as the graph has no case, so the link is made before the graph
  // is returned.
  graph->SetDataCase(this);
  FGraphList.push_back(std::move(graph));
  return FGraphList.back().get();
}

TGraph* TDataCase::GetGraph(int Index) const {
  return Index >= 0 && Index < GraphCount() ? FGraphList[Index].get() : nullptr;
}

int TDataCase::IndexOfGraph(const TGraph* Graph) const {
  for (int i = 0; i < GraphCount(); ++i)
    if (FGraphList[i].get() == Graph) return i;
  return -1;
}

// Gives the first graph that satisfies match in exactly this iteration, or null. It never creates
// one, which is what separates the Has... methods from the Get... methods.
template <typename Match>
TGraph* TDataCase::FindGraph(Match match, int Iteration) const {
  for (const auto& graph : FGraphList)
    if (match(*graph) && graph->Iteration() == Iteration) return graph.get();
  return nullptr;
}

// Asking for a missing iteration above 0 creates it: with only iteration 0 present, a request for
// iteration 2 copies iteration 0 and appends the copy as 2. Iteration must not be negative. As the
// graph list can grow here, do not call this, or the two getters below, while iterating over
// FGraphList.
TGraph* TDataCase::GetGraphByIndex(int GraphIndex, int Iteration) {
  const auto match = [GraphIndex](const TGraph& g) { return g.Index() == GraphIndex; };
  if (TGraph* graph = FindGraph(match, Iteration)) return graph;
  if (Iteration == 0) return nullptr;
  TGraph* first = FindGraph(match, 0);
  return first ? CopyIteration(first, Iteration) : nullptr;
}

TGraph* TDataCase::GetGraphByName(const QString& AName, int Iteration) {
  const auto match = [&AName](const TGraph& g) { return g.Name() == AName; };
  if (TGraph* graph = FindGraph(match, Iteration)) return graph;
  // Iteration 0 is the source of the copies, so when it is missing there is nothing to build from.
  if (Iteration == 0) return nullptr;
  TGraph* first = FindGraph(match, 0);
  return first ? CopyIteration(first, Iteration) : nullptr;
}

TGraph* TDataCase::GetGraphBySourceIndex(int SourceGraphIndex, int Iteration) {
  const auto match = [SourceGraphIndex](const TGraph& g) { return g.SourceTreeIndex() == SourceGraphIndex; };
  if (TGraph* graph = FindGraph(match, Iteration)) return graph;
  if (Iteration == 0) return nullptr;
  TGraph* first = FindGraph(match, 0);
  return first ? CopyIteration(first, Iteration) : nullptr;
}

// Tests for a graph without the side effect of GetGraphByIndex, which would create the missing
// iteration.
bool TDataCase::HasGraphByIndex(int GraphIndex, int Iteration) const {
  return FindGraph([GraphIndex](const TGraph& g) { return g.Index() == GraphIndex; }, Iteration);
}

bool TDataCase::HasGraphByName(const QString& AName, int Iteration) const {
  return FindGraph([&AName](const TGraph& g) { return g.Name() == AName; }, Iteration);
}

bool TDataCase::HasValidGraphByName(const QString& AName, int Iteration) const {
  const TGraph* graph = FindGraph([&AName](const TGraph& g) { return g.Name() == AName; }, Iteration);
  // Being present is not enough: the graph must also have status gsInPath.
  return graph && graph->Status() == gsInPath;
}

// Removes the references to a graph that is about to be freed: the index entries of its nodes and
// data, the previous pointers of the graphs in the list and the current graph. FCurrentGraphIndex
// is kept, so CurrentGraph() can then find iteration 0 of the same index.
void TDataCase::ForgetGraph(TGraph* Graph) {
  for (int n = 0; n < Graph->NodeCount(); ++n) {
    TNode* node = Graph->GetNode(n);
    UnregisterNode(node);
    for (int d = 0; d < node->DataCount(); ++d) UnregisterData(node->GetData(d));
  }
  for (const auto& other : FGraphList) other->ForgetCached(Graph);
  if (FCurrentGraph == Graph) FCurrentGraph = nullptr;
}

void TDataCase::DeleteGraph(int Index) {
  TGraph* graph = GetGraph(Index);
  if (!graph) return;
  // Has to come before the erase, which frees the graph with its nodes and data.
  ForgetGraph(graph);
  FGraphList.erase(FGraphList.begin() + Index);
}

void TDataCase::DeleteGraphByIndex(int GraphIndex) {
  for (int i = 0; i < GraphCount(); ++i)
    if (FGraphList[i]->Index() == GraphIndex) {
      // Compares indexes, not pointers, so the current graph is also dropped when it is another
      // iteration of the same index.
      if (FCurrentGraph && FCurrentGraph->Index() == GraphIndex) FCurrentGraph = nullptr;
      DeleteGraph(i);
      // Only the first graph with this index is deleted, whatever its iteration. The list has
      // shifted by now, so the loop must not continue.
      return;
    }
}

void TDataCase::SwapGraph(TGraph* Graph1, TGraph* Graph2) {
  const int a = IndexOfGraph(Graph1);
  const int b = IndexOfGraph(Graph2);
  if (a >= 0 && b >= 0) std::swap(FGraphList[a], FGraphList[b]);
}

// Reorders the list without freeing a graph. The first graph stays in front, followed by those in
// the path, then FirstGraphOfTheTouched if it is not in the path itself, then the rest; each group
// keeps its order. With C and E in the path and B as the touched one, A B C D E becomes A C E B D.
void TDataCase::CleanGraphList(TGraph* FirstGraphOfTheTouched) {
  if (FGraphList.size() < 2) return;
  std::vector<std::unique_ptr<TGraph>> inPath, touched, others;
  for (size_t i = 1; i < FGraphList.size(); ++i) {
    auto& graph = FGraphList[i];
    if (graph->Status() == gsInPath)
      inPath.push_back(std::move(graph));
    else if (graph.get() == FirstGraphOfTheTouched)
      touched.push_back(std::move(graph));
    else
      others.push_back(std::move(graph));
  }
  // The moved-from slots are empty pointers; they must go before the graphs are appended again, or
  // null entries would stay in the list.
  FGraphList.resize(1);
  for (auto* part : {&inPath, &touched, &others})
    for (auto& graph : *part) FGraphList.push_back(std::move(graph));
}

// Builds iteration N with the structure of Graph but a fresh state: nothing is in the path and
// each node is back at its start statement. The type descriptions are shared with the source, not
// copied. The new data items are entered in the case's index; the nodes are not.
TGraph* TDataCase::CopyIteration(TGraph* Graph, int N) {
  Q_ASSERT_X(Graph, "TDataCase::CopyIteration", "Original graph is not assigned");
  Q_ASSERT_X(N > 0, "TDataCase::CopyIteration", "Copy iteration<=0, useless?");
  if (!Graph || N <= 0) return nullptr;
  TGraph* copy = AddGraph();
  copy->SetName(Graph->Name());
  copy->SetIndex(Graph->Index());
  copy->SetIteration(N);
  copy->SetCalledFrom(QString());
  copy->SetLoaded(true);
  copy->SetStartNodeIndex(Graph->StartNodeIndex());
  copy->SetSourceTreeIndex(Graph->SourceTreeIndex());
  copy->_CurrentNodeIndex(Graph->StartNodeIndex());
  copy->SetStatus(gsNotInPath);
  for (int n = 0; n < Graph->NodeCount(); ++n) {
    const TNode* source = Graph->GetNode(n);
    TNode* node = copy->AddNode();
    node->SetIndex(source->Index());
    node->SetName(source->Name());
    node->SetSourceTreeIndex(source->SourceTreeIndex());
    node->SetStartStatementIndex(source->StartStatementIndex());
    node->SetIteration(N);
    node->SetCurrentStatementIndex(source->StartStatementIndex());
    node->SetStatus(nsNotInPath);
    for (int d = 0; d < source->DataCount(); ++d) {
      const TData* sourceData = source->GetData(d);
      TData* data = node->AddData();
      data->SetIndex(sourceData->Index());
      data->SetName(sourceData->Name());
      data->SetDescription(sourceData->SharedDescription());
      // Comes after SetDescription, which overwrites this number with the Index of the
      // description, or -1 for none.
      data->SetDescriptionIndex(sourceData->DescriptionIndex());
      data->SetDatasetName(sourceData->DatasetName());
      data->SetIteration(N);
      data->SetStatus(dsNotInPath);
      // Starts from the original value, not the current one, so changes made while the source
      // iteration ran do not carry over.
      data->SetValue(sourceData->OriginalValue());
      data->SetOriginalValue(sourceData->OriginalValue());
      // The index key is the item's Index, so this can only follow SetIndex.
      AddData(data);
    }
  }
  return copy;
}

// --- TDataCase: indexes ---------------------------------------------------------------

void TDataCase::AddNode(TNode* ANode) {
  // Iterations of one node share a source index, so a key holds a list in order of registration.
  // The number must not change afterwards: UnregisterNode searches under the node's current
  // SourceTreeIndex.
  if (ANode) FNodeList[ANode->SourceTreeIndex()].append(ANode);
}

void TDataCase::AddData(TData* AData) {
  if (AData) FDataList[AData->Index()].append(AData);
}

// Works with the first node registered under the number. An unknown number raises error 1042,
// while a known node that is not in the path gives null; GetNodeAll gives null for the former and
// ignores the status.
TNode* TDataCase::GetNode(int NodeSourceIndex) const {
  const auto it = FNodeList.constFind(NodeSourceIndex);
  if (it == FNodeList.constEnd() || it->isEmpty()) RaiseEngineError(TEngineError::E1042, NodeSourceIndex);
  TNode* node = it->first();
  return node->Status() == nsInPath ? node : nullptr;
}

TNode* TDataCase::GetNodeAll(int NodeSourceIndex) const {
  const auto it = FNodeList.constFind(NodeSourceIndex);
  return it == FNodeList.constEnd() || it->isEmpty() ? nullptr : it->first();
}

// Only takes the first entry out of the index; the node itself remains in its graph.
void TDataCase::DeleteNode(int NodeSourceIndex) { RemoveEntry<TNode>(FNodeList, NodeSourceIndex, nullptr); }

void TDataCase::DeleteData(int DataSourceIndex) { RemoveEntry<TData>(FDataList, DataSourceIndex, nullptr); }

void TDataCase::UnregisterNode(TNode* ANode) {
  if (ANode) RemoveEntry(FNodeList, ANode->SourceTreeIndex(), ANode);
}

void TDataCase::UnregisterData(TData* AData) {
  if (AData) RemoveEntry(FDataList, AData->Index(), AData);
}

bool TDataCase::NodeIndexHolds(int NodeSourceIndex, const TNode* ANode) const {
  const auto it = FNodeList.constFind(NodeSourceIndex);
  // The list holds non-const pointers; the cast serves the comparison only and the node is not
  // changed.
  return it != FNodeList.constEnd() && it->contains(const_cast<TNode*>(ANode));
}

bool TDataCase::DataIndexHolds(int DataSourceIndex, const TData* AData) const {
  const auto it = FDataList.constFind(DataSourceIndex);
  return it != FDataList.constEnd() && it->contains(const_cast<TData*>(AData));
}

// Finds the item of one iteration under a source number. Iteration -1 lets the method choose the
// iteration itself. Without Force, an item with status dsNotInPath or dsTouched counts as not
// found.
TData* TDataCase::GetData(int DataSourceIndex, int Iteration, bool Force) {
  const auto it = FDataList.constFind(DataSourceIndex);
  if (it == FDataList.constEnd() || it->isEmpty()) {
    const auto graphHere = [DataSourceIndex](const TGraph& g) { return g.SourceTreeIndex() == DataSourceIndex; };
    // A number that belongs to a graph instead of a variable is no error, so it gives null without
    // a log line.
    if (!FindGraph(graphHere, 0))
      GlobalLog->AddLogFmt(
          ltError, QStringLiteral("TDataCase.GetData: Kan geen geldige data met sourceindex %d niet vinden (zit nog niet in het pad)"),
          {DataSourceIndex});
    return nullptr;
  }
  if (Iteration == -1) {
    const TData* first = it->first();
    // Asks for iteration 0 at most and so never creates a copy; a copy would register data and
    // could invalidate the iterator in use here.
    TGraph* current = CurrentGraph();
    // Compares graph indexes so that it holds for any iteration. If the current graph has Index 4
    // and iteration 2, a variable of graph 4 is read from iteration 2 and a variable of graph 5
    // from iteration 0.
    const bool ownGraph = current && first->Node() && first->Node()->Graph() &&
                          first->Node()->Graph()->Index() == current->Index();
    Iteration = ownGraph ? current->Iteration() : 0;
  }
  for (TData* data : *it) {
    if (data->Iteration() != Iteration) continue;
    // The first item of the iteration decides; no further one is tried when its status rules it
    // out.
    if (!Force && (data->Status() == dsNotInPath || data->Status() == dsTouched)) return nullptr;
    return data;
  }
  return nullptr;
}

// Splits the name at its first two dots: "v" is only a variable, "N.v" has a node and "G.N.v.x"
// gives graph G, node N and rest "v.x". A graph or node that is left out or not found is replaced
// by the current one. Iteration matters only when a graph is named.
TData* TDataCase::GetDataByName(const QString& DataName, int Iteration) {
  QString graphPart, nodePart, rest;
  const int firstDot = DataName.indexOf(QLatin1Char('.'));
  if (firstDot < 0) {
    rest = DataName;
  } else {
    const int secondDot = DataName.indexOf(QLatin1Char('.'), firstDot + 1);
    if (secondDot < 0) {
      nodePart = DataName.left(firstDot);
      rest = DataName.mid(firstDot + 1);
    } else {
      graphPart = DataName.left(firstDot);
      nodePart = DataName.mid(firstDot + 1, secondDot - firstDot - 1);
      rest = DataName.mid(secondDot + 1);
    }
  }
  if (rest.isEmpty()) {
    GlobalLog->AddLogFmt(ltEngine, QStringLiteral("Datacase.GetDataByName '%s' niet gevonden"), {DataName});
    return nullptr;
  }
  // Can create the named graph's iteration when it does not exist yet.
  TGraph* graph = graphPart.isEmpty() ? nullptr : GetGraphByName(graphPart, Iteration);
  if (!graph) graph = CurrentGraph();
  if (!graph) {
    GlobalLog->AddLogFmt(ltEngine, QStringLiteral("Graph '%s' niet gevonden"), {graphPart});
    return nullptr;
  }
  TNode* node = nodePart.isEmpty() ? nullptr : graph->GetNodeByName(nodePart);
  if (!node) node = graph->CurrentNode();
  if (!node) {
    GlobalLog->AddLogFmt(ltEngine, QStringLiteral("Node '%s' niet gevonden"), {nodePart});
    return nullptr;
  }
  TData* data = node->GetDataByName(rest);
  // The full rest is tried first, then the part before a dot, then the part before a bracket. For
  // "v[1].x" the second try is "v[1]" and the third is "v".
  if (!data) data = node->GetDataByName(rest.section(QLatin1Char('.'), 0, 0));
  if (!data) data = node->GetDataByName(rest.section(QLatin1Char('['), 0, 0));
  if (!data) GlobalLog->AddLogFmt(ltEngine, QStringLiteral("Variable '%s' niet gevonden"), {rest});
  return data;
}

// --- TDataCase: running state ------------------------------------------------------------

QString TDataCase::CurrentRunningLoc() {
  TGraph* graph = CurrentGraph();
  if (!graph) return QStringLiteral("unkown");
  if (TNode* node = graph->CurrentNode())
    return QStringLiteral("graph ") + graph->Name() + QStringLiteral(", node ") + node->Name();
  return QStringLiteral("graph ") + graph->Name();
}

void TDataCase::ResetCase() {
  for (const auto& graph : FGraphList) {
    // The first node in list order becomes current, not the one of StartNodeIndex; only an empty
    // graph falls back to that index.
    graph->SetCurrentNode(graph->NodeCount() > 0 ? graph->GetNode(0) : nullptr);
    graph->SetStatus(gsNotInPath);
    for (int n = 0; n < graph->NodeCount(); ++n) {
      TNode* node = graph->GetNode(n);
      node->SetStatus(nsNotInPath);
      // Null when the node has no data.
      node->SetCurrentData(node->GetData(0));
      node->SetCurrentStatementIndex(node->StartStatementIndex());
      for (int d = 0; d < node->DataCount(); ++d) {
        TData* data = node->GetData(d);
        data->SetStatus(dsNotInPath);
        // The current value is kept and becomes the original one, so iterations copied after this
        // reset start from it.
        data->SetOriginalValue(data->Value());
        data->SetEditedValue(QString());
      }
    }
  }
  ClearPathList();
}

void TDataCase::SpitToLog() const {
  for (const auto& graph : FGraphList) graph->SpitToLog();
}
