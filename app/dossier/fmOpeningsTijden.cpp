/*
 * Edits the opening hours of one day: a check box for the day, two from-to periods and, for
 * Sunday, a box for shopping Sundays. SetChecked is the central switch: ticking by the user or by
 * code ends there, and it enables or disables the time fields. It reads the flag stored by
 * Initialize, so call Initialize first and SetChecked after it. The time edits remember whether
 * they were left with unreadable text, which dtpVan1Exit uses to reset the first time.
 */
#include "fmOpeningsTijden.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLineEdit>

TDagTijdEdit::TDagTijdEdit(QWidget* parent) : QTimeEdit(parent) {
  setDisplayFormat(QStringLiteral("HH:mm"));
}

void TDagTijdEdit::focusOutEvent(QFocusEvent* event) {
  // Read before the base class puts its last valid value back.
  FLeftUnreadable = !QTime::fromString(lineEdit()->text().trimmed(), displayFormat()).isValid();
  QTimeEdit::focusOutEvent(event);
  // Called after the base class, so the handler sees the final value and what it sets isn't
  // overwritten.
  if (OnExit) OnExit();
}

TDateTime TijdVan(const QTimeEdit* Edit) {
  const QTime t = Edit->time();
  return EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

void ZetTijd(QTimeEdit* Edit, TDateTime Value) {
  int h, m, s, ms;
  // Only the time of day is used, so a date in Value has no effect on the edit.
  DecodeTime(TimeOf(Value), h, m, s, ms);
  Edit->setTime(QTime(h, m, s, ms));
}

QString DagNaam(int Nummer) {
  static const char* const kNamen[] = {"Zondag",    "Maandag", "Dinsdag", "Woensdag",
                                       "Donderdag", "Vrijdag", "Zaterdag"};
  // Days count from 1, which is Sunday, to 7, Saturday. Other numbers give an empty text, which
  // SetNummer uses as its check.
  if (Nummer < 1 || Nummer > 7) return QString();
  return QString::fromLatin1(kNamen[Nummer - 1]);
}

TsfmOpeningsTijden::TsfmOpeningsTijden(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("sfmOpeningsTijden"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(2, 2, 2, 2);
  cbxDag = new QCheckBox(this);
  cbxDag->setObjectName(QStringLiteral("cbxDag"));
  cbxDag->setMinimumWidth(90);
  auto tijd = [this](const QString& naam) {
    auto* edit = new TDagTijdEdit(this);
    edit->setObjectName(naam);
    return edit;
  };
  lblVan1 = new QLabel(QStringLiteral("van"), this);
  dtpVan1 = tijd(QStringLiteral("dtpVan1"));
  lblTot1 = new QLabel(QStringLiteral("tot"), this);
  dtpTot1 = tijd(QStringLiteral("dtpTot1"));
  lblVan2 = new QLabel(QStringLiteral("van"), this);
  dtpVan2 = tijd(QStringLiteral("dtpVan2"));
  lblTot2 = new QLabel(QStringLiteral("tot"), this);
  dtpTot2 = tijd(QStringLiteral("dtpTot2"));
  chkAlleenKoopZondag = new QCheckBox(QStringLiteral("Alleen op koopzondag"), this);
  chkAlleenKoopZondag->setObjectName(QStringLiteral("chkAlleenKoopZondag"));
  int col = 0;
  for (QWidget* w : {static_cast<QWidget*>(cbxDag), static_cast<QWidget*>(lblVan1), static_cast<QWidget*>(dtpVan1),
                     static_cast<QWidget*>(lblTot1), static_cast<QWidget*>(dtpTot1), static_cast<QWidget*>(lblVan2),
                     static_cast<QWidget*>(dtpVan2), static_cast<QWidget*>(lblTot2), static_cast<QWidget*>(dtpTot2),
                     static_cast<QWidget*>(chkAlleenKoopZondag)})
    grid->addWidget(w, 0, col++);
  // After the ten widgets col is 10, an empty column that takes the spare width and keeps the row
  // to the left.
  grid->setColumnStretch(col, 1);
  // The clicked signal comes from the user only, so the setChecked call in SetChecked doesn't lead
  // back here.
  connect(cbxDag, &QCheckBox::clicked, this, [this] { cbxDagClick(); });
  dtpVan1->OnExit = [this] { dtpVan1Exit(); };
  chkAlleenKoopZondag->setVisible(false);
  SetChecked(false);
}

void TsfmOpeningsTijden::Initialize(bool HeeftInkijk) {
  // Stored only; the fields follow at the next SetChecked.
  FInkijk = HeeftInkijk;
  for (TDagTijdEdit* edit : {dtpVan1, dtpTot1, dtpVan2, dtpTot2}) edit->setTime(QTime(0, 0));
  QFont f = font();
  f.setBold(false);
  f.setItalic(false);
  f.setUnderline(false);
  setFont(f);
  dtpVan1->setVisible(true);
}

void TsfmOpeningsTijden::SetNummer(int Value) {
  FNummer = Value;
  UpdateKoopZondag();
  // For a number outside 1 to 7 the check box keeps its previous caption.
  if (!DagNaam(Value).isEmpty()) cbxDag->setText(DagNaam(Value));
}

void TsfmOpeningsTijden::SetIsTerras(bool Value) {
  FIsTerras = Value;
  // Both setters refresh the box, so day number and terrace flag can be set in either order.
  UpdateKoopZondag();
}

void TsfmOpeningsTijden::UpdateKoopZondag() {
  // Shopping Sundays concern the company only, never a terrace.
  chkAlleenKoopZondag->setVisible(FNummer == 1 && !FIsTerras);
}

void TsfmOpeningsTijden::SetChecked(bool Value) {
  FChecked = Value;
  cbxDag->setChecked(Value);
  // Unticking a day only disables the fields. Their times stay and are back in use when the day is
  // ticked again.
  const bool enabled = Value && !FInkijk;
  for (QWidget* w : {static_cast<QWidget*>(chkAlleenKoopZondag), static_cast<QWidget*>(lblVan1),
                     static_cast<QWidget*>(lblTot1), static_cast<QWidget*>(lblVan2), static_cast<QWidget*>(lblTot2),
                     static_cast<QWidget*>(dtpVan1), static_cast<QWidget*>(dtpTot1), static_cast<QWidget*>(dtpVan2),
                     static_cast<QWidget*>(dtpTot2)})
    w->setEnabled(enabled);
}

bool TsfmOpeningsTijden::AlleenOpZondag() const { return chkAlleenKoopZondag->isChecked(); }

void TsfmOpeningsTijden::SetAlleenOpZondag(bool Value) { chkAlleenKoopZondag->setChecked(Value); }

// The box has already changed its own state by now; this brings FChecked and the fields in line
// with it.
void TsfmOpeningsTijden::cbxDagClick() { SetChecked(cbxDag->isChecked()); }

void TsfmOpeningsTijden::dtpVan1Exit() {
  // When 09:00 is left half erased, the base class has just put 09:00 back, and this turns it into
  // 00:00. The constructor connects this to the first field only.
  if (dtpVan1->LeftUnreadable() || dtpVan1->time() == QTime(0, 0)) dtpVan1->setTime(QTime(0, 0));
}
