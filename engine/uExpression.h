#pragma once
// The expression evaluator of the interpreter: computes the value of an
// expression subtree of the model's syntax tree. Every value is text:
// booleans "1" and "0", numbers with "." as decimal separator, dates
// "d-M-yyyy", datasets as dataset text. Built-in functions come from the
// evaluator's own method registry; the dataset filters select and
// indexselect are its own.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "uCompat.h"
#include "uEngineErrors.h"
#include "uQvExternalMethods.h"

class TDataCase;
class TSourceTreeNode;
class TVarModel;

// Integer division (DIV, MOD) by zero, and "/" by a zero written otherwise
// than "0": errors without a number that end the run.
CALVANE_DECLARE_EXCEPTION(EDivByZero, EEngineError)
CALVANE_DECLARE_EXCEPTION(EZeroDivide, EEngineError)

class Texpression {
 public:
  Texpression();
  ~Texpression();
  Texpression(const Texpression&) = delete;
  Texpression& operator=(const Texpression&) = delete;

  // Evaluates the subtree and returns its value; the stack is left as it
  // was found.
  QString DoExpression(TSourceTreeNode* ANode);

  void push(const QString& Value);
  // The value pushed last, removed; empty on an empty stack.
  QString pop();

  // The dataset filters: select(dataset, condition) keeps the rows whose
  // condition is "1"; indexselect(dataset.node.data, value) keeps the rows
  // whose cell equals the value. Each pushes the filtered dataset text.
  void function_select(TSourceTreeNode* AFunction);
  void function_indexselect(TSourceTreeNode* AFunction);

  TQvExternalMethods& ExternalMethods() { return FExternalMethods; }
  // "." decimals, "," thousands, "-" dates in "d-M-yyyy", ":" times.
  const TFormatSettings& FormatSettings() const { return FFormatSettings; }
  TDataCase* datacase() const { return Fdatacase; }
  void setDatacase(TDataCase* value) { Fdatacase = value; }
  // The dataset row addressed; -1 for none.
  int Datasetiteration() const { return FDatasetiteration; }
  // The variable-access node read last.
  TSourceTreeNode* SourceNode() const { return FSourceNode; }

  // The result of a binary operator on two texts (node kind of the
  // operator); exposed for the table tests.
  QString Operate(int NodeType, const QString& L, const QString& R);

 private:
  void Evaluate(TSourceTreeNode* Node, int Depth);
  // Reads a variable reference: a variable, dataset fields and indexes.
  void PushReference(TSourceTreeNode* Node, int Depth);
  void PushVariable(TSourceTreeNode* VariableAccess, const QString& NodeName, const QString& DataName);
  bool ReadDatasetField(TVarModel* Model, const QString& NodeName, const QString& DataName, QString& Value) const;
  void CallFunction(TSourceTreeNode* AFunction, int Depth);
  // The data item a dataset filter works on.
  class TData* FindDatasetItem(int SourceIndex);
  double ReadNumber(const QString& Text) const;
  QString Location() const;

  TSourceTreeNode* FSourceNode = nullptr;
  std::vector<QString> FValueStack;
  TVarModel* varmodel = nullptr;
  TFormatSettings FFormatSettings;
  bool Fselecting = false;
  int FDatasetiteration = -1;
  TDataCase* Fdatacase = nullptr;
  TQvExternalMethods FExternalMethods;
};

// The text of the leaf that ends the chain of first children of Node (an
// identifier's name or, after compilation, its index); empty for nullptr.
QString LeafText(const TSourceTreeNode* Node);
// The first snVariable_access at or below Node, following first children and
// the operand of an expression; nullptr when there is none.
TSourceTreeNode* FirstVariableAccess(TSourceTreeNode* Node);
