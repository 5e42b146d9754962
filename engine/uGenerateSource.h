#pragma once
// Writes model-language source back from a syntax tree, in one fixed layout:
// a whole model, one node (for the debugger window) or one statement on one
// line, and checks that what it wrote parses again.
#include <QList>
#include <QString>
#include <QStringList>

#include "uSourceTree.h"

// Where a node's "  node" line stands in the printed source.
struct TNodePosition {
  QString Name;  // graph name + "/" + node name
  int Line = 0;  // index in Source
};

class TPrettyprinter {
 public:
  TPrettyprinter() = default;

  // The tree to print; not owned.
  TSourceTreeNodes* sourcetree() const { return FSourceTree; }
  void setsourcetree(TSourceTreeNodes* value) { FSourceTree = value; }
  QStringList& Source() { return FSource; }
  const QString& errorstr() const { return FErrorStr; }
  // Optional, not owned: when set, every node written adds its position.
  QList<TNodePosition>* NodePositionList() const { return FNodePositionList; }
  void SetNodePositionList(QList<TNodePosition>* value) { FNodePositionList = value; }

  // Clears Source and writes the whole model from the tree's first node.
  void Execute();
  // Appends the lines of one "node" tree node to Source.
  void WriteNode(const TSourceTreeNode* ANode);
  // Appends a statement or the statements of a "Statements" node, each
  // indented by two more spaces than AIndent.
  void WriteStatements(const TSourceTreeNode* ANode, const QString& AIndent);
  // The text of an expression; empty for a node that is no expression.
  QString WriteExpression(const TSourceTreeNode* ANode) const;
  // One statement on one line, without its final ";". Empties Source.
  QString WriteASingleStatement(const TSourceTreeNode* ANode);
  // Parses Source again: errorstr becomes "validate ok " or the first error.
  void Validate();

 private:
  void WriteStatement(const TSourceTreeNode* ANode, const QString& AIndent);
  void WriteIf(const TSourceTreeNode* ANode, const QString& AIndent);
  // Writes a branch of an if statement; answers whether it wrote a line.
  bool WriteBranch(const TSourceTreeNode* ABranch, const QString& AIndent);
  QString ParameterList(const TSourceTreeNode* AParameters, const QString& ASeparator) const;

  TSourceTreeNodes* FSourceTree = nullptr;
  QStringList FSource;
  QString FErrorStr;
  QList<TNodePosition>* FNodePositionList = nullptr;
  QString FCurrentGraphName;
};
