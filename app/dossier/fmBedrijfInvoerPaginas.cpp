// The entry frame's pages of premises, terraces, serving hours and legal
// persons.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

#include "dmData.h"
#include "fmBedrijfInvoer.h"
#include "fmLokaliteit.h"
#include "fmOpeningsTijden.h"
#include "fmSchenktijden.h"
#include "fmTerras.h"
#include "qvdblib.h"
#include "uCompat.h"
#include "uEditRechtspersoon.h"
#include "uExceptions.h"
#include "uLog.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uSubjectPersonen.h"
#include "uZavDatabase.h"

// --- premises ------------------------------------------------------------------------------

void TsfmBedrijfInvoer::LokaliteitBeschrijvingChanged() {
  // The row number is read before clear() drops it and put back afterwards. When the last of three
  // premises is deleted, regel is 2 while two labels remain, so the check fails and no row is
  // selected. Signals are blocked because clearing and refilling would report row changes the user
  // never made.
  const int regel = lbxLokaliteiten->currentRow();
  QStringList labels;
  sfmLokaliteit1->GetLokaliteitList(labels);
  const QSignalBlocker block(lbxLokaliteiten);
  lbxLokaliteiten->clear();
  lbxLokaliteiten->addItems(labels);
  if (regel >= 0 && regel < lbxLokaliteiten->count()) lbxLokaliteiten->setCurrentRow(regel);
}

void TsfmBedrijfInvoer::cmdLokaliteitToevoegenClick() {
  sfmLokaliteit1->AddLokaliteit();
  // The rebuilt list decides which row is new: with two premises before, laatste becomes 2. The
  // row is set with signals blocked and the form is then loaded by one direct call.
  LokaliteitBeschrijvingChanged();
  const int laatste = lbxLokaliteiten->count() - 1;
  {
    const QSignalBlocker block(lbxLokaliteiten);
    lbxLokaliteiten->setCurrentRow(laatste);
  }
  sfmLokaliteit1->UpdateLokaliteit(laatste);
  sfmLokaliteit1->txtBeschrijving->setFocus();
}

void TsfmBedrijfInvoer::cmdLokaliteitVerwijderenClick() {
  const int regel = lbxLokaliteiten->currentRow();
  if (regel < 0) return;
  // regel is a position in both the list and sfmLokaliteit1, so the labels must be rebuilt right
  // after the delete or a later click would address the wrong premises.
  sfmLokaliteit1->DeleteLokaliteit(regel);
  LokaliteitBeschrijvingChanged();
}

void TsfmBedrijfInvoer::lbxLokaliteitenClick() {
  const QSignalBlocker block(lbxLokaliteiten);
  const int regel = lbxLokaliteiten->currentRow();
  if (regel >= 0) sfmLokaliteit1->UpdateLokaliteit(regel);
}

// --- terraces ------------------------------------------------------------------------------

namespace {
QString TerrasTekst(int Positie, const QString& Beschrijving) {
  return Fmt(QStringLiteral("Terras %d, %s"), Positie, Beschrijving);
}
}  // namespace

// Line i of lbxTerassen belongs to entry i of FTerrasList, and the number shown is i + 1, as in
// "Terras 1, nieuw". The count check covers entries that have no line yet.
void TsfmBedrijfInvoer::RelabelTerrassen() {
  for (int i = 0; i < FTerrasList->size(); ++i) {
    TTerrasItem& item = (*FTerrasList)[i];
    item.Tekst = TerrasTekst(i + 1, item.Object->Beschrijving);
    if (i < lbxTerassen->count()) lbxTerassen->item(i)->setText(item.Tekst);
  }
}

// The click handler is called directly because new labels leave the row as it is and so bring no
// row change.
void TsfmBedrijfInvoer::UpdateUITerras() {
  RelabelTerrassen();
  lbxTerassenClick();
}

void TsfmBedrijfInvoer::lbxTerassenClick() {
  const int regel = lbxTerassen->currentRow();
  if (regel < 0 || regel >= FTerrasList->size()) {
    sfmTerras1->Clear();
    gbxTerrasOpeningstijden->setVisible(false);
    sfmTerras1->setVisible(false);
    cmdTerrasDelete->setEnabled(false);
    return;
  }
  // All terraces share the same seven hour frames. Their contents must go to the terrace that is
  // still current before another takes its place; in the other order the old hours would land in
  // the newly selected terrace.
  WriteTerrasOpeningstijdenToObject();
  sfmTerras1->SetCurrentTerrasObject((*FTerrasList)[regel].Object);
  sfmTerras1->ReadFromTerrasObject();
  ReadTerrasOpeningstijdenFromObject();
  gbxTerrasOpeningstijden->setVisible(true);
  sfmTerras1->setVisible(true);
  cmdTerrasDelete->setEnabled(FRechten[pgTerras] == TToegang::Wijzigen);
}

void TsfmBedrijfInvoer::cmdTerrasAddClick() {
  // The details and hours typed for the current terrace are kept first, because the frames are
  // about to show another one.
  WriteTerrasOpeningstijdenToObject();
  sfmTerras1->WriteToTerrasObject();
  sfmTerras1->Clear();
  auto* terras = new TTerrasObject;
  terras->FNew = true;
  // The number is the place in the list, counted from 1: with two terraces present the new one is
  // 3. A delete renumbers the rest by the same rule.
  terras->Nummer = FTerrasList->size() + 1;
  terras->Beschrijving = QStringLiteral("nieuw");
  const int jaar = DateTimeToQDate(Date()).year();
  terras->OpenVan = EncodeDate(jaar, 1, 1);
  terras->OpenTot = EncodeDate(jaar, 12, 31);
  sfmTerras1->SetCurrentTerrasObject(terras);
  sfmTerras1->ReadFromTerrasObject();
  // The hour frames must take over the new terrace's own values here. UpdateUITerras ends in
  // lbxTerassenClick, which writes the frames to the current terrace and would otherwise copy the
  // previous terrace's hours into the new one.
  ReadTerrasOpeningstijdenFromObject();
  const QString tekst = TerrasTekst(FTerrasList->size() + 1, terras->Beschrijving);
  // The entry comes before its line, so that a handler running on the row change finds an object
  // for that row.
  FTerrasList->append({tekst, terras});
  lbxTerassen->addItem(tekst);
  lbxTerassen->setCurrentRow(lbxTerassen->count() - 1);
  UpdateUITerras();
}

void TsfmBedrijfInvoer::cmdTerrasDeleteClick() {
  const int regel = lbxTerassen->currentRow();
  if (regel < 0 || regel >= FTerrasList->size()) return;
  TTerrasObject* terras = (*FTerrasList)[regel].Object;
  // A TerrasID of 0 marks a terrace without a row in the database, so only the object and its line
  // have to go.
  if (terras->TerrasID != 0) {
    // Both rows go, or neither: a terrace without its days would lose its
    // hours on the next save.
    TSavepointGuard guard(*ZavDatabase);
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("DELETE FROM TERRASOPTIJDEN WHERE TERRASNR = %d"), terras->TerrasID));
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM TERRAS WHERE TERRASID = %d"), terras->TerrasID));
    // When a statement throws, Release is not reached and the guard takes both deletes back; the
    // object and the list are then still untouched.
    guard.Release();
  }
  // lbxTerassenClick, reached through UpdateUITerras, writes hours to the current terrace, so the
  // pointer has to be dropped before the object is freed.
  if (sfmTerras1->CurrentTerrasObject() == terras) sfmTerras1->SetCurrentTerrasObject(nullptr);
  delete terras;
  FTerrasList->removeAt(regel);
  {
    const QSignalBlocker block(lbxTerassen);
    delete lbxTerassen->takeItem(regel);
    // Deleting row 2 selects row 1. Deleting row 0 gives -1, no selection even when terraces
    // remain, and lbxTerassenClick then hides the editors.
    lbxTerassen->setCurrentRow(regel - 1);
    if (regel == 0) lbxTerassen->clearSelection();
  }
  for (int i = 0; i < FTerrasList->size(); ++i) (*FTerrasList)[i].Object->Nummer = i + 1;
  UpdateUITerras();
}

void TsfmBedrijfInvoer::ClearTerrasList() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TsfmBedrijfInvoer.ClearTerrasList"));
  // The null check lets this run when there is no list. The current terrace is let go before its
  // object is freed, as in cmdTerrasDeleteClick.
  while (FTerrasList && !FTerrasList->isEmpty()) {
    sfmTerras1->SetCurrentTerrasObject(nullptr);
    delete FTerrasList->first().Object;
    FTerrasList->removeFirst();
  }
  const QSignalBlocker block(lbxTerassen);
  lbxTerassen->clear();
  gbxTerrasOpeningstijden->setVisible(false);
}

void TsfmBedrijfInvoer::WriteTerrasOpeningstijdenToObject() {
  TTerrasObject* terras = sfmTerras1->CurrentTerrasObject();
  if (!terras) return;
  // Openingstijden is read here by day number 1 to 7, while the frames count from 0, so day 1 is
  // in frame 0.
  for (int k = 1; k <= 7; ++k) {
    const TsfmOpeningsTijden* frame = sfmTerrasOpeningsTijden[k - 1];
    TOpeningsTijd& dag = terras->Openingstijden[k];
    dag.Checked = frame->Checked();
    dag.Van1 = frame->Van1();
    dag.Tot1 = frame->Tot1();
    dag.Van2 = frame->Van2();
    dag.Tot2 = frame->Tot2();
  }
}

void TsfmBedrijfInvoer::ReadTerrasOpeningstijdenFromObject() {
  TTerrasObject* terras = sfmTerras1->CurrentTerrasObject();
  if (!terras) return;
  for (int k = 1; k <= 7; ++k) {
    TsfmOpeningsTijden* frame = sfmTerrasOpeningsTijden[k - 1];
    const TOpeningsTijd& dag = terras->Openingstijden[k];
    frame->SetVan1(dag.Van1);
    frame->SetTot1(dag.Tot1);
    frame->SetVan2(dag.Van2);
    frame->SetTot2(dag.Tot2);
    frame->SetChecked(dag.Checked);
  }
}

// --- serving hours -------------------------------------------------------------------------

void TsfmBedrijfInvoer::UpdateUISchenktijden() {
  // Serving hours concern a licensed trade only; this overrides the page's
  // right.
  const bool horeca = OndernemingsvormID() == 3;
  FPaginas[pgSchenktijden]->setEnabled(horeca);
  PageControl->setTabVisible(pgSchenktijden, horeca);
  // Only the box of the chosen kind can be edited; with neither button on, both boxes are
  // disabled.
  const bool rond = rbSchenktijdenRondActiviteiten->isChecked();
  gbxRondActiviteiten->setEnabled(rond);
  const bool vast = rbVasteSchenktijden->isChecked();
  gbxVasteSchenktijden->setEnabled(vast);
  for (TsfmSchenktijden* frame : sfmSchenktijden) frame->cbxDag->setEnabled(vast);
}

// --- legal persons -------------------------------------------------------------------------

namespace {
constexpr int kNodeRole = Qt::UserRole + 1;
}  // namespace

// The item holds the address of its node as a number under kNodeRole. An emptied role reads as 0,
// so the result is null for it as well as for no item.
TBedrijfNode* TsfmBedrijfInvoer::NodeOf(const QTreeWidgetItem* Item) {
  return Item ? reinterpret_cast<TBedrijfNode*>(Item->data(0, kNodeRole).value<quintptr>()) : nullptr;
}

void TsfmBedrijfInvoer::ClearTree() {
  // The tree owns its node objects.
  const QSignalBlocker block(tvRechtspersonen);
  // A worklist takes the place of recursion. An item's children are added before its node is
  // freed, and the role is emptied so that NodeOf cannot hand out a freed address while the items
  // still stand.
  QList<QTreeWidgetItem*> open;
  for (int i = 0; i < tvRechtspersonen->topLevelItemCount(); ++i) open << tvRechtspersonen->topLevelItem(i);
  while (!open.isEmpty()) {
    QTreeWidgetItem* item = open.takeLast();
    for (int i = 0; i < item->childCount(); ++i) open << item->child(i);
    delete NodeOf(item);
    item->setData(0, kNodeRole, QVariant());
  }
  tvRechtspersonen->clear();
}

void TsfmBedrijfInvoer::BuildRechtspersonenTree() {
  ClearTree();
  auto* top = new TBedrijfNode;
  top->Naam = ZavDatabase->GetText(Fmt(QStringLiteral("SELECT NAAM FROM BEDRIJF WHERE BEDRIJFID = %d"), FBedrijfID));
  // A company without a stored name shows the name typed on the KvK page.
  if (top->Naam.isEmpty()) top->Naam = txtNaam->text();
  // -1 stands for the company itself: the persons directly under it carry RECHTSPERSOONNR -1, the
  // value with which AddRechtspersonen starts below.
  top->PersoonID = -1;
  top->RechtsPersoonID = -1;
  auto* item = new QTreeWidgetItem(QStringList{top->Naam});
  item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(top)));
  {
    const QSignalBlocker block(tvRechtspersonen);
    tvRechtspersonen->addTopLevelItem(item);
    AddRechtspersonen(item, -1);
    tvRechtspersonen->expandAll();
    tvRechtspersonen->setCurrentItem(item);
  }
  // The current item was set with signals blocked, so the buttons and the persons frame are
  // brought up to date by hand.
  UpdateRechtspersoonButtons();
  SetRechtsPersoonNR(-1);
}

void TsfmBedrijfInvoer::AddRechtspersonen(QTreeWidgetItem* Parent, int PersoonID) {
  QList<QTreeWidgetItem*> nieuw;
  TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("SELECT P.* FROM ") + SubjectPersonenBron(FSubjectID) +
                                         Fmt(QStringLiteral(" WHERE P.RECHTSPERSOONNR=%d AND P.ISRECHTSPERSOON=1 ORDER "
                                                            "BY P.PERSOONID"),
                                             PersoonID));
  const bool vof = RechtsvormID() == 3;
  for (; !q->Eof(); q->Next()) {
    auto* node = new TBedrijfNode;
    node->Naam = FieldText(*q, QStringLiteral("NAAM"));
    node->PersoonID = FieldIntDef(*q, QStringLiteral("PERSOONID"), -1);
    node->RechtsPersoonID = PersoonID;
    node->RootIsVOF = vof;
    node->Vestigingsplaats = FieldText(*q, QStringLiteral("PLAATS"));
    auto* item = new QTreeWidgetItem(QStringList{node->Naam});
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
    // Each item is put in front of the earlier ones, so ids 5, 8 and 12 from the query appear as
    // 12, 8, 5.
    Parent->insertChild(0, item);
    nieuw << item;
  }
  // The query is closed before going a level deeper, so these queries do not pile up with the
  // depth of the tree.
  q.reset();
  for (QTreeWidgetItem* item : nieuw) AddRechtspersonen(item, NodeOf(item)->PersoonID);
}

void TsfmBedrijfInvoer::SetRechtsPersoonNR(int ID) {
  sfmWerknemers->SetRechtsPersoonNR(ID);
  sfmWerknemers->UpdateUI();
}

void TsfmBedrijfInvoer::UpdateRechtspersoonButtons() {
  QTreeWidgetItem* item = tvRechtspersonen->currentItem();
  // The company at the top has no parent: it can receive legal persons but cannot be changed or
  // deleted here. FRechtspersonenBeperkt covers adding and deleting, FPersonenisinkijk changing,
  // so legal form 2 alone still leaves changing possible.
  const bool onder = item && item->parent();
  cmdNieuwRechtspersoon->setEnabled(item && !FRechtspersonenBeperkt);
  cmdVerwijderRechtspersoon->setEnabled(onder && !FRechtspersonenBeperkt);
  cmdPasRechtspersoonAan->setEnabled(onder && !FPersonenisinkijk);
}

void TsfmBedrijfInvoer::tvRechtspersonenChange() {
  UpdateRechtspersoonButtons();
  if (TBedrijfNode* node = NodeOf(tvRechtspersonen->currentItem())) SetRechtsPersoonNR(node->PersoonID);
}

void TsfmBedrijfInvoer::PrepareWerknemers() {
  GlobalLog->AddLog(ltStandard, QStringLiteral("Updating werknemers"));
  // Subject, view-only state and rights code go in before Initialize. The kinds of person follow
  // after it, because they depend on the legal person the frame then reports.
  sfmWerknemers->SetSubjectID(FSubjectID);
  sfmWerknemers->SetIsBedrijf(true);
  sfmWerknemers->SetInkijk(FPersonenisinkijk);
  sfmWerknemers->SetRechtCode(QStringLiteral("ba") + QString::number(pgWerknemers));
  sfmWerknemers->Initialize();
  const int rechtsvorm = RechtsvormID();
  if (sfmWerknemers->RechtsPersoonNR() == -1) {
    sfmWerknemers->SetTypePersonen(TypePersonenVoorRechtsvorm(rechtsvorm));
    sfmWerknemers->SetRechtsVorm(rechtsvorm);
  } else {
    sfmWerknemers->SetTypePersonen({tpBestuurder, tpBestuurderGL});
  }
  // Kept through the rebuild and later selections.
  FRechtspersonenBeperkt = FPersonenisinkijk || rechtsvorm == 2;
  // The restriction must be set by now, since the rebuild sets the buttons from it.
  BuildRechtspersonenTree();
}

void TsfmBedrijfInvoer::EditRechtspersoon(TBedrijfNode* Node) {
  // Declared before the dialog, rebuild is destroyed after it. The tree is thus rebuilt once the
  // dialog is gone, whether it was confirmed, cancelled or left by an exception.
  struct TRebuild {
    TsfmBedrijfInvoer* Self;
    ~TRebuild() { Self->BuildRechtspersonenTree(); }
  } rebuild{this};
  TfrmEditRechtspersoon dialog(this);
  dialog.SetBedrijfNode(Node);
  dialog.SetSubjectID(FSubjectID);
  dialog.exec();
}

void TsfmBedrijfInvoer::cmdNieuwRechtspersoonClick() {
  TBedrijfNode* gekozen = NodeOf(tvRechtspersonen->currentItem());
  if (!gekozen) throw Exception(QStringLiteral("Selecteer eerst een bedrijf."));
  TBedrijfNode node;
  // The selected item becomes the parent; for the company at the top that number is -1.
  node.RechtsPersoonID = gekozen->PersoonID;
  node.RootIsVOF = RechtsvormID() == 3;
  EditRechtspersoon(&node);
}

void TsfmBedrijfInvoer::cmdPasRechtspersoonAanClick() {
  TBedrijfNode* gekozen = NodeOf(tvRechtspersonen->currentItem());
  if (!gekozen) throw Exception(QStringLiteral("Selecteer eerst een bedrijf."));
  // The rebuild frees the node; the dialog works on a copy.
  TBedrijfNode node = *gekozen;
  EditRechtspersoon(&node);
}

void TsfmBedrijfInvoer::VerwijderRechtspersoon(int PersoonID, int BovenID) {
  // With 20 under 10 and 10 under the company, deleting 10 comes with BovenID -1 and changes the
  // RECHTSPERSOONNR of 20 from 10 to -1. DISTINCT gives one source row per person, however many
  // roles it has, because MERGE may not update the same row twice.
  TSavepointGuard guard(*ZavDatabase);
  // What stood directly under it on this subject moves up a level; the
  // subject's persons are found from its roles (see uSubjectPersonen.h).
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("MERGE INTO PERSOON P USING (SELECT DISTINCT PERSOONNR FROM ROLPERSOON WHERE SUBJECTNR = %d) R "
                         "ON P.PERSOONID = R.PERSOONNR WHEN MATCHED AND P.RECHTSPERSOONNR = %d THEN UPDATE SET "
                         "RECHTSPERSOONNR = %d"),
          FSubjectID, PersoonID, BovenID));
  if (modData->PersoonIsUsedBySubjectOtherThan(PersoonID, FSubjectID)) {
    // Another subject still uses the person: only its place here goes.
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("DELETE FROM ROLPERSOON WHERE PERSOONNR = %d AND SUBJECTNR = %d"), PersoonID, FSubjectID));
  } else {
    // No other subject uses the person, so the role rows in both tables go first and the row they
    // refer to last.
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM GES_ROLPERSOON WHERE PERSOONNR = %d"), PersoonID));
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM ROLPERSOON WHERE PERSOONNR = %d"), PersoonID));
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM PERSOON WHERE PERSOONID=%d"), PersoonID));
  }
  guard.Release();
}

void TsfmBedrijfInvoer::cmdVerwijderRechtspersoonClick() {
  QTreeWidgetItem* item = tvRechtspersonen->currentItem();
  if (!item || !item->parent()) return;
  if (MessageDlg(QStringLiteral("Weet u zeker dat u de rechtspersoon met ALLE bijbehorende personen wil verwijderen?"),
                 mtConfirmation, MsgButtons({mbYes, mbNo})) != mrYes)
    return;
  // The node belongs to the tree and is freed by the rebuild, so only its two numbers are passed
  // on.
  const TBedrijfNode* node = NodeOf(item);
  VerwijderRechtspersoon(node->PersoonID, node->RechtsPersoonID);
  BuildRechtspersonenTree();
}

void TsfmBedrijfInvoer::mnuSearchPersonenClick() {
  // The selected item only has to exist: the update works on the whole company through BEDRIJFNR.
  // Rows with ISRECHTSPERSOON 1, from which the tree is built, keep their parent.
  if (!tvRechtspersonen->currentItem()) return;
  if (MessageDlg(QStringLiteral("Weet u zeker dat u alle personen bij het hoofdbedrijf wilt voegen?"), mtConfirmation,
                 MsgButtons({mbYes, mbNo})) != mrYes)
    return;
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("UPDATE PERSOON SET RECHTSPERSOONNR=-1 WHERE ISRECHTSPERSOON=-1 AND BEDRIJFNR=%d"), FBedrijfID));
  BuildRechtspersonenTree();
}
