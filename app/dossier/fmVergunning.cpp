/*
 * Edits one permit and its annex: the constructor builds the form, Initialize fills the lists and
 * empties the fields, and LoadVergunning puts a stored permit into them. UpdateControls derives
 * what is enabled or visible from the chosen kind, the ticks and FEditState, and also sets
 * FHeeftAanhangsel, which decides whether saving touches the annex. Saving takes two steps in a
 * fixed order: Check validates, copies the chosen files and leaves the path texts in
 * FPadVergunning and FPadAanhangsel, then SchrijfVergunning writes those texts with the case,
 * permit and annex rows. The rows are written under a savepoint and left for the host to commit.
 */
#include "fmVergunning.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "QvEditPlus.h"
#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "uCompat.h"
#include "uKeyValue.h"
#include "uLog.h"
#include "uNotify.h"
#include "uProduktType.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uStringObjectList.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

namespace {

// Date literals and next-id expressions are built for this one dialect, so it has to match the
// database that ZavDatabase is connected to.
constexpr TDatabaseType kDialect = dtInterbase;
// Product type numbers that can have an annex. UpdateControls gives the first one an annex in
// every case, the second only when the setting gebruik_bijlage_ex is on for the current area.
constexpr int kDrankHoreca = 1;
constexpr int kExploitatie = 3;
// Both the first entry of the kind list and the text SchrijfVergunning compares with to decide on
// deletion, so the two places must keep sharing this constant.
const QString kGeenVergunning = QStringLiteral("Geen vergunning");

void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }

QDateEdit* NieuweDatum(QWidget* parent, const char* name) {
  auto* edit = new QDateEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  edit->setCalendarPopup(true);
  // Day zero of TDateTime. A date of 0 can still be shown, and a value read back from the box is
  // never negative.
  edit->setMinimumDate(QDate(1899, 12, 30));
  return edit;
}

QLineEdit* NieuweEdit(QWidget* parent, const char* name, int maxLength = 0) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  // With 0 the line edit keeps Qt's own default limit.
  if (maxLength > 0) edit->setMaxLength(maxLength);
  return edit;
}

QCheckBox* NieuweCheck(QWidget* parent, const QString& caption, const char* name) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// These two convert between the box's QDate and the TDateTime used for fields and SQL. A box holds
// a date only, so a time of day in the row is not kept.
TDateTime Waarde(const QDateEdit* Edit) { return QDateToDateTime(Edit->date()); }
void ZetWaarde(QDateEdit* Edit, TDateTime Value) { Edit->setDate(DateTimeToQDate(Value)); }

// A date of the row: ticked with its value when it is a real date (after
// 9 April 1900), else unticked showing today.
void LaadOptioneleDatum(QCheckBox* Box, QDateEdit* Edit, TDateTime Value) {
  const bool heeft = Value > 100;
  Box->setChecked(heeft);
  // An unticked box still has to show some date. Today is merely a handy start for the user:
  // OptioneleDatum writes NULL to the permit row as long as the tick is off.
  ZetWaarde(Edit, heeft ? Value : Now());
}

// The result is SQL text, either a complete date literal or the bare word NULL, so it goes into a
// statement without quotes around it.
QString OptioneleDatum(const QCheckBox* Box, const QDateEdit* Edit) {
  return Box->isChecked() ? SqlDateTimeLiteral(kDialect, Waarde(Edit)) : QStringLiteral("NULL");
}

}  // namespace

// Builds the two group boxes and connects the signals, but reads no data: the lists stay empty
// until Initialize. The widgets have a Qt parent that deletes them, so the member pointers need no
// cleanup.
TsfmVergunning::TsfmVergunning(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmVergunning1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  gbxVergunning = new QGroupBox(QStringLiteral("Lege vergunning"), this);
  gbxVergunning->setObjectName(QStringLiteral("gbxVergunning"));
  auto* grid = new QGridLayout(gbxVergunning);
  grid->setContentsMargins(6, 2, 6, 2);
  grid->setVerticalSpacing(2);
  cbxVergunning = new QComboBox(gbxVergunning);
  cbxVergunning->setObjectName(QStringLiteral("cbxVergunning"));
  cbxVergunning->setEditable(false);
  lblVerleningsdatum = new QLabel(QStringLiteral("Verleend op"), gbxVergunning);
  dtpVerleningsdatum = NieuweDatum(gbxVergunning, "dtpVerleningsdatum");
  chkGeldigheidsdatum = NieuweCheck(gbxVergunning, QStringLiteral("Geldig tot"), "chkGeldigheidsdatum");
  dtpGeldigheidsdatum = NieuweDatum(gbxVergunning, "dtpGeldigheidsdatum");
  chkWijzigingsDatum = NieuweCheck(gbxVergunning, QStringLiteral("Gewijzigd op"), "chkWijzigingsDatum");
  dtpWijzigingsDatum = NieuweDatum(gbxVergunning, "dtpWijzigingsDatum");
  chkAanvraagDatum = NieuweCheck(gbxVergunning, QStringLiteral("Aanvraag dd"), "chkAanvraagDatum");
  dtpAanvraagDatum = NieuweDatum(gbxVergunning, "dtpAanvraagDatum");
  chkOpschorting = NieuweCheck(gbxVergunning, QStringLiteral("Opschorting"), "chkOpschorting");
  numOpschorting = new QSpinBox(gbxVergunning);
  numOpschorting->setObjectName(QStringLiteral("numOpschorting"));
  // A QSpinBox clamps what it is given, so a number outside 0 to 5 is shown as the nearest bound.
  numOpschorting->setRange(0, 5);
  lblRegistratienummer = new QLabel(QStringLiteral("Registratienummer"), gbxVergunning);
  txtRegistratienummer = NieuweEdit(gbxVergunning, "txtRegistratienummer");
  txtDocumentnummer = NieuweEdit(gbxVergunning, "txtDocumentnummer");
  txtDocumentnummer->setPlaceholderText(QStringLiteral("Documentnummer"));
  lblPad = new QLabel(QStringLiteral("Bestand"), gbxVergunning);
  txtPad = new TQvEditPlus(gbxVergunning);
  txtPad->setObjectName(QStringLiteral("txtPad"));
  lblVakAfdelingNr = new QLabel(QStringLiteral("Vakafdeling"), gbxVergunning);
  cbxVakAfdelingNr = new QComboBox(gbxVergunning);
  cbxVakAfdelingNr->setObjectName(QStringLiteral("cbxVakAfdelingNr"));
  cbxVakAfdelingNr->setEditable(false);
  // The same 255 that is passed to SqlEscape when the reason is written to the case and the
  // permit.
  txtRedenAanvraag = NieuweEdit(gbxVergunning, "txtRedenAanvraag", 255);

  // Left: the kind and the dates; right: numbers, file, department, reason.
  grid->addWidget(new QLabel(QStringLiteral("Vergunning"), gbxVergunning), 0, 0);
  grid->addWidget(cbxVergunning, 0, 1);
  grid->addWidget(lblRegistratienummer, 0, 2);
  auto* nummers = new QHBoxLayout;
  nummers->addWidget(txtRegistratienummer);
  nummers->addWidget(txtDocumentnummer);
  grid->addLayout(nummers, 0, 3);
  grid->addWidget(lblVerleningsdatum, 1, 0);
  grid->addWidget(dtpVerleningsdatum, 1, 1);
  grid->addWidget(lblPad, 1, 2);
  grid->addWidget(txtPad, 1, 3);
  grid->addWidget(chkGeldigheidsdatum, 2, 0);
  grid->addWidget(dtpGeldigheidsdatum, 2, 1);
  grid->addWidget(lblVakAfdelingNr, 2, 2);
  grid->addWidget(cbxVakAfdelingNr, 2, 3);
  grid->addWidget(chkWijzigingsDatum, 3, 0);
  grid->addWidget(dtpWijzigingsDatum, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("Reden aanvraag"), gbxVergunning), 3, 2);
  grid->addWidget(txtRedenAanvraag, 3, 3);
  grid->addWidget(chkAanvraagDatum, 4, 0);
  grid->addWidget(dtpAanvraagDatum, 4, 1);
  grid->addWidget(chkOpschorting, 4, 2);
  grid->addWidget(numOpschorting, 4, 3, Qt::AlignLeft);
  grid->setColumnStretch(3, 1);
  layout->addWidget(gbxVergunning);

  gbxAanhangsel = new QGroupBox(QStringLiteral("Aanhangsel"), this);
  gbxAanhangsel->setObjectName(QStringLiteral("gbxAanhangsel"));
  auto* annex = new QGridLayout(gbxAanhangsel);
  annex->setContentsMargins(6, 2, 6, 2);
  annex->setVerticalSpacing(2);
  txtPadAanhangsel = new TQvEditPlus(gbxAanhangsel);
  txtPadAanhangsel->setObjectName(QStringLiteral("txtPadAanhangsel"));
  lblRegistratienummerAanhangsel = new QLabel(QStringLiteral("Registratienummer"), gbxAanhangsel);
  txtRegistratienummerAanhangsel = NieuweEdit(gbxAanhangsel, "txtRegistratienummerAanhangsel");
  txtDocumentnummerAanhangsel = NieuweEdit(gbxAanhangsel, "txtDocumentnummerAanhangsel");
  txtDocumentnummerAanhangsel->setPlaceholderText(QStringLiteral("Documentnummer"));
  dtpVerleningsDatumAanhangsel = NieuweDatum(gbxAanhangsel, "dtpVerleningsDatumAanhangsel");
  annex->addWidget(new QLabel(QStringLiteral("Verleend op"), gbxAanhangsel), 0, 0);
  annex->addWidget(dtpVerleningsDatumAanhangsel, 0, 1);
  annex->addWidget(lblRegistratienummerAanhangsel, 0, 2);
  auto* annexNummers = new QHBoxLayout;
  annexNummers->addWidget(txtRegistratienummerAanhangsel);
  annexNummers->addWidget(txtDocumentnummerAanhangsel);
  annex->addLayout(annexNummers, 0, 3);
  annex->addWidget(new QLabel(QStringLiteral("Bestand"), gbxAanhangsel), 1, 0);
  annex->addWidget(txtPadAanhangsel, 1, 1, 1, 3);
  annex->setColumnStretch(3, 1);
  layout->addWidget(gbxAanhangsel);
  layout->addStretch(1);

  // Picks only: a kind chosen from code (filling, loading) must not run the
  // change handler.
  connect(cbxVergunning, &QComboBox::activated, this, [this] {
    // The flag is off while Initialize refills the list and after Finalize has emptied it, when an
    // index no longer stands for a kind.
    if (FChangeAttached) RunHandler([this] { cbxVergunningChange(); });
  });
  // The clicked signal comes from the user and not from setChecked, so LoadVergunning can set the
  // ticks one by one and call UpdateControls once at the end.
  connect(chkOpschorting, &QCheckBox::clicked, this, [this] { chkOpschortingClick(); });
  connect(chkGeldigheidsdatum, &QCheckBox::clicked, this, [this] { chkGeldigheidsdatumClick(); });
  connect(chkWijzigingsDatum, &QCheckBox::clicked, this, [this] { chkWijzigingsDatumClick(); });
  connect(chkAanvraagDatum, &QCheckBox::clicked, this, [this] { chkAanvraagDatumClick(); });
  txtPad->OnButtonClick = [this](QObject*) { RunHandler([this] { txtPadButtonClick(); }); };
  txtPadAanhangsel->OnButtonClick = [this](QObject*) { RunHandler([this] { txtPadAanhangselButtonClick(); }); };
}

// Fills the list with "Geen vergunning" first, then the permit product types and the APV permits.
// That first entry carries no data, which is why GekozenSoort yields -1 for it and
// cbxVergunningChange treats index 0 apart.
void TsfmVergunning::VulSoorten() {
  // Blocked because clearing and adding entries moves the current index, which would send signals
  // for choices nobody made.
  const QSignalBlocker block(cbxVergunning);
  cbxVergunning->clear();
  TStringObjectList typen;
  modDataParent->GetProduktTypeList(typen, QStringLiteral("WHERE ISVERGUNNING=1"), true);
  modDataParent->GetAPVVergunningenList(typen, true);
  cbxVergunning->addItem(kGeenVergunning);
  for (const TStringObjectList::TItem& item : typen) cbxVergunning->addItem(item.Text, item.Object);
}

// Puts the frame in the state for a permit that is not stored yet. It has to run before
// LoadVergunning, which looks up the permit's department in the list filled here.
void TsfmVergunning::Initialize() {
  FChangeAttached = false;
  const QDate vandaag = DateTimeToQDate(Now());
  for (QDateEdit* edit : {dtpVerleningsdatum, dtpWijzigingsDatum, dtpGeldigheidsdatum, dtpVerleningsDatumAanhangsel})
    edit->setDate(vandaag);
  txtPad->SetText(QString());
  txtPadAanhangsel->SetText(QString());
  txtDocumentnummer->clear();
  txtDocumentnummerAanhangsel->clear();
  txtRedenAanvraag->clear();
  txtRegistratienummer->clear();
  txtRegistratienummerAanhangsel->clear();
  VulSoorten();

  cbxVakAfdelingNr->clear();
  {
    // The same TYPEINST filter as in InstantieNr, so a name offered here can be turned back into
    // its number on save. Rows without a name are skipped.
    TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("SELECT REGIO FROM INSTANTIE WHERE TYPEINST = 2"));
    for (; !q->Eof(); q->Next())
      if (!q->FieldByName(QStringLiteral("REGIO")).IsNull()) cbxVakAfdelingNr->addItem(FieldText(*q, QStringLiteral("REGIO")));
  }
  // A combo box selects the first entry added to an empty list by itself. Without this reset the
  // first department would be stored although the user never chose one.
  cbxVakAfdelingNr->setCurrentIndex(-1);

  {
    const QSignalBlocker block(cbxVergunning);
    cbxVergunning->setCurrentIndex(0);
  }
  // Matches the index just set, so the first real pick is seen as a change.
  FOldItemIndex = 0;
  // -1 means that no row exists, and DeleteVergunning then returns without doing anything.
  FVergunningID = -1;
  FChangeAttached = true;
  FPadVergunning.clear();
  FPadAanhangsel.clear();
  UpdateControls();
}

// Detaches the handler before the list goes, since the entries hold the numbers the handler reads.
void TsfmVergunning::Finalize() {
  FChangeAttached = false;
  const QSignalBlocker block(cbxVergunning);
  cbxVergunning->clear();
}

void TsfmVergunning::cbxVergunningChange() {
  const int index = cbxVergunning->currentIndex();
  // The activated signal also comes when the user picks the entry that was already current; then
  // there is nothing to update.
  if (index == FOldItemIndex) return;
  // Index 0 has no TKeyValue to read, so FProduktTypeNR is left alone for it.
  if (index > 0) FProduktTypeNR = cbxVergunning->itemData(index).value<TKeyValue>().Key();
  FOldItemIndex = index;
  UpdateControls();
}

// A tick stores nothing by itself. It only makes UpdateControls enable or disable the field beside
// it; the value is read when SchrijfVergunning builds its statement.
void TsfmVergunning::chkOpschortingClick() { UpdateControls(); }
void TsfmVergunning::chkGeldigheidsdatumClick() { UpdateControls(); }
void TsfmVergunning::chkWijzigingsDatumClick() { UpdateControls(); }
void TsfmVergunning::chkAanvraagDatumClick() { UpdateControls(); }

void TsfmVergunning::txtPadButtonClick() {
  const QString gekozen = PromptOpenFileName(QStringLiteral("Vergunning"), QString());
  // Cancelling the dialog gives an empty name, and the path already shown stays. Nothing is copied
  // yet: that happens in GetPad, when Check runs.
  if (!gekozen.isEmpty()) txtPad->SetText(gekozen);
}

void TsfmVergunning::txtPadAanhangselButtonClick() {
  const QString gekozen = PromptOpenFileName(QStringLiteral("Aanhangsel"), QString());
  if (!gekozen.isEmpty()) txtPadAanhangsel->SetText(gekozen);
}

// Shows a stored permit and, when AanhangselID is 0 or more, its annex. If the permit row is not
// found, the permit fields keep what they held; the annex file and number fields are emptied in
// either case.
void TsfmVergunning::LoadVergunning(int VergunningID, int AanhangselID) {
  FVergunningID = VergunningID;
  FAanhangselID = AanhangselID;
  QString soort;
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM VERGUNNING WHERE VERGUNNINGID = %d"), VergunningID));
  if (!q->Eof()) {
    // A permit without a subject number keeps the subject the frame already had.
    FSubjectID = FieldIntDef(*q, QStringLiteral("SUBJECTNR"), FSubjectID);
    FProduktTypeNR = FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), -1);
    FAPVModuleNr = FieldIntDef(*q, QStringLiteral("APVMODULENR"), -1);
    FZaakNr = FieldIntDef(*q, QStringLiteral("ZAAKNR"), 0);
    // An APV permit gets its name from its module number, because the product type is the same
    // cpAPV for all of them. Other kinds are named by the product type.
    soort = FProduktTypeNR == cpAPV ? modDataParent->GetAPVVergunning(FAPVModuleNr)
                                    : modDataParent->GetProduktType(FProduktTypeNR);
    {
      const QSignalBlocker block(cbxVergunning);
      // The list shrinks to the one stored kind, so the kind of an existing permit cannot be
      // changed here. The entry carries the same pair of numbers as the row, and GekozenSoort
      // hands them back unchanged on save.
      cbxVergunning->clear();
      cbxVergunning->addItem(soort, QVariant::fromValue(TKeyValue(FProduktTypeNR, FAPVModuleNr)));
      cbxVergunning->setCurrentIndex(0);
    }
    FOldItemIndex = 0;

    ZetWaarde(dtpVerleningsdatum, FieldDateTime(*q, QStringLiteral("VERLENINGDATUM")));
    LaadOptioneleDatum(chkGeldigheidsdatum, dtpGeldigheidsdatum, FieldDateTime(*q, QStringLiteral("GELDIGHEIDSDATUM")));
    LaadOptioneleDatum(chkAanvraagDatum, dtpAanvraagDatum, FieldDateTime(*q, QStringLiteral("AANVRAAGDATUM")));
    LaadOptioneleDatum(chkWijzigingsDatum, dtpWijzigingsDatum, FieldDateTime(*q, QStringLiteral("WIJZIGINGSDATUM")));
    const int opschorting = FieldIntDef(*q, QStringLiteral("OPSCHORTING"), 0);
    numOpschorting->setValue(opschorting);
    // The tick follows the row's number: 0 or NULL leaves it off, and SchrijfVergunning then
    // writes NULL.
    chkOpschorting->setChecked(opschorting > 0);

    // The registration number belongs to the case, not to the permit row, which is why saving
    // changes it through the zaak table.
    txtRegistratienummer->setText(modDataParent->GetRegistratieNummer(FZaakNr));
    txtRedenAanvraag->setText(FieldText(*q, QStringLiteral("REDENAANVRAAG")));
    txtDocumentnummer->setText(FieldText(*q, QStringLiteral("DOCUMENTNUMMER")));
    txtPad->SetText(FieldText(*q, QStringLiteral("PAD")));
    // The row holds a number while the list holds names. A name that is not in the list gives -1,
    // which leaves no department selected.
    cbxVakAfdelingNr->setCurrentIndex(
        cbxVakAfdelingNr->findText(modDataParent->GetAfdelingNaam(FieldIntDef(*q, QStringLiteral("INSTANTIENR"), 0))));
    // A group box reads a single ampersand in its title as a shortcut mark, so it has to be
    // escaped to be visible.
    gbxVergunning->setTitle(EscapeAmpersand(soort));
    GlobalLog->AddLog(ltStandard, Fmt(QStringLiteral("Found and loaded: subject %d; prod %d; apv %d; %s"), FSubjectID,
                                      FProduktTypeNR, FAPVModuleNr, soort));
  }
  q.reset();

  // Emptied before the annex is looked up; otherwise the file and numbers of the annex shown
  // earlier would remain when this permit has none.
  FAanhangselZaakNr = -1;
  txtPadAanhangsel->SetText(QString());
  txtRegistratienummerAanhangsel->clear();
  txtDocumentnummerAanhangsel->clear();
  if (AanhangselID >= 0) {
    TDataSetPtr a =
        ZavDatabase->OpenQuery(Fmt(QStringLiteral("select * from aanhangsel where aanhangselID = %d"), AanhangselID));
    if (!a->Eof()) {
      FAanhangselZaakNr = FieldIntDef(*a, QStringLiteral("ZAAKNR"), -1);
      txtPadAanhangsel->SetText(FieldText(*a, QStringLiteral("PAD")));
      txtRegistratienummerAanhangsel->setText(modDataParent->GetRegistratieNummer(FAanhangselZaakNr));
      txtDocumentnummerAanhangsel->setText(FieldText(*a, QStringLiteral("DOCUMENTNUMMER")));
      ZetWaarde(dtpVerleningsDatumAanhangsel, FieldDateTime(*a, QStringLiteral("VERLENINGDATUM")));
    }
  }
  UpdateControls();
}

// Has to run again after a change of FProduktTypeNR, FEditState or a tick, since the enabled
// states and FHeeftAanhangsel are worked out here and not updated anywhere else in this code.
void TsfmVergunning::UpdateControls() {
  // "Geen vergunning" at index 0 counts as chosen too; only an empty or unselected list gives -1.
  const bool gekozen = cbxVergunning->currentIndex() >= 0;
  // While an annex is added, the permit it belongs to is shown but locked.
  const bool vergunningVelden = gekozen && FEditState != esNewAanhangsel;
  for (QWidget* w : std::initializer_list<QWidget*>{lblVerleningsdatum, dtpVerleningsdatum, chkGeldigheidsdatum,
                                                     chkWijzigingsDatum, chkAanvraagDatum, chkOpschorting, lblPad,
                                                     txtPad, lblVakAfdelingNr, cbxVakAfdelingNr})
    w->setEnabled(vergunningVelden);
  dtpGeldigheidsdatum->setEnabled(vergunningVelden && chkGeldigheidsdatum->isChecked());
  dtpWijzigingsDatum->setEnabled(vergunningVelden && chkWijzigingsDatum->isChecked());
  dtpAanvraagDatum->setEnabled(vergunningVelden && chkAanvraagDatum->isChecked());
  numOpschorting->setEnabled(vergunningVelden && chkOpschorting->isChecked());
  if (gekozen) gbxVergunning->setTitle(EscapeAmpersand(cbxVergunning->currentText()));

  // More than a matter of display: SchrijfVergunning skips the annex statements when this is
  // false.
  FHeeftAanhangsel =
      FProduktTypeNR == kDrankHoreca ||
      (FProduktTypeNR == kExploitatie && TmodZavIniFile::InstellingIsJa(QStringLiteral("gebruik_bijlage_ex"), FHuidigGebied));
  gbxAanhangsel->setVisible(FHeeftAanhangsel);

  // Stricter than vergunningVelden. In esEditAanhangsel, for example, the permit's dates and file
  // stay open, but its registration and document number are closed and the annex's registration
  // number is open. In esNewVergunning it is the other way round for the numbers.
  const bool vergunning = gekozen && (FEditState == esNewVergunning || FEditState == esEditVergunning);
  const bool aanhangsel = gekozen && (FEditState == esNewAanhangsel || FEditState == esEditAanhangsel);
  lblRegistratienummer->setEnabled(vergunning);
  txtRegistratienummer->setEnabled(vergunning);
  txtDocumentnummer->setEnabled(vergunning);
  lblRegistratienummerAanhangsel->setEnabled(aanhangsel);
  txtRegistratienummerAanhangsel->setEnabled(aanhangsel);
  // Called last, so that the host sees the finished state. The callback is optional.
  if (OnUpdateUI) OnUpdateUI();
}

// Has to succeed right before SchrijfVergunning, because it sets the path texts and makes the file
// copies that the save uses. On success the copies stay pending until the save settles them.
bool TsfmVergunning::Check() {
  QString melding;
  // A later problem replaces an earlier one: when both the registration number is empty and the
  // annex path is too long, both are logged but the message box shows only the path.
  auto fout = [&melding](const QString& Text) {
    LogDebug(Text);
    melding = Text;
  };
  if (txtRegistratienummer->text().trimmed().isEmpty()) fout(QStringLiteral("Registratienummer is verplicht"));
  FPadVergunning = GetPad(txtPad->Text(), FKopieVergunning);
  // The length is that of the text as GetPad returns it, after escaping.
  if (FPadVergunning.size() > 255)
    fout(Fmt(QStringLiteral("Het pad van de vergunning mag maximaal 255 karakters zijn. Het is nu %d: \"%s\"."),
             int(FPadVergunning.size()), FPadVergunning));
  FPadAanhangsel = GetPad(txtPadAanhangsel->Text(), FKopieAanhangsel);
  if (FPadAanhangsel.size() > 255)
    fout(Fmt(QStringLiteral("Het pad van het aanhangsel mag maximaal 255 karakters zijn. Het is nu %d: \"%s\"."),
             int(FPadAanhangsel.size()), FPadAanhangsel));
  if (melding.isEmpty()) return true;
  // No rows come for the copies this check made.
  FKopieVergunning.Vervallen();
  FKopieAanhangsel.Vervallen();
  MessageDlg(melding, mtError, MsgButtons({mbOK}));
  return false;
}

// Turns the path in the edit into the text for the PAD column, already escaped, so
// SchrijfVergunning puts it between quotes as it is. A picked file is copied to the subject's file
// name and only the copy's bare name is stored. Text that does not lead to an existing file, such
// as a bare name loaded from a row and absent from the working directory, passes through without a
// new copy.
QString TsfmVergunning::GetPad(const QString& FullFileName, TKopieMetNotitie& Kopie) {
  LogDebug(Fmt(QStringLiteral("TsfmVergunning.GetPad(FullFileName: %s): String"), FullFileName));
  QString result = FullFileName;
  // Check can run several times before a save succeeds; the copy of an earlier round is given up
  // before another is made.
  Kopie.Vervallen();
  // Copying is the default: only the setting "nee" turns it off, and then the full path is stored.
  if (!FullFileName.isEmpty() && QFileInfo(FullFileName).isFile() &&
      TmodZavIniFile::InstellingByName(QStringLiteral("importeer_toegevoegde_vergunning"), FHuidigGebied) !=
          QStringLiteral("nee")) {
    QString fout;
    if (Kopie.Maak(FullFileName, modDataParent->GetSubjectFileName(FSubjectID, FullFileName), fout)) {
      result = QFileInfo(Kopie.Kopie()).fileName();
    } else {
      ShowError(fout);
      result.clear();
    }
  }
  LogDebug(Fmt(QStringLiteral("TsfmVergunning.GetPad(FullFileName: %s): %s"), FullFileName, result));
  return SqlEscape(result);
}

// Splits the chosen entry into product type and module number. A pair of 3 and -1 gives
// ProduktType 3 and Module -1; an entry without a pair, or no entry at all, gives -1 for both.
void TsfmVergunning::GekozenSoort(int& ProduktType, int& Module) const {
  ProduktType = -1;
  Module = -1;
  const QVariant object = cbxVergunning->currentData();
  if (!object.canConvert<TKeyValue>()) return;
  const TKeyValue paar = object.value<TKeyValue>();
  ProduktType = paar.Key();
  Module = paar.Value();
}

// Returns SQL text, a number or NULL, for use without quotes. The name must match exactly one row:
// with two departments of the same name it is unclear which one is meant, so NULL is written.
QString TsfmVergunning::InstantieNr() const {
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt(QStringLiteral("SELECT * FROM INSTANTIE WHERE REGIO='%s' AND TYPEINST = 2"),
                                             SqlEscape(cbxVakAfdelingNr->currentText())));
  if (q->RecordCount() != 1) return QStringLiteral("NULL");
  return QString::number(FieldIntDef(*q, QStringLiteral("INSTANTIEID"), -1));
}

// Inserts a case and returns its id for the row that will refer to it. Registratienummer must come
// in escaped, as both callers do, because it is placed in the statement unchanged. Called within
// the savepoint of SchrijfVergunning, so a later failure takes the case back too.
int TsfmVergunning::NieuweZaak(int ProcesID, const QString& Registratienummer, bool MetReden) {
  GlobalLog->AddLog(ltStandard, QStringLiteral("New zaak"));
  int produktType = -1;
  int module = -1;
  GekozenSoort(produktType, module);
  const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  const QString aanvraag = SqlDateTimeOrNull(kDialect, Waarde(dtpAanvraagDatum));
  const QString verleend = SqlDateTimeOrNull(kDialect, Waarde(dtpVerleningsdatum));
  const QString besluit = QStringLiteral("Vergunning verleend");
  // The two statements differ only in the redenaanvraag column: a permit's case records the
  // reason, an annex's case does not. The application date fills both aanvraagdd and starttermijn,
  // the grant date both eindtermijn and besluitdd.
  if (MetReden)
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("insert into zaak(zaakid, subjectnr, procesnr, produkttypenr, registratienummer, gebruikernr, "
                           "zaaktype, besluit, redenaanvraag, aanvraagdd, starttermijn, eindtermijn, besluitdd) values (%d, "
                           "%d, %d, %d, '%s', %d, '%s', '%s', '%s', %s, %s, %s, %s)"),
            zaak, FSubjectID, ProcesID, produktType, Registratienummer, modDataParent->Gebruikernummer(), QString(), besluit,
            SqlEscape(txtRedenAanvraag->text(), 255), aanvraag, aanvraag, verleend, verleend));
  else
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("insert into zaak(zaakid, subjectnr, procesnr, produkttypenr, registratienummer, gebruikernr, "
                           "zaaktype, besluit, aanvraagdd, starttermijn, eindtermijn, besluitdd) values (%d, %d, %d, %d, "
                           "'%s', %d, '%s', '%s', %s, %s, %s, %s)"),
            zaak, FSubjectID, ProcesID, produktType, Registratienummer, modDataParent->Gebruikernummer(), QString(), besluit,
            aanvraag, aanvraag, verleend, verleend));
  return zaak;
}

// Writes what the frame shows, using the paths from the last Check. FEditState decides between
// inserting and updating. It does not commit, and on failure it restores its case numbers and
// passes the exception on.
void TsfmVergunning::SchrijfVergunning() {
  // Choosing "Geen vergunning" means deleting the permit. No row will refer to the copied files,
  // so they are given up first.
  if (cbxVergunning->currentText() == kGeenVergunning) {
    FKopieVergunning.Vervallen();
    FKopieAanhangsel.Vervallen();
    DeleteVergunning();
    return;
  }
  int p = -1;
  int m = -1;
  GekozenSoort(p, m);
  const QString r = SqlEscape(txtRegistratienummer->text(), 30);
  const QString geldig = OptioneleDatum(chkGeldigheidsdatum, dtpGeldigheidsdatum);
  const QString gewijzigd = OptioneleDatum(chkWijzigingsDatum, dtpWijzigingsDatum);
  const QString aanvraag = OptioneleDatum(chkAanvraagDatum, dtpAanvraagDatum);
  const QString opschorting = chkOpschorting->isChecked() ? QString::number(numOpschorting->value()) : QStringLiteral("NULL");
  const QString instantie = InstantieNr();
  const QString documentnummer = SqlEscape(txtDocumentnummer->text(), 30);
  const QString reden = SqlEscape(txtRedenAanvraag->text(), 255);
  const QString verleend = SqlDateTimeLiteral(kDialect, Waarde(dtpVerleningsdatum));
  // Kept for the catch block: the numbers of new cases become void when their rows are rolled
  // back, and a second attempt must start from the old ones.
  const int oudeZaak = FZaakNr;
  const int oudeAanhangselZaak = FAanhangselZaakNr;

  // A failure part way (a row another workstation holds) must not leave the
  // first statements for the next commit: an orphan case, a permit without
  // its annex.
  try {
    TSavepointGuard guard(*ZavDatabase);
    // The copies' notes name the transaction their rows are written in.
    FKopieVergunning.Eenheid();
    FKopieAanhangsel.Eenheid();
    // The permit's case.
    if (FEditState == esNewVergunning) {
      // The process number is a column of the case, so it is needed before the case is inserted.
      // The last argument is false for a permit and true for an annex.
      const int proces = modDataParent->GetProcesID(FSubjectID, p, 0, false);
      FZaakNr = NieuweZaak(proces, r, true);
    } else {
      GlobalLog->AddLog(ltStandard, QStringLiteral("Updating zaak"));
      GlobalLog->AddLog(ltStandard, QStringLiteral("Updating vergunnning"));
      // -1 stands for no case, so there is no registration number to update.
      if (FZaakNr != -1)
        ZavDatabase->ExecuteSQLStatement(
            Fmt(QStringLiteral("update zaak set registratienummer = '%s' where zaakid = %d"), r, FZaakNr));
    }

    // The permit row.
    QString sql;
    // Only a new permit is inserted. Adding an annex updates the permit it belongs to, as a second
    // insert would double it.
    if (FEditState == esNewVergunning) {
      GlobalLog->AddLog(ltStandard, QStringLiteral("New vergunning"));
      // Placeholders without quotes receive numbers or finished SQL such as a date literal or
      // NULL; those between quotes receive escaped text. A new column has to follow the same
      // split.
      sql = QStringLiteral(
                "INSERT INTO VERGUNNING (VERGUNNINGID,SUBJECTNR,APVMODULENR,VERLENINGDATUM,WIJZIGINGSDATUM,GELDIGHEIDSDATUM,"
                "AANVRAAGDATUM,OPSCHORTING,PAD,ZAAKNR,DOCUMENTNUMMER,PRODUKTTYPENR,REDENAANVRAAG,INSTANTIENR) VALUES (") +
            SqlNextIdExpr(QStringLiteral("GEN_VERGUNNINGID"), 1, kDialect) +
            Fmt(QStringLiteral(",%d,%d,%s,%s,%s,%s,%s,'%s',%d,'%s',%d,'%s',%s)"), FSubjectID, m, verleend, gewijzigd, geldig,
                aanvraag, opschorting, FPadVergunning, FZaakNr, documentnummer, p, reden, instantie);
    } else {
      // ZAAKNR is left out on purpose of the column list: an existing permit stays tied to its
      // case.
      sql = Fmt(QStringLiteral("UPDATE VERGUNNING SET SUBJECTNR=%d,APVMODULENR=%d,VERLENINGDATUM=%s,WIJZIGINGSDATUM=%s,"
                               "GELDIGHEIDSDATUM=%s,AANVRAAGDATUM=%s,OPSCHORTING=%s,PAD='%s',DOCUMENTNUMMER='%s',"
                               "PRODUKTTYPENR=%d,REDENAANVRAAG='%s', INSTANTIENR=%s WHERE VERGUNNINGID="),
                FSubjectID, m, verleend, gewijzigd, geldig, aanvraag, opschorting, FPadVergunning, documentnummer, p, reden,
                instantie) +
            QString::number(FVergunningID);
    }
    GlobalLog->AddLog(ltStandard, QStringLiteral("Final sql statement = ") + sql);
    ZavDatabase->ExecuteSQLStatement(sql);

    // The annex.
    if (FHeeftAanhangsel) {
      // The permit's case number is saved because FZaakNr is overwritten below when the annex gets
      // a case of its own. With permit case 40 and new annex case 41, the annex row gets ZAAKNR 41
      // and VERG_ZAAKNR 40. For a new permit no second case is made, and both columns get 40.
      const int k = FZaakNr;
      const QString r2 = SqlEscape(txtRegistratienummerAanhangsel->text(), 30);
      const QString annexNummer = SqlEscape(txtDocumentnummerAanhangsel->text(), 30);
      const QString annexDatum = SqlDateTimeOrNull(kDialect, Waarde(dtpVerleningsDatumAanhangsel));
      if (FEditState == esNewAanhangsel) {
        const int proces = modDataParent->GetProcesID(FSubjectID, p, 0, true);
        FZaakNr = NieuweZaak(proces, r2, false);
      } else if (FEditState == esEditAanhangsel) {
        ZavDatabase->ExecuteSQLStatement(
            Fmt(QStringLiteral("update zaak set registratienummer='%s' where zaakid=%d"), r2, FAanhangselZaakNr));
      }
      // Editing a permit also saves the date, file and document number of its annex. The annex's
      // registration number is written only in esEditAanhangsel, the state in which its field is
      // open.
      if (FEditState == esEditVergunning || FEditState == esEditAanhangsel) {
        GlobalLog->AddLog(ltStandard, QStringLiteral("Update aanhangsel"));
        ZavDatabase->ExecuteSQLStatement(
            Fmt(QStringLiteral("UPDATE AANHANGSEL SET VERLENINGDATUM = %s, PAD = '%s', DOCUMENTNUMMER = '%s' where "
                               "AANHANGSELID = %d"),
                annexDatum, FPadAanhangsel, annexNummer, FAanhangselID));
      } else {
        GlobalLog->AddLog(ltStandard, QStringLiteral("New aanhangsel"));
        // Annexes are numbered per permit case. With none yet, max gives no number, which becomes
        // 0, and the first annex gets 1; after 1, 2 and 3 the next gets 4.
        const int volgnummer = StrToIntOrZero(
            ZavDatabase->GetText(Fmt(QStringLiteral("select max(volgnummer) from aanhangsel where verg_zaaknr = %d"), k)));
        // The annex's own document number: the permit's would lose what was
        // typed for the annex.
        ZavDatabase->ExecuteSQLStatement(
            Fmt(QStringLiteral("INSERT INTO AANHANGSEL(AANHANGSELID, ZAAKNR, VERG_ZAAKNR, VERLENINGDATUM, PAD, "
                               "DOCUMENTNUMMER, VOLGNUMMER) VALUES ( %s, %d, %d, %s, '%s', '%s', %d )"),
                SqlNextIdExpr(QStringLiteral("GEN_AANHANGSELID"), 1, kDialect), FZaakNr, k, annexDatum, FPadAanhangsel,
                annexNummer, volgnummer + 1));
      }
    }
    // Reached only when no statement threw, so the rows may now stay for the host's commit.
    guard.Release();
  } catch (...) {
    // The form is back to its state before the save, apart from the copies: these are given up, so
    // Check has to run again before another attempt.
    FZaakNr = oudeZaak;
    FAanhangselZaakNr = oudeAanhangselZaak;
    FKopieVergunning.Vervallen();
    FKopieAanhangsel.Vervallen();
    throw;
  }
  // Committed by the frame's host: the notes go with that commit.
  FKopieVergunning.MetDeCommit();
  FKopieAanhangsel.MetDeCommit();
}

// Deletes the permit, its annexes and its case. The case number is read first, because it can no
// longer be found once the permit row is gone.
void TsfmVergunning::DeleteVergunning() {
  // A permit that was never stored has nothing to delete.
  if (FVergunningID < 0) return;
  const int zaak = StrToIntOrMinusOne(
      ZavDatabase->GetText(Fmt(QStringLiteral("select zaaknr from vergunning where vergunningid = %d"), FVergunningID)));
  {
    // Both deletes hold or neither does, so a failure on the second does not leave a permit
    // stripped of its annexes.
    TSavepointGuard guard(*ZavDatabase);
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM AANHANGSEL WHERE VERG_ZAAKNR = %d"), zaak));
    ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("DELETE FROM VERGUNNING WHERE VERGUNNINGID=%d"), FVergunningID));
    guard.Release();
  }
  // The case goes last, after the annex and permit rows that refer to it.
  modDataParent->DeleteZaak(zaak, true);
}
