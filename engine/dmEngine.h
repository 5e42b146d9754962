#pragma once
// The statement interpreter: runs a model's syntax tree against one case
// until a statement needs an answer the case does not hold yet (an interface
// statement) or the outermost graph is finished. Every position lives in the
// case (current graph, current node, each node's statement index), so a run
// resumes exactly where the previous one stopped.
#include <QString>

#include "uExpression.h"

class TData;
class TDataCase;
class TGraph;
class TNode;
class TSourceTreeNode;
class TSourceTreeNodes;
class TmodInterfaces;

enum TEngineRequest { erSetData, erGetData, erSetState, erEnd, erNextNode };

class TmodEngine {
 public:
  TmodEngine();
  ~TmodEngine();
  TmodEngine(const TmodEngine&) = delete;
  TmodEngine& operator=(const TmodEngine&) = delete;

  // Binds the tree (its reference counter is raised) and the case.
  bool Start(TSourceTreeNodes* SourceTree, TDataCase* Datacase);
  // Runs until an item needs an answer (erGetData) or the model has ended
  // (erEnd). Engine errors end the run as exceptions.
  bool Run();
  // Runs towards a node: back to its first screen when it is in the path,
  // otherwise on without screens until it is reached.
  void Runto(TNode* Anode);
  // Lowers the tree's reference counter (once per start).
  void Stop();

  TEngineRequest RequestState() const { return FRequestState; }
  bool IsProceeding() const { return FProceedNodeIndex != 0; }
  TSourceTreeNodes* SourceTree() const { return FSourceTree; }
  void SetSourceTree(TSourceTreeNodes* value) { FSourceTree = value; }
  TmodInterfaces* ModInterfaces() const { return FModInterfaces; }
  void SetModInterfaces(TmodInterfaces* value) { FModInterfaces = value; }
  TQvExternalMethods& ExternalMethods() { return FExpression.ExternalMethods(); }
  TQvExternalMethods& GetExternalMethods() { return ExternalMethods(); }
  Texpression& Expression() { return FExpression; }
  TDataCase* Datacase() const { return FDatacase; }
  // Statements executed in the current (or last) run.
  int StatementCounter() const { return FStatementCounter; }

 private:
  // True when the graph has finished.
  bool RunGraph(TGraph* Graph);
  // True when the node has completed.
  bool RunNode(TNode* Node);
  bool RunStatements(TSourceTreeNode* Statement, TNode* Node);
  void ExecuteStatement(TSourceTreeNode* Statement, TNode* Node);
  TSourceTreeNode* NextStatement(TSourceTreeNode* Statement);

  void ExecuteJump(TSourceTreeNode* Statement, TSourceTreeNode* Flow, TNode* Node);
  void ExecuteCall(TSourceTreeNode* Statement, TSourceTreeNode* Flow, TNode* Node);
  void ExecuteIterate(TSourceTreeNode* Statement, TSourceTreeNode* Flow, TNode* Node);
  void ExecuteCallNext(TSourceTreeNode* Statement, TSourceTreeNode* Flow, TNode* Node);
  void ExecuteProceed(TSourceTreeNode* Flow, TNode* Node);
  void ExecuteInterface(TSourceTreeNode* Statement, TNode* Node);
  void ExecuteAssignment(TSourceTreeNode* Statement, TNode* Node);
  void ExecuteProcedure(TSourceTreeNode* Statement);
  void AssignDatasetCell(TSourceTreeNode* Statement, TData* Data, TSourceTreeNode* RowExpression,
                         const QString& NodeName, const QString& DataName, const QString& Value);
  // Appends Count empty rows of the dataset's type graph.
  void AddDatasetRows(TData* Data, TVarModel* Model, int Count);

  // Makes a called graph current, coming back to the calling one.
  void SwitchToGraph(TGraph* Called, TGraph* Caller);
  // Undoes the path back to where the node was entered for the first time
  // (its first screen when it has one).
  void JumpBackToNode(TNode* Target);
  bool IsNodeInPath(const TNode* Target) const;
  // An interface statement whose item has been answered.
  bool IsAnsweredQuestion(TSourceTreeNode* Statement, TNode* Node) const;
  QString CalledFromText();
  // The data item of the node an assignment or interface statement names.
  TData* StatementData(TSourceTreeNode* Statement, TSourceTreeNode* Identifier, TNode* Node);
  int StatementIndex(const TSourceTreeNode* Statement) const;
  QString Location() const;

  TEngineRequest FRequestState = erSetData;
  bool FStatementSuspend = false;
  bool FNodeSuspend = false;
  bool FEngineSuspend = false;
  bool FGraphSuspend = false;
  Texpression FExpression;
  TDataCase* FDatacase = nullptr;
  TSourceTreeNodes* FSourceTree = nullptr;
  int FProceedNodeIndex = 0;
  TmodInterfaces* FModInterfaces = nullptr;
  int FStatementCounter = 0;
  bool FTreeReferenced = false;
  // The value of the condition of the repeat statement executed last.
  QString FRepeatCondition;
};
