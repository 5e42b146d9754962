/*
 * Shows a small progress window while the program exchanges data with SquitXO. The free functions
 * act on the global instance and do nothing when it is null; they show the window, change its text
 * or close it. Show centres the window, restarts the animation and runs pending events once. The
 * work blocks the normal event loop, so the text and the timer-driven pages advance when
 * SquitXOVerwerkBerichten is called, which SetMessage does each time.
 */
#include "uSquitXOWaiting.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "dmSquitXOCustomClientKoppeling.h"
#include "uLog.h"

TfrmSquitXOWaiting* frmSquitXOWaiting = nullptr;

namespace {

// The coupling's colour: red 175, green 210, blue 68.
const QColor kKleur(175, 210, 68);

// One frame of the animation: four small squares, their places turning a
// quarter with every page.
class TAnimatiePagina : public QWidget {
 public:
  // Nummer is the 0-based index of the highlighted square and equals the page's index in the
  // stack.
  TAnimatiePagina(int Nummer, QWidget* parent) : QWidget(parent), FNummer(Nummer) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr int kMaat = 25;
    constexpr int kTussen = 8;
    // Centres the row of squares: four of 25 and three gaps of 8 take 124 pixels, so a page 282
    // wide starts at (282 - 124) / 2 = 79, and the squares stand at 79, 112, 145 and 178.
    const int links = (width() - 4 * kMaat - 3 * kTussen) / 2;
    const int midden = (height() - kMaat) / 2;
    for (int i = 0; i < 4; ++i) {
      // The square whose turn it is stands higher and in full colour.
      const bool actief = i == FNummer;
      QColor kleur = kKleur;
      if (!actief) kleur.setAlpha(90);
      painter.setBrush(kleur);
      painter.setPen(Qt::NoPen);
      // The active square lies 10 pixels above the others: 6 above the middle line against 4 below
      // it.
      const int y = midden + (actief ? -6 : 4);
      painter.drawRoundedRect(QRect(links + i * (kMaat + kTussen), y, kMaat, kMaat), 5, 5);
    }
  }

 private:
  int FNummer;
};

}  // namespace

// Excluded input events are not thrown away; Qt keeps them queued and delivers them at the next
// event run that accepts them. Timers do run here, so code called from a timer can be entered
// during the caller's work.
void SquitXOVerwerkBerichten() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void SquitXOToonWachten(const QString& Tekst) {
  if (!frmSquitXOWaiting) return;
  // In a server program Show returns at once, but a text given here is still logged by SetMessage.
  frmSquitXOWaiting->Show();
  if (!Tekst.isEmpty()) frmSquitXOWaiting->SetMessage(Tekst);
}

void SquitXOWachtBericht(const QString& Tekst) {
  if (frmSquitXOWaiting) frmSquitXOWaiting->SetMessage(Tekst);
}

void SquitXOSluitWachten() {
  if (frmSquitXOWaiting) frmSquitXOWaiting->close();
}

TfrmSquitXOWaiting::TfrmSquitXOWaiting(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      pnlHeader(new QWidget(this)),
      lblCaption(new QLabel(QStringLiteral("Koppelen met SquitXO"), pnlHeader)),
      lblMessage(new QLabel(QStringLiteral("..."), pnlHeader)),
      pcAnimatie(new QStackedWidget(this)),
      Timer1(new QTimer(this)) {
  setObjectName(QStringLiteral("frmSquitXOWaiting"));
  setWindowTitle(QStringLiteral("Koppelen met SquitXO"));
  setFixedSize(282, 142);
  setWindowOpacity(0.9);
  setAutoFillBackground(true);
  QPalette wit = palette();
  wit.setColor(QPalette::Window, Qt::white);
  setPalette(wit);

  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setAutoFillBackground(true);
  QPalette kop = pnlHeader->palette();
  kop.setColor(QPalette::Window, kKleur);
  kop.setColor(QPalette::WindowText, Qt::white);
  pnlHeader->setPalette(kop);
  lblCaption->setObjectName(QStringLiteral("lblCaption"));
  QFont vet = lblCaption->font();
  vet.setBold(true);
  lblCaption->setFont(vet);
  lblMessage->setObjectName(QStringLiteral("lblMessage"));
  lblMessage->setWordWrap(true);
  auto* kopLayout = new QVBoxLayout(pnlHeader);
  kopLayout->setContentsMargins(8, 6, 8, 6);
  kopLayout->addWidget(lblCaption);
  kopLayout->addWidget(lblMessage);

  pcAnimatie->setObjectName(QStringLiteral("pcAnimatie"));
  // Pages are added in index order, so page i highlights square i and stepping through the pages
  // moves the highlight from left to right.
  for (int i = 0; i < PageCount; ++i) pcAnimatie->addWidget(new TAnimatiePagina(i, pcAnimatie));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlHeader);
  layout->addWidget(pcAnimatie, 1);

  Timer1->setObjectName(QStringLiteral("Timer1"));
  // With four pages a full round takes 800 ms.
  Timer1->setInterval(200);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TfrmSquitXOWaiting::Show() {
  if (SquitXODraaitInWebserver()) return;
  Centreer();
  show();
  raise();
  // Each Show starts again at the first square, also when the window was already visible.
  pcAnimatie->setCurrentIndex(0);
  Timer1->start();
  // Gives the window a chance to paint before the caller goes on with blocking work.
  SquitXOVerwerkBerichten();
}

void TfrmSquitXOWaiting::SetMessage(const QString& AText) {
  GlobalLog->AddLog(ltDebug, QStringLiteral("TfrmSquitXOWaiting.SetMessage ") + AText);
  lblMessage->setText(AText);
  // repaint draws the label at once instead of waiting for a queued paint event.
  lblMessage->repaint();
  SquitXOVerwerkBerichten();
}

// The remainder wraps the last page to the first: (3 + 1) % 4 = 0.
void TfrmSquitXOWaiting::Timer1Timer() { pcAnimatie->setCurrentIndex((pcAnimatie->currentIndex() + 1) % PageCount); }

void TfrmSquitXOWaiting::closeEvent(QCloseEvent* event) {
  Timer1->stop();
  QWidget::closeEvent(event);
}

// A direct hide() sends no close event, so the timer is stopped here as well as in closeEvent;
// stopping it twice does no harm.
void TfrmSquitXOWaiting::hideEvent(QHideEvent* event) {
  Timer1->stop();
  QWidget::hideEvent(event);
}

void TfrmSquitXOWaiting::Centreer() {
  // Over the program's main window, else the screen.
  QWidget* hoofd = nullptr;
  // With several visible main windows the last one in Qt's list is used.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible() && w->inherits("QMainWindow")) hoofd = w;
  const QRect vlak = hoofd ? hoofd->frameGeometry()
                           : (screen() ? screen()->availableGeometry() : QRect(0, 0, width(), height()));
  move(vlak.center() - QPoint(width() / 2, height() / 2));
}
