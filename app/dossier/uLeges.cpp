/*
 * Lets the user enter or change a fee for a subject's permit, stores it in LEGES and prints a
 * receipt for it. AddLeges and ChangeLeges prepare the fields and run the dialog; the row is
 * written afterwards by SaveNewLeges or UpdateLeges, which read the widgets directly. The chosen
 * permit steers the rest: it decides which fee kinds are listed, whether the number of machines is
 * shown and, through UpdateState, whether OK is available. FSubjectID, FLegesID and FZaakID carry
 * the subject, the row and the case from one step to the next. The right to edit is read at
 * showing, and checked again at OK and just before the write.
 */
#include "uLeges.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "fmDigDossierParent.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uActieRechten.h"
#include "uKeyValue.h"
#include "uKiesItem.h"
#include "uNotify.h"
#include "uNumEdit.h"
#include "uPrintDocument.h"
#include "uProduktType.h"
#include "uShellServices.h"
#include "uStringObjectList.h"
#include "uXmlDom.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

namespace {

// One dialect for the SQL literals and key expressions in this code, so they cannot come to
// differ.
constexpr TDatabaseType kDialect = dtInterbase;

QDateEdit* NieuweDatum(QWidget* parent, const char* name) {
  auto* edit = new QDateEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  edit->setCalendarPopup(true);
  // This is day zero of the Delphi date type, so a date value of 0 still fits in the field.
  edit->setMinimumDate(QDate(1899, 12, 30));
  return edit;
}

TDateTime Waarde(const QDateEdit* Edit) { return QDateToDateTime(Edit->date()); }

// Product types whose fee is counted per gaming machine.
bool PerAutomaat(int ProduktType) { return ProduktType == 5 || ProduktType == 11; }

}  // namespace

TfrmLeges::TfrmLeges(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmLeges"));
  setWindowTitle(QStringLiteral("Leges"));
  gbxLeges = new QGroupBox(QStringLiteral("Leges van vergunning"), this);
  gbxLeges->setObjectName(QStringLiteral("gbxLeges"));
  cbxVergunning = new QComboBox(gbxLeges);
  cbxVergunning->setObjectName(QStringLiteral("cbxVergunning"));
  cbxSoortLeges = new QComboBox(gbxLeges);
  cbxSoortLeges->setObjectName(QStringLiteral("cbxSoortLeges"));
  dtpStart = NieuweDatum(gbxLeges, "dtpStart");
  chkPeriodeTot = new QCheckBox(QStringLiteral("tot"), gbxLeges);
  chkPeriodeTot->setObjectName(QStringLiteral("chkPeriodeTot"));
  chkPeriodeTot->setChecked(true);
  dtpEind = NieuweDatum(gbxLeges, "dtpEind");
  lblAantalAutomaten = new QLabel(QStringLiteral("Aantal automaten"), gbxLeges);
  txtAantalAutomaten = new QSpinBox(gbxLeges);
  txtAantalAutomaten->setObjectName(QStringLiteral("txtAantalAutomaten"));
  // A spin box runs from 0 to 99 by default and would silently cut a larger stored AANTAL to 99.
  txtAantalAutomaten->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  txtBedrag = new TQvNumEdit(gbxLeges);
  txtBedrag->setObjectName(QStringLiteral("txtBedrag"));
  txtBedrag->SetPrecision(2);
  chkLegesBetaald = new QCheckBox(QStringLiteral("Leges is ontvangen"), gbxLeges);
  chkLegesBetaald->setObjectName(QStringLiteral("chkLegesBetaald"));
  dtpBetaaldOp = NieuweDatum(gbxLeges, "dtpBetaaldOp");
  dtpBetaaldOp->setDate(DateTimeToQDate(Now()));
  cbxBetaalwijze = new QComboBox(gbxLeges);
  cbxBetaalwijze->setObjectName(QStringLiteral("cbxBetaalwijze"));
  // The position in this list is what BETAALWIJZE stores: 0 unknown, 1 Pin, 2 Chip, 3 Bank of
  // giro. Reordering the texts would change the meaning of existing rows; new ones belong at the
  // end.
  cbxBetaalwijze->addItems({QStringLiteral("Betaalwijze onbekend..."), QStringLiteral("Pin"), QStringLiteral("Chip"),
                            QStringLiteral("Bank of giro")});

  auto* form = new QFormLayout(gbxLeges);
  form->addRow(QStringLiteral("Vergunning"), cbxVergunning);
  form->addRow(QStringLiteral("Soort leges"), cbxSoortLeges);
  auto* periode = new QHBoxLayout;
  periode->addWidget(dtpStart);
  periode->addWidget(chkPeriodeTot);
  periode->addWidget(dtpEind);
  periode->addStretch(1);
  form->addRow(QStringLiteral("Periode van"), periode);
  form->addRow(lblAantalAutomaten, txtAantalAutomaten);
  form->addRow(QStringLiteral("Bedrag"), txtBedrag);
  auto* betaald = new QHBoxLayout;
  betaald->addWidget(chkLegesBetaald);
  betaald->addWidget(new QLabel(QStringLiteral("Betaald op"), gbxLeges));
  betaald->addWidget(dtpBetaaldOp);
  betaald->addWidget(cbxBetaalwijze, 1);
  form->addRow(betaald);

  cmdLegesBon = new QPushButton(QStringLiteral("&Legesbon"), this);
  cmdLegesBon->setObjectName(QStringLiteral("cmdLegesBon"));
  // Buttons in a dialog are auto-default unless told otherwise; with focus on this one, Enter
  // would print the receipt instead of pressing OK.
  cmdLegesBon->setAutoDefault(false);
  cmdOK = new QPushButton(QStringLiteral("&OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  cmdAnnuleren = new QPushButton(QStringLiteral("&Annuleren"), this);
  cmdAnnuleren->setObjectName(QStringLiteral("cmdAnnuleren"));
  cmdAnnuleren->setAutoDefault(false);
  auto* knoppen = new QHBoxLayout;
  knoppen->addWidget(cmdLegesBon);
  knoppen->addStretch(1);
  knoppen->addWidget(cmdOK);
  knoppen->addSpacing(10);
  knoppen->addWidget(cmdAnnuleren);
  knoppen->addSpacing(10);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbxLeges);
  layout->addLayout(knoppen);

  // Picks and edits by the user only: filling and loading choose from code.
  connect(cbxVergunning, &QComboBox::activated, this, [this] { RunHandler([this] { cbxVergunningChange(); }); });
  connect(cbxSoortLeges, &QComboBox::activated, this, [this] { RunHandler([this] { cbxSoortLegesChange(); }); });
  // Setting a date from code raises this signal too. That is acceptable here, as the handlers
  // merely work out the state of the widgets again.
  connect(dtpStart, &QDateEdit::userDateChanged, this, [this] { dtpStartChange(); });
  connect(dtpEind, &QDateEdit::userDateChanged, this, [this] { dtpEindChange(); });
  connect(chkPeriodeTot, &QCheckBox::clicked, this, [this] { chkPeriodeTotClick(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    // ControleerOpslaan returns nothing, so a throw is its way to refuse; done is then not reached
    // and the dialog stays open.
    RunHandler([this] {
      ControleerOpslaan();
      done(mrOk);
    });
  });
  connect(cmdAnnuleren, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(cmdLegesBon, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdLegesBonClick(); }); });
}

// Comes during exec, after AddLeges or ChangeLeges has set its fields, so the enabling done in
// FormShow has the last word.
void TfrmLeges::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunHandler([this] { FormShow(); });
}

// Decides whether a receipt can be made and what the user may edit.
void TfrmLeges::FormShow() {
  QString naam = QStringLiteral("legesbon.rtf");
  // With the setting at "nee" the template is a Word file, docx or doc by the second setting; with
  // another value it stays the rtf.
  if (TmodZavIniFile::InstellingByName(QStringLiteral("gebruik_nieuwe_produktiemethode"), FHuidigGebied) ==
      QStringLiteral("nee"))
    naam = TmodZavIniFile::InstellingIsJa(QStringLiteral("gebruik_van_docx_extensie"), FHuidigGebied)
               ? QStringLiteral("legesbon.docx")
               : QStringLiteral("legesbon.doc");
  const QString bon =
      WithTrailingBackslash(TmodZavIniFile::InstellingByName(QStringLiteral("bronbestanden"), FHuidigGebied)) + naam;
  // Without the template file there is nothing to print from, so the button disappears.
  cmdLegesBon->setVisible(QFileInfo(bon).isFile());
  // A case chosen in an earlier use must not end up in this fee. The user can pick a permit, and
  // with it a case, only after this.
  FZaakID = -1;

  bool mag = false;
  if (modDataParent->DitIsOstvoorn()) {
    mag = modDataParent->HasRole(modDataParent->AfdelingNR(), 10);
  } else {
    // If the setting is not on, everyone may edit; if it is, administrators alone.
    mag = !TmodZavIniFile::InstellingIsJa(QStringLiteral("alleen_leges_adm"), FHuidigGebied) || IsBeheerderNu();
  }
  // Kept for ControleerOpslaan, which has to know what was allowed when the dialog opened.
  FMag = mag;
  // A changed fee keeps its permit kind, whatever the rights.
  cbxVergunning->setEnabled(mag && FLegesID == -1);
  for (QWidget* w : std::initializer_list<QWidget*>{dtpStart, chkPeriodeTot, cbxSoortLeges, txtAantalAutomaten,
                                                     txtBedrag, dtpEind, chkLegesBetaald, dtpBetaaldOp, cbxBetaalwijze})
    w->setEnabled(mag);
  // The loop above enabled the end date along with the rest; without the "tot" tick it has to go
  // off again.
  if (mag) dtpEind->setEnabled(chkPeriodeTot->isChecked());
}

// The leading colons matter: without them the method would call itself without end.
bool TfrmLeges::IsBeheerderNu() { return ::IsBeheerderNu(); }

// Returns silently when saving is allowed and relies on the checks it calls to throw when it is
// not.
void TfrmLeges::ControleerOpslaan() {
  // An optional check set from outside. It runs before the FMag test, so it also holds for someone
  // who could not edit.
  if (ControleerRecht) ControleerRecht();
  // Opened without the right, nothing could be changed: the fee is saved as
  // it was.
  if (!FMag) return;
  // Follows the same two cases as FormShow, but with the rights as they are now.
  if (modDataParent->DitIsOstvoorn())
    ControleerRol(10);
  else
    ControleerAlleenAdm(QStringLiteral("alleen_leges_adm"), FHuidigGebied);
}

// Splits the data of the chosen permit into product type and module. With no choice it returns
// false and leaves both at -1.
bool TfrmLeges::GekozenSoort(int& ProduktType, int& Module) const {
  ProduktType = -1;
  Module = -1;
  if (cbxVergunning->currentIndex() < 0) return false;
  const TKeyValue paar = cbxVergunning->currentData().value<TKeyValue>();
  ProduktType = paar.Key();
  Module = paar.Value();
  return true;
}

void TfrmLeges::VulVergunningen() {
  const QSignalBlocker block(cbxVergunning);
  cbxVergunning->clear();
  TStringObjectList lijst;
  // Limited to product types that have a fee kind in LEGESNAAM; for others the second list would
  // be empty.
  modDataParent->GetProduktTypeList(
      lijst, QStringLiteral("WHERE PRODUKTTYPEID IN (SELECT PRODUKTTYPENR FROM LEGESNAAM)"), true);
  modDataParent->GetAPVVergunningenList(lijst, true);
  for (const TStringObjectList::TItem& item : lijst) cbxVergunning->addItem(item.Text, item.Object);
  // Qt selects the first item added to an empty box. Clearing that makes the user choose a permit.
  cbxVergunning->setCurrentIndex(-1);
  // With no permit chosen this empties the fee kinds, which would otherwise belong to the previous
  // choice.
  VulSoortLeges();
}

// Lists the fee kinds of the chosen permit, with SOORTLEGES as the item data that is later saved.
void TfrmLeges::VulSoortLeges() {
  const QSignalBlocker block(cbxSoortLeges);
  // Has to be read before the clear, which resets it.
  const int index = cbxSoortLeges->currentIndex();
  cbxSoortLeges->clear();
  int p = -1;
  int m = -1;
  if (GekozenSoort(p, m)) {
    // Permits of type cpAPV share one product type, so there the module has to narrow the
    // selection as well.
    TDataSetPtr q = ZavDatabase->OpenQuery(
        p == cpAPV
            ? Fmt(QStringLiteral("select soortleges, naam from legesnaam where produkttypenr = %d and apvmodulenr = %d "
                                 "order by soortleges"),
                  p, m)
            : Fmt(QStringLiteral("select soortleges, naam from legesnaam where produkttypenr = %d order by soortleges"), p));
    for (; !q->Eof(); q->Next())
      cbxSoortLeges->addItem(FieldText(*q, QStringLiteral("NAAM")), FieldIntDef(*q, QStringLiteral("SOORTLEGES"), 0));
  }
  // The choice is kept by position, not by meaning. Position 2 survives if the new list has three
  // kinds; with two kinds, 2 < 2 fails and nothing is selected. Adding items has selected the
  // first one meanwhile, so the -1 is needed too.
  cbxSoortLeges->setCurrentIndex(index < cbxSoortLeges->count() ? index : -1);
}

void TfrmLeges::UpdateState() {
  int p = -1;
  int m = -1;
  const bool soort = GekozenSoort(p, m);
  // An open period passes whatever the end field holds. Equal start and end dates are accepted.
  const bool periode = !chkPeriodeTot->isChecked() || dtpEind->date() >= dtpStart->date();
  cmdOK->setEnabled(soort && cbxSoortLeges->currentIndex() >= 0 && periode);
  // Without a permit p is -1 and the machine fields hide. The hidden number keeps its value and is
  // still saved in AANTAL.
  lblAantalAutomaten->setVisible(PerAutomaat(p));
  txtAantalAutomaten->setVisible(PerAutomaat(p));
}

// A fee hangs on a case, so choosing a permit leads to choosing one of the subject's cases of that
// product type.
void TfrmLeges::cbxVergunningChange() {
  // Drops the case of the previous permit; it would not match the new one.
  FZaakID = -1;
  int p = -1;
  int m = -1;
  if (GekozenSoort(p, m)) {
    TStringObjectList zaken;
    modDataParent->GetZaken(FSubjectID, zaken, p);
    if (zaken.IsEmpty()) {
      ShowInformation(Fmt(QStringLiteral("Dit subject heeft geen zaken bij %s."), modDataParent->GetProduktType(p)));
    } else {
      TfrmKiesItem kies(this);
      QVariantList objecten;
      // Keeps the objects in the order of the texts, so the chosen line leads to the right case.
      for (const TStringObjectList::TItem& item : zaken) objecten << item.Object;
      kies.SetItems(zaken.Texts(), objecten);
      kies.SetItemType(QStringLiteral("zaak"));
      kies.SetAllowCancel(true);
      if (kies.ShowModal() == mrOk) FZaakID = kies.ItemObject().toInt();
    }
    // No cases, or a cancelled choice: the permit is deselected again, which empties the fee kinds
    // below and switches OK off.
    if (FZaakID == -1) {
      const QSignalBlocker block(cbxVergunning);
      cbxVergunning->setCurrentIndex(-1);
    }
  }
  VulSoortLeges();
  UpdateState();
}

void TfrmLeges::cbxSoortLegesChange() { UpdateState(); }
void TfrmLeges::dtpStartChange() { UpdateState(); }
void TfrmLeges::dtpEindChange() { UpdateState(); }

void TfrmLeges::chkPeriodeTotClick() {
  dtpEind->setEnabled(chkPeriodeTot->isChecked());
  // Unticking lifts the test on the order of the dates, so OK may become available.
  UpdateState();
}

// Opens the dialog for a new fee and returns its result code. Nothing is stored here; that is up
// to SaveNewLeges.
int TfrmLeges::AddLeges(int SubjectNR) {
  FSubjectID = SubjectNR;
  // Marks a new fee: FormShow leaves the permit open to choice, and UpdateLeges refuses to run.
  FLegesID = -1;
  txtAantalAutomaten->setValue(0);
  VulVergunningen();
  cbxVergunning->setEnabled(true);
  cbxBetaalwijze->setCurrentIndex(0);
  // Proposes the current calendar year, up to the first day of the next: in 2024 the period runs
  // from 01-01-2024 to 01-01-2025.
  const int jaar = DateTimeToQDate(Now()).year();
  dtpStart->setDate(QDate(jaar, 1, 1));
  dtpEind->setDate(QDate(jaar + 1, 1, 1));
  chkLegesBetaald->setChecked(false);
  UpdateState();
  return exec();
}

// Opens the dialog on a stored fee and returns its result code; UpdateLeges does the writing. The
// permit is fixed, as it is not part of the update.
int TfrmLeges::ChangeLeges(int SubjectNR, int LegesID) {
  FSubjectID = SubjectNR;
  FLegesID = LegesID;
  VulVergunningen();
  cbxVergunning->setEnabled(false);
  cmdOK->setEnabled(true);
  {
    // The inner block closes the dataset before exec, so it is not held open as long as the user
    // has the dialog in front of him.
    TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM LEGES WHERE LEGESID=%d"), LegesID));
    if (!q->Eof()) {
      const int p = FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), -1);
      const QString soort = p == cpAPV
                                ? modDataParent->GetAPVVergunning(FieldIntDef(*q, QStringLiteral("APVMODULENR"), -1))
                                : modDataParent->GetProduktType(p);
      {
        const QSignalBlocker block(cbxVergunning);
        // Looked up by name, because the items carry a key pair and not the bare product type. A
        // name that is not listed gives -1, and UpdateState then keeps OK off.
        cbxVergunning->setCurrentIndex(cbxVergunning->findText(soort));
      }
      {
        const QSignalBlocker block(cbxSoortLeges);
        // VulSoortLeges holds on to the old position; clearing it first prevents a leftover choice
        // from an earlier fee.
        cbxSoortLeges->setCurrentIndex(-1);
      }
      VulSoortLeges();
      const QSignalBlocker block(cbxSoortLeges);
      // Needs the list filled for the right permit, hence after VulSoortLeges. The choice goes by
      // the stored number and is empty if that kind no longer exists.
      cbxSoortLeges->setCurrentIndex(cbxSoortLeges->findData(FieldIntDef(*q, QStringLiteral("SOORTLEGES"), -1)));
      dtpStart->setDate(DateTimeToQDate(FieldDateTime(*q, QStringLiteral("PERIODESTART"))));
      // A null end date means an open period. The tick shows this, and SqlEind turns it back into
      // NULL on saving.
      const bool eind = !q->FieldByName(QStringLiteral("PERIODEEIND")).IsNull();
      chkPeriodeTot->setChecked(eind);
      if (eind) dtpEind->setDate(DateTimeToQDate(FieldDateTime(*q, QStringLiteral("PERIODEEIND"))));
      dtpEind->setEnabled(eind);
      chkLegesBetaald->setChecked(FieldIntDef(*q, QStringLiteral("BETAALD"), 0) == 1);
      dtpBetaaldOp->setDate(DateTimeToQDate(FieldDateTime(*q, QStringLiteral("BETALINGDD"))));
      txtAantalAutomaten->setValue(FieldIntDef(*q, QStringLiteral("AANTAL"), 0));
      // WAARDE is in whole cents: 1250 is shown as 12.50. BedragCenten does the reverse.
      txtBedrag->SetValue(FieldIntDef(*q, QStringLiteral("WAARDE"), 0) / 100.0);
      cbxBetaalwijze->setCurrentIndex(FieldIntDef(*q, QStringLiteral("BETAALWIJZE"), 0));
    }
  }
  UpdateState();
  return exec();
}

QString TfrmLeges::SqlEind() const {
  return chkPeriodeTot->isChecked() ? SqlDateTimeLiteral(kDialect, Waarde(dtpEind)) : QStringLiteral("NULL");
}

int TfrmLeges::BedragCenten() const {
  // Rounded at the cent first: 12.345 is a hair below itself in binary.
  return int(std::llround(RoundHalfAwayFromZero(txtBedrag->Value(), 2) * 100.0));
}

void TfrmLeges::SaveNewLeges() {
  // Every way the dialog closed with OK comes here before the write: the
  // right is read now, not only at the button.
  ControleerOpslaan();
  int p = -1;
  int m = -1;
  // The result is not tested: OK needs a chosen permit, and without one both numbers would be -1.
  GekozenSoort(p, m);
  // The payment date is taken from its field whether or not the fee is ticked as received; BETAALD
  // holds the tick. Without a chosen case, ZAAKNR becomes NULL.
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("INSERT INTO LEGES (LEGESID,SUBJECTNR,PRODUKTTYPENR,APVMODULENR,SOORTLEGES,PERIODESTART,"
                         "PERIODEEIND,BETALINGDD,BETAALD,BETAALWIJZE,WAARDE,AANTAL, ZAAKNR) VALUES (%s,%d,%d,%d,%d,%s,%s,%s,"
                         "%d,%d,%d,%d, %s)"),
          SqlNextIdExpr(QStringLiteral("GEN_LEGESID"), 1, kDialect), FSubjectID, p, m, cbxSoortLeges->currentData().toInt(),
          SqlDateTimeLiteral(kDialect, Waarde(dtpStart)), SqlEind(), SqlDateTimeOrNull(kDialect, Waarde(dtpBetaaldOp)),
          chkLegesBetaald->isChecked() ? 1 : 0, cbxBetaalwijze->currentIndex(), BedragCenten(),
          txtAantalAutomaten->value(), FZaakID < 1 ? QStringLiteral("NULL") : QString::number(FZaakID)));
  // Makes the fee final at once, while the transaction context stays open for further work.
  ZavDatabase->CommitRetaining();
}

void TfrmLeges::UpdateLeges() {
  // A new fee has no row yet; the update would match nothing and the input would be lost without a
  // word.
  if (FLegesID == -1) throw EAssertionFailed(QStringLiteral("Interne fout: Geen legesid!"));
  ControleerOpslaan();
  // Subject, product type, module and case are left out: they were fixed when the fee was made.
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("UPDATE LEGES SET SOORTLEGES=%d, PERIODESTART=%s, PERIODEEIND=%s, BETALINGDD = %s, BETAALD=%d, "
                         "BETAALWIJZE=%d, AANTAL=%d, WAARDE=%d WHERE LEGESID=%d"),
          cbxSoortLeges->currentData().toInt(), SqlDateTimeLiteral(kDialect, Waarde(dtpStart)), SqlEind(),
          SqlDateTimeOrNull(kDialect, Waarde(dtpBetaaldOp)), chkLegesBetaald->isChecked() ? 1 : 0,
          cbxBetaalwijze->currentIndex(), txtAantalAutomaten->value(), BedragCenten(), FLegesID));
  ZavDatabase->CommitRetaining();
}

// Finds the tariff in cents that holds on the given date, for one product type, fee kind and area.
int TfrmLeges::LegesTarief(int ProduktType, int SoortLeges, TDateTime Datum, int Gebied) {
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("SELECT VANAF, WAARDE FROM LEGESW WHERE PRODUKTTYPENR=%d AND GEBIEDNR = %d AND SOORTLEGES=%d AND "
                         "VANAF<=%s ORDER BY VANAF"),
          ProduktType, Gebied, SoortLeges, SqlDateTimeLiteral(kDialect, Datum)));
  int waarde = 0;
  // The rows come in ascending order, so the last one read is the latest that had started. With
  // 5000 from 2023 and 5500 from 2024, a date in March 2024 gives 5500 and one in 2023 gives 5000.
  // Without a row the result is 0.
  for (; !q->Eof(); q->Next()) waarde = FieldIntDef(*q, QStringLiteral("WAARDE"), 0);
  return waarde;
}

// Gives the amount for the receipt in cents, calculated from the tariff if the user entered none.
qint64 TfrmLeges::BonBedragCenten() {
  // An amount typed in goes before the tariff; 0 counts as not filled in.
  if (txtBedrag->Value() != 0) return BedragCenten();
  const int p = modDataParent->GetProduktTypeID(cbxVergunning->currentText());
  const int soort = cbxSoortLeges->currentData().toInt();
  const int gebied = modDataParent->GetGebiedID(FSubjectID);
  // The tariff is the one of today, not of the start of the period.
  const qint64 tarief = LegesTarief(p, soort, Date(), gebied);
  if (!PerAutomaat(p)) return tarief;
  const double basis =
      StrToFloatAnySeparator(ZavDatabase->GetText(QStringLiteral("SELECT WAARDE FROM INSTELLING WHERE INSTELLINGID = 1907")));
  // The setting holds a decimal amount as text, so it is brought to cents the same way as in
  // BedragCenten before it joins the tariff.
  const qint64 basisCenten = std::llround(RoundHalfAwayFromZero(basis, 2) * 100.0);
  // For machines the amount depends on their number, the tariff, the basic amount and the length
  // of the period.
  return TsfmDigDossierParent::LegesBedragCenten(txtAantalAutomaten->value(), tarief, basisCenten,
                                                 TsfmDigDossierParent::LegesJaarFactor(Waarde(dtpStart), Waarde(dtpEind)));
}

// Prints from what is on the screen, so the fee need not be saved first.
void TfrmLeges::cmdLegesBonClick() {
  if (cbxVergunning->currentIndex() < 0) throw Exception(QStringLiteral("Geen vergunning geselecteerd"));
  const int p = modDataParent->GetProduktTypeID(cbxVergunning->currentText());
  // Looks up the process of this subject for the chosen product; it goes along with the print job
  // below.
  const int proces = modDataParent->GetProcesID(FSubjectID, p, 0, false);
  const qint64 centen = BonBedragCenten();

  TXmlDocument doc = TXmlDocument::create();
  // The data for the template is a small tree: prints, leges, aleges, and in that the permit's
  // name and the amount.
  doc.loadXML(QStringLiteral("<prints></prints>"));
  TXmlNode prints = doc.selectSingleNode(QStringLiteral("//prints"));
  TXmlNode leges = prints.appendChild(doc.createElement(QStringLiteral("leges")));
  TXmlNode aleges = leges.appendChild(doc.createElement(QStringLiteral("aleges")));
  aleges.appendChild(doc.createElement(QStringLiteral("naam"))).setText(cbxVergunning->currentText());
  // Back from cents to an amount with a decimal point: 5550 cents is passed on as 55.5 before
  // formatting.
  aleges.appendChild(doc.createElement(QStringLiteral("bedrag"))).setText(FormatFloatDot(double(centen) / 100.0));

  TPrintDocument job;
  job.SubjectID = FSubjectID;
  job.ProcesID = proces;
  // The receipt is of the chosen permit's product, whatever the window shows.
  job.ProduktTypeNr = p;
  job.Document = QStringLiteral("legesbon");
  job.XMLInfo = prints;
  // Comes after the fields are filled, since the job takes its subject, process and data from
  // them.
  job.Generate();
}
