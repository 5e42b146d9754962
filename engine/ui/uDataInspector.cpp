/*
 * Follows the path of a case: Refresh builds the node list from the path items, a selected row
 * leads to ShowNodeData, which collects that node's rows in FRows, and FillDataList sorts and
 * shows them. FNodes runs parallel to the rows of lbxNodes, so both are emptied and filled
 * together while the list's signals are blocked. The node pointers are borrowed, so
 * SetDataCase(nullptr) has to come before the case is destroyed. A double click ends in the value
 * window or, with an editor set, in a file handed to that editor.
 */
#include "uDataInspector.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

#include "qvlib.h"
#include "uClock.h"
#include "uCompat.h"
#include "uControlsX.h"
#include "uDataCase.h"
#include "uExceptions.h"
#include "uGenerateSource.h"
#include "uLog.h"
#include "uOpener.h"
#include "uQvParser.h"
#include "uSourceTree.h"
#include "uValue.h"

TfrmDataInspector* frmDataInspector = nullptr;

namespace {

// The tree position of a model's first graph: its nodes of iteration 0 are
// listed without iteration.
constexpr int kFirstGraphIndex = 4;

// Runs an event handler of the window: an error it raises goes to the
// program's error handler instead of unwinding through the toolkit.
void RunHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    GlobalLog->HandleException(std::current_exception());
  }
}

// The item's own node comes first; an item without one stands for the node of its data item.
// Refresh skips an item that yields neither.
TNode* PathNode(const TPathItem* Item) {
  if (Item->Node()) return Item->Node();
  return Item->Data() ? Item->Data()->Node() : nullptr;
}

}  // namespace

QString DataStatusText(TDataStatus Status) {
  switch (Status) {
    case dsNotInPath: return QStringLiteral("Not yet in path");
    case dsTouched: return QStringLiteral("Not in path, but has been");
    case dsInferred: return QStringLiteral("Calculated value");
    case dsInterfacedWait: return QStringLiteral("Value from interface, stopped");
    case dsInterfacedPass: return QStringLiteral("Value from interface, did not stop");
    case dsInitialized: return QStringLiteral("Initialized");
  }
  return QString();
}

TfrmDataInspector::TfrmDataInspector(QWidget* parent)
    : QDialog(parent), FPrettyPrinter(std::make_unique<TPrettyprinter>()) {
  setObjectName(QStringLiteral("frmDataInspector"));
  setWindowTitle(QStringLiteral("Data Inspector"));
  setSizeGripEnabled(true);

  splNodes = new QSplitter(Qt::Horizontal, this);
  splNodes->setObjectName(QStringLiteral("splNodes"));
  lbxNodes = new QListWidget(splNodes);
  lbxNodes->setObjectName(QStringLiteral("lbxNodes"));
  pnlMain = new QWidget(splNodes);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  splNodes->addWidget(lbxNodes);
  splNodes->addWidget(pnlMain);
  // The right-hand pane has the stretch, so a wider window enlarges the data side and the node
  // list keeps about its width.
  splNodes->setStretchFactor(1, 1);
  splNodes->setSizes({160, 440});

  splMain = new QSplitter(Qt::Vertical, pnlMain);
  splMain->setObjectName(QStringLiteral("splMain"));
  lstvData = new QTreeWidget(splMain);
  lstvData->setObjectName(QStringLiteral("lstvData"));
  lstvData->setRootIsDecorated(false);
  lstvData->setColumnCount(3);
  lstvData->setHeaderLabels({QStringLiteral("Data"), QStringLiteral("Value"), QStringLiteral("Status")});
  lstvData->setColumnWidth(0, 100);
  lstvData->setColumnWidth(1, 120);
  lstvData->setColumnWidth(2, 200);
  // A header reports sectionClicked only for clickable sections, and the sorting depends on that
  // signal.
  lstvData->header()->setSectionsClickable(true);
  lstvData->header()->setStretchLastSection(false);
  memSource = new TMemo(splMain);
  memSource->setObjectName(QStringLiteral("memSource"));
  memSource->setReadOnly(true);
  memSource->setLineWrapMode(QPlainTextEdit::NoWrap);
  memSource->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memSource->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  splMain->addWidget(lstvData);
  splMain->addWidget(memSource);
  auto* mainLayout = new QHBoxLayout(pnlMain);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->addWidget(splMain);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splNodes);
  resize(640, 480);

  // The signal follows the current row, so the arrow keys update the data list as a mouse click
  // does.
  connect(lbxNodes, &QListWidget::currentRowChanged, this, [this](int) { RunHandler([this] { lbxNodesClick(); }); });
  connect(lstvData->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { RunHandler([this, column] { lstvDataColumnClick(column); }); });
  connect(lstvData, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem*, int) { RunHandler([this] { lstvDataDblClick(); }); });
}

// Defaulted here because the unique_ptr members hold types that the header only forward-declares,
// and deleting them needs the full definitions.
TfrmDataInspector::~TfrmDataInspector() = default;

// Both the set window and frmValue may be nullptr, so callers test the result.
TfrmValue* TfrmDataInspector::ValueWindow() const { return FValueWindow ? FValueWindow : frmValue; }

void TfrmDataInspector::SetDataCase(TDataCase* value) {
  // A new case is only stored; the lists take it up at the next Refresh of the visible window.
  FDataCase = value;
  if (value) return;
  // Nothing may point into a case that goes away, shown or not.
  lbxNodes->blockSignals(true);
  // Unblocked, this could run ShowNodeData through currentRowChanged while FNodes still holds the
  // old pointers.
  lbxNodes->clear();
  lbxNodes->blockSignals(false);
  FNodes.clear();
  FRows.clear();
  lstvData->clear();
  memSource->clear();
  if (TfrmValue* window = ValueWindow()) {
    window->SetData(nullptr);
    window->UpdateValue(nullptr);
  }
  Refresh(nullptr);
}

void TfrmDataInspector::SetSource(const QStringList& Lines) {
  // The old tree goes first, so an exception during parsing leaves no source instead of that of an
  // earlier model.
  FSource.reset();
  TQvParser parser;
  parser.Input() = Lines;
  parser.Parse();
  FSource.reset(parser.ParseNodeList());
  // FSource owns the tree now, so the parser has to let go of it before it is destroyed on return.
  parser.SetParseNodeList(nullptr);
}

QString TfrmDataInspector::NodeText(const TNode* Node) const {
  const TGraph* graph = Node->Graph();
  const QString graphName = graph ? graph->Name() : QString();
  // Iteration 0 of node Start in graph Main at index 4 reads "Main.Start"; iteration 2 reads
  // "Main[2].Start". In a graph at another index iteration 0 is written out too, as
  // "Sub[0].Start".
  if (Node->Iteration() == 0 && graph && graph->Index() == kFirstGraphIndex)
    return graphName + QLatin1Char('.') + Node->Name();
  return QStringLiteral("%1[%2].%3").arg(graphName).arg(Node->Iteration()).arg(Node->Name());
}

void TfrmDataInspector::Refresh(TNode* Node) {
  // Nothing catches up when the window appears later, so a Refresh is needed after showing it.
  if (!isVisible()) return;
  lbxNodes->blockSignals(true);
  lbxNodes->clear();
  FNodes.clear();
  if (FDataCase)
    for (const auto& item : FDataCase->Pathlist()) {
      TNode* node = PathNode(item.get());
      // A node is listed once, at its first visit: the path A, B, A gives the rows A, B.
      if (!node || FNodes.contains(node)) continue;
      FNodes << node;
      lbxNodes->addItem(NodeText(node));
    }
  // A node that is not listed gives indexOf -1, which as a row number means no selection.
  lbxNodes->setCurrentRow(Node ? static_cast<int>(FNodes.indexOf(Node)) : -1);
  lbxNodes->blockSignals(false);
  // Called directly because the signal was blocked, and because the data may have changed while
  // the row number stayed the same.
  ShowNodeData();
  if (FEditor.isEmpty())
    if (TfrmValue* window = ValueWindow()) window->UpdateValue(nullptr);
}

TNode* TfrmDataInspector::SelectedNode() const {
  const int row = lbxNodes->currentRow();
  return row >= 0 && row < FNodes.size() ? FNodes.at(row) : nullptr;
}

void TfrmDataInspector::lbxNodesClick() { ShowNodeData(); }

void TfrmDataInspector::ShowNodeData() {
  // Emptied before the selection is looked at, so that without a selected node no old data stays
  // on screen.
  FRows.clear();
  lstvData->clear();
  memSource->clear();
  TNode* node = SelectedNode();
  if (!node) return;
  for (int i = 0; i < node->DataCount(); ++i) {
    const TData* data = node->GetData(i);
    FRows << QStringList{data->Name(), data->Value(), DataStatusText(data->Status())};
  }
  // Text outputs follow the data items, one row for each path item of this node that has one, so a
  // node visited twice can show two.
  if (FDataCase)
    for (const auto& item : FDataCase->Pathlist())
      if (item->HasTextOutput() && item->Node() == node)
        FRows << QStringList{item->TextOutputDescription(), item->TextOutput(), QStringLiteral("textoutput")};
  FillDataList();
  // Without source lines (a host that reuses a model's tree has none) there
  // is nothing to show, which is no error.
  if (!FShowSource || !FSource || FSource->Count() == 0) return;
  FPrettyPrinter->setsourcetree(FSource.get());
  // The printer is kept between calls, so the previous node's lines have to go first.
  FPrettyPrinter->Source().clear();
  // The node's index is its position in the source tree, so the source must be that of the case's
  // own model.
  FPrettyPrinter->WriteNode(FSource->GetItem(node->Index()));
  memSource->SetLines(FPrettyPrinter->Source());
}

void TfrmDataInspector::FillDataList() {
  // FRows itself is reordered and equal rows keep their order, so clicks add up: first Data, then
  // Status gives rows grouped by status and by name within each group.
  if (FKolom >= 0)
    std::stable_sort(FRows.begin(), FRows.end(),
                     [this](const QStringList& a, const QStringList& b) { return lstvDataCompare(a, b) < 0; });
  lstvData->clear();
  for (const QStringList& row : FRows) lstvData->addTopLevelItem(new QTreeWidgetItem(row));
}

void TfrmDataInspector::lstvDataColumnClick(int Column) {
  FKolom = Column;
  FillDataList();
}

int TfrmDataInspector::lstvDataCompare(const QStringList& Row1, const QStringList& Row2) const {
  // Before a click FKolom is -1, and the comparison then uses the first column. Lower case on both
  // sides makes "Abc" equal to "abc".
  const int column = qMax(0, FKolom);
  const TFormatSettings settings = FDataCase ? FDataCase->FormatSettings() : FormatSettings();
  return CompareTextValues(Row1.value(column).toLower(), Row2.value(column).toLower(), settings);
}

void TfrmDataInspector::lstvDataDblClick() {
  TNode* node = SelectedNode();
  const QTreeWidgetItem* row = lstvData->currentItem();
  if (!node || !row) return;
  // Looked up by caption, since after sorting the row number no longer matches the data index.
  TData* data = node->GetDataByName(row->text(0));
  if (!data) return;  // a text output
  if (!FEditor.isEmpty()) {
    SaveAndOpenValue(data, NodeText(node));
    return;
  }
  TfrmValue* window = ValueWindow();
  if (!window) return;
  window->UpdateValue(data);
  window->show();
}

QString TfrmDataInspector::SaveAndOpenValue(const TData* Data, const QString& NodeText) {
  const QString base = WithTrailingBackslash(FSaveDir) + NodeText + QLatin1Char('.') + Data->Name() + QLatin1Char('.');
  const auto nameAt = [&base](const QDateTime& stamp) {
    return base + FormatDateTime(QStringLiteral("yyyymmdd_hhnnsszzz"), QDateTimeToDateTime(stamp)) +
           QStringLiteral(".xml");
  };
  // Two saves within one millisecond: the second takes the next one.
  QDateTime stamp = Clock().Now();
  QString fileName = nameAt(stamp);
  // Each pass moves stamp forward, even when the clock stands still, so the search ends: with .123
  // taken it tries .124, or the current time if that is later.
  while (QFileInfo::exists(fileName)) {
    const QDateTime now = Clock().Now();
    stamp = now > stamp ? now : stamp.addMSecs(1);
    fileName = nameAt(stamp);
  }
  QFile file(fileName);
  const QByteArray bytes = Data->Value().toUtf8() + '\n';
  // NewOnly makes the open fail when a file of that name has appeared since the check, so no
  // existing file is overwritten.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
  // The write may only fill a buffer, so a full disk can show up as late as the flush.
  if (file.write(bytes) != bytes.size() || !file.flush())
    throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
  file.close();
  // Runs of white space separate the arguments and quotes have no meaning here. The file name is
  // added as one argument afterwards, so spaces in its path do no harm.
  QStringList arguments = FArguments.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  // Absolute, so that the editor never reads the name as its options.
  arguments << QFileInfo(fileName).absoluteFilePath();
  Opener().StartProgram(FEditor, arguments, false, FSaveDir);
  return fileName;
}
