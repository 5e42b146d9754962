/*
 * Drives one renewal batch in two passes from the dialog's start button. The first pass walks the
 * rows of SelectieSQL, hands the ids of each row to the shared text production, lets MaakPrintsXML
 * prepare the process and generates the letter. The second pass calls SlaNieuweVergunningOp for
 * the subjects whose letter succeeded. FBedrijfID and FProcesID describe the row in hand, so they
 * must be set before MaakPrintsXML runs. The dates are read from the pickers whenever they are
 * needed and steer both the selection and the inserted rows. A failing letter is logged, shown and
 * skipped, whereas an error while recording ends the run.
 */
#include "uUpdateAanwVergunningen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "QvIntlist.h"
#include "dmData.h"
#include "dmDataParent.h"
#include "dmProcesControl.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uControlsX.h"
#include "uDataSet.h"
#include "uExceptions.h"
#include "uLog.h"
#include "uNotify.h"
#include "uPapaTekstProd.h"
#include "uPrintDocument.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uStringObjectList.h"
#include "uZavDatabase.h"

namespace {

// Passed to both the date literals and the next-id expressions, so that they are written for the
// same database.
constexpr TDatabaseType kDialect = dtInterbase;
// Only the permit insert takes the number from here; the queries and the fee insert carry a
// literal 5, so a change has to be made there as well.
constexpr int kProdukttype = 5;
// Serves as the upper bound of the number field and as the row limit when the check box is off, so
// an unlimited run still stops after 100000 rows.
constexpr int kGeenMaximum = 100000;
const QString kDocument = QStringLiteral("aw2.2_vergunning");

QString Lit(TDateTime Value) { return SqlDateTimeLiteral(kDialect, Value); }

// Print and save settings of the production are the run's own: the
// program's defaults come back whatever happens.
struct TProduktieStand {
  // Only keeps the reference. The run sets its own values afterwards, and the destructor puts back
  // fixed ones (no printing, saving on), not the values found at the start.
  explicit TProduktieStand(TPapaTekstProd& P) : Produktie(P) {}
  ~TProduktieStand() {
    Produktie.SetDocPrint(false);
    Produktie.SetDoSave(true);
  }
  // A copy would reset the settings when it is destroyed, possibly in the middle of a run.
  TProduktieStand(const TProduktieStand&) = delete;
  TProduktieStand& operator=(const TProduktieStand&) = delete;
  TPapaTekstProd& Produktie;
};

}  // namespace

// Builds the widgets as children of the dialog or of the date group, so Qt deletes them along with
// it. The dates and the area list get their content in FormShow, not here.
TfrmUpdateAanwVergunningen::TfrmUpdateAanwVergunningen(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmUpdateAanwVergunningen"));
  setWindowTitle(QStringLiteral("Update aanwezigheidsvergunningen"));
  auto* layout = new QVBoxLayout(this);
  rgResultaat = new TRadioGroupX(this);
  rgResultaat->setObjectName(QStringLiteral("rgResultaat"));
  rgResultaat->setTitle(QStringLiteral("Resultaat"));
  // The order is part of the logic: cmdOKClick reads the item index (0 saves, 1 saves and prints,
  // 2 prints), so a choice inserted in between shifts the meaning of those after it.
  rgResultaat->SetItems({QStringLiteral("Alleen opslaan (toevoegen aan dossier)"),
                         QStringLiteral("Opslaan en afdrukken (toevoegen aan dossier)"),
                         QStringLiteral("Alleen afdrukken")});
  rgResultaat->SetItemIndex(0);
  layout->addWidget(rgResultaat);
  cbxTest = new QCheckBox(QStringLiteral("Testen (alleen het eerste bedrijf)"), this);
  cbxTest->setObjectName(QStringLiteral("cbxTest"));
  layout->addWidget(cbxTest);
  gbxData = new QGroupBox(QStringLiteral("Datum"), this);
  gbxData->setObjectName(QStringLiteral("gbxData"));
  auto* datums = new QFormLayout(gbxData);
  dtpVergunningDatum = new TDateTimePickerX(gbxData);
  dtpVergunningDatum->setObjectName(QStringLiteral("dtpVergunningDatum"));
  dtpVerleend = new TDateTimePickerX(gbxData);
  dtpVerleend->setObjectName(QStringLiteral("dtpVerleend"));
  dtpGeldigheid = new TDateTimePickerX(gbxData);
  dtpGeldigheid->setObjectName(QStringLiteral("dtpGeldigheid"));
  datums->addRow(QStringLiteral("Datum waarop de huidige vergunning geldig moet zijn; "), dtpVergunningDatum);
  datums->addRow(QStringLiteral("Datum waarop de vergunning wordt verleend"), dtpVerleend);
  datums->addRow(QStringLiteral("Datum tot wanneer de vergunning geldig is"), dtpGeldigheid);
  layout->addWidget(gbxData);
  auto* max = new QHBoxLayout;
  chkMaxNumber = new QCheckBox(QStringLiteral("Alleen de eerste "), this);
  chkMaxNumber->setObjectName(QStringLiteral("chkMaxNumber"));
  txtMaxNumber = new QSpinBox(this);
  txtMaxNumber->setObjectName(QStringLiteral("txtMaxNumber"));
  txtMaxNumber->setRange(0, kGeenMaximum);
  txtMaxNumber->setValue(20);
  max->addWidget(chkMaxNumber);
  max->addWidget(txtMaxNumber);
  max->addStretch(1);
  layout->addLayout(max);
  auto* gebied = new QHBoxLayout;
  lblGebied = new QLabel(QStringLiteral("Gebied"), this);
  cbxGebied = new QComboBox(this);
  cbxGebied->setObjectName(QStringLiteral("cbxGebied"));
  gebied->addWidget(lblGebied);
  gebied->addWidget(cbxGebied, 1);
  layout->addLayout(gebied);
  auto* knoppen = new QHBoxLayout;
  knoppen->addStretch(1);
  cmdCancel = new QPushButton(QStringLiteral("&Annuleren"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdOK = new QPushButton(QStringLiteral("&Start"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  knoppen->addWidget(cmdCancel);
  knoppen->addWidget(cmdOK);
  layout->addLayout(knoppen);
  // Qt emits toggled only when the state changes, which is why FormShow calls UpdateMaxNumber
  // itself too.
  connect(chkMaxNumber, &QCheckBox::toggled, this, [this] { UpdateMaxNumber(); });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    RunHandler([this] { cmdOKClick(); });
    done(mrOk);
  });
}

void TfrmUpdateAanwVergunningen::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RunHandler([this] { FormShow(); });
}

// Proposes a renewal for the current calendar year. Shown on any day of 2024, it asks for permits
// valid on 31-12-2023 and gives the new ones 01-01-2024 to 31-12-2024. It runs at each show event,
// so earlier choices are replaced by these proposals.
void TfrmUpdateAanwVergunningen::FormShow() {
  chkMaxNumber->setChecked(true);
  int jaar, maand, dag;
  DecodeDate(Date(), jaar, maand, dag);
  dtpVergunningDatum->setDate(QDate(jaar - 1, 12, 31));
  dtpVerleend->setDate(QDate(jaar, 1, 1));
  dtpGeldigheid->setDate(QDate(jaar, 12, 31));
  VulGebieden();
  UpdateMaxNumber();
}

// SelectieSQL filters by position in this list, so the order in which GetGebieden delivers the
// areas matters. The area id travels as item data next to the visible name. Clearing first keeps a
// second show from doubling the entries.
void TfrmUpdateAanwVergunningen::VulGebieden() {
  cbxGebied->clear();
  TStringObjectList gebieden;
  modDataParent->GetGebieden(gebieden, true);
  for (const auto& gebied : gebieden) cbxGebied->addItem(gebied.Text, gebied.Object);
  // On an empty list Qt keeps the index at -1, which SelectieSQL treats as no area filter.
  cbxGebied->setCurrentIndex(0);
}

// Turning the limit off only greys the number and keeps its value. A value below 1 becomes 20
// again here, so ticking the box does not start with a limit that lets no row through.
void TfrmUpdateAanwVergunningen::UpdateMaxNumber() {
  txtMaxNumber->setEnabled(chkMaxNumber->isChecked());
  if (txtMaxNumber->value() < 1) txtMaxNumber->setValue(20);
}

// Only the date of the picker is passed on, so a time of day it may hold plays no part in the
// comparisons or the stored rows.
TDateTime TfrmUpdateAanwVergunningen::VergunningDatum() const { return QDateToDateTime(dtpVergunningDatum->date()); }
TDateTime TfrmUpdateAanwVergunningen::Verleend() const { return QDateToDateTime(dtpVerleend->date()); }
TDateTime TfrmUpdateAanwVergunningen::Geldigheid() const { return QDateToDateTime(dtpGeldigheid->date()); }

// Joins each subject to its processes of product type 5. With reference date 31-12-2023, a permit
// granted on 01-01-2023 and valid until 31-12-2023 qualifies, and so does one without an end date.
// A permit granted on 01-01-2024 excludes its subject. This also makes a repeated run pass over
// subjects already renewed, as long as the new grant date lies after the reference date.
QString TfrmUpdateAanwVergunningen::SelectieSQL() const {
  const QString datum = Lit(VergunningDatum());
  QStringList sql{QStringLiteral("select subject.naam, subject.subjectid, proces.procesid from subject, proces where")};
  // The empty entry and the first area (the lowest id) select every area.
  if (cbxGebied->currentIndex() >= 2)
    sql << Fmt(QStringLiteral("subject.gebiednr = %d and "), cbxGebied->currentData().toInt());
  // The optional area condition ends in "and ", so this fragment must start without one; the later
  // fragments bring their own.
  sql << QStringLiteral("procesid in (select procesid from proces where produkttypenr=5)")
      << QStringLiteral("and subject.subjectid in (select subjectnr from vergunning where produkttypenr=5 and")
      << Fmt(QStringLiteral("verleningdatum<=%s and (geldigheidsdatum>=%s or geldigheidsdatum is null))"), datum, datum)
      << QStringLiteral("and subject.subjectid not in (select subjectnr from vergunning where produkttypenr=5 and")
      << Fmt(QStringLiteral("verleningdatum>%s)"), datum) << QStringLiteral("and subject.subjectid=proces.subjectnr");
  return sql.join(QLatin1Char('\n'));
}

// Works on FBedrijfID and FProcesID. The returned document holds just an empty root, since the
// kind of machines is passed as a signal on the process and not in the XML. The caller has to
// remove that signal again when FToegevoegdSignaal is not empty.
TXmlNode TfrmUpdateAanwVergunningen::MaakPrintsXML() {
  TXmlDocument prints = TXmlDocument::create();
  prints.loadXML(QStringLiteral("<prints></prints>"));
  bool kans = false;
  bool behendigheid = false;
  {
    TDataSetPtr ds =
        ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM SPEELAUTO WHERE BEDRIJFNR = %d"), FBedrijfID));
    for (; !ds->Eof(); ds->Next()) {
      // A missing type reads as 0 and, like any number other than 1 and 2, counts for neither
      // kind.
      const int type = FieldIntDef(*ds, QStringLiteral("SPEELAUTOTYPENR"), 0);
      if (type == 1) kans = true;
      if (type == 2) behendigheid = true;
    }
  }
  // Must be emptied for each row; otherwise a row that adds no signal would make cmdOKClick remove
  // the name left by the row before it.
  FToegevoegdSignaal.clear();
  QString signaal;
  // Machines of types 1, 1 and 2 give "beideautomaten", two of type 1 give "kansautomaten", and a
  // company without either type gets no signal.
  if (kans && behendigheid)
    signaal = QStringLiteral("beideautomaten");
  else if (kans)
    signaal = QStringLiteral("kansautomaten");
  else if (behendigheid)
    signaal = QStringLiteral("behendigheidsautomaten");
  // A signal the process had already is left as it was.
  if (!signaal.isEmpty() &&
      ZavDatabase->CountRecord(Fmt(QStringLiteral("select count(signalid) from signal where procesnr=%d and code='%s'"),
                                   FProcesID, SqlEscape(signaal)),
                               ltDebug) == 0) {
    // The name is noted only after the call, so an AddSignal that raises leaves nothing for the
    // caller to remove.
    modProcesControl->AddSignal(FProcesID, signaal);
    FToegevoegdSignaal = signaal;
  }
  return prints.selectSingleNode(QStringLiteral("//prints"));
}

// Takes the case number and document number from the current permit and combines them with the
// dates of the dialog. BedrijfID serves only to count the machines; the permit and the fee row
// both belong to SubjectID.
void TfrmUpdateAanwVergunningen::SlaNieuweVergunningOp(int BedrijfID, int SubjectID) {
  const QString datum = Lit(VergunningDatum());
  int zaak = -1;
  QString nummer;
  {
    // Looks for the permit that qualified the subject in SelectieSQL, so the conditions here must
    // change together with those there. Only the first row found is used.
    TDataSetPtr ds = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select * from vergunning where produkttypenr=5 and verleningdatum<=%s and "
                           "(geldigheidsdatum>=%s or geldigheidsdatum is null) AND subjectnr = %d"),
            datum, datum, SubjectID));
    if (!ds->Eof()) {
      zaak = FieldIntDef(*ds, QStringLiteral("ZAAKNR"), 0);
      nummer = FieldText(*ds, QStringLiteral("DOCUMENTNUMMER"));
    } else {
      ShowError(QStringLiteral("Error; kan huidige aanwezigheidsvergunning niet vinden, terwijl net wel de brief is "
                               "gemaakt (") +
                QString::number(SubjectID) + QLatin1Char(')'));
    }
  }
  // The permit and its fee row stand or fall together.
  TSavepointGuard guard(*ZavDatabase);
  // The word NULL for INSTANTIENR is filled in outside quotes and so becomes a real SQL null. The
  // document number stands inside quotes and therefore goes through SqlEscape.
  ZavDatabase->ExecuteSQLStatement(
      QStringLiteral("INSERT INTO VERGUNNING (VERGUNNINGID,SUBJECTNR,VERLENINGDATUM,WIJZIGINGSDATUM,GELDIGHEIDSDATUM,"
                     "OPSCHORTING,") +
      QStringLiteral("PAD,ZAAKNR,DOCUMENTNUMMER,PRODUKTTYPENR,INSTANTIENR) VALUES (") +
      SqlNextIdExpr(QStringLiteral("GEN_VERGUNNINGID"), 1, kDialect) +
      Fmt(QStringLiteral(",%d,%s,NULL,%s,0,'%s',%d,'%s',%d,%s)"), SubjectID, Lit(Verleend()), Lit(Geldigheid()),
          QString(), zaak, SqlEscape(nummer), kProdukttype, QStringLiteral("NULL")));
  // Counts the company's machines of whatever type, including types MaakPrintsXML passes over.
  // With none there is no fee row at all, instead of one with amount 0.
  const int automaten = ZavDatabase->GetInteger(
      Fmt(QStringLiteral("select count(speelautoid) from speelauto where bedrijfnr=%d"), BedrijfID), 0);
  if (automaten != 0)
    ZavDatabase->ExecuteSQLStatement(
        QStringLiteral("insert into leges (legesid, produkttypenr, subjectnr, soortleges, periodestart, periodeeind, "
                       "betaald, aantal, zaaknr)") +
        Fmt(QStringLiteral(" values (%s, 5, %d, 0, %s, %s, 0, %d, %d)"),
            SqlNextIdExpr(QStringLiteral("GEN_LEGESID"), 1, kDialect), SubjectID, Lit(Verleend()), Lit(Geldigheid()),
            automaten, zaak));
  // Reached only when the statements above succeeded; an exception leaves the guard unreleased and
  // the subject's rows are undone. Since each subject is committed separately, an error at the
  // tenth keeps the first nine.
  guard.Release();
  ZavDatabase->CommitRetaining();
}

void TfrmUpdateAanwVergunningen::cmdOKClick() {
  const bool test = cbxTest->isChecked();
  const int max = chkMaxNumber->isChecked() ? txtMaxNumber->value() : kGeenMaximum;
  const int resultaat = rgResultaat->ItemIndex();
  TPapaTekstProd& produktie = PrintTekstProduktie();
  // Must exist before the settings below are changed, so that they are reset on each way out, an
  // exception from the query included.
  const TProduktieStand stand(produktie);
  produktie.SetGebruikerID(modData->Gebruikernummer());
  produktie.SetStartedMRUFilename(QString());
  // Index 1 turns on both printing and saving, index 0 only saving and index 2 only printing.
  produktie.SetDocPrint(resultaat == 1 || resultaat == 2);
  produktie.SetDoSave(resultaat == 0 || resultaat == 1);
  // Gives null when the production is not a widget; the progress title is then left out.
  auto* venster = dynamic_cast<QWidget*>(&produktie);
  THourglass hourglass;

  int aantal = 0;
  // The two lists run in parallel: entry k of both belongs to the same letter, so they must be
  // appended to together.
  QList<int> bedrijven;
  QList<int> subjecten;
  {
    TDataSetPtr ds = ZavDatabase->OpenQuery(SelectieSQL());
    const int rijen = ds->RecordCount();
    for (int i = 0; !ds->Eof(); ds->Next(), ++i) {
      // Rows past the limit are read but passed over. A test lets only row 0 through, and a
      // maximum of 20 lets rows 0 to 19 through. The limit counts attempts, so a failed letter
      // uses up a place.
      if ((test && i > 0) || i >= max) continue;
      try {
        FNaam = FieldText(*ds, QStringLiteral("NAAM"));
        FSubjectID = FieldIntDef(*ds, QStringLiteral("SUBJECTID"), -1);
        const int gebied = modDataParent->GetGebiedID(FSubjectID);
        // Set again for each row, because the next subject may lie in another area with its own
        // source directory.
        produktie.SetBronDirectory(TmodZavIniFile::InstellingByName(QStringLiteral("bronbestanden"), gebied));
        FBedrijfID = modDataParent->GetBedrijfIDFromSubjectID(FSubjectID);
        FProcesID = FieldIntDef(*ds, QStringLiteral("PROCESID"), -1);
        produktie.SetBedrijfID(FBedrijfID);
        produktie.SetSubjectID(FSubjectID);
        produktie.SetHuidigGebied(gebied);
        produktie.SetProcesID(FProcesID);
        if (venster)
          venster->setWindowTitle(test ? QStringLiteral("Maken van testdocument")
                                       : Fmt(QStringLiteral("Afdrukken document, voor '%s' (%d van %d)"), FNaam, i + 1,
                                             rijen));
        produktie.SetXMLInfo(MaakPrintsXML());
        bool gemaakt = false;
        // The added signal is needed only while the letter is generated. It is removed after
        // success and failure alike, so the process keeps just the signals it had.
        try {
          produktie.GenerateDocument(kDocument);
          gemaakt = produktie.Gelukt();
        } catch (...) {
          if (!FToegevoegdSignaal.isEmpty()) modProcesControl->RemoveSignal(FProcesID, FToegevoegdSignaal);
          throw;
        }
        if (!FToegevoegdSignaal.isEmpty()) modProcesControl->RemoveSignal(FProcesID, FToegevoegdSignaal);
        if (gemaakt) {
          ++aantal;
          bedrijven.append(FBedrijfID);
          subjecten.append(FSubjectID);
        } else {
          // Production has shown why; the run goes on without this permit.
          ShowError(QStringLiteral("Helaas kon het document niet gemaakt worden, het programma gaat desondanks door"));
        }
      } catch (...) {
        // Ends this row only: the loop step still moves the dataset on, and the subject is not in
        // the lists, so no permit is recorded for it.
        const QString message = ExceptionMessage(std::current_exception());
        GlobalLog->AddLog(ltError, message);
        ShowError(QStringLiteral("Programma zei : ") + QLatin1Char('\r') + message);
        ShowError(QStringLiteral("Helaas kon het document niet gemaakt worden, het programma gaat desondanks door"));
      }
    }
  }
  // Runs once the selection's dataset is out of scope, as each call commits and adds rows to the
  // table the selection reads. A test records nothing and can be repeated. An error here skips the
  // remaining subjects and the closing message.
  if (!test)
    for (int k = 0; k < subjecten.size(); ++k) SlaNieuweVergunningOp(bedrijven[k], subjecten[k]);
  ShowInformation(Fmt(QStringLiteral("Klaar!\rEr zijn %d documenten gemaakt."), aantal));
}

void RegisterUpdateAanwVergunningen() {
  // The dialog lives on the stack for one exec, so nothing of an earlier run is carried over.
  ShellServices().Screens[TShellScreen::UpdateAanwVergunningen] = [](const TShellScreenParams&) {
    TfrmUpdateAanwVergunningen dialog(QApplication::activeWindow());
    return dialog.exec();
  };
}

void UnregisterUpdateAanwVergunningen() { ShellServices().Screens.erase(TShellScreen::UpdateAanwVergunningen); }
