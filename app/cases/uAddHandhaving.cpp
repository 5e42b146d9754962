/*
 * Dialog for recording an enforcement finding against a company, or changing the date and text of
 * one already stored. Two linked boxes drive it: the chosen kind determines which steps are
 * offered, and OK is enabled only once both have a selection. AddConstatering starts with an empty
 * finding; editing needs a successful LoadConstatering first, because EditConstatering fills the
 * form from the fields that call sets. Closing with OK writes nothing by itself: SaveConstatering
 * does the insert or update, following the mode set during preparation. FHuidigGebied limits the
 * definitions offered, so it must hold the right area before the form is prepared.
 */
#include "uAddHandhaving.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dmDataParent.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

namespace {
// Used for the date literal and the next-id expression in SaveConstatering; it must match the
// database ZavDatabase runs them on.
constexpr TDatabaseType kDialect = dtInterbase;
}  // namespace

// Maps the ACTIE code of a step definition to its display text; anything outside 0 to 3 becomes
// "onbekend".
QString HandhavingStapActie(int Actie) {
  switch (Actie) {
    case 0: return QStringLiteral("Waarschuwing");
    case 1: return QStringLiteral("Last onder dwangsom");
    case 2: return QStringLiteral("Intrekking vergunning");
    case 3: return QStringLiteral("Sluiting pand");
    default: return QStringLiteral("onbekend");
  }
}

TfrmAddHandhaving::TfrmAddHandhaving(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAddHandhaving"));
  setWindowTitle(QStringLiteral("Constatering"));
  auto* type = new QGroupBox(QStringLiteral("Type constatering"), this);
  cbxHandHavingSoort = new QComboBox(type);
  cbxHandHavingSoort->setObjectName(QStringLiteral("cbxHandHavingSoort"));
  cbxHandhavingConstatering = new QComboBox(type);
  cbxHandhavingConstatering->setObjectName(QStringLiteral("cbxHandhavingConstatering"));
  auto* typeLayout = new QVBoxLayout(type);
  typeLayout->addWidget(cbxHandHavingSoort);
  typeLayout->addWidget(cbxHandhavingConstatering);
  auto* constatering = new QGroupBox(QStringLiteral("Constatering"), this);
  memVrijeTekst = new QPlainTextEdit(constatering);
  memVrijeTekst->setObjectName(QStringLiteral("memVrijeTekst"));
  dtpDatum = new QDateEdit(constatering);
  dtpDatum->setObjectName(QStringLiteral("dtpDatum"));
  dtpDatum->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  dtpDatum->setCalendarPopup(true);
  // 30 December 1899 is day 0 of the Delphi-style TDateTime, so no date with a negative value can
  // be entered, while a stored 0 still fits.
  dtpDatum->setMinimumDate(QDate(1899, 12, 30));
  auto* constLayout = new QVBoxLayout(constatering);
  constLayout->addWidget(dtpDatum);
  constLayout->addWidget(memVrijeTekst);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdAnnuleren = new QPushButton(QStringLiteral("Annuleren"), this);
  cmdAnnuleren->setObjectName(QStringLiteral("cmdAnnuleren"));
  // Push buttons in a QDialog are auto-default unless told otherwise; switching it off here and on
  // cmdOpenDocument leaves Enter to OK.
  cmdAnnuleren->setAutoDefault(false);
  cmdOpenDocument = new QPushButton(QStringLiteral("Open &document"), this);
  cmdOpenDocument->setObjectName(QStringLiteral("cmdOpenDocument"));
  cmdOpenDocument->setAutoDefault(false);
  auto* knoppen = new QHBoxLayout;
  knoppen->addWidget(cmdOpenDocument);
  knoppen->addStretch();
  knoppen->addWidget(cmdOK);
  knoppen->addWidget(cmdAnnuleren);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(type);
  layout->addWidget(constatering, 1);
  layout->addLayout(knoppen);
  resize(420, 340);

  connect(cbxHandHavingSoort, &QComboBox::currentIndexChanged, this,
          [this] { RunHandler([this] { cbxHandHavingSoortChange(); }); });
  connect(cbxHandhavingConstatering, &QComboBox::currentIndexChanged, this, [this] { ZetOK(); });
  // Only closes with mrOk; the controls keep their input for SaveConstatering to read afterwards.
  connect(cmdOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(cmdAnnuleren, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(cmdOpenDocument, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOpenDocumentClick(); }); });
}

void TfrmAddHandhaving::ZetOK() {
  cmdOK->setEnabled(cbxHandHavingSoort->currentIndex() >= 0 && cbxHandhavingConstatering->currentIndex() >= 0);
}

// Fills the kinds from the definitions with VOLGNUMMER 0, the first step of each kind.
// FConstNumList runs parallel to the box: entry i is the CONSTNUM of item i, so both must be
// cleared and filled together.
void TfrmAddHandhaving::VulSoorten() {
  // An empty combo box selects the first item added to it, which would run the step query before
  // that item's CONSTNUM is in the list. With signals blocked, the handler has to be called by
  // hand at the end.
  cbxHandHavingSoort->blockSignals(true);
  cbxHandHavingSoort->clear();
  cbxHandhavingConstatering->clear();
  FConstNumList.Clear();
  FIDList.Clear();
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("SELECT * FROM HANDHDEF WHERE VOLGNUMMER=%d AND GEBIEDNR = %d ORDER BY CONSTNUM"), 0,
          FHuidigGebied));
  for (; !q->Eof(); q->Next()) {
    cbxHandHavingSoort->addItem(FieldText(*q, QStringLiteral("OVERTREDING")));
    FConstNumList.Add(FieldIntDef(*q, QStringLiteral("CONSTNUM"), -1));
  }
  cbxHandHavingSoort->setCurrentIndex(-1);
  cbxHandHavingSoort->blockSignals(false);
  cbxHandHavingSoortChange();
}

// Rebuilds the steps for the selected kind, with FIDList parallel to the step box. Without a
// selected kind both stay empty, and the closing ZetOK disables OK.
void TfrmAddHandhaving::cbxHandHavingSoortChange() {
  cbxHandhavingConstatering->clear();
  FIDList.Clear();
  const int index = cbxHandHavingSoort->currentIndex();
  if (index >= 0) {
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("SELECT * FROM HANDHDEF WHERE CONSTNUM=%d AND GEBIEDNR = %d ORDER BY VOLGNUMMER"),
            FConstNumList[index], FHuidigGebied));
    for (; !q->Eof(); q->Next()) {
      // VOLGNUMMER counts from 0 but is shown from 1: VOLGNUMMER 1 with ACTIE "2" reads "Stap 2;
      // Intrekking vergunning". The first addItem also fires ZetOK before its id is in FIDList, so
      // that handler must not index the list.
      cbxHandhavingConstatering->addItem(
          Fmt(QStringLiteral("Stap %d; %s"), FieldIntDef(*q, QStringLiteral("VOLGNUMMER"), 0) + 1,
              HandhavingStapActie(StrToIntOrMinusOne(FieldText(*q, QStringLiteral("ACTIE"))))));
      FIDList.Add(FieldIntDef(*q, QStringLiteral("HANDHDEFID"), -1));
    }
    cbxHandhavingConstatering->setCurrentIndex(-1);
  }
  ZetOK();
}

// Prepares an insert without showing the dialog. The boxes are enabled again because BereidWijzig
// may have locked them on this same instance. No step is preselected, so OK stays disabled until
// the user picks one.
void TfrmAddHandhaving::BereidNieuw(int BedrijfID) {
  FBedrijfID = BedrijfID;
  VulSoorten();
  // The second kind is the one most often found.
  if (cbxHandHavingSoort->count() > 0) cbxHandHavingSoort->setCurrentIndex(1);
  cbxHandHavingSoort->setEnabled(true);
  cbxHandhavingConstatering->setEnabled(true);
  FEditMode = emInsert;
  dtpDatum->setDate(DateTimeToQDate(Now()));
  memVrijeTekst->clear();
  ZetOK();
}

int TfrmAddHandhaving::AddConstatering(int BedrijfID) {
  BereidNieuw(BedrijfID);
  return exec();
}

// Reads one finding into the fields and leaves the controls alone. Unless exactly one row matches,
// it shows a message, returns false and keeps the earlier field values, so do not go on to
// EditConstatering after false.
bool TfrmAddHandhaving::LoadConstatering(int HandhavingID) {
  TDataSetPtr q =
      ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM HANDHAVING WHERE HANDHAVINGID=%d"), HandhavingID));
  if (q->RecordCount() == 0) {
    ShowError(Fmt(QStringLiteral("geen handhaving-definitie gevonden met id %d"), HandhavingID));
    return false;
  }
  if (q->RecordCount() > 1) {
    ShowError(Fmt(QStringLiteral("Meer dan 1 handhaving-definities gevonden met id %d"), HandhavingID));
    return false;
  }
  FBedrijfID = FieldIntDef(*q, QStringLiteral("BEDRIJFNR"), -1);
  FHandHavingID = FieldIntDef(*q, QStringLiteral("HANDHAVINGID"), -1);
  FHandHavingDefID = FieldIntDef(*q, QStringLiteral("HANDHDEF"), -1);
  FConstNum = FieldIntDef(*q, QStringLiteral("CONSTNUM"), -1);
  FVolgNummer = FieldIntDef(*q, QStringLiteral("VOLGNUMMER"), -1);
  FDatum = FieldDateTime(*q, QStringLiteral("DATUM"));
  FConstatering = FieldText(*q, QStringLiteral("CONSTATERING"));
  FDocument = FieldText(*q, QStringLiteral("DOCUMENT"));
  return true;
}

// Shows the loaded finding with kind and step locked, since an update writes only the date and the
// text.
void TfrmAddHandhaving::BereidWijzig() {
  VulSoorten();
  FEditMode = emUpdate;
  // Must come before the step is selected: this change triggers the handler that fills FIDList,
  // and the lookup of FHandHavingDefID two lines down would otherwise search an empty list.
  cbxHandHavingSoort->setCurrentIndex(FConstNumList.IndexOf(FConstNum));
  cbxHandHavingSoort->setEnabled(false);
  cbxHandhavingConstatering->setCurrentIndex(FIDList.IndexOf(FHandHavingDefID));
  cbxHandhavingConstatering->setEnabled(false);
  dtpDatum->setDate(DateTimeToQDate(FDatum));
  memVrijeTekst->setPlainText(FConstatering);
  ZetOK();
}

int TfrmAddHandhaving::EditConstatering() {
  BereidWijzig();
  return exec();
}

// For an insert, CONSTNUM and VOLGNUMMER are copied from the chosen definition into the new row,
// next to its HANDHDEF reference. If that definition is not found exactly once, a message appears
// and nothing is written. An update skips this and addresses the row by the FHandHavingID that
// LoadConstatering set.
void TfrmAddHandhaving::SaveConstatering() {
  if (FEditMode == emInsert) {
    const int index = cbxHandhavingConstatering->currentIndex();
    FHandHavingDefID = index >= 0 ? FIDList[index] : -1;
    TDataSetPtr q =
        ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM HANDHDEF WHERE HANDHDEFID=%d"), FHandHavingDefID));
    if (q->RecordCount() != 1) {
      ShowError(Fmt(QStringLiteral("Kan definitie van handhaving niet vinden (%d)"), FHandHavingDefID));
      return;
    }
    FConstNum = FieldIntDef(*q, QStringLiteral("CONSTNUM"), -1);
    FVolgNummer = FieldIntDef(*q, QStringLiteral("VOLGNUMMER"), -1);
  }
  // The literal goes into both statements without quotes around it, unlike the text. Only the
  // calendar date is taken from the control, so a time of day in a loaded DATUM does not survive
  // an update.
  const QString datum = SqlDateTimeLiteral(kDialect, QDateToDateTime(dtpDatum->date()));
  // The free text is placed between apostrophes in the SQL, so it must be escaped first; 1024 is
  // the length limit passed along.
  const QString tekst = SqlEscape(memVrijeTekst->toPlainText(), 1024);
  if (FEditMode == emUpdate)
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE HANDHAVING SET DATUM=%s, CONSTATERING='%s' WHERE "
                                                        "HANDHAVINGID=%d"),
                                         datum, tekst, FHandHavingID));
  else
    ZavDatabase->ExecuteSQLStatement(
        QStringLiteral("INSERT INTO HANDHAVING (HANDHAVINGID, BEDRIJFNR, HANDHDEF, CONSTNUM, VOLGNUMMER, DATUM, "
                       "CONSTATERING, DOCUMENT) VALUES ") +
        Fmt(QStringLiteral("(%s, %d, %d, %d, %d, %s, '%s', '%s')"),
            SqlNextIdExpr(QStringLiteral("GEN_HANDHAVINGID"), 1, kDialect), FBedrijfID, FHandHavingDefID, FConstNum,
            FVolgNummer, datum, tekst, QString()));
  // Makes the write permanent while keeping the transaction context open, so later queries can
  // carry on in it.
  ZavDatabase->CommitRetaining();
}

// Opens the document that LoadConstatering found with the finding. An empty reference raises an
// exception instead of showing a message here; for a button click it passes through RunHandler.
void TfrmAddHandhaving::cmdOpenDocumentClick() {
  if (FDocument.isEmpty())
    throw Exception(QStringLiteral("Het handhavingdocument is niet gevonden! \rEr is geen verwijzing"));
  modDataParent->OpenDocument(FHuidigGebied, 0, FDocument);
}
