/*
 * Edits one gaming machine of a company and turns the entry into an INSERT statement. Initialize
 * sets the view-only state and empties the operator ids, ReadData then fills the line from the
 * database or clears it, and GetSQL reads the controls back when the owner saves. The line's state
 * rests on two flags, active and view-only, which ZetControls translates into enabled controls.
 * FExploitantLijst runs parallel to the operator box, row for row, so both are refilled together
 * in ReloadExploitant.
 */
#include "fmAutomaat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "qvdblib.h"
#include "qvlib.h"
#include "uCompat.h"
#include "uExploitant.h"
#include "uLog.h"
#include "uNotify.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

namespace {

constexpr int kLabelBreedte = 60;

QLabel* NieuwLabel(const QString& Tekst, QWidget* parent) {
  auto* label = new QLabel(Tekst, parent);
  label->setFixedWidth(kLabelBreedte);
  return label;
}

QLineEdit* NieuweEdit(QWidget* parent, const char* name, const QString& hint) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setToolTip(hint);
  edit->setMaxLength(100);
  return edit;
}

}  // namespace

TsfmAutomaat::TsfmAutomaat(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmAutomaat"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  shp = new QFrame(this);
  shp->setObjectName(QStringLiteral("shp"));
  shp->setFrameShape(QFrame::StyledPanel);
  outer->addWidget(shp);
  auto* grid = new QGridLayout(shp);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setVerticalSpacing(2);

  cbxAanUit = new QCheckBox(QStringLiteral("Aan"), shp);
  cbxAanUit->setObjectName(QStringLiteral("cbxAanUit"));
  cbxAutomaatType = new QComboBox(shp);
  cbxAutomaatType->setObjectName(QStringLiteral("cbxAutomaatType"));
  cbxAutomaatType->setToolTip(QStringLiteral("Het type speelautomaat"));
  cbxAutomaatType->addItems(
      {QStringLiteral("Kansspeelautomaat"), QStringLiteral("Behendigheidsautomaat"), QStringLiteral("Meerspeler")});
  lblSerienummer = NieuwLabel(QStringLiteral("serienummer"), shp);
  txtSerienummer = NieuweEdit(shp, "txtSerienummer", QStringLiteral("Het serienummer van de automaat"));
  lblKleur = NieuwLabel(QStringLiteral("Soort"), shp);
  txtKleur = NieuweEdit(shp, "txtKleur", QStringLiteral("De kleur van de automaat"));
  lblVergunningRegistratienummer = new QLabel(QStringLiteral("regnr. expl. vg."), shp);
  txtVergunningRegistratienummer = NieuweEdit(shp, "txtVergunningRegistratienummer",
                                              QStringLiteral("Het registratienummer van de exploitatievergunning"));
  lblExploitant = new QLabel(QStringLiteral("Exploitant"), shp);
  cbxExploitant = new QComboBox(shp);
  cbxExploitant->setObjectName(QStringLiteral("cbxExploitant"));
  cbxExploitant->setToolTip(QStringLiteral("De naam van de exploitant"));
  cmdExploitant = new QPushButton(QStringLiteral("..."), shp);
  cmdExploitant->setObjectName(QStringLiteral("cmdExploitant"));
  cmdExploitant->setToolTip(QStringLiteral("Druk op deze knop om exploitanten toe te voegen"));
  cmdExploitant->setAutoDefault(false);
  cmdExploitant->setFixedWidth(24);
  lblVergunningExpDate = new QLabel(QStringLiteral("geldig tot"), shp);
  dtpVergunningExpDate = new QDateEdit(shp);
  dtpVergunningExpDate->setObjectName(QStringLiteral("dtpVergunningExpDate"));
  dtpVergunningExpDate->setToolTip(QStringLiteral("De einddatum van de vergunning"));
  dtpVergunningExpDate->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  dtpVergunningExpDate->setCalendarPopup(true);
  dtpVergunningExpDate->setMinimumDate(QDate(1899, 12, 30));

  // Two rows: the machine, then its operator.
  grid->addWidget(cbxAanUit, 0, 0);
  grid->addWidget(cbxAutomaatType, 0, 1);
  grid->addWidget(lblSerienummer, 0, 2);
  grid->addWidget(txtSerienummer, 0, 3);
  grid->addWidget(lblKleur, 0, 4);
  grid->addWidget(txtKleur, 0, 5);
  grid->addWidget(lblExploitant, 0, 6);
  auto* exploitant = new QHBoxLayout;
  exploitant->setSpacing(1);
  exploitant->addWidget(cbxExploitant, 1);
  exploitant->addWidget(cmdExploitant);
  grid->addLayout(exploitant, 0, 7);
  grid->addWidget(lblVergunningRegistratienummer, 1, 4);
  grid->addWidget(txtVergunningRegistratienummer, 1, 5);
  grid->addWidget(lblVergunningExpDate, 1, 6);
  grid->addWidget(dtpVergunningExpDate, 1, 7);
  grid->setColumnStretch(5, 1);
  grid->setColumnStretch(7, 1);

  // clicked comes from the user only, so ticking the box from code does not run the handler.
  connect(cbxAanUit, &QCheckBox::clicked, this, [this] { RunHandler([this] { cbxAanUitClick(); }); });
  connect(cmdExploitant, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdExploitantClick(); }); });
  ZetControls();
}

// The view-only flag has to be set before the plain Initialize, which ends in ZetControls. A width
// of 0 or less keeps the present width.
void TsfmAutomaat::Initialize(int AWidth, bool HeeftInkijk, TNotifyEvent ProcReload) {
  if (AWidth > 0) resize(AWidth, height());
  FInkijk = HeeftInkijk;
  OnReloadExploitant = std::move(ProcReload);
  Initialize();
}

void TsfmAutomaat::Initialize() {
  // The edit starts where the label's room ends: a caption wider than that
  // runs into the edit.
  if (lblSerienummer->fontMetrics().horizontalAdvance(lblSerienummer->text()) > lblSerienummer->width())
    lblSerienummer->setText(QStringLiteral("serienum."));
  FSpeelAutoID = -1;
  // The box keeps its rows, but with the id list empty ExploitantID answers -1 until
  // ReloadExploitant fills both again.
  FExploitantLijst.Clear();
  UpdateUI();
  ZetControls();
}

void TsfmAutomaat::UpdateUI() {
  // The grid fits the edits and the background to the line's width.
  shp->resize(width(), shp->height());
}

void TsfmAutomaat::Finalize() {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TsfmAutomaat.Finalize"));
  FExploitantLijst.Clear();
}

void TsfmAutomaat::SetActive(bool Value) {
  FActive = Value;
  {
    const QSignalBlocker block(cbxAanUit);
    cbxAanUit->setChecked(Value);
  }
  ZetControls();
}

// A line out of use leaves just the tick box enabled, so the user can still switch the line on;
// view-only disables that too.
void TsfmAutomaat::ZetControls() {
  const bool aan = FActive && !FInkijk;
  for (QWidget* w : std::initializer_list<QWidget*>{
           cbxAutomaatType, lblSerienummer, txtSerienummer, lblKleur, txtKleur, lblVergunningRegistratienummer,
           txtVergunningRegistratienummer, lblExploitant, cbxExploitant, cmdExploitant, lblVergunningExpDate,
           dtpVergunningExpDate})
    w->setEnabled(aan);
  cbxAanUit->setEnabled(!FInkijk);
}

// Ticking reads the operators afresh. Unticking leaves the entered values in place, but GetSQL
// then returns an empty text.
void TsfmAutomaat::cbxAanUitClick() {
  SetActive(cbxAanUit->isChecked());
  if (FActive) ReloadExploitant();
}

int TsfmAutomaat::ExploitantID() const {
  const int index = cbxExploitant->currentIndex();
  return index >= 0 && index < FExploitantLijst.Count() ? FExploitantLijst.GetInteger(index) : -1;
}

// The chosen id is taken before both lists are emptied, since afterwards the row no longer leads
// to it. Adding the first item to an empty box selects it, so the closing setCurrentIndex is
// needed even when nothing was chosen.
void TsfmAutomaat::ReloadExploitant() {
  const int gekozen = ExploitantID();
  const QSignalBlocker block(cbxExploitant);
  FExploitantLijst.Clear();
  cbxExploitant->clear();
  TDataSetPtr q = ZavDatabase->OpenTable(QStringLiteral("EXPLOITANT"));
  for (; !q->Eof(); q->Next()) {
    FExploitantLijst.Add(FieldIntDef(*q, QStringLiteral("EXPLOITANTID"), -1));
    cbxExploitant->addItem(FieldText(*q, QStringLiteral("NAAM")));
  }
  cbxExploitant->setCurrentIndex(gekozen == -1 ? -1 : FExploitantLijst.IndexOf(gekozen));
}

// The operators are loaded first because the machine's operator is selected by its place in that
// list. The query returns the company's machines and the loop stops at the wanted one; reaching
// the end means it was not found. Clear then resets the machine id but keeps FBedrijfID, so a line
// filled in afterwards is still inserted under this company.
void TsfmAutomaat::ReadData(int BedrijfID, int SpeelAutoID) {
  ReloadExploitant();
  FSpeelAutoID = SpeelAutoID;
  FBedrijfID = BedrijfID;
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM SPEELAUTO WHERE BEDRIJFNR = %d"), BedrijfID));
  for (; !q->Eof(); q->Next())
    if (FieldIntDef(*q, QStringLiteral("SPEELAUTOID"), -1) == SpeelAutoID) break;
  if (q->Eof()) {
    Clear();
    return;
  }
  SetActive(true);
  // Types are stored from 1 and the box counts from 0: a stored 2 selects row 1. A missing or
  // unknown type gives -1 or a row past the end and ends as no selection.
  const int type = FieldIntDef(*q, QStringLiteral("SPEELAUTOTYPENR"), 0) - 1;
  cbxAutomaatType->setCurrentIndex(type >= 0 && type < cbxAutomaatType->count() ? type : -1);
  txtKleur->setText(FieldText(*q, QStringLiteral("KLEUR")));
  const int exploitant = FieldIntDef(*q, QStringLiteral("EXPLOITANTNR"), -1);
  {
    const QSignalBlocker block(cbxExploitant);
    cbxExploitant->setCurrentIndex(exploitant == -1 ? -1 : FExploitantLijst.IndexOf(exploitant));
  }
  txtSerienummer->setText(FieldText(*q, QStringLiteral("SERIENUMMER")));
  txtVergunningRegistratienummer->setText(FieldText(*q, QStringLiteral("REGNUMMEREXPVERGUNNING")));
  dtpVergunningExpDate->setDate(DateTimeToQDate(FieldDateTime(*q, QStringLiteral("DATUMEXPVERGUNNING"))));
}

void TsfmAutomaat::Clear() {
  FSpeelAutoID = -1;
  cbxAutomaatType->setCurrentIndex(0);
  txtKleur->clear();
  txtSerienummer->clear();
  txtVergunningRegistratienummer->clear();
  {
    const QSignalBlocker block(cbxExploitant);
    cbxExploitant->setCurrentIndex(-1);
  }
  // The date is set 120 months ahead, so a line taken into use after this starts with a date in
  // the future.
  dtpVergunningExpDate->setDate(DateTimeToQDate(AddMonths(120, Now())));
  SetActive(false);
}

// The statement is an insert with a fresh id: SPEELAUTOID comes from the SqlNextIdExpr expression,
// not from FSpeelAutoID. A type that is not chosen is written as 1, otherwise as the row plus 1,
// the reverse of ReadData.
QString TsfmAutomaat::GetSQL() const {
  if (!FActive) return QString();
  int exploitant = ExploitantID();
  // No foreign key guards the operator: one deleted meanwhile is none.
  if (exploitant != -1 &&
      ZavDatabase->GetInteger(Fmt(QStringLiteral("select count(*) from exploitant where exploitantid = %d"), exploitant),
                              0) == 0)
    exploitant = -1;
  const int type = cbxAutomaatType->currentIndex();
  // Doubling each quote keeps it inside the SQL text: 's-Gravenhage becomes ''s-Gravenhage.
  // Without it the quote would end the literal.
  auto tekst = [](const QLineEdit* Edit) {
    return ReplaceAllText(Edit->text(), QStringLiteral("'"), QStringLiteral("''"));
  };
  return Fmt(QStringLiteral("INSERT INTO SPEELAUTO (SPEELAUTOID, BEDRIJFNR, SPEELAUTOTYPENR, EXPLOITANTNR, SERIENUMMER, "
                            "KLEUR, REGNUMMEREXPVERGUNNING, DATUMEXPVERGUNNING) VALUES (%s, %d, %d, %s, '%s', '%s', '%s', "
                            "%s)"),
             SqlNextIdExpr(QStringLiteral("GEN_SPEELAUTOID"), 1, dtInterbase), FBedrijfID, type < 0 ? 1 : type + 1,
             exploitant == -1 ? QStringLiteral("NULL") : QString::number(exploitant), tekst(txtSerienummer),
             tekst(txtKleur), tekst(txtVergunningRegistratienummer),
             SqlDateTimeLiteral(dtInterbase, QDateToDateTime(dtpVergunningExpDate->date())));
}

// An existing frmExploitant is shown again; without one a local dialog serves and is gone
// afterwards. The line does not refresh its own list but leaves that to OnReloadExploitant, whose
// handler can reload several lines at once.
void TsfmAutomaat::cmdExploitantClick() {
  int result = mrCancel;
  if (frmExploitant) {
    result = frmExploitant->exec();
  } else {
    TfrmExploitant dialog(this);
    result = dialog.exec();
  }
  if (result == mrOk && OnReloadExploitant) OnReloadExploitant(this);
}
