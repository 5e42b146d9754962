#pragma once
// The model compiler: model source text and a small text file of groups,
// interfaces and descriptions become the stored tree, initial case,
// environment and interface groups of a model file. The conventions it
// follows are written down in docs/engine-file-conventions.md; the loader
// and the interpreter rely on exactly them.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "dmGroups.h"
#include "uDataCase.h"
#include "uSourceTree.h"
#include "uStateIOStream.h"

class TModelCompiler {
 public:
  TModelCompiler();
  ~TModelCompiler();
  TModelCompiler(const TModelCompiler&) = delete;
  TModelCompiler& operator=(const TModelCompiler&) = delete;

  // Compiles; false when Errors() holds at least one line
  // ("<file>:<line>: <message>"). The names only label the messages.
  bool Compile(const QStringList& Source, const QString& GroupsText,
               const QString& SourceName = QStringLiteral("model"),
               const QString& GroupsName = QStringLiteral("groups"));
  // Reads both files (UTF-8) and compiles them.
  bool CompileFiles(const QString& SourceFile, const QString& GroupsFile);
  // Writes the compiled model to FileName (".mdl", or ".mdlwf" for a
  // workflow model); raises on failure, leaving an old file as it was.
  void Save(const QString& FileName);

  const QStringList& Errors() const { return FErrors; }
  // Things compiled other than written (a text cut to its longest form);
  // the compilation still succeeds.
  const QStringList& Warnings() const { return FWarnings; }
  const QStringList& Source() const { return FSource; }
  TSourceTreeNodes* Tree() const { return FTree.get(); }
  TDataCase* Case() const { return FCase.get(); }
  TmodGroups* Groups() const { return FGroups.get(); }
  // Holds the environment: styles, enumerations and descriptions.
  TStateIOStream* Stream() const { return FStream.get(); }

 private:
  struct TVariable {
    QString Name;  // lower case, as in the tree
    int Index = -1;
    bool IsDataset = false;
    QString TypeGraph;  // a dataset variable's type graph, lower case
    int Line = 0;
  };
  struct TNodeInfo {
    QString Name;
    TSourceTreeNode* Tree = nullptr;
    TSourceTreeNode* Statements = nullptr;
    QList<TVariable> Variables;
    int Graph = -1;  // position in FGraphs
    TNode* CaseNode = nullptr;
  };
  struct TGraphInfo {
    QString Name;
    TSourceTreeNode* Tree = nullptr;
    QList<int> Nodes;  // positions in FNodes
  };

  void Reset();
  bool ParseSource();
  // Reads the source as the scanner will, to name in plain words what would
  // otherwise end as a bare "syntax error": a text literal never closed, a
  // name too long for the scanner; and warns of literals the scanner cuts.
  bool CheckSourceText();
  void CollectDeclarations();
  void CheckDeclarations();
  void ResolveNames();
  void ResolveStatement(TSourceTreeNode* Statement, int Node);
  void ResolveExpression(TSourceTreeNode* Expression, int Node);
  void ResolveDesignator(TSourceTreeNode* Designator, int Node);
  void ResolveTarget(TSourceTreeNode* Target, int Node);
  // The variable a name means when read from Node; nullptr and an error
  // when it is ambiguous.
  const TVariable* FindVariable(const QString& Name, int Node, TSourceTreeNode* At);
  const TVariable* OwnVariable(const QString& Name, int Node) const;
  int GraphIndexByName(const QString& Name) const;
  int NodeIndexByName(const QString& Name, int Graph) const;
  static TSourceTreeNode* Leaf(TSourceTreeNode* Identifier);
  void SetLeaf(TSourceTreeNode* Identifier, int Index);
  void BuildEnvironment();
  void BuildCase();
  void ReadGroupsText(const QString& Text);
  void CheckAskTargets();
  // Reads a picture for the interface; the kind comes from the extension.
  void ReadMedia(int Line, TUIInterface* Interface, const QString& FileName);
  void Error(TSourceTreeNode* At, const QString& Message);
  void GroupsError(int Line, const QString& Message);

  QString FSourceName;
  QString FGroupsName;
  QStringList FErrors;
  QStringList FWarnings;
  QStringList FSource;
  std::unique_ptr<TSourceTreeNodes> FTree;
  std::unique_ptr<TStateIOStream> FStream;
  std::unique_ptr<TDataCase> FCase;
  std::unique_ptr<TmodGroups> FGroups;
  QString FModelName;
  QList<TGraphInfo> FGraphs;
  QList<TNodeInfo> FNodes;
  // Data items asked by IO statements: source index and where.
  QList<QPair<int, TSourceTreeNode*>> FAsked;
  // What the groups text declares.
  QString FVersion;
  QHash<QString, std::shared_ptr<TDataDescription>> FDescriptionsByName;  // lower case
  QHash<QString, std::shared_ptr<TEnumeration>> FEnumerationsByName;      // lower case
  QHash<int, std::shared_ptr<TDataDescription>> FVariableTypes;          // by data index
};
