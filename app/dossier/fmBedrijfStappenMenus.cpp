// The step list's menus (per product box and per step label) and the term
// dialog opened from a term line.
#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGroupBox>
#include <QMenu>
#include <QScopeGuard>

#include "QvIntlist.h"
#include "dmData.h"
#include "dmProcesControl.h"
#include "fmBedrijfStappen.h"
#include "qvdblib.h"
#include "uActieRechten.h"
#include "uKiesItem.h"
#include "uLog.h"
#include "uNotify.h"
#include "uQvInputQuery.h"
#include "uSetTermijn.h"
#include "uZavDatabase.h"

namespace {

// Serves the right-click menus of the step list, one for a whole product box and one for a single
// process label, and the dialog that moves a legal term. A popup handler runs first: it remembers
// the product or label and enables the entries from the user's rights. The click handlers then
// work on what was remembered and return at once when there is nothing. Those that change
// processes read the rights again before writing, since a menu or question can stay open while
// rights change; a refusal leaves as an exception. Resets and restarts end by refreshing the
// database, rebuilding the list and calling the host's update hook.
QString Gebruiker() { return modDataParent->GetCurrentGebruikerNaam(); }

// Callers pass ClearData true and IsRestart false for a reset, and the reverse for a restart; the
// remaining flags are the same for both.
void Reset(int SubjectID, int ProcesID, bool ClearData, bool IsRestart) {
  modProcesControl->ResetProces(SubjectID, ProcesID, true, ClearData, IsRestart, false, true);
}

// A reset is allowed again when it is confirmed, as the menu allowed it
// when it opened: the user's code for each process and the department's
// role 9, read as they are now.
void ControleerCode(int ProcesID) { ControleerToegang(ProcesRechtNu(ProcesID)); }

// Handing a process over is allowed by the menu to a user who may see it:
// read again at the press, and a view-only user writes nothing.
void ControleerZien(int ProcesID) {
  if (ProcesRechtNu(ProcesID).Toegang() == TToegang::Geen) throw Exception(WeigeringOnderdeel());
  ControleerNietInkijk();
}

// Refuses the whole product as soon as one of its processes may not be seen, so a transfer is not
// started for a part of them. Without processes only the view-only check remains.
void ControleerZien(int SubjectID, int ProduktType) {
  TIntegerList processen;
  modDataParent->GetProcesses(SubjectID, ProduktType, processen);
  for (int i = 0; i < processen.Count(); ++i)
    if (ProcesRechtNu(processen[i]).Toegang() == TToegang::Geen) throw Exception(WeigeringOnderdeel());
  ControleerNietInkijk();
}

// Goes through every process before the caller resets the first one: a refusal on the third of
// three leaves the other two untouched. Role 9 belongs to the department, so it is checked once,
// also for an empty list.
void ControleerReset(const TIntegerList& Processen) {
  for (int i = 0; i < Processen.Count(); ++i) ControleerCode(Processen[i]);
  ControleerRol(9);
}

}  // namespace

// Value goes in as the proposed text and comes back as the answer. A host that sets OnInputQuery
// replaces the dialog and is not told MaxLength, so a caller with a limit has to apply it again
// itself.
bool TsfmBedrijfStappen::AskText(const QString& Caption, const QString& Prompt, QString& Value, int MaxLength) {
  if (OnInputQuery) return OnInputQuery(Caption, Prompt, Value);
  return QvInputQuery(Caption, Prompt, Value, MaxLength, false, false, false);
}

// Returns -1 when nobody was chosen; callers take every value up to 0 as a cancel. The list yields
// a position, which is turned into a name and then into the user's ID.
int TsfmBedrijfStappen::KiesGebruiker() {
  TStringObjectList users;
  modData->GetGebruikersList(users);
  int index = -1;
  if (OnKiesItem) {
    index = OnKiesItem(users);
  } else {
    TfrmKiesItem dialog(this);
    dialog.SetItems(users.Texts());
    dialog.SetItemType(QStringLiteral("ambtenaar"));
    dialog.SetAllowCancel(true);
    if (dialog.ShowModal() == mrOk) index = dialog.ItemIndex();
  }
  // Covers the cancelled dialog, which leaves -1, as well as a position from the hook that lies
  // outside the list.
  if (index < 0 || index >= users.Count()) return -1;
  return modData->GetGebruikerIDByNaam(users.Strings(index));
}

// An entry for the whole product needs the right on each of its processes, so the answers are
// combined with "and": rights of yes, yes, no give no. Both start as true, which is also what a
// product without processes keeps.
void TsfmBedrijfStappen::produktmenuPopup(int ProduktTypeNr) {
  // The click handlers take their product from here, so it has to be set before one of them can
  // run.
  FLijst.SetLastActiveProduct(ProduktTypeNr);
  bool mayDo = true, maySee = true;
  TIntegerList processen;
  modDataParent->GetProcesses(FSubjectID, ProduktTypeNr, processen);
  for (int i = 0; i < processen.Count(); ++i) {
    // Both outputs start false for every process, as the data layer asks.
    bool doen = false, zien = false;
    modDataParent->MagDatProces(processen[i], doen, zien);
    mayDo = mayDo && doen;
    maySee = maySee && zien;
  }
  // A view-only user changes nothing, whatever his codes.
  if (ZietHoogstens(GebruikerTypeNu())) mayDo = maySee = false;
  mnuResetProdukt->setEnabled(mayDo && modDataParent->AfdelingHeeftRolNu(9));
  mnuRestartProdukt->setVisible(false);
  mnuRestartProdukt->setEnabled(false);
  mnuWzgBehAmbtnrProdukt->setEnabled(maySee);
  // The check mark stands for collapsed, the state mnuInUitklappenClick reverses.
  mnuInUitklappen->setChecked(FLijst.IsCollapsed(ProduktTypeNr));
  FLijst.MarkActiveProduct();
  ApplyLayout();
}

void TsfmBedrijfStappen::mnuResetProduktClick() {
  const int t = FLijst.LastActiveProduct();
  if (t == 0) return;
  const QString naam = modDataParent->GetProduktType(t);
  if (!ConfirmYesNo(QStringLiteral("Weet u zeker dat u alle processen ") + naam + QStringLiteral(" wilt resetten?")))
    return;
  TIntegerList processen;
  modDataParent->GetProcesses(FSubjectID, t, processen);
  // Comes after the question and before the first Reset, so a refusal leaves no product half
  // reset.
  ControleerReset(processen);
  QString lijst;
  for (int i = 0; i < processen.Count(); ++i) {
    const QString d = modDataParent->GetProcesBeschrijving(processen[i], true);
    Reset(FSubjectID, processen[i], true, false);
    // Builds one line for the history: descriptions A, B and C become "A; B; C".
    lijst = lijst.isEmpty() ? d : Fmt(QStringLiteral("%s; %s"), lijst, d);
  }
  const int m = modDataParent->GetProcesID(FSubjectID, t, 0, false);
  // The cut to 162 characters applies to the process list alone; product name and user stay whole
  // after it. A list of 200 characters loses its last 38.
  modDataParent->SaveActionIntoHistory(
      m, Now(), Fmt(QStringLiteral("Produkt (%s) is gereset! Processen: %s. (%s)"), naam, lijst.left(162), Gebruiker()),
      QString());
  ZavDatabase->Refresh();
  CreateListOfPossibleSteps();
  if (OnUpdateUI) OnUpdateUI();
}

void TsfmBedrijfStappen::mnuWzgBehAmbtnrProduktClick() {
  const int t = FLijst.LastActiveProduct();
  if (t == 0) return;
  // Checked before the question too, so a user without the right is not first asked to confirm and
  // choose.
  ControleerZien(FSubjectID, t);
  if (!ConfirmYesNo(Fmt(QStringLiteral("Weet u zeker dat u alle processen %s wilt overdragen?"),
                        modDataParent->GetProduktType(t))))
    return;
  const int gebruiker = KiesGebruiker();
  if (gebruiker <= 0) return;
  // The question and the choice may have been open for a while.
  ControleerZien(FSubjectID, t);
  SetProcessOwner(gebruiker, t);
}

void TsfmBedrijfStappen::mnuForceeraanvraagClick() {
  const int t = FLijst.LastActiveProduct();
  if (t == 0) return;
  const QString naam = modDataParent->GetProduktType(t);
  // Product type 33 is turned away before the question, so nothing has been read or written for it
  // yet.
  if (t == 33) {
    ShowInformation(Fmt(QStringLiteral("Deze functie is niet beschikbaar voor %s."), naam));
    return;
  }
  if (!ConfirmYesNo(QStringLiteral("Weet u zeker dat u het proces ") + naam +
                    QStringLiteral(" wilt forceren naar aanvraag?")))
    return;
  // Debug mode shows the menu and gives no right of its own: forcing a
  // process back is the administrator's, as he is stored now.
  ControleerBeheerder();
  // At -1 the present name, phone, contact and kind are copied to the ORG_ columns before the flag
  // is set. With any other answer the copy is skipped, so a later forcing does not overwrite the
  // values kept earlier.
  if (modDataParent->IsInAanvraag(FSubjectID, false) == -1) {
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("UPDATE SUBJECT SET ORG_NAAM = NAAM, ORG_TELEFOON = TELEFOONNUMMER, ORG_CONTACTPERSOON = "
                           "CONTACTPERSOON, ORG_SUBJECTSOORTNR = SUBJECTSOORTNR, ORG_SUBJECTSOORT = SUBJECTSOORT WHERE "
                           "SUBJECTID=%d"),
            FSubjectID));
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("update subject set isinaanvraag = 1 where subjectid = %d"), FSubjectID));
  }
  const int p = modDataParent->GetProcesID(FSubjectID, t, 1, false);
  if (p < 0) return;
  modProcesControl->RestartProces(FSubjectID, p, Now(), modData->GetF2Code(t, false, false), true);
  // Needs the process that was just restarted, because the restored documents are attached to it.
  RestoreSnapshotDocuments(p);
  UpdateUI(p);
  ZavDatabase->CommitRetaining();
  if (OnUpdateUI) OnUpdateUI();
}

void TsfmBedrijfStappen::mnuInUitklappenClick() {
  const int t = FLijst.LastActiveProduct();
  if (t == 0) return;
  if (!FLijst.IsCollapsed(t)) {
    FLijst.Collapse(t);
    if (QGroupBox* box = GroupBox(t)) RenderGroep(box, *FLijst.Groep(t));
    // The set is taken and dropped: the box that collapsed was drawn just above.
    FLijst.TakeDirty();
    ApplyLayout();
  } else {
    FLijst.Expand(t);
    // Expanding can leave more than one group to redraw, so each tag in the set is drawn; a tag
    // without a box is skipped.
    const QSet<int> dirty = FLijst.TakeDirty();
    for (int tag : dirty)
      if (QGroupBox* box = GroupBox(tag)) RenderGroep(box, *FLijst.Groep(tag));
    ApplyLayout();
  }
}

void TsfmBedrijfStappen::procesmenuPopup(TLabelExtra* Label) {
  // Stored before the null check, so a popup without a label also clears the previous one and the
  // click handlers do nothing.
  FPopupLabel = Label;
  if (!Label) return;
  const int p = Label->Info.ProcesID;
  const QString d = modDataParent->GetProcesBeschrijving(p, true);
  mnuResetProces->setText(Fmt(QStringLiteral("Reset proces '%s'"), d));
  mnuRestartProces->setText(Fmt(QStringLiteral("Restart proces '%s'"), d));
  mnuGeefBeschrijvingProces->setText(Fmt(QStringLiteral("Geef beschrijving proces '%s'"), d));
  mnuWzgBehAmbtnrProces->setText(Fmt(QStringLiteral("Wijzig behandelend ambtenaar proces '%s'"), d));
  bool doen = false, zien = false;
  modDataParent->MagDatProces(p, doen, zien);
  // Being view-only outweighs the codes for this process, so it is applied after MagDatProces has
  // filled them.
  if (ZietHoogstens(GebruikerTypeNu())) doen = zien = false;
  mnuResetProces->setEnabled(doen && modDataParent->AfdelingHeeftRolNu(9));
  const bool ostvoorn = modDataParent->DitIsOstvoorn();
  mnuRestartProces->setVisible(ostvoorn);
  // Restart asks for the user's code but not for role 9, unlike the reset above;
  // mnuRestartProcesClick checks the same.
  mnuRestartProces->setEnabled(ostvoorn && doen);
  mnuGeefBeschrijvingProces->setEnabled(doen);
  mnuWzgBehAmbtnrProces->setEnabled(zien);
}

void TsfmBedrijfStappen::mnuResetProcesClick() {
  if (!FPopupLabel) return;
  const int p = FPopupLabel->Info.ProcesID;
  const QString d = modDataParent->GetProcesBeschrijving(p, true);
  const int t = modDataParent->GetProduktTypeNrFromProcesID(p);
  if (!ConfirmYesNo(QStringLiteral("Weet u zeker dat u proces ") + d + QStringLiteral(" wilt resetten?"))) return;
  {
    TIntegerList proces;
    proces.Add(p);
    // A list of one process, so that a single reset passes the same check as a whole product.
    ControleerReset(proces);
  }
  Reset(FSubjectID, p, true, false);
  // The entry is written on the process GetProcesID gives for the product, as for a product reset;
  // a restart logs on the process itself.
  modDataParent->SaveActionIntoHistory(
      modDataParent->GetProcesID(FSubjectID, t, 0, false), Now(),
      Fmt(QStringLiteral("Proces (%s; %s) is gereset! (%s)"), modDataParent->GetProduktType(t), d, Gebruiker()),
      QString());
  ZavDatabase->Refresh();
  CreateListOfPossibleSteps();
  if (OnUpdateUI) OnUpdateUI();
}

void TsfmBedrijfStappen::mnuRestartProcesClick() {
  if (!FPopupLabel) return;
  const int p = FPopupLabel->Info.ProcesID;
  const QString d = modDataParent->GetProcesBeschrijving(p, true);
  const int t = modDataParent->GetProduktTypeNrFromProcesID(p);
  const QString naam = modDataParent->GetProduktType(t);
  if (!ConfirmYesNo(QStringLiteral("Weet u zeker dat u proces ") + d + QStringLiteral(" wilt herstarten?"))) return;
  // The menu allowed it by the user's code when it opened.
  ControleerCode(p);
  QString code;
  bool running = false;
  bool bijlage = false;
  {
    // Finds the edge of the process's current state that has a start step; a row means it is
    // running. The block releases the query before the process is reset.
    TDataSetPtr query = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select code, startstepnr from edge where startstepnr is not null and edgeid in (select "
                           "edgenr from state where procesnr = %d)"),
            p));
    running = !query->Eof();
    if (running) code = query->FieldByName(QStringLiteral("CODE")).AsString();
  }
  QString c = code;
  if (c.contains(QLatin1String("edge_"))) c = c.mid(5);
  // Tests the fifth character once the prefix is off: "edge_abcd2" becomes "abcd2", whose index 4
  // is '2', so bijlage is true. The size test keeps shorter or empty codes from being read past
  // their end.
  bijlage = c.size() >= 5 && c.at(4) == QLatin1Char('2');
  // APV may restart without a running edge; code is then empty and bijlage false.
  if (!running && naam != QLatin1String("APV")) {
    ShowError(QStringLiteral("Sorry, proces draait niet"));
    return;
  }
  // Has to precede the reset, as it looks up the case that is still running.
  WarnPaidFees(p);
  Reset(FSubjectID, p, false, true);
  // The code of the running edge decides first; the product's general code is the fallback when
  // that gives nothing.
  QString f = modData->GetF2CodeBmBzb(code);
  if (f.isEmpty()) f = modData->GetF2Code(FLijst.LastActiveProduct(), bijlage, false);
  modProcesControl->RestartProces(FSubjectID, p, Now(), f, true);
  modDataParent->SaveActionIntoHistory(
      p, Now(), Fmt(QStringLiteral("Proces (%s; %s) is herstart (%s)"), naam, d, Gebruiker()), QString());
  ZavDatabase->Refresh();
  CreateListOfPossibleSteps();
  if (OnUpdateUI) OnUpdateUI();
}

void TsfmBedrijfStappen::mnuWzgBehAmbtnrProcesClick() {
  if (!FPopupLabel) return;
  const int p = FPopupLabel->Info.ProcesID;
  ControleerZien(p);
  const QString d = modDataParent->GetProcesBeschrijving(p, true);
  if (!ConfirmYesNo(Fmt(QStringLiteral("Weet u zeker dat u proces %s wilt overdragen?"), d))) return;
  const int gebruiker = KiesGebruiker();
  if (gebruiker <= 0) return;
  ControleerZien(p);
  modData->UpdateGebruikerOnProces(p, gebruiker, true);
}

void TsfmBedrijfStappen::mnuGeefBeschrijvingProcesClick() {
  if (!FPopupLabel) return;
  // The label can be deleted while the question is open, for instance when its box is rebuilt; the
  // guarded pointer then becomes null instead of dangling.
  QPointer<TLabelExtra> label = FPopupLabel;
  const int p = label->Info.ProcesID;
  // The menu was enabled by the user's code when it showed.
  ControleerCode(p);
  const int zaak = modDataParent->GetZaakID(p);
  QString d = modDataParent->GetProcesBeschrijving(p, true);
  if (!AskText(QStringLiteral("Beschrijving proces"), QStringLiteral("Geef een korte beschrijving (max 24 karakters)"), d,
               24))
    return;
  ControleerCode(p);
  ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("update zaak set userdescription='%s' where zaakid = %d"),
                                       SqlEscape(d, 24), zaak));
  ZavDatabase->CommitRetaining();
  // The description is already stored and committed here; without a label there is just nothing
  // left to redraw.
  if (!label) return;
  const QString description =
      ZavDatabase->GetText(Fmt(QStringLiteral("select description from step where stepid = %d"), label->Info.StepID));
  const QString d2 = modDataParent->GetProcesBeschrijving(p, false);
  // A step "Besluit" with description "dak" shows as "Besluit (dak)"; without a description the
  // step's own text stands alone.
  label->setText(d2.isEmpty() ? description : Fmt(QStringLiteral("%s (%s)"), description, d2));
  label->adjustSize();
  // Keeps the width that fits the new text but sets the height back to 24, before the deadline
  // label is placed.
  label->resize(label->width(), 24);
  label->PlaceDeadline2Label(OverzichtWidth());
}

// Informs and does not stop the restart. No running case, no fee row or an unpaid first row means
// no message. The amount is stored in cents: 12500 is shown as 125 euros.
void TsfmBedrijfStappen::WarnPaidFees(int ProcesID) {
  const int zaak = modDataParent->GetLopendZaakID(ProcesID);
  if (zaak < 0) return;
  TDataSetPtr query =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("select betaald, waarde from leges where zaaknr = %d"), zaak));
  if (query->Eof() || query->FieldByName(QStringLiteral("BETAALD")).AsInteger() != 1) return;
  ShowWarning(Fmt(QStringLiteral("Er is al leges betaald (€ %s), maar door de herstart zal, wanneer de leges worden "
                                 "opgegeven, dit niet onthouden zijn"),
                  FloatToSqlText(query->FieldByName(QStringLiteral("WAARDE")).AsFloat() / 100)));
}

// Puts the documents of the company's current snapshot (huidig=1) back under the restarted process
// and then empties that part of the snapshot. Without a snapshot nothing happens. The product is
// the list's last active one, so the caller must not change it in between.
void TsfmBedrijfStappen::RestoreSnapshotDocuments(int ProcesID) {
  const int g = ZavDatabase->GetInteger(
      Fmt(QStringLiteral("select ges_bedrijfid from ges_bedrijf where bedrijfnr = %d and huidig=1"), FBedrijfID), -1);
  if (g < 0) return;
  const int t = FLijst.LastActiveProduct();
  // The statements are collected first and run after the query has been released, so no insert
  // runs while the snapshot is still being read.
  QStringList inserts;
  {
    TDataSetPtr query = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("SELECT * FROM GES_DOCUMENT WHERE GES_BEDRIJFNR=%d AND PRODUKTTYPENR = %d"), g, t));
    for (; !query->Eof(); query->Next()) {
      auto text = [&query](const char* field) { return SqlEscape(query->FieldByName(QLatin1String(field)).AsString()); };
      // The documents belong to the process just restarted.
      inserts << QStringLiteral("INSERT INTO DOCUMENT(DOCUMENTID, STAPNR, PROCESNR, SUBJECTNR, DOCUMENTNUMMER, "
                                "BESCHRIJVING, ZAAKNR, PAD, NAAM, DATUM, PRODUKTTYPENR) VALUES ") +
                     Fmt(QStringLiteral("(%s, %d, %d, %d, '%s', '%s', %d, '%s', '%s', %s, %d)"),
                         SqlNextIdExpr(QStringLiteral("GEN_DOCUMENTID"), 1, dtInterbase), 1, ProcesID, FSubjectID,
                         text("DOCUMENTNUMMER"), text("BESCHRIJVING"),
                         query->FieldByName(QStringLiteral("ZAAKNR")).AsInteger(), text("PAD"), text("NAAM"),
                         SqlDateTimeLiteral(dtInterbase, query->FieldByName(QStringLiteral("DATUM")).AsDateTime()),
                         query->FieldByName(QStringLiteral("PRODUKTTYPENR")).AsInteger());
    }
  }
  for (const QString& insert : inserts) ZavDatabase->ExecuteSQLStatement(insert);
  // Runs after the inserts: one that throws leaves the snapshot rows in place, and once they are
  // removed a next forcing does not insert them twice.
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("DELETE FROM GES_DOCUMENT WHERE GES_BEDRIJFNR=%d AND PRODUKTTYPENR = %d"), g, t));
}

void TsfmBedrijfStappen::TermijnLabelClick(QLabel* Label) {
  auto* box = qobject_cast<QGroupBox*>(Label->parentWidget());
  if (!box) return;
  // Moving a legal term is work on the step of the line's row: allowed by
  // that step's right as the step itself is, read at the press and again
  // at the OK (the dialog may have been open for a while), before anything
  // is written or sent to the case system.
  TStapLabel stap;
  stap.StepID = Label->property("StepID").toInt();
  stap.EdgeID = Label->property("EdgeID").toInt();
  const auto controleer = [&stap] {
    if (const QString weigering = TStapLijst::WeigeringNu(stap); !weigering.isEmpty()) throw Exception(weigering);
  };
  controleer();
  TfrmSetTermijn dialog(this);
  dialog.FProcesID = Label->property("Tag").toInt();
  dialog.FHuidigGebied = FHuidigGebied;
  if (OnInputQuery) dialog.OnInputQuery = OnInputQuery;
  dialog.Initialize();
  // Set up after Initialize, so that a cancel, a refusal at the second check and an exception all
  // pass through Finalize.
  const auto finalize = qScopeGuard([&dialog] { dialog.Finalize(); });
  const bool ok = OnTermijnDialog ? OnTermijnDialog(dialog) : dialog.exec() == QDialog::Accepted;
  if (!ok) return;
  controleer();
  // The box's Tag is the product, while the label's Tag above is the process.
  const int tag = box->property("Tag").toInt();
  dialog.UpdateTermijnen();
  // The product's remembered states must go before the list is rebuilt, so that it is made with
  // the moved term.
  FLijst.ForgetStates(tag);
  CreateListOfPossibleSteps();
}
