/*
 * Lists the start edges of the process models as tree rows and keeps the user's changes in those
 * rows until Write turns them into SQL. Initialize reads the edges, finds or makes the case type
 * of each and remembers in FOriginalList which ones were in use. The fields below the tree edit
 * the current row: ShowSelected copies the row into them and their handlers copy each change back.
 * Write matches rows to FOriginalList by index, so the two have to be filled and emptied together
 * and the rows may not be sorted in between.
 */
#include "fmManageProces.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QSet>
#include <algorithm>

#include "dmDataParent.h"
#include "dmSquitXOCustomClientKoppeling.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "uCompat.h"
#include "uCouplingServices.h"
#include "uLog.h"
#include "uShellServices.h"
#include "uXmlBerichtLaden.h"
#include "qvxmllib.h"
#include "uXmlDom.h"
#include "uZavDatabase.h"

namespace {

// The image number is kept as data of the name column, apart from the icon, so RowImage can read
// it even when the coupling is off and no icon is drawn.
constexpr int kImageRole = Qt::UserRole + 1;
enum { colNaam = 0, colZaakType = 1, colBeschrijving = 2 };

// The two ids travel with the row as hidden data, the case type's under the case type column and
// the edge's under the description column. Write needs both and has no other link from a row to
// its records.
int ZaakTypeID(const QTreeWidgetItem* row) { return row->data(colZaakType, Qt::UserRole).toInt(); }
int EdgeID(const QTreeWidgetItem* row) { return row->data(colBeschrijving, Qt::UserRole).toInt(); }

}  // namespace

TsfmManageProces::TsfmManageProces(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmManageProces1"));
  auto* layout = new QVBoxLayout(this);
  lstvProcesses = new QTreeWidget(this);
  lstvProcesses->setObjectName(QStringLiteral("lstvProcesses"));
  lstvProcesses->setRootIsDecorated(false);
  lstvProcesses->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstvProcesses->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstvProcesses->setHeaderLabels({QStringLiteral("Procesnaam"), QStringLiteral("Zaaktype"), QStringLiteral("Beschrijving")});
  lstvProcesses->setColumnWidth(colNaam, 250);
  lstvProcesses->setColumnWidth(colZaakType, 75);
  lstvProcesses->setColumnWidth(colBeschrijving, 250);
  lstvProcesses->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(lstvProcesses, 1);
  pmnuProcesses = new QMenu(this);
  mnuSelecteerStandaard = pmnuProcesses->addAction(QStringLiteral("Selecteer Standaard"));
  mnuSelecteerIntakeAdvies = pmnuProcesses->addAction(QStringLiteral("Selecteer Intake-Advies"));
  connect(lstvProcesses, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { pmnuProcesses->popup(lstvProcesses->viewport()->mapToGlobal(pos)); });
  connect(mnuSelecteerStandaard, &QAction::triggered, this,
          [this] { RunHandler([this] { mnuSelecteerStandaardClick(); }); });
  connect(mnuSelecteerIntakeAdvies, &QAction::triggered, this,
          [this] { RunHandler([this] { mnuSelecteerIntakeAdviesClick(); }); });

  chkProcesGebruikt = new QCheckBox(QStringLiteral("Proces wordt gebruikt"), this);
  layout->addWidget(chkProcesGebruikt);
  auto* form = new QFormLayout;
  txtZaakType = new QLineEdit(this);
  txtZaakType->setMaxLength(20);
  txtZaakTypeBeschrijving = new QLineEdit(this);
  txtZaakTypeBeschrijving->setMaxLength(255);
  form->addRow(QStringLiteral("Zaaktype"), txtZaakType);
  form->addRow(QStringLiteral("Zaak type beschrijving"), txtZaakTypeBeschrijving);
  layout->addLayout(form);

  // Both signals are needed. A click on the check box of the row that is already current changes
  // no current item, so only itemClicked brings the new check state to the field below.
  connect(lstvProcesses, &QTreeWidget::currentItemChanged, this, [this] { RunHandler([this] { ShowSelected(); }); });
  connect(lstvProcesses, &QTreeWidget::itemClicked, this, [this] { RunHandler([this] { ShowSelected(); }); });
  // The signal clicked comes from the user alone. The setChecked in ShowSelected does not raise
  // it, so showing a row does not write its state back.
  connect(chkProcesGebruikt, &QCheckBox::clicked, this, [this] { RunHandler([this] { chkProcesGebruiktClick(); }); });
  // Unlike clicked, textChanged is raised by setText too, so showing another row also runs these
  // two handlers. ShowSelected relies on that for the field's colour and allows for it with the
  // description.
  connect(txtZaakType, &QLineEdit::textChanged, this, [this] { RunHandler([this] { txtZaakTypeChange(); }); });
  connect(txtZaakTypeBeschrijving, &QLineEdit::textChanged, this,
          [this] { RunHandler([this] { txtZaakTypeBeschrijvingChange(); }); });
}

int TsfmManageProces::RowImage(const QTreeWidgetItem* Row) { return Row->data(colNaam, kImageRole).toInt(); }

void TsfmManageProces::SetImage(QTreeWidgetItem* Row, int Image) {
  Row->setData(colNaam, kImageRole, Image);
  if (FKoppelingAan)
    Row->setIcon(colNaam, style()->standardIcon(Image == 1 ? QStyle::SP_DialogApplyButton : QStyle::SP_FileIcon));
  else
    Row->setIcon(colNaam, QIcon());
}

// Fills the list with one "code=description" line per element of the reference table. Failures are
// logged and not passed on, so Initialize goes on with an empty list and the rows then show their
// stored descriptions.
void TsfmManageProces::FetchSquitZaakTypen() {
  FSquitZaakTypenList.clear();
  ISquitXO* squit = nullptr;
  try {
    squit = &SquitXO();
  } catch (const ECouplingUnavailable& e) {
    // Without the coupling there is nothing to wait for: the return comes before ShowWaiting, so
    // no waiting notice has to be closed.
    GlobalLog->AddLog(ltError, ExceptionMessage(e));
    return;
  }
  squit->ShowWaiting(QStringLiteral("Lijst externe zaaktypes ophalen uit Squit XO..."));
  try {
    QString answer;
    if (squit->GetReferentieTabel(1, QStringLiteral("ExternZaaktype"), answer)) {
      // The relay's answer, read under the rules of every coupling's answer.
      const TXmlDocument doc = LaadAntwoord(SquitXOServiceName, answer);
      // An answer that does not parse adds no lines; the list stays empty as cleared above.
      if (doc.parseError().errorCode == 0) {
        const TXmlNode tabel = doc.selectSingleNode(QStringLiteral("//antwoord/referentieTabel"));
        for (TXmlNode entry = tabel.firstChild(); entry; entry = entry.nextSibling()) {
          // White space and comments between the elements are nodes as well and would otherwise
          // give lines without a code.
          if (entry.nodeType() != ntElement) continue;
          const QString line = XmlNodeText(entry.selectSingleNode(QStringLiteral("code"))) + QLatin1Char('=') +
                               XmlNodeText(entry.selectSingleNode(QStringLiteral("omschrijving")));
          FSquitZaakTypenList.append(line);
          GlobalLog->AddLog(ltDebug, QStringLiteral("Squitzaak : ") + line);
        }
      }
    }
  } catch (const std::exception& e) {
    // An exception halfway leaves no partial list behind. Because it is caught here, CloseWaiting
    // below still runs and takes the waiting notice away.
    FSquitZaakTypenList.clear();
    GlobalLog->AddLog(ltError, ExceptionMessage(e));
  }
  squit->CloseWaiting();
}

// Looks the code up without regard to case; the first line that matches wins. Only the first "="
// divides a line, so with "K1=Kap=herplant" the code "k1" gives "Kap=herplant". An unknown code
// and a known one without a description both give an empty text, and the callers treat both as not
// known.
QString TsfmManageProces::SquitBeschrijving(const QString& Code) const {
  for (const QString& line : FSquitZaakTypenList) {
    const int eq = line.indexOf(QLatin1Char('='));
    if (line.left(eq).compare(Code, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
  }
  return QString();
}

void TsfmManageProces::Initialize() {
  FSquitZaakTypenList.clear();
  FKoppelingAan = TmodZavIniFile::InstellingByName(QStringLiteral("squit_koppeling_aan"), FHuidigGebied) ==
                  QLatin1String("ja");
  // The fetch comes before the rows are built, because each row looks up its description in the
  // fetched list.
  if (FKoppelingAan) FetchSquitZaakTypen();
  FOriginalList.clear();
  // With the tree's signals held back, clearing and filling it does not run ShowSelected on
  // half-built rows. That is why ShowSelected is called by hand at the end.
  const QSignalBlocker blocker(lstvProcesses);
  lstvProcesses->clear();
  TZavDatabase& db = *ZavDatabase;
  struct TEdge {
    int EdgeID, ProcesType;
    QString Code;
    bool InGebruik;
    QString Caption;
  };
  // The edges are first copied to memory, so that the look-ups and inserts for each of them run
  // after this query has gone out of scope.
  QList<TEdge> edges;
  {
    TDataSetPtr q = db.OpenQuery(QStringLiteral(
        "SELECT edge.edgeid, edge.procestypenr, edge.code, edge.startstepnr, edge.endstepnr, step.description, "
        "edge.dlmessage FROM edge, step WHERE (startstepnr = 0 OR startstepnr IS NULL) AND endstepnr = stepid and "
        "(edge.code <> 'edge_dh14_0') ORDER BY edge.procestypenr, edge.edgeid"));
    for (; !q->Eof(); q->Next()) {
      TEdge e;
      e.EdgeID = FieldIntDef(*q, QStringLiteral("EDGEID"), 0);
      e.ProcesType = FieldIntDef(*q, QStringLiteral("PROCESTYPENR"), 0);
      e.Code = FieldText(*q, QStringLiteral("CODE"));
      // The start step of a start edge doubles as its switch: NULL means in use, 0 means switched
      // off. Write sets the same two values.
      e.InGebruik = q->FieldByName(QStringLiteral("STARTSTEPNR")).IsNull();
      // An edge without a message of its own is named after the step it leads to, with the product
      // type in brackets: step "Intake" and type "Kap" give "Intake  (Kap)". The menu's selections
      // search this caption, so a change of its form changes what they tick.
      e.Caption = FieldText(*q, QStringLiteral("DLMESSAGE")).trimmed();
      if (e.Caption.isEmpty())
        e.Caption = FieldText(*q, QStringLiteral("DESCRIPTION")) + QStringLiteral("  (") +
                    modDataParent->GetProduktType(e.ProcesType) + QLatin1Char(')');
      edges.append(e);
    }
  }
  for (const TEdge& e : edges) {
    auto* row = new QTreeWidgetItem(lstvProcesses);
    row->setText(colNaam, e.Caption);
    QString code, beschrijving;
    int zaakTypeID = modDataParent->GetZaakType(e.Code, code, beschrijving);
    if (zaakTypeID == -1) {
      zaakTypeID = db.GetAnyID(QStringLiteral("GEN_ZAAKTYPEID"));
      // The second edge is the one that leaves the step where the start edge ends, provided there
      // is exactly one. If edge A ends in step 5 and only B starts there, B is stored; if B and C
      // both start there, or none does, A's own code is stored.
      QString second = e.Code;
      {
        TDataSetPtr q = db.OpenQuery(
            Fmt(QStringLiteral("select code from edge where startstepnr = (select endstepnr from edge where code = '%s')"),
                SqlEscape(e.Code)));
        if (q->RecordCount() == 1) second = FieldText(*q, QStringLiteral("CODE"));
      }
      db.ExecuteSQLStatement(Fmt(QStringLiteral("insert into zaaktype (zaaktypeid, edgecode, second_edge) values (%d, '%s', '%s')"),
                                 zaakTypeID, SqlEscape(e.Code), SqlEscape(second)));
      // The new record has no code or description yet, so the row starts with empty texts; Write
      // fills them in later through the id.
      code.clear();
      beschrijving.clear();
    }
    row->setText(colZaakType, code);
    row->setData(colZaakType, Qt::UserRole, zaakTypeID);
    // A description from the case system goes before the stored one. As Write stores what the row
    // shows, the next save puts it in the record too.
    const QString extern_ = FKoppelingAan ? SquitBeschrijving(code) : QString();
    if (!extern_.isEmpty()) {
      row->setText(colBeschrijving, extern_);
      SetImage(row, 1);
    } else {
      row->setText(colBeschrijving, beschrijving);
      SetImage(row, 0);
    }
    row->setData(colBeschrijving, Qt::UserRole, e.EdgeID);
    row->setCheckState(colNaam, e.InGebruik ? Qt::Checked : Qt::Unchecked);
    // Added in step with the rows, so that entry i belongs to row i. It holds the state as read,
    // while the row's check box holds the wanted one.
    FOriginalList.append(e.InGebruik ? 1 : 0);
  }
  const bool rows = lstvProcesses->topLevelItemCount() > 0;
  chkProcesGebruikt->setEnabled(rows);
  txtZaakType->setEnabled(rows);
  txtZaakTypeBeschrijving->setEnabled(rows);
  if (rows) lstvProcesses->setCurrentItem(lstvProcesses->topLevelItem(0));
  ShowSelected();
}

// Copies the current row into the fields. Without a current row the fields keep what they hold.
void TsfmManageProces::ShowSelected() {
  QTreeWidgetItem* row = lstvProcesses->currentItem();
  if (!row) return;
  chkProcesGebruikt->setChecked(row->checkState(colNaam) == Qt::Checked);
  // Taken before the code is set, because setting the code can run txtZaakTypeChange, which puts
  // the case system's description in both the field and the row. Setting the copy afterwards gives
  // both the row's own text back.
  const QString beschrijving = row->text(colBeschrijving);
  txtZaakType->setText(row->text(colZaakType));
  txtZaakTypeBeschrijving->setText(beschrijving);
}

void TsfmManageProces::chkProcesGebruiktClick() {
  if (QTreeWidgetItem* row = lstvProcesses->currentItem())
    row->setCheckState(colNaam, chkProcesGebruikt->isChecked() ? Qt::Checked : Qt::Unchecked);
}

// Carries each change of the code to the row and looks it up at once. A known code turns the field
// yellow and replaces the description; an unknown one removes the colour and leaves the
// description as it was.
void TsfmManageProces::txtZaakTypeChange() {
  QTreeWidgetItem* row = lstvProcesses->currentItem();
  if (!row) return;
  row->setText(colZaakType, txtZaakType->text());
  const QString extern_ = FKoppelingAan ? SquitBeschrijving(txtZaakType->text()) : QString();
  QPalette palette = txtZaakType->palette();
  if (!extern_.isEmpty()) {
    palette.setColor(QPalette::Base, Qt::yellow);
    txtZaakType->setPalette(palette);
    txtZaakTypeBeschrijving->setText(extern_);
    // Set here as well as through the field: setText raises no signal when the field already holds
    // this very text, and the row would then keep its old one.
    row->setText(colBeschrijving, extern_);
    SetImage(row, 1);
  } else {
    txtZaakType->setPalette(QPalette());
    SetImage(row, 0);
  }
}

void TsfmManageProces::txtZaakTypeBeschrijvingChange() {
  if (QTreeWidgetItem* row = lstvProcesses->currentItem()) row->setText(colBeschrijving, txtZaakTypeBeschrijving->text());
}

// Ticks the rows whose caption matches the expression and unticks the others, so earlier ticks are
// lost. Only the rows change; the database follows at the next Write.
void TsfmManageProces::SelecteerSet(const QString& Expression) {
  lstvProcesses->setUpdatesEnabled(false);
  const QRegularExpression re(Expression);
  for (int i = 0; i < lstvProcesses->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = lstvProcesses->topLevelItem(i);
    row->setCheckState(colNaam, re.match(row->text(colNaam)).hasMatch() ? Qt::Checked : Qt::Unchecked);
  }
  // The test is on the text of the expression, so these exceptions apply to the standard selection
  // and not to the intake one.
  if (Expression.contains(QLatin1String("Standaard"))) {
    // Captions for which the pattern gives the wrong answer. "Handhaving (Standaard)" matches
    // "(Standaard" and is unticked again; "Handhaving (Ruzod)" does not match and is ticked after
    // all. The whole caption has to be equal, apart from case, and the first such row is taken.
    const QList<QPair<QString, bool>> vast = {{QStringLiteral("Handhaving (Standaard)"), false},
                                              {QStringLiteral("Handhaving (Ruzod)"), true},
                                              {QStringLiteral("Aanvraag exploitatievergunning speelautomatenhal"), true}};
    for (const auto& [caption, aan] : vast) {
      for (int i = 0; i < lstvProcesses->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lstvProcesses->topLevelItem(i);
        if (row->text(colNaam).compare(caption, Qt::CaseInsensitive) == 0) {
          row->setCheckState(colNaam, aan ? Qt::Checked : Qt::Unchecked);
          break;
        }
      }
    }
  }
  lstvProcesses->setUpdatesEnabled(true);
  // The current row may have changed its tick without any signal that updates the fields, so they
  // are read again.
  ShowSelected();
}

// The escaped bracket is part of what is searched: "(APV" counts, a bare "APV" elsewhere in the
// caption does not. The match is case-sensitive.
void TsfmManageProces::mnuSelecteerStandaardClick() { SelecteerSet(QStringLiteral("\\((Standaard|APV)")); }

void TsfmManageProces::mnuSelecteerIntakeAdviesClick() { SelecteerSet(QStringLiteral("\\(Intake")); }

// Works in two passes: everything switched off goes first, then everything switched on. A
// switched-off edge has start step 0 and so counts as an ordinary edge in the insert's check. If A
// goes off and B on in the same group and product type, A's states must be gone by then, or its
// processes would seem to be running and get no start state on B.
void TsfmManageProces::Write() {
  TZavDatabase& db = *ZavDatabase;
  // After Clear or Finalize the remembered list is empty, which makes the count 0 and the whole
  // method a no-op.
  const int count = std::min(int(FOriginalList.size()), lstvProcesses->topLevelItemCount());
  auto checked = [this](int i) { return lstvProcesses->topLevelItem(i)->checkState(colNaam) == Qt::Checked; };
  for (int i = 0; i < count; ++i) {
    QTreeWidgetItem* row = lstvProcesses->topLevelItem(i);
    if (FOriginalList.at(i) == 1 && !checked(i)) {
      db.ExecuteSQLStatement(Fmt(QStringLiteral("update edge set startstepnr = 0 where edgeid = %d"), EdgeID(row)));
      db.ExecuteSQLStatement(Fmt(QStringLiteral("delete from state where edgenr = %d"), EdgeID(row)));
    }
    // The case type is written for unchanged rows too, as only the switch is compared with its old
    // value. The lengths 20 and 255 are those of the edit fields.
    if (ZaakTypeID(row) >= 0)
      db.ExecuteSQLStatement(Fmt(QStringLiteral("update zaaktype set zaaktype = '%s', beschrijving = '%s' where zaaktypeid = %d"),
                                 SqlEscape(row->text(colZaakType), 20), SqlEscape(row->text(colBeschrijving), 255),
                                 ZaakTypeID(row)));
  }
  for (int i = 0; i < count; ++i) {
    // Only a row that goes from off to on is handled. One that was already on is passed over, so a
    // repeated save adds no second start state.
    if (FOriginalList.at(i) == 1 || !checked(i)) continue;
    const int edge = EdgeID(lstvProcesses->topLevelItem(i));
    db.ExecuteSQLStatement(Fmt(QStringLiteral("update edge set startstepnr = NULL where edgeid = %d"), edge));
    int groep = 0, procesType = 0;
    {
      // The insert needs the edge's group and product type, which the row does not carry; an empty
      // field counts as 0.
      TDataSetPtr q = db.OpenQuery(Fmt(QStringLiteral("select edgeid, groep, procestypenr from edge where edgeid = %d"), edge));
      groep = FieldIntDef(*q, QStringLiteral("GROEP"), 0);
      procesType = FieldIntDef(*q, QStringLiteral("PROCESTYPENR"), 0);
    }
    // Every process of the product type that is not running in the group (it
    // has no state on an ordinary edge of the group) gets its start state, in
    // one statement: one insert per process took minutes on a large
    // municipality. The subject of a process without one is written as 0, as
    // a read of the row gives it. "edgenr+0" keeps the look-up on the
    // process's few states instead of every state of the group's edges.
    db.ExecuteSQLStatement(Fmt(
        QStringLiteral("insert into state (stateid, edgenr, set_ts, entity, procesnr, edgecondition, lastresult) "
                       "select %s, %d, %s, coalesce(proces.subjectnr, 0), proces.procesid, 'ok', 'ok' from proces "
                       "where proces.produkttypenr = %d and not exists (select 1 from state lopend join edge on "
                       "edge.edgeid = lopend.edgenr+0 where lopend.procesnr = proces.procesid and edge.groep = %d "
                       "and edge.procestypenr = %d and not (edge.startstepnr is null))"),
        SqlNextIdExpr(QStringLiteral("GEN_STATEID"), 1, dtInterbase), edge, SqlDateTimeLiteral(dtInterbase, Now()),
        procesType, groep, procesType));
  }
  // What is written now is what a later save compares with.
  for (int i = 0; i < count; ++i) FOriginalList[i] = checked(i) ? 1 : 0;
}

void TsfmManageProces::Clear() {
  // Removing the current row would otherwise raise currentItemChanged and run ShowSelected while
  // the tree is being emptied.
  const QSignalBlocker blocker(lstvProcesses);
  lstvProcesses->clear();
  FOriginalList.clear();
}

void TsfmManageProces::Finalize() {
  FSquitZaakTypenList.clear();
  FOriginalList.clear();
}
