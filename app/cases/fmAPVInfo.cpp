/*
 * Shows the defined fields of one record and the value of the field picked in the list. The owner
 * sets TableName and the record id first and then calls FillFields, which lists the visible field
 * definitions with their keys attached. A click or a change of row leads to lstFieldsClick, which
 * reads the value by record id and field key and then picks the page. ToonDataset fills the tree
 * when the text converts to a dataset; otherwise the memo takes the plain text.
 */
#include "fmAPVInfo.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "qvdblib.h"
#include "uShellServices.h"
#include "uVarModel.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

namespace {

[[noreturn]] void Fail(const QString& Text) { throw EAssertionFailed(Text + QStringLiteral(" (fmAPVInfo)")); }

// The key of a field in its list line.
constexpr int kFieldID = Qt::UserRole;

}  // namespace

TsfmAPVInfo::TsfmAPVInfo(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmAPVInfo1"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  lstFields = new QListWidget(this);
  lstFields->setObjectName(QStringLiteral("lstFields"));
  lstFields->setMaximumWidth(220);
  layout->addWidget(lstFields);

  // The two pages are modes of the value, without tabs.
  pgcWaarde = new QStackedWidget(this);
  pgcWaarde->setObjectName(QStringLiteral("pgcWaarde"));
  tabMemo = new QWidget;
  tabMemo->setObjectName(QStringLiteral("tabMemo"));
  auto* memoLayout = new QVBoxLayout(tabMemo);
  memoLayout->setContentsMargins(0, 0, 0, 0);
  memWaarde = new QPlainTextEdit(tabMemo);
  memWaarde->setObjectName(QStringLiteral("memWaarde"));
  memWaarde->setReadOnly(true);
  memoLayout->addWidget(memWaarde);
  tabDataset = new QWidget;
  tabDataset->setObjectName(QStringLiteral("tabDataset"));
  auto* datasetLayout = new QVBoxLayout(tabDataset);
  datasetLayout->setContentsMargins(0, 0, 0, 0);
  lstvDataset = new QTreeWidget(tabDataset);
  lstvDataset->setObjectName(QStringLiteral("lstvDataset"));
  lstvDataset->setRootIsDecorated(false);
  lstvDataset->setEditTriggers(QAbstractItemView::NoEditTriggers);
  datasetLayout->addWidget(lstvDataset);
  pgcWaarde->addWidget(tabMemo);
  pgcWaarde->addWidget(tabDataset);
  layout->addWidget(pgcWaarde, 1);

  // The click signal covers a click on the row that is already current, the row signal covers the
  // keyboard. A click that also moves the row fires both, so lstFieldsClick must stay repeatable.
  connect(lstFields, &QListWidget::itemClicked, this, [this] { RunHandler([this] { lstFieldsClick(); }); });
  connect(lstFields, &QListWidget::currentRowChanged, this, [this] { RunHandler([this] { lstFieldsClick(); }); });
}

void TsfmAPVInfo::FillFields() {
  if (FRelevantID < 0) Fail(QStringLiteral("Er is wel een relevante id nodig ..."));
  if (TableName.isEmpty()) Fail(QStringLiteral("Er is wel een tabelnaam nodig ..."));
  Clear();
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM SH_%s"), TableName));
  // The names are built from the table: for "PERSOON" the definitions come from SH_PERSOON and
  // their key is SH_PERSOONID.
  const QString idField = Fmt(QStringLiteral("SH_%sID"), TableName);
  // Adding lines must not start a value lookup through currentRowChanged; the blocker holds until
  // the method returns.
  const QSignalBlocker blocker(lstFields);
  for (q->First(); !q->Eof(); q->Next()) {
    if (!FieldBoolean(*q, QStringLiteral("ZICHTBAAR"))) continue;
    auto* item = new QListWidgetItem(FieldText(*q, QStringLiteral("NAAM")), lstFields);
    // The key travels with the line, because hidden fields are skipped and the row number
    // therefore does not identify the definition.
    item->setData(kFieldID, FieldIntDef(*q, idField, -1));
  }
}

void TsfmAPVInfo::Clear() {
  // Clearing a list that has a current row would otherwise run lstFieldsClick in the middle of the
  // reset.
  const QSignalBlocker blocker(lstFields);
  lstFields->clear();
  memWaarde->clear();
  pgcWaarde->setCurrentWidget(tabMemo);
}

void TsfmAPVInfo::lstFieldsClick() {
  QString waarde;
  if (const QListWidgetItem* item = lstFields->currentItem()) {
    // For record 12 of "PERSOON" and field 5 this reads SHV_PERSOON with PERSOONNR=12 and
    // SH_PERSOONNR=5. Without a row, as without a current item, waarde stays empty.
    TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM SHV_%s WHERE %sNR=%d AND SH_%sNR=%d"),
                                               TableName, TableName, FRelevantID, TableName,
                                               item->data(kFieldID).toInt()));
    if (!q->Eof()) waarde = FieldText(*q, QStringLiteral("WAARDE"));
  }
  // The model lives until the end of the if statement. ToonDataset copies its texts into tree
  // items, so the tree does not depend on it afterwards.
  if (const std::unique_ptr<TVarModel> dataset = TextToVarModel(waarde)) {
    ToonDataset(dataset.get(), lstvDataset);
    pgcWaarde->setCurrentWidget(tabDataset);
  } else {
    memWaarde->setPlainText(waarde);
    pgcWaarde->setCurrentWidget(tabMemo);
  }
}

void TsfmAPVInfo::ToonDataset(const TVarModel* Model, QTreeWidget* View) {
  if (!Model) Fail(QStringLiteral("Varmodel is nil"));
  View->clear();
  View->setColumnCount(0);
  if (Model->GraphCount() == 0) return;
  const TGraphRec eerste = Model->GetGraph(0);
  QStringList kolommen;
  if (!eerste.Nodes.isEmpty())
    for (const TDataRec& data : eerste.Nodes.first().Datas) kolommen << data.Name;
  // A first graph without nodes or data gives no names; the tree then still keeps one column.
  View->setColumnCount(std::max<int>(1, int(kolommen.size())));
  View->setHeaderLabels(kolommen);
  for (int rij = 0; rij < Model->GraphCount(); ++rij) {
    const TGraphRec graph = Model->GetGraph(rij);
    const auto node = std::find_if(graph.Nodes.cbegin(), graph.Nodes.cend(),
                                   [](const TNodeRec& n) { return n.Name == QLatin1String("export"); });
    // A graph without the node gives no line, so a line's position in the tree can differ from its
    // graph index.
    if (node == graph.Nodes.cend()) continue;
    QStringList waarden;
    for (const TDataRec& data : node->Datas) waarden << data.Value;
    View->addTopLevelItem(new QTreeWidgetItem(waarden));
  }
}
