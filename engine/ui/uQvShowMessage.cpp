/*
 * Shows a text in a modal window with a read-only memo and an OK button. Both Show overloads end
 * in the one that sets caption and text, places the window and waits; ShowQvMessage builds a
 * window for a single call and returns once it is closed.
 */
#include "uQvShowMessage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "uControlsX.h"
#include "uQtEngineUI.h"

namespace {

const QString kInformation = QStringLiteral("Information");

// A child widget leaves its background to its parent by default, so the colour needs the automatic
// fill to be painted.
void MakeWhite(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, Qt::white);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace

TfrmQvShowMessage::TfrmQvShowMessage(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  InstallEngineUIFonts();
  setObjectName(QStringLiteral("frmQvShowMessage"));
  setWindowTitle(kInformation);
  setSizeGripEnabled(true);
  QFont font(QStringLiteral("Segoe UI"));
  font.setPixelSize(11);
  setFont(font);
  MakeWhite(this);

  memMessage = new TMemo(this);
  memMessage->setObjectName(QStringLiteral("memMessage"));
  memMessage->setFrameShape(QFrame::NoFrame);
  memMessage->setReadOnly(true);
  memMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab passes the memo by, which leaves the keyboard to the OK button.
  memMessage->setFocusPolicy(Qt::ClickFocus);

  pnlControl = new QWidget(this);
  pnlControl->setObjectName(QStringLiteral("pnlControl"));
  pnlControl->setFixedHeight(37);
  MakeWhite(pnlControl);
  cmdOK = new QPushButton(QStringLiteral("OK"), pnlControl);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setFixedSize(75, 25);
  cmdOK->setDefault(true);
  auto* buttons = new QHBoxLayout(pnlControl);
  buttons->setContentsMargins(0, 6, 8, 0);
  buttons->addStretch();
  buttons->addWidget(cmdOK, 0, Qt::AlignTop);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(memMessage);
  layout->addWidget(pnlControl);
  resize(492, 297);
}

int TfrmQvShowMessage::Show(const QString& ScreenCaption, const QString& Lines) {
  setWindowTitle(ScreenCaption);
  memMessage->SetLinesText(Lines);
  // With a parent QDialog finds its own place. Otherwise the centres are matched: an active window
  // centred at 500, 400 puts this one, 492 by 297, at 255, 252.
  if (!parentWidget())
    if (QWidget* main = QApplication::activeWindow()) move(main->geometry().center() - rect().center());
  return exec();
}

int TfrmQvShowMessage::Show(const QString& Lines) { return Show(kInformation, Lines); }

void ShowQvMessage(const QString& ACaption, const QString& AText) {
  TfrmQvShowMessage window;
  window.Show(ACaption, AText);
}

void ShowQvMessage(const QString& AText) { ShowQvMessage(kInformation, AText); }
