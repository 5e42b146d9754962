/*
 * Evaluates a parsed expression tree to one text. DoExpression starts Evaluate, which walks the
 * tree recursively and passes values over a shared stack: operands push a text, operators pop
 * theirs and push the result. Numbers, dates and truth values are texts too, so Operate decides
 * for each operator how to read them. References go through PushReference and PushVariable to the
 * data case, with FDatasetiteration as the dataset row and Fselecting set while a select condition
 * runs. The two select functions return a filtered copy of a dataset as text.
 */
#include "uExpression.h"

#include <cmath>
#include <limits>

#include "qvlib.h"
#include "uDataCase.h"
#include "uEngineLog.h"
#include "uSourceTree.h"
#include "uVarModel.h"

namespace {

// Truth values are the same texts as the numbers 1 and 0, so the outcome of a comparison can be
// used in a calculation; kFalse also serves as numeric zero in Operate.
const QString kTrue = QStringLiteral("1");
const QString kFalse = QStringLiteral("0");

// A null node is of no kind, which lets the loops down a reference chain stop at a missing child
// without a separate test.
bool IsKind(const TSourceTreeNode* node, TSourceTreeNodeType kind) { return node && node->NodeType() == kind; }

bool IsReferenceKind(const TSourceTreeNode* node) {
  return IsKind(node, snVariable_access) || IsKind(node, snIndexed_variable) || IsKind(node, snField_designator);
}

// The integer a model expects from a text: its truncated number, or the
// fallback when the text is not a number.
int IndexValue(const QString& text, int fallback, const TFormatSettings& settings) {
  double value;
  if (!IsPointFloatText(text) || !TryStrToFloat(text, value, settings) || !std::isfinite(value)) return fallback;
  // Converting a double outside the range of int is undefined, so such values take the fallback;
  // the two limits themselves are excluded as well.
  if (value >= double(std::numeric_limits<int>::max()) || value <= double(std::numeric_limits<int>::min()))
    return fallback;
  return int(std::trunc(value));
}

// A truncated integer operand of DIV and MOD.
bool TruncToInt64(double value, qint64& result) {
  // 9.2e18 lies just below the largest qint64 (about 9.22e18), so the conversion below cannot
  // overflow.
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return false;
  result = qint64(std::trunc(value));
  return true;
}

}  // namespace

// Follows the first children down to a node without children and returns its text; a null node
// gives the empty text.
QString LeafText(const TSourceTreeNode* Node) {
  if (!Node) return QString();
  while (Node->Count() > 0) Node = Node->GetItem(0);
  return Node->AText();
}

// Looks only along the first children, so a variable that occurs in an index, which is a second
// child, is not found. Returns null when the chain ends without a variable.
TSourceTreeNode* FirstVariableAccess(TSourceTreeNode* Node) {
  while (Node) {
    if (Node->NodeType() == snVariable_access) return Node;
    Node = Node->GetItem(0);
  }
  return nullptr;
}

// Fixes the formats so that an expression gives the same result whatever the regional settings of
// the machine: a decimal point and dates with the day first.
Texpression::Texpression() {
  FFormatSettings.DecimalSeparator = QLatin1Char('.');
  FFormatSettings.ThousandSeparator = QLatin1Char(',');
  FFormatSettings.DateSeparator = QLatin1Char('-');
  FFormatSettings.TimeSeparator = QLatin1Char(':');
  FFormatSettings.ListSeparator = QLatin1Char(';');
  FFormatSettings.ShortDateFormat = QStringLiteral("d-M-yyyy");
  FFormatSettings.LongDateFormat = QStringLiteral("d mmmm yyyy");
  FFormatSettings.ShortTimeFormat = QStringLiteral("h:mm");
  FFormatSettings.LongTimeFormat = QStringLiteral("h:mm:ss");
  FFormatSettings.TimeAMString.clear();
  FFormatSettings.TimePMString.clear();
  FFormatSettings.CurrencyFormat = 2;
  FFormatSettings.NegCurrFormat = 11;
  FFormatSettings.CurrencyDecimals = 2;
  // A starting capacity, not a limit.
  FValueStack.reserve(32);
}

Texpression::~Texpression() = default;

void Texpression::push(const QString& Value) { FValueStack.push_back(Value); }

// An empty stack yields the empty text, so an operator whose operand left no value still works,
// with an empty operand.
QString Texpression::pop() {
  if (FValueStack.empty()) return QString();
  QString value = std::move(FValueStack.back());
  FValueStack.pop_back();
  return value;
}

QString Texpression::DoExpression(TSourceTreeNode* ANode) {
  // Only values above this mark belong to this call. Restoring the size at the end, also after an
  // exception, keeps leftovers out of the next evaluation.
  const size_t base = FValueStack.size();
  try {
    Evaluate(ANode, 0);
  } catch (...) {
    FValueStack.resize(base);
    throw;
  }
  QString result = FValueStack.size() > base ? pop() : QString();
  FValueStack.resize(base);
  return result;
}

QString Texpression::Location() const { return Fdatacase ? Fdatacase->CurrentRunningLoc() : QStringLiteral("unkown"); }

// Operate calls this after IsPointFloatText has accepted the text; a text that still cannot be
// read raises an error that names the running location.
double Texpression::ReadNumber(const QString& Text) const {
  double value;
  if (!TryStrToFloat(Text, value, FFormatSettings))
    throw EEngineError(QStringLiteral("%1; het getal '%2' kan niet worden gelezen").arg(Location(), Text));
  return value;
}

// Operands and function calls are handled in the first switch and return at once, because they
// treat their children in their own way. The other kinds evaluate their children first and are
// then applied to the values left on the stack. A null node pushes nothing.
void Texpression::Evaluate(TSourceTreeNode* Node, int Depth) {
  if (!Node) return;
  // Stops a very deep tree with a normal engine error before the recursion can exhaust the
  // program's stack.
  if (Depth > kMaxExpressionDepth)
    throw EEngineError(QStringLiteral("%1; expressie is te diep genest").arg(Location()));
  switch (Node->NodeType()) {
    case snVariable_access:
    case snIndexed_variable:
    case snField_designator:
      PushReference(Node, Depth);
      return;
    case snFunction:
      CallFunction(Node, Depth);
      return;
    case snPointer:
      push(LeafText(Node));
      return;
    case snUnsigned_number:
    case snConstantstring: {
      const TSourceTreeNode* value = Node->GetItem(0);
      push(value ? value->AText() : QString());
      return;
    }
    case sn_NIL:
      // NIL stands for no value: the empty text.
      push(QString());
      return;
    default: break;
  }

  // For 2+3*4 this leaves 2, 3 and 4 on the stack in turn; the multiplication replaces 3 and 4 by
  // 12, then the addition replaces 2 and 12 by 14. A kind without a case below simply leaves its
  // children's values in place.
  for (TSourceTreeNode* child : Node->ChildList()) Evaluate(child, Depth + 1);

  switch (Node->NodeType()) {
    // Negation works on the text: "-5" becomes "5", "5" becomes "-5", and an empty value stays
    // empty.
    case snFactor: {
      QString value = pop();
      if (!value.isEmpty()) {
        if (value.startsWith(QLatin1Char('-')))
          value.remove(0, 1);
        else
          value.prepend(QLatin1Char('-'));
      }
      push(value);
      break;
    }
    case sn_NOT:
      // Whatever differs from "1" counts as false, so NOT of an empty text gives "1".
      push(pop() == kTrue ? kFalse : kTrue);
      break;
    case snPlus: case snMinus: case snMultiply: case snDivide: case snDIV: case snMOD:
    case sn_EQUAL: case sn_NOTEQUAL: case sn_LT: case sn_GT: case sn_LE: case sn_GE:
    case snAND: case snOR: {
      // The right operand was pushed last and so comes off first; swapping these two lines would
      // reverse subtraction, division and the ordering comparisons.
      const QString right = pop();
      const QString left = pop();
      push(Operate(Node->NodeType(), left, right));
      break;
    }
    default: break;
  }
}

// Computes one binary operator on two texts. The operands are treated as numbers only when both
// look like one; otherwise each operator has its own rule for texts.
QString Texpression::Operate(int NodeType, const QString& L, const QString& R) {
  const bool numbers = IsPointFloatText(L) && IsPointFloatText(R);
  const auto number = [this](double v) { return FloatToStr(v, FFormatSettings); };
  // Tries numbers first, then dates, then plain text. "10" < "9" is therefore false, whereas "10a"
  // < "9a" is true because it compares character by character.
  const auto ordered = [&](auto compareNumbers, auto compareOther) -> QString {
    if (numbers) return compareNumbers(ReadNumber(L), ReadNumber(R)) ? kTrue : kFalse;
    TDateTime dl, dr;
    if (TryStrToDate(L, dl, FFormatSettings) && TryStrToDate(R, dr, FFormatSettings))
      return compareNumbers(dl, dr) ? kTrue : kFalse;
    return compareOther(QString::compare(L, R, Qt::CaseSensitive)) ? kTrue : kFalse;
  };

  switch (NodeType) {
    case snPlus:
      // "2" and "3" give "5", but "2" and "a" give "2a".
      return numbers ? number(ReadNumber(L) + ReadNumber(R)) : L + R;
    case snMinus: {
      if (numbers) return number(ReadNumber(L) - ReadNumber(R));
      if (EngineLogOn(ltEngine)) GlobalLog->AddLog(ltEngine, QStringLiteral("Expression substract:") + L + QStringLiteral(" - ") + R);
      if (R.isEmpty()) return L;
      QString result = L;
      // Subtracting texts removes every occurrence of the right one: "banana" - "an" gives "ba".
      return result.remove(R, Qt::CaseSensitive);
    }
    case snMultiply: {
      // An empty operand counts as zero here, so an empty text times "5" gives "0" and an empty
      // text times "abc" gives the empty text.
      const QString left = L.isEmpty() ? kFalse : L;
      const QString right = R.isEmpty() ? kFalse : R;
      const bool leftNumber = IsPointFloatText(left);
      const bool rightNumber = IsPointFloatText(right);
      if (leftNumber && rightNumber) return number(ReadNumber(left) * ReadNumber(right));
      if (!leftNumber && !rightNumber) return L;
      const QString& text = leftNumber ? right : left;
      // A text times a number repeats the text, in either order, with the number truncated: "ab" *
      // "2.9" gives "abab". Zero or a negative number gives the empty text.
      const double times = std::trunc(ReadNumber(leftNumber ? left : right));
      if (!(times > 0) || text.isEmpty()) return QString();
      // The length is computed as a double, so a huge factor cannot overflow before the limit is
      // tested. A text of 20 characters may be repeated 500000 times at most.
      if (times * double(text.size()) > double(kMaxRepeatedTextLength))
        throw EEngineError(QStringLiteral("%1; de tekst wordt te lang (%2 keer '%3')")
                               .arg(Location(), number(times), text.left(20)));
      return text.repeated(qsizetype(times));
    }
    case snDivide: {
      if (!numbers) return L;
      // A divisor written exactly as "0" is logged and leaves the left operand as the result; any
      // other text that reads as zero throws below.
      if (R == kFalse) {
        GlobalLog->AddLog(ltError, QString::fromLatin1(SDivisionByZero));
        return L;
      }
      const double divisor = ReadNumber(R);
      if (divisor == 0) throw EZeroDivide(QStringLiteral("Floating point division by zero"));
      return number(ReadNumber(L) / divisor);
    }
    case snDIV:
    case snMOD: {
      if (!numbers) return L;
      qint64 a, b;
      // Both operands are truncated before dividing: "7.9" DIV "2" gives 3 and MOD gives 1. The
      // result also rounds toward zero, so -7 DIV 2 is -3 with remainder -1.
      if (!TruncToInt64(ReadNumber(L), a) || !TruncToInt64(ReadNumber(R), b))
        throw EEngineError(QStringLiteral("%1; getal buiten bereik in %2 %3 %4")
                               .arg(Location(), L, NodeType == snDIV ? QStringLiteral("DIV") : QStringLiteral("MOD"), R));
      // Tested after truncation, so a divisor such as "0.4" also ends here.
      if (b == 0) throw EDivByZero(QString::fromLatin1(SDivisionByZero));
      if (b == -1) return NodeType == snDIV ? number(-double(a)) : kFalse;  // no overflow at the lowest value
      return QString::number(NodeType == snDIV ? a / b : a % b);
    }
    // Equality compares the exact texts, unlike the ordering operators: "1.0" and "1" are not
    // equal.
    case sn_EQUAL: return L == R ? kTrue : kFalse;
    case sn_NOTEQUAL: return L != R ? kTrue : kFalse;
    case sn_LT: return ordered([](double a, double b) { return a < b; }, [](int c) { return c < 0; });
    case sn_GT: return ordered([](double a, double b) { return a > b; }, [](int c) { return c > 0; });
    case sn_LE: return ordered([](double a, double b) { return a <= b; }, [](int c) { return c <= 0; });
    case sn_GE: return ordered([](double a, double b) { return a >= b; }, [](int c) { return c >= 0; });
    // Both sides were already evaluated by Evaluate, so AND and OR never skip the right one. An
    // operand is true only when it is exactly "1".
    case snAND: return L == kTrue && R == kTrue ? kTrue : kFalse;
    case snOR: return L == kTrue || R == kTrue ? kTrue : kFalse;
    default: return QString();
  }
}

// Splits a reference into its variable, field names and index, then reads it for the right row.
// For dataset.node.data the outermost tree node holds "data", so prepending the steps yields the
// names in reading order: node, then data.
void Texpression::PushReference(TSourceTreeNode* Node, int Depth) {
  // The reference is a chain through the first children: field designators
  // (a field name each) and indexed variables (an index each) down to the
  // variable itself.
  struct TStep {
    bool IsField;
    TSourceTreeNode* Node;
  };
  QList<TStep> steps;  // innermost first
  TSourceTreeNode* current = Node;
  while (IsKind(current, snField_designator) || IsKind(current, snIndexed_variable)) {
    steps.prepend({current->NodeType() == snField_designator, current});
    current = current->GetItem(0);
  }
  if (!IsKind(current, snVariable_access)) {
    // Not a shape the grammar makes; read as nothing.
    push(QString());
    return;
  }

  QStringList fields;
  bool indexed = false;
  bool indexBeforeFields = false;
  int fieldsBeforeIndex = 0;
  QString indexValue;
  for (const TStep& step : steps) {
    if (step.IsField) {
      fields.append(LeafText(step.Node->GetItem(1)));
      continue;
    }
    // Every index is evaluated (in order); the last one addresses the row.
    const size_t base = FValueStack.size();
    Evaluate(step.Node->GetItem(1), Depth + 1);
    // An index expression that leaves no value counts as the empty text, which IndexValue later
    // replaces by the fallback.
    indexValue = FValueStack.size() > base ? pop() : QString();
    FValueStack.resize(base);
    // The position among the field names is taken from the first index, although the value used is
    // that of the last one.
    if (!indexed) {
      indexBeforeFields = fields.isEmpty();
      fieldsBeforeIndex = int(fields.size());
    }
    indexed = true;
  }

  if (!indexed) {
    PushVariable(current, fields.value(0), fields.value(1));
    return;
  }

  const int saved = FDatasetiteration;
  if (fields.isEmpty()) {
    // variable[index]: the dataset with only the row of that external index.
    FSourceNode = current;
    const int index = LeafText(current).toInt();
    TData* data = Fdatacase ? Fdatacase->GetData(index, -1, false) : nullptr;
    // The rows are deleted from a model newly built from the text, so the stored dataset keeps all
    // of its rows.
    std::unique_ptr<TVarModel> model = data ? TextToVarModel(data->Value()) : nullptr;
    if (model) {
      const int keep = model->GetInternalIndex(IndexValue(indexValue, 0, FFormatSettings));
      // Goes backwards so that a deletion does not shift the rows still to be visited. With 4 rows
      // and keep 1 it deletes 3, 2 and 0; a negative keep matches no row, so all are deleted.
      for (int row = model->GraphCount() - 1; row >= 0; --row)
        if (row != keep) model->DeleteGraph(row);
      push(VarModelToText(model.get()));
    } else {
      push(QString());
    }
  } else {
    // dataset[row].node.data and dataset.node.data[row] address a row
    // (0 when the index is no number); dataset.node[row] -1 then.
    const int fallback = (!indexBeforeFields && fieldsBeforeIndex == 1) ? -1 : 0;
    FDatasetiteration = IndexValue(indexValue, fallback, FFormatSettings);
    PushVariable(current, fields.value(0), fields.value(1));
  }
  // PushVariable resets the row to -1 outside a select, and inside one the rest of the condition
  // still needs the row that select had set.
  FDatasetiteration = saved;
}

// Pushes exactly one value for a variable, unless its index text is not an integer, which raises
// E1006. A dataset gives the named field, or its whole text when that field cannot be read; a
// plain variable gives its value.
void Texpression::PushVariable(TSourceTreeNode* VariableAccess, const QString& NodeName, const QString& DataName) {
  FSourceNode = VariableAccess;
  const QString indexText = LeafText(VariableAccess);
  bool ok = false;
  const int index = indexText.toInt(&ok);
  if (!ok) RaiseEngineError(TEngineError::E1006, Location(), VariableAccess->Index());

  QString value;
  if (Fdatacase) {
    TGraph* graph = Fdatacase->CurrentGraph();
    TData* data = Fdatacase->GetData(index, graph ? graph->Iteration() : 0, false);
    TVarModel* model = data ? data->VarModel() : nullptr;
    if (model) {
      varmodel = model;
      // Without a readable field the whole dataset is the value, but one whose external row count
      // is zero gives the empty text.
      if (!ReadDatasetField(model, NodeName, DataName, value))
        value = model->ExternalGraphCount() > 0 ? data->Value() : QString();
    } else if (data) {
      // During a select FDatasetiteration counts the rows of the dataset being filtered, so it
      // must not choose the iteration of a plain variable; the value already found is used.
      if (Fselecting) {
        value = data->Value();
      } else {
        TData* other = Fdatacase->GetData(index, FDatasetiteration, false);
        if (other) value = other->Value();
      }
    } else {
      TData* other = Fdatacase->GetData(index, FDatasetiteration, false);
      if (other)
        value = other->Value();
      else if (Fdatacase->GetGraphBySourceIndex(index, 0))
        value = indexText;  // a graph named as an argument stands for its index
    }
  }
  push(value);
  // An iteration applies to one reference only. While selecting it stays, because a condition may
  // read several fields of the same row.
  if (!Fselecting) FDatasetiteration = -1;
}

bool Texpression::ReadDatasetField(TVarModel* Model, const QString& NodeName, const QString& DataName,
                                   QString& Value) const {
  if (NodeName.isEmpty() || DataName.isEmpty()) return false;
  // -1 means that no row was chosen and reads external row 0; a negative internal index means that
  // there is no such row.
  const int row = Model->GetInternalIndex(FDatasetiteration == -1 ? 0 : FDatasetiteration);
  if (row < 0) return false;
  const TGraphRec& graph = Model->Graphs().at(row);
  for (const TNodeRec& node : graph.Nodes) {
    if (node.Name.compare(NodeName, Qt::CaseInsensitive) != 0) continue;
    for (const TDataRec& data : node.Datas) {
      if (data.Name.compare(DataName, Qt::CaseInsensitive) != 0) continue;
      Value = data.Value;
      return true;
    }
    // The first node with a matching name decides; a later node of the same name is not searched.
    return false;
  }
  return false;
}

void Texpression::CallFunction(TSourceTreeNode* AFunction, int Depth) {
  const QString name = LeafText(AFunction->GetItem(0));
  // Both select functions are handled before the arguments are evaluated, because they need the
  // unevaluated tree: select evaluates its condition once for each visible row.
  if (name == QLatin1String("select")) {
    function_select(AFunction);
    return;
  }
  if (name == QLatin1String("indexselect")) {
    function_indexselect(AFunction);
    return;
  }
  TSourceTreeNode* parameters = AFunction->GetItem(1);
  const int count = parameters ? parameters->Count() : 0;
  const size_t base = FValueStack.size();
  if (parameters)
    for (TSourceTreeNode* argument : parameters->ChildList()) Evaluate(argument, Depth + 1);

  // The values each argument left, the last argument first.
  QStringList arguments;
  arguments.reserve(count);
  while (FValueStack.size() > base) arguments.append(pop());

  TQvExternalMethod* method = FExternalMethods.Find(name, Fdatacase);
  // An unknown function does not stop the evaluation; it is logged and its value is the empty
  // text.
  if (!method) {
    GlobalLog->AddLogFmt(ltError, QStringLiteral("Searching external function %s but it cannot be found!!"), {name});
    push(QString());
    return;
  }
  if (EngineLogOn(ltEngine)) GlobalLog->AddLog(ltEngine, QStringLiteral("executing external function: ") + name);
  QString result;
  method->Execute(arguments, result);
  push(result);
}

// Searches from near to far: the current node, then the chosen iteration if there is one, then
// iteration 0. Returns null when none of them has the item.
TData* Texpression::FindDatasetItem(int SourceIndex) {
  if (!Fdatacase) return nullptr;
  const bool trace = EngineLogOn(ltDebug);
  TGraph* graph = Fdatacase->CurrentGraph();
  TNode* node = graph ? graph->CurrentNode() : nullptr;
  if (trace) GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Searching %d IN OWN NODE"), {SourceIndex});
  TData* data = node ? node->GetDataByIndex(SourceIndex) : nullptr;
  if (!data && FDatasetiteration != -1) {
    if (trace)
      GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Searching %d with iteration %d"), {SourceIndex, FDatasetiteration});
    data = Fdatacase->GetData(SourceIndex, FDatasetiteration, false);
  }
  if (!data) {
    if (trace) GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Searching %d without iteration"), {SourceIndex});
    data = Fdatacase->GetData(SourceIndex, 0, false);
  }
  return data;
}

// Filters a dataset by a condition. Rows that fail are made invisible in a copy rather than
// deleted, and the copy is pushed as text.
void Texpression::function_select(TSourceTreeNode* AFunction) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("function_select: starting"));
  TSourceTreeNode* parameters = AFunction->GetItem(1);
  TSourceTreeNode* datasetArgument = parameters ? parameters->GetItem(0) : nullptr;
  TSourceTreeNode* condition = parameters ? parameters->GetItem(1) : nullptr;
  const int index = LeafText(FirstVariableAccess(datasetArgument)).toInt();
  TData* data = FindDatasetItem(index);
  // The condition reads the original dataset, so hiding rows in the copy does not change the
  // numbering while the loop runs.
  std::unique_ptr<TVarModel> copy = data ? CopyVarModel(data->VarModel()) : nullptr;
  if (!copy) {
    GlobalLog->AddLogFmt(ltError, QStringLiteral("function_select: Error, data %d not found!!!"), {index});
    copy = TextToVarModel(QStringLiteral("<dataset name=\"empty\"></dataset>"));
  }

  const int saved = FDatasetiteration;
  QList<int> visibleRows;
  for (int row = 0; row < copy->GraphCount(); ++row)
    if (copy->GetGraph(row).TupleVisibility == tvVisible) visibleRows.append(row);
  try {
    for (int n = 0; n < visibleRows.size(); ++n) {
      Fselecting = true;
      // Set to the position among the visible rows, not the stored row number. If row 1 of rows 0
      // to 3 is hidden, n runs over 0, 1, 2 and visibleRows maps these to 0, 2, 3.
      FDatasetiteration = n;
      const size_t base = FValueStack.size();
      Evaluate(condition, 1);
      Fselecting = false;
      const QString value = FValueStack.size() > base ? pop() : QString();
      FValueStack.resize(base);
      // Only the exact text "1" keeps a row; an empty result hides it.
      if (value != kTrue) copy->SetTupleVisibility(visibleRows.at(n), tvInvisible);
    }
  } catch (...) {
    // Without this reset, later variables would still be read as if a select were running.
    Fselecting = false;
    FDatasetiteration = saved;
    throw;
  }
  push(VarModelToText(copy.get()));
  FDatasetiteration = saved;
  GlobalLog->AddLog(ltDebug, QStringLiteral("function_select: ending"));
}

// Keeps the visible rows in which one field equals a value. The value is evaluated once, not for
// each row as in select, and the comparison is on the exact text.
void Texpression::function_indexselect(TSourceTreeNode* AFunction) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("function_indexselect: starting"));
  TSourceTreeNode* parameters = AFunction->GetItem(1);
  TSourceTreeNode* fieldArgument = parameters ? parameters->GetItem(0) : nullptr;
  TSourceTreeNode* valueArgument = parameters ? parameters->GetItem(1) : nullptr;

  // The field designator's names, outermost last.
  TSourceTreeNode* reference = fieldArgument;
  while (reference && !IsReferenceKind(reference)) reference = reference->GetItem(0);
  QStringList fields;
  TSourceTreeNode* current = reference;
  while (IsKind(current, snField_designator) || IsKind(current, snIndexed_variable)) {
    // For dataset.node.data this gives node and data; index steps are passed over without being
    // evaluated.
    if (current->NodeType() == snField_designator) fields.prepend(LeafText(current->GetItem(1)));
    current = current->GetItem(0);
  }
  const int index = LeafText(FirstVariableAccess(current)).toInt();
  TData* data = FindDatasetItem(index);
  TVarModel* model = data ? data->VarModel() : nullptr;
  const size_t base = FValueStack.size();
  if (model && model->GraphCount() > 0) {
    try {
      std::unique_ptr<TVarModel> copy = CopyVarModel(model);
      Evaluate(valueArgument, 1);
      const QString compare = FValueStack.size() > base ? pop() : QString();
      FValueStack.resize(base);
      const QString nodeName = fields.value(0);
      const QString dataName = fields.value(1);
      for (int row = copy->GraphCount() - 1; row >= 0; --row) {
        const TGraphRec graph = copy->GetGraph(row);
        // Rows that were already invisible stay so, even when their field matches.
        if (graph.TupleVisibility != tvVisible) continue;
        // Stays empty when the row lacks the field, so such a row matches an empty search value.
        QString cell;
        for (const TNodeRec& node : graph.Nodes) {
          if (node.Name.compare(nodeName, Qt::CaseInsensitive) != 0) continue;
          for (const TDataRec& field : node.Datas)
            if (field.Name.compare(dataName, Qt::CaseInsensitive) == 0) {
              cell = field.Value;
              break;
            }
          break;
        }
        if (cell != compare) copy->SetTupleVisibility(row, tvInvisible);
      }
      push(VarModelToText(copy.get()));
    } catch (const std::exception& e) {
      // A failure in the search value ends here instead of stopping the whole expression: the
      // partial values are dropped and the result is the empty text.
      FValueStack.resize(base);
      GlobalLog->AddLog(ltError, QStringLiteral("IndexSelect fails on filter ") + ExceptionMessage(e));
      push(QString());
    }
  } else {
    push(QString());
  }
  FDatasetiteration = -1;
  GlobalLog->AddLog(ltDebug, QStringLiteral("function_indexselect: ending"));
}
