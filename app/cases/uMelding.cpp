/*
 * Shows, enters and changes festivity notifications, stored as DAGENREGELING rows that each point
 * to a case in ZAAK. NewMelding, EditMelding and ShowMelding choose a page of one stacked widget,
 * fill it and run the dialog modally; OK on the edit page goes through cmdOKClick to Opslaan,
 * which runs as one unit. FEditType, FDagenRegelingID, FBedrijfID and FZaaknr carry the context
 * from opening to saving and have to be set before the dialog runs. The helpers at the top
 * translate between ticks, dates and the texts and numbers in the columns, and loading and saving
 * must use the same translations.
 */
#include "uMelding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

#include "dmData.h"
#include "qvdblib.h"
#include "uActieRechten.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uZavDatabase.h"

namespace {

constexpr TDatabaseType kDialect = dtInterbase;
// The product type under which MaakZaak looks up or registers the process and files the case.
constexpr int kFestiviteit = 28;  // cpBijzonderheid

// Whether a stored date counts as one: later than 1950-01-01.
bool IsDatum(TDateTime Waarde) { return Waarde > QDateToDateTime(QDate(1950, 1, 1)); }

QString LangeDatum(TDateTime Waarde) { return FormatDateTime(QStringLiteral("d mmmm yyyy"), Waarde); }

QString ZonderRegeleinden(const QString& Tekst) {
  return QString(Tekst).remove(QRegularExpression(QStringLiteral("[\r\n]")));
}

// Ends at the first line break of any kind: "Feest\r\nZaal" gives "Feest". A text without a break
// comes back whole.
QString EersteRegel(const QString& Tekst) {
  return Tekst.section(QRegularExpression(QStringLiteral("\r\n|\r|\n")), 0, 0);
}

// The items keep the order of Keuzes, which ZetVinkjes relies on since it matches ticks by
// position. Setting a check state is what makes Qt draw the box at all. The list owns its items.
QListWidget* VinkLijst(const QStringList& Keuzes, QWidget* parent) {
  auto* lijst = new QListWidget(parent);
  for (const QString& keuze : Keuzes) {
    auto* item = new QListWidgetItem(keuze, lijst);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  return lijst;
}

// Stops at the shorter of the two; items beyond the end of Vinkjes keep the state they had.
void ZetVinkjes(QListWidget* Lijst, const QList<bool>& Vinkjes) {
  for (int i = 0; i < Lijst->count() && i < Vinkjes.size(); ++i)
    Lijst->item(i)->setCheckState(Vinkjes[i] ? Qt::Checked : Qt::Unchecked);
}

// Gives the ticked texts as one string, such as "House, Pop", or an empty one when nothing is
// ticked. This is the form stored in MUZIEK and MUZIEKSOORT, and MuziekVinkjes and
// MuziekSoortVinkjes read it back.
QString Aangevinkt(const QListWidget* Lijst) {
  QStringList gekozen;
  for (int i = 0; i < Lijst->count(); ++i)
    if (Lijst->item(i)->checkState() == Qt::Checked) gekozen << Lijst->item(i)->text();
  return gekozen.join(QStringLiteral(", "));
}

QDateEdit* DatumVeld(QWidget* parent) {
  auto* veld = new QDateEdit(parent);
  veld->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  veld->setCalendarPopup(true);
  // This is day 0 of TDateTime, so a date field that was read as 0 can still be shown, and no date
  // before it can be entered.
  veld->setMinimumDate(QDate(1899, 12, 30));
  return veld;
}

QLabel* Waarde(QWidget* parent, const char* Naam) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(Naam));
  // Lets the user select and copy a value from the read-only page.
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QPlainTextEdit* Memo(QWidget* parent, const char* Naam, bool ReadOnly) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QLatin1String(Naam));
  memo->setReadOnly(ReadOnly);
  return memo;
}

}  // namespace

// The order is tied to MuziekVinkjes, which returns its three flags in the same sequence. The
// texts are also what gets stored, so a changed wording must keep the words that function searches
// for.
const QStringList& MuziekKeuzes() {
  static const QStringList keuzes{QStringLiteral("Muziek door middel van geluidsinstallatie"),
                                  QStringLiteral("Levende muziek onversterkt"),
                                  QStringLiteral("Levende muziek versterkt")};
  return keuzes;
}

// These texts are stored and later searched for literally, apart from case, by MuziekSoortVinkjes.
// Changing a spelling here means that rows saved with the former one no longer tick that kind.
const QStringList& MuziekSoortKeuzes() {
  static const QStringList keuzes{
      QStringLiteral("Disco"), QStringLiteral("House"), QStringLiteral("Trance"),       QStringLiteral("Metal"),
      QStringLiteral("Rock"),  QStringLiteral("Hardcore"), QStringLiteral("R'n'B"),     QStringLiteral("Soul"),
      QStringLiteral("Salsa"), QStringLiteral("Pop"),   QStringLiteral("Reaggae(ton)"), QStringLiteral("Karaoke"),
      QStringLiteral("Overig")};
  return keuzes;
}

// Searches for a key word per choice instead of the whole text. "onversterkt" contains
// "versterkt", so it is taken out before the third test: "Levende muziek onversterkt" gives false,
// true, false, and with ", Levende muziek versterkt" behind it the third flag becomes true as
// well.
QList<bool> MuziekVinkjes(const QString& Muziek) {
  const QString tekst = Muziek.toLower();
  const QString zonderOnversterkt = QString(tekst).remove(QStringLiteral("onversterkt"));
  return {tekst.contains(QStringLiteral("geluidsinstallatie")), tekst.contains(QStringLiteral("onversterkt")),
          zonderOnversterkt.contains(QStringLiteral("versterkt"))};
}

// Gives one flag per entry of MuziekSoortKeuzes, in its order, so the result fits the list widget:
// "Disco, House" ticks the first two. The match ignores case and accepts the name anywhere in the
// text.
QList<bool> MuziekSoortVinkjes(const QString& MuziekSoort) {
  const QString tekst = MuziekSoort.toLower();
  QList<bool> vinkjes;
  for (const QString& soort : MuziekSoortKeuzes()) vinkjes << tekst.contains(soort.toLower());
  return vinkjes;
}

TDatumMetVinkje::TDatumMetVinkje(QWidget* parent) : QWidget(parent) {
  chk = new QCheckBox(this);
  dtp = DatumVeld(this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(chk);
  layout->addWidget(dtp, 1);
  // Keeps the date field usable only while the box is ticked when the user clicks it; SetChecked
  // does the same for changes from code.
  connect(chk, &QCheckBox::toggled, dtp, &QWidget::setEnabled);
  SetChecked(false);
  dtp->setDate(DateTimeToQDate(Now()));
}

// A date that does not count, such as the 0 of an empty column, unticks the box and puts today in
// the field, so that a user who ticks it starts from today and not from 1899.
void TDatumMetVinkje::Zet(TDateTime Waarde) {
  const bool datum = IsDatum(Waarde);
  SetChecked(datum);
  dtp->setDate(DateTimeToQDate(datum ? Waarde : Now()));
}

bool TDatumMetVinkje::IsChecked() const { return chk->isChecked(); }

void TDatumMetVinkje::SetChecked(bool Value) {
  chk->setChecked(Value);
  // Set directly because toggled is emitted only on a change: unticking a box that is already
  // unticked, as in the constructor, would otherwise leave the date field enabled.
  dtp->setEnabled(Value);
}

// An unticked box gives 0 whatever date the disabled field still shows; Opslaan turns that into
// NULL through SqlDateTimeOrNull.
TDateTime TDatumMetVinkje::Waarde() const { return IsChecked() ? QDateToDateTime(dtp->date()) : 0; }

// Builds both pages once; the opening methods only switch between them and fill them. Object names
// are set beside the widgets, and handlers that can raise are run through RunHandler.
TfrmMelding::TfrmMelding(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmMelding"));
  pgcMelding = new QStackedWidget(this);
  pgcMelding->setObjectName(QStringLiteral("pgcMelding"));

  // The read-only page.
  tsToon = new QWidget;
  tsToon->setObjectName(QStringLiteral("tsToon"));
  lblToonRegistratienummer = Waarde(tsToon, "lblToonRegistratienummer");
  lblToonMeldingDag = Waarde(tsToon, "lblToonMeldingDag");
  lblToonDag = Waarde(tsToon, "lblToonDag");
  lblToonBevestiging = Waarde(tsToon, "lblToonBevestiging");
  lblToonBezoekers = Waarde(tsToon, "lblToonBezoekers");
  lblToonMuziek = Waarde(tsToon, "lblToonMuziek");
  lblToonArtiest = Waarde(tsToon, "lblToonArtiest");
  lblToonEindtijd = Waarde(tsToon, "lblToonEindtijd");
  lblToonSluiting = Waarde(tsToon, "lblToonSluiting");
  lblToonArt4 = Waarde(tsToon, "lblToonArt4");
  lblToonAdviesDD = Waarde(tsToon, "lblToonAdviesDD");
  lblToonConclusie = Waarde(tsToon, "lblToonConclusie");
  memToonBeschrijving = Memo(tsToon, "memToonBeschrijving", true);
  memToonMaatregel = Memo(tsToon, "memToonMaatregel", true);
  memToonAdvies = Memo(tsToon, "memToonAdvies", true);
  {
    // The widgets exist already at this point; the block only arranges them, and its scope keeps
    // the layout names free for reuse in the edit page.
    auto* data = new QGroupBox(QStringLiteral("Data"), tsToon);
    auto* form = new QFormLayout(data);
    form->addRow(QStringLiteral("Registratienummer:"), lblToonRegistratienummer);
    form->addRow(QStringLiteral("Datum melding:"), lblToonMeldingDag);
    form->addRow(QStringLiteral("Datum festiviteit:"), lblToonDag);
    form->addRow(QStringLiteral("Bevestigd op:"), lblToonBevestiging);
    form->addRow(QStringLiteral("Eindtijd bij ontheffing:"), lblToonEindtijd);
    form->addRow(QStringLiteral("Ontheffing sluitingstijden:"), lblToonSluiting);
    form->addRow(QStringLiteral("Artikel 4 ontheffing:"), lblToonArt4);
    auto* beschrijving = new QGroupBox(QStringLiteral("Beschrijving"), tsToon);
    auto* form2 = new QFormLayout(beschrijving);
    form2->addRow(QStringLiteral("Beschrijving:"), memToonBeschrijving);
    form2->addRow(QStringLiteral("Muziek:"), lblToonMuziek);
    form2->addRow(QStringLiteral("Artiest:"), lblToonArtiest);
    form2->addRow(QStringLiteral("Bezoekersaantal:"), lblToonBezoekers);
    form2->addRow(QStringLiteral("Maatregelen:"), memToonMaatregel);
    auto* advies = new QGroupBox(QStringLiteral("Advies en conclusie"), tsToon);
    auto* form3 = new QFormLayout(advies);
    form3->addRow(QStringLiteral("Datum advies:"), lblToonAdviesDD);
    form3->addRow(QStringLiteral("Advies:"), memToonAdvies);
    form3->addRow(QStringLiteral("Conclusie:"), lblToonConclusie);
    auto* layout = new QVBoxLayout(tsToon);
    layout->addWidget(data);
    layout->addWidget(beschrijving, 1);
    layout->addWidget(advies);
  }

  // The edit page.
  tsEdit = new QWidget;
  tsEdit->setObjectName(QStringLiteral("tsEdit"));
  txtRegistratieNummer = new QLineEdit(tsEdit);
  txtRegistratieNummer->setObjectName(QStringLiteral("txtRegistratieNummer"));
  memBeschrijving = Memo(tsEdit, "memBeschrijving", false);
  txtArtiest = new QLineEdit(tsEdit);
  txtArtiest->setObjectName(QStringLiteral("txtArtiest"));
  // The limits on the line edits equal the lengths Opslaan cuts to, so what the user can type
  // there is also what is stored. The multi-line fields have no such limit and are cut only on
  // saving.
  txtArtiest->setMaxLength(255);
  txtBezoekers = new QLineEdit(tsEdit);
  txtBezoekers->setObjectName(QStringLiteral("txtBezoekers"));
  // The upper bound fits in an int, so the conversion in Opslaan cannot overflow on typed input.
  // The field may still be left empty, which Opslaan stores as -1.
  txtBezoekers->setValidator(new QIntValidator(0, 999999999, txtBezoekers));
  memMaatregel = Memo(tsEdit, "memMaatregel", false);
  txtTijd = new QLineEdit(tsEdit);
  txtTijd->setObjectName(QStringLiteral("txtTijd"));
  txtTijd->setMaxLength(50);
  txtEindtijd = new QLineEdit(tsEdit);
  txtEindtijd->setObjectName(QStringLiteral("txtEindtijd"));
  txtEindtijd->setMaxLength(50);
  edtLengte = new QDoubleSpinBox(tsEdit);
  edtLengte->setObjectName(QStringLiteral("edtLengte"));
  // One decimal can be entered, but Opslaan rounds to whole days and LaadEdit reads whole days
  // back.
  edtLengte->setDecimals(1);
  edtLengte->setRange(0, 366);
  dtpMeldingDag = DatumVeld(tsEdit);
  dtpMeldingDag->setObjectName(QStringLiteral("dtpMeldingDag"));
  dtpDag = DatumVeld(tsEdit);
  dtpDag->setObjectName(QStringLiteral("dtpDag"));
  dtpBevestiging = new TDatumMetVinkje(tsEdit);
  dtpBevestiging->setObjectName(QStringLiteral("dtpBevestiging"));
  dtpAdviesDD = new TDatumMetVinkje(tsEdit);
  dtpAdviesDD->setObjectName(QStringLiteral("dtpAdviesDD"));
  lstMuziek = VinkLijst(MuziekKeuzes(), tsEdit);
  lstMuziek->setObjectName(QStringLiteral("lstMuziek"));
  lstMuziekSoort = VinkLijst(MuziekSoortKeuzes(), tsEdit);
  lstMuziekSoort->setObjectName(QStringLiteral("lstMuziekSoort"));
  cbxConclusie = new QComboBox(tsEdit);
  cbxConclusie->setObjectName(QStringLiteral("cbxConclusie"));
  // The positions carry meaning: LaadEdit, LeegEdit and Opslaan use 0 for positive, 1 for negative
  // and 2 for no conclusion. Reordering the items would change what is stored.
  cbxConclusie->addItems({QStringLiteral("Positief"), QStringLiteral("Negatief"), QStringLiteral("Geen conclusie")});
  txtAdvies = new QLineEdit(tsEdit);
  txtAdvies->setObjectName(QStringLiteral("txtAdvies"));
  txtAdvies->setMaxLength(255);
  chkOokSluiting = new QCheckBox(QStringLiteral("Ontheffing sluitingstijden"), tsEdit);
  chkOokSluiting->setObjectName(QStringLiteral("chkOokSluiting"));
  chkIsArt4 = new QCheckBox(QStringLiteral("Artikel 4 ontheffing"), tsEdit);
  chkIsArt4->setObjectName(QStringLiteral("chkIsArt4"));
  {
    auto* beschrijving = new QGroupBox(QStringLiteral("Beschrijving"), tsEdit);
    auto* form = new QFormLayout(beschrijving);
    form->addRow(QStringLiteral("Beschrijving:"), memBeschrijving);
    form->addRow(QStringLiteral("Muziek:"), lstMuziek);
    form->addRow(QStringLiteral("Muzieksoort:"), lstMuziekSoort);
    form->addRow(QStringLiteral("Artiest:"), txtArtiest);
    form->addRow(QStringLiteral("Bezoekersaantal:"), txtBezoekers);
    form->addRow(QStringLiteral("Maatregelen:"), memMaatregel);
    auto* data = new QGroupBox(QStringLiteral("Data"), tsEdit);
    auto* form2 = new QFormLayout(data);
    form2->addRow(QStringLiteral("Registratienummer:"), txtRegistratieNummer);
    form2->addRow(QStringLiteral("Datum melding:"), dtpMeldingDag);
    form2->addRow(QStringLiteral("Datum festiviteit:"), dtpDag);
    form2->addRow(QStringLiteral("Aantal dagen:"), edtLengte);
    form2->addRow(QStringLiteral("Duur van festiviteit:"), txtTijd);
    form2->addRow(QStringLiteral("Eindtijd bij ontheffing:"), txtEindtijd);
    form2->addRow(QStringLiteral("Bevestigd op:"), dtpBevestiging);
    form2->addRow(chkOokSluiting);
    form2->addRow(chkIsArt4);
    auto* advies = new QGroupBox(QStringLiteral("Advies en conclusie"), tsEdit);
    auto* form3 = new QFormLayout(advies);
    form3->addRow(QStringLiteral("Datum advies:"), dtpAdviesDD);
    form3->addRow(QStringLiteral("Advies:"), txtAdvies);
    form3->addRow(QStringLiteral("Conclusie:"), cbxConclusie);
    auto* layout = new QHBoxLayout(tsEdit);
    layout->addWidget(beschrijving, 1);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(data);
    rechts->addWidget(advies);
    rechts->addStretch();
    layout->addLayout(rechts);
  }
  pgcMelding->addWidget(tsToon);
  pgcMelding->addWidget(tsEdit);

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdAnnuleren = new QPushButton(QStringLiteral("Annuleren"), this);
  cmdAnnuleren->setObjectName(QStringLiteral("cmdAnnuleren"));
  // Keeps Enter from choosing Annuleren as an auto-default button.
  cmdAnnuleren->setAutoDefault(false);
  auto* knoppen = new QHBoxLayout;
  knoppen->addStretch();
  knoppen->addWidget(cmdOK);
  knoppen->addWidget(cmdAnnuleren);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pgcMelding, 1);
  layout->addLayout(knoppen);
  resize(760, 560);

  // Also fires when LeegEdit and LaadEdit fill the field, so OK follows the description during
  // loading too.
  connect(memBeschrijving, &QPlainTextEdit::textChanged, this, [this] { ZetOK(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdOKClick(); }); });
  connect(cmdAnnuleren, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Acts on the edit page only; the read-only page keeps the OK that ShowMelding enabled, even if
// the hidden description is empty. The page must therefore be switched before this is called.
void TfrmMelding::ZetOK() {
  if (pgcMelding->currentWidget() == tsEdit) cmdOK->setEnabled(!memBeschrijving->toPlainText().isEmpty());
}

// Puts each input of the edit page back to its starting value. The dialog object can be opened
// more than once, and without this the previous festivity's entries would show up in the next one.
void TfrmMelding::LeegEdit() {
  for (QLineEdit* veld : {txtRegistratieNummer, txtArtiest, txtTijd, txtEindtijd, txtAdvies}) veld->clear();
  memBeschrijving->clear();
  memMaatregel->clear();
  // A new festivity starts at 0 visitors, which differs from an empty field: 0 is stored as 0,
  // empty as -1.
  txtBezoekers->setText(QStringLiteral("0"));
  edtLengte->setValue(0);
  const QDate vandaag = DateTimeToQDate(Now());
  dtpMeldingDag->setDate(vandaag);
  dtpDag->setDate(vandaag);
  dtpBevestiging->Zet(0);
  dtpAdviesDD->Zet(0);
  ZetVinkjes(lstMuziekSoort, QList<bool>(MuziekSoortKeuzes().size(), false));
  ZetVinkjes(lstMuziek, {false, false, false});
  // Position 2 is "Geen conclusie", stored as 0.
  cbxConclusie->setCurrentIndex(2);
  chkOokSluiting->setChecked(false);
  chkIsArt4->setChecked(false);
}

// Clears both ids, because a case number left from an earlier opening does not belong to the new
// festivity. Returns the dialog's result code.
int TfrmMelding::NewMelding(int BedrijfID) {
  FEditType = etInsert;
  FBedrijfID = BedrijfID;
  FDagenRegelingID = -1;
  FZaaknr = -1;
  pgcMelding->setCurrentWidget(tsEdit);
  cmdAnnuleren->setVisible(true);
  LeegEdit();
  setWindowTitle(QStringLiteral("Nieuwe melding"));
  ZetOK();
  return exec();
}

// Reads the row of FDagenRegelingID into the edit page. Clearing first means that a row that no
// longer exists leaves an empty page, with FBedrijfID and FZaaknr still at the -1 set by
// EditMelding.
void TfrmMelding::LaadEdit() {
  LeegEdit();
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select * from dagenregeling where dagenregelingid = %d"), FDagenRegelingID));
  if (q->Eof()) return;
  FBedrijfID = FieldIntDef(*q, QStringLiteral("BEDRIJFNR"), -1);
  FZaaknr = FieldIntDef(*q, QStringLiteral("ZAAKNR"), -1);
  // Without a case the number stays empty, and FZaaknr at -1 makes Opslaan create the case on
  // saving.
  txtRegistratieNummer->setText(FZaaknr == -1 ? QString() : modDataParent->GetRegistratieNummer(FZaaknr));
  memBeschrijving->setPlainText(FieldText(*q, QStringLiteral("BESCHRIJVING")));
  txtArtiest->setText(FieldText(*q, QStringLiteral("ARTIEST")));
  const int bezoekers = FieldIntDef(*q, QStringLiteral("BEZOEKAANTAL"), -1);
  // A negative or absent count means unknown and is shown as an empty field, which Opslaan turns
  // into -1 again, so opening and saving does not make it 0.
  txtBezoekers->setText(bezoekers < 0 ? QString() : QString::number(bezoekers));
  memMaatregel->setPlainText(FieldText(*q, QStringLiteral("MAATREGEL")));
  txtAdvies->setText(FieldText(*q, QStringLiteral("ADVIES")));
  txtEindtijd->setText(FieldText(*q, QStringLiteral("EINDTIJD")));
  txtTijd->setText(FieldText(*q, QStringLiteral("TIJD")));
  edtLengte->setValue(FieldIntDef(*q, QStringLiteral("LENGTE"), 0));
  dtpMeldingDag->setDate(DateTimeToQDate(FieldDateTime(*q, QStringLiteral("MELDINGDAG"))));
  dtpDag->setDate(DateTimeToQDate(FieldDateTime(*q, QStringLiteral("DAG"))));
  ZetVinkjes(lstMuziek, MuziekVinkjes(FieldText(*q, QStringLiteral("MUZIEK"))));
  ZetVinkjes(lstMuziekSoort, MuziekSoortVinkjes(FieldText(*q, QStringLiteral("MUZIEKSOORT"))));
  dtpBevestiging->Zet(FieldDateTime(*q, QStringLiteral("BEVESTIGINGDD")));
  dtpAdviesDD->Zet(FieldDateTime(*q, QStringLiteral("ADVIESDD")));
  const int akkoord = FieldIntDef(*q, QStringLiteral("AKKOORD"), 0);
  // Turns the stored value into a position in the list: 0 becomes 2, 1 becomes 0 and everything
  // else, in practice the -1 that Opslaan writes, becomes 1.
  cbxConclusie->setCurrentIndex(akkoord == 0 ? 2 : akkoord == 1 ? 0 : 1);
  chkOokSluiting->setChecked(FieldIntDef(*q, QStringLiteral("OOKSLUITING"), 0) == 1);
  chkIsArt4->setChecked(FieldIntDef(*q, QStringLiteral("ISART4"), 0) == 1);
}

// The id has to be set before LaadEdit, which queries by it, and the title comes after, since it
// uses the loaded description. ZetOK goes last, so that OK reflects that description.
int TfrmMelding::EditMelding(int DagenRegelingID) {
  FEditType = etEdit;
  FDagenRegelingID = DagenRegelingID;
  FBedrijfID = -1;
  FZaaknr = -1;
  pgcMelding->setCurrentWidget(tsEdit);
  cmdAnnuleren->setVisible(true);
  LaadEdit();
  setWindowTitle(QStringLiteral("Melding ") + EersteRegel(memBeschrijving->toPlainText()));
  ZetOK();
  return exec();
}

// Fills the read-only page straight from the row and leaves the edit page alone. Annuleren is
// hidden because there is nothing to undo, and OK is enabled here since an earlier opening on the
// edit page may have left it disabled.
int TfrmMelding::ShowMelding(int DagenRegelingID) {
  FDagenRegelingID = DagenRegelingID;
  pgcMelding->setCurrentWidget(tsToon);
  cmdAnnuleren->setVisible(false);
  cmdOK->setEnabled(true);
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt(QStringLiteral("select * from dagenregeling where dagenregelingid = %d"), DagenRegelingID));
  if (!q->Eof()) {
    const QString beschrijving = FieldText(*q, QStringLiteral("BESCHRIJVING"));
    setWindowTitle(ZonderRegeleinden(EersteRegel(beschrijving)));
    memToonBeschrijving->setPlainText(beschrijving);
    const QString muziek = FieldText(*q, QStringLiteral("MUZIEK"));
    const QString soort = FieldText(*q, QStringLiteral("MUZIEKSOORT"));
    // Joins the two columns without a leading comma when only the kind is known: an empty MUZIEK
    // with "Pop" shows "Pop".
    lblToonMuziek->setText(muziek.isEmpty() ? soort : muziek + QStringLiteral(", ") + soort);
    lblToonArtiest->setText(FieldText(*q, QStringLiteral("ARTIEST")));
    lblToonBezoekers->setText(FieldText(*q, QStringLiteral("BEZOEKAANTAL")));
    const int zaak = FieldIntDef(*q, QStringLiteral("ZAAKNR"), -1);
    lblToonRegistratienummer->setText(zaak == -1 ? QString() : modDataParent->GetRegistratieNummer(zaak));
    memToonMaatregel->setPlainText(FieldText(*q, QStringLiteral("MAATREGEL")));
    memToonAdvies->setPlainText(FieldText(*q, QStringLiteral("ADVIES")));
    lblToonEindtijd->setText(FieldText(*q, QStringLiteral("EINDTIJD")));
    lblToonMeldingDag->setText(LangeDatum(FieldDateTime(*q, QStringLiteral("MELDINGDAG"))));
    const TDateTime dag = FieldDateTime(*q, QStringLiteral("DAG"));
    const int lengte = FieldIntDef(*q, QStringLiteral("LENGTE"), 0);
    const QString tijd = FieldText(*q, QStringLiteral("TIJD"));
    // A length of 0 or 1 is shown as a single date, followed by the duration text.
    lblToonDag->setText(lengte < 2 ? LangeDatum(dag) + QLatin1Char(' ') + tijd
                                   : LangeDatum(dag) + QStringLiteral(" - ") + LangeDatum(dag + lengte) +
                                         QLatin1Char(' ') + tijd);
    // Both dates may be absent; one that does not count is shown as "-" so that the user does not
    // see a day in 1899.
    for (auto [label, veld] : {std::pair{lblToonBevestiging, "BEVESTIGINGDD"}, std::pair{lblToonAdviesDD, "ADVIESDD"}}) {
      const TDateTime datum = FieldDateTime(*q, QLatin1String(veld));
      label->setText(IsDatum(datum) ? LangeDatum(datum) : QStringLiteral("-"));
    }
    const int akkoord = FieldIntDef(*q, QStringLiteral("AKKOORD"), 0);
    lblToonConclusie->setText(akkoord == 0   ? QStringLiteral("Nog geen besluit")
                              : akkoord == 1 ? QStringLiteral("Positief")
                                             : QStringLiteral("Negatief"));
    // Only a stored 1 counts as yes; an empty column is read as 0 and shows "nee".
    const auto janee = [](int Waarde) { return Waarde == 1 ? QStringLiteral("ja") : QStringLiteral("nee"); };
    lblToonSluiting->setText(janee(FieldIntDef(*q, QStringLiteral("OOKSLUITING"), 0)));
    lblToonArt4->setText(janee(FieldIntDef(*q, QStringLiteral("ISART4"), 0)));
  } else {
    setWindowTitle(QString());
  }
  return exec();
}

// On the read-only page this only closes the dialog. On the edit page done is reached only after a
// successful save; an exception leaves the dialog open with the input intact, so the user can try
// again.
void TfrmMelding::cmdOKClick() {
  if (pgcMelding->currentWidget() == tsEdit) {
    // ZetOK already disables the button for this, but the method is public and can be called
    // without it.
    if (memBeschrijving->toPlainText().isEmpty()) return;
    // Festivities are an administrator's, as the list read it; demoted on
    // another workstation while the dialog was open, the user stores nothing.
    ControleerBeheerder();
    // The case and the festivity are stored together or not at all; undone,
    // the case made for it is no longer there to link to.
    const int zaak = FZaaknr;
    try {
      CommitAsOneUnit(*ZavDatabase, [this] { Opslaan(); });
    } catch (...) {
      FZaaknr = zaak;
      throw;
    }
  }
  done(mrOk);
}

// Inserts the case for a festivity and returns its id. The id is drawn from the generator
// beforehand, so the caller can link to it without a query. Nummer must already be escaped, and
// Aanvraag and Advies must be complete SQL values, because they go into the statement without
// quotes. FBedrijfID has to be set, as the subject is derived from it.
int TfrmMelding::MaakZaak(const QString& Nummer, int Akkoord, const QString& Aanvraag, const QString& Advies) {
  const int zaak = ZavDatabase->GetAnyID(QStringLiteral("GEN_ZAAKID"));
  const int subject = modData->GetSubjectIDFromBedrijfID(FBedrijfID);
  int proces = modDataParent->GetProcesID(subject, kFestiviteit, 0, true);
  // A company's first festivity has no process to hang the case on yet, so one is registered here,
  // within the same unit of work as the case.
  if (proces == -1)
    proces = modData->InsertProces(true, subject, modDataParent->Gebruikernummer(), kFestiviteit, false, 0, true);
  // Without a conclusion the decision text stays empty; 1 gives the approving text and the
  // remaining value -1 the refusing one.
  const QString besluit = Akkoord == 0   ? QString()
                          : Akkoord == 1 ? QStringLiteral("melding festiviteit akkoord")
                                         : QStringLiteral("melding festiviteit niet akkoord");
  // The application date also serves as start term, and the advice date as both end term and
  // decision date. Without advice the latter two are NULL.
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("insert into zaak(zaakid, subjectnr, procesnr, produkttypenr, registratienummer, gebruikernr, "
                         "besluit, redenaanvraag, aanvraagdd, starttermijn, eindtermijn, besluitdd) values (%d, %d, %d, "
                         "%d, '%s', %d, '%s', '%s', %s, %s, %s, %s)"),
          zaak, subject, proces, kFestiviteit, Nummer, modDataParent->Gebruikernummer(), besluit,
          QStringLiteral("nieuwe melding"), Aanvraag, Aanvraag, Advies, Advies));
  return zaak;
}

// Turns all input into SQL values first and then writes the case before the festivity, since the
// festivity row needs the case id. Must run inside CommitAsOneUnit, as it does up to three
// separate writes and undoes nothing itself. It changes FZaaknr, which cmdOKClick puts back after
// a failure.
void TfrmMelding::Opslaan() {
  const QString nummer = SqlEscape(txtRegistratieNummer->text());
  const QString beschrijving = SqlEscape(memBeschrijving->toPlainText(), 255);
  const QString tijd = SqlEscape(txtTijd->text(), 50);
  const QString eindtijd = SqlEscape(txtEindtijd->text(), 50);
  // Rounds to the nearest whole day with halves going up: 2.5 is stored as 3 and 0.4 as 0.
  const int lengte = static_cast<int>(std::lround(edtLengte->value()));
  const QString dag = SqlDateTimeLiteral(kDialect, QDateToDateTime(dtpDag->date()));
  const QString meldingDag = SqlDateTimeLiteral(kDialect, QDateToDateTime(dtpMeldingDag->date()));
  bool isGetal = false;
  int bezoekers = txtBezoekers->text().trimmed().toInt(&isGetal);
  // -1 marks an unknown count and keeps an empty field apart from a real 0.
  if (!isGetal) bezoekers = -1;
  const QString muziek = SqlEscape(Aangevinkt(lstMuziek), 255);
  const QString muziekSoort = SqlEscape(Aangevinkt(lstMuziekSoort), 255);
  const QString artiest = SqlEscape(txtArtiest->text(), 255);
  const QString maatregel = SqlEscape(memMaatregel->toPlainText(), 1024);
  // The reverse of the mapping in LaadEdit: position 0 gives 1, position 1 gives -1 and "Geen
  // conclusie" gives 0. The two must stay each other's inverse, or opening and saving would alter
  // the conclusion.
  const int akkoord = cbxConclusie->currentIndex() == 0 ? 1 : cbxConclusie->currentIndex() == 1 ? -1 : 0;
  // An unticked advice date is no advice yet: nothing is stored, and the
  // case gets no end term or decision date from it.
  const QString adviesDD = SqlDateTimeOrNull(kDialect, dtpAdviesDD->Waarde());
  const QString advies = SqlEscape(txtAdvies->text(), 255);
  const int ookSluiting = chkOokSluiting->isChecked() ? 1 : 0;
  const int isArt4 = chkIsArt4->isChecked() ? 1 : 0;

  if (FEditType == etInsert) {
    // An empty number is no number: looking it up would link any case
    // that happens to have none.
    FZaaknr = txtRegistratieNummer->text().trimmed().isEmpty() ? -1 : modDataParent->GetZaakID(nummer);
    // A number that belongs to an existing case links the festivity to that case; an unknown or
    // empty one gets a new case carrying the number as typed.
    if (FZaaknr == -1) FZaaknr = MaakZaak(nummer, akkoord, meldingDag, adviesDD);
    // The row's id comes from the generator inside the statement itself, as nothing here needs it
    // afterwards. The dates stand without quotes because they are complete literals or NULL, and
    // the values must keep the order of the column list.
    ZavDatabase->ExecuteSQLStatement(
        QStringLiteral("INSERT INTO DAGENREGELING (DAGENREGELINGID, BEDRIJFNR, DAG, EINDTIJD, BESCHRIJVING, TIJD, "
                       "LENGTE, MELDINGDAG, BEZOEKAANTAL, MUZIEK, MUZIEKSOORT, ARTIEST, MAATREGEL, AKKOORD, ADVIESDD, "
                       "ADVIES, ZAAKNR, OOKSLUITING, ISART4) VALUES ") +
        Fmt(QStringLiteral("(%s, %d, %s, '%s', '%s', '%s', %d, %s, %d, '%s', '%s', '%s', '%s', %d, %s, '%s', %d, %d, %d)"),
            SqlNextIdExpr(QStringLiteral("GEN_DAGENREGELINGID"), 1, kDialect), FBedrijfID, dag, eindtijd,
            beschrijving, tijd, lengte, meldingDag, bezoekers, muziek, muziekSoort, artiest, maatregel, akkoord,
            adviesDD, advies, FZaaknr, ookSluiting, isArt4));
  } else {
    // A festivity that was stored without a case gets one on its first change.
    if (FZaaknr == -1) FZaaknr = MaakZaak(nummer, akkoord, meldingDag, adviesDD);
    // The number lives in the case, not in the festivity, so a changed number is written there.
    // For a case just made above this writes the same number again.
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("UPDATE ZAAK SET REGISTRATIENUMMER = '%s' WHERE ZAAKID = %d"), nummer, FZaaknr));
    // The company is left out, since a change does not move a festivity to another one. The case
    // number is included because the case may have been made only just now.
    ZavDatabase->ExecuteSQLStatement(
        Fmt(QStringLiteral("UPDATE DAGENREGELING SET DAG = %s, EINDTIJD='%s', BESCHRIJVING = '%s', TIJD = '%s', "
                           "LENGTE = %d, "),
            dag, eindtijd, beschrijving, tijd, lengte) +
        Fmt(QStringLiteral("MELDINGDAG = %s, BEZOEKAANTAL = %d, MUZIEK = '%s', MUZIEKSOORT = '%s', ARTIEST = '%s', "),
            meldingDag, bezoekers, muziek, muziekSoort, artiest) +
        Fmt(QStringLiteral("MAATREGEL = '%s', AKKOORD = %d, ADVIESDD = %s, ADVIES = '%s', ZAAKNR = %d, "
                           "OOKSLUITING = %d, ISART4 = %d WHERE DAGENREGELINGID = %d"),
            maatregel, akkoord, adviesDD, advies, FZaaknr, ookSluiting, isArt4, FDagenRegelingID));
  }
}
