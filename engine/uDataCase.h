#pragma once
// One running case of a model: its graph iterations with their nodes and
// data items, the look-up indexes by source index, the path list and jump
// lists, and the case-wide settings (fixed formats, language, user, run
// parameters, document folder).
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "uCompat.h"
#include "uData.h"
#include "uPathList.h"

class TDataCase;
class TGraph;
class TGroup;
class TInterface;
class TQvEngine;
class TQvExternalMethod;
class TSourceTreeNodes;

enum TGraphStatus { gsNotInPath, gsTouched, gsInPath };
enum TNodeStatus { nsNotInPath, nsTouched, nsInPath };

// The hook through which a built-in method asks the host (the sender is the
// method object), and an event slot kept for editors.
using TMethodCallingHomeEvent = std::function<void(TQvExternalMethod* Sender)>;
using TNotifyDeleteInterfaceEvent = std::function<void(TDataCase* Sender, TInterface* AInterface)>;

// One node of one graph iteration; owns its data items.
class TNode {
 public:
  TNode() = default;
  ~TNode();
  TNode(const TNode&) = delete;
  TNode& operator=(const TNode&) = delete;

  bool Changed() const { return FChanged; }
  void SetChanged(bool value) { FChanged = value; }
  TData* CurrentData() const { return FCurrentData; }
  void SetCurrentData(TData* value) { FCurrentData = value; }
  int CurrentStatementIndex() const { return FCurrentStatementIndex; }
  void SetCurrentStatementIndex(int value);
  TDataCase* DataCase() const { return FDataCase; }
  void SetDataCase(TDataCase* value) { FDataCase = value; }
  TGraph* Graph() const { return FGraph; }
  void SetGraph(TGraph* value) { FGraph = value; }
  int Index() const { return FIndex; }
  void SetIndex(int value);
  int Iteration() const { return FIteration; }
  void SetIteration(int value);
  bool Loaded() const { return FLoaded; }
  void SetLoaded(bool value) { FLoaded = value; }
  const QString& Name() const { return FName; }
  void SetName(const QString& value);
  TNode* Next() const { return FNext; }
  void SetNext(TNode* value);
  int StartStatementIndex() const { return FStartStatementIndex; }
  void SetStartStatementIndex(int value);
  int SourceTreeIndex() const { return FSourceTreeIndex; }
  void SetSourceTreeIndex(int value);
  TNodeStatus Status() const { return FStatus; }
  void SetStatus(TNodeStatus value);
  const QString& YellowNote() const { return FYellowNote; }
  void SetYellowNote(const QString& value) { FYellowNote = value; }
  int Top() const { return FTop; }
  void SetTop(int value) { FTop = value; }
  int Left() const { return FLeft; }
  void SetLeft(int value) { FLeft = value; }
  bool Pinned() const { return FPinned; }
  void SetPinned(bool value) { FPinned = value; }
  const QString& ISGuid() const { return FISGuid; }
  void SetISGuid(const QString& value) { FISGuid = value; }
  int RelevantDataCount() const { return FRelevantDataCount; }
  void SetRelevantDataCount(int value) { FRelevantDataCount = value; }

  // A new data item of this node and its case, appended (not registered in
  // the case's data index). Raises when the node belongs to no case.
  TData* AddData();
  int DataCount() const { return static_cast<int>(FDataList.size()); }
  // The item at a list position; nullptr outside the list.
  TData* GetData(int Index) const;
  // The same, but raises error 1020 outside the list.
  TData* DataItem(int Index) const;
  // First item with exactly that name / with that source index; nullptr.
  TData* GetDataByName(const QString& AName) const;
  TData* GetDataByIndex(int DataIndex) const;
  // Frees the item at a list position (ignored outside) after taking it out
  // of the case's data index.
  void DeleteData(int Index);
  // The same for every item with that source index, last first.
  void DeleteDataByIndex(int DataIndex);
  void SpitToLog() const;

 private:
  bool FChanged = false;
  TData* FCurrentData = nullptr;
  int FCurrentStatementIndex = 0;
  TDataCase* FDataCase = nullptr;
  std::vector<std::unique_ptr<TData>> FDataList;
  TGraph* FGraph = nullptr;
  int FIndex = -1;
  int FIteration = 0;
  bool FLoaded = false;
  QString FName;
  TNode* FNext = nullptr;
  int FStartStatementIndex = 0;
  int FSourceTreeIndex = 0;
  TNodeStatus FStatus = nsNotInPath;
  QString FYellowNote;
  int FTop = 0;
  int FLeft = 0;
  bool FPinned = false;
  QString FISGuid;
  int FRelevantDataCount = 0;
};

// One iteration of a graph; owns its nodes.
class TGraph {
 public:
  TGraph() = default;
  ~TGraph();
  TGraph(const TGraph&) = delete;
  TGraph& operator=(const TGraph&) = delete;

  bool Changed() const { return FChanged; }
  void SetChanged(bool value) { FChanged = value; }
  const QString& CalledFrom() const { return FCalledFrom; }
  void SetCalledFrom(const QString& value) { FCalledFrom = value; }
  TDataCase* DataCase() const { return FDataCase; }
  void SetDataCase(TDataCase* value);
  bool Loaded() const { return FLoaded; }
  void SetLoaded(bool value) { FLoaded = value; }
  const QString& Name() const { return FName; }
  void SetName(const QString& value);
  int Index() const { return FIndex; }
  void SetIndex(int value);
  int Iteration() const { return FIteration; }
  void SetIteration(int value);
  int SourceTreeIndex() const { return FSourceTreeIndex; }
  void SetSourceTreeIndex(int value);
  int StartNodeIndex() const { return FStartNodeIndex; }
  void SetStartNodeIndex(int value);
  TGraphStatus Status() const { return FStatus; }
  void SetStatus(TGraphStatus value);
  const QString& ISGuid() const { return FISGuid; }
  void SetISGuid(const QString& value) { FISGuid = value; }
  int RelevantDataCount() const { return FRelevantDataCount; }
  void SetRelevantDataCount(int value) { FRelevantDataCount = value; }

  // The node whose Index is CurrentNodeIndex, looked up once and cached.
  TNode* CurrentNode();
  // Stores the node; CurrentNodeIndex becomes its Index (StartNodeIndex for
  // nullptr).
  void SetCurrentNode(TNode* value);
  int CurrentNodeIndex() const { return FCurrentNodeIndex; }
  // A different index drops the cached node.
  void SetCurrentNodeIndex(int value);
  // Stores the index alone.
  void _CurrentNodeIndex(int value) { FCurrentNodeIndex = value; }
  TNode* CurrentEditedNode() const { return FCurrentEditedNode; }
  void SetCurrentEditedNode(TNode* value);

  // The calling iteration, looked up by IndexPrevious and IterationPrevious
  // and cached.
  TGraph* Previous();
  void SetPrevious(TGraph* value);
  int IndexPrevious() const { return FIndexPrevious; }
  void SetIndexPrevious(int value) { FIndexPrevious = value; }
  int IterationPrevious() const { return FIterationPrevious; }
  void SetIterationPrevious(int value) { FIterationPrevious = value; }

  // A new node of this graph and its case, appended. Raises when the graph
  // belongs to no case.
  TNode* AddNode();
  int NodeCount() const { return static_cast<int>(FNodeList.size()); }
  TNode* GetNode(int Index) const;  // nullptr outside the list
  TNode* GetNodeByName(const QString& AName) const;
  TNode* GetNodeByIndex(int NodeIndex) const;
  TNode* GetNodeBySourceIndex(int SourceNodeIndex) const;
  int IndexOfNode(const TNode* Node) const;
  // Frees a node (by Index, or the node itself) after taking it out of the
  // case's indexes.
  void DeleteNode(int NodeIndex);
  void DeleteNode(TNode* Node);
  void SwapNode(TNode* Node1, TNode* Node2);
  void SpitToLog() const;

 private:
  friend class TDataCase;
  void ForgetCached(const TGraph* graph);

  bool FChanged = false;
  int FIndex = -1;
  int FIteration = 0;
  bool FLoaded = false;
  QString FName;
  TDataCase* FDataCase = nullptr;
  TGraph* FPrevious = nullptr;
  TNode* FCurrentNode = nullptr;
  int FCurrentNodeIndex = 0;
  int FSourceTreeIndex = 0;
  std::vector<std::unique_ptr<TNode>> FNodeList;
  TGraphStatus FStatus = gsNotInPath;
  int FStartNodeIndex = 0;
  int FIndexPrevious = -1;
  int FIterationPrevious = 0;
  QString FISGuid;
  TNode* FCurrentEditedNode = nullptr;
  int FRelevantDataCount = 0;
  QString FCalledFrom;
};

class TDataCase {
 public:
  TDataCase();
  ~TDataCase();
  TDataCase(const TDataCase&) = delete;
  TDataCase& operator=(const TDataCase&) = delete;

  // --- Case-wide values ---
  TDateTime DateCreate() const { return FDateCreate; }
  void SetDateCreate(TDateTime value) { FDateCreate = value; }
  TDateTime DateEnter() const { return FDateEnter; }
  void SetDateEnter(TDateTime value) { FDateEnter = value; }
  const QString& Name() const { return FName; }
  void SetName(const QString& value);
  const QString& Version() const { return FVersion; }
  void SetVersion(const QString& value) { FVersion = value; }
  // The case's identifier: part of the case file name and document folder.
  const QString& Index() const { return FIndex; }
  void SetIndex(const QString& value) { FIndex = value; }
  const QList<int>& Iteration() const { return FIteration; }
  void SetIterationLength(int ALength) { FIteration.resize(ALength); }
  bool Changed() const { return FChanged; }
  void SetChanged(bool value) { FChanged = value; }
  bool Locked() const { return FLocked; }
  void SetLocked(bool value);
  const QString& UserName() const { return FUserName; }
  void SetUserName(const QString& value) { FUserName = value; }
  const TNotifyDeleteInterfaceEvent& OnDeleteInterface() const { return FOnDeleteInterface; }
  void SetOnDeleteInterface(TNotifyDeleteInterfaceEvent value) { FOnDeleteInterface = std::move(value); }
  const QString& ModelName() const { return FModelName; }
  void SetModelName(const QString& value) { FModelName = value; }
  const QString& Directory() const { return FDirectory; }
  void SetDirectory(const QString& value) { FDirectory = value; }
  // The model's type descriptions (set by the loader).
  const QList<std::shared_ptr<TDataDescription>>& AllDataDescriptions() const { return FAllDataDescriptions; }
  void SetAllDataDescriptions(const QList<std::shared_ptr<TDataDescription>>& value) {
    FAllDataDescriptions = value;
  }
  // Decimal ".", thousands ",", short date "d-m-yyyy" and the rest fixed.
  const TFormatSettings& FormatSettings() const { return FFormatSettings; }
  int Width() const { return FWidth; }
  void SetWidth(int value) { FWidth = value; }
  int Height() const { return FHeight; }
  void SetHeight(int value) { FHeight = value; }
  const QString& SessionGUID() const { return FSessionGUID; }
  void SetSessionGUID(const QString& value) { FSessionGUID = value; }
  // The sequence counters, "name=value" per line.
  const QString& Sequences() const { return FSequences; }
  void SetSequences(const QString& value) { FSequences = value; }
  const TMethodCallingHomeEvent& OnMethodCallingHome() const { return FOnMethodCallingHome; }
  void SetOnMethodCallingHome(TMethodCallingHomeEvent value) { FOnMethodCallingHome = std::move(value); }
  bool Updating() const { return FUpdating; }
  void SetUpdating(bool value) { FUpdating = value; }
  // The engine that runs the case.
  TQvEngine* AOwner() const { return FAOwner; }
  void SetAOwner(TQvEngine* value) { FAOwner = value; }
  TSourceTreeNodes* SourceTree() const { return FSourceTree; }
  void SetSourceTree(TSourceTreeNodes* value) { FSourceTree = value; }
  bool FirstRunTime() const { return FFirstRunTime; }
  void SetFirstRunTime(bool value) { FFirstRunTime = value; }
  bool GoingBack() const { return FGoingBack; }
  void SetGoingBack(bool value) { FGoingBack = value; }
  // LCID of the case's language; 1043 at creation.
  quint16 Language() const { return FLanguage; }
  void SetLanguage(quint16 value) { FLanguage = value; }
  const QString& RunParameters() const { return FRunParameters; }
  void SetRunParameters(const QString& value) { FRunParameters = value; }
  const QString& PersistentDocGUID() const { return FPersistentDocGUID; }
  // Stores the GUID and sets the document folder for it (no persistent folder).
  void SetPersistentDocGUID(const QString& value);
  const QString& DocumentFolder() const { return FDocumentFolder; }
  // Without a GUID: Directory/documents/Index/; with a GUID and a persistent
  // folder: PersistentFolder/GUID/; with a GUID only: Directory/documents/GUID/.
  void SetDocumentFolder(const QString& APersistentDocGUID, const QString& PersistentFolder);

  // --- Graph iterations ---
  TGraph* CurrentGraph();
  void SetCurrentGraph(TGraph* value);
  int CurrentGraphIndex() const { return FCurrentGraphIndex; }
  void SetCurrentGraphIndex(int value);
  TGraph* AddGraph();
  // Every graph iteration, in list order (owned by the case).
  const std::vector<std::unique_ptr<TGraph>>& GraphList() const { return FGraphList; }
  int GraphCount() const { return static_cast<int>(FGraphList.size()); }
  TGraph* GetGraph(int Index) const;  // nullptr outside the list
  int IndexOfGraph(const TGraph* Graph) const;
  // The first iteration with that Index / Name (exact) / SourceTreeIndex and
  // Iteration; a missing iteration above 0 is made from iteration 0 when that
  // exists. nullptr otherwise.
  TGraph* GetGraphByIndex(int GraphIndex, int Iteration);
  TGraph* GetGraphByName(const QString& AName, int Iteration);
  TGraph* GetGraphBySourceIndex(int SourceGraphIndex, int Iteration);
  bool HasGraphByIndex(int GraphIndex, int Iteration) const;
  bool HasGraphByName(const QString& AName, int Iteration) const;
  bool HasValidGraphByName(const QString& AName, int Iteration) const;
  void DeleteGraph(int Index);
  void DeleteGraphByIndex(int GraphIndex);
  void SwapGraph(TGraph* Graph1, TGraph* Graph2);
  // Keeps the first graph in place, then the in-path iterations, then
  // FirstGraphOfTheTouched, then the others, each in their present order.
  void CleanGraphList(TGraph* FirstGraphOfTheTouched);
  // A new iteration N of Graph with copies of its nodes and items, each item
  // starting from the template's OriginalValue.
  TGraph* CopyIteration(TGraph* Graph, int N);

  // --- Indexes by source index ---
  void AddNode(TNode* ANode);
  void AddData(TData* AData);
  // The registered node when it is in the path; nullptr when it is not;
  // error 1042 when nothing is registered under that index.
  TNode* GetNode(int NodeSourceIndex) const;
  TNode* GetNodeAll(int NodeSourceIndex) const;
  // Remove the first entry under the key; the objects stay.
  void DeleteNode(int NodeSourceIndex);
  void DeleteData(int DataSourceIndex);
  // Remove exactly that object's entry (used when an object is freed).
  void UnregisterNode(TNode* ANode);
  void UnregisterData(TData* AData);
  // Whether the index still lists exactly that object; compares addresses
  // only, so it is safe to ask about an object that has been freed.
  bool NodeIndexHolds(int NodeSourceIndex, const TNode* ANode) const;
  bool DataIndexHolds(int DataSourceIndex, const TData* AData) const;
  // The item with that source index in Iteration (-1: the running iteration
  // of its graph); without Force an item not established (status below
  // dsInferred) gives nullptr.
  TData* GetData(int DataSourceIndex, int Iteration, bool Force);
  // "graph.node.data", "node.data" or "data", relative to the current graph
  // and node; nullptr (logged) when not found.
  TData* GetDataByName(const QString& DataName, int Iteration);

  // "graph g, node n", "graph g" or "unkown": the location errors start with.
  QString CurrentRunningLoc();
  // Back to the state before the run: every iteration, node and item out of
  // the path, original values taken from the values; path and jump lists
  // cleared.
  void ResetCase();
  void SpitToLog() const;

  // --- Path list and jump lists ---
  // The steps, oldest first (owned by the case).
  const std::vector<std::unique_ptr<TPathItem>>& Pathlist() const { return FPathList; }
  int PathCount() const { return static_cast<int>(FPathList.size()); }
  TPathItem* GetPathItem(int Index) const;
  // Appends a stored item as it is (the case file reader).
  void AppendPathItem(std::unique_ptr<TPathItem> Item);
  // Hands the whole path list over, leaving it empty.
  std::vector<std::unique_ptr<TPathItem>> TakePathList();
  TJumpList& JumpList() { return FJumpList; }
  TJumpList& JumpListPersistent() { return FJumpListPersistent; }

  void AddToPathList(TData* AData, const QString& OldValue, TDataStatus NewStatus, TDataStatus OldStatus);
  void AddToPathList(TGroup* AGroup, TData* AData, TDataStatus NewStatus, TDataStatus OldStatus,
                     const QString& OldValue);
  void AddToPathList(TGroup* AGroup, TData* AData, const QString& JumpListDescription, bool Mark,
                     TDataStatus NewStatus, TDataStatus OldStatus, const QString& OldValue, TNode* ANode);
  void AddToPathList(TNode* ANode);
  void AddToPathList(TNode* Node, const QString& TextOutputName, const QString& TextOutput);
  void AddMarkerToPadList(TNode* ANode, TData* AData, TGroup* AGroup);
  // Undoes items from the end until ACount are left.
  void CutPathList(int ACount);
  void ClearPathList();
  // After loading: trims the trailing steps of the node where the run stopped.
  void FixPathlist();
  // Undoes and removes the last path item.
  void UndoLastPathItem();
  void GoBackToGroup(TJumpListItem* Entry);
  void GoBackToGroup(TGroup* AGroup, int Iteration);
  // Back one group; true when a group is shown again.
  bool Previous();
  bool HasPrevious() const { return FJumpList.Count() > 1; }
  bool JumpBack(TGroup* AGroup, int Iteration);
  // Back to the entry's group (nullptr: the group of the current position);
  // false when it is not in the jump list (the case is then unchanged).
  bool JumpBack(TJumpListItem* JumpListItem);
  // Whether the entry lies behind the user.
  bool IsPassedItem(TJumpListItem* JumpListItem) const;
  int CurrentJumpListIndex() const { return FJumpList.Count() - 1; }
  // One descriptive line per path item.
  void GetPathList(QStringList& List) const;

 private:
  void AddPathItem(TData* AData, TNode* ANode, TGroup* AGroup, bool Mark, TDataStatus NewStatus,
                   TDataStatus OldStatus, const QString& OldValue, const QString& JumpListDescription,
                   const QString& TextOutput, const QString& TextOutputName, bool HasTextOutput);
  void AddToJumpLists(const QString& Text, TJumpListItem* Entry);
  // Takes a graph's nodes and items out of the indexes and cached pointers.
  void ForgetGraph(TGraph* Graph);
  template <typename Match>
  TGraph* FindGraph(Match match, int Iteration) const;

  TDateTime FDateCreate = 0;
  TDateTime FDateEnter = 0;
  TGraph* FCurrentGraph = nullptr;
  QString FName;
  QString FVersion;
  QString FIndex;
  QList<int> FIteration;
  int FCurrentGraphIndex = -1;
  std::vector<std::unique_ptr<TGraph>> FGraphList;
  std::vector<std::unique_ptr<TPathItem>> FPathList;
  QHash<int, QList<TNode*>> FNodeList;  // by SourceTreeIndex, in registration order
  QHash<int, QList<TData*>> FDataList;  // by source index, in registration order
  bool FChanged = false;
  bool FLocked = false;
  QString FUserName;
  TNotifyDeleteInterfaceEvent FOnDeleteInterface;
  QString FModelName;
  QString FDirectory;
  QList<std::shared_ptr<TDataDescription>> FAllDataDescriptions;
  TFormatSettings FFormatSettings;
  int FWidth = 0;
  int FHeight = 0;
  TJumpList FJumpListPersistent{true};
  TJumpList FJumpList{false};
  QString FSessionGUID;
  QString FSequences;
  TMethodCallingHomeEvent FOnMethodCallingHome;
  bool FUpdating = false;
  TQvEngine* FAOwner = nullptr;
  TSourceTreeNodes* FSourceTree = nullptr;
  bool FFirstRunTime = false;
  bool FGoingBack = false;
  quint16 FLanguage = 1043;
  QString FRunParameters;
  QString FPersistentDocGUID;
  QString FDocumentFolder;
};
