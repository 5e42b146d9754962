/*
 * Shows a small modal dialog for a start and an end date, either of which may be empty. Each date
 * edit uses its minimum as the mark for no date and remembers the value it was given, so that the
 * time of day can be added back on reading. A caller sets the dates, runs Execute and reads them
 * afterwards. Cancelling does not restore the earlier dates, so the result has to be checked
 * first.
 */
#include "uBijwerkenSquitXO.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "uNotify.h"

TfrmBijwerkenSquitXO* frmBijwerkenSquitXO = nullptr;

namespace {

// The first day of the date scale stands for no date.
const QDateTime kGeenDatum(QDate(1899, 12, 30), QTime(0, 0));

}  // namespace

// Returned by reference, so that a caller can assign to it. The static is made on the first call
// and thus does not depend on the order in which globals are initialised.
std::function<int(TfrmBijwerkenSquitXO&)>& BijwerkenSquitXOChooser() {
  static std::function<int(TfrmBijwerkenSquitXO&)> chooser;
  return chooser;
}

TLegeDatumEdit::TLegeDatumEdit(QWidget* parent) : QDateTimeEdit(parent) {
  setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  setCalendarPopup(true);
  // IsLeeg compares with this minimum, and Qt shows the special text only at the minimum, so both
  // rely on kGeenDatum being set here.
  setMinimumDateTime(kGeenDatum);
  // A blank, so that the minimum shows as an empty edit.
  setSpecialValueText(QStringLiteral(" "));
  setDateTime(kGeenDatum);
}

TDateTime TLegeDatumEdit::Datum() const {
  if (IsLeeg()) return 0;
  // When 45000.75 was set and the user picks day 45010, this gives 45010.75.
  return QDateToDateTime(date()) + TimeOf(FTijd);
}

void TLegeDatumEdit::SetDatum(TDateTime Value) {
  // Stored before the test, so setting 0 also drops the old time. Emptying by keyboard leaves
  // FTijd alone: a date entered after that gets the earlier time again.
  FTijd = Value;
  if (Value <= 0) {
    setDateTime(kGeenDatum);
    return;
  }
  setDate(DateTimeToQDate(Value));
}

void TLegeDatumEdit::keyPressEvent(QKeyEvent* event) {
  const bool wissen = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
  // With only part of the text selected the key goes to the base class, which edits within the
  // date as usual.
  if (wissen && (IsLeeg() || lineEdit()->selectedText() == lineEdit()->text())) {
    setDateTime(kGeenDatum);
    event->accept();
    return;
  }
  QDateTimeEdit::keyPressEvent(event);
}

TfrmBijwerkenSquitXO::TfrmBijwerkenSquitXO(QWidget* parent)
    : QDialog(parent),
      dtpStartdatum(new TLegeDatumEdit(this)),
      dtpEinddatum(new TLegeDatumEdit(this)),
      cmdClose(new QPushButton(QStringLiteral("&Bijwerken"), this)),
      cmdCancel(new QPushButton(QStringLiteral("&Annuleren"), this)) {
  setObjectName(QStringLiteral("frmBijwerkenSquitXO"));
  setWindowTitle(QStringLiteral("Bijwerken informatie uit Squit XO"));
  setAutoFillBackground(true);
  QPalette wit = palette();
  wit.setColor(QPalette::Window, Qt::white);
  setPalette(wit);
  dtpStartdatum->setObjectName(QStringLiteral("dtpStartdatum"));
  dtpEinddatum->setObjectName(QStringLiteral("dtpEinddatum"));
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdClose->setDefault(true);
  connect(cmdClose, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

  auto* velden = new QGridLayout;
  velden->addWidget(new QLabel(QStringLiteral("Startdatum"), this), 0, 0);
  velden->addWidget(dtpStartdatum, 0, 1);
  velden->addWidget(new QLabel(QStringLiteral("Einddatum"), this), 1, 0);
  velden->addWidget(dtpEinddatum, 1, 1);
  auto* knoppen = new QHBoxLayout;
  knoppen->addStretch();
  knoppen->addWidget(cmdClose);
  knoppen->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(velden);
  layout->addStretch();
  layout->addLayout(knoppen);
  resize(300, 130);
}

int TfrmBijwerkenSquitXO::Execute() {
  // Returns before the dialog is moved or shown, so no event loop is needed.
  if (BijwerkenSquitXOChooser()) return BijwerkenSquitXOChooser()(*this);
  // Centred on the main window.
  if (QWidget* hoofd = QApplication::activeWindow()) move(hoofd->frameGeometry().center() - rect().center());
  return exec();
}
