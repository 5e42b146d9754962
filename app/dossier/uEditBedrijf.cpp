/*
 * Lets the user add or change one company in a modal dialog and writes its pages to the database
 * in a single transaction step. Append and Edit settle the ids and rights, open a savepoint in
 * FEigenWerk and call exec; showing the dialog runs FormShow, which clears the pages and then
 * loads them. Saving goes through SaveAll, which ends in a commit and drops that savepoint.
 * Closing passes through done and FormClose, where unsaved work is rolled back and the subject's
 * lock is released or kept. One dialog object serves successive companies, so the ids must be set
 * before Edit, and FormShow resets the flags on each showing.
 */
#include "uEditBedrijf.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "QvIntlist.h"
#include "dmData.h"
#include "dmZAVIniFile.h"
#include "fmAutomaat.h"
#include "fmEditListExtraInfo.h"
#include "fmLokaliteit.h"
#include "fmOpeningsTijden.h"
#include "fmSchenktijden.h"
#include "fmTerras.h"
#include "fmVergunningenLijst.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uCompat.h"
#include "uCouplingServices.h"
#include "uInlog.h"
#include "uLog.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uScreenFit.h"
#include "uShellServices.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

// The one dialog object, made by RegisterEditBedrijf and deleted by UnregisterEditBedrijf. The
// functions registered with the shell reach it through this pointer, so they may run only between
// those two calls.
TfrmEditBedrijf* frmEditBedrijf = nullptr;

namespace {

void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }

// The hourglass while a save runs, back in every case.
struct TBusy {
  TBusy() { UserNotification().SetBusyCursor(true); }
  ~TBusy() { UserNotification().SetBusyCursor(false); }
};

// A process type that may be offered on the permits page. ProduktType is the number compared with
// edge.procestypenr and PROCES.PRODUKTTYPENR, so it has to follow the database; Label is only
// shown and is read as UTF-8.
struct TProcesKandidaat {
  const char* Label;
  int ProduktType;
};

// The order here is the order on screen, because LoadProcessen walks the table from top to bottom.
// A type listed here still appears only when the edge table has a starting edge for it.
const TProcesKandidaat kProcessen[] = {
    {"Aanwezigheidsvergunning", 5},  {"Bezwaar en beroep", 33},       {"Bibob", 17},
    {"Bijzonderheid", 28},           {"Drank en Horeca", 1},          {"Escortbedrijf", 25},
    {"Evenementen", 22},             {"Exploitatie", 3},              {"Exploitatie coffeeshop", 32},
    {"Exploitatie growshop", 30},    {"Extra module handhaving", 19}, {"Extra module APV", 20},
    {"Ontheffing sluitingstijden", 27}, {"Overige vergunningen", 29}, {"Seksinrichting", 24},
    {"Speelautomatenhal", 26},       {"Tapontheffing", 9},            {"Terrasvergunning", 4},
    {"Voetbalvergunning", 31},       {"Voorlopige vergunning", 23}};

// A clock time as held in the frames: the time of day on 1 January 2000.
TDateTime Tijd(int Uur, int Minuut) { return EncodeDate(2000, 1, 1) + EncodeTime(Uur, Minuut, 0, 0); }

// Selects the entry whose object is the id; none when absent.
void SelectObject(QComboBox* Box, int ID) { Box->setCurrentIndex(Box->findData(ID)); }

// Every occurrence of the text removed.
QString Zonder(QString Text, const QString& Weg) { return Text.remove(Weg); }

// The contact person as an SQL value: the text as a literal, or the column
// itself (keeping what is stored) when there is none.
QString ContactOfKolom(const QString& Contact, const QString& Kolom) {
  // The quotes are part of the result, so callers put it in their statement with a bare %s. With a
  // contact "mevrouw X" the statement reads AANVRAAGNAAM = 'mevrouw X'; with an empty one it reads
  // AANVRAAGNAAM = AANVRAAGNAAM, which changes nothing.
  return Contact.isEmpty() ? Kolom : QLatin1Char('\'') + SqlEscape(Contact) + QLatin1Char('\'');
}

}  // namespace

TfrmEditBedrijf::TfrmEditBedrijf(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmEditBedrijf"));
  setWindowTitle(QStringLiteral("Bedrijf of instelling"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  auto* layout = new QVBoxLayout(this);
  sfmBedrijfInvoer1 = new TsfmBedrijfInvoer(this);
  // The pages scroll where the screen is too small for them; the buttons
  // below stay in view.
  layout->addWidget(new TScrollingBody(sfmBedrijfInvoer1, this), 1);
  auto* balk = new QWidget(this);
  balk->setFixedHeight(41);
  auto* knoppen = new QHBoxLayout(balk);
  knoppen->setContentsMargins(10, 0, 10, 0);
  knoppen->setSpacing(10);
  cmdTerug = new QPushButton(QStringLiteral("Terug"), balk);
  lblGegevensSoort = new QLabel(balk);
  lblGegevensSoort->setObjectName(QStringLiteral("lblGegevensSoort"));
  cmdOK = new QPushButton(QStringLiteral("&Opslaan"), balk);
  cmdCancel = new QPushButton(QStringLiteral("&Annuleren"), balk);
  cmdVerder = new QPushButton(QStringLiteral("Verder"), balk);
  knoppen->addWidget(cmdTerug);
  // The label takes all spare width, which pins "Terug" to the left edge and pushes the other
  // three buttons to the right.
  knoppen->addWidget(lblGegevensSoort, 1);
  knoppen->addWidget(cmdOK);
  knoppen->addWidget(cmdCancel);
  knoppen->addWidget(cmdVerder);
  layout->addWidget(balk);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit field
  // would then press one of them. Switched off, Enter cannot save or leave the page by accident.
  for (QPushButton* b : {cmdTerug, cmdOK, cmdCancel, cmdVerder}) b->setAutoDefault(false);
  connect(cmdOK, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOKClick(); }); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdCancelClick(); }); });
  connect(cmdVerder, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdVerderClick(); }); });
  connect(cmdTerug, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdTerugClick(); }); });
}

// Defaulted here and not in the class, because uSavepointGuard.h is included here: destroying the
// unique pointer FEigenWerk needs the complete TSavepointGuard type.
TfrmEditBedrijf::~TfrmEditBedrijf() = default;

void TfrmEditBedrijf::PlaceButtons() {
  // The layout keeps "Verder" 10 pixels from the right edge and the other
  // two 10 pixels apart.
}

void TfrmEditBedrijf::resizeEvent(QResizeEvent* event) { QDialog::resizeEvent(event); }

// --- opening -------------------------------------------------------------------------------

int TfrmEditBedrijf::Append() {
  // A new company is written before the dialog shows: the right to save
  // one is read first, as it is now.
  TsfmBedrijfInvoer::ControleerEenPaginaRecht();
  // Steers the rest of the dialog's life: FormShow then fills in defaults instead of loading a
  // row, and FormClose deletes the company on cancel instead of only unlocking it.
  FEditing = false;
  sfmBedrijfInvoer1->SetNewBedrijf(true);
  FHeeftLopendeAanvraag = false;
  // Both ids are drawn before the inserts, since the company row carries the subject's id and the
  // pages need both numbers to store their own rows.
  FBedrijfID = ZavDatabase->GetAnyID(QStringLiteral("GEN_BEDRIJFID"));
  FSubjectID = ZavDatabase->GetAnyID(QStringLiteral("GEN_SUBJECTID"));
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("INSERT INTO SUBJECT(SUBJECTID, MELDING, DELETED, ROLGELIJK) VALUES (%d, '', 0, 1)"),
          FSubjectID));
  FProcesID = -1;
  sfmBedrijfInvoer1->SetBedrijfID(FBedrijfID);
  sfmBedrijfInvoer1->SetSubjectID(FSubjectID);
  const QString plaats = SqlEscape(TmodZavIniFile::InstellingByName(QStringLiteral("gemeenteplaats"), 1));
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("insert into bedrijf(bedrijfid, subjectnr, plaats, post_plaats, postb_plaats, doe_integratie) "
                         "values(%d, %d, '%s', '%s', '%s', 1)"),
          FBedrijfID, FSubjectID, plaats, plaats, plaats));
  // Makes the two new rows permanent before the savepoint below is set, as a commit would end that
  // savepoint. A rollback therefore cannot remove these rows; on cancel FormClose calls
  // DeleteBedrijf for them.
  ZavDatabase->CommitRetaining();
  // From here on, whatever is written while the dialog is open falls under this savepoint and is
  // undone by EigenWerkOngedaan unless SaveAll commits it first.
  FEigenWerk = std::make_unique<TSavepointGuard>(*ZavDatabase);
  setWindowTitle(QStringLiteral("Nieuw bedrijf/instelling toevoegen"));
  // ClearScreen leaves the contact person and the gender alone, so a new company has to empty them
  // here, or the previous company's would still show. In Edit they are set by LoadBedrijf.
  sfmBedrijfInvoer1->txtAanvrager->clear();
  sfmBedrijfInvoer1->cbxGeslacht->setCurrentIndex(-1);
  sfmBedrijfInvoer1->SetHuidigGebied(1);
  return exec();
}

// Expects SetSubjectID to have been called. FBedrijfID may be -1 for a subject that has no company
// row yet; one is then made under the savepoint. Returns what done was given: mrOk, mrCancel or
// mrRetry, the last with the reason in RetryStatus.
int TfrmEditBedrijf::Edit() {
  FEditing = true;
  sfmBedrijfInvoer1->SetNewBedrijf(false);
  if (FSubjectID == -1) throw EAssertionFailed(QStringLiteral("SubjectID = -1 (uEditBedrijf)"));
  const int gebied = modDataParent->GetGebiedID(FSubjectID);
  sfmBedrijfInvoer1->SetHuidigGebied(gebied);
  // The coupling runs before the subject is read, so the title and the pages show the state after
  // it. When the area has the coupling switched on but no function is registered for it, opening
  // stops with an error rather than going on without it.
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("squit_koppeling_aan"), gebied)) {
    if (!ShellServices().UpdateSquitSubjectFromZAV)
      throw ECouplingUnavailable(QStringLiteral("De koppeling met Squit XO is niet beschikbaar."));
    ShellServices().UpdateSquitSubjectFromZAV(FSubjectID);
  }
  {
    // The block closes this query before the savepoint is set. A subject that is not found counts
    // as having no running application and gives an empty name in the title.
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select isinaanvraag, naam from subject where subjectid = %d"), FSubjectID));
    // Kept for SaveSubject, which leaves the ORG_ columns untouched while an application is
    // running.
    FHeeftLopendeAanvraag = !q->Eof() && FieldIntDef(*q, QStringLiteral("ISINAANVRAAG"), 0) == 1;
    const QString naam = q->Eof() ? QString() : FieldText(*q, QStringLiteral("NAAM"));
    setWindowTitle(FHeeftLopendeAanvraag
                       ? Fmt(QStringLiteral("Aanpassen gegevens voor lopende processen van '%s'"), naam)
                       : Fmt(QStringLiteral("Aanpassen gegevens van '%s'"), naam));
  }
  // Set before the insert below, so that a company row made only for this session disappears again
  // with the rollback when the user does not save.
  FEigenWerk = std::make_unique<TSavepointGuard>(*ZavDatabase);
  if (FBedrijfID == -1) {
    // Kept only when the user saves.
    FBedrijfID = ZavDatabase->GetAnyID(QStringLiteral("GEN_BEDRIJFID"));
    try {
      ZavDatabase->ExecuteSQLStatement(
          Fmt(QStringLiteral("insert into bedrijf(bedrijfid, subjectnr) values (%d, %d)"), FBedrijfID, FSubjectID));
    } catch (...) {
      // exec is not reached after a failed insert, so FormClose will not clean up either. The
      // savepoint has to be undone here, before the error goes on to the caller.
      EigenWerkOngedaan();
      throw;
    }
  }
  sfmBedrijfInvoer1->SetBedrijfID(FBedrijfID);
  sfmBedrijfInvoer1->SetSubjectID(FSubjectID);
  return exec();
}

void TfrmEditBedrijf::showEvent(QShowEvent* event) {
  // At first the size its pages need, later the size the user left it at;
  // always within the screen.
  if (!event->spontaneous()) {
    // FOpGrootte is false only until the first showing, which takes the size hint; after that the
    // current size is kept. Showings that come from the window system, such as restoring a
    // minimised window, do not touch the size.
    FitToScreen(this, FOpGrootte ? size() : sizeHint());
    FOpGrootte = true;
  }
  QDialog::showEvent(event);
  RunHandler([this] { FormShow(); });
}

// Prepares the reused dialog for one showing. The order counts: the flags of the previous showing
// are reset, the frame is initialised, the fields are cleared, and only then are they loaded, so
// nothing of the previous company remains where a loader sets nothing.
void TfrmEditBedrijf::FormShow() {
  PlaceButtons();
  FCancelButtonPressed = false;
  FOpgeslagen = false;
  FRetryStatus = 0;
  TsfmBedrijfInvoer* f = sfmBedrijfInvoer1;
  // Belongs with Initialize on the next line: it allows FinalizeInvoer to call Finalize once for
  // this showing.
  FGefinaliseerd = false;
  // When Initialize returns false the pages can still be looked through, but "Opslaan" stays
  // disabled.
  cmdOK->setEnabled(f->Initialize());
  ClearScreen();
  // The frame knows nothing of this dialog; it reports page changes and the application buttons
  // through these callbacks. They are set on each showing, after Initialize.
  f->OnPageControlChanged = [this](QObject*) { UpdateButtons(); };
  f->OnAanvraagGegevensClick = [this](QObject*) { DoAanvraagGegevens(); };
  f->OnAanvraagInfoBevestigenClick = [this](QObject*) { DoAanvraagInfoBevestigen(); };
  f->OnAanvraagInfoVerwijderenClick = [this](QObject*) { DoAanvraagInfoVerwijderen(); };
  UpdateButtons();
  // The starting point for a new company: as long as the user leaves the date alone, SaveBedrijf
  // stores NULL. LoadBedrijf overrules it when it finds a company row.
  FKvKDatumLeeg = true;
  if (FEditing) {
    LoadBedrijf();
  } else {
    lblGegevensSoort->setText(QStringLiteral("Nieuwe gegevens"));
    f->SetPrefAdres(0);
    // Proposes a re-check one year ahead; a TDateTime counts in days, so 365 can simply be added.
    f->dtpHerControle->setDate(DateTimeToQDate(Now() + 365));
  }
  LoadProcessen();
  LoadAutomaten();
  InitVergunningenLijst();
  // Has to come after the loaders, because it must hold the date as the user first sees it.
  // SaveBedrijf compares with it to tell an untouched substitute date from one the user chose.
  FKvKDatumGetoond = f->dtpKvKInschrijfdatum->date();
}

void TfrmEditBedrijf::LoadAutomaten() {
  TIntegerList ids;
  ZavDatabase->GetIntegerList(Fmt(QStringLiteral("SELECT * FROM SPEELAUTO WHERE BEDRIJFNR = %d"), FBedrijfID), ids,
                              false, true, -1);
  for (int k = 6; k >= 1; --k) {
    TsfmAutomaat* automaat = sfmBedrijfInvoer1->sfmAutomaten[k - 1];
    automaat->SetBedrijfID(FBedrijfID);
    if (ids.Count() < k)
      automaat->Clear();
    else
      automaat->ReadData(FBedrijfID, ids.GetInteger(k - 1));
  }
}

void TfrmEditBedrijf::SaveAutomaten() {
  // Only the machines the lines showed are replaced: a company with more
  // machines than lines keeps the others.
  TIntegerList getoond;
  // An id of -1 marks a line that shows no stored machine, so there is no row to delete for it.
  for (TsfmAutomaat* automaat : sfmBedrijfInvoer1->sfmAutomaten)
    if (automaat->SpeelAutoID() != -1) getoond.Add(automaat->SpeelAutoID());
  // Without this test a company with no stored machines would produce an empty IN list, which is
  // not valid SQL.
  if (getoond.Count() > 0)
    ZavDatabase->ExecuteSQLStatement(QStringLiteral("DELETE FROM SPEELAUTO WHERE BEDRIJFNR=") + QString::number(FBedrijfID) +
                                     QStringLiteral(" AND SPEELAUTOID IN ") + IntegerListToSqlList(getoond));
  // Runs after the delete, so the shown rows are written anew. A line that returns no statement is
  // skipped, and if it had a stored row that row stays deleted.
  for (TsfmAutomaat* automaat : sfmBedrijfInvoer1->sfmAutomaten) {
    const QString sql = automaat->GetSQL();
    if (!sql.isEmpty()) ZavDatabase->ExecuteSQLStatement(sql);
  }
}

void TfrmEditBedrijf::InitVergunningenLijst() {
  TsfmVergunningenLijst* lijst = sfmBedrijfInvoer1->sfmVergunningenLijst1;
  const int gebied = sfmBedrijfInvoer1->HuidigGebied();
  lijst->SetChangeVergunningen(true);
  // Deleting is open to everyone unless the area's setting reserves it for administrators. With
  // the setting on and no login form present, nobody counts as administrator and deleting is off.
  lijst->SetDeleteVergunningen(!TmodZavIniFile::InstellingIsJa(QStringLiteral("Alleen_vrg_vegen_adm"), gebied) ||
                               (frmInlog && frmInlog->IsAdmin()));
  lijst->SetSubjectID(FSubjectID);
  lijst->SetHuidigGebied(gebied);
  // Comes last, because the list is built with the rights, the subject and the area set just
  // above.
  lijst->UpdateUI(false);
}

void TfrmEditBedrijf::ClearScreen() {
  TsfmBedrijfInvoer* f = sfmBedrijfInvoer1;
  for (QLineEdit* e : {f->txtNaam, f->txtHandelsnaam, f->txtKvkNummer}) e->clear();
  // The chosen defaults are positions, not ids, hence the checks on the count: position 4 needs at
  // least five entries and position 3 at least four. A shorter list gets no selection instead of a
  // wrong one.
  f->cbxRechtsvorm->setCurrentIndex(f->cbxRechtsvorm->count() > 0 ? 0 : -1);
  f->cbxOndernemingsvorm->setCurrentIndex(f->cbxOndernemingsvorm->count() > 4 ? 4 : -1);
  f->cbxOndernemingsType->setCurrentIndex(f->cbxOndernemingsType->count() > 3 ? 3 : -1);
  f->memBeschrijving->clear();
  f->memDoelstelling->clear();
  for (QLineEdit* e : {f->txtTelefoonnummer, f->txtFaxNummer, f->txtEmail, f->txtWebPagina, f->txtMobielNummer,
                       f->txtStraatNaam, f->txtStraatLetter, f->txtPostcodeCijfer, f->txtPostcodeLetter,
                       f->txtKadaster, f->txtPostStraatNaam, f->txtPostStraatLetter, f->txtPostPostcodeCijfer,
                       f->txtPostPostCodeLetter, f->txtPostbusNummer, f->txtPostBPostcodeCijfer,
                       f->txtPostbPostCodeLetter})
    e->clear();
  // setEditText changes only the text and not the current index. That is enough here, as saving
  // reads the places through currentText.
  for (QComboBox* c : {f->cbxPlaats, f->cbxPostPlaats, f->cbxPostBPlaats}) c->setEditText(QString());
  f->txtStraatNummer->setValue(0);
  f->txtPostStraatNummer->setValue(0);
  f->cbxMonument->setChecked(false);
  f->cbxStadsdeel->setCurrentIndex(-1);
  f->cbxGebied->setCurrentIndex(f->cbxGebied->count() > 0 ? 0 : -1);
  f->lbxLokaliteiten->clear();
  f->sfmLokaliteit1->Clear();
  f->ClearTerrasList();
  f->UpdateUITerras();
  // Each day starts unticked with a first period from 8:00 to 23:00 and a second one from 0:00 to
  // 0:00, so a day that is ticked later already has a usable period.
  for (TsfmOpeningsTijden* o : f->sfmOpeningsTijden) {
    o->SetChecked(false);
    o->SetVan1(Tijd(8, 0));
    o->SetTot1(Tijd(23, 0));
    o->SetVan2(Tijd(0, 0));
    o->SetTot2(Tijd(0, 0));
    o->SetAlleenOpZondag(false);
  }
  for (TsfmSchenktijden* s : f->sfmSchenktijden) {
    s->SetChecked(false);
    s->SetVan(Tijd(8, 0));
    s->SetTot(Tijd(23, 0));
  }
  f->txtVanVoor->clear();
  f->txtTotNa->clear();
  f->rbVasteSchenktijden->setChecked(true);
  // Follows the radio button set above, so that the page matches the choice of fixed serving
  // times.
  f->UpdateUISchenktijden();
  for (TsfmAutomaat* automaat : f->sfmAutomaten) automaat->Clear();
}

// Fills the pages from the stored company. The block closes the main query before the other
// loaders run their own; those parts are loaded even when no company row was found.
void TfrmEditBedrijf::LoadBedrijf() {
  TsfmBedrijfInvoer* f = sfmBedrijfInvoer1;
  {
    TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from bedrijf where bedrijfid = %d"), FBedrijfID));
    if (!q->Eof()) {
      const TDataSet& r = *q;
      auto tekst = [&r](const char* veld) { return FieldText(r, QString::fromLatin1(veld)); };
      // The contact person: the salutation tells the gender.
      const QString aanvraagnaam = tekst("AANVRAAGNAAM");
      QString geslacht, achternaam;
      // The longest salutation is tested first, since "de heer/mevrouw X" also contains "de heer"
      // and would otherwise come out as "Man". It gives "Onbekend" and "X". Text without any of
      // these salutations, an empty name included, ends up as "Vrouw" with the text unchanged.
      if (aanvraagnaam.contains(QStringLiteral("de heer/mevrouw"))) {
        geslacht = QStringLiteral("Onbekend");
        achternaam = Zonder(aanvraagnaam, QStringLiteral("de heer/mevrouw "));
      } else if (aanvraagnaam.contains(QStringLiteral("de heer"))) {
        geslacht = QStringLiteral("Man");
        achternaam = Zonder(aanvraagnaam, QStringLiteral("de heer "));
      } else {
        geslacht = QStringLiteral("Vrouw");
        achternaam = Zonder(aanvraagnaam, QStringLiteral("mevrouw "));
      }
      f->txtAanvrager->setText(achternaam);
      f->cbxGeslacht->setCurrentIndex(f->cbxGeslacht->findText(geslacht));
      f->txtNaam->setText(tekst("NAAM"));
      f->txtHandelsnaam->setText(tekst("HANDELSNAAM"));
      f->txtKvkNummer->setText(tekst("KVKNUMMER"));
      const int rechtsvorm = FieldIntDef(r, QStringLiteral("RECHTSVORMNR"), 0);
      const int vorm = FieldIntDef(r, QStringLiteral("ONDERNEMINGSVORMNR"), 0);
      const int type = FieldIntDef(r, QStringLiteral("ONDERNEMINGSTYPENR"), 0);
      // A negative number leaves the default chosen by ClearScreen. The fallback 0 does pass the
      // test: it looks for an entry with id 0 and clears the selection when there is none.
      if (rechtsvorm >= 0) SelectObject(f->cbxRechtsvorm, rechtsvorm);
      if (vorm >= 0) SelectObject(f->cbxOndernemingsvorm, vorm);
      if (type >= 0) SelectObject(f->cbxOndernemingsType, type);
      f->memBeschrijving->setPlainText(tekst("BESCHRIJVING"));
      f->memDoelstelling->setPlainText(tekst("DOELSTELLING"));
      f->txtTelefoonnummer->setText(tekst("TELEFOONNUMMER"));
      f->txtFaxNummer->setText(tekst("FAXNUMMER"));
      f->txtEmail->setText(tekst("EMAILADRES"));
      f->txtWebPagina->setText(tekst("WEBPAGINA"));
      f->txtMobielNummer->setText(tekst("MOBIELNUMMER"));
      f->txtStraatNaam->setText(tekst("STRAATNAAM"));
      f->txtStraatNummer->setValue(FieldIntDef(r, QStringLiteral("STRAATNUMMER"), 0));
      f->txtStraatLetter->setText(tekst("STRAATLETTER"));
      f->txtPostcodeCijfer->setText(tekst("POSTCODECIJFER"));
      f->txtPostcodeLetter->setText(tekst("POSTCODELETTER"));
      f->cbxPlaats->setEditText(tekst("PLAATS"));
      f->txtKadaster->setText(tekst("KADASTER"));
      f->cbxMonument->setChecked(FieldIntDef(r, QStringLiteral("ISMONUMENT"), 0) == 1);
      f->txtPostStraatNaam->setText(tekst("POST_STRAATNAAM"));
      f->txtPostStraatNummer->setValue(FieldIntDef(r, QStringLiteral("POST_STRAATNUMMER"), 0));
      f->txtPostStraatLetter->setText(tekst("POST_STRAATLETTER"));
      f->txtPostPostcodeCijfer->setText(tekst("POST_POSTCODECIJFER"));
      f->txtPostPostCodeLetter->setText(tekst("POST_POSTCODELETTER"));
      f->cbxPostPlaats->setEditText(tekst("POST_PLAATS"));
      f->txtPostbusNummer->setText(tekst("POSTBUSNUMMER"));
      f->txtPostBPostcodeCijfer->setText(tekst("POSTB_POSTCODECIJFER"));
      f->txtPostbPostCodeLetter->setText(tekst("POSTB_POSTCODELETTER"));
      f->cbxPostBPlaats->setEditText(tekst("POSTB_PLAATS"));
      f->dtpHerControle->setDate(DateTimeToQDate(r.FieldByName(QStringLiteral("HERCONTROLEDD")).AsDateTime()));
      f->chkHerControle->setChecked(FieldIntDef(r, QStringLiteral("HERCONTROLE"), 0) == 1);
      const TDateTime kvk = r.FieldByName(QStringLiteral("KVKINSCHRIJFDATUM")).AsDateTime();
      // A value below 100 days counts as no date: 0 and 99 do, 100 does not. The picker then shows
      // today, and this flag remembers that today is only a substitute, so that saving does not
      // turn it into a registration date.
      FKvKDatumLeeg = kvk < 100;
      f->dtpKvKInschrijfdatum->setDate(DateTimeToQDate(FKvKDatumLeeg ? Date() : kvk));
      f->SetPrefAdres(FieldIntDef(r, QStringLiteral("PREF_ADRES"), 0));
    } else {
      f->SetPrefAdres(0);
    }
  }
  // District and area are found by name, not by number. A name that is not in the list gives -1,
  // so nothing is selected.
  f->cbxStadsdeel->setCurrentIndex(f->cbxStadsdeel->findText(modDataParent->GetStadsdeelFromSubject(FSubjectID)));
  f->cbxGebied->setCurrentIndex(f->cbxGebied->findText(modDataParent->GetGebiedsNaamFromSubject(FSubjectID)));
  QStringList labels;
  f->sfmLokaliteit1->UpdateLokaliteitList(FBedrijfID, labels);
  // Adds to the list without emptying it first; ClearScreen has done that earlier in FormShow.
  // Called on its own, this would show the premises twice.
  f->lbxLokaliteiten->addItems(labels);
  LoadTerrassen();
  LoadOpeningstijden();
  LoadSchenktijden();
  LoadBijzonderheden();
  // Any result of 0 or higher counts as being in an application; only a negative one gives the
  // caption for current data.
  lblGegevensSoort->setText(modDataParent->IsInAanvraag(FSubjectID, true) >= 0 ? QStringLiteral("Aanvraag gegevens")
                                                                                : QStringLiteral("Huidige gegevens"));
}

// Builds the tick list from three sources: the fixed table gives the names and order, the edge
// table says which types can be started, and the subject's own processes decide which boxes start
// ticked.
void TfrmEditBedrijf::LoadProcessen() {
  QListWidget* lijst = sfmBedrijfInvoer1->clbxProcessen;
  lijst->clear();
  TIntegerList start, bestaand;
  ZavDatabase->GetIntegerList(QStringLiteral("SELECT procestypenr FROM edge WHERE startstepnr IS NULL"), start, false,
                              true, 0);
  ZavDatabase->GetIntegerList(QStringLiteral("SELECT PRODUKTTYPENR FROM PROCES WHERE SUBJECTNR=") +
                                  QString::number(FSubjectID),
                              bestaand, false, true, 0);
  for (const TProcesKandidaat& k : kProcessen) {
    // A type without a starting edge is left out, even if the subject already has such a process.
    // ResetProcessen walks only this list, so that process is not touched by a save.
    if (start.IndexOf(k.ProduktType) < 0) continue;
    auto* item = new QListWidgetItem(QString::fromUtf8(k.Label), lijst);
    // The type number travels with the item, so ResetProcessen does not depend on the label or on
    // the position in the list.
    item->setData(Qt::UserRole, k.ProduktType);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(bestaand.IndexOf(k.ProduktType) >= 0 ? Qt::Checked : Qt::Unchecked);
  }
}

// The counterpart of SaveMemo. If the doubling were not undone here, each round of loading and
// saving would double the apostrophes again: one becomes two, then four.
void TfrmEditBedrijf::LoadBijzonderheden() {
  sfmBedrijfInvoer1->memBijzonderheden->setPlainText(UndoubleQuotes(modDataParent->GetBijzonderheden(FSubjectID)));
}

// --- navigation ----------------------------------------------------------------------------

void TfrmEditBedrijf::UpdateButtons() {
  // Called after each step and also through OnPageControlChanged, so the buttons stay right when
  // the user picks a page directly.
  cmdVerder->setEnabled(!sfmBedrijfInvoer1->IsLastScreen());
  cmdTerug->setEnabled(!sfmBedrijfInvoer1->IsFirstScreen());
}

void TfrmEditBedrijf::cmdVerderClick() {
  sfmBedrijfInvoer1->StepForward();
  UpdateButtons();
}

void TfrmEditBedrijf::cmdTerugClick() {
  sfmBedrijfInvoer1->StepBack();
  UpdateButtons();
}

// --- saving --------------------------------------------------------------------------------

bool TfrmEditBedrijf::CheckInvoer() {
  TsfmBedrijfInvoer* f = sfmBedrijfInvoer1;
  // Goes on after a failed check, so the user gets all messages in one attempt. The result turns
  // false at the first failure and is not set back.
  bool ok = true;
  LogDebug(QStringLiteral("Start OnReady, controle naam (handelsnaam)"));
  // Mind the names: txtNaam holds what the user knows as the trade name, while txtHandelsnaam,
  // checked next, holds the legal person. The messages follow the user's words, the columns NAAM
  // and HANDELSNAAM follow the fields.
  if (f->txtNaam->text().isEmpty()) {
    ShowError(QStringLiteral("De handelsnaam van het bedrijf (tabblad KvK) is niet ingevuld"));
    ok = false;
  }
  LogDebug(QStringLiteral("Start OnReady, controle handelsnaam (rechtspersoon)"));
  if (f->txtHandelsnaam->text().isEmpty()) {
    ShowError(QStringLiteral("De rechtspersoon van het bedrijf (tabblad KvK) is niet ingevuld"));
    ok = false;
  }
  LogDebug(QStringLiteral("Start OnReady, Controle of minstens 1 proces is aangewezen"));
  // One ticked box is enough. An empty list, when no type can be started, fails this check as
  // well.
  bool proces = false;
  for (int i = 0; i < f->clbxProcessen->count(); ++i)
    if (f->clbxProcessen->item(i)->checkState() == Qt::Checked) proces = true;
  if (!proces) {
    ShowError(QStringLiteral(
        "Er is niet aangegeven voor welk proces dit bedrijf gebruikt zal worden! (tabblad Vergunningen)"));
    ok = false;
  }
  return ok;
}

// Checks the input and then stores all pages in one step. Returns false only when the check fails,
// with nothing written; a refused right or a failing statement comes out as an exception. After
// true the work is committed, and the caller still has to close the dialog.
bool TfrmEditBedrijf::SaveAll() {
  TsfmBedrijfInvoer* f = sfmBedrijfInvoer1;
  LogDebug(QStringLiteral("Start OnReady, controle naam"));
  if (!CheckInvoer()) {
    LogDebug(QStringLiteral("Check niet ok"));
    return false;
  }
  LogDebug(QStringLiteral("Check OK"));
  // The pages' codes as they are now, before the first statement.
  f->ControleerPaginaRechten();
  LogDebug(QStringLiteral("ProcesID = ") + QString::number(FProcesID));
  f->SetProcesID(FProcesID);
  // A salutation without a surname names nobody: without a surname (as
  // for a company stored without applicant's name) the stored contact
  // person stays.
  QString aanhefMetDe, aanhef;
  // Both texts stay empty when there is no surname. The empty aanhefMetDe makes ContactOfKolom
  // keep the stored value, and the empty aanhef skips the update of the processes below.
  if (!f->txtAanvrager->text().trimmed().isEmpty())
    FormatAanhef(QString(), f->txtAanvrager->text(), f->cbxGeslacht->currentText(), aanhefMetDe, aanhef);
  // The pages' objects hold ids and a "new" mark that can change while rows are written. A
  // rollback restores the database but not these objects, so their state is copied first.
  const TIdStand stand = BewaarIds();
  try {
    // All of it or nothing: a failing statement must not leave earlier
    // steps for the next commit. Nothing inside may commit.
    TSavepointGuard guard(*ZavDatabase);
    // This inner savepoint lies within the dialog's own one. Undoing a failed save therefore takes
    // back only the steps below, and the dialog stays open with its earlier work in place.
    SaveBedrijf(aanhefMetDe);
    if (!aanhef.isEmpty())
      ZavDatabase->ExecuteSQLStatement(
          Fmt(QStringLiteral("UPDATE PROCES SET CONTACTPERSOON='%s', AANVRAAGNAAM='%s' WHERE SUBJECTNR=%d"),
              SqlEscape(aanhef), SqlEscape(aanhef), FSubjectID));
    SaveSubject(aanhefMetDe);
    LogDebug(QStringLiteral("politieteams?"));
    SavePolitieTeam();
    LogDebug(QStringLiteral("Schrijven bijzonderheden"));
    SaveMemo();
    LogDebug(QStringLiteral("Schrijven lokaliteiten"));
    SaveLokaliteiten();
    LogDebug(QStringLiteral("Schrijven terrassen"));
    SaveTerrassen();
    LogDebug(QStringLiteral("Schrijven openingstijden"));
    SaveOpeningstijden();
    LogDebug(QStringLiteral("Schrijven schenktijden"));
    SaveSchenktijden();
    LogDebug(QStringLiteral("Schrijven automaten"));
    SaveAutomaten();
    LogDebug(QStringLiteral("Schrijven pandeigenaars"));
    SavePandeigenaars();
    LogDebug(QStringLiteral("Schrijven extra informatie"));
    f->sfmEditListExtraInfo1->Save();
    LogDebug(QStringLiteral("Resettting processes."));
    ResetProcessen();
    // Reached only when each step went through. On an exception the guard goes out of scope
    // unreleased, so the steps are undone before the catch block puts the ids back.
    guard.Release();
  } catch (...) {
    HerstelIds(stand);
    throw;
  }
  LogDebug(QStringLiteral("CommitRetaining"));
  // Stores the save together with what was written earlier under the dialog's savepoint. It has to
  // wait until the inner guard is gone, because a commit ends open savepoints.
  ZavDatabase->CommitRetaining();
  // The commit ended the dialog's savepoint with its work.
  if (FEigenWerk) FEigenWerk->Committed();
  // With the pointer empty, the EigenWerkOngedaan that FormClose calls later has nothing to roll
  // back.
  FEigenWerk.reset();
  // From now on a cancel is turned into mrOk by done, so that closing cannot delete a new company
  // that has just been saved.
  FOpgeslagen = true;
  LogDebug(QStringLiteral("DONE Ready"));
  return true;
}

// Writes the one company row in several updates, each for a group of fields. They rely on the
// savepoint in SaveAll to succeed or fail together. The row must already exist: an update on an
// absent row changes nothing and reports no error here.
void TfrmEditBedrijf::SaveBedrijf(const QString& AanhefMetDe) {
  TsfmBedrijfInvoer* f = sfmBedrijfInvoer1;
  auto exec = [](const QString& sql) { ZavDatabase->ExecuteSQLStatement(sql); };
  auto e = [](const QLineEdit* edit) { return SqlEscape(edit->text()); };
  const bool hercontrole = f->chkHerControle->isChecked();
  // Without a re-check the date is still filled, with a day 3650 days (about ten years) ahead;
  // HERCONTROLE = 0 tells that it does not count.
  const TDateTime hercontroleDD = hercontrole ? QDateToDateTime(f->dtpHerControle->date()) : Now() + 3650;
  const QDate kvk = f->dtpKvKInschrijfdatum->date();
  // The registration date becomes NULL only if none was stored and the picker still shows the date
  // it opened with. If it opened on today as a substitute and the user picks another day, that day
  // is stored.
  exec(Fmt(QStringLiteral("UPDATE BEDRIJF SET NAAM = '%s', HANDELSNAAM = '%s', KVKINSCHRIJFDATUM = %s, HERCONTROLE = "
                          "%d, HERCONTROLEDD = %s WHERE BEDRIJFID = %d"),
           e(f->txtNaam), e(f->txtHandelsnaam),
           FKvKDatumLeeg && kvk == FKvKDatumGetoond ? QStringLiteral("NULL")
                                                    : SqlDateTimeLiteral(dtInterbase, QDateToDateTime(kvk)),
           hercontrole ? 1 : 0, SqlDateTimeLiteral(dtInterbase, hercontroleDD), FBedrijfID));
  // Gives the selected id as text, or the word NULL without a selection, which is why these values
  // go into the statement through %s without quotes.
  auto idOfNull = [](const QComboBox* box) {
    return box->currentIndex() < 0 ? QStringLiteral("NULL") : QString::number(box->currentData().toInt());
  };
  // The three choices differ when nothing is selected: the legal form falls back to number 1, the
  // other two are stored as NULL.
  exec(Fmt(QStringLiteral("UPDATE BEDRIJF SET AANVRAAGNAAM = %s, KVKNUMMER = '%s', RECHTSVORMNR=%d, "
                          "ONDERNEMINGSVORMNR=%s, ONDERNEMINGSTYPENR = %s WHERE BEDRIJFID = %d"),
           ContactOfKolom(AanhefMetDe, QStringLiteral("AANVRAAGNAAM")), e(f->txtKvkNummer),
           f->cbxRechtsvorm->currentIndex() < 0 ? 1 : f->cbxRechtsvorm->currentData().toInt(),
           idOfNull(f->cbxOndernemingsvorm), idOfNull(f->cbxOndernemingsType), FBedrijfID));
  // Cut before doubling: a cut through a doubled apostrophe would end the
  // literal early.
  exec(Fmt(QStringLiteral("UPDATE BEDRIJF SET BESCHRIJVING = '%s', DOELSTELLING = '%s' WHERE BEDRIJFID = %d"),
           SqlEscape(f->memBeschrijving->toPlainText(), 1024), SqlEscape(f->memDoelstelling->toPlainText(), 1024),
           FBedrijfID));
  exec(Fmt(QStringLiteral("UPDATE BEDRIJF SET TELEFOONNUMMER = '%s', FAXNUMMER = '%s', EMAILADRES = '%s', WEBPAGINA = "
                          "'%s', MOBIELNUMMER = '%s' WHERE BEDRIJFID = %d"),
           e(f->txtTelefoonnummer), e(f->txtFaxNummer), e(f->txtEmail), e(f->txtWebPagina), e(f->txtMobielNummer),
           FBedrijfID));
  // The address is stored twice: in its parts, for editing, and joined in STRAAT and POSTCODE. The
  // digits "1234" and letters "AB" also give "1234AB". Both forms must be written together, or
  // they would disagree.
  exec(Fmt(QStringLiteral("UPDATE BEDRIJF SET STRAATNAAM = '%s', STRAATNUMMER = %d, STRAATLETTER = '%s', STRAAT = '%s' "
                          ", POSTCODECIJFER = '%s', POSTCODELETTER = '%s', POSTCODE='%s', PLAATS = '%s', KADASTER = "
                          "'%s', IsMonument = %d WHERE BEDRIJFID = %d"),
           e(f->txtStraatNaam), f->txtStraatNummer->value(), e(f->txtStraatLetter),
           FormatStraatHuisnummer(f->txtStraatNaam->text(), f->txtStraatNummer->value(), f->txtStraatLetter->text(),
                                  true),
           e(f->txtPostcodeCijfer), e(f->txtPostcodeLetter),
           SqlEscape(f->txtPostcodeCijfer->text() + f->txtPostcodeLetter->text()), SqlEscape(f->cbxPlaats->currentText()),
           e(f->txtKadaster), f->cbxMonument->isChecked() ? 1 : 0, FBedrijfID));
  // The postal address follows the same pattern as the business address, with its joined forms in
  // POST_STRAAT and POST_POSTCODE.
  exec(Fmt(QStringLiteral("UPDATE BEDRIJF SET POST_STRAATNAAM = '%s', POST_STRAATNUMMER = %d, POST_STRAATLETTER = "
                          "'%s', POST_STRAAT = '%s' , POST_POSTCODECIJFER = '%s', POST_POSTCODELETTER = '%s', "
                          "POST_POSTCODE='%s', POST_PLAATS = '%s' WHERE BEDRIJFID = %d"),
           e(f->txtPostStraatNaam), f->txtPostStraatNummer->value(), e(f->txtPostStraatLetter),
           FormatStraatHuisnummer(f->txtPostStraatNaam->text(), f->txtPostStraatNummer->value(),
                                  f->txtPostStraatLetter->text(), true),
           e(f->txtPostPostcodeCijfer), e(f->txtPostPostCodeLetter),
           SqlEscape(f->txtPostPostcodeCijfer->text() + f->txtPostPostCodeLetter->text()),
           SqlEscape(f->cbxPostPlaats->currentText()), FBedrijfID));
  exec(Fmt(QStringLiteral("UPDATE BEDRIJF SET POSTBUSNUMMER = '%s', POSTB_POSTCODECIJFER = '%s', POSTB_POSTCODELETTER "
                          "= '%s', POSTB_POSTCODE='%s', POSTB_PLAATS = '%s' WHERE BEDRIJFID = %d"),
           e(f->txtPostbusNummer), e(f->txtPostBPostcodeCijfer), e(f->txtPostbPostCodeLetter),
           SqlEscape(f->txtPostBPostcodeCijfer->text() + f->txtPostbPostCodeLetter->text()),
           SqlEscape(f->cbxPostBPlaats->currentText()), FBedrijfID));
}

// Copies the main company data to the subject row, so the two stay equal after each save. The ORG_
// columns hold a second copy, updated only when no application is running.
void TfrmEditBedrijf::SaveSubject(const QString& AanhefMetDe) {
  TsfmBedrijfInvoer* f = sfmBedrijfInvoer1;
  // The number is the greatest length, applied before the apostrophes are doubled, so a name of 80
  // characters with an apostrophe is kept whole.
  const QString naam = SqlEscape(f->txtNaam->text(), 80);
  const QString straat = FormatStraatHuisnummer(f->txtStraatNaam->text(), StrToIntOrMinusOne(f->txtStraatNummer->text()),
                                                f->txtStraatLetter->text(), true);
  const QString plaats = SqlEscape(f->cbxPlaats->currentText(), 50);
  const QString telefoon = SqlEscape(f->txtTelefoonnummer->text());
  const QString contact = ContactOfKolom(AanhefMetDe, QStringLiteral("CONTACTPERSOON"));
  const QString type = f->cbxOndernemingsvorm->currentText();
  // The type number is looked up from the text shown in the combo box, so text and number are
  // stored as a pair.
  const int typeNr = modDataParent->GetIDSubjectType(type);
  const bool heeftSoort = f->cbxSubjectSoort->currentIndex() >= 0;
  const QString soort = heeftSoort ? f->cbxSubjectSoort->currentText() : QString();
  const int soortNr = heeftSoort ? f->cbxSubjectSoort->currentData().toInt() : 0;
  // The test is > 0 and not >= 0: the first entry counts as no district and is stored as NULL,
  // just like no selection. For the area below, the first entry is a real choice.
  const QString stadsdeel = f->cbxStadsdeel->currentIndex() > 0
                                ? QString::number(f->cbxStadsdeel->currentData().toInt())
                                : QStringLiteral("NULL");
  const QString gebied = f->cbxGebied->currentIndex() >= 0 ? QString::number(f->cbxGebied->currentData().toInt())
                                                           : QStringLiteral("NULL");
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("UPDATE SUBJECT SET NAAM='%s', STRAAT='%s', PLAATS = '%s', TELEFOONNUMMER='%s', "
                         "CONTACTPERSOON=%s, SUBJECTTYPE='%s', SUBJECTTYPENR=%d, SUBJECTSOORT='%s', SUBJECTSOORTNR=%d, "
                         "STADSDEELNR = %s, GEBIEDNR = %s, DELETED=0 WHERE SUBJECTID=%d"),
          naam, straat, plaats, telefoon, contact, SqlEscape(type), typeNr, SqlEscape(soort), soortNr, stadsdeel,
          gebied, FSubjectID));
  // While an application runs the ORG_ columns keep what stood before it.
  if (!FHeeftLopendeAanvraag)
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("UPDATE SUBJECT SET ORG_NAAM='%s', ORG_TELEFOON='%s', ORG_CONTACTPERSOON=%s, "
                           "ORG_SUBJECTSOORT='%s', ORG_SUBJECTSOORTNR=%d, ISINAANVRAAG = 0, STADSDEELNR = %s, GEBIEDNR = "
                           "%s WHERE SUBJECTID=%d"),
            naam, telefoon, ContactOfKolom(AanhefMetDe, QStringLiteral("ORG_CONTACTPERSOON")), SqlEscape(soort),
            soortNr, stadsdeel, gebied, FSubjectID));
}

// Compares the chosen team with the stored one, where -1 means none. Stored 3 and chosen 3 does
// nothing; chosen -1 deletes the link; stored -1 and chosen 7 inserts one; stored 3 and chosen 7
// updates it. TYPEINST=1 limits all of this to the police team's link.
void TfrmEditBedrijf::SavePolitieTeam() {
  TsfmBedrijfInvoer* f = sfmBedrijfInvoer1;
  if (f->PolitieTeamID() == f->CurrentPolitieTeamID()) return;
  if (f->PolitieTeamID() == -1) {
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("DELETE FROM BEDRIJF_INST WHERE TYPEINST=1 AND BEDRIJFNR=%d"), FBedrijfID));
  } else {
    LogDebug(QStringLiteral("Schrijven politieteams"));
    if (f->CurrentPolitieTeamID() == -1)
      ZavDatabase->ExecuteSQLStatement(
          Fmt(QStringLiteral("INSERT INTO BEDRIJF_INST (BEDRIJF_INSTID, BEDRIJFNR, INSTANTIENR, TYPEINST) VALUES (%s, "
                             "%d, %d, 1)"),
              SqlNextIdExpr(QStringLiteral("GEN_BEDRIJF_INSTID"), 1, dtInterbase), FBedrijfID, f->PolitieTeamID()));
    else
      ZavDatabase->ExecuteSQLStatement(
          Fmt(QStringLiteral("UPDATE BEDRIJF_INST SET INSTANTIENR=%d WHERE TYPEINST=1 AND BEDRIJFNR=%d"),
              f->PolitieTeamID(), FBedrijfID));
  }
}

void TfrmEditBedrijf::SaveMemo() {
  // The note is stored with its apostrophes doubled; loading undoes that.
  const QString tekst = SqlEscape(sfmBedrijfInvoer1->memBijzonderheden->toPlainText());
  GlobalLog->AddLog(ltStandard, QStringLiteral("Saving bijzonderheden after makeup ('") + tekst + QStringLiteral("')"));
  // The note is recognised by its fixed name within the subject. The first save inserts it and
  // later ones update it; an emptied note is kept as an empty text.
  const int aantal = ZavDatabase->CountRecord(
      Fmt(QStringLiteral("SELECT COUNT(AANTEKENINGID) FROM AANTEKENING WHERE SUBJECTNR=%d AND NAAM='bijzonderheden'"),
          FSubjectID),
      ltDebug);
  if (aantal <= 0)
    modDataParent->InsertAantekening(FSubjectID, Now(), modDataParent->GetCurrentGebruikerNaam(),
                                     QStringLiteral("bijzonderheden"), tekst);
  else
    modDataParent->UpdateAantekening(FSubjectID, QStringLiteral("bijzonderheden"), tekst);
}

// Hands over each listed type with its tick, the unticked ones too, so that InsertProces learns of
// removed choices as well as new ones.
void TfrmEditBedrijf::ResetProcessen() {
  QListWidget* lijst = sfmBedrijfInvoer1->clbxProcessen;
  for (int i = 0; i < lijst->count(); ++i) {
    const QListWidgetItem* item = lijst->item(i);
    modData->InsertProces(item->checkState() == Qt::Checked, FSubjectID, FGebruikerID, item->data(Qt::UserRole).toInt(),
                          false, 0, false);
  }
}

// Copies the ids of premises and terraces in list order, with the eight opening-time ids of each
// terrace. HerstelIds matches them by position, so neither list may be reordered between the two
// calls.
TfrmEditBedrijf::TIdStand TfrmEditBedrijf::BewaarIds() const {
  TIdStand stand;
  TsfmLokaliteit* lok = sfmBedrijfInvoer1->sfmLokaliteit1;
  for (int i = 0; i < lok->LokaliteitCount(); ++i) stand.Lokaliteiten.push_back(lok->GetLokaliteit(i)->LokaliteitID);
  for (const TTerrasItem& item : sfmBedrijfInvoer1->TerrasList()) {
    stand.Terrassen.push_back(item.Object->TerrasID);
    stand.Nieuw.push_back(item.Object->FNew);
    std::array<int, 8> dagen{};
    for (int k = 0; k < 8; ++k) dagen[k] = item.Object->Openingstijden[k].ID;
    stand.Dagen.push_back(dagen);
  }
  return stand;
}

void TfrmEditBedrijf::HerstelIds(const TIdStand& Stand) {
  // The rows of a failed save are gone: the next save inserts again.
  TsfmLokaliteit* lok = sfmBedrijfInvoer1->sfmLokaliteit1;
  // The bound on the saved size keeps entries that were not there when the copy was made out of
  // reach; they keep the id they have.
  for (int i = 0; i < lok->LokaliteitCount() && i < int(Stand.Lokaliteiten.size()); ++i)
    lok->GetLokaliteit(i)->LokaliteitID = Stand.Lokaliteiten[i];
  const QList<TTerrasItem>& terrassen = sfmBedrijfInvoer1->TerrasList();
  for (int i = 0; i < terrassen.size() && i < int(Stand.Terrassen.size()); ++i) {
    // Id and mark go back together. A terrace that was new before the failed save becomes new
    // again, instead of pointing to a row that was rolled back.
    terrassen[i].Object->TerrasID = Stand.Terrassen[i];
    terrassen[i].Object->FNew = Stand.Nieuw[i];
    for (int k = 0; k < 8; ++k) terrassen[i].Object->Openingstijden[k].ID = Stand.Dagen[i][k];
  }
}

void TfrmEditBedrijf::FocusHeenEnWeer() {
  // The focused edit's exit handler stores its value before the save reads
  // it.
  if (QWidget* focus = QApplication::focusWidget()) {
    // clearFocus delivers the focus-out event at once, so the handler has run before the next line
    // puts the focus back. It is needed because saving through the button's shortcut key leaves
    // the focus in the edit.
    focus->clearFocus();
    focus->setFocus();
  }
}

void TfrmEditBedrijf::cmdOKClick() {
  bool opgeslagen = false;
  {
    // The inner block ends the hourglass before the dialog closes or, after a failed check, goes
    // back to the user.
    TBusy busy;
    FocusHeenEnWeer();
    opgeslagen = SaveAll();
  }
  // The check failed and its messages have been shown; the dialog stays open with the input as it
  // was.
  if (!opgeslagen) return;
  // Committed: whatever follows, the dialog closes with OK.
  try {
    // The history entry and the steps after it run after the commit, so a failure in them cannot
    // undo the saved company.
    modDataParent->SaveActionIntoHistory(modDataParent->GetAnyProcesID(FSubjectID), Now(),
                                         QStringLiteral("Bedrijf is opgeslagen! (") +
                                             modDataParent->GetCurrentGebruikerNaam() + QStringLiteral(")"),
                                         QString());
    if (TmodZavIniFile::InstellingIsJa(QStringLiteral("gba_service_aan"), sfmBedrijfInvoer1->HuidigGebied()))
      PersoonAbonnementen().VerwerkAbonnementenUpdates();
    // The places of its persons join the kept list (see GetPlaatsNamen).
    modData->PlaatsNamenAanvullen(FSubjectID);
  } catch (...) {
    // Closes first and then passes the error on: the data is stored, so the caller must get OK
    // even though a later step failed.
    done(mrOk);
    throw;
  }
  done(mrOk);
}

// Saves like cmdOKClick but closes with mrRetry, so the caller can act on the status and open the
// dialog again. The calls below give 1 for the application data and 2 for confirming it;
// DoAanvraagInfoVerwijderen uses 3 and does not save.
void TfrmEditBedrijf::StatusOpslaan(int Status) {
  bool opgeslagen = false;
  {
    TBusy busy;
    FocusHeenEnWeer();
    opgeslagen = SaveAll();
  }
  if (!opgeslagen) return;
  FRetryStatus = Status;
  done(mrRetry);
}

void TfrmEditBedrijf::DoAanvraagGegevens() { StatusOpslaan(1); }

void TfrmEditBedrijf::DoAanvraagInfoBevestigen() { StatusOpslaan(2); }

void TfrmEditBedrijf::DoAanvraagInfoVerwijderen() {
  // The caller restores the application data from its snapshot: a write
  // as the save's, by the pages' codes as they are now.
  sfmBedrijfInvoer1->ControleerPaginaRechten();
  FCancelButtonPressed = true;
  // The pages let go before the rollback. FormClose calls FinalizeInvoer again by way of done,
  // which then does nothing.
  FinalizeInvoer();
  // The dialog's own writes must be gone before the caller puts the snapshot back, or they would
  // mix with the restored data.
  EigenWerkOngedaan();
  FRetryStatus = 3;
  done(mrRetry);
}

void TfrmEditBedrijf::cmdCancelClick() {
  // Tells FormClose that the user chose to cancel, so the question about unsaved changes is
  // skipped.
  FCancelButtonPressed = true;
  done(mrCancel);
}

// QDialog calls this for the Escape key. It takes the route of the cancel button, so Escape also
// closes without asking.
void TfrmEditBedrijf::reject() { RunHandler([this] { cmdCancelClick(); }); }

void TfrmEditBedrijf::closeEvent(QCloseEvent* event) {
  // The close box asks first; done refuses when the user says No.
  event->ignore();
  // FCancelButtonPressed is left false on purpose: that is what makes FormClose ask, unlike with
  // the cancel button.
  RunHandler([this] { done(mrCancel); });
}

// May be called more than once per showing; only the first call reaches the frame, and FormShow
// arms it again.
void TfrmEditBedrijf::FinalizeInvoer() {
  if (FGefinaliseerd) return;
  FGefinaliseerd = true;
  sfmBedrijfInvoer1->Finalize();
}

// Settles the database side of closing. Returns false only when the user answers No, in which case
// nothing has been changed yet; done then leaves the dialog open.
bool TfrmEditBedrijf::FormClose(int Result) {
  if (Result == mrCancel && FOpgeslagen) Result = mrOk;
  // At the program's end nobody answers: it closes as on Cancel.
  if (Result == mrCancel && !FCancelButtonPressed && !ProgramEnding()) {
    const QString eerste = FEditing ? QStringLiteral("U hebt wijzigingen aangebracht.")
                                    : QStringLiteral("U hebt een nieuw bedrijf ingevoerd.");
    if (MessageDlg(eerste + QStringLiteral("\n") + QStringLiteral("Wilt u toch dit scherm sluiten zonder opslaan?"),
                   mtConfirmation, MsgButtons({mbYes, mbNo})) != mrYes)
      return false;
  }
  // Whatever way it closes, nothing the dialog wrote without a save waits
  // for a later commit.
  EigenWerkOngedaan();
  // Runs after the rollback. An edited company only needs its lock released, while a new one was
  // committed by Append and must be deleted explicitly.
  if (Result == mrCancel) {
    if (FEditing)
      modData->UnLockSubject(FSubjectID, false);
    else
      modData->DeleteBedrijf(FSubjectID, FBedrijfID);
  } else if (Result == mrOk) {
    modData->UnLockSubject(FSubjectID, false);
  }
  // The pages let go only when the close went through: a refused one (the
  // right gone) leaves the dialog open and usable.
  FinalizeInvoer();
  // A retry keeps the lock: the caller opens the dialog again on the same
  // subject and releases it at the end.
  FCancelButtonPressed = false;
  return true;
}

void TfrmEditBedrijf::EigenWerkOngedaan() {
  // The guard is moved out of the member first, so a second call finds nothing and a failing
  // rollback is not tried again from here.
  std::unique_ptr<TSavepointGuard> guard = std::move(FEigenWerk);
  if (!guard) return;
  LogDebug(QStringLiteral("RollbackToSavepoint"));
  guard->Rollback();
}

// Each way of closing comes together here, so the checks in FormClose cannot be passed by.
void TfrmEditBedrijf::done(int Result) {
  // FormClose makes the same change, but only on its own copy of the result. Without this line
  // exec would still return mrCancel after a successful save.
  if (FOpgeslagen && Result == mrCancel) Result = mrOk;
  if (!FormClose(Result)) return;
  QDialog::done(Result);
}

// Creates the dialog once and offers it to the shell in two ways: editing an existing company and
// adding a new one.
void RegisterEditBedrijf() {
  if (!frmEditBedrijf) frmEditBedrijf = new TfrmEditBedrijf;
  ShellServices().EditBedrijf = [](const TEditBedrijfParams& Params, int& RetryStatus) {
    // Each value is set anew on every call, because the dialog still holds those of the previous
    // company. Edit may replace a company id of -1 with a new one.
    frmEditBedrijf->SetSubjectID(Params.SubjectID);
    frmEditBedrijf->SetBedrijfID(Params.BedrijfID);
    frmEditBedrijf->SetProcesID(Params.ProcesID);
    frmEditBedrijf->SetGebruikerID(Params.GebruikerID);
    const int result = frmEditBedrijf->Edit();
    // Read after Edit has returned and before the next showing, since FormShow sets it back to 0.
    RetryStatus = frmEditBedrijf->RetryStatus();
    return result;
  };
  ShellServices().Screens[TShellScreen::AppendBedrijf] = [](const TShellScreenParams& Params) {
    // Only the user is passed on; Append draws the subject and company ids itself and sets the
    // process id to -1.
    frmEditBedrijf->SetGebruikerID(Params.GebruikerID);
    return frmEditBedrijf->Append();
  };
}

// The shell's functions are taken away before the dialog is deleted, so none of them can reach a
// deleted object. Clearing the pointer lets RegisterEditBedrijf make a new dialog later.
void UnregisterEditBedrijf() {
  ShellServices().EditBedrijf = nullptr;
  ShellServices().Screens.erase(TShellScreen::AppendBedrijf);
  delete frmEditBedrijf;
  frmEditBedrijf = nullptr;
}
