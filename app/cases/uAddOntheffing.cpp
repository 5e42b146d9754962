/*
 * Lets the user enter or change one exemption of a subject and writes it when asked. Initialize
 * has to run first, since the type box and the list of type ids are filled together and later read
 * by the same index. NieuweOntheffing and ToonOntheffing set the mode, clear the fields and show
 * the dialog; OK only closes it, and SchrijfOntheffing afterwards reads the fields, which keep
 * their input. What the types dialog writes is held in FTypen until Toon commits it or rolls it
 * back by the dialog's result.
 */
#include "uAddOntheffing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "QvEditPlus.h"
#include "dmDataParent.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uLog.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

namespace {

constexpr TDatabaseType kDialect = dtInterbase;

QDateEdit* Datum(QWidget* parent, const QString& name) {
  auto* edit = new QDateEdit(parent);
  edit->setObjectName(name);
  edit->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  edit->setCalendarPopup(true);
  // Day 0 of TDateTime is 30-12-1899, so a picked date cannot become a negative day number.
  edit->setMinimumDate(QDate(1899, 12, 30));
  return edit;
}

TDateTime PickerWaarde(const QDateEdit* Edit) { return QDateToDateTime(Edit->date()); }

}  // namespace

TfrmAddOntheffing::TfrmAddOntheffing(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAddOntheffing"));
  cbxOntheffingType = new QComboBox(this);
  cbxOntheffingType->setObjectName(QStringLiteral("cbxOntheffingType"));
  cmdType = new QPushButton(QStringLiteral("..."), this);
  cmdType->setObjectName(QStringLiteral("cmdType"));
  // Push buttons in a dialog can be pressed by Enter from another field unless this is off.
  cmdType->setAutoDefault(false);
  cmdType->setFixedWidth(28);
  txtRegistratieNummer = new QLineEdit(this);
  txtRegistratieNummer->setObjectName(QStringLiteral("txtRegistratieNummer"));
  txtRegistratieNummer->setMaxLength(20);
  txtBeschrijving = new QLineEdit(this);
  txtBeschrijving->setObjectName(QStringLiteral("txtBeschrijving"));
  txtBeschrijving->setMaxLength(255);
  dtpDatumVerlening = Datum(this, QStringLiteral("dtpDatumVerlening"));
  chkGeldigTot = new QCheckBox(QStringLiteral("Is geldig tot"), this);
  chkGeldigTot->setObjectName(QStringLiteral("chkGeldigTot"));
  dtpGeldigTot = Datum(this, QStringLiteral("dtpGeldigTot"));
  txtPad = new TQvEditPlus(this);
  txtPad->setObjectName(QStringLiteral("txtPad"));
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdAnnuleren = new QPushButton(QStringLiteral("Annuleren"), this);
  cmdAnnuleren->setObjectName(QStringLiteral("cmdAnnuleren"));
  cmdAnnuleren->setAutoDefault(false);

  auto* type = new QHBoxLayout;
  type->addWidget(cbxOntheffingType, 1);
  type->addWidget(cmdType);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Ontheffing"), type);
  form->addRow(QStringLiteral("Registratienummer"), txtRegistratieNummer);
  form->addRow(QStringLiteral("Beschrijving"), txtBeschrijving);
  form->addRow(QStringLiteral("Datum verlening"), dtpDatumVerlening);
  form->addRow(chkGeldigTot, dtpGeldigTot);
  form->addRow(QStringLiteral("Bestandsnaam"), txtPad);
  auto* knoppen = new QHBoxLayout;
  knoppen->addStretch();
  knoppen->addWidget(cmdOK);
  knoppen->addWidget(cmdAnnuleren);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(knoppen);
  resize(460, 250);

  connect(cmdOK, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOKClick(); }); });
  connect(cmdAnnuleren, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(cmdType, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdTypeClick(); }); });
  connect(chkGeldigTot, &QCheckBox::toggled, dtpGeldigTot, &QWidget::setEnabled);
  connect(cbxOntheffingType, &QComboBox::currentIndexChanged, this, [this] { ZetOK(); });
  txtPad->OnButtonClick = [this](QObject*) { RunHandler([this] { txtPadButtonClick(); }); };
}

// Defined here because the header only declares TSavepointGuard, and the unique_ptr needs the
// whole class to delete it.
TfrmAddOntheffing::~TfrmAddOntheffing() = default;

void TfrmAddOntheffing::Initialize() { VulTypen(); }

// Runs the dialog and settles the types' unit by its result. The unit is moved out of FTypen, so a
// later showing starts without one; if "..." was not pressed there is none and nothing is
// committed or undone.
int TfrmAddOntheffing::Toon() {
  const int result = exec();
  if (std::unique_ptr<TSavepointGuard> typen = std::move(FTypen)) {
    if (result == mrOk)
      typen->Commit();
    else
      typen->Rollback();
  }
  return result;
}

// Line i of the box and entry i of FOntheffingTypeIDList are one type. With the rows 4, 9 and 12,
// index 1 stands for type 9 in both, so the two must be cleared and filled in the same loop.
void TfrmAddOntheffing::VulTypen() {
  cbxOntheffingType->clear();
  FOntheffingTypeIDList.Clear();
  TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("SELECT * FROM TYPEONTHEFFING"));
  for (; !q->Eof(); q->Next()) {
    cbxOntheffingType->addItem(FieldText(*q, QStringLiteral("BESCHRIJVING")));
    FOntheffingTypeIDList.Add(FieldIntDef(*q, QStringLiteral("TYPEONTHEFFINGID"), -1));
  }
  // Needed for an empty table: a box that had no selection then sends no index change, and OK
  // would keep the state it had.
  ZetOK();
}

// Without a type chosen there is nothing to save.
void TfrmAddOntheffing::ZetOK() { cmdOK->setEnabled(cbxOntheffingType->currentIndex() >= 0); }

void TfrmAddOntheffing::LeegVelden() {
  // An id from an earlier showing must not remain, since the UPDATE of SchrijfOntheffing finds its
  // row by it.
  FOntheffingID = -1;
  cbxOntheffingType->setCurrentIndex(-1);
  txtRegistratieNummer->clear();
  txtBeschrijving->clear();
  const QDate vandaag = DateTimeToQDate(Now());
  dtpDatumVerlening->setDate(vandaag);
  dtpGeldigTot->setDate(vandaag);
  chkGeldigTot->setChecked(false);
  // Done by hand, since setChecked(false) on a box that is already off sends no toggled signal.
  dtpGeldigTot->setEnabled(false);
  txtPad->SetText(QString());
  ZetOK();
}

int TfrmAddOntheffing::NieuweOntheffing(int SubjectID) {
  setWindowTitle(QStringLiteral("Ontheffing toevoegen"));
  FSubjectID = SubjectID;
  FTypeAanpassing = taInsert;
  LeegVelden();
  txtRegistratieNummer->setEnabled(true);
  return Toon();
}

int TfrmAddOntheffing::ToonOntheffing(int SubjectID, int OntheffingID) {
  setWindowTitle(QStringLiteral("Ontheffing aanpassen"));
  FSubjectID = SubjectID;
  FTypeAanpassing = taEdit;
  LeegVelden();
  // The row's own exemption: a subject may hold several of one type.
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("SELECT * FROM ONTHEFFING WHERE SUBJECTNR=%d AND ONTHEFFINGID=%d"), SubjectID, OntheffingID));
  if (!q->Eof()) {
    FOntheffingID = FieldIntDef(*q, QStringLiteral("ONTHEFFINGID"), -1);
    FTypeOntheffingID = FieldIntDef(*q, QStringLiteral("TYPEONTHEFFINGNR"), -1);
    // A type that is not in the list gives a negative index, so no selection, and ZetOK then keeps
    // OK disabled.
    cbxOntheffingType->setCurrentIndex(FOntheffingTypeIDList.IndexOf(FTypeOntheffingID));
    txtBeschrijving->setText(FieldText(*q, QStringLiteral("BESCHRIJVING")));
    // The exemption row holds only the case's id; the registration number is looked up through it.
    txtRegistratieNummer->setText(modDataParent->GetRegistratieNummer(FieldIntDef(*q, QStringLiteral("ZAAKNR"), -1)));
    dtpDatumVerlening->setDate(DateTimeToQDate(FieldDateTime(*q, QStringLiteral("DATUMVERLENING"))));
    txtPad->SetText(FieldText(*q, QStringLiteral("PAD")));
    const TDateTime einde = FieldDateTime(*q, QStringLiteral("GELDIGHEIDSDATUMEINDE"));
    // Only a day number above 10 counts as an end date: 9-1-1900 is 10 and leaves the box off,
    // 10-1-1900 is 11 and ticks it, which also enables the picker.
    if (einde > 10) {
      chkGeldigTot->setChecked(true);
      dtpGeldigTot->setDate(DateTimeToQDate(einde));
    }
  }
  return Toon();
}

void TfrmAddOntheffing::SchrijfOntheffing() {
  const int index = cbxOntheffingType->currentIndex();
  FTypeOntheffingID = index >= 0 ? FOntheffingTypeIDList[index] : -1;
  const QString beschrijving = SqlEscape(txtBeschrijving->text(), 255);
  const QString pad = SqlEscape(txtPad->Text(), 255);
  const QString nummer = SqlEscape(txtRegistratieNummer->text(), 30);
  const QString verlening = SqlDateTimeLiteral(kDialect, PickerWaarde(dtpDatumVerlening));
  const QString einde =
      chkGeldigTot->isChecked() ? SqlDateTimeLiteral(kDialect, PickerWaarde(dtpGeldigTot)) : QStringLiteral("NULL");
  if (FTypeAanpassing == taInsert) {
    int zaakID = modDataParent->GetZaakID(nummer);
    if (zaakID == -1) {
      GlobalLog->AddLog(ltStandard, QStringLiteral("Handmatige ontheffing met onbekend registratienummer: Nieuwe zaak"));
      // The case's id is drawn before its insert, because the exemption row below stores it as
      // ZAAKNR. The case takes its product type from the chosen exemption type, and its process
      // from the subject and that product type.
      zaakID = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
      const int produktType = ZavDatabase->GetInteger(
          Fmt(QStringLiteral("select produkttypenr from typeontheffing where typeontheffingid = %d"), FTypeOntheffingID),
          -1);
      const int proces = modDataParent->GetProcesID(FSubjectID, produktType, 0, false);
      // One reading of the clock, so that the four dates of the new case are equal.
      const QString nu = SqlDateTimeLiteral(kDialect, Now());
      ZavDatabase->ExecuteSQLStatement(
          Fmt(QStringLiteral("insert into zaak(zaakid, subjectnr, procesnr, produkttypenr, registratienummer, "
                             "gebruikernr, besluit, aanvraagdd, starttermijn, eindtermijn, besluitdd) values (%d, %d, "
                             "%d, %d, '%s', %d, '%s', %s, %s, %s, %s)"),
              zaakID, FSubjectID, proces, produktType, nummer, modDataParent->Gebruikernummer(),
              QStringLiteral("Ontheffing handmatig aangemaakt"), nu, nu, nu, nu));
    }
    // The exemption's own id is drawn inside the statement, so FOntheffingID stays -1 after an
    // insert.
    ZavDatabase->ExecuteSQLStatement(
        QStringLiteral("INSERT INTO ONTHEFFING (ONTHEFFINGID, SUBJECTNR, TYPEONTHEFFINGNR, ZAAKNR, BESCHRIJVING, PAD, "
                       "DATUMVERLENING, GELDIGHEIDSDATUMEINDE) VALUES ") +
        Fmt(QStringLiteral("(%s, %d, %d,%d,'%s','%s', %s, %s)"),
            SqlNextIdExpr(QStringLiteral("GEN_ONTHEFFINGID"), 1, kDialect), FSubjectID, FTypeOntheffingID, zaakID,
            beschrijving, pad, verlening, einde));
  } else {
    // ZAAKNR is not among the columns, so the exemption stays with the case it had.
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("UPDATE ONTHEFFING SET SUBJECTNR=%d, TYPEONTHEFFINGNR=%d, BESCHRIJVING='%s', PAD='%s', "),
            FSubjectID, FTypeOntheffingID, beschrijving, pad) +
        Fmt(QStringLiteral("DATUMVERLENING=%s, GELDIGHEIDSDATUMEINDE=%s WHERE ONTHEFFINGID=%d"), verlening, einde,
            FOntheffingID));
  }
}

void TfrmAddOntheffing::cmdOKClick() {
  if (txtRegistratieNummer->text().trimmed().isEmpty()) {
    ShowError(QStringLiteral("Registratienummer is verplicht"));
    return;
  }
  done(mrOk);
}

void TfrmAddOntheffing::cmdTypeClick() {
  // Later presses join the unit of the first one, so that Annuleren undoes the work of several
  // visits to the types dialog together.
  if (!FTypen) FTypen = std::make_unique<TSavepointGuard>(*ZavDatabase);
  TfrmTypeOntheffing typen(this);
  typen.ControleerRecht = ControleerRecht;
  typen.ShowModal();
  VulTypen();
  // The refill cleared the box and positions may have shifted, so the earlier choice is gone: the
  // first type is selected, or none when the table is empty.
  cbxOntheffingType->setCurrentIndex(cbxOntheffingType->count() > 0 ? 0 : -1);
}

void TfrmAddOntheffing::txtPadButtonClick() {
  const QString gekozen = PromptOpenFileName(QStringLiteral("Bestandsnaam"), QString());
  if (!gekozen.isEmpty()) txtPad->SetText(gekozen);
}
