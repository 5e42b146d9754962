#pragma once
// The dataset table a single case variable can hold, and its text form.
// A row is called a graph (it mirrors one iteration of a case graph), a row
// holds named nodes, a node holds named fields (data) with text values.
#include <QList>
#include <QString>
#include <memory>

class TDataCase;

enum TTupleStatus { tsDeleted, tsNew, tsNormal };
enum TTupleVisibility { tvVisible, tvInvisible };
// "delete", "new", "normal" and "visible", "invisible".
QString TupleStatusText(TTupleStatus status);
QString TupleVisibilityText(TTupleVisibility visibility);

struct TDataRec {
  QString Name;
  QString Value;
};

struct TNodeRec {
  QList<TDataRec> Datas;
  QString Name;
};

struct TGraphRec {
  int Iteration = 0;
  QString Name;
  TTupleStatus TupleStatus = tsNormal;
  TTupleVisibility TupleVisibility = tvVisible;
  QList<TNodeRec> Nodes;
};

// Most operations work on the cursor (current row, node and field). Rows
// have an internal index (their position) and, when visible, an external
// index (their position among the visible rows). Out-of-range indexes read
// as empty records and are ignored by the writers.
class TVarModel {
 public:
  TVarModel() = default;

  int CurrentGraph() const { return FCurrentGraph; }
  void SetCurrentGraph(int value) { FCurrentGraph = value; }
  int CurrentNode() const { return FCurrentNode; }
  void SetCurrentNode(int value) { FCurrentNode = value; }
  int CurrentData() const { return FCurrentData; }
  void SetCurrentData(int value) { FCurrentData = value; }
  const QString& Name() const { return FName; }
  void SetName(const QString& value) { FName = value; }

  // Appends a row without nodes and makes it current; a negative Iteration
  // becomes the row's position. Returns the position.
  int AddGraph(const QString& Name, TTupleStatus TupleStatus, int Iteration,
               TTupleVisibility TupleVisibility);
  // Appends a visible tsNew row named like row 0 with copies of row 0's nodes
  // and fields; the row, its last node and last field become current.
  // Returns the position, -1 when there is no row 0.
  int AddGraphLikeFirst();
  // Inserts a row without nodes before the row of external index
  // ExternalIndex (appends when there is no such row); renumbers. Returns
  // the new row's position.
  int InsertGraph(int ExternalIndex, const QString& Name, TTupleVisibility TupleVisibility,
                  TTupleStatus TupleStatus);
  // Removes a row and renumbers; the current row becomes the same position,
  // or the new last row (-1 when none is left).
  void DeleteGraph(int InternalIndex);
  // Exchanges the status, visibility and nodes of two rows (names and
  // iterations stay with the positions); the current row ends on the last row.
  void SwapGraph(int Index, int Index2);
  // As SwapGraph, but leaves the visible-row list and the cursor alone, so a
  // sort can exchange many rows: call RebuildVisibleList after the last.
  void ExchangeGraphs(int Index, int Index2);
  // The visible-row list made again from the rows' visibility.
  void RebuildVisibleList();

  // Appends a node to the current row, makes it current, returns its index.
  int AddNode(const QString& Name);
  void DeleteNode(int Index);
  // Appends a field to the current node, makes it current, returns its index.
  int AddData(const QString& Name, const QString& Value);
  void DeleteData(int Index);

  // The value of the current field.
  void SetData(const QString& AValue);
  // Every field DataName of every node NodeName of every row GraphName (all
  // compared case-insensitively) gets the value.
  void SetData(const QString& GraphName, const QString& NodeName, const QString& DataName,
               const QString& AValue);
  void SetGraphIteration(int Index, int Iteration);
  void SetGraphName(int Index, const QString& Name);
  void SetTupleStatus(int Index, TTupleStatus TupleStatus);
  // Hiding takes the row out of the external numbering, showing puts it back.
  void SetTupleVisibility(int AInteger, TTupleVisibility TupleVisibility);

  TGraphRec GetGraph(int Index) const;
  TNodeRec GetNode(int Index) const;               // of the current row
  TDataRec GetData(int DataIndex) const;           // current row and node
  TDataRec GetData(int NodeIndex, int DataIndex) const;  // current row
  TDataRec GetData(int GraphIndex, int NodeIndex, int DataIndex) const;
  TDataRec GetData() const;                        // the current field

  // Position of the first row with exactly that name; -1 when none.
  int GetGraphByName(const QString& Name) const;
  // Index of the first node of the current row with exactly that name; -1
  // when none or without a current row.
  int GetNodeByName(const QString& Name) const;
  // "field", "node.field" or "row.node.field": moves the cursor to the row
  // and node named and returns the index of the field (its name compared
  // case-insensitively); -1 when not found (the cursor stays where the
  // look-ups put it).
  int GetDataByName(const QString& Name);

  int GraphCount() const { return FGraphs.size(); }
  int NodeCount() const;  // current row
  int DataCount() const;  // current node
  int ExternalGraphCount() const { return FInternalIDList.size(); }
  // The position of the visible row with that external index; -1 outside.
  int GetInternalIndex(int ExternalIndex) const;

  // Direct read access for the writers of the text form.
  const QList<TGraphRec>& Graphs() const { return FGraphs; }

 private:
  void Renumber();
  TNodeRec* CurrentNodeRec();
  TGraphRec* CurrentGraphRec();

  int FCurrentData = 0;
  int FCurrentNode = 0;
  int FCurrentGraph = 0;
  QList<TGraphRec> FGraphs;
  QString FName;
  QList<int> FInternalIDList;  // positions of the visible rows, ascending
};

// The dataset text: <dataset name="..."><graph iteration=".." name=".."
// tuplestatus=".." visibility=".."><node name=".."><data name="..">value
// </data></node></graph></dataset> on one line. With Escape the field values
// are XML-escaped; names are never escaped.
QString VarModelToText(const TVarModel* Model, bool Escape = false);
// Parses dataset text; nullptr when the text is not dataset text.
std::unique_ptr<TVarModel> TextToVarModel(const QString& S);
// A deep copy without the name; rows renumbered. nullptr for nullptr.
std::unique_ptr<TVarModel> CopyVarModel(const TVarModel* Model);

// One visible row per in-path iteration of the case graph, each named
// RowName, with its nodes and current values; nullptr (logged) when the case
// has no such graph.
std::unique_ptr<TVarModel> GraphToDataset(TDataCase* ACase, const QString& GraphName,
                                          const QString& RowName);
// An empty one-row skeleton of the case graph's layout, nested dataset
// variables filled with their own skeletons; nullptr without such a graph.
std::unique_ptr<TVarModel> CaseGraphToVarModel(TDataCase* ACase, const QString& Name, int Depth = 0);

// The internal index of visible row Row; a row past the end gives the last
// visible row (-1 when there is none) and PastEnd tells how far past
// (Row - visible count + 1; 0 inside). A nullptr model gives 0.
int RowToGraphIndex(const TVarModel* Model, int Row);
int RowToGraphIndex(const TVarModel* Model, int Row, int& PastEnd);
