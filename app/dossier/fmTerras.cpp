/*
 * Edits one terrace at a time through a borrowed TTerrasObject. SetCurrentTerrasObject first
 * writes the form back to the object it leaves, then only stores the new pointer;
 * ReadFromTerrasObject must follow to show the new one. Clear lets go of the object without
 * writing. Sizes are whole hundredths in the object and decimals on screen, and the season's dates
 * carry only a day and a month that matter.
 */
#include "fmTerras.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "uNumEdit.h"

namespace {

// The maximum length also cuts texts set from code, so a longer stored value would be shortened
// here.
QLineEdit* Edit(QWidget* parent, const QString& name, int maxLength) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setMaxLength(maxLength);
  return edit;
}

QCheckBox* Box(QWidget* parent, const QString& name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  return box;
}

TQvNumEdit* Num(QWidget* parent, const QString& name) {
  auto* edit = new TQvNumEdit(parent);
  edit->setObjectName(name);
  return edit;
}

// Takes the pointers by reference, so one call creates two widgets and fills two members. The day
// box allows 1 to 31 for any month; SeizoenDatum corrects the day when it is read.
void Seizoen(QSpinBox*& dag, QComboBox*& maand, QWidget* parent, const QString& dagNaam, const QString& maandNaam,
             int beginDag) {
  dag = new QSpinBox(parent);
  dag->setObjectName(dagNaam);
  dag->setRange(1, 31);
  dag->setValue(beginDag);
  maand = new QComboBox(parent);
  maand->setObjectName(maandNaam);
  // The Dutch month names, whatever the machine's language.
  maand->addItems(DutchFormatSettings().LongMonthNames);
}

// The date in 2000 of the month chosen and the day, lowered to the month's
// last day (2000 is a leap year, so 29 February stays possible).
TDateTime SeizoenDatum(const QSpinBox* dag, const QComboBox* maand) {
  // No chosen month (-1) counts as January. Index 1 with day 31 gives month 2 and the smaller of
  // 31 and 29, so 29 February.
  const int m = std::max(0, maand->currentIndex()) + 1;
  return EncodeDate(2000, m, std::min(dag->value(), DaysInMonth(2000, m)));
}

// The year is dropped here, so a date in any year reads back as the same day in 2000.
void ZetSeizoen(QSpinBox* dag, QComboBox* maand, TDateTime Value) {
  int y, m, d;
  DecodeDate(Value, y, m, d);
  maand->setCurrentIndex(m - 1);
  dag->setValue(d);
}

// Rounds because decimals are not exact in binary: 4.35 * 100 is slightly below 435 and a plain
// cast would give 434.
int Honderdsten(const TQvNumEdit* edit) { return static_cast<int>(RoundHalfAwayFromZero(edit->Value() * 100)); }

}  // namespace

TsfmTerras::TsfmTerras(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmTerras1"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  gbxTerras = new QGroupBox(QStringLiteral("Terras"), this);
  outer->addWidget(gbxTerras);
  auto* grid = new QGridLayout(gbxTerras);
  lblBeschrijving = new QLabel(QStringLiteral("Beschrijving"), gbxTerras);
  txtBeschrijving = Edit(gbxTerras, QStringLiteral("txtBeschrijving"), 100);
  txtLigging = Edit(gbxTerras, QStringLiteral("txtLigging"), 255);
  numLengte = Num(gbxTerras, QStringLiteral("numLengte"));
  numBreedte = Num(gbxTerras, QStringLiteral("numBreedte"));
  lblOppervlakte = new QLabel(QStringLiteral("Oppervlakte"), gbxTerras);
  numOppervlakte = Num(gbxTerras, QStringLiteral("numOppervlakte"));
  Seizoen(txtDagVan, cbxMaandVan, gbxTerras, QStringLiteral("txtDagVan"), QStringLiteral("cbxMaandVan"), 1);
  Seizoen(txtDagTot, cbxMaandTot, gbxTerras, QStringLiteral("txtDagTot"), QStringLiteral("cbxMaandTot"), 31);
  txtAfmeting = Edit(gbxTerras, QStringLiteral("txtAfmeting"), 100);
  chkInpandigTerras = Box(gbxTerras, QStringLiteral("chkInpandigTerras"), QStringLiteral("Inpandig terras"));
  chkInpandigTerras->setToolTip(QStringLiteral("Binnenpleintje"));
  chkTerrasSchotten = Box(gbxTerras, QStringLiteral("chkTerrasSchotten"), QStringLiteral("Terrasschotten"));
  chkParasols = Box(gbxTerras, QStringLiteral("chkParasols"), QStringLiteral("Parasols"));
  chkEilandTerras = Box(gbxTerras, QStringLiteral("chkEilandTerras"), QStringLiteral("Eilandterras"));
  chkDrijvendTerras = Box(gbxTerras, QStringLiteral("chkDrijvendTerras"), QStringLiteral("Drijvend terras"));
  chkWinterTerras = Box(gbxTerras, QStringLiteral("chkWinterTerras"), QStringLiteral("Winterterras"));
  chkLuifels = Box(gbxTerras, QStringLiteral("chkLuifels"), QStringLiteral("Luifels"));
  chkOpenbareWeg = Box(gbxTerras, QStringLiteral("chkOpenbareWeg"), QStringLiteral("Openbare weg"));
  chkOverig = Box(gbxTerras, QStringLiteral("chkOverig"), QStringLiteral("Overig :"));
  txtOverig = Edit(gbxTerras, QStringLiteral("txtOverig"), 50);
  chkVergunning = Box(gbxTerras, QStringLiteral("chkVergunning"), QStringLiteral("Vergunning"));
  chkVergunning->setToolTip(QStringLiteral("Er is een vergunning voor dit terras"));

  grid->addWidget(lblBeschrijving, 0, 0);
  grid->addWidget(txtBeschrijving, 0, 1, 1, 5);
  grid->addWidget(new QLabel(QStringLiteral("Ligging"), gbxTerras), 1, 0);
  grid->addWidget(txtLigging, 1, 1, 1, 5);
  grid->addWidget(new QLabel(QStringLiteral("Lengte"), gbxTerras), 2, 0);
  grid->addWidget(numLengte, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Breedte"), gbxTerras), 2, 2);
  grid->addWidget(numBreedte, 2, 3);
  grid->addWidget(lblOppervlakte, 2, 4);
  grid->addWidget(numOppervlakte, 2, 5);
  auto* seizoen = new QHBoxLayout;
  seizoen->addWidget(new QLabel(QStringLiteral("Open van "), gbxTerras));
  seizoen->addWidget(txtDagVan);
  seizoen->addWidget(cbxMaandVan);
  seizoen->addWidget(new QLabel(QStringLiteral("tot"), gbxTerras));
  seizoen->addWidget(txtDagTot);
  seizoen->addWidget(cbxMaandTot);
  seizoen->addStretch(1);
  grid->addLayout(seizoen, 3, 0, 1, 6);
  grid->addWidget(new QLabel(QStringLiteral("Afmeting"), gbxTerras), 4, 0);
  grid->addWidget(txtAfmeting, 4, 1, 1, 5);
  const QList<QCheckBox*> boxes{chkInpandigTerras, chkTerrasSchotten, chkParasols, chkEilandTerras,
                                chkDrijvendTerras, chkWinterTerras,   chkLuifels,  chkOpenbareWeg};
  // Three boxes to a row, each two columns wide. The eighth (i = 7) lands in row 7 at column 2,
  // which leaves columns 4 and 5 of that row for the "Overig" box and its text.
  for (int i = 0; i < boxes.size(); ++i) grid->addWidget(boxes[i], 5 + i / 3, (i % 3) * 2, 1, 2);
  grid->addWidget(chkOverig, 7, 4);
  grid->addWidget(txtOverig, 7, 5);
  grid->addWidget(chkVergunning, 8, 0, 1, 2);

  // Leaving the edit is noticed through eventFilter, so no subclass of QLineEdit is needed.
  txtBeschrijving->installEventFilter(this);
  numLengte->OnChange = [this](QObject*) { numLengteBreedteChange(); };
  numBreedte->OnChange = [this](QObject*) { numLengteBreedteChange(); };
  connect(chkOverig, &QCheckBox::clicked, this, [this] { chkOverigClick(); });
  txtOverig->setEnabled(false);
}

// Only listens: the event is passed on, so the edit still handles its own loss of focus.
bool TsfmTerras::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtBeschrijving && event->type() == QEvent::FocusOut) txtBeschrijvingExit();
  return QWidget::eventFilter(watched, event);
}

// Needs positions from a finished layout. Before that the edits stand at x = 0, and the tests on
// x() keep the long captions then.
void TsfmTerras::Initialize() {
  // Short captions where the long ones would run into their edits.
  const QFontMetrics fm(lblBeschrijving->font());
  // The room for a caption is the distance from the label's left edge to that of its edit.
  if (fm.horizontalAdvance(lblBeschrijving->text()) > txtBeschrijving->x() - lblBeschrijving->x() &&
      txtBeschrijving->x() > 0)
    lblBeschrijving->setText(QStringLiteral("Beschrijv."));
  if (fm.horizontalAdvance(lblOppervlakte->text()) > numOppervlakte->x() - lblOppervlakte->x() &&
      numOppervlakte->x() > 0)
    lblOppervlakte->setText(QStringLiteral("Opp."));
}

// The order must match that of the overload below, as values are paired by index: 0 is parasols in
// both, 7 the public road. Changing one list alone would silently swap characteristics.
std::array<QCheckBox*, 8> TsfmTerras::Kenmerken() const {
  return {chkParasols,       chkTerrasSchotten, chkInpandigTerras, chkEilandTerras,
          chkDrijvendTerras, chkWinterTerras,   chkLuifels,        chkOpenbareWeg};
}

// Returns addresses inside the object, so the same list serves for reading and writing; they are
// valid only as long as the object lives.
std::array<int*, 8> TsfmTerras::Kenmerken(TTerrasObject* o) {
  return {&o->Parasols,       &o->TerrasSchotten, &o->InpandigTerras, &o->EilandTerras,
          &o->DrijvendTerras, &o->WinterTerras,   &o->Luifels,        &o->OpenbareWeg};
}

void TsfmTerras::Clear() {
  // Comes first so that nothing that happens while the fields are emptied can reach the old
  // object.
  FCurrentTerrasObject = nullptr;
  txtBeschrijving->clear();
  txtAfmeting->clear();
  txtLigging->clear();
  SetLengte(0);
  SetBreedte(0);
  SetOppervlakte(0);
  for (QCheckBox* box : Kenmerken()) box->setChecked(false);
  SetOverig(QString());
  int y, m, d;
  DecodeDate(Date(), y, m, d);
  // Gives a season of the whole year; which year is used makes no difference, as ZetSeizoen keeps
  // only day and month.
  SetOpenVan(EncodeDate(y, 1, 1));
  SetOpenTot(EncodeDate(y, 12, 31));
}

void TsfmTerras::SetCurrentTerrasObject(TTerrasObject* Value) {
  // Keeps the user's edits when another terrace is chosen. The old object must still exist at this
  // point; before deleting the current one, call Clear.
  if (FCurrentTerrasObject) WriteToTerrasObject();
  FCurrentTerrasObject = Value;
}

void TsfmTerras::ReadFromTerrasObject() {
  TTerrasObject* o = FCurrentTerrasObject;
  if (!o) return;
  // The number goes before the description, because SetBeschrijving builds the group title from
  // FNummer.
  SetNummer(o->Nummer);
  SetBeschrijving(o->Beschrijving);
  txtAfmeting->setText(o->Afmeting);
  txtLigging->setText(o->Ligging);
  SetLengte(o->Lengte);
  SetBreedte(o->Breedte);
  // Set after length and width, so the stored area stands even if setting those two recalculates
  // it.
  SetOppervlakte(o->Oppervlakte);
  SetOpenVan(o->OpenVan);
  SetOpenTot(o->OpenTot);
  const auto boxes = Kenmerken();
  const auto values = Kenmerken(o);
  // Only the value 1 counts as checked; any other number shows as unchecked and is written back as
  // 0.
  for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setChecked(*values[i] == 1);
  SetOverig(o->Overig);
  SetHeeftVergunning(o->HeeftVergunning);
  SetVergunningZichtbaar(o->VergunningZichtbaar);
}

// Copies everything back except Nummer, which the form shows but does not let the user change.
void TsfmTerras::WriteToTerrasObject() {
  TTerrasObject* o = FCurrentTerrasObject;
  if (!o) return;
  o->Beschrijving = Beschrijving();
  o->Afmeting = txtAfmeting->text();
  o->Ligging = txtLigging->text();
  o->Lengte = Lengte();
  o->Breedte = Breedte();
  o->Oppervlakte = Oppervlakte();
  o->OpenVan = OpenVan();
  o->OpenTot = OpenTot();
  const auto boxes = Kenmerken();
  const auto values = Kenmerken(o);
  for (size_t i = 0; i < boxes.size(); ++i) *values[i] = boxes[i]->isChecked() ? 1 : 0;
  o->Overig = Overig();
  o->HeeftVergunning = HeeftVergunning();
  o->VergunningZichtbaar = VergunningZichtbaar();
}

void TsfmTerras::SetNummer(int Value) {
  FNummer = Value;
  gbxTerras->setTitle(QStringLiteral("Terras ") + QString::number(Value));
}

QString TsfmTerras::Beschrijving() const { return txtBeschrijving->text(); }

void TsfmTerras::SetBeschrijving(const QString& Value) {
  txtBeschrijving->setText(Value);
  // Replaces the title set by SetNummer: number 2 with the description "Voor" gives "Terras 2,
  // Voor".
  gbxTerras->setTitle(Fmt(QStringLiteral("Terras %d, %s"), FNummer, Value));
}

int TsfmTerras::Lengte() const { return Honderdsten(numLengte); }
// A stored 250 is shown as 2.5, and Lengte turns that into 250 again. Width and area work the same
// way.
void TsfmTerras::SetLengte(int Value) { numLengte->SetValue(Value / 100.0); }
int TsfmTerras::Breedte() const { return Honderdsten(numBreedte); }
void TsfmTerras::SetBreedte(int Value) { numBreedte->SetValue(Value / 100.0); }
int TsfmTerras::Oppervlakte() const { return Honderdsten(numOppervlakte); }
void TsfmTerras::SetOppervlakte(int Value) { numOppervlakte->SetValue(Value / 100.0); }

TDateTime TsfmTerras::OpenVan() const { return SeizoenDatum(txtDagVan, cbxMaandVan); }
void TsfmTerras::SetOpenVan(TDateTime Value) { ZetSeizoen(txtDagVan, cbxMaandVan, Value); }
TDateTime TsfmTerras::OpenTot() const { return SeizoenDatum(txtDagTot, cbxMaandTot); }
void TsfmTerras::SetOpenTot(TDateTime Value) { ZetSeizoen(txtDagTot, cbxMaandTot, Value); }

// With the box off the text is withheld, though it stays in the edit, so writing then stores an
// empty text.
QString TsfmTerras::Overig() const { return chkOverig->isChecked() ? txtOverig->text() : QString(); }

void TsfmTerras::SetOverig(const QString& Value) {
  txtOverig->setText(Value);
  chkOverig->setChecked(!Value.isEmpty());
  // Called by hand because setChecked does not emit clicked; without it the edit would keep its
  // old enabled state.
  chkOverigClick();
}

bool TsfmTerras::HeeftVergunning() const { return chkVergunning->isChecked(); }
void TsfmTerras::SetHeeftVergunning(bool Value) { chkVergunning->setChecked(Value); }
// Tests isHidden rather than isVisible, which is also false while a parent is not on screen.
// Writing the object back from a form that is out of view would then lose the setting.
bool TsfmTerras::VergunningZichtbaar() const { return !chkVergunning->isHidden(); }
void TsfmTerras::SetVergunningZichtbaar(bool Value) { chkVergunning->setVisible(Value); }

void TsfmTerras::txtBeschrijvingExit() {
  gbxTerras->setTitle(Fmt(QStringLiteral("Terras %d, %s"), FNummer, txtBeschrijving->text()));
  // Stored at once, before the callback runs, so a listener that reads the object already finds
  // the new description.
  if (FCurrentTerrasObject) FCurrentTerrasObject->Beschrijving = txtBeschrijving->text();
  if (OnChangeBeschrijving) OnChangeBeschrijving(this);
}

// Overwrites an area typed by hand as soon as either side changes: 2.5 by 4 gives 10.
void TsfmTerras::numLengteBreedteChange() { numOppervlakte->SetValue(numLengte->Value() * numBreedte->Value()); }

void TsfmTerras::chkOverigClick() { txtOverig->setEnabled(chkOverig->isChecked()); }
