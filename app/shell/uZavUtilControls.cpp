/*
 * Collects small helpers for Qt forms: switching the input controls of a panel, placing a form at
 * the mouse, making a button row and selecting a date part by one click. The first walks the
 * widget tree recursively, and the last leaves an event filter behind that lives as long as the
 * date edit.
 */
#include "uZavUtilControls.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>

#include "qvlibWindows.h"

namespace {

// The casts accept derived classes too, so a QDateEdit matches as a QDateTimeEdit.
bool IsInputControl(const QWidget* Control) {
  return qobject_cast<const QLineEdit*>(Control) || qobject_cast<const QLabel*>(Control) ||
         qobject_cast<const QPushButton*>(Control) || qobject_cast<const QComboBox*>(Control) ||
         qobject_cast<const QTextEdit*>(Control) || qobject_cast<const QPlainTextEdit*>(Control) ||
         qobject_cast<const QCheckBox*>(Control) || qobject_cast<const QDateTimeEdit*>(Control) ||
         qobject_cast<const QSpinBox*>(Control) || qobject_cast<const QDoubleSpinBox*>(Control);
}

void SetAllControlsEnabled(QWidget* Control, bool Enabled) {
  if (!Control) return;
  // The recursion stops at an input control. Its inner widgets, such as the line edit of a spin
  // box, follow through Qt's own passing on of the enabled state.
  if (IsInputControl(Control)) {
    Control->setEnabled(Enabled);
    return;
  }
  for (QWidget* child : Control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    SetAllControlsEnabled(child, Enabled);
}

}  // namespace

void EnableAllControls(QWidget* Control) { SetAllControlsEnabled(Control, true); }

void DisableAllControls(QWidget* Control) { SetAllControlsEnabled(Control, false); }

void PlaceAtMouse(QWidget* Form) {
  const QPoint mouse = QCursor::pos();
  QScreen* screen = QGuiApplication::screenAt(mouse);
  // screenAt gives null when the point lies on no screen. Without a primary screen either, the
  // form stays where it is.
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) Form->move(PlaceFormAtMouse(Form->size(), mouse, screen->geometry()));
}

QHBoxLayout* OKAnnulerenKnoppen(QWidget* Dialog, QPushButton*& OK, QPushButton*& Annuleren) {
  // The row has no parent yet: the caller adds it to the dialog's layout and connects both
  // buttons.
  auto* knoppen = new QHBoxLayout;
  knoppen->addStretch(1);
  OK = new QPushButton(QStringLiteral("&OK"), Dialog);
  OK->setObjectName(QStringLiteral("cmdOK"));
  OK->setDefault(true);
  Annuleren = new QPushButton(QStringLiteral("&Annuleren"), Dialog);
  Annuleren->setObjectName(QStringLiteral("cmdAnnuleren"));
  knoppen->addWidget(OK);
  knoppen->addWidget(Annuleren);
  return knoppen;
}

namespace {

// Acts when the click is over: the press has put the cursor in the part.
// A drag that selected text keeps its selection.
class TDatePartOnClick : public QObject {
 public:
  // Parented to the edit, so the filter is deleted together with it and needs no other owner.
  TDatePartOnClick(QDateTimeEdit* Edit, QLineEdit* Line) : QObject(Edit), FEdit(Edit), FLine(Line) {
    Line->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* /*Watched*/, QEvent* Event) override {
    if (Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton && !FLine->hasSelectedText())
      FEdit->setSelectedSection(FEdit->currentSection());
    // Returning false lets the line edit handle the release itself as well.
    return false;
  }

 private:
  QDateTimeEdit* FEdit;
  QLineEdit* FLine;
};

}  // namespace

void SelectDatePartOnClick(QDateTimeEdit* Edit) {
  if (auto* line = Edit->findChild<QLineEdit*>()) new TDatePartOnClick(Edit, line);
}
