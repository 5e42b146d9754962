/*
 * Keeps a floor area and an air capacity in step: a change in either edit recalculates the other,
 * and choosing another time unit recalculates the capacity from the area. Both directions write
 * through SetWithoutHandler, so one calculation does not start the opposite one. The registration
 * at the end puts a function in the shell's screen registry that shows the single global window.
 * It reads the global pointer at each call, so the window may be made after registering.
 */
#include "uRekenHulpLuchtVerversing.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "uNotify.h"
#include "uNumEdit.h"
#include "uShellServices.h"
#include "uZavUtilControls.h"

TfrmRekenHulpLuchtVerversing* frmRekenHulpLuchtVerversing = nullptr;

namespace {

// Sets one edit from the other with the target's change handler detached,
// so the two do not set each other in a loop; attached again after, also
// after an error.
void SetWithoutHandler(TQvNumEdit* Edit, double Value) {
  TNotifyEvent handler = std::move(Edit->OnChange);
  // Moving from the handler does not promise to leave it empty, so it is cleared explicitly before
  // the value is set.
  Edit->OnChange = nullptr;
  const auto attach = qScopeGuard([&] { Edit->OnChange = std::move(handler); });
  Edit->SetValue(Value);
}

}  // namespace

TfrmRekenHulpLuchtVerversing::TfrmRekenHulpLuchtVerversing(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("frmRekenHulpLuchtVerversing"));
  setWindowTitle(QStringLiteral("Rekenhulp luchtverversingscapaciteit"));
  setProperty("helpContext", kHelpContext);
  auto* layout = new QVBoxLayout(this);
  lblinformatie = new QLabel(
      QStringLiteral("Een horecalokaliteit is voorzien van een rechtsreeks met de buitenlucht in verbinding staande goed "
                     "werkende mechanische ventilatie-inrichting met een luchtverversingscapaciteit van 0,0038 m³/s "
                     "per m² vloeroppervlakte."),
      this);
  lblinformatie->setObjectName(QStringLiteral("lblinformatie"));
  lblinformatie->setWordWrap(true);
  layout->addWidget(lblinformatie);

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  numOppervlakte = new TQvNumEdit(this);
  numOppervlakte->setObjectName(QStringLiteral("numOppervlakte"));
  numCapaciteit = new TQvNumEdit(this);
  numCapaciteit->setObjectName(QStringLiteral("numCapaciteit"));
  cbxTijdeenheid = new QComboBox(this);
  cbxTijdeenheid->setObjectName(QStringLiteral("cbxTijdeenheid"));
  cbxTijdeenheid->addItems({QStringLiteral("per seconde"), QStringLiteral("per minuut"), QStringLiteral("per uur")});
  cbxTijdeenheid->setCurrentIndex(0);
  grid->addWidget(new QLabel(QStringLiteral("Vloeroppervlakte"), this), 0, 0);
  grid->addWidget(numOppervlakte, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("m²"), this), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Capaciteit"), this), 1, 0);
  grid->addWidget(numCapaciteit, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("m³"), this), 1, 2);
  grid->addWidget(cbxTijdeenheid, 1, 3);
  layout->addStretch(1);
  resize(420, 170);

  // Attached last, so that filling the combo box and choosing its first entry above calculate
  // nothing.
  numOppervlakte->OnChange = [this](QObject*) { RunHandler([this] { numOppervlakteChange(); }); };
  numCapaciteit->OnChange = [this](QObject*) { RunHandler([this] { numCapaciteitChange(); }); };
  // A new unit keeps the area and converts the capacity: 100 m² gives 0.38 per second, 22.8 per
  // minute and 1368 per hour.
  connect(cbxTijdeenheid, &QComboBox::currentIndexChanged, this,
          [this] { RunHandler([this] { numOppervlakteChange(); }); });
}

double TfrmRekenHulpLuchtVerversing::GetTijdFactor() const {
  // The case numbers follow the order in which the constructor adds the units, so the two must
  // change together.
  switch (cbxTijdeenheid->currentIndex()) {
    case 1:
      return 60;
    case 2:
      return 3600;
    default:
      return 1;
  }
}

void TfrmRekenHulpLuchtVerversing::numOppervlakteChange() {
  SetWithoutHandler(numCapaciteit, GetTijdFactor() * kCapaciteitPerM2 * numOppervlakte->Value());
}

void TfrmRekenHulpLuchtVerversing::numCapaciteitChange() {
  // The divisor is at least 0.0038 and so never zero; 22.8 per minute gives 22.8 / (60 * 0.0038) =
  // 100 m².
  SetWithoutHandler(numOppervlakte, numCapaciteit->Value() / (GetTijdFactor() * kCapaciteitPerM2));
}

void RegisterRekenHulpLuchtVerversing() {
  ShellServices().Screens[TShellScreen::RekenHulpLuchtVerversing] = [](const TShellScreenParams&) {
    if (!frmRekenHulpLuchtVerversing) {
      ShowInformation(kNogNietBeschikbaar);
      return int(mrCancel);
    }
    PlaceAtMouse(frmRekenHulpLuchtVerversing);
    frmRekenHulpLuchtVerversing->show();
    // The window may already be open behind others, where show() alone would change nothing.
    frmRekenHulpLuchtVerversing->raise();
    // show() does not wait, so this result only says that the window was shown, not that the user
    // finished with it.
    return int(mrOk);
  };
}

void UnregisterRekenHulpLuchtVerversing() { ShellServices().Screens.erase(TShellScreen::RekenHulpLuchtVerversing); }
