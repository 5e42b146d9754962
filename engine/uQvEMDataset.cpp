/*
 * Implements the script functions that count, build, change and sort datasets, and one that reads
 * a value from the calling node. A dataset travels between functions as text: deleterow,
 * renamedataset, resetdataset and sort parse it into a model with TextToVarModel, alter that model
 * and write it back with VarModelToText, so the text passed in is not changed. graphtodataset
 * instead builds the model from the running case. The remaining methods of the classes supply the
 * name, help and parameter texts and the configuration belonging to Execute.
 */
#include "uQvEMDataset.h"

#include <vector>

#include "qvlib.h"
#include "uDataCase.h"
#include "uEngineErrors.h"
#include "uVarModel.h"

// --- count ----------------------------------------------------------------------------------

QString TQvEMVT_count::Name() { return QStringLiteral("count"); }
QString TQvEMVT_count::HelpText() {
  return TextLines({"Counts the number of iterations in a dataset.",
                    "If you want to know how long a piece of text is, use LENGTH() instead.", "",
                    "Syntax: count(DATASETNAME)"});
}
QString TQvEMVT_count::Example() { return QString(); }
QString TQvEMVT_count::ParameterList() { return QStringLiteral("DataSet"); }
void TQvEMVT_count::Initialize() { Configure(501, {1}, {vtVariable}); }
// The result is set to 0 before parsing, and an exception while parsing or counting is swallowed,
// so unusable text counts as 0. The parameter check stands outside the try block, so whatever it
// raises does reach the caller.
void TQvEMVT_count::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  Result = QStringLiteral("0");
  try {
    if (const auto model = TextToVarModel(Parameters.first())) Result = QString::number(model->ExternalGraphCount());
  } catch (...) {
  }
}

// --- graphtodataset -------------------------------------------------------------------------

QString TQvEMVT_graphtodataset::Name() { return QStringLiteral("graphtodataset"); }
QString TQvEMVT_graphtodataset::HelpText() {
  return TextLines({"Returns a dataset based on GRAPH.", "You need this before you can perform operations on the information",
                    "in the graph.", "", "Syntax: graphtodataset(GRAPHNAME) or graphtodataset('GRAPHNAME')"});
}
QString TQvEMVT_graphtodataset::Example() {
  return TextLines({"graphtodataset('addresses') results in a dataset of all iterations of the graph 'addresses'.", "",
                    "With a recent version of the model editor the graph may also be given without quotes: "
                    "graphtodataset(addresses)."});
}
QString TQvEMVT_graphtodataset::ParameterList() { return QStringLiteral("DataSet"); }
void TQvEMVT_graphtodataset::Initialize() { Configure(503, {1, 2}, {vtVariable, vtValue}); }
// Builds a dataset from a graph of the running case. A graph that gives no model raises E1023 with
// the current location and the graph text.
void TQvEMVT_graphtodataset::Execute(const QStringList& Parameters, QString& Result) {
  // Any number of arguments is taken; none is an error.
  if (Parameters.isEmpty()) CheckParameterCount(Parameters);
  TDataCase& dataCase = RequireDatacase();
  // Two arguments with a filled first one name the graph and the rows separately: ('addresses',
  // 'a') reads graph addresses and names the rows a. In other cases the first argument serves as
  // both.
  const bool named = Parameters.size() == 2 && !Argument(Parameters, 0).isEmpty();
  QString graph = named ? Argument(Parameters, 0) : Parameters.first();
  QString rowName = named ? Argument(Parameters, 1) : Parameters.first();
  // An argument of digits is taken as a source index and looked up in iteration 0. If it is found,
  // the graph's name replaces the digits; if not, the digits stay as the name. Either way the row
  // name becomes the same text, even when a second argument was given.
  if (IsDigitsOnly(graph)) {
    if (TGraph* found = dataCase.GetGraphBySourceIndex(StrToIntOrMinusOne(graph), 0)) graph = found->Name();
    rowName = graph;
  }
  const auto model = GraphToDataset(&dataCase, AsciiLowerCase(graph), AsciiLowerCase(rowName));
  if (!model) RaiseEngineError(TEngineError::E1023, dataCase.CurrentRunningLoc(), graph);
  // The status matters to deleterow, which removes a new row outright but only marks and hides
  // others.
  for (int row = 0; row < model->GraphCount(); ++row) model->SetTupleStatus(row, tsNew);
  Result = VarModelToText(model.get());
}

// --- getvaluefromcallingnode ----------------------------------------------------------------

QString TQvEMVT_getvaluefromcallingnode::Name() { return QStringLiteral("getvaluefromcallingnode"); }
QString TQvEMVT_getvaluefromcallingnode::HelpText() {
  return TextLines({"Returns the value of the variable referenced by VALUE has in the node that calls the current graph.",
                    "", "Syntax: getvaluefromcallingnode('VALUE')"});
}
QString TQvEMVT_getvaluefromcallingnode::Example() { return QStringLiteral("getvaluefromcallingnode('naam')"); }
QString TQvEMVT_getvaluefromcallingnode::ParameterList() { return QStringLiteral("Value"); }
void TQvEMVT_getvaluefromcallingnode::Initialize() { Configure(504, {1}, {vtValue}); }
// Follows the current graph to its previous graph, to that graph's current node and to the data
// named by the argument. If a link is missing the result stays as it was passed in, whereas an
// exception clears it.
void TQvEMVT_getvaluefromcallingnode::Execute(const QStringList& Parameters, QString& Result) {
  if (Parameters.isEmpty() || !FDatacase) return;
  try {
    TGraph* current = FDatacase->CurrentGraph();
    TGraph* calling = current ? current->Previous() : nullptr;
    TNode* node = calling ? calling->CurrentNode() : nullptr;
    TData* data = node ? node->GetDataByName(Parameters.first()) : nullptr;
    if (data) Result = data->Value();
  } catch (...) {
    Result.clear();
  }
}

// --- deleterow, renamedataset, resetdataset -------------------------------------------------

QString TQvEMVT_DeleteRow::Name() { return QStringLiteral("deleterow"); }
QString TQvEMVT_DeleteRow::HelpText() { return QStringLiteral("Returns a copy of DATASET with row at INDEX removed."); }
QString TQvEMVT_DeleteRow::Example() {
  return TextLines({"ds2 := deleterow(ds1, 0); deletes first row of a dataset",
                    "ds2 := deleterow(ds1, 1); deletes second row of a dataset"});
}
QString TQvEMVT_DeleteRow::ParameterList() { return TextLines({"Dataset", "Index"}); }
void TQvEMVT_DeleteRow::Initialize() { Configure(505, {2}, {vtVariable, vtValue}); }
// Removes the row named by the index and returns the changed dataset as text. When the first
// argument does not parse, the result is left untouched.
void TQvEMVT_DeleteRow::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  const auto model = TextToVarModel(Argument(Parameters, 0));
  // No assignment to the result has been made yet, unlike in renamedataset, resetdataset and sort,
  // which start by copying their input to it.
  if (!model) return;
  // A negative number or a dataset without visible rows names no row: the
  // dataset comes back as it was.
  const int row = RowToGraphIndex(model.get(), StrToIntOrZero(Argument(Parameters, 1)));
  if (row < 0) {
    Result = Argument(Parameters, 0);
    return;
  }
  // A row with status tsNew leaves the model altogether. Another row stays in it, marked tsDeleted
  // and invisible, so the deletion remains recorded in the returned dataset.
  if (model->GetGraph(row).TupleStatus == tsNew) {
    model->DeleteGraph(row);
  } else {
    model->SetTupleStatus(row, tsDeleted);
    model->SetTupleVisibility(row, tvInvisible);
  }
  Result = VarModelToText(model.get());
}

QString TQvEMVT_RenameDataset::Name() { return QStringLiteral("renamedataset"); }
QString TQvEMVT_RenameDataset::HelpText() {
  return QStringLiteral("Returns a copy of DATASET with its internal name set to NEWNAME.");
}
QString TQvEMVT_RenameDataset::Example() { return QStringLiteral("ds2 := renamedataset(ds1, 'seconddataset');"); }
QString TQvEMVT_RenameDataset::ParameterList() { return TextLines({"Dataset", "New name"}); }
void TQvEMVT_RenameDataset::Initialize() { Configure(507, {2}, {vtVariable, vtValue}); }
// The input is copied to the result first, so text that does not parse comes back unchanged.
void TQvEMVT_RenameDataset::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  Result = Argument(Parameters, 0);
  const auto model = TextToVarModel(Argument(Parameters, 0));
  if (!model) return;
  model->SetName(Argument(Parameters, 1));
  // The name is held by the model and by its rows, and both are set. Sort, for instance, completes
  // a short field name with the name of the first row.
  for (int row = 0; row < model->GraphCount(); ++row) model->SetGraphName(row, Argument(Parameters, 1));
  Result = VarModelToText(model.get());
}

QString TQvEMVT_ResetDataset::Name() { return QStringLiteral("resetdataset"); }
QString TQvEMVT_ResetDataset::HelpText() {
  return QStringLiteral("Returns a copy of DATASET with all rows visible (see select).");
}
QString TQvEMVT_ResetDataset::Example() { return QStringLiteral("ds2 := resetdataset(ds1);"); }
QString TQvEMVT_ResetDataset::ParameterList() { return QStringLiteral("Dataset"); }
void TQvEMVT_ResetDataset::Initialize() { Configure(508, {1}, {vtVariable}); }
// Makes the rows visible again over the full row count, including those deleterow has hidden. The
// loop sets visibility and no status.
void TQvEMVT_ResetDataset::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  Result = Parameters.first();
  const auto model = TextToVarModel(Result);
  if (!model) return;
  for (int row = 0; row < model->GraphCount(); ++row) model->SetTupleVisibility(row, tvVisible);
  Result = VarModelToText(model.get());
}

// --- sort -----------------------------------------------------------------------------------

QString TQvEMVT_Sort::Name() { return QStringLiteral("sort"); }
QString TQvEMVT_Sort::HelpText() {
  return QStringLiteral("Returns a copy of DATASET with its iterations sorted on the value in FIELD, in ascending order.");
}
QString TQvEMVT_Sort::Example() { return QStringLiteral("ds2 := sort(ds1, 'ds1.start.last_name');"); }
QString TQvEMVT_Sort::ParameterList() { return TextLines({"Dataset", "Field"}); }
void TQvEMVT_Sort::Initialize() { Configure(506, {2}, {vtVariable, vtValue}); }
// Sorts in three stages: resolve the field to a node and data position in the first row, read one
// key per row at that position, then exchange rows and keys together. Text that does not parse and
// a dataset without rows come back unchanged, as does one whose first row has no nodes.
void TQvEMVT_Sort::Execute(const QStringList& Parameters, QString& Result) {
  CheckParameterCount(Parameters);
  Result = Argument(Parameters, 0);
  const auto model = TextToVarModel(Argument(Parameters, 0));
  if (!model || model->GraphCount() == 0) return;
  const TGraphRec first = model->GetGraph(0);
  if (first.Nodes.isEmpty()) return;

  // The field completed from the first row, then taken apart without its
  // graph part: node, then data.
  QString field = Argument(Parameters, 1);
  // The number of dots tells which parts are missing. For a first row named ds1 with first node
  // start, both last_name and start.last_name become ds1.start.last_name. A field with two or more
  // dots is used as given.
  const qsizetype dots = field.count(QLatin1Char('.'));
  if (dots == 0)
    field = first.Name + QLatin1Char('.') + first.Nodes.first().Name + QLatin1Char('.') + field;
  else if (dots == 1)
    field = first.Name + QLatin1Char('.') + field;
  // Cuts off the graph part without comparing it to the dataset's name. From ds1.start.last_name
  // this leaves start.last_name, which splits into node start and data last_name. The completion
  // above guarantees the second dot, and further dots would remain in the data name.
  const QString rest = field.mid(field.indexOf(QLatin1Char('.')) + 1);
  const int nodeEnd = rest.indexOf(QLatin1Char('.'));
  const QString nodeName = rest.left(nodeEnd);
  const QString dataName = rest.mid(nodeEnd + 1);
  // These build the exception and leave throwing to the caller, so the lookup in the first row and
  // the check of the later rows give the same messages.
  const auto nodeMissing = [&] {
    return Exception(QStringLiteral("node %1 in graph not found (using sortfield %2)").arg(nodeName, rest));
  };
  const auto dataMissing = [&] { return Exception(QStringLiteral("data %1 in graph not found").arg(dataName)); };
  // Node names must match in case, data names further down need not. In both lookups the first
  // match wins.
  qsizetype nodeIndex = -1;
  for (qsizetype n = 0; n < first.Nodes.size() && nodeIndex < 0; ++n)
    if (first.Nodes[n].Name == nodeName) nodeIndex = n;
  if (nodeIndex < 0) throw nodeMissing();
  qsizetype dataIndex = -1;
  const QList<TDataRec>& firstDatas = first.Nodes[nodeIndex].Datas;
  for (qsizetype d = 0; d < firstDatas.size() && dataIndex < 0; ++d)
    if (firstDatas[d].Name.compare(dataName, Qt::CaseInsensitive) == 0) dataIndex = d;
  if (dataIndex < 0) throw dataMissing();

  // Each row's key read once; rows are taken to share the first row's
  // layout, and one that does not fails as the first row would have.
  const int count = model->GraphCount();
  const QList<TGraphRec>& rows = model->Graphs();
  // Without a case, the general format settings are used for the comparison keys.
  const TFormatSettings& settings = FDatacase ? FDatacase->FormatSettings() : FormatSettings();
  std::vector<TCompareTextKey> keys;
  keys.reserve(size_t(count));
  for (const TGraphRec& row : rows) {
    // Later rows are checked for having the position, not for the names found there. The check
    // also keeps the indexing below within bounds.
    if (row.Nodes.size() <= nodeIndex) throw nodeMissing();
    if (row.Nodes[nodeIndex].Datas.size() <= dataIndex) throw dataMissing();
    keys.push_back(CompareTextKey(row.Nodes[nodeIndex].Datas[dataIndex].Value, settings));
  }
  // The exchange sort as it always was: it decides where equal keys end up.
  for (int i = 0; i < count; ++i)
    for (int j = 0; j < count - 1; ++j)
      if (CompareTextValues(keys[size_t(i)], keys[size_t(j)]) < 0) {
        // Rows and keys must be exchanged together, or keys[i] would no longer belong to row i.
        // Keys 3, 1, 2 become 1, 3, 2 and then 1, 2, 3. Equal keys may change order: 2a, 2b, 1
        // ends as 1, 2b, 2a, because the last row trades places with the first. Replacing this by
        // a stable sort would therefore change results.
        model->ExchangeGraphs(i, j);
        std::swap(keys[size_t(i)], keys[size_t(j)]);
      }
  // The rows have changed places, so the list of visible rows is rebuilt once, after the last
  // exchange and before the model is written as text.
  model->RebuildVisibleList();
  Result = VarModelToText(model.get());
}
