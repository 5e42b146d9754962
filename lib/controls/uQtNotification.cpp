/*
 * Puts messages, one-line questions and file choices to the user in modal Qt dialogs, and handles
 * the beep and wait cursor. MessageDlg builds a button for each member of the requested set and
 * returns the modal result tied to the one clicked. Both file methods go through AskFile and give
 * an empty string on cancel. The only state kept between calls is FBusyDepth, the number of wait
 * cursors this object has pushed.
 */
#include "uQtNotification.h"

#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "uQvInputQuery.h"

namespace {

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: break;
  }
  return QMessageBox::NoIcon;
}

// The role guides where the platform places the button; it does not affect what MessageDlg
// returns, which comes from the results map.
QMessageBox::ButtonRole RoleOf(TMsgDlgBtn button) {
  switch (button) {
    case mbYes:
    case mbYesToAll:
      return QMessageBox::YesRole;
    case mbNo:
    case mbNoToAll:
      return QMessageBox::NoRole;
    case mbOK:
    case mbAll:
      return QMessageBox::AcceptRole;
    case mbCancel:
    case mbAbort:
    case mbClose:
      return QMessageBox::RejectRole;
    case mbRetry:
    case mbIgnore:
      return QMessageBox::ActionRole;
    case mbHelp:
      return QMessageBox::HelpRole;
  }
  return QMessageBox::ActionRole;
}

}  // namespace

// Override cursors form an application-wide stack, so those still pushed here are popped, one per
// pass, or the wait cursor would outlive this object.
TQtNotification::~TQtNotification() {
  while (FBusyDepth > 0) SetBusyCursor(false);
}

// The ampersand marks the shortcut letter. Yes, No and their to-all forms use J, N, L and E, so
// the four can share a box without a clash.
QString TQtNotification::ButtonCaption(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return QStringLiteral("&Ja");
    case mbNo: return QStringLiteral("&Nee");
    case mbOK: return QStringLiteral("OK");
    case mbCancel: return QStringLiteral("Annuleren");
    case mbAbort: return QStringLiteral("&Afbreken");
    case mbRetry: return QStringLiteral("&Opnieuw");
    case mbIgnore: return QStringLiteral("&Negeren");
    case mbAll: return QStringLiteral("&Alle");
    case mbNoToAll: return QStringLiteral("N&ee op alle");
    case mbYesToAll: return QStringLiteral("Ja op a&lle");
    case mbHelp: return QStringLiteral("&Help");
    case mbClose: return QStringLiteral("&Sluiten");
  }
  return QString();
}

int TQtNotification::MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                                const QString& caption) {
  // An error also goes to the standard error stream: an administrator who
  // started the program from a terminal reads there why it stopped, also
  // where no one can answer the box (a refused start on a remote display).
  if (type == mtError) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
  }
  QMessageBox box(QApplication::activeWindow());
  box.setIcon(IconOf(type));
  box.setWindowTitle(caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption);
  box.setText(text);

  // An empty set would leave no button of the program's own, so it becomes a single OK.
  if (buttons == 0) buttons = MsgButtons({mbOK});
  QHash<QAbstractButton*, int> results;
  QHash<int, QPushButton*> byButton;
  // Walks the enumeration from mbYes to mbClose, so a button value outside that range is not
  // shown, and buttons are added in enumeration order, whatever order the caller used.
  for (int b = mbYes; b <= mbClose; ++b) {
    const auto btn = TMsgDlgBtn(b);
    if (!HasButton(buttons, btn)) continue;
    QPushButton* button = box.addButton(ButtonCaption(btn), RoleOf(btn));
    results.insert(button, ButtonModalResult(btn));
    byButton.insert(b, button);
  }
  // Enter takes OK, else Yes, else Retry; Esc takes Cancel, else No, else OK.
  for (TMsgDlgBtn b : {mbOK, mbYes, mbRetry}) {
    if (byButton.contains(b)) {
      box.setDefaultButton(byButton.value(b));
      break;
    }
  }
  // If none of these is present, no escape button is set and Qt applies its own rule for finding
  // one.
  for (TMsgDlgBtn b : {mbCancel, mbNo, mbOK}) {
    if (byButton.contains(b)) {
      box.setEscapeButton(byButton.value(b));
      break;
    }
  }

  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  // A box closed without a known button counts as cancelled.
  return clicked && results.contains(clicked) ? results.value(clicked) : int(mrCancel);
}

void TQtNotification::Beep() { QApplication::beep(); }

// Calls nest: after true, true, false the depth is 1 and the wait cursor stays. A surplus false is
// ignored, so it cannot pop an override cursor that other code pushed.
void TQtNotification::SetBusyCursor(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++FBusyDepth;
  } else if (FBusyDepth > 0) {
    QApplication::restoreOverrideCursor();
    --FBusyDepth;
  }
}

bool TQtNotification::InputQuery(const QString& caption, const QString& prompt, QString& value) {
  // No length limit, a single line, visible text and no component-name check.
  return QvInputQuery(caption, prompt, value, 0, false, false, false);
}

namespace {

QString AskFile(QFileDialog::AcceptMode mode, const QString& title, const QString& proposedName,
                const QString& defaultExt) {
  QFileDialog dialog(QApplication::activeWindow(), title);
  dialog.setAcceptMode(mode);
  // Saving may name a file that does not exist yet; opening requires an existing one.
  dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QString suffix = defaultExt;
  // Accepts the extension with or without its point: ".txt" and "txt" both give the filter
  // "*.txt", where a kept point would give "*..txt".
  if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  if (!suffix.isEmpty())
    dialog.setNameFilters({QStringLiteral("*.") + suffix, QStringLiteral("*")});
  if (!proposedName.isEmpty()) dialog.selectFile(proposedName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

}  // namespace

QString TQtNotification::SaveFileName(const QString& title, const QString& proposedName, const QString& defaultExt) {
  return AskFile(QFileDialog::AcceptSave, title, proposedName, defaultExt);
}

QString TQtNotification::OpenFileName(const QString& title, const QString& defaultExt) {
  return AskFile(QFileDialog::AcceptOpen, title, QString(), defaultExt);
}
