/*
 * Shows a subject's extra information read-only, either live or from a snapshot. Initialize fills
 * the chapter list for the mode and then calls UpdateNames, which also runs at each change of row.
 * In live mode the list holds information chapters followed by shadow fields, and FStartIndexAPV
 * marks the border between them; each entry carries its database id. In history mode the lines are
 * read once into FExtraInfoList and picked by row. The mode, the subject or snapshot number and,
 * for live mode, the table name must be set before Initialize.
 */
#include "fmExtraInfoDigDossier.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QHeaderView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "dmData.h"
#include "dmZAVIniFile.h"
#include "fmDigDossierParent.h"
#include "uShellServices.h"
#include "uVarModel.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

namespace {

// Marked as not returning, so the checks that call it need no return of their own. The suffix
// tells where the failure was raised.
[[noreturn]] void Fail(const QString& Text) {
  throw EAssertionFailed(Text + QStringLiteral(" (fmExtraInfoDigDossier)"));
}

// Events only: the user prefers events and not drink and hospitality.
bool AlleenEvenementen() {
  const TUserSetting& setting = modZavIniFile->UserSetting();
  return setting.Evenementen() && !setting.DrankEnHoreca();
}

}  // namespace

TsfmExtraInfoDigDossier::TsfmExtraInfoDigDossier(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmExtraInfoDigDossier1"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Splitter1 = new QSplitter(Qt::Horizontal, this);
  layout->addWidget(Splitter1);

  lbxChapters = new QListWidget(Splitter1);
  lbxChapters->setObjectName(QStringLiteral("lbxChapters"));
  pgcTextOrTree = new QStackedWidget(Splitter1);
  pgcTextOrTree->setObjectName(QStringLiteral("pgcTextOrTree"));

  tabMemo = new QWidget(pgcTextOrTree);
  auto* memoLayout = new QVBoxLayout(tabMemo);
  memoLayout->setContentsMargins(0, 0, 0, 0);
  memInfo = new QPlainTextEdit(tabMemo);
  memInfo->setObjectName(QStringLiteral("memInfo"));
  memInfo->setReadOnly(true);
  memoLayout->addWidget(memInfo);
  pgcTextOrTree->addWidget(tabMemo);

  tabDataset = new QWidget(pgcTextOrTree);
  auto* datasetLayout = new QVBoxLayout(tabDataset);
  datasetLayout->setContentsMargins(0, 0, 0, 0);
  lvAPVExtraInfoDataset = new QTreeWidget(tabDataset);
  lvAPVExtraInfoDataset->setObjectName(QStringLiteral("lvAPVExtraInfoDataset"));
  lvAPVExtraInfoDataset->setRootIsDecorated(false);
  lvAPVExtraInfoDataset->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvAPVExtraInfoDataset->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvAPVExtraInfoDataset->setColumnCount(0);
  datasetLayout->addWidget(lvAPVExtraInfoDataset);
  pgcTextOrTree->addWidget(tabDataset);

  Splitter1->addWidget(lbxChapters);
  Splitter1->addWidget(pgcTextOrTree);
  Splitter1->setSizes({177, 500});
  Splitter1->setStretchFactor(1, 1);

  connect(lbxChapters, &QListWidget::currentRowChanged, this, [this] { lbxChaptersClick(); });
}

void TsfmExtraInfoDigDossier::lbxChaptersClick() { RunHandler([this] { UpdateNames(); }); }

// Both loaders block the list's signals, so the selected chapter has to be shown explicitly
// afterwards. That also gives one refresh instead of one for each change to the list.
void TsfmExtraInfoDigDossier::Initialize() {
  if (History)
    LoadHistoryChapters();
  else
    LoadChapters();
  UpdateNames();
}

// Only the stored lines go. The chapter entries stay in the list, but in history mode choosing one
// then shows no text.
void TsfmExtraInfoDigDossier::Finalize() { FExtraInfoList.clear(); }

// Changes the text colour of the chapter list and the memo only; the table keeps its own. Both
// loaders call this, so switching the mode and loading again also switches the colour.
void TsfmExtraInfoDigDossier::SetColor(const QColor& Color) {
  for (QWidget* w : {static_cast<QWidget*>(lbxChapters), static_cast<QWidget*>(memInfo)}) {
    QPalette p = w->palette();
    p.setColor(QPalette::Text, Color);
    w->setPalette(p);
  }
}

void TsfmExtraInfoDigDossier::UpdateNames() {
  // The memo must be emptied here because the line methods append to it; otherwise the previous
  // chapter's lines would stay on top.
  memInfo->clear();
  // History comes first because its entries carry no id and FStartIndexAPV belongs to the live
  // list.
  if (History) {
    ShowHistoryLines();
    return;
  }
  const int selected = lbxChapters->currentRow();
  if (selected < 0) return;
  const int id = lbxChapters->item(selected)->data(Qt::UserRole).toInt();
  // The position decides, not the id, because ids of chapters and shadow fields come from
  // different tables and can be equal. With 3 chapters and 2 shadow fields the border is 3: rows 0
  // to 2 are chapters, rows 3 and 4 shadow fields.
  if (selected < FStartIndexAPV)
    ShowInfoLines(id);
  else
    ShowShadowValue(id);
}

void TsfmExtraInfoDigDossier::LoadChapters() {
  const QSignalBlocker blocker(lbxChapters);
  // Must be read before AddInfoChapters clears the list. No selection (-1) becomes row 0, and a
  // remembered row 5 becomes row 2 when only three entries are left.
  const int remembered = qMax(0, lbxChapters->currentRow());
  AddInfoChapters();
  // Has to stand between the two calls: the count at this moment is the index the first shadow
  // field will get.
  FStartIndexAPV = lbxChapters->count();
  AddShadowChapters();
  if (lbxChapters->count() > 0) lbxChapters->setCurrentRow(qMin(remembered, lbxChapters->count() - 1));
}

void TsfmExtraInfoDigDossier::AddInfoChapters() {
  SetColor(TsfmDigDossierParent::kLiveColor);
  lbxChapters->clear();
  // The events condition goes in before the statement is formatted, so its
  // "%%" reaches the database as "%".
  QString sql = QStringLiteral(
      "select infochapterid, chapter, volgnummer from infochapter where %s infochapterid in (select infochapternr "
      "from info where infoid in (select infonr from subjectinfo where subjectnr = %d)) order by volgnummer");
  // Replaces the two characters of the placeholder itself, which leaves only the subject number
  // for Fmt to fill in.
  sql.replace(sql.indexOf(QLatin1String("%s")), 2, modData->EvenementenExtraInfoSql());
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(sql, SubjectID));
  for (; !q->Eof(); q->Next()) {
    auto* item = new QListWidgetItem(q->FieldByName(QStringLiteral("CHAPTER")).AsString(), lbxChapters);
    item->setData(Qt::UserRole, q->FieldByName(QStringLiteral("INFOCHAPTERID")).AsInteger());
  }
}

void TsfmExtraInfoDigDossier::AddShadowChapters() {
  // Both values go straight into the statement below, so they are checked first. Subject number 0
  // is accepted.
  if (SubjectID < 0) Fail(QStringLiteral("Er is wel een relevante id nodig ..."));
  if (TableName.isEmpty()) Fail(QStringLiteral("Er is wel een tabelnaam nodig ..."));
  // The table name builds the names of tables and columns: "SUBJECT" gives SH_SUBJECT with key
  // SH_SUBJECTID, linked through SH_SUBJECTNR in SHV_SUBJECT.
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("SELECT * FROM SH_%s WHERE SH_%sID IN (SELECT SH_%sNR FROM SHV_%s WHERE SUBJECTNR = %d)"),
          TableName, TableName, TableName, TableName, SubjectID));
  const bool alleenEvenementen = AlleenEvenementen();
  const QString key = Fmt(QStringLiteral("SH_%sID"), TableName);
  for (; !q->Eof(); q->Next()) {
    if (q->FieldByName(QStringLiteral("ZICHTBAAR")).AsInteger() != 1) continue;
    const QString naam = q->FieldByName(QStringLiteral("NAAM")).AsString();
    // The match is case-sensitive and looks at the start only: "Evenement buiten" is kept, "Groot
    // Evenement" is left out.
    if (alleenEvenementen && !naam.startsWith(QLatin1String("Evenement"))) continue;
    auto* item = new QListWidgetItem(naam, lbxChapters);
    item->setData(Qt::UserRole, q->FieldByName(key).AsInteger());
  }
}

void TsfmExtraInfoDigDossier::ShowInfoLines(int ChapterID) {
  pgcTextOrTree->setCurrentWidget(tabMemo);
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select NAME, INFOTEXT, VOLGNUMMER from info, subjectinfo where infochapternr = %d and "
                         "subjectnr = %d and infonr = infoid order by volgnummer"),
          ChapterID, SubjectID));
  for (; !q->Eof(); q->Next()) {
    QString line = QStringLiteral("- ") + q->FieldByName(QStringLiteral("NAME")).AsString();
    const QString text = q->FieldByName(QStringLiteral("INFOTEXT")).AsString();
    // An item without text shows its name alone. Name "Terras" with text "20 stoelen" becomes "-
    // Terras, 20 stoelen".
    if (!text.isEmpty()) line += QStringLiteral(", ") + text;
    memInfo->appendPlainText(line);
  }
}

void TsfmExtraInfoDigDossier::ShowShadowValue(int ShadowFieldID) {
  QString value;
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM SHV_%s WHERE %sNR=%d AND SH_%sNR=%d"),
                                               TableName, TableName, SubjectID, TableName, ShadowFieldID));
    // Only the first row is used. Without a row the value stays empty and still goes to ShowValue,
    // so the page is set either way.
    if (!q->Eof()) value = q->FieldByName(QStringLiteral("WAARDE")).AsString();
  }
  ShowValue(value);
}

// Tries the value as a dataset first and falls back to plain text when no model comes back. The
// model is freed on leaving the if, so the table must hold copies of its texts, as FillDatasetView
// makes them.
void TsfmExtraInfoDigDossier::ShowValue(const QString& Value) {
  if (const std::unique_ptr<TVarModel> model = TextToVarModel(Value)) {
    pgcTextOrTree->setCurrentWidget(tabDataset);
    FillDatasetView(model.get());
    return;
  }
  pgcTextOrTree->setCurrentWidget(tabMemo);
  QString text = Value;
  // Stored Windows line ends are reduced to the single newline that the edit uses for its lines.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  memInfo->setPlainText(text);
}

void TsfmExtraInfoDigDossier::FillDatasetView(const TVarModel* Model) {
  if (!Model) Fail(QStringLiteral("Varmodel is nil"));
  lvAPVExtraInfoDataset->clear();
  // Cleared before the early returns, so an empty dataset doesn't keep the headers of the one
  // shown before.
  lvAPVExtraInfoDataset->setColumnCount(0);
  if (Model->GraphCount() == 0) return;
  const TGraphRec first = Model->GetGraph(0);
  // The first node of the first graph sets the number of columns and their captions for the whole
  // table.
  const int columns = first.Nodes.isEmpty() ? 0 : int(first.Nodes.first().Datas.size());
  // Without items in the first node there is nothing to make columns of,
  // and rows without columns would show nothing.
  if (columns == 0) return;
  QStringList captions;
  for (const TDataRec& data : first.Nodes.first().Datas) captions << data.Name;
  lvAPVExtraInfoDataset->setHeaderLabels(captions);
  // Shares the width evenly in whole pixels: 500 pixels over 4 columns gives 125 each. The
  // division relies on the check for zero columns above.
  const int width = lvAPVExtraInfoDataset->width() / columns;
  for (int c = 0; c < columns; ++c) lvAPVExtraInfoDataset->setColumnWidth(c, width);
  for (int g = 0; g < Model->GraphCount(); ++g) {
    const TGraphRec graph = Model->GetGraph(g);
    // Each graph gives at most one row, taken from its first node named "export"; three graphs of
    // which one has no such node give two rows. Values are placed by position and not by name, so
    // they must stand in the same order as the captions.
    const auto exportNode = std::find_if(graph.Nodes.cbegin(), graph.Nodes.cend(),
                                         [](const TNodeRec& node) { return node.Name == QLatin1String("export"); });
    if (exportNode == graph.Nodes.cend()) continue;
    QStringList values;
    for (const TDataRec& data : exportNode->Datas) values << data.Value;
    new QTreeWidgetItem(lvAPVExtraInfoDataset, values);
  }
}

void TsfmExtraInfoDigDossier::LoadHistoryChapters() {
  const QSignalBlocker blocker(lbxChapters);
  SetColor(TsfmDigDossierParent::kSnapshotColor);
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from ges_info where ges_bedrijfnr = %d"), Ges_BedrijfID));
  lbxChapters->clear();
  FExtraInfoList.clear();
  memInfo->clear();
  QStringList chapters;
  for (; !q->Eof(); q->Next()) {
    const QString hoofdstuk = q->FieldByName(QStringLiteral("HOOFDSTUK")).AsString();
    // Chapters are numbered by first appearance, and that number equals the row in the list box.
    // Rows with chapters A, B, A give two entries, and the third line gets index 0, so a chapter's
    // rows needn't be adjacent.
    qsizetype index = chapters.indexOf(hoofdstuk);
    if (index < 0) {
      index = chapters.size();
      chapters << hoofdstuk;
      lbxChapters->addItem(hoofdstuk);
    }
    FExtraInfoList.append({QStringLiteral(" - ") + q->FieldByName(QStringLiteral("ONDERDEEL")).AsString(), int(index)});
  }
}

void TsfmExtraInfoDigDossier::ShowHistoryLines() {
  pgcTextOrTree->setCurrentWidget(tabMemo);
  const int selected = lbxChapters->currentRow();
  if (selected < 0) return;
  // Walks all the snapshot's lines and keeps those of the selected row, in the order in which they
  // were read.
  for (const TExtraInfoLine& line : FExtraInfoList)
    if (line.Chapter == selected) memInfo->appendPlainText(line.Text);
}
