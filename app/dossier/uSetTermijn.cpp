/*
 * Edits the term of one process and keeps two exclusive states beside the date fields: a
 * postponement in weeks (FVerdagen) and a suspension with its start date (FOpschortingDD, zero for
 * none). Initialize loads the row and lets clicks through, the two click handlers change the state
 * and dates in memory, and UpdateMessage redraws the box and the message from that state. Nothing
 * reaches the database until UpdateTermijnen, which uses the two FBericht flags to decide what to
 * record and report.
 */
#include "uSetTermijn.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uCouplingServices.h"
#include "uNotify.h"
#include "uQvInputQuery.h"
#include "uZavDatabase.h"

namespace {

// Gives a date as a literal ready to paste into the UPDATE; an absent suspension is therefore
// written as a bare NULL there instead of passing through here.
QString Ts(TDateTime Value) { return SqlDateTimeLiteral(dtInterbase, Value); }

}  // namespace

TfrmSetTermijn::TfrmSetTermijn(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSetTermijn"));
  setWindowTitle(QStringLiteral("Aanpassen termijn"));
  // These flags leave a title bar without a close button, so the user leaves by a button or the
  // Escape key.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  resize(394, 142);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  lblStartTermijn = new QLabel(QStringLiteral("Starttermijn"), this);
  dtpStartTermijn = new QDateEdit(this);
  dtpStartTermijn->setObjectName(QStringLiteral("dtpStartTermijn"));
  dtpStartTermijn->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  lblEindeTermijn = new QLabel(QStringLiteral("Eindetermijn"), this);
  dtpEindeTermijn = new QDateEdit(this);
  dtpEindeTermijn->setObjectName(QStringLiteral("dtpEindeTermijn"));
  dtpEindeTermijn->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  // The user cannot type an end: it moves only when a postponement is entered or a suspension is
  // lifted.
  dtpEindeTermijn->setReadOnly(true);
  chkOpschorting = new QCheckBox(QStringLiteral("Aanvraag is opgeschort"), this);
  chkOpschorting->setObjectName(QStringLiteral("chkOpschorting"));
  cmdVerdagen = new QPushButton(QStringLiteral("Verdagen..."), this);
  cmdVerdagen->setObjectName(QStringLiteral("cmdVerdagen"));
  grid->addWidget(lblStartTermijn, 0, 0);
  grid->addWidget(dtpStartTermijn, 0, 1);
  grid->addWidget(chkOpschorting, 0, 2);
  grid->addWidget(lblEindeTermijn, 1, 0);
  grid->addWidget(dtpEindeTermijn, 1, 1);
  grid->addWidget(cmdVerdagen, 1, 2);
  layout->addLayout(grid);
  lblMessage = new QLabel(this);
  lblMessage->setObjectName(QStringLiteral("lblMessage"));
  layout->addWidget(lblMessage);
  auto* pnlToevoegen = new QHBoxLayout;
  pnlToevoegen->addStretch(1);
  cmdOK = new QPushButton(QStringLiteral("&OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  cmdAnnuleren = new QPushButton(QStringLiteral("&Annuleren"), this);
  cmdAnnuleren->setObjectName(QStringLiteral("cmdAnnuleren"));
  pnlToevoegen->addWidget(cmdOK);
  pnlToevoegen->addWidget(cmdAnnuleren);
  layout->addLayout(pnlToevoegen);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdAnnuleren, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdVerdagen, &QPushButton::clicked, this, &TfrmSetTermijn::cmdVerdagenClick);
  // Ticking the box from code raises no click: only the user's click counts.
  connect(chkOpschorting, &QCheckBox::clicked, this, [this] {
    // Clicks count only between Initialize and Finalize.
    if (FConnected) chkOpschortingClick();
  });
}

TDateTime TfrmSetTermijn::StartDate() const { return QDateToDateTime(dtpStartTermijn->date()); }
TDateTime TfrmSetTermijn::EndDate() const { return QDateToDateTime(dtpEindeTermijn->date()); }
void TfrmSetTermijn::SetStartDate(TDateTime Value) { dtpStartTermijn->setDate(DateTimeToQDate(Value)); }
void TfrmSetTermijn::SetEndDate(TDateTime Value) { dtpEindeTermijn->setDate(DateTimeToQDate(Value)); }

// Value goes in as the proposed answer and comes back as the given one. A handler in OnInputQuery
// replaces the input dialog entirely.
bool TfrmSetTermijn::Ask(const QString& Caption, const QString& Prompt, QString& Value) {
  if (OnInputQuery) return OnInputQuery(Caption, Prompt, Value);
  return QvInputQuery(Caption, Prompt, Value, 0, false, false, false);
}

// Clears the results of an earlier use first, so old flags cannot cause a history line. If the
// process is not found, the dates and the suspension keep their earlier values.
void TfrmSetTermijn::Initialize() {
  FVerdagen = 0;
  FBerichtOpschorting = false;
  FBerichtTermijn = false;
  TDataSetPtr query = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("SELECT STARTTERMIJN, EINDTERMIJN, OPSCHORTING FROM PROCES WHERE PROCESID=%d"), FProcesID));
  if (query->RecordCount() == 1) {
    FOpschortingDD = 0;
    const TField& opschorting = query->FieldByName(QStringLiteral("OPSCHORTING"));
    // A null column means not suspended; otherwise it holds the moment the suspension began.
    chkOpschorting->setChecked(!opschorting.IsNull());
    if (!opschorting.IsNull()) FOpschortingDD = opschorting.AsDateTime();
    FEindTermijn = query->FieldByName(QStringLiteral("EINDTERMIJN")).AsDateTime();
    SetStartDate(query->FieldByName(QStringLiteral("STARTTERMIJN")).AsDateTime());
    // A process without an end date shows today in the field, while FEindTermijn keeps the loaded
    // value.
    SetEndDate(FEindTermijn > 0 ? FEindTermijn : Now());
  }
  FConnected = true;
  UpdateMessage();
}

void TfrmSetTermijn::Finalize() { FConnected = false; }

void TfrmSetTermijn::UpdateMessage() {
  const bool was = FConnected;
  // The flag is saved and put back instead of set to true, so a call made while clicks are ignored
  // leaves them ignored.
  FConnected = false;
  // The box follows the date, so a postponement that clears FOpschortingDD also unticks it here.
  chkOpschorting->setChecked(FOpschortingDD > 0);
  FConnected = was;
  dtpEindeTermijn->setEnabled(!chkOpschorting->isChecked());
  const QString r = FReden.isEmpty() ? QString() : QStringLiteral("vanwege ") + FReden;
  // A postponement takes precedence over a suspension. With 4 weeks and the reason "drukte" the
  // text is "Verdaging voor 4 weken vanwege drukte"; without a reason the last part stays empty.
  if (FVerdagen != 0)
    lblMessage->setText(Fmt(QStringLiteral("Verdaging voor %d weken %s"), FVerdagen, r));
  else if (chkOpschorting->isChecked())
    lblMessage->setText(Fmt(QStringLiteral("Aanvraag is opgeschort sinds %s %s"),
                            FormatDateTime(QStringLiteral("d mmmm yyyy"), FOpschortingDD), r));
  else
    lblMessage->clear();
}

// Qt has already switched the box when the click arrives, so isChecked() gives the new state:
// ticked starts a suspension, unticked lifts it.
void TfrmSetTermijn::chkOpschortingClick() {
  FBerichtOpschorting = true;
  if (chkOpschorting->isChecked()) {
    FVerdagen = 0;
    if (FOpschortingDD == 0) FOpschortingDD = Now();
    // A copy is offered for editing, so cancelling the question keeps the old reason. The
    // suspension itself stands either way.
    QString reden = FReden;
    if (Ask(QStringLiteral("Reden van opschorting"), QStringLiteral("Reden"), reden)) FReden = reden;
  } else {
    // The suspended time is added to the term.
    const int dagen = int(Trunc(Now()) - Trunc(FOpschortingDD));
    // Whole calendar days count, not hours: suspended on 3 March at 16:00 and lifted on 10 March
    // at 09:00 gives 7, so an end of 1 April becomes 8 April. The start moves by the same number,
    // which keeps the length of the term.
    SetEndDate(EndDate() + dagen);
    SetStartDate(StartDate() + dagen);
    // Cleared only after the days are counted from it; UpdateTermijnen then writes NULL.
    FOpschortingDD = 0;
  }
  UpdateMessage();
}

void TfrmSetTermijn::cmdVerdagenClick() {
  QString weken = QStringLiteral("0");
  if (!Ask(QStringLiteral("Verdagen"), QStringLiteral("Aantal weken dat u wilt verdagen"), weken)) return;
  if (IsIntegerText(weken)) {
    // With a loaded end of 1 June, entering 2 gives 15 June; entering 3 after that gives 22 June,
    // not 6 July.
    FVerdagen = weken.toInt();
    // Postponement and suspension exclude each other: this ends a suspension, as ticking the box
    // resets FVerdagen.
    FOpschortingDD = 0;
    // Counted from the loaded end, so a second postponement replaces the first.
    SetEndDate(FEindTermijn + FVerdagen * 7);
    FBerichtTermijn = true;
    QString reden = FReden;
    if (Ask(QStringLiteral("Reden van verdaging"), QStringLiteral("Reden"), reden)) FReden = reden;
  } else {
    ShowError(weken + QStringLiteral(" is not an integer"));
    FVerdagen = 0;
  }
  UpdateMessage();
}

// Works in a fixed order: the history line, the process row, then the case system. A postponement
// outranks a suspension in both the history text and the message to the external service.
void TfrmSetTermijn::UpdateTermijnen() {
  const QString o = FOpschortingDD <= 0 ? QStringLiteral("NULL") : Ts(FOpschortingDD);
  QString text;
  if (FBerichtTermijn)
    text = Fmt(QStringLiteral("De aanvraag is verdaagd met %d weken vanwege %s"), FVerdagen, FReden);
  else if (FBerichtOpschorting)
    text = FOpschortingDD != 0 ? Fmt(QStringLiteral("De aanvraag is opgeschort vanwege %s"), FReden)
                               : QStringLiteral("De opschorting is opgeheven");
  // When only the start date was corrected, neither flag is set and the text is empty: the row is
  // updated without a history line.
  if (!text.isEmpty())
    modDataParent->SaveActionIntoHistory(
        FProcesID, EndDate(), text + QStringLiteral(" (") + modDataParent->GetCurrentGebruikerNaam() + QLatin1Char(')'),
        QString());
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("UPDATE PROCES SET STARTTERMIJN = %s, EINDTERMIJN = %s, OPSCHORTING = %s WHERE PROCESID=%d"),
          Ts(StartDate()), Ts(EndDate()), o, FProcesID));
  const int zaak = modDataParent->GetZaakID(FProcesID);
  // The two couplings are alternatives per area: with both switched on, only the first is
  // informed. It gets the end date on each save, whereas the second is called only when a flag
  // shows a postponement or a change of suspension. There, 1 suspends with the reason and 0 lifts
  // with the shifted end date.
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("zakenmagazijn_koppeling"), FHuidigGebied)) {
    Zakenmagazijn().UpdateZaak(zaak, QString(), EndDate());
  } else if (TmodZavIniFile::InstellingIsJa(QStringLiteral("zsdms_externe_service_aan"), FHuidigGebied)) {
    if (FBerichtTermijn)
      NewZsDmsClient(FHuidigGebied)->UpdateZaak(zaak, QString(), EndDate(), 0);
    else if (FBerichtOpschorting && FOpschortingDD != 0)
      NewZsDmsClient(FHuidigGebied)->ZaakOpschorten(zaak, 1, FReden, 0);
    else if (FBerichtOpschorting)
      NewZsDmsClient(FHuidigGebied)->ZaakOpschorten(zaak, 0, QString(), EndDate());
  }
}
