/*
 * Hosts the overview frame in a tool window and hooks that window into the shell's table of
 * screens. Showing the window initialises the frame, closing it finalises the frame, and UpdateUI
 * passes the subject on and puts its name in the caption. The registered function works on the
 * global frmOverzicht, which it does not create: it returns 2 while that is null and 1 after
 * drawing.
 */
#include "uOverzicht.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include "dmDataParent.h"
#include "fmOverzicht.h"
#include "uShellServices.h"

TfrmOverzicht* frmOverzicht = nullptr;

TfrmOverzicht::TfrmOverzicht(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmOverzicht"));
  setWindowTitle(QStringLiteral("Overzicht"));
  setSizeGripEnabled(true);
  resize(524, 575);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  sfmOverzicht1 = new TsfmOverzicht(this);
  sfmOverzicht1->setObjectName(QStringLiteral("sfmOverzicht1"));
  layout->addWidget(sfmOverzicht1);
}

void TfrmOverzicht::FormShow() { sfmOverzicht1->Initialize(); }

void TfrmOverzicht::FormClose() { sfmOverzicht1->Finalize(); }

void TfrmOverzicht::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show event comes from the window system, for instance on restoring a minimised
  // window, and must not initialise the frame again.
  if (!event->spontaneous()) RunHandler([this] { FormShow(); });
}

void TfrmOverzicht::closeEvent(QCloseEvent* event) {
  RunHandler([this] { FormClose(); });
  QDialog::closeEvent(event);
}

void TfrmOverzicht::UpdateUI(int SubjectID) {
  sfmOverzicht1->UpdateUI(SubjectID);
  setWindowTitle(QStringLiteral("Overzicht van ") + modDataParent->GetSubjectNaam(SubjectID));
}

void RegisterOverzicht() {
  ShellServices().Screens[TShellScreen::Overzicht] = [](const TShellScreenParams& Params) {
    if (!frmOverzicht) return 2;
    if (!frmOverzicht->isVisible()) {
      // Centred on the window the action came from.
      if (const QWidget* hoofd = QApplication::activeWindow())
        frmOverzicht->move(hoofd->geometry().center() - frmOverzicht->rect().center());
      // show() delivers the show event before it returns, so the frame is initialised by the time
      // UpdateUI draws in it.
      frmOverzicht->show();
    }
    frmOverzicht->raise();
    frmOverzicht->UpdateUI(Params.SubjectID);
    return 1;
  };
}

void UnregisterOverzicht() { ShellServices().Screens.erase(TShellScreen::Overzicht); }
