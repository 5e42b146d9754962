/*
 * Builds the person search statements, runs them and drives the search dialog on top of them. A
 * search goes from the entry fields through ZoekPersoonSql to VulLijst, which fills FPersoonIDList
 * and the visible list in the same order; the merge, the deletion and the detail pane rely on that
 * to turn a row into a person id. FPersoonID holds the person shown or acted on, 0 for none, and
 * is what a caller reads after a choice. PopupMenuOpening has to run before the register action,
 * which works on the FPersoonID and FBSN it leaves behind.
 */
#include "uZoekPersoon.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "dmData.h"
#include "QvIntlist.h"
#include "dmDataParent.h"
#include "uActieRechten.h"
#include "fmPersoonInfoExtra.h"
#include "uCouplingServices.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uShowPersoon.h"
#include "uVeegDubbelePersonen.h"
#include "uZavUtilControls.h"
#include "qvdblib.h"
#include "uFbBaseDatabase.h"
#include "uSavepointGuard.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

// Each condition is added with a leading "and ", so any of them can come first; the surplus one is
// cut off at the end. The typed texts pass through SqlEscape because they land between quotes.
QString ZoekPersoonSql(const TZoekPersoonCriteria& Criteria) {
  QString where;
  // In SQL null<>1 is not true, so persons without a value in isrechtspersoon need the second test
  // to be found.
  if (!Criteria.OokRechtspersonen) where += QStringLiteral("and (isrechtspersoon<>1 or isrechtspersoon is null) ");
  // The surname is lower-cased as typed: a blank in it is part of the search.
  if (!Criteria.Achternaam.trimmed().isEmpty())
    where += QStringLiteral("and lower(achternaam) like '%") + SqlEscape(Criteria.Achternaam.toLower()) +
             QStringLiteral("%' ");
  if (!Criteria.BSN.trimmed().isEmpty())
    where += QStringLiteral("and sofinummer like '%") + SqlEscape(Criteria.BSN) + QStringLiteral("%' ");
  if (Criteria.AlleenZonderSubject)
    where += QStringLiteral("and persoonid not in (select persoonnr from rolpersoon) ");
  // mid(4) drops the first "and ". Surname "Jan" with both boxes off gives " where
  // (isrechtspersoon<>1 or isrechtspersoon is null) and lower(achternaam) like '%jan%'"; without
  // conditions the text stays empty and no where is written.
  if (!where.isEmpty()) where = QStringLiteral(" where ") + where.mid(4).trimmed();
  // A null operand makes the whole || null, hence the coalesce on both names. The inserted
  // conditions may hold text like %123%: one arg call leaves that alone, a second one chained
  // behind it would take it for a place marker.
  return QStringLiteral("select persoonid from persoon%1 order by lower(coalesce(achternaam, '') || coalesce(naam, ''))")
      .arg(where);
}

QList<int> ZoekPersonen(const TZoekPersoonCriteria& Criteria) {
  QList<int> ids;
  TDataSetPtr q = ZavDatabase->OpenQuery(ZoekPersoonSql(Criteria));
  for (; !q->Eof(); q->Next()) ids.append(FieldIntDef(*q, QStringLiteral("persoonid"), -1));
  return ids;
}

QStringList PersoonNamen(const QList<int>& PersoonIDs) {
  // The name's columns only (the remarks are blobs, read one by one); a long
  // list reads them for all persons at once rather than one query each.
  const QString kolommen = QStringLiteral(
      "Select persoonid, achternaam, tussenvoegsel, voornaam, naam, geboortedatum, geboorteplaats, isrechtspersoon "
      "from Persoon");
  // Rows come back in the database's order, so the names are kept by id and put into the caller's
  // order afterwards.
  QHash<int, QString> namen;
  auto lees = [&namen](const QString& Sql) {
    TDataSetPtr q = ZavDatabase->OpenQuery(Sql);
    for (; !q->Eof(); q->Next())
      namen.insert(FieldIntDef(*q, QStringLiteral("PERSOONID"), -1), TmodDataParent::PersoonNaam(*q, false));
  };
  // 100 ids still go into an "in" list; from 101 on the whole table is read once and the surplus
  // names are ignored. An empty list runs no query, as it would give an "in" without values.
  if (PersoonIDs.size() > 100) {
    lees(kolommen);
  } else if (!PersoonIDs.isEmpty()) {
    TIntegerList ids;
    for (const int id : PersoonIDs) ids.Add(id);
    lees(kolommen + QStringLiteral(" where persoonid in ") + IntegerListToSqlList(ids));
  }
  QStringList result;
  // One entry per id, also for a missing row or a repeated id: the search window matches names to
  // ids by position.
  for (const int id : PersoonIDs) result << namen.value(id);
  return result;
}

QList<int> DubbelePersonen(int HoofdPersoonID, const QList<int>& Geselecteerd) {
  QList<int> dubbelen;
  // With main person 7 and selection 7, 9, 12, 9 this yields 9, 12. Keeping the main person out
  // matters, since he would otherwise be merged into himself.
  for (const int id : Geselecteerd)
    if (id != HoofdPersoonID && !dubbelen.contains(id)) dubbelen.append(id);
  return dubbelen;
}

void VoegPersonenSamen(int HoofdPersoonID, const QList<int>& Dubbelen) {
  // An exception from one of the merges skips Release, and the guard then undoes the earlier
  // merges of this call as well.
  TSavepointGuard guard(*ZavDatabase);
  for (const int dubbel : Dubbelen) modDataParent->VeegDubbelPersoon(HoofdPersoonID, dubbel);
  guard.Release();
}

TfrmZoekPersoon::TfrmZoekPersoon(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmZoekPersoon"));
  setWindowTitle(QStringLiteral("Zoeken van persoon"));
  auto* layout = new QVBoxLayout(this);
  auto* zoek = new QGridLayout;
  txtAchternaam = new QLineEdit(this);
  txtAchternaam->setObjectName(QStringLiteral("txtAchternaam"));
  txtBSN = new QLineEdit(this);
  txtBSN->setObjectName(QStringLiteral("txtBSN"));
  cmdZoek = new QPushButton(QStringLiteral("Zoek"), this);
  cmdZoek->setObjectName(QStringLiteral("cmdZoek"));
  cmdZoek->setDefault(true);
  chkAlleenZonderSubject = new QCheckBox(QStringLiteral("Alleen personen zonder subject"), this);
  chkAlleenZonderSubject->setObjectName(QStringLiteral("chkAlleenZonderSubject"));
  chkOokRechtspersonen = new QCheckBox(QStringLiteral("Ook rechtspersonen"), this);
  chkOokRechtspersonen->setObjectName(QStringLiteral("chkOokRechtspersonen"));
  cmdStUF = new QPushButton(QStringLiteral("StUF"), this);
  cmdStUF->setObjectName(QStringLiteral("cmdStUF"));
  zoek->addWidget(new QLabel(QStringLiteral("Achternaam"), this), 0, 0);
  zoek->addWidget(txtAchternaam, 0, 1);
  zoek->addWidget(cmdZoek, 0, 2);
  zoek->addWidget(new QLabel(QStringLiteral("BSN"), this), 1, 0);
  zoek->addWidget(txtBSN, 1, 1);
  zoek->addWidget(cmdStUF, 1, 2);
  zoek->addWidget(chkAlleenZonderSubject, 2, 1);
  zoek->addWidget(chkOokRechtspersonen, 3, 1);
  layout->addLayout(zoek);
  auto* midden = new QHBoxLayout;
  lvPersonen = new QListWidget(this);
  lvPersonen->setObjectName(QStringLiteral("lvPersonen"));
  // Merging needs several selected rows. It also means that the focused row and the selected rows
  // can differ, which FocusedSelected checks.
  lvPersonen->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lvPersonen->setContextMenuPolicy(Qt::CustomContextMenu);
  sfmPersoonInfoExtra = new TsfmPersoonInfoExtra(this);
  midden->addWidget(lvPersonen, 1);
  midden->addWidget(sfmPersoonInfoExtra, 2);
  layout->addLayout(midden, 1);
  // Fills cmdOK and cmdAnnuleren, so it has to come before the lines that use or connect them.
  layout->addLayout(OKAnnulerenKnoppen(this, cmdOK, cmdAnnuleren));
  // "Zoek" is the default button here.
  cmdOK->setDefault(false);
  pmPersonen = new QMenu(this);
  miVoegSamen = pmPersonen->addAction(QStringLiteral("Voeg samen"));
  miVerwijder = pmPersonen->addAction(QStringLiteral("Verwijder"));
  miVerwijderUitStUFbgPersoon = pmPersonen->addAction(QStringLiteral("Verwijder uit StUFbgPersoon"));
  resize(760, 480);

  connect(cmdZoek, &QPushButton::clicked, this, [this] { RunHandler([this] { Zoek(); }); });
  connect(cmdStUF, &QPushButton::clicked, this, [this] { RunHandler([this] { StUFClick(); }); });
  // The dialog's results are 1 for chosen and 2 for cancelled; RegisterPersoonZoeken tests for the
  // 1.
  connect(cmdOK, &QPushButton::clicked, this, [this] { done(1); });
  connect(cmdAnnuleren, &QPushButton::clicked, this, [this] { done(2); });
  connect(lvPersonen, &QListWidget::itemSelectionChanged, this, [this] { RunHandler([this] { LijstClick(); }); });
  connect(lvPersonen, &QListWidget::itemDoubleClicked, this, [this] { RunHandler([this] { LijstDubbelClick(); }); });
  connect(lvPersonen, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // The items are set before the menu pops up, so it opens with what fits the row at that
    // moment.
    RunHandler([this] { PopupMenuOpening(); });
    pmPersonen->popup(lvPersonen->viewport()->mapToGlobal(pos));
  });
  connect(miVoegSamen, &QAction::triggered, this, [this] { RunHandler([this] { VoegSamenClick(); }); });
  connect(miVerwijder, &QAction::triggered, this, [this] { RunHandler([this] { VerwijderClick(); }); });
  connect(miVerwijderUitStUFbgPersoon, &QAction::triggered, this,
          [this] { RunHandler([this] { VerwijderUitStUFbgPersoonClick(); }); });
}

void TfrmZoekPersoon::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Asked at each showing rather than in the constructor, so a change of debug mode counts from
  // the next opening.
  const bool debug = modDataParent->DebugMode();
  cmdStUF->setEnabled(debug);
  cmdStUF->setVisible(debug);
}

// Escape and the window's close button arrive here; without this they would give Qt's own 0
// instead of the 2 of "&Annuleren".
void TfrmZoekPersoon::reject() { done(2); }

int TfrmZoekPersoon::ZoekPersoon(const QString& Achternaam) {
  FZoekPersoon = true;
  FSelectedPersoonID = -1;
  ToonPersoon(0);
  txtAchternaam->setText(Achternaam);
  txtBSN->clear();
  cmdAnnuleren->setEnabled(true);
  cmdAnnuleren->setVisible(true);
  // Runs before exec, so the list is filled when the window appears, and an error in the search
  // reaches the caller without the window opening.
  Zoek();
  return exec();
}

void TfrmZoekPersoon::StartLeeg() {
  FZoekPersoon = false;
  FSelectedPersoonID = -1;
  txtAchternaam->clear();
  txtBSN->clear();
  // In browsing mode "&OK" stands in the place of "&Annuleren".
  cmdAnnuleren->setEnabled(false);
  cmdAnnuleren->setVisible(false);
  lvPersonen->clear();
  FPersoonIDList.clear();
  ToonPersoon(0);
  UpdateOK();
  exec();
}

void TfrmZoekPersoon::Zoek() {
  TZoekPersoonCriteria criteria;
  criteria.Achternaam = txtAchternaam->text();
  criteria.BSN = txtBSN->text();
  criteria.AlleenZonderSubject = chkAlleenZonderSubject->isChecked();
  criteria.OokRechtspersonen = chkOokRechtspersonen->isChecked();
  VulLijst(ZoekPersoonSql(criteria));
}

// Ignores the entry fields and check boxes. VulLijst takes just the ids from this result and reads
// the names itself.
void TfrmZoekPersoon::StUFClick() {
  VulLijst(QStringLiteral("Select persoonid, voornaam, tussenvoegsel, achternaam from Persoon where sofinummer in "
                          "(select sleutelzav from stufbgpersoon)"));
}

void TfrmZoekPersoon::VulLijst(const QString& Sql) {
  TDataSetPtr q = ZavDatabase->OpenQuery(Sql);
  // Clearing and filling would otherwise fire LijstClick while the rows and FPersoonIDList do not
  // match yet.
  const QSignalBlocker stil(lvPersonen);
  lvPersonen->clear();
  FPersoonIDList.clear();
  for (; !q->Eof(); q->Next()) FPersoonIDList.append(FieldIntDef(*q, QStringLiteral("PERSOONID"), -1));
  lvPersonen->addItems(PersoonNamen(FPersoonIDList));
  // A single hit is focused and shown at once. The signals are still blocked here, so the detail
  // pane has to be filled by hand.
  if (FPersoonIDList.size() == 1) {
    lvPersonen->setCurrentRow(0);
    ToonPersoon(FPersoonIDList.first());
  } else {
    ToonPersoon(0);
  }
  UpdateOK();
}

void TfrmZoekPersoon::ToonPersoon(int PersoonID) {
  FPersoonID = PersoonID;
  if (PersoonID == 0)
    sfmPersoonInfoExtra->Clear();
  else
    sfmPersoonInfoExtra->UpdateUI(PersoonID);
}

bool TfrmZoekPersoon::FocusedSelected() const {
  // Ctrl+click can deselect a row that keeps the focus, so having a current item is not enough.
  return lvPersonen->currentItem() && lvPersonen->currentItem()->isSelected();
}

// With ids 31, 8, 54 and row 1 focused this gives 8; without a focused row currentRow is -1 and
// value falls back to 0, the id for no person.
int TfrmZoekPersoon::FocusedID() const { return FPersoonIDList.value(lvPersonen->currentRow(), 0); }

void TfrmZoekPersoon::LijstClick() {
  if (!lvPersonen->currentItem())
    ToonPersoon(0);
  else
    ToonPersoon(FocusedID());
  UpdateOK();
}

// While browsing, OK merely closes the window and stays enabled; when choosing for a caller it
// needs a focused row that is selected.
void TfrmZoekPersoon::UpdateOK() { cmdOK->setEnabled(!FZoekPersoon || FocusedSelected()); }

void TfrmZoekPersoon::LijstDubbelClick() {
  if (!lvPersonen->currentItem() || !frmShowPersoon) return;
  // The person window is shared, so its rights, subject, person and area are all set again before
  // it is shown.
  frmShowPersoon->SetIsInkijk(!CodeNu(QStringLiteral("bt4")).MagWijzigen());
  frmShowPersoon->SetRechtCode(QStringLiteral("bt4"));
  // No subject: no documents added or removed, area 1.
  frmShowPersoon->SetSubjectID(-1);
  frmShowPersoon->SetPersoonID(FocusedID());
  frmShowPersoon->SetProduktTypeNR(1);
  frmShowPersoon->ShowModal();
}

void TfrmZoekPersoon::PopupMenuOpening() {
  const bool gekozen = FocusedSelected();
  miVoegSamen->setVisible(gekozen);
  miVoegSamen->setEnabled(gekozen);
  const bool debug = gekozen && modDataParent->DebugMode();
  miVerwijder->setVisible(debug);
  miVerwijder->setEnabled(debug);
  bool abonnement = false;
  if (debug) {
    // Kept in the members because VerwijderUitStUFbgPersoonClick uses them later. Outside debug
    // mode neither the BSN nor the subscription is looked up.
    FPersoonID = FocusedID();
    FBSN = ZavDatabase->GetText(Fmt(QStringLiteral("select sofinummer from persoon where persoonid = %d"), FPersoonID));
    bool bevestigd = false;
    abonnement = PersoonAbonnementen().HeeftAbonnement(FBSN, bevestigd);
  }
  miVerwijderUitStUFbgPersoon->setVisible(abonnement);
  miVerwijderUitStUFbgPersoon->setEnabled(abonnement);
}

void TfrmZoekPersoon::VoegSamenClick() {
  if (!lvPersonen->currentItem()) return;
  // The focused person is the one that remains; the other selected rows are folded into him.
  FPersoonID = FocusedID();
  QList<int> geselecteerd;
  for (int rij = 0; rij < lvPersonen->count(); ++rij)
    if (lvPersonen->item(rij)->isSelected()) geselecteerd.append(FPersoonIDList.value(rij));
  const QList<int> dubbelen = DubbelePersonen(FPersoonID, geselecteerd);
  if (dubbelen.isEmpty()) {
    ShowInformation(QStringLiteral("selecteer meerdere personen"));
    return;
  }
  if (!ConfirmYesNo(QStringLiteral(
          "Alle geselecteerde personen worden samengevoegd tot één persoon, met de gegevens die nu getoond worden.")))
    return;
  // The user as stored when he confirms: a view-only user merges nothing.
  ControleerNietInkijk();
  VoegPersonenSamen(FPersoonID, dubbelen);
  // The merged ids may be gone, so the pane is emptied and the list is read again, now without
  // surname or BSN but still with the check boxes applied.
  ToonPersoon(0);
  txtAchternaam->clear();
  txtBSN->clear();
  Zoek();
}

void TfrmZoekPersoon::VerwijderClick() {
  const int rij = lvPersonen->currentRow();
  if (rij < 0) return;
  const int id = FocusedID();
  if (!ConfirmYesNo(Fmt(QStringLiteral("Weet u zeker dat u %s wilt verwijderen? Deze zal definitief en volledig "
                                       "verwijderd worden."),
                        modDataParent->GetPersoonNaam(id, QString(), false))))
    return;
  // Debug mode offers it and gives no right: deleting a person for good is
  // the administrator's, as he is stored when he confirms.
  ControleerBeheerder();
  {
    // All of the person or nothing: a row held elsewhere leaves no half
    // deletion for the next commit.
    TSavepointGuard guard(*ZavDatabase);
    modData->ReallyDeletePersoon(id);
    guard.Release();
  }
  // The row and its id are removed in two steps; a selection signal in between would look up the
  // wrong person. takeItem hands over ownership, hence the delete.
  const QSignalBlocker stil(lvPersonen);
  delete lvPersonen->takeItem(rij);
  FPersoonIDList.removeAt(rij);
  ToonPersoon(0);
  UpdateOK();
  // The deletion stands even when the register cannot be told now.
  RunHandler([] { PersoonAbonnementen().VerwerkAbonnementenUpdates(); });
}

void TfrmZoekPersoon::VerwijderUitStUFbgPersoonClick() {
  if (!ConfirmYesNo(Fmt(QStringLiteral("Weet u zeker dat u de StUFbg-koppeling voor %s wilt opheffen?"),
                        modDataParent->GetPersoonNaam(FPersoonID, QString(), false))))
    return;
  // Offered in debug mode only, which gives no right of its own.
  ControleerBeheerder();
  // FBSN comes from the last opening of the menu. It is cleared at the end, so that a later call
  // cannot cancel the same number again.
  PersoonAbonnementen().PersoonAbonnementOpzeggen(FBSN);
  PersoonAbonnementen().VerwerkAbonnementenUpdates();
  StUFClick();
  FBSN.clear();
  UpdateOK();
}

void RegisterPersoonZoeken() {
  // Each call makes a fresh dialog, so no search text or check box carries over. PersoonID is
  // written for result 1 alone; after a cancel the caller keeps the value he had.
  ShellServices().ZoekPersoon = [](const QString& Achternaam, int& PersoonID) {
    TfrmZoekPersoon dialog(QApplication::activeWindow());
    const int result = dialog.ZoekPersoon(Achternaam);
    if (result == 1) PersoonID = dialog.PersoonID();
    return result;
  };
  ShellServices().Screens[TShellScreen::ZoekPersoonLeeg] = [](const TShellScreenParams&) {
    TfrmZoekPersoon dialog(QApplication::activeWindow());
    dialog.StartLeeg();
    return int(mrOk);
  };
  ShellServices().Screens[TShellScreen::VeegDubbelePersonen] = [](const TShellScreenParams& Params) {
    // -1 from Opruimen is passed on as a cancel, any other result as OK.
    return frmVeegDubbelePersonen->Opruimen(Params.Text) == -1 ? int(mrCancel) : int(mrOk);
  };
}

void UnregisterPersoonZoeken() {
  // Takes back the three entries set by RegisterPersoonZoeken; a screen added there needs its
  // erase here.
  ShellServices().ZoekPersoon = nullptr;
  ShellServices().Screens.erase(TShellScreen::ZoekPersoonLeeg);
  ShellServices().Screens.erase(TShellScreen::VeegDubbelePersonen);
}
